/*
 * Builds the table of panel files that must be refused, each made from the shipped panel's text by
 * one small edit, so that a row carries one fault. A row pairs the edit with the error code and a
 * piece of the reason expected for it. Most edits go through a strict find-and-replace that fails
 * the test when the text it looks for has gone; two thin wrappers on it put a widget in the port's
 * row or a property on station 1's field. The edits depend on the shipped file's exact wording,
 * attribute order and, in places, its line breaks and indentation, so a change to that file may
 * need a change here.
 */
#include "bad_panels.h"

#include "platform/errors.h"

#include <gtest/gtest.h>

namespace test {

namespace {

// Takes the text by value and changes the first match only. On a miss it records a test failure
// and hands the text back unchanged, so the edit cannot fail silently.
std::string replaced(std::string text, const std::string &from, const std::string &to) {
    // The first match wins, so `from` has to be long enough to hit the intended place: a
    // callback's bare name could match elsewhere, the whole string element is narrower.
    const auto at = text.find(from);
    // A fixture whose edit misses would test the shipped file instead.
    EXPECT_NE(at, std::string::npos) << "not in the panel file: " << from;
    // EXPECT_NE records a failure but does not leave the function, and std::string::replace throws
    // out_of_range when given npos as a position.
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// The shipped panel with one more item in the port's row.
std::string beside(const std::string &s, const std::string &widget) {
    // The start tag is written again because the replacement swallows it; the new item becomes the
    // first in the row. The item element opened and closed here is what lets a caller pass several
    // widgets, by closing and reopening it in between.
    return replaced(s, "<layout class=\"QHBoxLayout\" name=\"portLayout\">",
                    "<layout class=\"QHBoxLayout\" name=\"portLayout\">\n<item>" + widget +
                        "</item>");
}

// The shipped panel with one more property on station 1's field.
std::string intoField(const std::string &s, const std::string &property) {
    // The property lands directly after the start tag, ahead of those the field already has, which
    // stay as they were.
    return replaced(s, "<widget class=\"QDoubleSpinBox\" name=\"station1\">",
                    "<widget class=\"QDoubleSpinBox\" name=\"station1\">\n" + property);
}

} // namespace

// The edits run when a test calls them, not while the table is built, so a miss in replaced() is
// reported inside that test. A null edit stands for having no file at all. The last member is a
// fragment of the reason, often with the widget's name and class, so that a refusal for some other
// fault does not pass for the right one.
const std::vector<BadPanel> kBadPanels = {
    {"missing", nullptr, ENGINE_ERR_FILE, "not found"},
    {"empty", [](std::string) { return std::string(); }, ENGINE_ERR_FORMAT, "empty"},
    {"malformed XML", [](std::string s) { return s.substr(0, s.size() / 2); }, ENGINE_ERR_FORMAT,
     "not well-formed"},
    {"more after the form", [](std::string s) { return s + "<ui version=\"4.0\"/>\n"; },
     ENGINE_ERR_FORMAT, "not well-formed"},
    {"unclosed after the form", [](std::string s) { return s + "<!-- "; }, ENGINE_ERR_FORMAT,
     "not well-formed"},
    // Junk after the form that still ends the way a form ends.
    {"unclosed comment ending in the end tag", [](std::string s) { return s + "<!-- </ui>\n"; },
     ENGINE_ERR_FORMAT, "not well-formed"},
    {"entity and a second end tag", [](std::string s) { return s + "&bogus; </ui>"; },
     ENGINE_ERR_FORMAT, "not well-formed"},
    {"a second end tag", [](std::string s) { return s + "</ui>\n"; }, ENGINE_ERR_FORMAT,
     "not well-formed"},
    {"text and a second end tag", [](std::string s) { return s + "junk</ui >"; },
     ENGINE_ERR_FORMAT, "not well-formed"},
    {"not a form", [](std::string) { return std::string("<html><body/></html>"); },
     ENGINE_ERR_FORMAT, "<html>"},
    {"wrong panel ID",
     [](std::string s) {
         // The match spans a line break and three spaces of indentation, which tie the number to
         // panelId; a bare <number>1</number> could hit another property first.
         return replaced(s, "<property name=\"panelId\" stdset=\"0\">\n   <number>1</number>",
                         "<property name=\"panelId\" stdset=\"0\">\n   <number>2</number>");
     },
     ENGINE_ERR_PANEL, "panel 2, not panel 1"},
    {"no panel ID",
     [](std::string s) {
         // The whole property goes, end tag included, so the file stays well-formed and only the
         // ID is lacking.
         return replaced(s, "<property name=\"panelId\" stdset=\"0\">\n   <number>1</number>\n  </property>",
                         "");
     },
     ENGINE_ERR_PANEL, "no panel 1"},
    {"unknown control callback",
     [](std::string s) {
         // One letter off, cmdCom to cmdCon: the reason has to quote the name as the file spells
         // it and say which widget carries it.
         return replaced(s, "<string notr=\"true\">cmdCom</string>", "<string>cmdCon</string>");
     },
     ENGINE_ERR_CALLBACK, "'cmdCon' of widget 'openButton'"},
    {"unknown panel callback",
     [](std::string s) {
         return replaced(s, "<string notr=\"true\">pnl</string>", "<string>panel</string>");
     },
     ENGINE_ERR_CALLBACK, "'panel'"},
    {"panel callback on a control",
     [](std::string s) {
         // Here the name itself is one the shipped panel uses, but for the panel; it is refused
         // for where it stands, with the same code as an unknown name.
         return replaced(s, "<string notr=\"true\">cmdCom</string>",
                         "<string notr=\"true\">pnl</string>");
     },
     ENGINE_ERR_CALLBACK, "'pnl'"},
    {"duplicate control ID",
     [](std::string s) { return replaced(s, "<number>13</number>", "<number>12</number>"); },
     ENGINE_ERR_FORMAT, "control ID 12 is used twice"},
    {"control ID on a label",
     [](std::string s) {
         // The number is a proper one, so the fault lies in the widget's class: hence
         // ENGINE_ERR_TYPE where the rows around it expect ENGINE_ERR_FORMAT.
         return replaced(
             s, "<widget class=\"QLabel\" name=\"portLabel\">",
             "<widget class=\"QLabel\" name=\"portLabel\">\n"
             "<property name=\"controlId\" stdset=\"0\"><number>40</number></property>");
     },
     ENGINE_ERR_TYPE, "widget 'portLabel' (QLabel) cannot be a control"},
    {"text as control ID",
     [](std::string s) { return replaced(s, "<number>13</number>", "<string>thirteen</string>"); },
     ENGINE_ERR_FORMAT, "'thirteen'"},
    {"callback without control ID",
     [](std::string s) {
         // The same label as in the control ID row, but the reason expected is the lacking
         // controlId, neither the label's class nor the callback's name.
         return replaced(
             s, "<widget class=\"QLabel\" name=\"portLabel\">",
             "<widget class=\"QLabel\" name=\"portLabel\">\n"
             "<property name=\"callback\" stdset=\"0\"><string>SetNum</string></property>");
     },
     ENGINE_ERR_FORMAT, "has a callback but no 'controlId'"},
    {"dialog as panel",
     [](std::string s) {
         // The class is an attribute, so changing the start tag is enough; the end tag is
         // </widget> for either class.
         return replaced(s, "<widget class=\"QWidget\" name=\"OperatorPanel\">",
                         "<widget class=\"QDialog\" name=\"OperatorPanel\">");
     },
     ENGINE_ERR_FORMAT, "QDialog"},
    {"document type declaration",
     [](std::string s) {
         // The declaration goes ahead of the root, where XML allows one, so the file is
         // well-formed. On Windows the reader is set to prohibit it, and engineXmlRead turns that
         // code into a reason of its own instead of "not well-formed".
         return replaced(s, "<ui version", "<!DOCTYPE ui [<!ENTITY a \"aaaa\">]>\n<ui version");
     },
     ENGINE_ERR_FORMAT, "document type"},

    // Whatever the panel does not show is refused, the same on every engine,
    // before any toolkit sees the file.
    {"a line edit beside the port",
     [](std::string s) { return beside(s, "<widget class=\"QLineEdit\" name=\"noteEdit\"/>"); },
     ENGINE_ERR_FORMAT, "widget 'noteEdit' (QLineEdit) is not shown by the panel: use QLabel for text"},
    {"a check box beside the port",
     [](std::string s) { return beside(s, "<widget class=\"QCheckBox\" name=\"dryRun\"/>"); },
     ENGINE_ERR_FORMAT, "widget 'dryRun' (QCheckBox) is not shown by the panel: use QLabel, "},
    {"a tab widget",
     [](std::string s) {
         return beside(s, "<widget class=\"QTabWidget\" name=\"pages\"><widget class=\"QWidget\" "
                          "name=\"page1\"><attribute name=\"title\"><string>One</string>"
                          "</attribute></widget></widget>");
     },
     ENGINE_ERR_FORMAT, "widget 'pages' (QTabWidget) is not shown by the panel: use QGroupBox or QFrame"},
    {"a form layout",
     [](std::string s) {
         // The match stops before the tag's end, so whatever attributes follow the name are kept.
         return replaced(s, "<layout class=\"QGridLayout\" name=\"stationsLayout\"",
                         "<layout class=\"QFormLayout\" name=\"stationsLayout\"");
     },
     ENGINE_ERR_FORMAT, "layout 'stationsLayout' (QFormLayout) is not a layout the panel lays out"},
    {"rich text in a label",
     [](std::string s) {
         // The tags are escaped so that they reach the label as text: once the XML is read, it
         // holds <b>&Port</b>. Unescaped, they would be child elements, which is another fault.
         return replaced(s, "<string>&amp;Port</string>", "<string>&lt;b&gt;&amp;Port&lt;/b&gt;</string>");
     },
     ENGINE_ERR_FORMAT, "widget 'portLabel' (QLabel) has rich text"},
    {"a grid row two billion down",
     [](std::string s) { return replaced(s, "<item row=\"4\" column=\"3\">", "<item row=\"2000000000\" column=\"3\">"); },
     ENGINE_ERR_FORMAT, "layout 'stationsLayout' (QGridLayout) has 'row' = '2000000000'; the panel takes 0 to 63"},
    {"a span past the grid",
     [](std::string s) { return replaced(s, "<item row=\"4\" column=\"3\">", "<item row=\"4\" column=\"3\" colspan=\"64\">"); },
     ENGINE_ERR_FORMAT, "layout 'stationsLayout' (QGridLayout) has 'colspan' = '64'"},
    {"a read-only station field",
     [](std::string s) { return intoField(s, "<property name=\"readOnly\"><bool>true</bool></property>"); },
     ENGINE_ERR_FORMAT, "widget 'station1' (QDoubleSpinBox) is read-only"},
    {"a palette",
     [](std::string s) { return intoField(s, "<property name=\"palette\"><palette/></property>"); },
     ENGINE_ERR_FORMAT, "widget 'station1' (QDoubleSpinBox) sets 'palette'"},
    {"a misspelt dynamic property",
     [](std::string s) { return intoField(s, "<property name=\"controlID\" stdset=\"0\"><number>3</number></property>"); },
     ENGINE_ERR_FORMAT, "widget 'station1' (QDoubleSpinBox) sets 'controlID'"},
    {"a style sheet with a border",
     [](std::string s) { return intoField(s, "<property name=\"styleSheet\"><string>color: red; border: 1px solid red</string></property>"); },
     ENGINE_ERR_FORMAT, "widget 'station1' (QDoubleSpinBox) has a style sheet the panel does not show on every system, at 'border: 1px solid red'"},
    {"a style sheet that colours the Open button",
     [](std::string s) {
         // The sheet is added as a sibling after the property that holds the title text. Its *
         // selector matches widgets of every class, which is why the reason names portRing, a
         // widget the edit never touches.
         return replaced(s, "<string notr=\"true\">Kelvadro</string>\n  </property>",
                         "<string notr=\"true\">Kelvadro</string>\n  </property>\n"
                         "<property name=\"styleSheet\"><string>* { color: #203040 }</string></property>");
     },
     ENGINE_ERR_FORMAT, "colours widget 'portRing' (QComboBox)"},
    {"a font too large for any screen",
     [](std::string s) { return intoField(s, "<property name=\"font\"><font><pointsize>1000</pointsize></font></property>"); },
     ENGINE_ERR_FORMAT, "has 'font.pointsize' = '1000'; the panel takes 1 to 144"},
    {"a font weight between normal and bold",
     [](std::string s) { return intoField(s, "<property name=\"font\"><font><weight>63</weight></font></property>"); },
     ENGINE_ERR_FORMAT, "sets 'font.weight'"},
    {"a field wider than any screen",
     [](std::string s) { return intoField(s, "<property name=\"minimumSize\"><size><width>100000</width><height>0</height></size></property>"); },
     ENGINE_ERR_FORMAT, "has 'minimumSize.width' = '100000'; the panel takes 0 to 8192"},
    {"a text of two kilobytes",
     [](std::string s) { return intoField(s, "<property name=\"toolTip\"><string>" + std::string(2048, 'x') + "</string></property>"); },
     ENGINE_ERR_FORMAT, "up to 1024 bytes"},
    {"a tab stop to no widget",
     [](std::string s) { return replaced(s, "<tabstop>openButton</tabstop>", "<tabstop>openButton</tabstop><tabstop>nowhere</tabstop>"); },
     ENGINE_ERR_FORMAT, "<tabstops> names 'nowhere'"},
    {"a buddy that is no widget",
     [](std::string s) { return replaced(s, "<cstring>portRing</cstring>", "<cstring>portRnig</cstring>"); },
     ENGINE_ERR_FORMAT, "widget 'portLabel' (QLabel) names 'portRnig'"},
    {"two widgets of one name",
     [](std::string s) { return replaced(s, "name=\"stationLabel2\"", "name=\"stationLabel1\""); },
     ENGINE_ERR_FORMAT, "two widgets are named 'stationLabel1'"},
    {"a signal wired to a slot",
     [](std::string s) {
         // The shipped file has the element too, but empty; what is refused is one with a
         // connection in it.
         return replaced(s, "<connections/>", "<connections><connection><sender>openButton</sender>"
                         "<signal>clicked()</signal><receiver>OperatorPanel</receiver><slot>close()</slot>"
                         "</connection></connections>");
     },
     ENGINE_ERR_FORMAT, "<ui> holds <connections>"},
    {"a widget from a plugin",
     [](std::string s) { return replaced(s, "<resources/>", "<resources/><customwidgets/>"); },
     ENGINE_ERR_FORMAT, "<ui> holds <customwidgets>"},
    {"a widget beside the layout",
     [](std::string s) {
         // The label goes in just before the layout, as its sibling and in no item of it, with a
         // geometry of its own since no layout places it.
         return replaced(s, "  <layout class=\"QVBoxLayout\" name=\"panelLayout\">",
                         "  <widget class=\"QLabel\" name=\"stray\"><property name=\"geometry\"><rect><x>0</x>"
                         "<y>0</y><width>9</width><height>9</height></rect></property></widget>\n"
                         "  <layout class=\"QVBoxLayout\" name=\"panelLayout\">");
     },
     ENGINE_ERR_FORMAT, "widget 'stray' (QLabel) is outside its parent's layout"},
    {"group boxes seventeen deep",
     [](std::string s) {
         std::string open, close;
         // Seventeen boxes are one more than the 16 the reason names.
         for (int i = 0; i < 17; ++i) {
             // The index keeps names apart, box0 to box16 and inner0 to inner16; a repeated one
             // would invite the refusal for two widgets of one name.
             open += "<widget class=\"QGroupBox\" name=\"box" + std::to_string(i) + "\"><layout class=\"QVBoxLayout\" name=\"inner" + std::to_string(i) + "\"><item>";
             // Each round adds one set of end tags for its set of start tags; an uneven count
             // would make the file malformed instead of too deep.
             close = "</item></layout></widget>" + close;
         }
         return beside(s, open + "<widget class=\"QLabel\" name=\"deep\"/>" + close);
     },
     ENGINE_ERR_FORMAT, "nested more than 16 deep"},
    {"three hundred labels",
     [](std::string s) {
         // This text starts inside the item that beside() opens, so each label closes that item
         // and opens the next. Two rounds would give, once wrapped: item l0, item l1, item last.
         std::string labels;
         // 300 labels pass the limit of 256 by themselves, however many widgets the shipped panel
         // holds.
         for (int i = 0; i < 300; ++i)
             labels += "<widget class=\"QLabel\" name=\"l" + std::to_string(i) + "\"/></item><item>";
         // The loop leaves an item open; this label fills it and beside() closes it.
         return beside(s, labels + "<widget class=\"QLabel\" name=\"last\"/>");
     },
     ENGINE_ERR_FORMAT, "more than 256 widgets"},
};


} // namespace test
