#include "platform/panel/vocabulary_check.h"

#include <algorithm>

namespace PanelVocabulary {

namespace {

struct Rect {
    long long x = 0, y = 0, width = 0, height = 0;
};

bool within(const Rect &r, const Rect &outer) {
    return r.x >= outer.x && r.y >= outer.y && r.x + r.width <= outer.x + outer.width &&
           r.y + r.height <= outer.y + outer.height;
}

bool meet(const Rect &a, const Rect &b) {
    return a.width > 0 && a.height > 0 && b.width > 0 && b.height > 0 && a.x < b.x + b.width &&
           b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

long long partOf(const FormWidget &w, const char *property, const char *key, long long fallback) {
    const FormProperty *p = w.property(property);
    if (!p)
        return fallback;
    auto it = p->parts.find(key);
    long long n = 0;
    return it != p->parts.end() && PanelNumber(it->second, &n) ? n : fallback;
}

// A size as Qt gives a widget it is told: within its minimum and maximum
// sizes. The Win32 engine sizes the window the same way.
long long held(const FormWidget &w, const char *key, long long given) {
    const long long most = partOf(w, "maximumSize", key, PanelLimits::kNoMaximum);
    return std::max(std::min(given, most), partOf(w, "minimumSize", key, 0));
}

// One widget in the order the panel paints them: depth first, a widget
// before what it holds, each parent's children in the file's order, those
// its <zorder> names raised in turn, as Qt's form loader does.
struct Painted {
    const FormWidget *widget = nullptr;
    int parent = -1; // its index in the order; -1 for the window itself
    // The widget whose rectangle the rectangles below are in: the window,
    // or one a layout or a tab widget places, whose size the file does not
    // give. `byHand` widgets are placed by their geometry inside it.
    int frame = 0;
    bool byHand = false;
    // Qt holds a widget's geometry within its minimum and maximum sizes,
    // the Win32 engine takes the geometry as it is: what both show of it,
    // and what either covers. The window's is its own size on both.
    Rect least, most;
};

void paint(const FormWidget &w, int parent, int frame, long long x, long long y, bool byHand,
           std::vector<Painted> *order);

void paintLayout(const FormLayout &layout, int parent, std::vector<Painted> *order) {
    for (const FormLayoutItem &item : layout.items) {
        if (item.kind == FormLayoutItem::Widget)
            paint(item.widget, parent, 0, 0, 0, false, order);
        else if (item.kind == FormLayoutItem::Layout && item.layout)
            paintLayout(*item.layout, parent, order);
    }
}

void paint(const FormWidget &w, int parent, int frame, long long x, long long y, bool byHand,
           std::vector<Painted> *order) {
    const int at = int(order->size());
    Painted p;
    p.widget = &w;
    p.parent = parent;
    p.frame = byHand ? frame : at;
    p.byHand = byHand;
    if (byHand || parent < 0) {
        // The window without a geometry is the size the Win32 engine gives it.
        const long long width = partOf(w, "geometry", "width", byHand ? 0 : 400);
        const long long height = partOf(w, "geometry", "height", byHand ? 0 : 300);
        const long long heldWidth = held(w, "width", width);
        const long long heldHeight = held(w, "height", height);
        const long long left = byHand ? x + partOf(w, "geometry", "x", 0) : 0;
        const long long top = byHand ? y + partOf(w, "geometry", "y", 0) : 0;
        if (byHand) {
            p.least = {left, top, std::min(width, heldWidth), std::min(height, heldHeight)};
            p.most = {left, top, std::max(width, heldWidth), std::max(height, heldHeight)};
        } else {
            p.least = p.most = {0, 0, heldWidth, heldHeight};
        }
    }
    order->push_back(p);
    if (w.layout) {
        paintLayout(*w.layout, at, order);
        return;
    }
    // A tab widget's pages are placed by it.
    const bool pages = w.className == "QTabWidget" && parent >= 0;
    std::vector<const FormWidget *> children;
    for (const FormWidget &child : w.children)
        children.push_back(&child);
    for (const FormOther &name : w.zorder) {
        auto it = std::find_if(children.begin(), children.end(),
                               [&](const FormWidget *c) { return c->name == name.name; });
        if (it == children.end())
            continue; // not a child of this widget: Qt raises only its own
        const FormWidget *raised = *it;
        children.erase(it);
        children.push_back(raised);
    }
    const long long left = byHand ? p.least.x : 0;
    const long long top = byHand ? p.least.y : 0;
    for (const FormWidget *child : children)
        paint(*child, at, p.frame, left, top, !pages, order);
}

} // namespace

// A station field is for the operator to see: one placed by its geometry
// that shows nothing, lies outside the window or a widget it is in (which
// cuts it off on Linux, not on Windows), or meets a widget that may be
// drawn over it,
// would still be reached by Tab, its label's mnemonic and Enter. Where a
// layout or a tab widget places a widget, the size of what is inside it is
// the layout's to decide: only what the file gives is held to.
int Checker::fields() {
    std::vector<Painted> order;
    paint(form_.top, -1, 0, 0, 0, false, &order);
    for (std::size_t i = 0; i < order.size(); ++i) {
        const Painted &field = order[i];
        if (!field.byHand || field.widget->className != "QDoubleSpinBox")
            continue;
        const std::string &name = field.widget->name;
        at_ = field.widget->line;
        if (field.least.width <= 0 || field.least.height <= 0)
            return fail(PanelReasons::kFieldEmpty, {name, std::to_string(field.least.width),
                                                    std::to_string(field.least.height)});
        for (int up = field.parent; up >= 0; up = order[std::size_t(up)].parent) {
            const Painted &around = order[std::size_t(up)];
            if (around.parent < 0) {
                if (!within(field.most, around.least))
                    return fail(PanelReasons::kFieldOutsideWindow,
                                {name, std::to_string(around.least.width),
                                 std::to_string(around.least.height)});
            } else if (around.byHand ? !within(field.most, around.least)
                                     : field.most.x < 0 || field.most.y < 0) {
                return fail(PanelReasons::kFieldOutside, {name, describe(*around.widget)});
            }
            if (!around.byHand)
                break;
        }
        // The Win32 engine's controls are all the window's own: a widget
        // is not cut off by the one it is in. And they are stacked in the
        // order it makes them, not by <zorder>, and may draw into each
        // other where they meet: any widget but those the field is in may
        // be drawn over it, whichever comes first here.
        std::vector<bool> around(order.size(), false);
        for (int up = field.parent; up >= 0; up = order[std::size_t(up)].parent)
            around[std::size_t(up)] = true;
        for (std::size_t j = 0; j < order.size(); ++j) {
            const Painted &over = order[j];
            if (j != i && !around[j] && over.byHand && over.frame == field.frame &&
                meet(over.most, field.most))
                return fail(PanelReasons::kFieldCovered, {name, describe(*over.widget)});
        }
    }
    return 0;
}

} // namespace PanelVocabulary
