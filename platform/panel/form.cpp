/*
 * Turns the parsed XML tree of a Designer form into a Form and offers lookups on the result.
 * FormRead first has attributesKnown refuse what the systems' readers would take differently, then
 * checks the root's own attributes, and only then builds the tree. readWidget and readLayout call
 * each other down the nesting; what they have no place for goes into otherElements with its line.
 * The lookups and FormDescribe share one walk, eachWidget, and hand out pointers into the Form,
 * which must therefore outlive them unchanged.
 */
#include "platform/panel/form.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>

#include <functional>

namespace {

// The value is the first child element. A property without one keeps its line but has empty type
// and text. Further children are not looked at, as attributesKnown has already refused them.
FormProperty readProperty(const XmlElement &element) {
    FormProperty property;
    property.line = element.line;
    if (!element.children.empty()) {
        const XmlElement &value = element.children.front();
        property.type = value.name;
        property.text = value.text;
        property.attributes = value.attributes;
        // One level of nesting is kept, as text: a rect holding x with 10 gives parts["x"] ==
        // "10". Of two parts with one name the last stays.
        for (const XmlElement &part : value.children)
            property.parts[part.name] = part.text;
        // A palette nests deeper than parts can hold, so the whole element is copied. The copy
        // does not depend on the XML tree staying alive.
        if (value.name == "palette")
            property.element = std::make_shared<const XmlElement>(value);
    }
    return property;
}

std::shared_ptr<FormLayout> readLayout(const XmlElement &element);

// Also reads spacers, for their name and properties. A missing class or name becomes an empty
// string. Of two properties with the same name the later replaces the earlier.
FormWidget readWidget(const XmlElement &element) {
    FormWidget widget;
    auto attribute = [&](const char *name) {
        auto it = element.attributes.find(name);
        return it == element.attributes.end() ? std::string() : it->second;
    };
    widget.className = attribute("class");
    widget.name = attribute("name");
    widget.line = element.line;
    for (const XmlElement &child : element.children) {
        if (child.name == "property") {
            auto it = child.attributes.find("name");
            if (it != child.attributes.end())
                widget.properties[it->second] = readProperty(child);
        } else if (child.name == "item") {
            // A combo box item: its text property.
            std::string text;
            // Anything but the text is recorded under an "item/" prefix: a property named icon
            // becomes "item/icon", an element without a name attribute goes by its element name.
            for (const XmlElement &p : child.children) {
                if (p.name == "property" && p.attributes.count("name") &&
                    p.attributes.at("name") == "text")
                    text = readProperty(p).text;
                else
                    widget.otherElements.push_back(
                        {"item/" + (p.attributes.count("name") ? p.attributes.at("name") : p.name),
                         p.line});
            }
            // Pushed even when no text was found, so that an entry's index in items matches its
            // place in the file.
            widget.items.push_back(text);
        } else if (child.name == "layout") {
            // readLayout never returns null, so the pointer itself tells whether a layout has been
            // read.
            if (widget.layout)
                widget.otherElements.push_back({child.name, child.line}); // a second layout
            else
                widget.layout = readLayout(child);
        } else if (child.name == "widget") {
            widget.children.push_back(readWidget(child));
        } else if (child.name == "attribute") {
            auto it = child.attributes.find("name");
            if (it != child.attributes.end())
                widget.attributes[it->second] = readProperty(child);
        } else if (child.name == "zorder") {
            widget.zorder.push_back({child.text, child.line});
        } else {
            widget.otherElements.push_back({child.name, child.line});
        }
    }
    return widget;
}

// Gives the fallback for a missing attribute, for text PanelNumber refuses and for a number
// outside int. The range is tested before the cast, so nothing is cut down to another number.
int number(const std::map<std::string, std::string> &attributes, const char *name, int fallback) {
    auto it = attributes.find(name);
    long long n = 0;
    return it != attributes.end() && PanelNumber(it->second, &n) && n >= INT_MIN && n <= INT_MAX
               ? int(n)
               : fallback;
}

std::shared_ptr<FormLayout> readLayout(const XmlElement &element) {
    auto layout = std::make_shared<FormLayout>();
    auto it = element.attributes.find("class");
    layout->className = it == element.attributes.end() ? std::string() : it->second;
    auto layoutName = element.attributes.find("name");
    layout->name = layoutName == element.attributes.end() ? std::string() : layoutName->second;
    layout->attributes = element.attributes;
    layout->line = element.line;
    // Both now have fields of their own; what stays in the copy are the layout's other attributes,
    // such as stretch. The iterators above point into the element's map, not into this copy.
    layout->attributes.erase("class");
    layout->attributes.erase("name");
    for (const XmlElement &child : element.children) {
        if (child.name == "property") {
            auto name = child.attributes.find("name");
            if (name != child.attributes.end())
                layout->properties[name->second] = readProperty(child);
            continue;
        }
        // An item must hold exactly one element. An empty one, or one with two, is recorded as
        // "item" and none of its content is read.
        if (child.name != "item" || child.children.size() != 1) {
            layout->otherElements.push_back({child.name, child.line});
            continue;
        }
        FormLayoutItem item;
        item.attributes = child.attributes;
        item.line = child.line;
        // An item that names no cell lands in row 0, column 0 and covers one cell. Nothing here
        // bounds these numbers further than to int.
        item.row = number(child.attributes, "row", 0);
        item.column = number(child.attributes, "column", 0);
        item.rowSpan = number(child.attributes, "rowspan", 1);
        item.columnSpan = number(child.attributes, "colspan", 1);
        const XmlElement &inner = child.children.front();
        if (inner.name == "widget") {
            item.kind = FormLayoutItem::Widget;
            item.widget = readWidget(inner);
        } else if (inner.name == "layout") {
            item.kind = FormLayoutItem::Layout;
            item.layout = readLayout(inner);
        } else if (inner.name == "spacer") {
            // A spacer shares the widget field, so kind must be looked at before widget is used:
            // eachInLayout goes by kind and does not report spacers as widgets.
            item.kind = FormLayoutItem::Spacer;
            item.widget = readWidget(inner);
        } else {
            layout->otherElements.push_back({inner.name, inner.line});
            continue;
        }
        layout->items.push_back(item);
    }
    return layout;
}

// present tells a property that is missing from one whose text is empty; text alone would not.
PanelValue valueOf(const FormWidget &widget, const char *name) {
    PanelValue value;
    const FormProperty *property = widget.property(name);
    if (property) {
        value.present = true;
        value.text = property->text;
        value.isBool = property->type == "bool";
        value.line = property->line;
    }
    return value;
}

// Every widget below the top one, in the file's order.
void eachWidget(const FormWidget &widget, const std::function<void(const FormWidget &)> &fn);

// Nested layouts are not reported themselves, but their widgets are, as if they stood in the outer
// layout. A widget is reported before those inside it.
void eachInLayout(const FormLayout &layout, const std::function<void(const FormWidget &)> &fn) {
    for (const FormLayoutItem &item : layout.items) {
        if (item.kind == FormLayoutItem::Widget) {
            fn(item.widget);
            eachWidget(item.widget, fn);
        } else if (item.kind == FormLayoutItem::Layout && item.layout) {
            eachInLayout(*item.layout, fn);
        }
    }
}

// The widget passed in is not reported, so a caller that wants the top one must handle it
// separately, as FormFind does. Widgets in the layout come before direct children.
void eachWidget(const FormWidget &widget, const std::function<void(const FormWidget &)> &fn) {
    if (widget.layout)
        eachInLayout(*widget.layout, fn);
    for (const FormWidget &child : widget.children) {
        fn(child);
        eachWidget(child, fn);
    }
}

} // namespace

