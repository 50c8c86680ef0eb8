/*
 * Checks a parsed form against the classes, properties and limits a panel may use, and refuses it
 * at the first thing outside them, with a reason and a line. PanelCheck builds a Checker for one
 * form and calls run(), which first gathers every widget name, then walks the tree through
 * widget(), layout() and spacer(), and last checks what spans the whole form: colours, tab stops
 * and fields. The walk looks names up in names_, so the gathering must come first. Zero means the
 * form passed; any other result is handed straight up through the callers.
 */
#include "platform/panel/vocabulary.h"

#include "platform/panel/vocabulary_check.h"

namespace PanelVocabulary {

// A space-separated list as a reason shows it: "a, b, c".
std::string listed(const char *list) {
    std::string out;
    // A separator is written only when a word has gone before and another follows at once, so
    // leading, trailing and doubled spaces leave no stray commas: "a  b " gives "a, b".
    for (const char *at = list; *at; ++at) {
        if (*at != ' ')
            out += *at;
        else if (!out.empty() && at[1] && at[1] != ' ')
            out += ", ";
    }
    return out;
}

std::string range(long long low, long long high) {
    return std::to_string(low) + " to " + std::to_string(high);
}

int Checker::run() {
    // The loop returns on its first turn: one unknown element is enough to refuse the form, and an
    // empty list passes. The same shape is used for widgets, layouts and spacers.
    for (const FormOther &element : form_.otherElements)
        return fail(PanelReasons::kElement, {"<ui>", element.name}, element.line);
    const FormWidget &top = form_.top;
    at_ = top.line;
    // A dialog would close itself on Escape without a close request.
    if (top.className != "QWidget")
        return fail(PanelReasons::kTopLevel, {top.className});
    // A label's buddy, a stacking order or a tab stop may name a widget that comes later in the
    // file, so all names are gathered before any is looked up.
    collectNames(top);
    if (failed_)
        return ENGINE_ERR_FORMAT;
    // The top widget is depth 1 and counts as placed, since nothing around it could give it a
    // position.
    if (int rc = widget(top, 1, true, true))
        return rc;
    if (int rc = colours())
        return rc;
    // Each widget once at most: Designer writes no more, and the order
    // is built in one pass over them.
    std::set<std::string> stops;
    for (const FormOther &stop : form_.tabStops) {
        at_ = stop.line;
        if (!names_.count(stop.name))
            return fail(PanelReasons::kNoSuchWidget, {"<tabstops>", stop.name});
        if (!stops.insert(stop.name).second)
            return fail(PanelReasons::kTabStopTwice, {stop.name});
    }
    return fields();
}

// Adds w and all below it to names_, and refuses a second widget of the same name anywhere in the
// form. It returns nothing, so failed_ carries a failure out of the recursion and run() looks at
// it afterwards.
void Checker::collectNames(const FormWidget &w) {
    if (failed_)
        return;
    if (++widgets_ > PanelLimits::kWidgets) {
        fail(PanelReasons::kTooMany, {describe(w), std::to_string(PanelLimits::kWidgets)}, w.line);
        return;
    }
    if (!names_.insert(w.name).second) {
        fail(PanelReasons::kNameTwice, {w.name}, w.line);
        return;
    }
    for (const FormWidget &child : w.children)
        collectNames(child);
    if (w.layout)
        collectLayoutNames(*w.layout);
}

// Spacers count towards the widget limit but their names are not collected, so a spacer may share
// a name, and a tab stop or buddy cannot point at one. Nested layouts are not counted themselves,
// only what they hold.
void Checker::collectLayoutNames(const FormLayout &layout) {
    for (const FormLayoutItem &item : layout.items) {
        if (item.kind == FormLayoutItem::Widget)
            collectNames(item.widget);
        else if (item.kind == FormLayoutItem::Layout && item.layout)
            collectLayoutNames(*item.layout);
        else if (++widgets_ > PanelLimits::kWidgets && !failed_)
            fail(PanelReasons::kTooMany, {describe(item), std::to_string(PanelLimits::kWidgets)},
                 item.line);
    }
}

// `page`: a tab widget's page.
int Checker::widget(const FormWidget &w, int depth, bool top, bool placed, bool page) {
    // at_ is moved to the line of whatever is checked next, and set back to the widget's own line
    // after a loop over its attributes or properties.
    at_ = w.line;
    const std::string who = describe(w);
    if (depth > PanelLimits::kDepth)
        return fail(PanelReasons::kTooDeep, {who, std::to_string(PanelLimits::kDepth)});
    // This reason names the widget by its class and a clipped name instead of who, which would
    // bring in the overlong name itself.
    if (w.name.size() > PanelLimits::kText)
        return fail(PanelReasons::kValue,
                    {"widget (" + w.className + ")", "name", PanelClip(w.name, 40) + "...",
                     "up to " + std::to_string(PanelLimits::kText) + " bytes"});
    // Qt names the widgets inside its own "qt_...", and a control is found
    // by its name.
    if (w.name.compare(0, 3, "qt_") == 0)
        return fail(PanelReasons::kQtName, {who});
    static const ClassRule pageRule = {"QWidget", kPageProperties, true};
    // The top widget has no rule, so only the common properties and the two named further down are
    // open to it. A page gets a rule of its own, because a plain QWidget is judged differently as
    // a page than elsewhere.
    const ClassRule *rule = top ? nullptr : page ? &pageRule : classRule(w.className);
    if (page && w.className != "QWidget")
        return fail(PanelReasons::kPage, {who});
    // Attributes are allowed on a tab page alone, and there only its title, which is then checked
    // like a property.
    for (const auto &[name, value] : w.attributes) {
        at_ = value.line;
        if (!page || name != "title")
            return fail(PanelReasons::kElement, {who, "attribute name=\"" + name + "\""});
        if (int rc = property(who, name, value))
            return rc;
    }
    if (!top && !rule) {
        // Starts from the general answer and replaces it when kInstead has a better suggestion for
        // this very class.
        const char *use = kAnyClass;
        for (std::size_t i = 0; i < kInsteadCount; ++i)
            if (w.className == kInstead[i].name)
                use = kInstead[i].use;
        return fail(PanelReasons::kClass, {who, use});
    }
    at_ = w.line;
    for (const FormOther &element : w.otherElements)
        return fail(PanelReasons::kElement, {who, element.name}, element.line);
    if (!w.items.empty() && w.className != "QComboBox")
        return fail(PanelReasons::kItems, {who});
    // Designer's stacking order, which Qt follows by name: a name that
    // is no widget would be passed over without a word.
    std::set<std::string> stacked;
    // Names are looked up in the whole form, not just among this widget's children, and each may
    // stand only once in one widget's order.
    for (const FormOther &name : w.zorder) {
        if (!names_.count(name.name))
            return fail(PanelReasons::kNoSuchWidget, {"<zorder>", name.name}, name.line);
        if (!stacked.insert(name.name).second)
            return fail(PanelReasons::kZorder, {name.name}, name.line);
    }
    // The sheet and the palette are checked ahead of the other properties. The loop below skips
    // styleSheet for that reason, while palette still has to be on a list of known properties
    // there.
    if (const FormProperty *sheet = w.property("styleSheet")) {
        at_ = sheet->line;
        if (int rc = style(w, who, *sheet, top))
            return rc;
    }
    if (const FormProperty *palette = w.property("palette")) {
        at_ = palette->line;
        if (int rc = paletteReach(w, who, *palette, top))
            return rc;
    }
    for (const auto &[name, value] : w.properties) {
        if (name == "styleSheet")
            continue;
        at_ = value.line;
        // A property passes if it is common to all widgets, on the list of its class, or one of
        // the two for the top widget. Pages are kept from the common list, so only kPageProperties
        // counts for them.
        const bool known = (!page && FormWordListed(name, kCommon)) ||
                           (rule && FormWordListed(name, rule->properties)) ||
                           (top && (name == "windowTitle" || name == PANEL_PROPERTY_PANEL_ID));
        if (!known) {
            // A read-only number field gets a reason of its own rather than the general one for an
            // unknown property.
            if (name == "readOnly" && w.className == "QDoubleSpinBox")
                return fail(PanelReasons::kReadOnly, {who});
            return fail(PanelReasons::kProperty, {who, name});
        }
        if (int rc = property(who, name, value))
            return rc;
    }
    at_ = w.line;
    if (w.className == "QLabel") {
        const FormProperty *format = w.property("textFormat");
        // Only an explicit Qt::PlainText lets a label show something that looks like a tag.
        // Without a textFormat, or with any other, the text must not look rich.
        const bool plain = format && format->text == "Qt::PlainText";
        if (!plain && PanelMightBeRich(FormText(w, "text")))
            return fail(PanelReasons::kRich, {who});
        const std::string buddy = FormText(w, "buddy");
        // Asks whether the property is there, not whether its text is empty: a label without a
        // buddy is fine, but a buddy that is given must exist.
        if (w.property("buddy") && !names_.count(buddy))
            return fail(PanelReasons::kNoSuchWidget, {who, buddy});
    }
    if (w.className == "QComboBox" && w.items.size() > PanelLimits::kItems)
        return fail(PanelReasons::kValue, {who, "items", std::to_string(w.items.size()),
                                           "up to " + std::to_string(PanelLimits::kItems)});
    for (const std::string &item : w.items)
        if (item.size() > PanelLimits::kText)
            return fail(PanelReasons::kValue,
                        {who, "item", PanelClip(item, 40) + "...",
                         "up to " + std::to_string(PanelLimits::kText) + " bytes"});
    // Something has to say where a widget goes: a layout, a tab widget or its own geometry.
    // Widgets set directly inside a plain container therefore need the last.
    if (!placed && !w.property("geometry"))
        return fail(PanelReasons::kNoGeometry, {who});
    const bool holds = top || (rule && rule->holds);
    if (!holds && (w.layout || !w.children.empty()))
        return fail(PanelReasons::kHolder, {who});
    // Once a widget has a layout, its children must be items of it. The reason names the first
    // child left outside, at that child's line.
    if (w.layout && !w.children.empty())
        return fail(PanelReasons::kOutside, {describe(w.children.front())},
                    w.children.front().line);
    const bool tabs = w.className == "QTabWidget" && !top && !page;
    if (tabs) {
        const long pages = long(w.children.size());
        if (w.layout || pages < 1 || pages > PanelLimits::kPages)
            return fail(PanelReasons::kNoPages, {who, std::to_string(PanelLimits::kPages)});
        // Checked after the page count, so the range always has at least one value: with three
        // pages, 0 to 2.
        if (const FormProperty *current = w.property("currentIndex"))
            if (int rc = number(who, "currentIndex", *current, 0, pages - 1))
                return rc;
    }
    // Passing tabs twice makes each child of a tab widget both placed and a page; for any other
    // parent both are false.
    for (const FormWidget &child : w.children)
        if (int rc = widget(child, depth + 1, false, tabs, tabs))
            return rc;
    if (w.layout)
        return layout(*w.layout, depth + 1);
    return 0;
}

// Layouts and widgets share one depth count: with the top widget at 1, its layout is 2 and a
// widget in that layout 3. The walk goes back and forth between layout() and widget() until the
// limit stops it.
int Checker::layout(const FormLayout &l, int depth) {
    at_ = l.line;
    const std::string who = describe(l);
    if (depth > PanelLimits::kDepth)
        return fail(PanelReasons::kTooDeep, {who, std::to_string(PanelLimits::kDepth)});
    if (l.name.size() > PanelLimits::kText)
        return fail(PanelReasons::kValue,
                    {"layout (" + l.className + ")", "name", PanelClip(l.name, 40) + "...",
                     "up to " + std::to_string(PanelLimits::kText) + " bytes"});
    const bool grid = l.className == "QGridLayout";
    const bool form = l.className == "QFormLayout";
    if (!grid && !form && l.className != "QVBoxLayout" && l.className != "QHBoxLayout")
        return fail(PanelReasons::kLayout, {who});
    for (const FormOther &element : l.otherElements)
        return fail(PanelReasons::kElement, {who, element.name}, element.line);
    for (const auto &[name, value] : l.properties) {
        at_ = value.line;
        // Box layouts take only the plain spacing properties; grids and forms also take those of
        // kGridSpacing. Each spacing must be a number from 0 to kPixels, while a form's other
        // properties go through property().
        const bool spacing = FormWordListed(name, kLayoutSpacing) ||
                             ((grid || form) && FormWordListed(name, kGridSpacing));
        if (spacing) {
            if (int rc = number(who, name, value, 0, PanelLimits::kPixels))
                return rc;
        } else if (form && FormWordListed(name, kFormProperties)) {
            if (int rc = property(who, name, value))
                return rc;
        } else {
            return fail(PanelReasons::kProperty, {who, name});
        }
    }
    at_ = l.line;
    for (const auto &[name, text] : l.attributes) {
        const bool known = grid ? FormWordListed(name, kGridAttributes) : name == "stretch";
        if (!known)
            return fail(PanelReasons::kProperty, {who, name});
        // The name decides the limit for the numbers in the list: stretch factors go up to
        // kStretch, the rest are pixels.
        const bool stretch = name.find("stretch") != std::string::npos;
        if (int rc = list(who, name, text, stretch ? PanelLimits::kStretch : PanelLimits::kPixels))
            return rc;
    }
    // A form's cells: one label and one field a row, or one item across it.
    std::set<std::pair<int, int>> cells;
    for (const FormLayoutItem &item : l.items) {
        // What an item's place says is said of what it holds.
        at_ = item.line;
        const std::string held = describe(item);
        for (const auto &[name, text] : item.attributes) {
            // Only grids and forms place items by attributes, and a form has no rowspan. In a box
            // layout the order of the items decides, so any attribute there is refused.
            const bool known = grid ? FormWordListed(name, "row column rowspan colspan")
                                    : form && FormWordListed(name, "row column colspan");
            if (!known)
                return fail(PanelReasons::kProperty, {held, "item " + name});
            const bool span = name == "rowspan" || name == "colspan";
            long long n = 0;
            // Spans count from 1 and positions from 0. A grid's row or column ends at kGridLines -
            // 1 but its span at kGridLines; in a form the column is 0 or 1 and colspan 1 or 2.
            const long low = span ? 1 : 0;
            const long high = !form           ? PanelLimits::kGridLines - (span ? 0 : 1)
                              : name == "row" ? PanelLimits::kGridLines - 1
                              : span          ? 2
                                              : 1;
            if (!PanelNumber(text, &n) || n < low || n > high)
                return fail(PanelReasons::kValue, {held, name, text, range(low, high)});
        }
        if (form) {
            for (const char *name : {"row", "column"})
                if (!item.attributes.count(name))
                    return fail(PanelReasons::kValue,
                                {held, name, "",
                                 range(0, name[0] == 'r' ? PanelLimits::kGridLines - 1 : 1)});
            if (item.columnSpan > 1 && item.column != 0)
                return fail(PanelReasons::kValue, {held, "colspan", std::to_string(item.columnSpan),
                                                   "2 only from column 0"});
            // Across the row is the field's cell, as Qt keeps it.
            const int cell = item.columnSpan > 1 ? 1 : item.column;
            // An item across row 2 and a field at row 2, column 1 both give the pair {2, 1}, so
            // the second one is refused.
            if (!cells.insert({item.row, cell}).second)
                return fail(PanelReasons::kCellTwice,
                            {held, std::to_string(item.row), std::to_string(item.column), who});
        }
        if (grid) {
            for (const char *name : {"row", "column"})
                if (!item.attributes.count(name))
                    return fail(PanelReasons::kValue,
                                {held, name, "", range(0, PanelLimits::kGridLines - 1)});
            const std::string last =
                "cells up to row and column " + std::to_string(PanelLimits::kGridLines - 1);
            // Position and span may each be in range and still run off the grid together: a row of
            // kGridLines - 1 with a rowspan of 2 ends one line too far.
            if (item.row + item.rowSpan > PanelLimits::kGridLines)
                return fail(PanelReasons::kValue,
                            {held, "rowspan", std::to_string(item.rowSpan), last});
            if (item.column + item.columnSpan > PanelLimits::kGridLines)
                return fail(PanelReasons::kValue,
                            {held, "colspan", std::to_string(item.columnSpan), last});
        }
        // A spacer keeps its data in item.widget too, so the kind must be tested to tell it from a
        // real widget. Real widgets here count as placed by the layout and need no geometry.
        if (item.kind == FormLayoutItem::Widget) {
            if (int rc = widget(item.widget, depth + 1, false, true))
                return rc;
        } else if (item.kind == FormLayoutItem::Layout) {
            if (int rc = layout(*item.layout, depth + 1))
                return rc;
        } else if (int rc = spacer(item.widget)) {
            return rc;
        }
    }
    return 0;
}

// The length of the name is checked before who is made from the spacer, so later reasons carry a
// name of bounded size.
int Checker::spacer(const FormWidget &s) {
    at_ = s.line;
    if (s.name.size() > PanelLimits::kText)
        return fail(PanelReasons::kValue,
                    {"spacer", "name", PanelClip(s.name, 40) + "...",
                     "up to " + std::to_string(PanelLimits::kText) + " bytes"});
    const std::string who = describeSpacer(s);
    for (const FormOther &element : s.otherElements)
        return fail(PanelReasons::kElement, {who, element.name}, element.line);
    // A spacer holds nothing: Qt's form loader refuses a widget or layout
    // inside one, which the rest of the form would otherwise pass over.
    if (!s.children.empty())
        return fail(PanelReasons::kElement, {who, "widget"}, s.children.front().line);
    if (s.layout)
        return fail(PanelReasons::kElement, {who, "layout"}, s.layout->line);
    // Says which of the three was found first: items, then the stacking order, then attributes.
    if (!s.items.empty() || !s.zorder.empty() || !s.attributes.empty())
        return fail(PanelReasons::kElement,
                    {who, !s.items.empty()    ? "item"
                          : !s.zorder.empty() ? "zorder"
                                              : "attribute"},
                    s.line);
    for (const auto &[name, value] : s.properties) {
        at_ = value.line;
        if (!FormWordListed(name, kSpacerProperties))
            return fail(PanelReasons::kProperty, {who, name});
        if (int rc = property(who, name, value))
            return rc;
    }
    return 0;
}

} // namespace PanelVocabulary

