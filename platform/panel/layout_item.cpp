// What a layout sees of one item: a widget's sizes from its hints, its
// limits and its size policies; a spacer's; a nested layout's.
#include "platform/panel/layout_internal.h"

#include <cstring>

using namespace layout_internal;

namespace {

// A widget's own size hints, its layout's included, as the widget reports
// them: what it measures, or what its layout needs inside its frame.
void widgetHints(const LayoutItem &item, LayoutSize *minimumHint, LayoutSize *hint,
                 bool *layoutExpandH, bool *layoutExpandV) {
    *minimumHint = item.minimum;
    *hint = item.preferred;
    *layoutExpandH = *layoutExpandV = false;
    if (!item.inner)
        return;
    const BoxSizes inner = boxSizes(*item.inner);
    const LayoutSize insets{item.insetLeft + item.insetRight, item.insetTop + item.insetBottom};
    *minimumHint = expandedTo(*minimumHint, LayoutSize{inner.minimum.width + insets.width,
                                                       inner.minimum.height + insets.height});
    *hint = expandedTo(
        *hint, LayoutSize{inner.hint.width + insets.width, inner.hint.height + insets.height});
    *layoutExpandH = inner.expandH;
    *layoutExpandV = inner.expandV;
}

int smartMin(int hint, int minimumHint, const LayoutPolicy &p) {
    if (p.ignore)
        return 0;
    return p.shrink ? minimumHint : std::max(hint, minimumHint);
}

} // namespace

namespace layout_internal {

ItemSizes itemSizes(const LayoutItem &item) {
    ItemSizes s;
    if (item.kind == LayoutItem::Spacer) {
        const LayoutSize size = item.preferred;
        s.hint = size;
        s.minimum = LayoutSize{item.horizontal.shrink ? 0 : size.width,
                               item.vertical.shrink ? 0 : size.height};
        s.maximum = LayoutSize{item.horizontal.grow ? kLayoutMax : size.width,
                               item.vertical.grow ? kLayoutMax : size.height};
        s.expandH = item.horizontal.expand;
        s.expandV = item.vertical.expand;
        s.empty = true;
        return s;
    }
    if (item.kind == LayoutItem::Nested) {
        const BoxSizes b = boxSizes(*item.inner);
        s.minimum = b.minimum;
        s.hint = b.hint;
        s.maximum = b.maximum;
        s.expandH = b.expandH;
        s.expandV = b.expandV;
        s.empty = b.empty;
        return s;
    }
    LayoutSize minimumHint, hint;
    bool layoutH = false, layoutV = false;
    widgetHints(item, &minimumHint, &hint, &layoutH, &layoutV);
    // The item's size hint: the widget's, within its own limits.
    LayoutSize h = expandedTo(hint, minimumHint);
    h = expandedTo(boundedTo(h, item.maximumSize), item.minimumSize);
    if (item.horizontal.ignore)
        h.width = 0;
    if (item.vertical.ignore)
        h.height = 0;
    s.hint = h;
    // Its minimum: the minimum hint where the policy lets it shrink.
    LayoutSize m{smartMin(hint.width, minimumHint.width, item.horizontal),
                 smartMin(hint.height, minimumHint.height, item.vertical)};
    m = boundedTo(m, item.maximumSize);
    if (item.minimumSize.width > 0)
        m.width = item.minimumSize.width;
    if (item.minimumSize.height > 0)
        m.height = item.minimumSize.height;
    s.minimum = expandedTo(m, LayoutSize{0, 0});
    // Its maximum: the hint where the policy does not let it grow.
    const LayoutSize full = expandedTo(expandedTo(hint, minimumHint), item.minimumSize);
    LayoutSize x = item.maximumSize;
    if (x.width == kLayoutWidgetMax && !item.horizontal.grow)
        x.width = full.width;
    if (x.height == kLayoutWidgetMax && !item.vertical.grow)
        x.height = full.height;
    s.maximum = x;
    s.expandH = item.horizontal.expand || (item.inner && item.horizontal.grow && layoutH);
    s.expandV = item.vertical.expand || (item.inner && item.vertical.grow && layoutV);
    return s;
}

// Qt's rule for the maximum of items side by side across a line.
void maxExp(int &max, bool &exp, bool &empty, int boxMax, bool boxExp, bool boxEmpty) {
    if (exp) {
        if (boxExp)
            max = std::max(max, boxMax);
    } else {
        if (boxExp || (empty && (!boxEmpty || max == 0)))
            max = boxMax;
        else if (empty == boxEmpty)
            max = std::min(max, boxMax);
    }
    exp = exp || boxExp;
    empty = empty && boxEmpty;
}

} // namespace layout_internal

LayoutPolicy LayoutPolicyNamed(const char *name) {
    struct Named {
        const char *name;
        LayoutPolicy policy;
    };
    static const Named named[] = {
        {"Fixed", {false, false, false, false}},  {"Minimum", {true, false, false, false}},
        {"Maximum", {false, true, false, false}}, {"Preferred", {true, true, false, false}},
        {"Expanding", {true, true, true, false}}, {"MinimumExpanding", {true, false, true, false}},
        {"Ignored", {true, true, false, true}},
    };
    for (const Named &n : named)
        if (std::strcmp(n.name, name) == 0)
            return n.policy;
    return {true, true, false, false};
}