// Finds a whole word, case and all, in a list separated by spaces. An empty word is never listed,
// nor is one that contains a space.
bool FormWordListed(const std::string &word, const char *words) {
    const std::size_t n = word.size();
    if (n == 0)
        return false;
    for (const char *at = words; *at;) {
        const char *end = at;
        while (*end && *end != ' ')
            ++end;
        // The lengths are compared first, so that "row" does not match the start of "rowspan" (3
        // against 7).
        if (std::size_t(end - at) == n && word.compare(0, n, at, n) == 0)
            return true;
        at = *end ? end + 1 : end;
    }
    return false;
}

// Null when the widget has no such property. The pointer leads into the widget's own map and lasts
// no longer than the entry there.
const FormProperty *FormWidget::property(const char *propertyName) const {
    auto it = properties.find(propertyName);
    return it == properties.end() ? nullptr : &it->second;
}

// A missing property and an empty one both give an empty string; use property() where the
// difference matters.
std::string FormText(const FormWidget &widget, const char *propertyName) {
    const FormProperty *property = widget.property(propertyName);
    return property ? property->text : std::string();
}

void FormEachWidget(const FormWidget &top, const std::function<void(const FormWidget &)> &fn) {
    eachWidget(top, fn);
}

// The top widget is tried first, then those below it. The walk cannot be stopped, so the test of
// found keeps a later widget of the same name from replacing the first. Null when none matches.
const FormWidget *FormFind(const FormWidget &top, const std::string &name) {
    const FormWidget *found = top.name == name ? &top : nullptr;
    if (!found)
        eachWidget(top, [&](const FormWidget &w) {
            if (!found && w.name == name)
                found = &w;
        });
    return found;
}