namespace {

// Compares characters directly rather than through isspace(), so the answer does not depend on the
// locale.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
// Every byte from 0x80 up counts as a letter, so a '<' followed by any non-ASCII UTF-8 character
// can start a tag. This errs on the side of calling text rich.
bool isAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           (static_cast<unsigned char>(c) >= 0x80);
}

} // namespace

int PanelCheck(const Form &form, Reason *why) {
    return PanelVocabulary::Checker(form, why).run();
}

// What Qt's label takes for rich text, a little wider: the first line
// holds a tag, a "<!doctype" or an "&lt;". Whatever is taken as rich here is
// refused on every engine, so wider only means refused a little sooner.
bool PanelMightBeRich(const std::string &text) {
    std::size_t at = 0;
    while (at < text.size() && isSpace(text[at]))
        ++at;
    // An XML declaration is stepped over, with the space after it, so the scan starts at what
    // follows. If it never ends, at goes to the end of the text and the answer is false.
    if (text.compare(at, 5, "<?xml") == 0) {
        const std::size_t end = text.find("?>", at);
        at = end == std::string::npos ? text.size() : end + 2;
        while (at < text.size() && isSpace(text[at]))
            ++at;
    }
    // Stops at the first line break after the leading space: "a\n<b>" is plain, while "\n<b>" is
    // rich because that break was skipped above.
    for (; at < text.size() && text[at] != '\n'; ++at) {
        if (text.compare(at, 4, "&lt;") == 0)
            return true;
        if (text[at] != '<')
            continue;
        std::size_t i = at + 1;
        if (i < text.size() && (text[i] == '!' || text[i] == '/'))
            ++i;
        // The '>' may lie anywhere later, even on another line. "a < b" and "a <b" are plain, the
        // first for the space after '<', the second for want of a '>'; "a <b and c> d" is taken as
        // rich.
        if (i < text.size() && isAlnum(text[i]) && text.find('>', i) != std::string::npos)
            return true;
    }
    return false;
}
