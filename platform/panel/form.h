// A Designer form as every engine reads it: the file's one XML tree turned
// into widgets, layouts and properties, each with the line it stands on.
// No system header: the tests run anywhere.
//
//   FormRead          elements to a form, or the reason it is not one
//   FormDescribe      the form as the shared panel rules see it
//   FormText          a property's text (a string, number, enum, ...)
//   FormEachWidget    every widget below one, in the file's order
//   FormFind          a widget by its name
//   FormFieldValue    a station field's first value
//   FormValueRead     a field value's text as Designer writes it
//   FormWordListed    a word in a list of words
#ifndef KELVADRO_PLATFORM_PANEL_FORM_H
#define KELVADRO_PLATFORM_PANEL_FORM_H

#include "platform/panel/rules.h"
#include "platform/panel/xml_tree.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Something a form holds that the panel does not read, where it stands.
struct FormOther {
    std::string name;
    int line = 0;
};

struct FormProperty {
    std::string type; // the value's element: string, number, bool, enum, set, rect, ...
    std::string text; // its text
    std::map<std::string, std::string> parts;      // its child elements' texts (rect, size, ...)
    std::map<std::string, std::string> attributes; // its attributes (sizepolicy's types)
    std::shared_ptr<const XmlElement> element; // the value itself, where it nests deeper (palette)
    int line = 0;                              // of its <property>
};

struct FormLayout;

struct FormWidget {
    std::string className;
    std::string name;
    std::map<std::string, FormProperty> properties;
    std::vector<std::string> items; // a combo box's item texts
    std::shared_ptr<FormLayout> layout;
    std::vector<FormWidget> children; // widgets outside any layout; a tab widget's pages
    std::map<std::string, FormProperty> attributes; // a tab page's: its title
    // What the form says of it that is not read above: child elements by
    // name (<addaction>, ...), and a combo box item's
    // properties other than its text. The shared check refuses them.
    std::vector<FormOther> otherElements;
    std::vector<FormOther> zorder; // Designer's stacking order: names of widgets
    int line = 0;
    const FormProperty *property(const char *propertyName) const;
};

struct FormLayoutItem {
    enum Kind { Widget, Layout, Spacer } kind = Widget;
    FormWidget widget; // Widget; a Spacer's properties are here too
    std::shared_ptr<FormLayout> layout;
    int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
    std::map<std::string, std::string> attributes; // as written: row, column, ...
    int line = 0;
};

struct FormLayout {
    std::string className; // QVBoxLayout, QHBoxLayout, QGridLayout
    std::map<std::string, FormProperty> properties;
    std::string name;
    std::map<std::string, std::string> attributes; // stretch, rowstretch, columnstretch, ...
    std::vector<FormLayoutItem> items;
    std::vector<FormOther> otherElements; // an item of something else than the three
    int line = 0;
};

struct Form {
    std::string className; // the form's <class>: its texts' translation context
    FormWidget top;
    std::vector<FormOther> tabStops;      // widget names, in order
    std::vector<FormOther> otherElements; // below <ui>, other than what a form always has
};

int FormRead(const XmlElement &root, Form *form, Reason *why);
PanelForm FormDescribe(const Form &form, std::vector<const FormWidget *> *widgets);
// Whether word is one of the space-separated words; an empty word is none.
bool FormWordListed(const std::string &word, const char *words);
std::string FormText(const FormWidget &widget, const char *propertyName);
// Calls fn for every widget below `top`, in the file's order.
void FormEachWidget(const FormWidget &top, const std::function<void(const FormWidget &)> &fn);
// The widget of that name at or below `top`; nullptr when there is none.
const FormWidget *FormFind(const FormWidget &top, const std::string &name);
// A station field's first value as the file gives it (0 when it gives none).
double FormFieldValue(const FormWidget &field);
// A field value's text as Designer writes a double ("12.500000000000000",
// "99.989999999999995": digits, a point, as many digits as it likes) or a
// person does ("12.5"), when it is a value a field holds: 0 to 65535.99 in
// hundredths, to within the double's own rounding. Any locale.
bool FormValueRead(const std::string &text, double *value);
// Whether a property's text is one to translate (Designer's notr="true" is not).
bool FormTranslatable(const FormWidget &widget, const char *propertyName);

#endif