double FormFieldValue(const FormWidget &field) {
    double value = 0;
    // The check has made sure a value is one a field takes.
    if (!FormValueRead(FormText(field, "value"), &value))
        return 0;
    return value;
}

// "12.340000" is cut to "12.34"; "0.2899999999" is cut to "0.28" and raised by one hundredth to
// 0.29; "0.285" is refused. On a refusal *value is left as it was.
bool FormValueRead(const std::string &text, double *value) {
    // The digits past the hundredths are the double's rounding, or the
    // value is no hundredth at all: within the first six of them all
    // zeros, or all nines (rounded up). What is left is a field's text.
    std::string shown = text;
    bool roundUp = false;
    const std::size_t point = text.find('.');
    if (point != std::string::npos && point + 3 < text.size()) {
        const std::size_t rest = point + 3;
        // Only digits are cut out. Whatever follows them is joined on again below, so that
        // FieldTextParse still judges it.
        std::size_t end = text.find_first_not_of("0123456789", rest);
        if (end == std::string::npos)
            end = text.size();
        const std::string head = text.substr(rest, std::min<std::size_t>(end - rest, 6));
        if (head.find_first_not_of('0') != std::string::npos) {
            // Fewer than six nines are taken as digits someone meant, not as rounding: "0.289" is
            // refused.
            if (head.size() < 6 || head.find_first_not_of('9') != std::string::npos)
                return false;
            roundUp = true;
        }
        shown = text.substr(0, rest) + text.substr(end);
    }
    double parsed = 0;
    if (!FieldTextParse(std::u32string(shown.begin(), shown.end()), FieldLocale(), &parsed))
        return false;
    // Multiplying can fall just short of the whole number (0.29 * 100 is a little under 29), so it
    // is rounded, not cut. The carry is added before the limit is tested, so a value that rounds
    // up past it is refused too.
    const long hundredths = std::lround(parsed * 100) + (roundUp ? 1 : 0);
    if (hundredths > kFieldMaxHundredths)
        return false;
    *value = double(hundredths) / 100.0;
    return true;
}

// Only type "string" counts, and only notr="true", spelled exactly so, takes it out. A missing
// property is not translatable.
bool FormTranslatable(const FormWidget &widget, const char *propertyName) {
    const FormProperty *property = widget.property(propertyName);
    if (!property || property->type != "string")
        return false;
    auto notr = property->attributes.find("notr");
    return notr == property->attributes.end() || notr->second != "true";
}

