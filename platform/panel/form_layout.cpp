/*
 * Turns a form's layout tree into the LayoutBox tree that the arithmetic works on. readLayout
 * builds a box item by item and widgetItem calls back into it for a widget's own layout, so the
 * two recurse together down nested layouts and tab pages. Values written in the form come through
 * small lookups that give a default when the entry is missing; the rest comes from the reader's
 * measure callback. Lengths are scaled as they are stored in a box, so whatever is handed down the
 * recursion is still in the file's pixels. The line helpers at the end stand apart from that walk
 * and work from a widget's class and shape.
 */
#include "platform/panel/form_layout.h"

#include <algorithm>
#include <initializer_list>

namespace {

// The check has bounded every number before a layout is read.
int number(const std::string &text, int fallback) {
    // Text for which PanelNumber returns false gives the fallback, just as a missing entry does in
    // the callers. The cast to int relies on the bound stated above.
    long long n = 0;
    return PanelNumber(text, &n) ? int(n) : fallback;
}

int property(const std::map<std::string, FormProperty> &properties, const char *name,
             int fallback) {
    auto it = properties.find(name);
    return it == properties.end() ? fallback : number(it->second.text, fallback);
}

std::vector<int> numbers(const std::map<std::string, std::string> &attributes, const char *name,
                         const std::function<int(int)> &scale) {
    // The result is positional: entry i belongs to item, row or column i. An entry that does not
    // read as a number becomes scale(0) instead of being dropped, which would shift the ones after
    // it.
    std::vector<int> out;
    auto it = attributes.find(name);
    if (it == attributes.end())
        return out;
    const std::string &text = it->second;
    std::size_t at = 0;
    // With "1,0,2" the commas are at 1 and 3, the last entry ends at size 5, and at becomes 6,
    // which ends the loop. The test is <= so that an entry after a trailing comma still counts.
    while (at <= text.size()) {
        // find gives npos when no comma is left, and npos is larger than any size, so min turns it
        // into the end of the text.
        const std::size_t comma = std::min(text.find(',', at), text.size());
        out.push_back(scale(number(text.substr(at, comma - at), 0)));
        at = comma + 1;
    }
    return out;
}

std::string enumName(const std::string &text) {
    // Forms may write a value with or without its scope: "QSizePolicy::Expanding" has its last
    // colons at 11 and gives the text from 13, "Expanding", while a bare "Expanding" comes back
    // unchanged.
    const std::size_t colons = text.rfind("::");
    return colons == std::string::npos ? text : text.substr(colons + 2);
}

// Whether a set of Qt flags, as Designer writes it, holds any of `names`.
bool anyFlag(const std::string &set, std::initializer_list<const char *> names) {
    std::size_t at = 0;
    while (at <= set.size()) {
        const std::size_t bar = std::min(set.find('|', at), set.size());
        // Flags are compared whole and without their scope, so "Qt::AlignVCenter" does not count
        // as "AlignCenter".
        const std::string flag = enumName(set.substr(at, bar - at));
        for (const char *name : names)
            if (flag == name)
                return true;
        at = bar + 1;
    }
    return false;
}

std::string text(const std::map<std::string, FormProperty> &properties, const char *name) {
    auto it = properties.find(name);
    return it == properties.end() ? std::string() : it->second.text;
}

// A form layout's own properties; left to the style, they are what Qt's
// desktop styles give: labels at the left, fields that may grow growing,
// the form at the top left.
void readForm(const FormLayout &layout, LayoutBox *box) {
    const auto &p = layout.properties;
    // Leading and trailing are left and right: panels are laid out left to right.
    box->labelsRight = anyFlag(text(p, "labelAlignment"), {"AlignRight", "AlignTrailing"});
    // AlignCenter means centred both ways in Qt, so it is tested on both axes.
    // "Qt::AlignRight|Qt::AlignVCenter" gives Trailing across and Centred down. A missing property
    // matches no flag and ends at Leading on both.
    const std::string form = text(p, "formAlignment");
    box->formHorizontal = anyFlag(form, {"AlignHCenter", "AlignCenter"})   ? LayoutBox::Centred
                          : anyFlag(form, {"AlignRight", "AlignTrailing"}) ? LayoutBox::Trailing
                                                                           : LayoutBox::Leading;
    box->formVertical = anyFlag(form, {"AlignBottom"})                   ? LayoutBox::Trailing
                        : anyFlag(form, {"AlignVCenter", "AlignCenter"}) ? LayoutBox::Centred
                                                                         : LayoutBox::Leading;
    const std::string growth = enumName(text(p, "fieldGrowthPolicy"));
    box->growth = growth == "FieldsStayAtSizeHint"  ? LayoutBox::FieldsStayAtSizeHint
                  : growth == "ExpandingFieldsGrow" ? LayoutBox::ExpandingFieldsGrow
                                                    : LayoutBox::AllNonFixedFieldsGrow;
}

int part(const FormProperty *p, const char *key, int fallback) {
    // A null property is allowed, so the result of a property lookup can be passed on without a
    // test.
    if (!p)
        return fallback;
    auto it = p->parts.find(key);
    return it == p->parts.end() ? fallback : number(it->second, fallback);
}

LayoutSize sizeOf(const FormProperty *p, int fallback, const std::function<int(int)> &scale) {
    // kLayoutWidgetMax stands for "no limit", not for a length. Scaled by a half it would become a
    // real limit of about 8 million pixels, so it passes through untouched. Width and height fall
    // back separately: a maximum with only a width leaves the height unlimited.
    auto scaled = [&](int v) { return v == kLayoutWidgetMax ? v : scale(v); };
    return LayoutSize{scaled(part(p, "width", fallback)), scaled(part(p, "height", fallback))};
}

LayoutBox readLayout(const FormLayout &layout, LayoutOwner owner, int inherited,
                     const LayoutReader &reader);

// `owner`: whose margins the widget's own layout has by default; a tab
// widget's page has a window's, as Qt's form loader makes pages apart
// from their tab widget.
LayoutItem widgetItem(const FormWidget &widget, const LayoutReader &reader,
                      LayoutOwner owner = LayoutOwner::Widget) {
    // The measured values are already in the panel's pixels and are copied unscaled.
    const LayoutMeasured m = reader.measure(widget);
    LayoutItem item;
    item.kind = LayoutItem::Widget;
    item.id = m.id;
    item.minimum = m.minimum;
    item.preferred = m.preferred;
    item.horizontal = m.horizontal;
    item.vertical = m.vertical;
    item.insetLeft = m.insetLeft;
    item.insetTop = m.insetTop;
    item.insetRight = m.insetRight;
    item.insetBottom = m.insetBottom;
    // This comes after the measured policies are copied, so the file wins, but for each direction
    // separately: a policy with only hsizetype leaves the measured vertical one in place. The
    // stretch factors come from the file alone.
    if (const FormProperty *policy = widget.property("sizePolicy")) {
        auto type = [&](const char *name, LayoutPolicy *out) {
            auto it = policy->attributes.find(name);
            if (it != policy->attributes.end())
                *out = LayoutPolicyNamed(it->second.c_str());
        };
        type("hsizetype", &item.horizontal);
        type("vsizetype", &item.vertical);
        item.horizontalStretch = part(policy, "horstretch", 0);
        item.verticalStretch = part(policy, "verstretch", 0);
    }
    item.minimumSize = sizeOf(widget.property("minimumSize"), 0, reader.scale);
    item.maximumSize = sizeOf(widget.property("maximumSize"), kLayoutWidgetMax, reader.scale);
    // A widget's own layout starts again from a spacing of 6; only a layout nested directly in
    // another inherits its parent's spacing.
    if (widget.layout)
        item.inner = std::make_shared<LayoutBox>(readLayout(*widget.layout, owner, 6, reader));
    // A tab widget's pages, each a widget with its own layout.
    if (widget.className == "QTabWidget") {
        item.inner = std::make_shared<LayoutBox>();
        item.inner->type = LayoutBox::Stack;
        // A LayoutBox starts with margins of 9. The stack must add none, since each page's own
        // layout brings its margins and the tab widget's frame is in the insets measured above.
        item.inner->marginLeft = item.inner->marginTop = item.inner->marginRight =
            item.inner->marginBottom = 0;
        for (const FormWidget &page : widget.children)
            item.inner->items.push_back(widgetItem(page, reader, LayoutOwner::Window));
    }
    return item;
}

LayoutItem spacerItem(const FormWidget &spacer, const LayoutReader &reader) {
    LayoutItem item;
    item.kind = LayoutItem::Spacer;
    item.preferred = sizeOf(spacer.property("sizeHint"), 0, reader.scale);
    // A spacer without an orientation counts as horizontal.
    const bool vertical = enumName(FormText(spacer, "orientation")) == "Vertical";
    const std::string type = enumName(FormText(spacer, "sizeType"));
    const LayoutPolicy policy = LayoutPolicyNamed(type.empty() ? "Expanding" : type.c_str());
    // The spacer's own policy applies only along its orientation. A horizontal one with no
    // sizeType is Expanding across and Minimum down, so it pushes its neighbours apart in one
    // direction without asking for extra space in the other.
    item.horizontal = vertical ? LayoutPolicyNamed("Minimum") : policy;
    item.vertical = vertical ? policy : LayoutPolicyNamed("Minimum");
    return item;
}

// `inherited`: the spacing the layout has unless the file says, in the
// file's pixels: a nested layout takes its parent's, as in Qt.
LayoutBox readLayout(const FormLayout &layout, LayoutOwner owner, int inherited,
                     const LayoutReader &reader) {
    LayoutBox box;
    // Any other class name is laid out as a vertical box.
    box.type = layout.className == "QHBoxLayout"   ? LayoutBox::Horizontal
               : layout.className == "QGridLayout" ? LayoutBox::Grid
               : layout.className == "QFormLayout" ? LayoutBox::Form
                                                   : LayoutBox::Vertical;
    if (box.type == LayoutBox::Form)
        readForm(layout, &box);
    // These defaults are in the file's pixels, like the written margins, so both go through the
    // same scaling below.
    const int margin = owner == LayoutOwner::Window ? 11 : owner == LayoutOwner::Widget ? 9 : 0;
    box.marginLeft = reader.scale(property(layout.properties, "leftMargin", margin));
    box.marginTop = reader.scale(property(layout.properties, "topMargin", margin));
    box.marginRight = reader.scale(property(layout.properties, "rightMargin", margin));
    box.marginBottom = reader.scale(property(layout.properties, "bottomMargin", margin));
    // Each value falls back to the one before it. With 6 inherited, a spacing of 4 and a
    // horizontalSpacing of 10, the result is 10 across and 4 down.
    const int spacing = property(layout.properties, "spacing", inherited);
    const int horizontal = property(layout.properties, "horizontalSpacing", spacing);
    const int vertical = property(layout.properties, "verticalSpacing", spacing);
    // Only the box gets scaled spacing. The plain values are kept for nested layouts, which scale
    // what they inherit themselves; passing on the scaled ones would scale them twice.
    box.horizontalSpacing = reader.scale(horizontal);
    box.verticalSpacing = reader.scale(vertical);
    // A grid or form passes on one spacing only when it has one for both ways.
    const int passed = horizontal == vertical ? horizontal : 6;
    // Stretch factors are proportions, not lengths, so they are kept as written, while the minimum
    // row heights and column widths are scaled.
    const auto plain = [](int v) { return v; };
    box.stretch = numbers(layout.attributes, "stretch", plain);
    box.rowStretch = numbers(layout.attributes, "rowstretch", plain);
    box.columnStretch = numbers(layout.attributes, "columnstretch", plain);
    box.rowMinimum = numbers(layout.attributes, "rowminimumheight", reader.scale);
    box.columnMinimum = numbers(layout.attributes, "columnminimumwidth", reader.scale);
    for (const FormLayoutItem &source : layout.items) {
        LayoutItem item;
        if (source.kind == FormLayoutItem::Widget) {
            item = widgetItem(source.widget, reader);
        } else if (source.kind == FormLayoutItem::Layout && source.layout) {
            item.kind = LayoutItem::Nested;
            item.inner = std::make_shared<LayoutBox>(
                readLayout(*source.layout, LayoutOwner::Layout, passed, reader));
        } else {
            // Reached for a spacer, whose properties sit in the item's widget, and for a layout
            // item that holds no layout, so the null pointer is never followed.
            item = spacerItem(source.widget, reader);
        }
        // The helpers see only the widget and leave the default cell, so the position is copied
        // here, after the item has been assigned.
        item.row = source.row;
        item.column = source.column;
        item.rowSpan = source.rowSpan;
        item.columnSpan = source.columnSpan;
        box.items.push_back(item);
    }
    return box;
}

} // namespace

