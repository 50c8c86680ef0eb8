#include "panel_files.h"

#include "platform/errors.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

namespace test {

namespace {

std::string replaced(std::string text, const std::string &from, const std::string &to) {
    const auto at = text.find(from);
    // A fixture whose edit misses would test the shipped file instead.
    EXPECT_NE(at, std::string::npos) << "not in the panel file: " << from;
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
    return replaced(s, "<widget class=\"QDoubleSpinBox\" name=\"station1\">",
                    "<widget class=\"QDoubleSpinBox\" name=\"station1\">\n" + property);
}

} // namespace

namespace {

// A palette as Designer's palette editor writes it: each role in the active
// and inactive groups (`inactive` other than `active` where asked), and
// the disabled group with Designer's own grey.
std::string palette(const std::vector<std::pair<std::string, std::string>> &roles,
                    const std::string &inactive = "") {
    auto group = [&](const char *name, bool grey, bool other) {
        std::string out = std::string("<") + name + ">";
        for (const auto &[role, rgb] : roles) {
            const std::string c = grey ? "120,120,120" : other ? inactive : rgb;
            const std::size_t a = c.find(','), b = c.rfind(',');
            out += "<colorrole role=\"" + role + "\"><brush brushstyle=\"SolidPattern\"><color alpha=\"255\">"
                   "<red>" + c.substr(0, a) + "</red><green>" + c.substr(a + 1, b - a - 1) +
                   "</green><blue>" + c.substr(b + 1) + "</blue></color></brush></colorrole>";
        }
        return out + "</" + name + ">";
    };
    return "<property name=\"palette\"><palette>" + group("active", false, false) +
           group("inactive", false, !inactive.empty()) + group("disabled", true, false) +
           "</palette></property>";
}

std::string formProperty(const std::string &s, const std::string &property) {
    return replaced(s, "<widget class=\"QWidget\" name=\"OperatorPanel\">",
                    "<widget class=\"QWidget\" name=\"OperatorPanel\">\n" + property);
}

} // namespace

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
    // Files that end where wine's XML reader aborted the program.
    {"cut off inside the XML declaration", [](std::string) { return std::string("<?xml"); },
     ENGINE_ERR_FORMAT, "not well-formed"},
    {"cut off inside the XML declaration, after a byte-order mark",
     [](std::string) { return std::string("\xEF\xBB\xBF<?x"); }, ENGINE_ERR_FORMAT,
     "not well-formed"},
    {"cut off after a byte-order mark and a '<'",
     [](std::string) { return std::string("\xEF\xBB\xBF<"); }, ENGINE_ERR_FORMAT, "not well-formed"},
    {"a byte-order mark and nothing else", [](std::string) { return std::string("\xEF\xBB\xBF"); },
     ENGINE_ERR_FORMAT, "not well-formed"},
    {"an XML declaration and nothing else",
     [](std::string) { return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"); },
     ENGINE_ERR_FORMAT, "not well-formed"},
    {"not a form", [](std::string) { return std::string("<html><body/></html>"); },
     ENGINE_ERR_FORMAT, "<html>"},
    // What Qt's form reader refuses before it reads a widget.
    {"a form of Designer 3",
     [](std::string s) { return replaced(s, "<ui version=\"4.0\">", "<ui version=\"3.0\">"); },
     ENGINE_ERR_FORMAT, "the form is of version '3.0', older than Designer 4's"},
    {"a form version that is no number",
     [](std::string s) { return replaced(s, "<ui version=\"4.0\">", "<ui version=\"four\">"); },
     ENGINE_ERR_FORMAT, "the form is of version 'four'"},
    {"a form for another language",
     [](std::string s) {
         return replaced(s, "<ui version=\"4.0\">", "<ui version=\"4.0\" language=\"jambi\">");
     },
     ENGINE_ERR_FORMAT, "the form was made for jambi, not C++"},
    {"wrong panel ID",
     [](std::string s) {
         return replaced(s, "<property name=\"panelId\" stdset=\"0\">\n   <number>1</number>",
                         "<property name=\"panelId\" stdset=\"0\">\n   <number>2</number>");
     },
     ENGINE_ERR_PANEL, "panel 2, not panel 1"},
    {"no panel ID",
     [](std::string s) {
         return replaced(s, "<property name=\"panelId\" stdset=\"0\">\n   <number>1</number>\n  </property>",
                         "");
     },
     ENGINE_ERR_PANEL, "no panel 1"},
    {"unknown control callback",
     [](std::string s) {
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
         return replaced(s, "<string notr=\"true\">cmdCom</string>",
                         "<string notr=\"true\">pnl</string>");
     },
     ENGINE_ERR_CALLBACK, "'pnl'"},
    {"duplicate control ID",
     [](std::string s) { return replaced(s, "<number>13</number>", "<number>12</number>"); },
     ENGINE_ERR_FORMAT, "control ID 12 is used twice"},
    {"control ID on a label",
     [](std::string s) {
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
         return replaced(
             s, "<widget class=\"QLabel\" name=\"portLabel\">",
             "<widget class=\"QLabel\" name=\"portLabel\">\n"
             "<property name=\"callback\" stdset=\"0\"><string>SetNum</string></property>");
     },
     ENGINE_ERR_FORMAT, "has a callback but no 'controlId'"},
    {"dialog as panel",
     [](std::string s) {
         return replaced(s, "<widget class=\"QWidget\" name=\"OperatorPanel\">",
                         "<widget class=\"QDialog\" name=\"OperatorPanel\">");
     },
     ENGINE_ERR_FORMAT, "QDialog"},
    {"document type declaration",
     [](std::string s) {
         return replaced(s, "<ui version", "<!DOCTYPE ui [<!ENTITY a \"aaaa\">]>\n<ui version");
     },
     ENGINE_ERR_FORMAT, "document type"},
    // Where one system's reader says document type and the other's says broken.
    {"a document type cut off", [](std::string) { return std::string("<!DOCTYPE ui"); },
     ENGINE_ERR_FORMAT, "document type"},
    {"a document type inside the form",
     [](std::string s) { return replaced(s, "<ui version=\"4.0\">", "<ui version=\"4.0\"><!DOCTYPE ui>"); },
     ENGINE_ERR_FORMAT, "document type"},
    // What one system's XML reader lets through and the other's refuses.
    {"UTF-16", [](std::string) { return std::string("\xFF\xFE<\0u\0i\0/\0>\0", 10); },
     ENGINE_ERR_FORMAT, "the file is in UTF-16; the panel reads UTF-8"},
    {"declared in Latin-1",
     [](std::string s) { return replaced(s, "encoding=\"UTF-8\"", "encoding=\"ISO-8859-1\""); },
     ENGINE_ERR_FORMAT, "the file is in ISO-8859-1"},
    {"a byte that is no UTF-8",
     [](std::string s) { return replaced(s, "<string>Station values</string>", "<string>Station\xE9</string>"); },
     ENGINE_ERR_FORMAT, "bytes that are no UTF-8 at line 72"},
    {"a NUL in a name",
     [](std::string s) {
         return replaced(s, "name=\"portLabel\"", std::string("name=\"port\0Label\"", 18));
     },
     ENGINE_ERR_FORMAT, "not well-formed XML (line 26: a control character)"},
    {"a reference to a control character",
     [](std::string s) { return replaced(s, "<string>Station values</string>", "<string>&#1;</string>"); },
     ENGINE_ERR_FORMAT, "not well-formed XML (line 72: a reference to a control character)"},
    {"a palette's window colour",
     [](std::string s) {
         return replaced(s, "<widget class=\"QLabel\" name=\"portLabel\">",
                         "<widget class=\"QLabel\" name=\"portLabel\">" + palette({{"Window", "255,0,0"}}));
     },
     ENGINE_ERR_FORMAT, "widget 'portLabel' (QLabel) has a palette the panel does not show on every "
                        "system, at 'role Window'"},
    // Qt's form reader refuses it; the rest of the colour is all the
    // Windows program would read.
    {"a palette's colour holding more than red, green and blue",
     [](std::string s) {
         const std::string colour = replaced(palette({{"WindowText", "0,0,128"}}), "<red>",
                                             "<bool>true</bool><red>");
         return replaced(s, "<widget class=\"QLabel\" name=\"portLabel\">",
                         "<widget class=\"QLabel\" name=\"portLabel\">" + colour);
     },
     ENGINE_ERR_FORMAT, "at 'WindowText: a colour other than red, green and blue'"},
    {"a palette whose inactive colours differ",
     [](std::string s) {
         return replaced(s, "<widget class=\"QLabel\" name=\"portLabel\">",
                         "<widget class=\"QLabel\" name=\"portLabel\">" +
                             palette({{"WindowText", "0,0,128"}}, "0,0,0"));
     },
     ENGINE_ERR_FORMAT, "at 'inactive colours other than the active ones'"},
    {"a palette's text colour on the form, over a group box",
     [](std::string s) { return formProperty(s, palette({{"WindowText", "0,0,128"}})); },
     ENGINE_ERR_FORMAT, "widget 'OperatorPanel' (QWidget) has a palette that colours widget "
                        "'stationsBox' (QGroupBox)"},
    {"a palette's field colours on the form, over the ring",
     [](std::string s) { return formProperty(s, palette({{"Base", "255,255,224"}})); },
     ENGINE_ERR_FORMAT, "has a palette that colours widget 'portRing' (QComboBox)"},
    {"a palette and a style sheet",
     [](std::string s) {
         s = formProperty(s, "<property name=\"styleSheet\"><string>QLabel { font-size: 12pt }</string></property>");
         return replaced(s, "<widget class=\"QLabel\" name=\"portLabel\">",
                         "<widget class=\"QLabel\" name=\"portLabel\">" + palette({{"WindowText", "0,0,128"}}));
     },
     ENGINE_ERR_FORMAT, "widget 'portLabel' (QLabel) has a palette and widget 'OperatorPanel' (QWidget) "
                        "a style sheet"},
    {"a station left out, in a colour of its own",
     [](std::string s) {
         s = formProperty(s, "<property name=\"styleSheet\"><string>#station10 { color: navy }</string></property>");
         return replaced(s, "<widget class=\"QDoubleSpinBox\" name=\"station10\">",
                         "<widget class=\"QDoubleSpinBox\" name=\"station10\">\n"
                         "<property name=\"enabled\"><bool>false</bool></property>");
     },
     ENGINE_ERR_FORMAT, "widget 'station10' (QDoubleSpinBox) is disabled and has a text colour of its own"},
    {"an element inside a text",
     [](std::string s) { return replaced(s, "<string>Station values</string>", "<string>Station <b/>values</string>"); },
     ENGINE_ERR_FORMAT, "<string> holds <b>, where Designer writes only text"},
    {"an attribute Designer does not write",
     [](std::string s) { return replaced(s, "<property name=\"title\">", "<property name=\"title\" x=\"1\">"); },
     ENGINE_ERR_FORMAT, "<property> has the attribute 'x', which the panel does not read"},
    // Qt's form loader refuses the first and shows the second value of the
    // second, where the Windows program would read the first.
    {"a property inside another after its value",
     [](std::string s) {
         return replaced(s, "<enum>QAbstractSpinBox::NoButtons</enum>",
                         "<enum>QAbstractSpinBox::NoButtons</enum><property name=\"alignment\">"
                         "<set>Qt::AlignLeft</set></property>");
     },
     ENGINE_ERR_FORMAT, "<property> holds <property> after its value, where Designer writes one value"},
    {"a property with two values",
     [](std::string s) {
         return replaced(s, "<string>&amp;Port</string>", "<string>&amp;Port</string><string>Line</string>");
     },
     ENGINE_ERR_FORMAT, "<property> holds <string> after its value"},

    // Whatever the panel does not show is refused, the same on every engine,
    // before any toolkit sees the file.
    {"a line edit beside the port",
     [](std::string s) { return beside(s, "<widget class=\"QLineEdit\" name=\"noteEdit\"/>"); },
     ENGINE_ERR_FORMAT, "widget 'noteEdit' (QLineEdit) is not shown by the panel: use QLabel for text"},
    {"a check box beside the port",
     [](std::string s) { return beside(s, "<widget class=\"QCheckBox\" name=\"dryRun\"/>"); },
     ENGINE_ERR_FORMAT, "widget 'dryRun' (QCheckBox) is not shown by the panel: use QLabel, "},
    {"a tab widget with a label for a page",
     [](std::string s) {
         return beside(s, "<widget class=\"QTabWidget\" name=\"pages\"><widget class=\"QLabel\" "
                          "name=\"page1\"><attribute name=\"title\"><string>One</string>"
                          "</attribute></widget></widget>");
     },
     ENGINE_ERR_FORMAT, "widget 'page1' (QLabel) is in a tab widget, which holds pages only"},
    {"a tab widget without pages",
     [](std::string s) { return beside(s, "<widget class=\"QTabWidget\" name=\"pages\"/>"); },
     ENGINE_ERR_FORMAT, "widget 'pages' (QTabWidget) has no pages, or more than 16"},
    {"tabs at the side",
     [](std::string s) {
         return beside(s, "<widget class=\"QTabWidget\" name=\"pages\"><property name=\"tabPosition\">"
                          "<enum>QTabWidget::West</enum></property><widget class=\"QWidget\" name=\"page1\"/>"
                          "</widget>");
     },
     ENGINE_ERR_FORMAT, "widget 'pages' (QTabWidget) has 'tabPosition' = 'QTabWidget::West'; the panel "
                        "takes QTabWidget::North"},
    {"a page's icon",
     [](std::string s) {
         return beside(s, "<widget class=\"QTabWidget\" name=\"pages\"><widget class=\"QWidget\" "
                          "name=\"page1\"><attribute name=\"icon\"><iconset><normaloff>a.png</normaloff>"
                          "</iconset></attribute></widget></widget>");
     },
     ENGINE_ERR_FORMAT, "widget 'page1' (QWidget) holds <attribute name=\"icon\">"},
    {"a current page past the last",
     [](std::string s) {
         return beside(s, "<widget class=\"QTabWidget\" name=\"pages\"><property name=\"currentIndex\">"
                          "<number>1</number></property><widget class=\"QWidget\" name=\"page1\"/></widget>");
     },
     ENGINE_ERR_FORMAT, "widget 'pages' (QTabWidget) has 'currentIndex' = '1'; the panel takes 0 to 0"},
    {"a form layout in four columns",
     [](std::string s) {
         return replaced(s, "<layout class=\"QGridLayout\" name=\"stationsLayout\" columnstretch=\"0,1,0,1\"",
                         "<layout class=\"QFormLayout\" name=\"stationsLayout\"");
     },
     ENGINE_ERR_FORMAT, "layout 'stationsLayout' (QFormLayout) has 'column' = '2'; the panel takes 0 to 1"},
    {"a stacked layout",
     [](std::string s) {
         return replaced(s, "<layout class=\"QGridLayout\" name=\"stationsLayout\"",
                         "<layout class=\"QStackedLayout\" name=\"stationsLayout\"");
     },
     ENGINE_ERR_FORMAT, "layout 'stationsLayout' (QStackedLayout) is not a layout the panel lays out"},
    {"a form whose rows wrap",
     [](std::string s) {
         return replaced(s, "<layout class=\"QHBoxLayout\" name=\"portLayout\">",
                         "<layout class=\"QFormLayout\" name=\"portLayout\"><property name=\"rowWrapPolicy\">"
                         "<enum>QFormLayout::WrapLongRows</enum></property>");
     },
     ENGINE_ERR_FORMAT, "layout 'portLayout' (QFormLayout) has 'rowWrapPolicy' = 'QFormLayout::WrapLongRows'; "
                        "the panel takes QFormLayout::DontWrapRows"},
    {"two fields in one row of a form",
     [](std::string s) {
         s = replaced(s, "<layout class=\"QGridLayout\" name=\"stationsLayout\" columnstretch=\"0,1,0,1\">",
                      "<layout class=\"QFormLayout\" name=\"stationsLayout\">");
         s = replaced(s, "<item row=\"0\" column=\"2\">", "<item row=\"5\" column=\"0\">");
         s = replaced(s, "<item row=\"0\" column=\"3\">", "<item row=\"0\" column=\"1\" colspan=\"1\">");
         return s;
     },
     ENGINE_ERR_FORMAT, "layout 'stationsLayout' (QFormLayout) has two items in row 0, column 1, where "
                        "Qt shows only one"},
    {"rich text in a label",
     [](std::string s) {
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
    {"a palette with a gradient",
     [](std::string s) {
         return intoField(s, "<property name=\"palette\"><palette><active><colorrole role=\"Base\">"
                             "<brush brushstyle=\"LinearGradientPattern\"><gradient/></brush></colorrole>"
                             "</active></palette></property>");
     },
     ENGINE_ERR_FORMAT, "widget 'station1' (QDoubleSpinBox) has a palette the panel does not show on "
                        "every system, at 'Base: a brush other than one solid colour'"},
    {"a misspelt dynamic property",
     [](std::string s) { return intoField(s, "<property name=\"controlID\" stdset=\"0\"><number>3</number></property>"); },
     ENGINE_ERR_FORMAT, "widget 'station1' (QDoubleSpinBox) sets 'controlID'"},
    {"a style sheet with a border",
     [](std::string s) { return intoField(s, "<property name=\"styleSheet\"><string>color: red; border: 1px solid red</string></property>"); },
     ENGINE_ERR_FORMAT, "widget 'station1' (QDoubleSpinBox) has a style sheet the panel does not show on every system, at 'border: 1px solid red'"},
    {"a style sheet that colours the Open button",
     [](std::string s) {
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
         return replaced(s, "  <layout class=\"QVBoxLayout\" name=\"panelLayout\">",
                         "  <widget class=\"QLabel\" name=\"stray\"><property name=\"geometry\"><rect><x>0</x>"
                         "<y>0</y><width>9</width><height>9</height></rect></property></widget>\n"
                         "  <layout class=\"QVBoxLayout\" name=\"panelLayout\">");
     },
     ENGINE_ERR_FORMAT, "widget 'stray' (QLabel) is outside its parent's layout"},
    {"group boxes seventeen deep",
     [](std::string s) {
         std::string open, close;
         for (int i = 0; i < 17; ++i) {
             open += "<widget class=\"QGroupBox\" name=\"box" + std::to_string(i) + "\"><layout class=\"QVBoxLayout\" name=\"inner" + std::to_string(i) + "\"><item>";
             close = "</item></layout></widget>" + close;
         }
         return beside(s, open + "<widget class=\"QLabel\" name=\"deep\"/>" + close);
     },
     ENGINE_ERR_FORMAT, "nested more than 16 deep"},
    {"three hundred labels",
     [](std::string s) {
         std::string labels;
         for (int i = 0; i < 300; ++i)
             labels += "<widget class=\"QLabel\" name=\"l" + std::to_string(i) + "\"/></item><item>";
         return beside(s, labels + "<widget class=\"QLabel\" name=\"last\"/>");
     },
     ENGINE_ERR_FORMAT, "more than 256 widgets"},
};


} // namespace test

namespace test {

namespace {

std::string everywhere(std::string text, const std::string &from, const std::string &to) {
    std::size_t count = 0;
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
        text.replace(at, from.size(), to);
        ++count;
    }
    EXPECT_GT(count, 0u) << "not in the panel file: " << from;
    return text;
}

// The shipped panel with one more item in the panel's column, above the
// station values.
std::string above(const std::string &s, const std::string &item) {
    return replaced(s, "   <item>\n    <widget class=\"QGroupBox\" name=\"stationsBox\">",
                    "   <item>" + item + "</item>\n   <item>\n    <widget class=\"QGroupBox\" "
                    "name=\"stationsBox\">");
}

std::string onForm(const std::string &s, const std::string &property) {
    return replaced(s, "<widget class=\"QWidget\" name=\"OperatorPanel\">",
                    "<widget class=\"QWidget\" name=\"OperatorPanel\">\n" + property);
}

std::string rect(int x, int y, int width, int height) {
    return "<property name=\"geometry\"><rect><x>" + std::to_string(x) + "</x><y>" +
           std::to_string(y) + "</y><width>" + std::to_string(width) + "</width><height>" +
           std::to_string(height) + "</height></rect></property>";
}

std::string control(const char *cls, const std::string &name, int id, const char *callback) {
    return "<widget class=\"" + std::string(cls) + "\" name=\"" + name + "\">" +
           "<property name=\"controlId\" stdset=\"0\"><number>" + std::to_string(id) +
           "</number></property>" +
           (callback ? "<property name=\"callback\" stdset=\"0\"><string>" +
                           std::string(callback) + "</string></property>"
                     : std::string());
}

// The station grid as Designer's form layout: stations 1 to 5, then 6 to
// 10 below them, each label beside its field; `properties` go on the layout.
std::string inForm(std::string s, const std::string &properties = "") {
    s = replaced(s, "<layout class=\"QGridLayout\" name=\"stationsLayout\" columnstretch=\"0,1,0,1\">",
                 "<layout class=\"QFormLayout\" name=\"stationsLayout\">" + properties);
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
    s = replaced(s, "<widget class=\"QGroupBox\" name=\"stationsBox\">\n     <property name=\"title\">\n"
                    "      <string>Station values</string>\n     </property>\n"
                    "     <layout class=\"QGridLayout\" name=\"stationsLayout\" columnstretch=\"0,1,0,1\">",
                 "<widget class=\"QTabWidget\" name=\"stationsBox\"><property name=\"currentIndex\">"
                 "<number>0</number></property><widget class=\"QWidget\" name=\"firstPage\">"
                 "<attribute name=\"title\"><string>&amp;First stations</string></attribute>"
                 "<layout class=\"QGridLayout\" name=\"stationsLayout\" columnstretch=\"0,1\">");
    s = replaced(s, "      <item row=\"0\" column=\"2\">",
                 "</layout></widget><widget class=\"QWidget\" name=\"lastPage\"><attribute "
                 "name=\"title\"><string>&amp;Last stations</string></attribute><layout "
                 "class=\"QGridLayout\" name=\"lastLayout\" columnstretch=\"0,1\">"
                 "      <item row=\"0\" column=\"2\">");
    for (int row = 0; row < 5; ++row) {
        const std::string at = "<item row=\"" + std::to_string(row) + "\" column=\"";
        s = replaced(s, at + "2\">", at + "0\">");
        s = replaced(s, at + "3\">", at + "1\">");
    }
    return replaced(s, "     </layout>\n    </widget>\n   </item>\n   <item>\n    <spacer",
                    "     </layout>\n    </widget></widget>\n   </item>\n   <item>\n    <spacer");
}

// The panel drawn by hand: no layouts, every widget where Designer's
// geometry puts it, the fields inside a group box placed within it.
std::string byHand(std::string) {
    std::string ui = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ui version=\"4.0\">"
                     "<class>OperatorPanel</class><widget class=\"QWidget\" name=\"OperatorPanel\">" +
                     rect(0, 0, 430, 300) +
                     "<property name=\"windowTitle\"><string notr=\"true\">Kelvadro</string></property>"
                     "<property name=\"panelId\" stdset=\"0\"><number>1</number></property>"
                     "<property name=\"callback\" stdset=\"0\"><string>pnl</string></property>"
                     "<widget class=\"QLabel\" name=\"portLabel\">" + rect(12, 14, 40, 22) +
                     "<property name=\"text\"><string>&amp;Port</string></property>"
                     "<property name=\"buddy\"><cstring>portRing</cstring></property></widget>" +
                     control("QComboBox", "portRing", 13, nullptr) + rect(60, 12, 220, 26) +
                     "<property name=\"serialPorts\" stdset=\"0\"><bool>true</bool></property></widget>" +
                     control("QPushButton", "openButton", 12, "cmdCom") + rect(300, 10, 110, 30) +
                     "<property name=\"text\"><string>&amp;Open</string></property></widget>"
                     "<widget class=\"QGroupBox\" name=\"stationsBox\">" + rect(10, 50, 410, 240) +
                     "<property name=\"title\"><string>Station values</string></property>";
    for (int station = 1; station <= 10; ++station) {
        const int column = station <= 5 ? 0 : 1;
        const int row = (station - 1) % 5;
        const std::string n = std::to_string(station);
        ui += "<widget class=\"QLabel\" name=\"stationLabel" + n + "\">" +
              rect(10 + 200 * column, 30 + 40 * row, 70, 24) +
              "<property name=\"text\"><string>Station " + n + "</string></property></widget>" +
              control("QDoubleSpinBox", "station" + n, 12 - station, "SetNum") +
              rect(85 + 200 * column, 30 + 40 * row, 100, 26) + "</widget>";
    }
    return ui + "</widget></widget><resources/><connections/></ui>\n";
}

} // namespace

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
         return replaced(s, "<widget class=\"QDoubleSpinBox\" name=\"station10\">",
                         "<widget class=\"QDoubleSpinBox\" name=\"station10\">\n"
                         "<property name=\"enabled\"><bool>false</bool></property>");
     }},
    // Texts the translation does not hold are shown as the file gives them:
    // Hangul measured, laid out and drawn by each system's own fonts.
    {"the shipped panel written in Korean",
     [](std::string s) {
         s = replaced(s, "<string>&amp;Port</string>", "<string>포트(&amp;P)</string>");
         s = replaced(s, "<string>&amp;Open</string>", "<string>열기(&amp;O)</string>");
         s = replaced(s, "<string>Station values</string>", "<string>스테이션 값</string>");
         for (int n = 1; n <= 9; ++n) {
             const std::string digit = std::to_string(n);
             s = replaced(s, "<string>Station &amp;" + digit + "</string>",
                          "<string>스테이션 &amp;" + digit + "</string>");
         }
         return replaced(s, "<string>Station 1&amp;0</string>", "<string>스테이션 1&amp;0</string>");
     }},
    {"a 16 pt font for gloves",
     [](std::string s) {
         return onForm(s, "<property name=\"font\"><font><pointsize>16</pointsize></font></property>");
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
         return above(s, "<widget class=\"QLabel\" name=\"heading\"><property name=\"text\">"
                         "<string>&lt;b&gt; is shown as it is</string></property>"
                         "<property name=\"textFormat\"><enum>Qt::PlainText</enum></property></widget>");
     }},
    {"a frame for the stations",
     [](std::string s) {
         s = replaced(s, "<widget class=\"QGroupBox\" name=\"stationsBox\">\n     <property name=\"title\">\n"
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
         s = everywhere(s, "<item row=\"4\" column=", "<item row=\"6\" column=");
         return everywhere(s, "<item row=\"3\" column=", "<item row=\"4\" column=");
     }},
    {"a heading across the grid, stretch and minimum sizes",
     [](std::string s) {
         s = replaced(s, "columnstretch=\"0,1,0,1\"",
                      "columnstretch=\"0,1,0,2\" rowstretch=\"0,0,0,0,0,1\" "
                      "columnminimumwidth=\"80,0,80\" rowminimumheight=\"0,0,0,0,0,30\"");
         return replaced(s, "      <item row=\"0\" column=\"0\">",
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
         s = replaced(s, "<widget class=\"QPushButton\" name=\"openButton\">",
                      "<widget class=\"QPushButton\" name=\"openButton\">\n<property name=\"minimumSize\">"
                      "<size><width>120</width><height>40</height></size></property>");
         s = replaced(s, "<widget class=\"QDoubleSpinBox\" name=\"station3\">",
                      "<widget class=\"QDoubleSpinBox\" name=\"station3\">\n<property name=\"maximumSize\">"
                      "<size><width>90</width><height>16777215</height></size></property>");
         s = replaced(s, "<layout class=\"QVBoxLayout\" name=\"panelLayout\">",
                      "<layout class=\"QVBoxLayout\" name=\"panelLayout\">\n<property name=\"spacing\">"
                      "<number>12</number></property><property name=\"leftMargin\"><number>20</number>"
                      "</property>");
         return s;
     }},
    {"a fixed gap before the Open button",
     [](std::string s) {
         return replaced(s, "<item>\n      <widget class=\"QPushButton\" name=\"openButton\">",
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
         s = replaced(s, "<widget class=\"QGroupBox\" name=\"stationsBox\">",
                      "<widget class=\"QGroupBox\" name=\"lineBox\"><property name=\"title\"><string>"
                      "Line 3</string></property><layout class=\"QVBoxLayout\" name=\"lineLayout\"><item>"
                      "<widget class=\"QGroupBox\" name=\"stationsBox\">");
         return replaced(s, "     </layout>\n    </widget>\n   </item>\n   <item>\n    <spacer",
                         "     </layout>\n    </widget></item></layout></widget>\n   </item>\n   <item>\n"
                         "    <spacer");
     }},
    {"a palette on a label and on the stations' box",
     [](std::string s) {
         s = replaced(s, "<widget class=\"QLabel\" name=\"portLabel\">",
                      "<widget class=\"QLabel\" name=\"portLabel\">" + palette({{"WindowText", "0,0,128"}}));
         return replaced(s, "<widget class=\"QGroupBox\" name=\"stationsBox\">",
                         "<widget class=\"QGroupBox\" name=\"stationsBox\">" +
                             palette({{"Text", "128,0,0"}, {"Base", "255,255,224"}}));
     }},
    {"a form with labels at the right, fields at their size and a note across",
     [](std::string s) {
         s = inForm(s, "<property name=\"labelAlignment\"><set>Qt::AlignRight|Qt::AlignTrailing|"
                       "Qt::AlignVCenter</set></property><property name=\"fieldGrowthPolicy\"><enum>"
                       "QFormLayout::FieldsStayAtSizeHint</enum></property><property name=\"formAlignment\">"
                       "<set>Qt::AlignHCenter|Qt::AlignVCenter</set></property>"
                       "<property name=\"verticalSpacing\"><number>10</number></property>");
         s = replaced(s, "<widget class=\"QLabel\" name=\"stationLabel10\">",
                      "<widget class=\"QLabel\" name=\"stationLabel10\"><property name=\"font\"><font>"
                      "<pointsize>14</pointsize></font></property>");
         return replaced(s, "      <item row=\"0\" column=\"0\">",
                         "      <item row=\"10\" column=\"0\" colspan=\"2\"><widget class=\"QLabel\" "
                         "name=\"note\"><property name=\"text\"><string>Values in tenths of a degree"
                         "</string></property></widget></item>\n      <item row=\"0\" column=\"0\">");
     }},
};

std::string Arrangement(const std::map<int, ControlRect> &controls) {
    std::string out;
    const int ring = 13;
    for (auto a = controls.begin(); a != controls.end(); ++a)
        for (auto b = std::next(a); b != controls.end(); ++b) {
            if (a->first == ring || b->first == ring)
                continue;
            const ControlRect &p = a->second, &q = b->second;
            out += std::to_string(a->first) + "," + std::to_string(b->first) + ":";
            out += p.right <= q.left ? "L" : q.right <= p.left ? "R" : "-";
            out += p.bottom <= q.top ? "A" : q.bottom <= p.top ? "B" : "-";
            out += " ";
        }
    return out;
}

std::map<std::string, std::string> ReadArrangements(const std::string &path) {
    std::map<std::string, std::string> all;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#' && line.find('\t') != std::string::npos)
            all[line.substr(0, line.find('\t'))] = line.substr(line.find('\t') + 1);
    return all;
}

void WriteArrangements(const std::string &path, const std::map<std::string, std::string> &all) {
    std::string text = "# panel\tfor each two shown controls a,b: L a left of b, R right of it, "
                       "A a above b, B below it, - neither\n";
    for (const auto &[name, arrangement] : all)
        text += name + "\t" + arrangement + "\n";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

} // namespace test