namespace {

// The attributes Designer writes on each element the panel reads; any
// other element has none. Qt's form loader refuses a file with others,
// which the Win32 engine's reader would pass over: refused here for both.
struct KnownAttributes {
    const char *element;
    const char *names; // space-separated
};
// Names are matched by case, which is why stdsetdef and stdSetDef are both listed. An attribute
// missing here makes FormRead refuse the whole file.
const KnownAttributes kAttributes[] = {
    {"ui", "version language displayname idbasedtr connectslotsbyname stdsetdef stdSetDef"},
    {"widget", "class name native"},
    {"layout", "class name stretch rowstretch columnstretch rowminimumheight columnminimumwidth"},
    {"item", "row column rowspan colspan alignment"},
    {"property", "name stdset"},
    {"attribute", "name"},
    {"spacer", "name"},
    {"string", "notr comment extracomment id"},
    {"sizepolicy", "hsizetype vsizetype"},
    {"locale", "language country"},
    {"colorrole", "role"},
    {"brush", "brushstyle"},
    {"color", "alpha"},
};

// Values Designer writes as text alone; Qt's form loader refuses one that
// holds an element, which the Win32 engine's reader would pass over.
const char kTextOnly[] = "string cstring number bool enum set double float class tabstop author "
                         "comment x y width height pointsize family bold italic underline "
                         "strikeout weight red green blue horstretch verstretch zorder locale";

// Elements that hold only other elements: text in them is no part of the
// form to either reader, and would be left out without a word.
const char kNoText[] = "ui widget layout item property attribute spacer rect size sizepolicy font "
                       "palette active inactive disabled colorrole brush color tabstops resources "
                       "connections locale";

bool blank(const std::string &text) {
    for (const char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return false;
    return true;
}

// Returns false so that a check can return the call itself. The line comes from `at`, which may be
// a child of the element named in args.
bool fail(Reason *why, const XmlElement &at, const char *text, std::vector<std::string> args) {
    *why = Reason{text, std::move(args)};
    // Set last, because the assignment before it replaces the whole Reason.
    why->line = at.line;
    return false;
}

// Checks an element before its children and stops at the first refusal, so that is the one
// reported.
bool attributesKnown(const XmlElement &element, Reason *why) {
    const char *names = "";
    for (const KnownAttributes &known : kAttributes)
        if (element.name == known.element)
            names = known.names;
    for (const auto &[name, value] : element.attributes)
        if (!FormWordListed(name, names))
            return fail(why, element, PanelReasons::kAttribute, {element.name, name});
    // locale is in this list and in kNoText, so it may hold neither elements nor text: its
    // attributes are all it has.
    if (!element.children.empty() && FormWordListed(element.name, kTextOnly))
        return fail(why, element.children.front(), PanelReasons::kTextOnly,
                    {element.name, element.children.front().name});
    if (FormWordListed(element.name, kNoText) && !blank(element.text)) {
        // blank() has just said no, so both searches find a character and the trimming cannot run
        // off the text.
        std::string text = element.text;
        text.erase(0, text.find_first_not_of(" \t\r\n"));
        text.erase(text.find_last_not_of(" \t\r\n") + 1);
        return fail(why, element, PanelReasons::kText, {element.name, PanelClip(text, 40)});
    }
    const bool named = element.name == "property" || element.name == "attribute";
    // Without a name, readWidget and readLayout would drop the property silently.
    if (named && !element.attributes.count("name"))
        return fail(why, element, PanelReasons::kNoName, {element.name});
    // Qt's form loader refuses anything after a property's value, or takes
    // a second value over the first, which the panel would read.
    if (named && element.children.size() > 1)
        return fail(why, element.children[1], PanelReasons::kOneValue,
                    {element.name, element.children[1].name});
    for (const XmlElement &child : element.children)
        if (!attributesKnown(child, why))
            return false;
    return true;
}

// A version as Qt reads it: leading white space and a '+' skipped, then
// the first number, which must fit an int; 4 or more is Designer 4's.
bool designerFourOrLater(const std::string &text) {
    // "4.0" and "+4" pass, "3.3" does not; "-4" and an empty text have no digits here and fail as
    // well.
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    if (at < text.size() && text[at] == '+')
        ++at;
    long long value = 0;
    std::size_t digits = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, ++digits) {
        value = value * 10 + (text[at] - '0');
        // Tested after each digit, so value is at most INT_MAX before the next multiplication and
        // a long row of digits cannot overflow it.
        if (value > INT_MAX)
            return false;
    }
    return digits > 0 && value >= 4;
}

bool sameIgnoringCase(const std::string &a, const std::string &b) {
    // Given both ends, std::equal also refuses texts of different length. The casts are needed
    // because std::tolower is undefined for negative char values.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

// Returns 0, or ENGINE_ERR_FORMAT with why and its line set. The form is untouched by the refusals
// up to the missing widget, but a second tabstops list is found after filling has begun: discard
// the form on any error.
int FormRead(const XmlElement &root, Form *form, Reason *why) {
    if (root.name != "ui") {
        *why = Reason{PanelReasons::kWrongRoot, {root.name}};
        why->line = root.line;
        return ENGINE_ERR_FORMAT;
    }
    // Must come before readWidget: the readers count on named properties with at most one value.
    if (!attributesKnown(root, why))
        return ENGINE_ERR_FORMAT;
    // Qt's form reader refuses forms older than Designer 4's and those made
    // for another language; the Win32 engine's must refuse them too.
    auto version = root.attributes.find("version");
    // A form that states no version is let through; so is one with no language, or an empty one,
    // below.
    if (version != root.attributes.end() && !designerFourOrLater(version->second)) {
        *why = Reason{PanelReasons::kOldDesigner, {PanelClip(version->second, 40)}};
        why->line = root.line;
        return ENGINE_ERR_FORMAT;
    }
    // Texts looked up by their IDs: Qt shows an ID where its translation
    // is missing, which no other engine would.
    auto byId = root.attributes.find("idbasedtr");
    // Anything but exactly "false" is refused, an empty value included.
    if (byId != root.attributes.end() && byId->second != "false") {
        *why = Reason{PanelReasons::kAttribute, {"ui", "idbasedtr"}};
        why->line = root.line;
        return ENGINE_ERR_FORMAT;
    }
    auto language = root.attributes.find("language");
    if (language != root.attributes.end() && !language->second.empty() &&
        !sameIgnoringCase(language->second, "c++")) {
        *why = Reason{PanelReasons::kOtherLanguage, {PanelClip(language->second, 40)}};
        why->line = root.line;
        return ENGINE_ERR_FORMAT;
    }
    const XmlElement *top = root.child("widget");
    if (!top) {
        *why = Reason{PanelReasons::kNotUsable, {}};
        why->line = root.line;
        return ENGINE_ERR_FORMAT;
    }
    form->top = readWidget(*top);
    const XmlElement *className = root.child("class");
    // The top widget's name stands in only when the class element is missing; an empty class
    // element gives an empty name.
    form->className = className ? className->text : form->top.name;
    // The caller may pass a Form that was filled before; its old entries must not mix with the
    // new.
    form->tabStops.clear();
    form->otherElements.clear();
    bool sawWidget = false;
    bool sawTabStops = false;
    for (const XmlElement &child : root.children) {
        // The first widget has been read as the top one. Any further one falls through to the last
        // branch and is recorded in otherElements.
        if (child.name == "widget" && !sawWidget) {
            sawWidget = true;
        } else if (child.name == "tabstops") {
            // Qt's form loader takes the last list and drops the others
            // without a word.
            if (sawTabStops) {
                *why = Reason{PanelReasons::kSecond, {"ui", "tabstops"}};
                why->line = child.line;
                return ENGINE_ERR_FORMAT;
            }
            sawTabStops = true;
            for (const XmlElement &stop : child.children)
                if (stop.name == "tabstop")
                    form->tabStops.push_back({stop.text, stop.line});
                else
                    form->otherElements.push_back({"tabstops/" + stop.name, stop.line});
        } else if (child.name == "resources" || child.name == "connections") {
            // Designer writes both, empty; filled, they bring in images or
            // wire signals to slots, which only one engine could follow.
            if (!child.children.empty())
                form->otherElements.push_back({child.name, child.line});
        } else if (child.name != "class" && child.name != "author" && child.name != "comment") {
            form->otherElements.push_back({child.name, child.line});
        }
    }
    return 0;
}

// described.widgets[i] and (*widgets)[i] are the same widget, so a finding about one leads back to
// its FormWidget. The top widget is in neither list; its properties go into described itself.
PanelForm FormDescribe(const Form &form, std::vector<const FormWidget *> *widgets) {
    PanelForm described;
    described.className = form.top.className;
    described.panelId = valueOf(form.top, PANEL_PROPERTY_PANEL_ID);
    described.callback = valueOf(form.top, PANEL_PROPERTY_CALLBACK);
    widgets->clear();
    eachWidget(form.top, [&](const FormWidget &widget) {
        PanelWidget w;
        w.className = widget.className;
        w.objectName = widget.name;
        w.controlId = valueOf(widget, PANEL_PROPERTY_CONTROL_ID);
        w.callback = valueOf(widget, PANEL_PROPERTY_CALLBACK);
        described.widgets.push_back(w);
        widgets->push_back(&widget);
    });
    return described;
}
