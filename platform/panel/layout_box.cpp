// A box's items as a chain, and the sizes any layout needs: a box's along
// and across it, a grid's lines summed, a stack's most demanding page, a
// form's rows; each with its margins.
#include "platform/panel/layout_internal.h"

using namespace layout_internal;

namespace layout_internal {

// A box's links along it, with the spacing between non-empty items.
std::vector<LayoutLink> boxLinks(const LayoutBox &box, std::vector<ItemSizes> *sizes) {
    // Links and sizes both follow box.items index for index, and boxSizes reads them in pairs.
    // Sizes are appended, so the vector must come in empty.
    const bool horizontal = box.type == LayoutBox::Horizontal;
    const int spacing = horizontal ? box.horizontalSpacing : box.verticalSpacing;
    std::vector<LayoutLink> links(box.items.size());
    int previous = -1;
    for (std::size_t i = 0; i < box.items.size(); ++i) {
        const LayoutItem &item = box.items[i];
        const ItemSizes s = itemSizes(item);
        sizes->push_back(s);
        LayoutLink &link = links[i];
        if (!s.empty) {
            // Spacing is set on the last non-empty item once another one turns up, so nothing
            // follows the final item and empty items add none. For a widget, a spacer and a widget
            // with spacing 6, only link 0 gets 6, when i reaches 2.
            if (previous >= 0)
                links[std::size_t(previous)].spacing = spacing;
            previous = int(i);
        }
        const int stretch = at(box.stretch, i);
        link.minimum = horizontal ? s.minimum.width : s.minimum.height;
        link.hint = horizontal ? s.hint.width : s.hint.height;
        link.maximum = horizontal ? s.maximum.width : s.maximum.height;
        // The layout's own stretch beats the item's policy stretch, and only the former makes a
        // link expansive by itself. A layout stretch of 2 over a policy stretch of 1 gives 2 and
        // expansive; a layout stretch of 0 gives 1, expansive only if the item expands.
        link.expansive = (horizontal ? s.expandH : s.expandV) || stretch > 0;
        link.stretch =
            stretch ? stretch : (horizontal ? item.horizontalStretch : item.verticalStretch);
        link.empty = s.empty;
    }
    return links;
}

BoxSizes boxSizes(const LayoutBox &box) {
    BoxSizes b;
    // Each branch below works out the contents alone; the margins are added once, at the end.
    const LayoutSize margins{box.marginLeft + box.marginRight, box.marginTop + box.marginBottom};
    std::vector<ItemSizes> sizes;
    if (box.type == LayoutBox::Form) {
        b = formSizes(box, &sizes);
    } else if (box.type == LayoutBox::Stack) {
        // Pages do not limit the stack's maximum. Width and height are taken separately for the
        // rest: pages needing 200x100 and 150x180 make it 200x180.
        b.maximum = LayoutSize{kLayoutMax, kLayoutMax};
        for (const LayoutItem &item : box.items) {
            const ItemSizes s = itemSizes(item);
            b.minimum = expandedTo(b.minimum, s.minimum);
            b.hint = expandedTo(b.hint, s.hint);
            b.expandH = b.expandH || s.expandH;
            b.expandV = b.expandV || s.expandV;
            b.empty = b.empty && s.empty;
        }
    } else if (box.type == LayoutBox::Grid) {
        const GridLines g = gridLines(box, &sizes);
        // The first index is columns or rows, the second minimum, hint or maximum. Line maxima can
        // each be as large as kLayoutMax, so the sums are kept in long long until clampMax.
        long long sum[2][3] = {};
        for (int c = 0; c < 2; ++c)
            for (const LayoutLink &l : c == 0 ? g.columns : g.rows) {
                sum[c][0] += l.minimum + l.spacing;
                sum[c][1] += l.hint + l.spacing;
                sum[c][2] += l.maximum + l.spacing;
                (c == 0 ? b.expandH : b.expandV) |= l.expansive;
            }
        b.minimum = LayoutSize{clampMax(sum[0][0]), clampMax(sum[1][0])};
        b.hint = LayoutSize{clampMax(sum[0][1]), clampMax(sum[1][1])};
        b.maximum = LayoutSize{clampMax(sum[0][2]), clampMax(sum[1][2])};
        for (const ItemSizes &s : sizes)
            b.empty = b.empty && s.empty;
    } else {
        const bool horizontal = box.type == LayoutBox::Horizontal;
        const std::vector<LayoutLink> links = boxLinks(box, &sizes);
        long long minAlong = 0, hintAlong = 0, maxAlong = 0;
        int minAcross = 0, hintAcross = 0;
        int maxAcross = kLayoutMax;
        bool expAcross = false, dummy = true;
        for (std::size_t i = 0; i < links.size(); ++i) {
            const LayoutLink &l = links[i];
            const ItemSizes &s = sizes[i];
            // Along the box lengths add up, spacing included: minimums of 50 and 70 with spacing 6
            // make 126. Across it the items lie side by side, so the largest minimum and hint
            // count.
            minAlong += l.minimum + l.spacing;
            hintAlong += l.hint + l.spacing;
            maxAlong += l.maximum + l.spacing;
            maxExp(maxAcross, expAcross, dummy, horizontal ? s.maximum.height : s.maximum.width,
                   horizontal ? s.expandV : s.expandH, s.empty);
            minAcross = std::max(minAcross, horizontal ? s.minimum.height : s.minimum.width);
            hintAcross = std::max(hintAcross, horizontal ? s.hint.height : s.hint.width);
            (horizontal ? b.expandH : b.expandV) |= l.expansive;
            b.empty = b.empty && s.empty;
        }
        (horizontal ? b.expandV : b.expandH) = expAcross;
        LayoutSize minimum = horizontal ? LayoutSize{clampMax(minAlong), minAcross}
                                        : LayoutSize{minAcross, clampMax(minAlong)};
        LayoutSize maximum = horizontal ? LayoutSize{clampMax(maxAlong), maxAcross}
                                        : LayoutSize{maxAcross, clampMax(maxAlong)};
        LayoutSize hint = horizontal ? LayoutSize{clampMax(hintAlong), hintAcross}
                                     : LayoutSize{hintAcross, clampMax(hintAlong)};
        // The order matters. With a minimum of 100, a hint of 90 and a maximum of 80, the maximum
        // first rises to 100 and the hint then ends at 100; bounding by the old maximum would
        // leave the hint below the minimum.
        maximum = expandedTo(maximum, minimum);
        hint = boundedTo(expandedTo(hint, minimum), maximum);
        b.minimum = minimum;
        b.hint = hint;
        b.maximum = maximum;
    }
    b.minimum = LayoutSize{b.minimum.width + margins.width, b.minimum.height + margins.height};
    b.hint = LayoutSize{b.hint.width + margins.width, b.hint.height + margins.height};
    // An unlimited box stays at kLayoutMax: 524287 plus margins of 18 is cut back to 524287.
    b.maximum = boundedTo(LayoutSize{clampMax(0LL + b.maximum.width + margins.width),
                                     clampMax(0LL + b.maximum.height + margins.height)},
                          LayoutSize{kLayoutMax, kLayoutMax});
    return b;
}

} // namespace layout_internal

void LayoutSizes(const LayoutBox &box, LayoutSize *minimum, LayoutSize *preferred) {
    // Both results include the margins; the maximum and the expansion flags stay internal.
    const BoxSizes b = boxSizes(box);
    *minimum = b.minimum;
    *preferred = b.hint;
}