LayoutBox LayoutOfForm(const FormLayout &layout, LayoutOwner owner, const LayoutReader &reader) {
    return readLayout(layout, owner, 6, reader);
}

LayoutLine LayoutLineOf(const FormWidget &widget) {
    if (widget.className != "Line" && widget.className != "QFrame")
        return LayoutLine::None;
    // A written frameShape decides for both classes. A QFrame without one is no line, while a Line
    // without one goes on to its orientation.
    std::string shape = enumName(FormText(widget, "frameShape"));
    // Qt's form loader makes a Line a frame shaped HLine, and turns its
    // orientation into the shape: anything but Horizontal is VLine.
    if (widget.className == "Line" && shape.empty()) {
        const std::string orientation = enumName(FormText(widget, "orientation"));
        shape = orientation.empty() || orientation == "Horizontal" ? "HLine" : "VLine";
    }
    return shape == "HLine"   ? LayoutLine::Horizontal
           : shape == "VLine" ? LayoutLine::Vertical
                              : LayoutLine::None;
}

void LayoutClassPolicies(const FormWidget &widget, LayoutPolicy *horizontal,
                         LayoutPolicy *vertical) {
    const std::string &cls = widget.className;
    // Classes not named below keep Preferred both ways.
    const char *across = "Preferred";
    const char *down = "Preferred";
    // A line takes its 3 pixels across and may grow along itself; any
    // other frame (QFrame::setFrameStyle), a label and a group box are
    // Preferred both ways.
    const LayoutLine line = LayoutLineOf(widget);
    if (line == LayoutLine::Horizontal) {
        across = "Minimum";
        down = "Fixed";
    } else if (line == LayoutLine::Vertical) {
        across = "Fixed";
        down = "Minimum";
    } else if (cls == "QPushButton" || cls == "QDoubleSpinBox") {
        // Minimum lets these widen past their size hint but not shrink below it; a combo box stays
        // Preferred across and may do both.
        across = "Minimum";
        down = "Fixed";
    } else if (cls == "QComboBox") {
        down = "Fixed";
    } else if (cls == "QTabWidget") {
        across = down = "Expanding";
    }
    *horizontal = LayoutPolicyNamed(across);
    *vertical = LayoutPolicyNamed(down);
}
