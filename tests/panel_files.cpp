/*
 * Makes panel files for the tests by editing the text of a shipped Designer form, and says what
 * the reader should make of the result. The tables pair a name with an edit: forms to refuse with
 * their error and report, pairs on and just past a bound, forms given a number too wide, and forms
 * to accept. The edits go through small text helpers that fail the running test when the text they
 * look for is absent. The report functions build and compare the one line a refusal prints.
 * Expected report lines count lines of the edited form, so a line added to the shipped form shifts
 * those below it. The last functions turn a laid-out panel into text telling which sibling lies
 * left of or above which, and keep such texts in a file.
 */
#include "panel_files.h"

#include "platform/errors.h"
#include "platform/panel/form_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

namespace test {

namespace {

// Changes the first match and leaves later ones alone, so `from` has to be long enough to pin down
// the place meant. Edits chain by feeding one result into the next, and a later edit searches the
// text the earlier ones left. On a miss the test is marked failed and the text comes back
// unchanged.
std::string replaced(std::string text, const std::string &from, const std::string &to) {
    const auto at = text.find(from);
    // A fixture whose edit misses would test the shipped file instead.
    EXPECT_NE(at, std::string::npos) << "not in the panel file: " << from;
    // EXPECT_NE records the failure but lets the function run on, and replace() at npos would
    // throw std::out_of_range, so a miss has to be skipped here.
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// The shipped panel with one more item in the port's row.
std::string beside(const std::string &s, const std::string &widget) {
    return replaced(s, "<layout class=\"QHBoxLayout\" name=\"portLayout\">",
                    "<layout class=\"QHBoxLayout\" name=\"portLayout\">\n<item>" + widget +
                        "</item>");
}

// The shipped panel with one more property on station 1's field.
std::string intoField(const std::string &s, const std::string &property) {
    // The property gets a line of its own behind the field's start tag, hence the 87 that entries
    // built on this expect for a property at fault. It stands before the properties the field
    // already has.
    return replaced(s, "<widget class=\"QDoubleSpinBox\" name=\"station1\">",
                    "<widget class=\"QDoubleSpinBox\" name=\"station1\">\n" + property);
}

// The shipped panel laid out by hand in its 420 x 260 window: its layout
// and tab order replaced by `widgets`, the first of them on line 22.
std::string byHandIn(const std::string &s, const std::string &widgets) {
    // The cut runs from the layout's indentation up to the <resources/> line. It takes the tab
    // stops with it, which would otherwise name widgets that are gone and be refused for that
    // instead of for the placement under test.
    const std::size_t from = s.find("  <layout class=\"QVBoxLayout\" name=\"panelLayout\">");
    const std::size_t to = s.find(" <resources/>");
    EXPECT_NE(from, std::string::npos);
    EXPECT_NE(to, std::string::npos);
    // Either position may be npos after a failed EXPECT, and substr() from npos throws. Handing
    // back the text as it came lets the test end with the message about the text not found.
    if (from == std::string::npos || to == std::string::npos)
        return s;
    return s.substr(0, from) + widgets + " </widget>\n" + s.substr(to);
}

// A widget placed by its geometry with its `properties`, on a line of its
// own, and the widgets it `holds` on the lines after it.
std::string placed(const std::string &cls, const std::string &name, int x, int y, int width,
                   int height, const std::string &properties = "", const std::string &holds = "") {
    return "<widget class=\"" + cls + "\" name=\"" + name +
           "\"><property name=\"geometry\"><rect><x>" + std::to_string(x) + "</x><y>" +
           std::to_string(y) + "</y><width>" + std::to_string(width) + "</width><height>" +
           std::to_string(height) + "</height></rect></property>" + properties +
           (holds.empty() ? "" : "\n" + holds) + "</widget>\n";
}

// Station 4's field placed by hand, with what else `more` sets on it.
std::string field4(int x, int y, int width, int height, const std::string &more = "") {
    // Control ID 8 follows the numbering byHand() uses for station fields, 12 less the station's
    // number: 12 - 4 = 8. The text in `more` comes after the geometry and the ID, inside the same
    // element and on the same line.
    return placed("QDoubleSpinBox", "station4", x, y, width, height,
                  "<property name=\"controlId\" stdset=\"0\"><number>8</number></property>" +
                      more);
}

} // namespace

namespace {

// A palette as Designer's palette editor writes it: each role in the active
// and inactive groups (`inactive` other than `active` where asked), and
// the disabled group with Designer's own grey.
std::string palette(const std::vector<std::pair<std::string, std::string>> &roles,
                    const std::string &inactive = "") {
    // Writes one colour group with all the roles in it. `grey` wins over `other`, so the disabled
    // group has its fixed colour whatever `inactive` holds. The group's name is used for both its
    // start and its end tag.
    auto group = [&](const char *name, bool grey, bool other) {
        std::string out = std::string("<") + name + ">";
        for (const auto &[role, rgb] : roles) {
            // `inactive` is one colour for all roles, not one per role. With WindowText at 0,0,128
            // and `inactive` at 0,0,0, the active group gets 0,0,128, the inactive one 0,0,0 and
            // the disabled one 120,120,120.
            const std::string c = grey ? "120,120,120" : other ? inactive : rgb;
            // Splits at the first and the last comma, so a colour must hold exactly two. For
            // "0,0,128", a is 1 and b is 3: red is "0", green the one character between them, blue
            // "128". The parts are not read as numbers, which lets kNumberPanels put twenty digits
            // in place of one.
            const std::size_t a = c.find(','), b = c.rfind(',');
            out += "<colorrole role=\"" + role +
                   "\"><brush brushstyle=\"SolidPattern\"><color alpha=\"255\">"
                   "<red>" +
                   c.substr(0, a) + "</red><green>" + c.substr(a + 1, b - a - 1) +
                   "</green><blue>" + c.substr(b + 1) + "</blue></color></brush></colorrole>";
        }
        return out + "</" + name + ">";
    };
    // An empty `inactive` means that the inactive group repeats the active colours, the form of
    // palette the panel accepts. A black inactive group therefore has to be asked for as "0,0,0".
    return "<property name=\"palette\"><palette>" + group("active", false, false) +
           group("inactive", false, !inactive.empty()) + group("disabled", true, false) +
           "</palette></property>";
}

std::string formProperty(const std::string &s, const std::string &property) {
    return replaced(s, "<widget class=\"QWidget\" name=\"OperatorPanel\">",
                    "<widget class=\"QWidget\" name=\"OperatorPanel\">\n" + property);
}

} // namespace

// Gives the text of a report by the sign of `line`. A positive line gives "file:25: reason", zero
// gives "file: reason" for a fault with no place in the file, and a negative one stands for a line
// and wording that depend on the XML reader.
std::string ExpectedReport(int line, const std::string &reason, const std::string &file) {
    // Here LINE is a literal word for a person to read in a failed test's output. It is not meant
    // to equal a real report, and ReportMatches() does not compare against it.
    if (line < 0)
        return file + ":LINE: " + reason + " (line LINE: the reader's words)\n";
    return file + (line ? ":" + std::to_string(line) : std::string()) + ": " + reason + "\n";
}

// Takes the report from the last place `file` occurs in `err`, so words before the file name on
// that line do not matter. This needs a file name that does not occur again inside the reason. For
// a negative `line` the pattern below decides and `reason` is not looked at.
bool ReportMatches(int line, const std::string &reason, const std::string &file,
                   const std::string &err) {
    const std::size_t at = err.rfind(file);
    // One line feed in the whole output means one report. A second message beside the right one
    // fails the match, and so does a report without its line end.
    if (at == std::string::npos || std::count(err.begin(), err.end(), '\n') != 1)
        return false;
    const std::string report = err.substr(at);
    // With a known line the comparison is exact to the end of the text, final line feed included,
    // so words added after the reason are noticed.
    if (line >= 0)
        return report == ExpectedReport(line, reason, file);
    const std::regex reader(R"(:(\d+): not well-formed XML \(line \1: .+\)\n)");
    // The file name is cut off before matching, so that dots or backslashes in a path are not
    // taken for part of the pattern.
    return std::regex_match(report.substr(file.size()), reader);
}

// Fills the digits into each %1 of an entry's reason. The search starts again from the beginning
// after a replacement, so `number` must not itself hold "%1", or the loop would not end; the digit
// strings of kWideNumbers do not.
std::string NumberReason(const NumberPanel &panel, const std::string &number) {
    std::string reason = panel.reason;
    for (std::size_t at; (at = reason.find("%1")) != std::string::npos;)
        reason.replace(at, 2, number);
    return reason;
}

const std::vector<BadPanel> kBadPanels = {
    {"missing", nullptr, ENGINE_ERR_FILE, 0, "not found"},
    {"empty", [](std::string) { return std::string(); }, ENGINE_ERR_FORMAT, 0, "empty file"},
    {"malformed XML", [](std::string s) { return s.substr(0, s.size() / 2); }, ENGINE_ERR_FORMAT,
     -1, "not well-formed XML"},
    {"more after the form", [](std::string s) { return s + "<ui version=\"4.0\"/>\n"; },
     ENGINE_ERR_FORMAT, -1, "not well-formed XML"},
    {"unclosed after the form", [](std::string s) { return s + "<!-- "; }, ENGINE_ERR_FORMAT,
     -1, "not well-formed XML"},
    // Junk after the form that still ends the way a form ends.
    {"unclosed comment ending in the end tag", [](std::string s) { return s + "<!-- </ui>\n"; },
     ENGINE_ERR_FORMAT, -1, "not well-formed XML"},
    {"entity and a second end tag", [](std::string s) { return s + "&bogus; </ui>"; },
     ENGINE_ERR_FORMAT, -1, "not well-formed XML"},
    {"a second end tag", [](std::string s) { return s + "</ui>\n"; }, ENGINE_ERR_FORMAT,
     -1, "not well-formed XML"},
    {"text and a second end tag", [](std::string s) { return s + "junk</ui >"; },
     ENGINE_ERR_FORMAT, -1, "not well-formed XML"},
    // Files that end where wine's XML reader aborted the program.
    {"cut off inside the XML declaration", [](std::string) { return std::string("<?xml"); },
     ENGINE_ERR_FORMAT, -1, "not well-formed XML"},
    {"cut off inside the XML declaration, after a byte-order mark",
     [](std::string) { return std::string("\xEF\xBB\xBF<?x"); }, ENGINE_ERR_FORMAT,
     -1, "not well-formed XML"},
    {"cut off after a byte-order mark and a '<'",
     [](std::string) { return std::string("\xEF\xBB\xBF<"); }, ENGINE_ERR_FORMAT, -1, "not well-formed XML"},
    {"a byte-order mark and nothing else", [](std::string) { return std::string("\xEF\xBB\xBF"); },
     ENGINE_ERR_FORMAT, -1, "not well-formed XML"},
    {"an XML declaration and nothing else",
     [](std::string) { return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"); },
     ENGINE_ERR_FORMAT, -1, "not well-formed XML"},
    {"not a form", [](std::string) { return std::string("<html><body/></html>"); },
     ENGINE_ERR_FORMAT, 1, "root element is <html>, not <ui>"},
    // What Qt's form reader refuses before it reads a widget.
    {"a form of Designer 3",
     [](std::string s) { return replaced(s, "<ui version=\"4.0\">", "<ui version=\"3.0\">"); },
     ENGINE_ERR_FORMAT, 2, "the form is of version '3.0', older than Designer 4's: open and save it in Qt Designer"},
    {"a form version that is no number",
     [](std::string s) { return replaced(s, "<ui version=\"4.0\">", "<ui version=\"four\">"); },
     ENGINE_ERR_FORMAT, 2, "the form is of version 'four', older than Designer 4's: open and save it in Qt Designer"},
    {"a form for another language",
     [](std::string s) {
         return replaced(s, "<ui version=\"4.0\">", "<ui version=\"4.0\" language=\"jambi\">");
     },
     ENGINE_ERR_FORMAT, 2, "the form was made for jambi, not C++: make it anew as a C++ form"},
    {"wrong panel ID",
     [](std::string s) {
         // The number is looked for together with its property because a bare <number>1</number>
         // would match wherever it first occurs. The line break and the three spaces are part of
         // the search text and must stay as the shipped form has them. A proper number for another
         // panel is a panel error, not a format error.
         return replaced(s, "<property name=\"panelId\" stdset=\"0\">\n   <number>1</number>",
                         "<property name=\"panelId\" stdset=\"0\">\n   <number>2</number>");
     },
     ENGINE_ERR_PANEL, 16, "holds panel 2, not panel 1"},
    {"no panel ID",
     [](std::string s) {
         // The whole property goes, not just its value. With nothing left to point at, the report
         // has no line and the reason tells which property was expected.
         return replaced(s, "<property name=\"panelId\" stdset=\"0\">\n   <number>1</number>\n  </property>",
                         "");
     },
     ENGINE_ERR_PANEL, 0, "has no panel 1 (no 'panelId' property on the form)"},
    {"unknown control callback",
     [](std::string s) {
         return replaced(s, "<string notr=\"true\">cmdCom</string>", "<string>cmdCon</string>");
     },
     ENGINE_ERR_CALLBACK, 62, "control callback 'cmdCon' of widget 'openButton' (QPushButton) is not registered"},
    {"unknown panel callback",
     [](std::string s) {
         return replaced(s, "<string notr=\"true\">pnl</string>", "<string>panel</string>");
     },
     ENGINE_ERR_CALLBACK, 19, "panel callback 'panel' is not registered"},
    {"panel callback on a control",
     [](std::string s) {
         // The name pnl serves as the form's own callback in the shipped panel. On a control it is
         // still refused, which shows that the two kinds of callback are looked up apart and that
         // a name known for one does not do for the other.
         return replaced(s, "<string notr=\"true\">cmdCom</string>",
                         "<string notr=\"true\">pnl</string>");
     },
     ENGINE_ERR_CALLBACK, 62, "control callback 'pnl' of widget 'openButton' (QPushButton) is not registered"},
    {"duplicate control ID",
     [](std::string s) { return replaced(s, "<number>13</number>", "<number>12</number>"); },
     ENGINE_ERR_FORMAT, 59, "control ID 12 is used twice"},
    {"control ID on a label",
     [](std::string s) {
         // The ID itself is sound and unused elsewhere; the widget's class is at fault, so the
         // code is the type error and not the format error. The property stands on the line after
         // the label's tag, 27.
         return replaced(
             s, "<widget class=\"QLabel\" name=\"portLabel\">",
             "<widget class=\"QLabel\" name=\"portLabel\">\n"
             "<property name=\"controlId\" stdset=\"0\"><number>40</number></property>");
     },
     ENGINE_ERR_TYPE, 27, "widget 'portLabel' (QLabel) cannot be a control: use QDoubleSpinBox, QPushButton or QComboBox"},
    {"text as control ID",
     [](std::string s) { return replaced(s, "<number>13</number>", "<string>thirteen</string>"); },
     ENGINE_ERR_FORMAT, 43, "widget 'portRing' (QComboBox) gives 'controlId' as <string>, where Designer writes <number>"},
    {"callback without control ID",
     [](std::string s) {
         // SetNum is the callback the station fields use, so the name is not what is wrong here: a
         // callback without an ID is refused before the question of its being registered comes up.
         return replaced(
             s, "<widget class=\"QLabel\" name=\"portLabel\">",
             "<widget class=\"QLabel\" name=\"portLabel\">\n"
             "<property name=\"callback\" stdset=\"0\"><string>SetNum</string></property>");
     },
     ENGINE_ERR_FORMAT, 27, "widget 'portLabel' (QLabel) has a callback but no 'controlId'"},
    {"dialog as panel",
     [](std::string s) {
         return replaced(s, "<widget class=\"QWidget\" name=\"OperatorPanel\">",
                         "<widget class=\"QDialog\" name=\"OperatorPanel\">");
     },
     ENGINE_ERR_FORMAT, 4, "the top-level widget is a QDialog; use a QWidget"},
    {"document type declaration",
     [](std::string s) {
         // The declaration goes on a line before <ui>, and its entity is not used in the form.
         // Declaring a document type is enough for the refusal, whatever the declaration holds.
         return replaced(s, "<ui version", "<!DOCTYPE ui [<!ENTITY a \"aaaa\">]>\n<ui version");
     },
     ENGINE_ERR_FORMAT, 0, "document type declarations are not allowed"},
    // Where one system's reader says document type and the other's says broken.
    {"a document type cut off", [](std::string) { return std::string("<!DOCTYPE ui"); },
     ENGINE_ERR_FORMAT, 0, "document type declarations are not allowed"},
    {"a document type inside the form",
     [](std::string s) { return replaced(s, "<ui version=\"4.0\">", "<ui version=\"4.0\"><!DOCTYPE ui>"); },
     ENGINE_ERR_FORMAT, 0, "document type declarations are not allowed"},
    // What one system's XML reader lets through and the other's refuses.
    {"UTF-16", [](std::string) { return std::string("\xFF\xFE<\0u\0i\0/\0>\0", 10); },
     ENGINE_ERR_FORMAT, 0, "the file is in UTF-16; the panel reads UTF-8, as Designer writes it"},
    {"declared in Latin-1",
     [](std::string s) { return replaced(s, "encoding=\"UTF-8\"", "encoding=\"ISO-8859-1\""); },
     ENGINE_ERR_FORMAT, 1, "the file is in ISO-8859-1; the panel reads UTF-8, as Designer writes it"},
    {"a byte that is no UTF-8",
     [](std::string s) { return replaced(s, "<string>Station values</string>", "<string>Station\xE9</string>"); },
     ENGINE_ERR_FORMAT, 72, "bytes that are no UTF-8 at line 72; the panel reads UTF-8, as Designer writes it"},
    {"a NUL in a name",
     [](std::string s) {
         // The length is given because a std::string made from the bare literal would stop at the
         // NUL, and the test would see a cut-off attribute instead of a control character inside a
         // name.
         return replaced(s, "name=\"portLabel\"", std::string("name=\"port\0Label\"", 18));
     },
     ENGINE_ERR_FORMAT, 26, "not well-formed XML (line 26: a control character)"},
    {"a reference to a control character",
     [](std::string s) { return replaced(s, "<string>Station values</string>", "<string>&#1;</string>"); },
     ENGINE_ERR_FORMAT, 72,
     "not well-formed XML (line 72: a reference to a character XML does not allow)"},
    {"a palette's window colour",
     [](std::string s) {
         return replaced(s, "<widget class=\"QLabel\" name=\"portLabel\">",
                         "<widget class=\"QLabel\" name=\"portLabel\">" + palette({{"Window", "255,0,0"}}));
     },
     ENGINE_ERR_FORMAT, 26, "widget 'portLabel' (QLabel) has a palette the panel does not show on every system, at 'role Window': use WindowText for labels, Text and Base for station fields, the same for active and inactive windows"},
    // Qt's form reader refuses it; the rest of the colour is all the
    // Windows program would read.
    {"a palette's colour holding more than red, green and blue",
     [](std::string s) {
         // replaced() changes the first <red>, which is in the active group, so one of the three
         // groups holds the extra element. The helper could not write such a colour itself, hence
         // the edit of its output.
         const std::string colour = replaced(palette({{"WindowText", "0,0,128"}}), "<red>",
                                             "<bool>true</bool><red>");
         return replaced(s, "<widget class=\"QLabel\" name=\"portLabel\">",
                         "<widget class=\"QLabel\" name=\"portLabel\">" + colour);
     },
     ENGINE_ERR_FORMAT, 26, "widget 'portLabel' (QLabel) has a palette the panel does not show on every system, at 'WindowText: a colour other than red, green and blue': use WindowText for labels, Text and Base for station fields, the same for active and inactive windows"},
    {"a palette whose inactive colours differ",
     [](std::string s) {
         // Both colours would pass on their own. What is refused is that the label would change
         // colour when the window loses the focus.
         return replaced(s, "<widget class=\"QLabel\" name=\"portLabel\">",
                         "<widget class=\"QLabel\" name=\"portLabel\">" +
                             palette({{"WindowText", "0,0,128"}}, "0,0,0"));
     },
     ENGINE_ERR_FORMAT, 26, "widget 'portLabel' (QLabel) has a palette the panel does not show on every system, at 'inactive colours other than the active ones': use WindowText for labels, Text and Base for station fields, the same for active and inactive windows"},
    {"a palette's text colour on the form, over a group box",
     [](std::string s) { return formProperty(s, palette({{"WindowText", "0,0,128"}})); },
     ENGINE_ERR_FORMAT, 5, "widget 'OperatorPanel' (QWidget) has a palette that colours widget 'stationsBox' (QGroupBox), which the panel cannot colour on every system: give labels and station fields their palettes"},
    {"a palette's field colours on the form, over the ring",
     [](std::string s) { return formProperty(s, palette({{"Base", "255,255,224"}})); },
     ENGINE_ERR_FORMAT, 5, "widget 'OperatorPanel' (QWidget) has a palette that colours widget 'portRing' (QComboBox), which the panel cannot colour on every system: give labels and station fields their palettes"},
    {"a palette and a style sheet",
     [](std::string s) {
         // The sheet sets a font size and no colour, and the palette sets a colour and no font,
         // yet the pair is refused: the rule is about having both on a widget, not about their
         // clashing. The sheet's line above moves the label from 26 to 27.
         s = formProperty(s, "<property name=\"styleSheet\"><string>QLabel { font-size: 12pt }</string></property>");
         return replaced(s, "<widget class=\"QLabel\" name=\"portLabel\">",
                         "<widget class=\"QLabel\" name=\"portLabel\">" + palette({{"WindowText", "0,0,128"}}));
     },
     ENGINE_ERR_FORMAT, 27, "widget 'portLabel' (QLabel) has a palette and widget 'OperatorPanel' (QWidget) a style sheet, which Qt does not combine: colour with one of them"},
    {"a station left out, in a colour of its own",
     [](std::string s) {
         // It takes both halves to be refused: kGoodPanels has station 10 disabled without a
         // colour, and coloured station fields that are enabled. The report names the field's
         // start tag, which the sheet's added line moves to 348, and not the added property below
         // it.
         s = formProperty(s, "<property name=\"styleSheet\"><string>#station10 { color: navy }</string></property>");
         return replaced(s, "<widget class=\"QDoubleSpinBox\" name=\"station10\">",
                         "<widget class=\"QDoubleSpinBox\" name=\"station10\">\n"
                         "<property name=\"enabled\"><bool>false</bool></property>");
     },
     ENGINE_ERR_FORMAT, 348, "widget 'station10' (QDoubleSpinBox) is disabled and has a text colour of its own, which only Qt would show: a disabled control keeps the system's colours"},
    {"an element inside a text",
     [](std::string s) { return replaced(s, "<string>Station values</string>", "<string>Station <b/>values</string>"); },
     ENGINE_ERR_FORMAT, 72, "<string> holds <b>, where Designer writes only text"},
    {"an attribute Designer does not write",
     [](std::string s) { return replaced(s, "<property name=\"title\">", "<property name=\"title\" x=\"1\">"); },
     ENGINE_ERR_FORMAT, 71, "<property> has the attribute 'x', which the panel does not read"},
    // Qt's form loader refuses the first and shows the second value of the
    // second, where the Windows program would read the first.
    {"a property inside another after its value",
     [](std::string s) {
         return replaced(s, "<enum>QAbstractSpinBox::NoButtons</enum>",
                         "<enum>QAbstractSpinBox::NoButtons</enum><property name=\"alignment\">"
                         "<set>Qt::AlignLeft</set></property>");
     },
     ENGINE_ERR_FORMAT, 94, "<property> holds <property> after its value, where Designer writes one value"},
    {"a property with two values",
     [](std::string s) {
         return replaced(s, "<string>&amp;Port</string>", "<string>&amp;Port</string><string>Line</string>");
     },
     ENGINE_ERR_FORMAT, 28, "<property> holds <string> after its value, where Designer writes one value"},

    // Whatever the panel does not show is refused, the same on every engine,
    // before any toolkit sees the file.
    {"a line edit beside the port",
     [](std::string s) { return beside(s, "<widget class=\"QLineEdit\" name=\"noteEdit\"/>"); },
     ENGINE_ERR_FORMAT, 25, "widget 'noteEdit' (QLineEdit) is not shown by the panel: use QLabel for text"},
    // A start tag over three lines is named by the line it begins on, as
    // one system's reader reports it and the other's does not.
    {"a line edit written over three lines",
     [](std::string s) { return beside(s, "\n<widget class=\"QLineEdit\"\n  name=\"noteEdit\"\n/>"); },
     ENGINE_ERR_FORMAT, 26, "widget 'noteEdit' (QLineEdit) is not shown by the panel: use QLabel for text"},
    // Lines that end in a carriage return alone, or in both, are lines to
    // XML, and counted alike on both systems.
    {"a line edit in a file of carriage returns",
     [](std::string s) {
         // The item is put in before the line ends are changed, because it brings a line feed of
         // its own that has to become a carriage return too.
         s = beside(s, "<widget class=\"QLineEdit\" name=\"noteEdit\"/>");
         // Goes on until no line feed is left, leaving a file in which a count of line feeds would
         // find a single line. The expected 25 holds only for a reader that counts carriage
         // returns.
         for (std::size_t at; (at = s.find('\n')) != std::string::npos;)
             s[at] = '\r';
         return s;
     },
     ENGINE_ERR_FORMAT, 25, "widget 'noteEdit' (QLineEdit) is not shown by the panel: use QLabel for text"},
    {"a line edit in a file of Windows line ends",
     [](std::string s) {
         s = beside(s, "<widget class=\"QLineEdit\" name=\"noteEdit\"/>");
         std::string out;
         for (const char c : s)
             out += c == '\n' ? std::string("\r\n") : std::string(1, c);
         return out;
     },
     ENGINE_ERR_FORMAT, 25, "widget 'noteEdit' (QLineEdit) is not shown by the panel: use QLabel for text"},
    {"a check box beside the port",
     [](std::string s) { return beside(s, "<widget class=\"QCheckBox\" name=\"dryRun\"/>"); },
     ENGINE_ERR_FORMAT, 25, "widget 'dryRun' (QCheckBox) is not shown by the panel: use QLabel, QPushButton, QComboBox, QDoubleSpinBox, QGroupBox, QFrame, QTabWidget or Line"},
    {"a tab widget with a label for a page",
     [](std::string s) {
         // The label carries the title attribute a page has, so its class is the one thing wrong
         // with it as a page.
         return beside(s, "<widget class=\"QTabWidget\" name=\"pages\"><widget class=\"QLabel\" "
                          "name=\"page1\"><attribute name=\"title\"><string>One</string>"
                          "</attribute></widget></widget>");
     },
     ENGINE_ERR_FORMAT, 25, "widget 'page1' (QLabel) is in a tab widget, which holds pages only: put it on a QWidget page"},
    {"a tab widget without pages",
     [](std::string s) { return beside(s, "<widget class=\"QTabWidget\" name=\"pages\"/>"); },
     ENGINE_ERR_FORMAT, 25, "widget 'pages' (QTabWidget) has no pages, or more than 16"},
    {"tabs at the side",
     [](std::string s) {
         return beside(s, "<widget class=\"QTabWidget\" name=\"pages\"><property name=\"tabPosition\">"
                          "<enum>QTabWidget::West</enum></property><widget class=\"QWidget\" name=\"page1\"/>"
                          "</widget>");
     },
     ENGINE_ERR_FORMAT, 25, "widget 'pages' (QTabWidget) has 'tabPosition' = 'QTabWidget::West'; the panel takes QTabWidget::North"},
    {"a page's icon",
     [](std::string s) {
         return beside(s, "<widget class=\"QTabWidget\" name=\"pages\"><widget class=\"QWidget\" "
                          "name=\"page1\"><attribute name=\"icon\"><iconset><normaloff>a.png</normaloff>"
                          "</iconset></attribute></widget></widget>");
     },
     ENGINE_ERR_FORMAT, 25, "widget 'page1' (QWidget) holds <attribute name=\"icon\">, which the panel does not use"},
    {"a current page past the last",
     [](std::string s) {
         // The upper limit in the reason comes from the number of pages: one page leaves index 0
         // as the sole choice, hence "0 to 0". An index beyond what a tab widget of sixteen pages
         // could have gets the wider limits seen in kNumberPanels.
         return beside(s, "<widget class=\"QTabWidget\" name=\"pages\"><property name=\"currentIndex\">"
                          "<number>1</number></property><widget class=\"QWidget\" name=\"page1\"/></widget>");
     },
     ENGINE_ERR_FORMAT, 25, "widget 'pages' (QTabWidget) has 'currentIndex' = '1'; the panel takes 0 to 0"},
    {"a form layout in four columns",
     [](std::string s) {
         // The replaced text stops before the closing '>', which stays in place, and takes the
         // column stretches away with it. A form layout has a label column 0 and a field column 1,
         // so the first item in the third column, station 6's label, is the one named.
         return replaced(s, "<layout class=\"QGridLayout\" name=\"stationsLayout\" columnstretch=\"0,1,0,1\"",
                         "<layout class=\"QFormLayout\" name=\"stationsLayout\"");
     },
     ENGINE_ERR_FORMAT, 220, "widget 'stationLabel6' (QLabel) has 'column' = '2'; the panel takes 0 to 1"},
    {"a stacked layout",
     [](std::string s) {
         return replaced(s, "<layout class=\"QGridLayout\" name=\"stationsLayout\"",
                         "<layout class=\"QStackedLayout\" name=\"stationsLayout\"");
     },
     ENGINE_ERR_FORMAT, 74, "layout 'stationsLayout' (QStackedLayout) is not a layout the panel lays out: use QVBoxLayout, QHBoxLayout, QGridLayout or QFormLayout"},
    {"a form whose rows wrap",
     [](std::string s) {
         // The layout changes its class and gets the property on the same line, 24. Rows that do
         // not wrap are accepted, so the policy's value is refused and not the property.
         return replaced(s, "<layout class=\"QHBoxLayout\" name=\"portLayout\">",
                         "<layout class=\"QFormLayout\" name=\"portLayout\"><property name=\"rowWrapPolicy\">"
                         "<enum>QFormLayout::WrapLongRows</enum></property>");
     },
     ENGINE_ERR_FORMAT, 24, "layout 'portLayout' (QFormLayout) has 'rowWrapPolicy' = 'QFormLayout::WrapLongRows'; the panel takes QFormLayout::DontWrapRows"},
    {"two fields in one row of a form",
     [](std::string s) {
         // In a form layout the shipped row 0 would have items in columns 2 and 3. The label of
         // station 6 is moved out of the way to row 5, and its field is put into row 0, column 1,
         // where station 1's field already is.
         s = replaced(s, "<layout class=\"QGridLayout\" name=\"stationsLayout\" columnstretch=\"0,1,0,1\">",
                      "<layout class=\"QFormLayout\" name=\"stationsLayout\">");
         s = replaced(s, "<item row=\"0\" column=\"2\">", "<item row=\"5\" column=\"0\">");
         // The rows below still have items in columns 2 and 3, which a form layout does not take
         // either. They stand further down in the file, so the clash of station 6 is the fault
         // reported.
         s = replaced(s, "<item row=\"0\" column=\"3\">", "<item row=\"0\" column=\"1\" colspan=\"1\">");
         return s;
     },
     ENGINE_ERR_FORMAT, 230, "widget 'station6' (QDoubleSpinBox) is in row 0, column 1 of layout 'stationsLayout' (QFormLayout), which holds another item there: Qt shows only one"},
    {"rich text in a label",
     [](std::string s) {
         // The tags are escaped in the file, so the XML is sound and the label's text comes out as
         // "<b>&Port</b>". That text is what makes Qt take it for rich text; with the text format
         // set to plain, kGoodPanels accepts tags in a label.
         return replaced(s, "<string>&amp;Port</string>", "<string>&lt;b&gt;&amp;Port&lt;/b&gt;</string>");
     },
     ENGINE_ERR_FORMAT, 26, "widget 'portLabel' (QLabel) has rich text, which the panel does not show: set the label's font instead, or its textFormat to Qt::PlainText"},
    {"a grid row two billion down",
     [](std::string s) { return replaced(s, "<item row=\"4\" column=\"3\">", "<item row=\"2000000000\" column=\"3\">"); },
     ENGINE_ERR_FORMAT, 346, "widget 'station10' (QDoubleSpinBox) has 'row' = '2000000000'; the panel takes 0 to 63"},
    {"a span past the grid",
     [](std::string s) { return replaced(s, "<item row=\"4\" column=\"3\">", "<item row=\"4\" column=\"3\" colspan=\"64\">"); },
     ENGINE_ERR_FORMAT, 346, "widget 'station10' (QDoubleSpinBox) has 'colspan' = '64'; the panel takes cells up to row and column 63"},
    {"a read-only station field",
     [](std::string s) { return intoField(s, "<property name=\"readOnly\"><bool>true</bool></property>"); },
     ENGINE_ERR_FORMAT, 87, "widget 'station1' (QDoubleSpinBox) is read-only; a station field is for entry: set 'enabled' to false to leave a station out"},
    {"a palette with a gradient",
     [](std::string s) {
         return intoField(s, "<property name=\"palette\"><palette><active><colorrole role=\"Base\">"
                             "<brush brushstyle=\"LinearGradientPattern\"><gradient/></brush></colorrole>"
                             "</active></palette></property>");
     },
     ENGINE_ERR_FORMAT, 87, "widget 'station1' (QDoubleSpinBox) has a palette the panel does not show on every system, at 'Base: a brush other than one solid colour': use WindowText for labels, Text and Base for station fields, the same for active and inactive windows"},
    {"a misspelt dynamic property",
     [](std::string s) { return intoField(s, "<property name=\"controlID\" stdset=\"0\"><number>3</number></property>"); },
     ENGINE_ERR_FORMAT, 87, "widget 'station1' (QDoubleSpinBox) sets 'controlID', which the panel does not show: reset it in Designer"},
    {"a style sheet with a border",
     [](std::string s) { return intoField(s, "<property name=\"styleSheet\"><string>color: red; border: 1px solid red</string></property>"); },
     ENGINE_ERR_FORMAT, 87, "widget 'station1' (QDoubleSpinBox) has a style sheet the panel does not show on every system, at 'border: 1px solid red': use color, background-color, font-size and font-weight, by class or by #name"},
    {"a style sheet that colours the Open button",
     [](std::string s) {
         // The star selects widgets of every class. The report names the port ring and not the
         // Open button because the ring stands first in the file and is as little to be coloured.
         return replaced(s, "<string notr=\"true\">Kelvadro</string>\n  </property>",
                         "<string notr=\"true\">Kelvadro</string>\n  </property>\n"
                         "<property name=\"styleSheet\"><string>* { color: #203040 }</string></property>");
     },
     ENGINE_ERR_FORMAT, 16, "widget 'OperatorPanel' (QWidget) has a style sheet that colours widget 'portRing' (QComboBox), which the panel cannot colour on every system: colour the form, labels and station fields"},
    {"a font too large for any screen",
     [](std::string s) { return intoField(s, "<property name=\"font\"><font><pointsize>1000</pointsize></font></property>"); },
     ENGINE_ERR_FORMAT, 87, "widget 'station1' (QDoubleSpinBox) has 'font.pointsize' = '1000'; the panel takes 1 to 144"},
    {"a font weight between normal and bold",
     [](std::string s) { return intoField(s, "<property name=\"font\"><font><weight>63</weight></font></property>"); },
     ENGINE_ERR_FORMAT, 87, "widget 'station1' (QDoubleSpinBox) sets 'font.weight', which the panel does not show: reset it in Designer"},
    {"a field wider than any screen",
     [](std::string s) { return intoField(s, "<property name=\"minimumSize\"><size><width>100000</width><height>0</height></size></property>"); },
     ENGINE_ERR_FORMAT, 87, "widget 'station1' (QDoubleSpinBox) has 'minimumSize.width' = '100000'; the panel takes 0 to 8192"},
    {"a text of two kilobytes",
     [](std::string s) { return intoField(s, "<property name=\"toolTip\"><string>" + std::string(2048, 'x') + "</string></property>"); },
     ENGINE_ERR_FORMAT, 87, "widget 'station1' (QDoubleSpinBox) has 'toolTip' = 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...'; the panel takes up to 1024 bytes"},
    {"a tab stop to no widget",
     [](std::string s) { return replaced(s, "<tabstop>openButton</tabstop>", "<tabstop>openButton</tabstop><tabstop>nowhere</tabstop>"); },
     ENGINE_ERR_FORMAT, 395, "<tabstops> names 'nowhere', which is no widget of the form"},
    {"a buddy that is no widget",
     [](std::string s) { return replaced(s, "<cstring>portRing</cstring>", "<cstring>portRnig</cstring>"); },
     ENGINE_ERR_FORMAT, 26, "widget 'portLabel' (QLabel) names 'portRnig', which is no widget of the form"},
    {"two widgets of one name",
     [](std::string s) { return replaced(s, "name=\"stationLabel2\"", "name=\"stationLabel1\""); },
     ENGINE_ERR_FORMAT, 105, "two widgets are named 'stationLabel1'"},
    {"a signal wired to a slot",
     [](std::string s) {
         return replaced(s, "<connections/>", "<connections><connection><sender>openButton</sender>"
                         "<signal>clicked()</signal><receiver>OperatorPanel</receiver><slot>close()</slot>"
                         "</connection></connections>");
     },
     ENGINE_ERR_FORMAT, 398, "<ui> holds <connections>, which the panel does not use"},
    {"a widget from a plugin",
     [](std::string s) { return replaced(s, "<resources/>", "<resources/><customwidgets/>"); },
     ENGINE_ERR_FORMAT, 397, "<ui> holds <customwidgets>, which the panel does not use"},
    {"a widget beside the layout",
     [](std::string s) {
         // The label is a sound widget with a geometry of its own, on a line before the layout. A
         // form that has a layout may not also place widgets by hand, since the layout would not
         // know of them.
         return replaced(s, "  <layout class=\"QVBoxLayout\" name=\"panelLayout\">",
                         "  <widget class=\"QLabel\" name=\"stray\"><property name=\"geometry\"><rect><x>0</x>"
                         "<y>0</y><width>9</width><height>9</height></rect></property></widget>\n"
                         "  <layout class=\"QVBoxLayout\" name=\"panelLayout\">");
     },
     ENGINE_ERR_FORMAT, 22, "widget 'stray' (QLabel) is outside its parent's layout: put it in the layout"},
    {"group boxes seventeen deep",
     [](std::string s) {
         // The form, its layout and the port's row are levels 1 to 3. Box i is at 4 + 2i and its
         // layout at 5 + 2i, so box6 is at 16, still allowed, and inner6 at 17 is refused. The ten
         // boxes inside it are not reached.
         std::string open, close;
         for (int i = 0; i < 17; ++i) {
             open += "<widget class=\"QGroupBox\" name=\"box" + std::to_string(i) + "\"><layout class=\"QVBoxLayout\" name=\"inner" + std::to_string(i) + "\"><item>";
             close = "</item></layout></widget>" + close;
         }
         return beside(s, open + "<widget class=\"QLabel\" name=\"deep\"/>" + close);
     },
     ENGINE_ERR_FORMAT, 25, "layout 'inner6' (QVBoxLayout) is nested more than 16 deep in widgets and layouts"},
    // Where the two systems' XML readers, or their toolkits, read a file
    // apart: decided once, for both.
    {"a namespace declared on the form",
     [](std::string s) { return replaced(s, "<ui version=\"4.0\">", "<ui version=\"4.0\" xmlns:a=\"urn:x\">"); },
     ENGINE_ERR_FORMAT, 2, "'xmlns:a' belongs to a namespace, which Designer does not write"},
    {"an empty default namespace",
     [](std::string s) { return replaced(s, "<ui version=\"4.0\">", "<ui version=\"4.0\" xmlns=\"\">"); },
     ENGINE_ERR_FORMAT, 2, "'xmlns' belongs to a namespace, which Designer does not write"},
    {"a widget in a namespace",
     [](std::string s) {
         return beside(replaced(s, "<ui version=\"4.0\">", "<ui version=\"4.0\" xmlns:a=\"urn:x\">"),
                       "<a:widget class=\"QLabel\" name=\"note\"/>");
     },
     ENGINE_ERR_FORMAT, 2, "'xmlns:a' belongs to a namespace, which Designer does not write"},
    {"an element inside the stacking order",
     [](std::string s) {
         return replaced(s, "<widget class=\"QGroupBox\" name=\"stationsBox\">",
                         "<widget class=\"QGroupBox\" name=\"stationsBox\"><zorder><b/></zorder>");
     },
     ENGINE_ERR_FORMAT, 70, "<zorder> holds <b>, where Designer writes only text"},
    {"a stacking order naming no widget",
     [](std::string s) {
         return replaced(s, "<widget class=\"QGroupBox\" name=\"stationsBox\">",
                         "<widget class=\"QGroupBox\" name=\"stationsBox\">\n<zorder>nowhere</zorder>");
     },
     ENGINE_ERR_FORMAT, 71, "<zorder> names 'nowhere', which is no widget of the form"},
    {"a stacking order naming a widget twice",
     [](std::string s) {
         // The name is that of a real field in this box, so that the repetition is at fault and
         // not the name. Both elements share a line, which keeps the expected line the same
         // whichever of the two is named.
         return replaced(s, "<widget class=\"QGroupBox\" name=\"stationsBox\">",
                         "<widget class=\"QGroupBox\" name=\"stationsBox\">\n<zorder>station1</zorder>"
                         "<zorder>station1</zorder>");
     },
     ENGINE_ERR_FORMAT, 71, "<zorder> names 'station1' twice"},
    {"a tab stop given twice",
     [](std::string s) { return replaced(s, "<tabstop>station2</tabstop>", "<tabstop>station1</tabstop>"); },
     ENGINE_ERR_FORMAT, 385, "<tabstops> names 'station1' twice"},
    {"encoding written utf8",
     [](std::string s) { return replaced(s, "encoding=\"UTF-8\"", "encoding=\"utf8\""); },
     ENGINE_ERR_FORMAT, 1, "the file is in utf8; the panel reads UTF-8, as Designer writes it"},
    {"XML 1.1",
     [](std::string s) { return replaced(s, "version=\"1.0\"", "version=\"1.1\""); },
     ENGINE_ERR_FORMAT, 1, "the file is XML 1.1; the panel reads XML 1.0, as Designer writes it"},
    {"a reference past 32 bits",
     [](std::string s) { return replaced(s, "<string>Station values</string>", "<string>&#x100000041;</string>"); },
     ENGINE_ERR_FORMAT, 72, "not well-formed XML (line 72: a reference to a character XML does not allow)"},
    {"a control ID written as true or false",
     [](std::string s) { return replaced(s, "<number>13</number>", "<bool>false</bool>"); },
     ENGINE_ERR_FORMAT, 43, "widget 'portRing' (QComboBox) gives 'controlId' as <bool>, where Designer writes <number>"},
    {"a control ID past 32 bits, as text",
     [](std::string s) { return replaced(s, "<number>13</number>", "<string>3000000000</string>"); },
     ENGINE_ERR_FORMAT, 43, "widget 'portRing' (QComboBox) gives 'controlId' as <string>, where Designer writes <number>"},
    {"a panel ID written as text",
     [](std::string s) {
         // The digit is the right one and only the element's kind is wrong. That makes it a format
         // error, where the wrong number in the same place is a panel error.
         return replaced(s, "<property name=\"panelId\" stdset=\"0\">\n   <number>1</number>",
                         "<property name=\"panelId\" stdset=\"0\">\n   <string>1</string>");
     },
     ENGINE_ERR_FORMAT, 16, "widget 'OperatorPanel' (QWidget) gives 'panelId' as <string>, where Designer writes <number>"},
    // Qt's widget list follows the stacking order, not the file: the first
    // in the file is named on both.
    {"two callbacks without control IDs, stacked the other way round",
     [](std::string s) {
         s = replaced(s, "<widget class=\"QLabel\" name=\"portLabel\">",
                      "<widget class=\"QLabel\" name=\"portLabel\">\n"
                      "<property name=\"callback\" stdset=\"0\"><string>SetNum</string></property>");
         s = replaced(s, "<widget class=\"QLabel\" name=\"stationLabel1\">",
                      "<widget class=\"QLabel\" name=\"stationLabel1\">\n"
                      "<property name=\"callback\" stdset=\"0\"><string>SetNum</string></property>");
         return replaced(s, "<widget class=\"QGroupBox\" name=\"stationsBox\">",
                         "<widget class=\"QGroupBox\" name=\"stationsBox\">\n<zorder>portLabel</zorder>");
     },
     ENGINE_ERR_FORMAT, 27, "widget 'portLabel' (QLabel) has a callback but no 'controlId'"},
    // Names past ASCII: Qt's reader takes any character from U+00C0 in a
    // name, Windows' only those XML allows; Designer writes neither.
    {"a name XML does not allow",
     [](std::string s) { return replaced(s, "<property name=\"title\">", "<property name=\"title\" a\xC3\x97=\"1\">"); },
     ENGINE_ERR_FORMAT, 71, "a name or markup outside ASCII, which Designer does not write"},
    {"a name XML allows past ASCII",
     [](std::string s) { return replaced(s, "<property name=\"title\">", "<property name=\"title\" \xC3\xA9t\xC3\xA9=\"1\">"); },
     ENGINE_ERR_FORMAT, 71, "a name or markup outside ASCII, which Designer does not write"},
    // A name XML does not allow, in ASCII: each reader says so in its words.
    {"a name that begins with a digit",
     [](std::string s) { return replaced(s, "<property name=\"title\">", "<property name=\"title\" 1a=\"1\">"); },
     ENGINE_ERR_FORMAT, -1, "not well-formed XML"},
    // What follows a '&', and what one reader reads as another character.
    {"a bare ampersand",
     [](std::string s) { return replaced(s, "<string>Station values</string>", "<string>Station & values</string>"); },
     ENGINE_ERR_FORMAT, 72, "not well-formed XML (line 72: a '&' that begins no reference)"},
    {"a reference without its semicolon",
     [](std::string s) { return replaced(s, "<string>Station values</string>", "<string>&#65Station values</string>"); },
     ENGINE_ERR_FORMAT, 72, "not well-formed XML (line 72: a '&' that begins no reference)"},
    {"an entity XML does not know",
     [](std::string s) { return replaced(s, "<string>Station values</string>", "<string>&nosuch;</string>"); },
     ENGINE_ERR_FORMAT, 72, "not well-formed XML (line 72: a '&' that begins no reference)"},
    {"a reference past U+FFFF",
     [](std::string s) { return replaced(s, "<string>Station values</string>", "<string>&#x1F600;</string>"); },
     ENGINE_ERR_FORMAT, 72, "the reference '&#x1F600;' stands for a character the systems' XML readers read apart: write the character itself, or leave it out"},
    {"a reference to a tab",
     [](std::string s) { return replaced(s, "<string notr=\"true\">pnl</string>", "<string notr=\"true\">&#9;pnl</string>"); },
     ENGINE_ERR_FORMAT, 20,
     "the reference '&#9;' stands for a character the systems' XML readers read apart: write the character itself, or leave it out"},
    {"a reference to a line feed",
     [](std::string s) { return replaced(s, "<string>Station values</string>", "<string>Station&#xA;values</string>"); },
     ENGINE_ERR_FORMAT, 72,
     "the reference '&#xA;' stands for a character the systems' XML readers read apart: write the character itself, or leave it out"},
    {"a reference to a carriage return",
     [](std::string s) { return replaced(s, "<string>Station values</string>", "<string>Station&#13;values</string>"); },
     ENGINE_ERR_FORMAT, 72, "the reference '&#13;' stands for a character the systems' XML readers read apart: write the character itself, or leave it out"},
    {"two byte-order marks", [](std::string s) { return "\xEF\xBB\xBF\xEF\xBB\xBF" + s; }, ENGINE_ERR_FORMAT, 1, "not well-formed XML (line 1: text before the first element)"},
    {"a prefix no namespace declares",
     [](std::string s) { return replaced(s, "<property name=\"title\">", "<b:property name=\"title\">") ; },
     ENGINE_ERR_FORMAT, 71, "'b:property' belongs to a namespace, which Designer does not write"},
    {"a line break inside an attribute's value",
     [](std::string s) { return replaced(s, "<item row=\"4\" column=\"3\">", "<item row=\"\n4\" column=\"3\">"); },
     ENGINE_ERR_FORMAT, 346, "a line break inside an attribute's value, which Designer does not write: keep the value on one line"},
    {"a spacer holding a widget",
     [](std::string s) { return replaced(s, "<spacer name=\"bottomSpacer\">", "<spacer name=\"bottomSpacer\"><widget class=\"QLabel\" name=\"inside\"/>"); },
     ENGINE_ERR_FORMAT, 369, "spacer 'bottomSpacer' holds <widget>, which the panel does not use"},
    // The first in the file is named, wherever the widgets are in memory.
    {"two stations left out, in colours of their own",
     [](std::string s) {
         // The sheet colours the fields by their class, and two of them are then disabled, the
         // later one first. Station 10's edit lies below station 2 and does not move it. The
         // expected 116 is station 2's own start tag, one line lower for the sheet's line.
         s = formProperty(s, "<property name=\"styleSheet\"><string>QDoubleSpinBox { color: navy }</string></property>");
         for (const char *field : {"station10", "station2"})
             s = replaced(s, std::string("<widget class=\"QDoubleSpinBox\" name=\"") + field + "\">",
                          std::string("<widget class=\"QDoubleSpinBox\" name=\"") + field + "\">\n"
                          "<property name=\"enabled\"><bool>false</bool></property>");
         return s;
     },
     ENGINE_ERR_FORMAT, 116, "widget 'station2' (QDoubleSpinBox) is disabled and has a text colour of its own, which only Qt would show: a disabled control keeps the system's colours"},
    // Found by review: what Qt's form loader or Qt's own widgets read apart.
    {"a widget named as one of Qt's own",
     [](std::string s) { return replaced(s, "name=\"stationLabel1\"", "name=\"qt_spinbox_lineedit\""); },
     ENGINE_ERR_FORMAT, 76, "widget 'qt_spinbox_lineedit' (QLabel) has a name that begins with 'qt_', which Qt keeps for its own widgets: rename it"},
    {"an element inside a locale",
     [](std::string s) {
         return intoField(s, "<property name=\"locale\"><locale language=\"English\" country=\"UnitedStates\"><x/></locale></property>");
     },
     ENGINE_ERR_FORMAT, 87, "<locale> holds <x>, where Designer writes only text"},
    {"a name with an empty local part",
     [](std::string s) { return beside(s, "<a:/>"); },
     ENGINE_ERR_FORMAT, -1, "not well-formed XML"},
    {"a text of megabytes",
     [](std::string s) {
         // Written out, the text is 20000 times five bytes, 100000 in all; decoded it is 20000
         // ampersands. Only the first is past 65536, so the bound is on the bytes as they stand in
         // the file, and the usual limit of 1024 for a widget's text is not what is reported.
         std::string text;
         for (int i = 0; i < 20000; ++i)
             text += "&amp;";
         return replaced(s, "<string>Station values</string>", "<string>" + text + "</string>");
     },
     ENGINE_ERR_FORMAT, 72, "a text or value of more than 65536 bytes, far more than any panel holds"},
    {"an element of a thousand attributes",
     [](std::string s) {
         // The attributes are numbered a0 to a999 because the same name twice on one element is
         // malformed XML by itself, which would hide the bound of 32.
         std::string attributes;
         for (int i = 0; i < 1000; ++i)
             attributes += " a" + std::to_string(i) + "=\"1\"";
         return replaced(s, "<property name=\"title\">", "<property name=\"title\"" + attributes + ">");
     },
     ENGINE_ERR_FORMAT, 71, "an element with more than 32 attributes, far more than Designer writes"},
    {"two lists of tab stops",
     [](std::string s) { return replaced(s, " <tabstops>", " <tabstops>\n  <tabstop>station2</tabstop>\n </tabstops>\n <tabstops>"); },
     ENGINE_ERR_FORMAT, 386, "<ui> holds a second <tabstops>, which Qt's form loader drops without a word: write one"},
    {"texts looked up by their IDs",
     [](std::string s) { return replaced(s, "<ui version=\"4.0\">", "<ui version=\"4.0\" idbasedtr=\"true\">"); },
     ENGINE_ERR_FORMAT, 2, "<ui> has the attribute 'idbasedtr', which the panel does not read"},
    {"an item across a form's row where a label is",
     [](std::string s) {
         // The first steps make the form layout sound in its first row: station 6's label and
         // field, in columns 2 and 3 of the grid, go to the free row 5 in the two columns a form
         // has.
         s = replaced(s, "<layout class=\"QGridLayout\" name=\"stationsLayout\" columnstretch=\"0,1,0,1\">",
                      "<layout class=\"QFormLayout\" name=\"stationsLayout\">");
         s = replaced(s, "<item row=\"0\" column=\"2\">", "<item row=\"5\" column=\"0\">");
         s = replaced(s, "<item row=\"0\" column=\"3\">", "<item row=\"5\" column=\"1\">");
         // Station 2's label is moved up to row 0 and stretched over both columns, where station
         // 1's label and field are. The cell named in the reason is the first one it wants, row 0,
         // column 0.
         return replaced(s, "<item row=\"1\" column=\"0\">", "<item row=\"0\" column=\"0\" colspan=\"2\">");
     },
     ENGINE_ERR_FORMAT, 104, "widget 'stationLabel2' (QLabel) is in row 0, column 0 of layout 'stationsLayout' (QFormLayout), which holds another item there: Qt shows only one"},
    // What both readers let through and nothing used to read.
    {"items in a label",
     [](std::string s) {
         return replaced(s, "<widget class=\"QLabel\" name=\"portLabel\">",
                         "<widget class=\"QLabel\" name=\"portLabel\">\n<item><property name=\"text\">"
                         "<string>one</string></property></item>");
     },
     ENGINE_ERR_FORMAT, 26, "widget 'portLabel' (QLabel) holds <item>, which only a QComboBox has: remove the items"},
    {"items in a button",
     [](std::string s) {
         // An empty <item> is enough: the reader minds the element being there, not what it holds.
         return replaced(s, "<widget class=\"QPushButton\" name=\"openButton\">",
                         "<widget class=\"QPushButton\" name=\"openButton\">\n<item/>");
     },
     ENGINE_ERR_FORMAT, 52, "widget 'openButton' (QPushButton) holds <item>, which only a QComboBox has: remove the items"},
    {"items in a group box",
     [](std::string s) {
         return replaced(s, "<widget class=\"QGroupBox\" name=\"stationsBox\">",
                         "<widget class=\"QGroupBox\" name=\"stationsBox\">\n<item/>");
     },
     ENGINE_ERR_FORMAT, 70, "widget 'stationsBox' (QGroupBox) holds <item>, which only a QComboBox has: remove the items"},
    {"a property without a name",
     [](std::string s) { return replaced(s, "<property name=\"title\">", "<property>"); },
     ENGINE_ERR_FORMAT, 71, "<property> has no name"},
    {"an attribute without a name",
     [](std::string s) {
         return beside(s, "<widget class=\"QTabWidget\" name=\"pages\"><widget class=\"QWidget\" "
                          "name=\"page1\"><attribute><string>One</string></attribute></widget></widget>");
     },
     ENGINE_ERR_FORMAT, 25, "<attribute> has no name"},
    {"text inside a widget",
     [](std::string s) {
         // The word is on the line after the label's start tag, but the report gives 26: stray
         // text is reported at the element that holds it.
         return replaced(s, "<widget class=\"QLabel\" name=\"portLabel\">",
                         "<widget class=\"QLabel\" name=\"portLabel\">\nPort");
     },
     ENGINE_ERR_FORMAT, 26, "<widget> holds the text 'Port', where Designer writes none"},
    {"text inside a property",
     [](std::string s) { return replaced(s, "<string>&amp;Port</string>", "<string>&amp;Port</string> Line"); },
     ENGINE_ERR_FORMAT, 27, "<property> holds the text 'Line', where Designer writes none"},
    {"text inside a layout",
     [](std::string s) {
         return replaced(s, "<layout class=\"QHBoxLayout\" name=\"portLayout\">",
                         "<layout class=\"QHBoxLayout\" name=\"portLayout\">stretch");
     },
     ENGINE_ERR_FORMAT, 24, "<layout> holds the text 'stretch', where Designer writes none"},
    // Reasons that say the bound passed.
    {"a font size in pixels past its bound",
     [](std::string s) {
         // The two upper bounds in the reason are one size in two units: at 96 pixels to the inch,
         // 144 pt are 144 * 96 / 72 = 192 px. So 200 px is past the bound that 145 pt is past.
         return formProperty(s, "<property name=\"styleSheet\"><string>QLabel { font-size: 200px }</string></property>");
     },
     ENGINE_ERR_FORMAT, 5, "widget 'OperatorPanel' (QWidget) has a style sheet the panel does not show on every system, at 'font-size: 200px (1pt to 144pt, or 1px to 192px)': use color, background-color, font-size and font-weight, by class or by #name"},
    {"elements nested past what any reader is let recurse",
     [](std::string s) {
         // All 300 levels are on one line and properly closed, so nothing but the depth is wrong.
         // An element unknown to a form inside a property would be refused as well; the depth is
         // met first.
         std::string open, close;
         for (int i = 0; i < 300; ++i) {
             open += "<a>";
             close += "</a>";
         }
         return replaced(s, "<string>Station values</string>", "<string>Station values</string>" + open + close);
     },
     ENGINE_ERR_FORMAT, 72, "not well-formed XML (line 72: nested too deeply)"},
    {"three hundred labels",
     [](std::string s) {
         // A label closes the item it is in and opens the next, so the row ends up with 301 items.
         // They stand before the rest of the panel, the form itself being widget 1 and l0 widget
         // 2, so l255 is the 257th and the first past the bound.
         std::string labels;
         for (int i = 0; i < 300; ++i)
             labels += "<widget class=\"QLabel\" name=\"l" + std::to_string(i) + "\"/></item><item>";
         return beside(s, labels + "<widget class=\"QLabel\" name=\"last\"/>");
     },
     ENGINE_ERR_FORMAT, 25, "widget 'l255' (QLabel) is past the first 256 widgets; a panel is one screen"},
    // Station fields placed by hand where the operator cannot see them,
    // though Tab, the label's mnemonic and Enter reach them.
    {"a station field outside the window",
     [](std::string s) { return byHandIn(s, field4(400, 10, 100, 26)); }, ENGINE_ERR_FORMAT, 22,
     "station field 'station4' lies outside the window, which is 420 x 260 pixels: move it "
     "inside, or put it in a layout"},
    {"a station field of no width",
     [](std::string s) { return byHandIn(s, field4(10, 10, 0, 26)); }, ENGINE_ERR_FORMAT, 22,
     "station field 'station4' is 0 x 26 pixels, which shows nothing: give it a width and a "
     "height, or put it in a layout"},
    {"a station field its maximum size leaves no height",
     [](std::string s) {
         // The geometry gives 26 pixels of height and the maximum takes them away, so the size
         // checked is 100 x 0, after the limits. The width 16777215 is Qt's own value for no
         // maximum and leaves the 100 as it is.
         return byHandIn(s, field4(10, 10, 100, 26,
                                   "<property name=\"maximumSize\"><size><width>16777215</width>"
                                   "<height>0</height></size></property>"));
     },
     ENGINE_ERR_FORMAT, 22,
     "station field 'station4' is 100 x 0 pixels, which shows nothing: give it a width and a "
     "height, or put it in a layout"},
    {"a station field its minimum size takes past the window's edge",
     [](std::string s) {
         // By its geometry the field would end at 350 + 60 = 410, inside the 420. The minimum
         // width makes it 100 wide, which ends at 450, so the position has to be checked with the
         // size the field will really have.
         return byHandIn(s, field4(350, 10, 60, 26,
                                   "<property name=\"minimumSize\"><size><width>100</width>"
                                   "<height>0</height></size></property>"));
     },
     ENGINE_ERR_FORMAT, 22,
     "station field 'station4' lies outside the window, which is 420 x 260 pixels: move it "
     "inside, or put it in a layout"},
    {"a station field outside its group box",
     [](std::string s) {
         // The field runs from 150 to 250 in a box 200 wide. In the window it would end at 260 of
         // 420, so the box's edge alone is what it crosses. The field is the box's first content,
         // one line below it.
         return byHandIn(s, placed("QGroupBox", "stationsBox", 10, 10, 200, 100, "",
                                   field4(150, 20, 100, 26)));
     },
     ENGINE_ERR_FORMAT, 23,
     "station field 'station4' lies outside widget 'stationsBox' (QGroupBox), which cuts it off: "
     "move it inside, or put it in a layout"},
    {"a station field inside its group box, outside the window",
     [](std::string s) {
         // Inside the box the field ends at 150 of 200, which is in order. In the window it begins
         // at 300 + 50 = 350 and ends at 450, past 420: the parents' offsets have to be added up
         // before comparing with the window.
         return byHandIn(s, placed("QGroupBox", "stationsBox", 300, 10, 200, 100, "",
                                   field4(50, 20, 100, 26)));
     },
     ENGINE_ERR_FORMAT, 23,
     "station field 'station4' lies outside the window, which is 420 x 260 pixels: move it "
     "inside, or put it in a layout"},
    // Where a layout places the frame, its size is the layout's; above
    // or left of it is outside it all the same.
    {"a station field left of the frame a layout places",
     [](std::string s) {
         // The field is five pixels to the left of the frame's own origin. The frame has no
         // geometry here, so its right and lower edges are unknown to the reader, while zero as
         // its left edge is certain.
         return beside(s, "<widget class=\"QFrame\" name=\"pad\">" +
                              placed("QDoubleSpinBox", "extraField", -5, 0, 100, 26) + "</widget>");
     },
     ENGINE_ERR_FORMAT, 25,
     "station field 'extraField' lies outside widget 'pad' (QFrame), which cuts it off: move it "
     "inside, or put it in a layout"},
    {"a station field under a label placed after it",
     [](std::string s) {
         // The field covers 10 to 110 across and the label begins at 60, on the same height, so
         // they share 50 pixels. The field is the first widget and is named with its line, 22; the
         // label is what it overlaps.
         return byHandIn(s, field4(10, 10, 100, 26) +
                                placed("QLabel", "stationLabel4", 60, 10, 100, 26));
     },
     ENGINE_ERR_FORMAT, 22,
     "station field 'station4' overlaps widget 'stationLabel4' (QLabel), which may be drawn over "
     "it: move them apart"},
    {"a station field under a box placed after the one it is in",
     [](std::string s) {
         // The field is at 20, 30 in the window and reaches 120, 56; the note box begins at 100,
         // 40. The common patch is 20 by 16 pixels, and it is found only when widgets of different
         // parents are compared in window coordinates.
         return byHandIn(s, placed("QGroupBox", "stationsBox", 10, 10, 200, 100, "",
                                   field4(10, 20, 100, 26)) +
                                placed("QGroupBox", "noteBox", 100, 40, 200, 100));
     },
     ENGINE_ERR_FORMAT, 23,
     "station field 'station4' overlaps widget 'noteBox' (QGroupBox), which may be drawn over it: "
     "move them apart"},
    // Qt cuts the label off at its frame's edge; Windows does not.
    {"a station field under a label that reaches out of its frame",
     [](std::string s) {
         // Taken with its frame's position the label covers 50 to 150 across and 15 to 35 down,
         // and the field 10 to 110 and 10 to 36. The frame itself begins at 200 and does not touch
         // the field.
         return byHandIn(s, field4(10, 10, 100, 26) +
                                placed("QFrame", "noteFrame", 200, 10, 200, 100, "",
                                       placed("QLabel", "note", -150, 5, 100, 20)));
     },
     ENGINE_ERR_FORMAT, 22,
     "station field 'station4' overlaps widget 'note' (QLabel), which may be drawn over it: "
     "move them apart"},
    // Raised by Designer's "Bring to Front", the field is on top in Qt;
    // Windows stacks its controls its own way, and draws either over the
    // other where they meet.
    {"a station field over a label, raised by the <zorder>",
     [](std::string s) {
         // The places are those of the entry without a <zorder>, and so is the refusal: the
         // stacking order does not excuse an overlap. Both names are widgets of the window, so the
         // order itself is a sound one.
         return byHandIn(s, field4(10, 10, 100, 26) +
                                placed("QLabel", "stationLabel4", 60, 10, 100, 26) +
                                "<zorder>stationLabel4</zorder><zorder>station4</zorder>\n");
     },
     ENGINE_ERR_FORMAT, 22,
     "station field 'station4' overlaps widget 'stationLabel4' (QLabel), which may be drawn over "
     "it: move them apart"},
    {"a station field over a label placed before it",
     [](std::string s) {
         return byHandIn(s, placed("QLabel", "stationLabel4", 60, 10, 100, 26) +
                                field4(10, 10, 100, 26));
     },
     ENGINE_ERR_FORMAT, 23,
     "station field 'station4' overlaps widget 'stationLabel4' (QLabel), which may be drawn over "
     "it: move them apart"},
    // Qt raises only a widget's own children by its <zorder>.
    {"a station field under a label, named in the window's <zorder>",
     [](std::string s) {
         // The field covers 20 to 120 and 30 to 56 in the window, the note 30 to 80 and 30 to 50,
         // so the note lies wholly over it. The window's order names station4, which is a child of
         // the box.
         return byHandIn(s, placed("QGroupBox", "stationsBox", 10, 10, 200, 100, "",
                                   field4(10, 20, 100, 26)) +
                                placed("QLabel", "note", 30, 30, 50, 20) +
                                "<zorder>stationsBox</zorder><zorder>note</zorder>"
                                "<zorder>station4</zorder>\n");
     },
     ENGINE_ERR_FORMAT, 23,
     "station field 'station4' overlaps widget 'note' (QLabel), which may be drawn over it: "
     "move them apart"},
};

namespace {

// The shipped panel's widgets and spacers, its top widget among them.
const int kShippedWidgets = 26;

// Makes `count` + 1 labels, the last one called extraLast: labels(2) gives extra0, extra1 and
// extraLast. The text begins and ends inside an item, because beside() writes the outer <item> and
// </item>.
std::string labels(int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += "<widget class=\"QLabel\" name=\"extra" + std::to_string(i) + "\"/></item><item>";
    return out + "<widget class=\"QLabel\" name=\"extraLast\"/>";
}

// Group boxes inside each other in the port's row, a label in the
// innermost. The form, its layout and the port's row are three levels,
// each box and its layout two more, the label one: six boxes put the label
// 16 deep, seven put the seventh box's layout 17 deep.
std::string nested(const std::string &s, int boxes) {
    // The boxes' end tags are gathered separately while the start tags are written, then put
    // behind the innermost label. Box and layout names carry the index, since two widgets of one
    // name would be refused before the depth is.
    std::string open, close;
    for (int i = 0; i < boxes; ++i) {
        open += "<widget class=\"QGroupBox\" name=\"box" + std::to_string(i) +
                "\"><layout class=\"QVBoxLayout\" name=\"inner" + std::to_string(i) + "\"><item>";
        close = "</item></layout></widget>" + close;
    }
    return beside(s, open + "<widget class=\"QLabel\" name=\"deepest\"/>" + close);
}

// The pages are empty and have no titles, and no current page is set, so the number of pages is
// what is left to refuse. A count of 0 would give a tab widget without pages, which is refused
// too.
std::string pages(int count) {
    std::string out = "<widget class=\"QTabWidget\" name=\"pages\">";
    for (int i = 0; i < count; ++i)
        out += "<widget class=\"QWidget\" name=\"page" + std::to_string(i) + "\"/>";
    return out + "</widget>";
}

// The item texts are the numbers from 0 on. The box has no control ID, so it is a widget to look
// at and not a control of the panel.
std::string items(int count) {
    std::string out = "<widget class=\"QComboBox\" name=\"choices\">";
    for (int i = 0; i < count; ++i)
        out += "<item><property name=\"text\"><string>" + std::to_string(i) +
               "</string></property></item>";
    return out + "</widget>";
}

// Two hundred labels, each with a tooltip of `syllables` Hangul syllables
// (three bytes each), the `longer`th with one more: 200 kB of texts of a
// kilobyte, some of whose characters a reader's blocks cut in two.
std::string hangulTips(const std::string &s, int syllables, int longer) {
    // One tip is 341 * 3 = 1023 bytes, one short of the bound of 1024; a syllable more makes 1026.
    // The bound therefore falls inside a character, and a reader that counted characters would let
    // both through. With `longer` at -1 no index matches, and all 200 tips are of equal length.
    std::string labels;
    for (int i = 0; i < 200; ++i) {
        std::string tip;
        for (int k = 0; k < syllables + (i == longer ? 1 : 0); ++k)
            tip += "\xEA\xB0\x92"; // 값
        // All but the last label end their item and begin another; the last one leaves that to the
        // </item> which beside() writes. An item left over at the end would be empty.
        labels += "<widget class=\"QLabel\" name=\"tip" + std::to_string(i) +
                  "\"><property name=\"toolTip\"><string>" + tip + "</string></property></widget>" +
                  (i < 199 ? "</item><item>" : "");
    }
    return beside(s, labels);
}

std::string toolTip(std::size_t bytes) {
    return "<property name=\"toolTip\"><string>" + std::string(bytes, 'x') + "</string></property>";
}

// A style sheet of exactly `bytes` bytes that the panel shows.
std::string sheet(std::size_t bytes) {
    // The rule takes 22 bytes and spaces make up the rest, 4074 of them for a sheet of 4096.
    // `bytes` must be at least the rule's length, because the subtraction is unsigned and would
    // wrap round to a huge count.
    const std::string rule = "QLabel { color: navy }";
    return "<property name=\"styleSheet\"><string>" + rule + std::string(bytes - rule.size(), ' ') +
           "</string></property>";
}

// Moves station 10's field from row 4 to `row` and leaves its label behind. The rows run from 0,
// so 63 is the last of 64 and 64 the first refused.
std::string gridRow(const std::string &s, int row) {
    return replaced(s, "<item row=\"4\" column=\"3\">",
                    "<item row=\"" + std::to_string(row) + "\" column=\"3\">");
}

} // namespace

// An entry holds two edits: the first stays on the bound and is to be accepted, the second is one
// past it and is to be refused with the line and reason given. For the widgets, the 26 shipped are
// the form, the port's three, the box, twenty for the stations and a spacer. 256 - 26 - 1 = 229
// makes labels() add 230, which is 256 in all; one more pushes the spacer at the end over.
const std::vector<PanelAtBound> kPanelsAtBounds = {
    {"widgets", [](std::string s) { return beside(s, labels(256 - kShippedWidgets - 1)); },
     [](std::string s) { return beside(s, labels(256 - kShippedWidgets)); }, 369,
     "spacer 'bottomSpacer' is past the first 256 widgets; a panel is one screen"},
    {"depth", [](std::string s) { return nested(s, 6); },
     [](std::string s) { return nested(s, 7); }, 25,
     "layout 'inner6' (QVBoxLayout) is nested more than 16 deep in widgets and layouts"},
    {"pages", [](std::string s) { return beside(s, pages(16)); },
     [](std::string s) { return beside(s, pages(17)); }, 25,
     "widget 'pages' (QTabWidget) has no pages, or more than 16"},
    {"grid lines", [](std::string s) { return gridRow(s, 63); },
     [](std::string s) { return gridRow(s, 64); }, 346,
     "widget 'station10' (QDoubleSpinBox) has 'row' = '64'; the panel takes 0 to 63"},
    {"texts", [](std::string s) { return intoField(s, toolTip(1024)); },
     [](std::string s) { return intoField(s, toolTip(1025)); }, 87,
     "widget 'station1' (QDoubleSpinBox) has 'toolTip' = "
     "'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...'; the panel takes up to 1024 bytes"},
    {"texts in Hangul", [](std::string s) { return hangulTips(s, 341, -1); },
     [](std::string s) { return hangulTips(s, 341, 150); }, 25,
     "widget 'tip150' (QLabel) has 'toolTip' = "
     "'\xEA\xB0\x92\xEA\xB0\x92\xEA\xB0\x92\xEA\xB0\x92\xEA\xB0\x92\xEA\xB0\x92\xEA\xB0\x92\xEA\xB0"
     "\x92\xEA\xB0\x92\xEA\xB0\x92\xEA\xB0\x92\xEA\xB0\x92\xEA\xB0\x92...'; "
     "the panel takes up to 1024 bytes"},
    {"points",
     [](std::string s) {
         // The largest size allowed, on the same field and line as the refused 145 pt, so that
         // nothing else differs between the two.
         return intoField(
             s, "<property name=\"font\"><font><pointsize>144</pointsize></font></property>");
     },
     [](std::string s) {
         return intoField(
             s, "<property name=\"font\"><font><pointsize>145</pointsize></font></property>");
     },
     87,
     "widget 'station1' (QDoubleSpinBox) has 'font.pointsize' = '145'; the panel takes 1 to 144"},
    {"pixels",
     [](std::string s) {
         // Both measures are on the bound here, and only the width leaves it below. For a maximum
         // size Qt's value for no limit, 16777215, is taken as well, as the entry on size limits
         // in kGoodPanels shows, though it is far past 8192.
         return intoField(s, "<property "
                             "name=\"maximumSize\"><size><width>8192</width><height>8192</height></"
                             "size></property>");
     },
     [](std::string s) {
         return intoField(s, "<property "
                             "name=\"maximumSize\"><size><width>8193</width><height>8192</height></"
                             "size></property>");
     },
     87,
     "widget 'station1' (QDoubleSpinBox) has 'maximumSize.width' = '8193'; the panel takes 0 to "
     "8192"},
    {"combo box items", [](std::string s) { return beside(s, items(256)); },
     [](std::string s) { return beside(s, items(257)); }, 25,
     "widget 'choices' (QComboBox) has 'items' = '257'; the panel takes up to 256"},
    {"style sheet", [](std::string s) { return formProperty(s, sheet(4096)); },
     [](std::string s) { return formProperty(s, sheet(4097)); }, 5,
     "widget 'OperatorPanel' (QWidget) has 'styleSheet' = 'QLabel { color: navy }                  "
     "...'; the panel takes up to 4096 bytes"},
    {"stretch",
     [](std::string s) {
         // The layout's name is part of the search so that the stretches of this grid are the ones
         // changed. One number of the four is put on the bound; the others stay small.
         return replaced(s, "name=\"stationsLayout\" columnstretch=\"0,1,0,1\"",
                         "name=\"stationsLayout\" columnstretch=\"0,255,0,1\"");
     },
     [](std::string s) {
         return replaced(s, "name=\"stationsLayout\" columnstretch=\"0,1,0,1\"",
                         "name=\"stationsLayout\" columnstretch=\"0,256,0,1\"");
     },
     74,
     "layout 'stationsLayout' (QGridLayout) has 'columnstretch' = '0,256,0,1'; the panel takes up "
     "to 64 numbers, 0 to 255"},
    // What Windows keeps of a font's name; a character past the Basic
    // Multilingual Plane is two of them.
    {"font family",
     [](std::string s) {
         // 29 letters and a character of two UTF-16 units make 31, the most that is kept. In UTF-8
         // the same name is 33 bytes, so neither a count of bytes nor one of characters gives the
         // right answer.
         return intoField(s, "<property name=\"font\"><font><family>" + std::string(29, 'F') +
                                 "\xF0\x9D\x94\xB8</family></font></property>");
     },
     [](std::string s) {
         // One letter more makes 32 units. Counted by characters the name is 31 long and would
         // pass, which is what this half of the pair tells apart.
         return intoField(s, "<property name=\"font\"><font><family>" + std::string(30, 'F') +
                                 "\xF0\x9D\x94\xB8</family></font></property>");
     },
     87,
     "widget 'station1' (QDoubleSpinBox) has the font family "
     "'FFFFFFFFFFFFFFFFFFFFFFFFFFFFFF\xF0\x9D\x94\xB8', longer than the 31 characters (UTF-16 "
     "units) Windows keeps of a font's name: use a shorter name of the family"},
    // A station field placed by hand may reach the window's edges and
    // touch the widgets beside it.
    {"a station field in the window's corner",
     [](std::string s) { return byHandIn(s, field4(320, 234, 100, 26)); },
     [](std::string s) { return byHandIn(s, field4(320, 235, 100, 26)); }, 22,
     "station field 'station4' lies outside the window, which is 420 x 260 pixels: move it "
     "inside, or put it in a layout"},
    {"a station field beside a label placed after it",
     [](std::string s) {
         // The field ends at 10 + 100 = 110 and the label begins there, so right edges are
         // exclusive: touching is no overlap. The label at 109 shares one column of pixels and is
         // refused. The same holds at the window's corner above, where 320 + 100 = 420 and 234 +
         // 26 = 260 just fit.
         return byHandIn(s, field4(10, 10, 100, 26) +
                                placed("QLabel", "stationLabel4", 110, 10, 60, 26));
     },
     [](std::string s) {
         return byHandIn(s, field4(10, 10, 100, 26) +
                                placed("QLabel", "stationLabel4", 109, 10, 60, 26));
     },
     22,
     "station field 'station4' overlaps widget 'stationLabel4' (QLabel), which may be drawn over "
     "it: move them apart"},
};

// 2147483648 is one past the largest 32-bit signed number. 4294967297 is 2^32 + 1, which becomes a
// harmless 1 when cut to 32 bits. The last is too wide for 64 bits. They are kept as text because
// no built-in integer is sure to hold the last, and because reports quote the digits as written.
const char *const kWideNumbers[] = {"2147483648", "4294967297", "99999999999999999999"};

// The edit takes the digits as a second argument and writes them in one place, and the %1 in the
// reason marks where the report repeats them; NumberReason() fills it in. An entry's code and line
// are the same for each of the numbers.
const std::vector<NumberPanel> kNumberPanels = {
    {"panel ID",
     [](std::string s, const std::string &n) {
         // The case that matters is 4294967297: cut to 32 bits it would be panel 1, the very one
         // asked for, and the file would be accepted. A number that is too wide counts here as
         // some other panel, so the error is the panel error.
         return replaced(s, "<property name=\"panelId\" stdset=\"0\">\n   <number>1</number>",
                         "<property name=\"panelId\" stdset=\"0\">\n   <number>" + n + "</number>");
     },
     ENGINE_ERR_PANEL, 16, "holds panel %1, not panel 1"},
    {"control ID",
     [](std::string s, const std::string &n) {
         // The range begins at 1, so 0 is no control ID, and ends at the largest 32-bit signed
         // number. The first wide number is just one past that.
         return replaced(s, "<number>13</number>", "<number>" + n + "</number>");
     },
     ENGINE_ERR_FORMAT, 43,
     "widget 'portRing' (QComboBox) has control ID '%1'; the panel takes 1 to 2147483647"},
    {"the form's width",
     [](std::string s, const std::string &n) {
         return replaced(s, "<width>420</width>", "<width>" + n + "</width>");
     },
     ENGINE_ERR_FORMAT, 5,
     "widget 'OperatorPanel' (QWidget) has 'geometry.width' = '%1'; the panel takes 0 to 8192"},
    {"a field's minimum width",
     [](std::string s, const std::string &n) {
         // The height stays at 0, which is allowed, so that the width is the only measure at
         // fault.
         return intoField(s, "<property name=\"minimumSize\"><size><width>" + n +
                                 "</width><height>0</height></size></property>");
     },
     ENGINE_ERR_FORMAT, 87,
     "widget 'station1' (QDoubleSpinBox) has 'minimumSize.width' = '%1'; the panel takes 0 to "
     "8192"},
    {"a font's size",
     [](std::string s, const std::string &n) {
         return intoField(s, "<property name=\"font\"><font><pointsize>" + n +
                                 "</pointsize></font></property>");
     },
     ENGINE_ERR_FORMAT, 87,
     "widget 'station1' (QDoubleSpinBox) has 'font.pointsize' = '%1'; the panel takes 1 to 144"},
    {"a size policy's stretch",
     [](std::string s, const std::string &n) {
         // The first <horstretch>1</horstretch> in the file belongs to the port ring's size
         // policy, and the search depends on that. A ring moved behind another widget with the
         // same stretch would change the widget named.
         return replaced(s, "<horstretch>1</horstretch>", "<horstretch>" + n + "</horstretch>");
     },
     ENGINE_ERR_FORMAT, 37,
     "widget 'portRing' (QComboBox) has 'sizePolicy.horstretch' = '%1'; the panel takes 0 to 255"},
    {"a layout's spacing",
     [](std::string s, const std::string &n) {
         // The property follows the start tag on the same line, so the report stays at the
         // layout's line, 24.
         return replaced(s, "<layout class=\"QHBoxLayout\" name=\"portLayout\">",
                         "<layout class=\"QHBoxLayout\" name=\"portLayout\"><property "
                         "name=\"spacing\"><number>" +
                             n + "</number></property>");
     },
     ENGINE_ERR_FORMAT, 24,
     "layout 'portLayout' (QHBoxLayout) has 'spacing' = '%1'; the panel takes 0 to 8192"},
    {"a grid row",
     [](std::string s, const std::string &n) {
         return replaced(s, "<item row=\"4\" column=\"3\">",
                         "<item row=\"" + n + "\" column=\"3\">");
     },
     ENGINE_ERR_FORMAT, 346,
     "widget 'station10' (QDoubleSpinBox) has 'row' = '%1'; the panel takes 0 to 63"},
    {"a grid column span",
     [](std::string s, const std::string &n) {
         // The limits here are those of the number alone, 1 to 64. A span of 64 is within them and
         // yet refused in kBadPanels, with another reason: from column 3 it would reach past
         // column 63. The plain range is checked before the cells are.
         return replaced(s, "<item row=\"4\" column=\"3\">",
                         "<item row=\"4\" column=\"3\" colspan=\"" + n + "\">");
     },
     ENGINE_ERR_FORMAT, 346,
     "widget 'station10' (QDoubleSpinBox) has 'colspan' = '%1'; the panel takes 1 to 64"},
    {"a grid's column stretch",
     [](std::string s, const std::string &n) {
         // One number in a list of four is replaced, and the report repeats the list whole and not
         // just the part at fault.
         return replaced(s, "columnstretch=\"0,1,0,1\"", "columnstretch=\"0," + n + ",0,1\"");
     },
     ENGINE_ERR_FORMAT, 74,
     "layout 'stationsLayout' (QGridLayout) has 'columnstretch' = '0,%1,0,1'; the panel takes up "
     "to 64 numbers, 0 to 255"},
    {"a current page",
     [](std::string s, const std::string &n) {
         // There is one page, and still the limits are 0 to 15 and not 0 to 0: a number is first
         // held against what sixteen pages could have, and only one that passes is compared with
         // the pages there are.
         return beside(
             s, "<widget class=\"QTabWidget\" name=\"pages\"><property "
                "name=\"currentIndex\"><number>" +
                    n + "</number></property><widget class=\"QWidget\" name=\"page1\"/></widget>");
     },
     ENGINE_ERR_FORMAT, 25,
     "widget 'pages' (QTabWidget) has 'currentIndex' = '%1'; the panel takes 0 to 15"},
    {"a palette's red",
     [](std::string s, const std::string &n) {
         // palette() splits the colour at its commas, so the digits become the red part. They go
         // into the active and the inactive group alike, which keeps the two equal and leaves the
         // red as the only fault.
         return replaced(s, "<widget class=\"QLabel\" name=\"portLabel\">",
                         "<widget class=\"QLabel\" name=\"portLabel\">" +
                             palette({{"WindowText", n + ",0,0"}}));
     },
     ENGINE_ERR_FORMAT, 26,
     "widget 'portLabel' (QLabel) has a palette the panel does not show on every system, at "
     "'WindowText: red = %1, not 0 to 255': use WindowText for labels, Text and Base for station "
     "fields, the same for active and inactive windows"},
    {"the form's x",
     [](std::string s, const std::string &n) {
         return replaced(s, "<x>0</x>", "<x>" + n + "</x>");
     },
     ENGINE_ERR_FORMAT, 5,
     "widget 'OperatorPanel' (QWidget) has 'geometry.x' = '%1'; the panel takes -8192 to 8192"},
    {"the form's height",
     [](std::string s, const std::string &n) {
         return replaced(s, "<height>260</height>", "<height>" + n + "</height>");
     },
     ENGINE_ERR_FORMAT, 5,
     "widget 'OperatorPanel' (QWidget) has 'geometry.height' = '%1'; the panel takes 0 to 8192"},
    {"a field's maximum height",
     [](std::string s, const std::string &n) {
         return intoField(s, "<property name=\"maximumSize\"><size><width>100</width><height>" + n +
                                 "</height></size></property>");
     },
     ENGINE_ERR_FORMAT, 87,
     "widget 'station1' (QDoubleSpinBox) has 'maximumSize.height' = '%1'; the panel takes 0 to "
     "8192"},
    {"a size policy's vertical stretch",
     [](std::string s, const std::string &n) {
         // The first <verstretch> of 0 is taken to be the port ring's, as its horizontal stretch
         // is; both are reported at the line of the size policy, 37.
         return replaced(s, "<verstretch>0</verstretch>", "<verstretch>" + n + "</verstretch>");
     },
     ENGINE_ERR_FORMAT, 37,
     "widget 'portRing' (QComboBox) has 'sizePolicy.verstretch' = '%1'; the panel takes 0 to 255"},
    {"a layout's margin",
     [](std::string s, const std::string &n) {
         return replaced(s, "<layout class=\"QHBoxLayout\" name=\"portLayout\">",
                         "<layout class=\"QHBoxLayout\" name=\"portLayout\"><property "
                         "name=\"leftMargin\"><number>" +
                             n + "</number></property>");
     },
     ENGINE_ERR_FORMAT, 24,
     "layout 'portLayout' (QHBoxLayout) has 'leftMargin' = '%1'; the panel takes 0 to 8192"},
    {"a grid's horizontal spacing",
     [](std::string s, const std::string &n) {
         // The search text includes the closing '>', because what is added is a child element and
         // must come after the start tag. The entries that add an attribute leave the '>' out.
         return replaced(s, "columnstretch=\"0,1,0,1\">",
                         "columnstretch=\"0,1,0,1\"><property name=\"horizontalSpacing\"><number>" +
                             n + "</number></property>");
     },
     ENGINE_ERR_FORMAT, 74,
     "layout 'stationsLayout' (QGridLayout) has 'horizontalSpacing' = '%1'; the panel takes 0 to "
     "8192"},
    {"a grid column",
     [](std::string s, const std::string &n) {
         return replaced(s, "<item row=\"4\" column=\"3\">",
                         "<item row=\"4\" column=\"" + n + "\">");
     },
     ENGINE_ERR_FORMAT, 346,
     "widget 'station10' (QDoubleSpinBox) has 'column' = '%1'; the panel takes 0 to 63"},
    {"a grid row span",
     [](std::string s, const std::string &n) {
         // A span is added to an item that has none, and the row stays 4. As with columns, the
         // number's own range is reported, not the cell it would reach.
         return replaced(s, "<item row=\"4\" column=\"3\">",
                         "<item row=\"4\" column=\"3\" rowspan=\"" + n + "\">");
     },
     ENGINE_ERR_FORMAT, 346,
     "widget 'station10' (QDoubleSpinBox) has 'rowspan' = '%1'; the panel takes 1 to 64"},
    {"a box's stretch",
     [](std::string s, const std::string &n) {
         // Three numbers for the port's label, ring and button, with the wide one in the middle.
         // The attribute goes in before the '>' of the layout's start tag.
         return replaced(s, "<layout class=\"QHBoxLayout\" name=\"portLayout\">",
                         "<layout class=\"QHBoxLayout\" name=\"portLayout\" stretch=\"0," + n +
                             ",0\">");
     },
     ENGINE_ERR_FORMAT, 24,
     "layout 'portLayout' (QHBoxLayout) has 'stretch' = '0,%1,0'; the panel takes up to 64 "
     "numbers, 0 to 255"},
    {"a grid's row stretch",
     [](std::string s, const std::string &n) {
         // The attribute is added behind columnstretch inside the same start tag. A list of one
         // number is complete enough: it speaks of row 0 and says nothing of the others.
         return replaced(s, "columnstretch=\"0,1,0,1\"",
                         "columnstretch=\"0,1,0,1\" rowstretch=\"" + n + "\"");
     },
     ENGINE_ERR_FORMAT, 74,
     "layout 'stationsLayout' (QGridLayout) has 'rowstretch' = '%1'; the panel takes up to 64 "
     "numbers, 0 to 255"},
    {"a grid's minimum row height",
     [](std::string s, const std::string &n) {
         // Minimum heights are pixels and go up to 8192, where the stretches written in the same
         // way end at 255.
         return replaced(s, "columnstretch=\"0,1,0,1\"",
                         "columnstretch=\"0,1,0,1\" rowminimumheight=\"" + n + "\"");
     },
     ENGINE_ERR_FORMAT, 74,
     "layout 'stationsLayout' (QGridLayout) has 'rowminimumheight' = '%1'; the panel takes up to "
     "64 numbers, 0 to 8192"},
    {"a palette's green",
     [](std::string s, const std::string &n) {
         // The digits stand between the two commas, which tests the middle part that palette()
         // cuts out, and the report has to name green and not red.
         return replaced(s, "<widget class=\"QLabel\" name=\"portLabel\">",
                         "<widget class=\"QLabel\" name=\"portLabel\">" +
                             palette({{"WindowText", "0," + n + ",0"}}));
     },
     ENGINE_ERR_FORMAT, 26,
     "widget 'portLabel' (QLabel) has a palette the panel does not show on every system, at "
     "'WindowText: green = %1, not 0 to 255': use WindowText for labels, Text and Base for station "
     "fields, the same for active and inactive windows"},
    {"a spacer's width",
     [](std::string s, const std::string &n) {
         // Width and height are searched for as a pair, line break and indentation included,
         // because a lone <width>0</width> might belong to something else. The height is written
         // back unchanged.
         return replaced(s, "<width>0</width>\n       <height>0</height>",
                         "<width>" + n + "</width>\n       <height>0</height>");
     },
     ENGINE_ERR_FORMAT, 373,
     "spacer 'bottomSpacer' has 'sizeHint.width' = '%1'; the panel takes 0 to 8192"},
};

} // namespace test

namespace test {

namespace {

// Changes all matches, where replaced() changes the first. It is for edits that touch a whole grid
// row, whose items begin with the same text.
std::string everywhere(std::string text, const std::string &from, const std::string &to) {
    std::size_t count = 0;
    // The position moves past the text just written, so a `to` that contains `from` is not found
    // again and the loop ends. `from` must not be empty, since that would match at every step.
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
        text.replace(at, from.size(), to);
        ++count;
    }
    // As in replaced(), an edit that changes nothing would leave the shipped form under test, so a
    // count of zero fails the test.
    EXPECT_GT(count, 0u) << "not in the panel file: " << from;
    return text;
}

// The shipped panel with one more item in the panel's column, above the
// station values.
std::string above(const std::string &s, const std::string &item) {
    // The item goes before the one that holds the stations' box. The search text begins at that
    // box's <item>, since an <item> tag alone would match far earlier, and is written back whole
    // behind the new item.
    return replaced(s, "   <item>\n    <widget class=\"QGroupBox\" name=\"stationsBox\">",
                    "   <item>" + item +
                        "</item>\n   <item>\n    <widget class=\"QGroupBox\" "
                        "name=\"stationsBox\">");
}

// What is set on the form reaches the widgets inside it: a font is inherited by those without
// their own, and a style sheet applies to the widgets its selectors match.
std::string onForm(const std::string &s, const std::string &property) {
    return replaced(s, "<widget class=\"QWidget\" name=\"OperatorPanel\">",
                    "<widget class=\"QWidget\" name=\"OperatorPanel\">\n" + property);
}

// Gives only the geometry property, to be put inside a widget that the caller has opened. As in
// Qt, the position is relative to the parent widget and not to the window.
std::string rect(int x, int y, int width, int height) {
    return "<property name=\"geometry\"><rect><x>" + std::to_string(x) + "</x><y>" +
           std::to_string(y) + "</y><width>" + std::to_string(width) + "</width><height>" +
           std::to_string(height) + "</height></rect></property>";
}

// Leaves the element open: the caller adds the geometry and other properties, then writes
// </widget>. A null `callback` leaves the property out, as for the port ring, which has an ID and
// no callback.
std::string control(const char *cls, const std::string &name, int id, const char *callback) {
    return "<widget class=\"" + std::string(cls) + "\" name=\"" + name + "\">" +
           "<property name=\"controlId\" stdset=\"0\"><number>" + std::to_string(id) +
           "</number></property>" +
           (callback ? "<property name=\"callback\" stdset=\"0\"><string>" + std::string(callback) +
                           "</string></property>"
                     : std::string());
}

// The station grid as Designer's form layout: stations 1 to 5, then 6 to
// 10 below them, each label beside its field; `properties` go on the layout.
std::string inForm(std::string s, const std::string &properties = "") {
    // The start tag loses its column stretches, which belong to a grid. `properties` follow it
    // directly, so they are children of the layout.
    s = replaced(s,
                 "<layout class=\"QGridLayout\" name=\"stationsLayout\" columnstretch=\"0,1,0,1\">",
                 "<layout class=\"QFormLayout\" name=\"stationsLayout\">" + properties);
    // A grid row r holds station r + 1 on the left and station r + 6 on the right. The right pair
    // goes to row r + 5: station 8 in row 2, columns 2 and 3, ends up in row 7, columns 0 and 1.
    // The shipped rows end at 4, so the rows 5 to 9 are free and no two items meet.
    for (int row = 0; row < 5; ++row) {
        const std::string at = "<item row=\"" + std::to_string(row) + "\" column=\"";
        const std::string below = "<item row=\"" + std::to_string(row + 5) + "\" column=\"";
        s = replaced(s, at + "2\">", below + "0\">");
        s = replaced(s, at + "3\">", below + "1\">");
    }
    return s;
}

// The stations on two pages of a tab widget, 1 to 5 and 6 to 10.
std::string onPages(std::string s) {
    // The box becomes a tab widget under the same name, and its layout moves onto a page inside
    // it. The title goes with the box, since the pages have titles of their own. The grid keeps
    // two of its four column stretches, as one page shows two columns.
    s = replaced(
        s,
        "<widget class=\"QGroupBox\" name=\"stationsBox\">\n     <property name=\"title\">\n"
        "      <string>Station values</string>\n     </property>\n"
        "     <layout class=\"QGridLayout\" name=\"stationsLayout\" columnstretch=\"0,1,0,1\">",
        "<widget class=\"QTabWidget\" name=\"stationsBox\"><property name=\"currentIndex\">"
        "<number>0</number></property><widget class=\"QWidget\" name=\"firstPage\">"
        "<attribute name=\"title\"><string>&amp;First stations</string></attribute>"
        "<layout class=\"QGridLayout\" name=\"stationsLayout\" columnstretch=\"0,1\">");
    // The cut between the pages is made at station 6's label, the first item in column 2. That
    // works because the file lists stations 1 to 5 before 6 to 10. It has to come before the loop,
    // which turns column 2 into column 0 and would leave nothing to find here.
    s = replaced(s, "      <item row=\"0\" column=\"2\">",
                 "</layout></widget><widget class=\"QWidget\" name=\"lastPage\"><attribute "
                 "name=\"title\"><string>&amp;Last stations</string></attribute><layout "
                 "class=\"QGridLayout\" name=\"lastLayout\" columnstretch=\"0,1\">"
                 "      <item row=\"0\" column=\"2\">");
    // The second page has its own grid, so the rows stay and only the columns move, 2 to 0 and 3
    // to 1. Station 6 then begins in row 0, column 0 of the last page, just as station 1 does on
    // the first.
    for (int row = 0; row < 5; ++row) {
        const std::string at = "<item row=\"" + std::to_string(row) + "\" column=\"";
        s = replaced(s, at + "2\">", at + "0\">");
        s = replaced(s, at + "3\">", at + "1\">");
    }
    // The grid's old end tag now closes the second page's layout and the box's old </widget>
    // closes that page, so one more </widget> is needed for the tab widget itself. The spacer
    // after it pins the search to this place.
    return replaced(s, "     </layout>\n    </widget>\n   </item>\n   <item>\n    <spacer",
                    "     </layout>\n    </widget></widget>\n   </item>\n   <item>\n    <spacer");
}

// The panel drawn by hand: no layouts, every widget where Designer's
// geometry puts it, the fields inside a group box placed within it.
std::string byHand(std::string) {
    // Ignores the text it is given and writes a whole form, taking the argument only to fit the
    // table. Names, IDs and callbacks follow the shipped panel, but the lines do not, so it is of
    // no use where a report's line is expected.
    std::string ui =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ui version=\"4.0\">"
        "<class>OperatorPanel</class><widget class=\"QWidget\" name=\"OperatorPanel\">" +
        rect(0, 0, 430, 300) +
        "<property name=\"windowTitle\"><string notr=\"true\">Kelvadro</string></property>"
        "<property name=\"panelId\" stdset=\"0\"><number>1</number></property>"
        "<property name=\"callback\" stdset=\"0\"><string>pnl</string></property>"
        "<widget class=\"QLabel\" name=\"portLabel\">" +
        rect(12, 14, 40, 22) +
        "<property name=\"text\"><string>&amp;Port</string></property>"
        "<property name=\"buddy\"><cstring>portRing</cstring></property></widget>" +
        control("QComboBox", "portRing", 13, nullptr) + rect(60, 12, 220, 26) +
        "<property name=\"serialPorts\" stdset=\"0\"><bool>true</bool></property></widget>" +
        control("QPushButton", "openButton", 12, "cmdCom") + rect(300, 10, 110, 30) +
        "<property name=\"text\"><string>&amp;Open</string></property></widget>"
        "<widget class=\"QGroupBox\" name=\"stationsBox\">" +
        rect(10, 50, 410, 240) +
        "<property name=\"title\"><string>Station values</string></property>";
    // Stations 1 to 5 go in the left column and 6 to 10 in the right, 200 pixels further. Station
    // 7 has column 1 and row 1: its label is at 210, 70 and its field at 285, 70, both within the
    // box. The lowest right field ends at 385, 216 and so fits the box of 410 x 240.
    for (int station = 1; station <= 10; ++station) {
        const int column = station <= 5 ? 0 : 1;
        const int row = (station - 1) % 5;
        const std::string n = std::to_string(station);
        // The control ID is 12 less the station, so the fields take 11 down to 2 and stay clear of
        // 12 for the button and 13 for the ring. control() leaves the field open, and the
        // </widget> at the end closes it.
        ui += "<widget class=\"QLabel\" name=\"stationLabel" + n + "\">" +
              rect(10 + 200 * column, 30 + 40 * row, 70, 24) +
              "<property name=\"text\"><string>Station " + n + "</string></property></widget>" +
              control("QDoubleSpinBox", "station" + n, 12 - station, "SetNum") +
              rect(85 + 200 * column, 30 + 40 * row, 100, 26) + "</widget>";
    }
    return ui + "</widget></widget><resources/><connections/></ui>\n";
}

} // namespace

// Forms the panel is to load and show, made from the shipped text like the refused ones but with
// no expected report. The names are more than titles: the page keys test loads "stations on two
// pages" by name, so a renamed entry has to be renamed there as well.
const std::vector<GoodPanel> kGoodPanels = {
    {"shipped", [](std::string s) { return s; }},
    {"a first value for station 3",
     [](std::string s) {
         return replaced(s, "<widget class=\"QDoubleSpinBox\" name=\"station3\">",
                         "<widget class=\"QDoubleSpinBox\" name=\"station3\">\n"
                         "<property name=\"value\"><double>12.500000000000000</double></property>");
     }},
    {"station 10 not fitted",
     [](std::string s) {
         // Disabling a field is the way to leave a station out. It is accepted here because the
         // field has no text colour of its own; the same field with one is refused in kBadPanels.
         return replaced(s, "<widget class=\"QDoubleSpinBox\" name=\"station10\">",
                         "<widget class=\"QDoubleSpinBox\" name=\"station10\">\n"
                         "<property name=\"enabled\"><bool>false</bool></property>");
     }},
    // Texts the translation does not hold are shown as the file gives them:
    // Hangul measured, laid out and drawn by each system's own fonts.
    {"the shipped panel written in Korean",
     [](std::string s) {
         // Hangul has no letter to underline for the mnemonic, so the Latin one is added in
         // brackets: the label still answers to P and the button to O.
         s = replaced(s, "<string>&amp;Port</string>", "<string>포트(&amp;P)</string>");
         s = replaced(s, "<string>&amp;Open</string>", "<string>열기(&amp;O)</string>");
         s = replaced(s, "<string>Station values</string>", "<string>스테이션 값</string>");
         // Stations 1 to 9 have their digit as mnemonic. The tenth is written "Station 1&0" and
         // has 0, as 1 is taken by the first station, so its text does not fit the loop's pattern
         // and is replaced after it.
         for (int n = 1; n <= 9; ++n) {
             const std::string digit = std::to_string(n);
             s = replaced(s, "<string>Station &amp;" + digit + "</string>",
                          "<string>스테이션 &amp;" + digit + "</string>");
         }
         return replaced(s, "<string>Station 1&amp;0</string>",
                         "<string>스테이션 1&amp;0</string>");
     }},
    {"a 16 pt font for gloves",
     [](std::string s) {
         // Set once on the form and inherited by the widgets in it, so rows, columns and the
         // window have to grow with the text.
         return onForm(s,
                       "<property name=\"font\"><font><pointsize>16</pointsize></font></property>");
     }},
    {"a bold heading",
     [](std::string s) {
         return above(s, "<widget class=\"QLabel\" name=\"heading\"><property name=\"font\"><font>"
                         "<pointsize>12</pointsize><bold>true</bold></font></property>"
                         "<property name=\"text\"><string>Line 3: furnace zones</string></property>"
                         "<property name=\"alignment\"><set>Qt::AlignCenter</set></property>"
                         "</widget>");
     }},
    {"a plain label that shows its tags",
     [](std::string s) {
         // The same kind of text is refused in a label without a text format, because Qt would
         // guess that it is rich text. PlainText settles the question, and the tags are shown as
         // letters.
         return above(
             s, "<widget class=\"QLabel\" name=\"heading\"><property name=\"text\">"
                "<string>&lt;b&gt; is shown as it is</string></property>"
                "<property name=\"textFormat\"><enum>Qt::PlainText</enum></property></widget>");
     }},
    {"a frame for the stations",
     [](std::string s) {
         // The title goes out together with the class, since a QFrame has no title to show. The
         // layout inside is not touched and belongs to the frame afterwards; the end tag is the
         // same for both classes.
         s = replaced(
             s,
             "<widget class=\"QGroupBox\" name=\"stationsBox\">\n     <property name=\"title\">\n"
             "      <string>Station values</string>\n     </property>",
             "<widget class=\"QFrame\" name=\"stationsBox\">\n"
             "<property name=\"frameShape\"><enum>QFrame::StyledPanel</enum></property>\n"
             "<property name=\"frameShadow\"><enum>QFrame::Raised</enum></property>");
         return s;
     }},
    {"lines between port and stations",
     [](std::string s) {
         return above(s, "<widget class=\"Line\" name=\"line\"><property name=\"orientation\">"
                         "<enum>Qt::Horizontal</enum></property></widget>");
     }},
    {"an empty grid row left behind",
     [](std::string s) {
         // Row 4 has to move to 6 first. The other way round, the items of row 3 would arrive in
         // row 4 and then be carried on to 6 with the rest. Afterwards rows 3 and 5 are empty, and
         // the layout has to close up or space them as Qt does.
         s = everywhere(s, "<item row=\"4\" column=", "<item row=\"6\" column=");
         return everywhere(s, "<item row=\"3\" column=", "<item row=\"4\" column=");
     }},
    {"a heading across the grid, stretch and minimum sizes",
     [](std::string s) {
         // The row lists have six numbers because the note adds row 5: that row stretches and is
         // at least 30 high. The column minimum widths stop after three of the four columns, so a
         // list shorter than the grid is covered too.
         s = replaced(s, "columnstretch=\"0,1,0,1\"",
                      "columnstretch=\"0,1,0,2\" rowstretch=\"0,0,0,0,0,1\" "
                      "columnminimumwidth=\"80,0,80\" rowminimumheight=\"0,0,0,0,0,30\"");
         // The note is written before the item in row 0 though it stands in row 5, so the place
         // must be taken from its row and column and not from the order in the file. The old
         // item's start tag is written back behind it.
         return replaced(
             s, "      <item row=\"0\" column=\"0\">",
             "      <item row=\"5\" column=\"0\" colspan=\"4\"><widget class=\"QLabel\" "
             "name=\"note\"><property name=\"text\"><string>Values in tenths of a degree"
             "</string></property></widget></item>\n      <item row=\"0\" column=\"0\">");
     }},
    {"styled station fields",
     [](std::string s) {
         return onForm(s, "<property name=\"styleSheet\"><string>QDoubleSpinBox { font-size: 18pt; "
                          "background-color: #ffffe0 } #portLabel { font-weight: bold; color: "
                          "navy }</string></property>");
     }},
    {"size limits and spacing",
     [](std::string s) {
         // Limits in both directions are tried: a button made larger than its text needs, and
         // further on a field that may not grow as wide as its neighbours.
         s = replaced(
             s, "<widget class=\"QPushButton\" name=\"openButton\">",
             "<widget class=\"QPushButton\" name=\"openButton\">\n<property name=\"minimumSize\">"
             "<size><width>120</width><height>40</height></size></property>");
         // Only the width is limited. 16777215 is Qt's value for no maximum, so the height stays
         // free.
         s = replaced(
             s, "<widget class=\"QDoubleSpinBox\" name=\"station3\">",
             "<widget class=\"QDoubleSpinBox\" name=\"station3\">\n<property name=\"maximumSize\">"
             "<size><width>90</width><height>16777215</height></size></property>");
         s = replaced(
             s, "<layout class=\"QVBoxLayout\" name=\"panelLayout\">",
             "<layout class=\"QVBoxLayout\" name=\"panelLayout\">\n<property name=\"spacing\">"
             "<number>12</number></property><property name=\"leftMargin\"><number>20</number>"
             "</property>");
         return s;
     }},
    {"a fixed gap before the Open button",
     [](std::string s) {
         // The spacer is put in as an item of its own between ring and button, and the button's
         // item is written back after it. With the size type Fixed the gap keeps its 40 pixels
         // however wide the window becomes.
         return replaced(
             s, "<item>\n      <widget class=\"QPushButton\" name=\"openButton\">",
             "<item><spacer name=\"gap\"><property name=\"orientation\"><enum>"
             "Qt::Horizontal</enum></property><property name=\"sizeType\"><enum>"
             "QSizePolicy::Fixed</enum></property><property name=\"sizeHint\" stdset=\"0\">"
             "<size><width>40</width><height>10</height></size></property></spacer></item>\n"
             "<item>\n      <widget class=\"QPushButton\" name=\"openButton\">");
     }},
    {"laid out by hand", byHand},
    {"stations in a form layout", [](std::string s) { return inForm(s); }},
    {"stations on two pages", onPages},
    {"group boxes inside each other",
     [](std::string s) {
         // Opens an outer box with a layout and an item in front of the stations' box. What is
         // opened here is closed by the next edit, and the form is not sound between the two.
         s = replaced(
             s, "<widget class=\"QGroupBox\" name=\"stationsBox\">",
             "<widget class=\"QGroupBox\" name=\"lineBox\"><property name=\"title\"><string>"
             "Line 3</string></property><layout class=\"QVBoxLayout\" name=\"lineLayout\"><item>"
             "<widget class=\"QGroupBox\" name=\"stationsBox\">");
         // The first </widget> ends the stations' box; then the item, the layout and the outer box
         // are closed, in the reverse of the order in which they were opened.
         return replaced(
             s, "     </layout>\n    </widget>\n   </item>\n   <item>\n    <spacer",
             "     </layout>\n    </widget></item></layout></widget>\n   </item>\n   <item>\n"
             "    <spacer");
     }},
    {"a palette on a label and on the stations' box",
     [](std::string s) {
         // The box's palette sets the colours of field text and background, which its fields
         // inherit. Its own title would take WindowText, the role that is refused where it reaches
         // a group box.
         s = replaced(s, "<widget class=\"QLabel\" name=\"portLabel\">",
                      "<widget class=\"QLabel\" name=\"portLabel\">" +
                          palette({{"WindowText", "0,0,128"}}));
         return replaced(s, "<widget class=\"QGroupBox\" name=\"stationsBox\">",
                         "<widget class=\"QGroupBox\" name=\"stationsBox\">" +
                             palette({{"Text", "128,0,0"}, {"Base", "255,255,224"}}));
     }},
    {"a form with labels at the right, fields at their size and a note across",
     [](std::string s) {
         // The labels are set to the right, the fields keep their own width, and the whole form is
         // centred, so there is room left over on both sides that has to be shared out as Qt does
         // it.
         s = inForm(
             s,
             "<property name=\"labelAlignment\"><set>Qt::AlignRight|Qt::AlignTrailing|"
             "Qt::AlignVCenter</set></property><property name=\"fieldGrowthPolicy\"><enum>"
             "QFormLayout::FieldsStayAtSizeHint</enum></property><property name=\"formAlignment\">"
             "<set>Qt::AlignHCenter|Qt::AlignVCenter</set></property>"
             "<property name=\"verticalSpacing\"><number>10</number></property>");
         // One label in a larger font makes its row higher than the others, so label and field in
         // it differ in height and have to be lined up.
         s = replaced(
             s, "<widget class=\"QLabel\" name=\"stationLabel10\">",
             "<widget class=\"QLabel\" name=\"stationLabel10\"><property name=\"font\"><font>"
             "<pointsize>14</pointsize></font></property>");
         // inForm() fills rows 0 to 9, so the note in row 10 is the first below the stations.
         // Unlike the spanning item refused in kBadPanels, it meets no other item in its row.
         return replaced(
             s, "      <item row=\"0\" column=\"0\">",
             "      <item row=\"10\" column=\"0\" colspan=\"2\"><widget class=\"QLabel\" "
             "name=\"note\"><property name=\"text\"><string>Values in tenths of a degree"
             "</string></property></widget></item>\n      <item row=\"0\" column=\"0\">");
     }},
    // The group box as wide as its title, not as its fields; words that
    // each engine shows as the file gives them.
    {"a station box titled wider than its fields, with tips",
     [](std::string s) {
         s = replaced(s, "<string>Station values</string>",
                      "<string>Station values, in tenths of a degree, as the furnace controller "
                      "takes them</string>");
         s = replaced(s, "<widget class=\"QGroupBox\" name=\"stationsBox\">",
                      "<widget class=\"QGroupBox\" name=\"stationsBox\"><property "
                      "name=\"toolTip\"><string>Zone set points</string></property>"
                      "<property name=\"accessibleName\"><string>Stations</string></property>");
         s = replaced(s, "<widget class=\"QLabel\" name=\"portLabel\">",
                      "<widget class=\"QLabel\" name=\"portLabel\"><property name=\"toolTip\">"
                      "<string>The furnace controller's line</string></property>");
         return replaced(s, "<widget class=\"QPushButton\" name=\"openButton\">",
                         "<widget class=\"QPushButton\" name=\"openButton\"><property "
                         "name=\"toolTip\"><string>Opens the line</string></property>");
     }},
    // Columns as wide as an item across them needs, not as their own.
    {"a note across two narrow columns",
     [](std::string s) {
         return replaced(
             s, "      <item row=\"0\" column=\"0\">",
             "      <item row=\"5\" column=\"0\" colspan=\"2\"><widget class=\"QLabel\" "
             "name=\"note\"><property name=\"text\"><string>Each value goes to the furnace as "
             "soon as it is typed</string></property></widget></item>\n"
             "      <item row=\"0\" column=\"0\">");
     }},
    // A panel that may be narrower than it asks to be, two gaps giving way
    // each its share.
    {"gaps around the Open button that give way",
     [](std::string s) {
         // No size type is given, unlike the fixed gap above, so the widths of 120 and 60 are what
         // the spacers ask for and not what they must have.
         const auto gap = [](const char *name, int width) {
             return std::string("<item><spacer name=\"") + name +
                    "\"><property name=\"orientation\"><enum>Qt::Horizontal</enum></property>"
                    "<property name=\"sizeHint\" stdset=\"0\"><size><width>" +
                    std::to_string(width) +
                    "</width><height>10</height></size></property></spacer></item>\n";
         };
         s = replaced(s, "<item>\n      <widget class=\"QPushButton\" name=\"openButton\">",
                      gap("gapBefore", 120) +
                          "<item>\n      <widget class=\"QPushButton\" name=\"openButton\">");
         // The second gap goes behind the button's item, before the row's layout ends. The search
         // runs on to the stations' box, because the end tags alone could match at some other
         // layout.
         return replaced(s, "</widget>\n     </item>\n    </layout>\n   </item>\n   <item>\n"
                            "    <widget class=\"QGroupBox\" name=\"stationsBox\">",
                         "</widget>\n     </item>\n" + gap("gapAfter", 60) +
                             "    </layout>\n   </item>\n   <item>\n"
                             "    <widget class=\"QGroupBox\" name=\"stationsBox\">");
     }},
    // Lines grow along themselves only as far as what is beside them does.
    {"a heading with a line beside it",
     [](std::string s) {
         // The item holds a layout instead of a widget, so heading and line share one place in the
         // panel's column and are set out side by side within it.
         return above(s, "<layout class=\"QHBoxLayout\" name=\"headingLayout\"><item>"
                         "<widget class=\"QLabel\" name=\"heading\"><property name=\"text\">"
                         "<string>Furnace zones</string></property></widget></item><item>"
                         "<widget class=\"Line\" name=\"headingLine\"><property "
                         "name=\"orientation\"><enum>Qt::Horizontal</enum></property></widget>"
                         "</item></layout>");
     }},
    {"lines in the station grid",
     [](std::string s) {
         // Two ways of writing a line: Designer's own Line with an orientation, and a QFrame whose
         // shape is VLine. They take rows 5 and 6, below the stations, so neither shares a row
         // with a field.
         return replaced(
             s, "      <item row=\"0\" column=\"0\">",
             "      <item row=\"5\" column=\"1\"><widget class=\"Line\" name=\"acrossLine\">"
             "<property name=\"orientation\"><enum>Qt::Horizontal</enum></property></widget>"
             "</item>\n      <item row=\"6\" column=\"0\"><widget class=\"QFrame\" "
             "name=\"downLine\"><property name=\"frameShape\"><enum>QFrame::VLine</enum>"
             "</property><property name=\"frameShadow\"><enum>QFrame::Sunken</enum></property>"
             "</widget></item>\n      <item row=\"0\" column=\"0\">");
     }},
    {"a line down the panel's column",
     [](std::string s) {
         return above(s, "<widget class=\"Line\" name=\"downLine\"><property "
                         "name=\"orientation\"><enum>Qt::Vertical</enum></property></widget>");
     }},
    // Qt's form loader gives a grid no more lines than its items reach.
    {"more stretch and minimum sizes than the grid has lines",
     [](std::string s) {
         // The grid has columns 0 to 3 and rows 0 to 4. The fifth column number, a stretch of 3
         // and a width of 50, and the sixth row number, 2 and 40, speak of lines without items and
         // must not add any space.
         return replaced(s, "columnstretch=\"0,1,0,1\"",
                         "columnstretch=\"0,1,0,1,3\" rowstretch=\"0,0,0,0,0,2\" "
                         "columnminimumwidth=\"0,0,0,0,50\" rowminimumheight=\"0,0,0,0,0,40\"");
     }},
    // A label down two rows, taller than the two of them: the rows share
    // what it needs beyond them.
    {"a label down two rows, taller than they are",
     [](std::string s) {
         // A fifth column with stretch 0 is made for the label, so it takes no share of the extra
         // width. The label spans rows 0 and 1 with five lines of text, more than the two fields
         // beside it need.
         s = replaced(s, "columnstretch=\"0,1,0,1\"", "columnstretch=\"0,1,0,1,0\"");
         return replaced(s, "      <item row=\"0\" column=\"0\">",
                         "      <item row=\"0\" column=\"4\" rowspan=\"2\"><widget "
                         "class=\"QLabel\" name=\"zones\"><property name=\"text\"><string>"
                         "Zone A\nZone B\nZone C\nZone D\nZone E</string></property></widget>"
                         "</item>\n      <item row=\"0\" column=\"0\">");
     }},
    // A caption over two lines, as Designer writes a line break in a text,
    // and a label at the foot of a row taller than itself.
    {"a caption over two lines and a label at the foot of its row",
     [](std::string s) {
         // The line break is a real one inside the <string>, and the mnemonic moves to the second
         // line with its word.
         s = replaced(s, "<string>&amp;Port</string>", "<string>Serial\n&amp;port</string>");
         // A single number sets row 0 to at least 48 pixels, more than the label needs, so that
         // aligning it to the bottom makes a difference that can be seen.
         s = replaced(s, "columnstretch=\"0,1,0,1\"",
                      "columnstretch=\"0,1,0,1\" rowminimumheight=\"48\"");
         return replaced(s, "<widget class=\"QLabel\" name=\"stationLabel1\">",
                         "<widget class=\"QLabel\" name=\"stationLabel1\"><property "
                         "name=\"alignment\"><set>Qt::AlignLeading|Qt::AlignLeft|Qt::AlignBottom"
                         "</set></property>");
     }},
};

// Tells which widgets take part in an arrangement: those that show something. A plain QWidget,
// such as the form itself or a page of a tab widget, falls through to false.
bool InArrangement(const FormWidget &widget) {
    const std::string &cls = widget.className;
    if (cls == "Line" || cls == "QFrame") {
        // Lines are asked about first, because both a Line and a QFrame can be one and then count
        // whatever their frame shape says.
        if (LayoutLineOf(widget) != LayoutLine::None)
            return true;
        // A QFrame that is no line counts if it draws a frame. One without a shape has Qt's
        // default, no frame, and like QFrame::NoFrame it shows nothing of its own.
        const std::string shape = FormText(widget, "frameShape");
        return cls == "QFrame" && !shape.empty() && shape != "QFrame::NoFrame";
    }
    return cls == "QLabel" || cls == "QPushButton" || cls == "QGroupBox" ||
           cls == "QDoubleSpinBox" || cls == "QComboBox" || cls == "QTabWidget";
}

namespace {

// Declared ahead because the two functions call each other: one goes through what a widget
// contains, the other records a widget and then goes into it.
void parentsIn(const FormWidget &parent, const FormLayout *layout, const FormWidget &w,
               std::map<std::string, std::string> *parents);

// Enters the parent of everything below `w`, but not of `w` itself. Children placed by hand and
// those in the layout both get `w` as their parent, because a layout is not a widget.
void parentsOf(const FormWidget &w, std::map<std::string, std::string> *parents) {
    for (const FormWidget &child : w.children)
        parentsIn(w, nullptr, child, parents);
    // With a layout given, the third argument is not used for anything but passing it on, so `w`
    // merely fills the place that a reference must have.
    if (w.layout)
        parentsIn(w, w.layout.get(), w, parents);
}

// `w` itself when `layout` is null; else what `layout` holds, all in `parent`.
void parentsIn(const FormWidget &parent, const FormLayout *layout, const FormWidget &w,
               std::map<std::string, std::string> *parents) {
    // Without a layout the call is about one widget: its parent is entered and the search goes on
    // inside it. The name is the key, so two widgets of one name would overwrite each other; the
    // reader is expected to refuse such a form.
    if (!layout) {
        (*parents)[w.name] = parent.name;
        parentsOf(w, parents);
        return;
    }
    // A layout within a layout keeps the same `parent`: the port ring, in the port's row within
    // the panel's column, gets the form as its parent. Items of another kind, such as spacers,
    // have no entry, and a layout item without a layout is passed over.
    for (const FormLayoutItem &item : layout->items) {
        if (item.kind == FormLayoutItem::Widget)
            parentsIn(parent, nullptr, item.widget, parents);
        else if (item.kind == FormLayoutItem::Layout && item.layout)
            parentsIn(parent, item.layout.get(), w, parents);
    }
}

} // namespace

// The top widget is not in the result, since it has no parent; a name not found there is either
// the form's or unknown.
std::map<std::string, std::string> ArrangementParents(const Form &form) {
    std::map<std::string, std::string> parents;
    parentsOf(form.top, &parents);
    return parents;
}

// Describes how siblings lie to each other, without any pixel sizes, so two layouts with different
// fonts can give the same text. A pair appears once, and the map's order by name makes the text
// the same from run to run.
std::string Arrangement(const std::map<std::string, ControlRect> &widgets) {
    std::string out;
    for (auto a = widgets.begin(); a != widgets.end(); ++a)
        for (auto b = std::next(a); b != widgets.end(); ++b) {
            // Take the hand-drawn panel: the button runs from 300 to 410 across and 10 to 40 down,
            // the ring from 60 to 280 and 12 to 38. The pair gives "openButton,portRing:R- ", the
            // first being right of the second and neither above the other.
            const ControlRect &p = a->second, &q = b->second;
            // Widgets with different parents are left out, as their relation follows from that of
            // the parents.
            if (p.parent != q.parent)
                continue;
            out += a->first + "," + b->first + ":";
            // The letter tells where the first of the pair lies: L left, R right, or a dash if the
            // two share some columns. Edges that touch count as apart, as 110 <= 110 does. The
            // next line does the same with A for above and B for below.
            out += p.right <= q.left ? "L" : q.right <= p.left ? "R" : "-";
            out += p.bottom <= q.top ? "A" : q.bottom <= p.top ? "B" : "-";
            out += " ";
        }
    return out;
}

// Reads back what WriteArrangements() wrote. A file that cannot be opened gives an empty map,
// because the first getline() already fails.
std::map<std::string, std::string> ReadArrangements(const std::string &path) {
    std::map<std::string, std::string> all;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    // Empty lines, lines that begin with '#' and lines without a tab are skipped. The first tab
    // parts name and arrangement, so later tabs stay in the text. A name that comes twice keeps
    // its last line.
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#' && line.find('\t') != std::string::npos)
            all[line.substr(0, line.find('\t'))] = line.substr(line.find('\t') + 1);
    return all;
}

// For a line to be read back as it was, a name may hold no tab or line feed and not begin with
// '#', and an arrangement no line feed. The entries come out sorted by name, as the map keeps
// them, so two written files compare line by line.
void WriteArrangements(const std::string &path, const std::map<std::string, std::string> &all,
                       const char *header) {
    // The heading begins with '#', which makes ReadArrangements() pass over it. A `header` with a
    // line break in it would need a '#' on its further lines for the same reason.
    std::string text = std::string("# panel\t") + header + "\n";
    for (const auto &[name, arrangement] : all)
        text += name + "\t" + arrangement + "\n";
    // The old contents are dropped, so an entry no longer in `all` is gone from the file. Binary
    // mode keeps plain line feeds on Windows too, which the reader, also binary, counts on. The
    // stream is a temporary, so the file is closed at the end of this statement.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

} // namespace test
