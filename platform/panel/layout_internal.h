// What the pieces of the layout arithmetic share, and no one else sees:
//
//   layout_item.cpp    what a layout sees of one item: its sizes
//   layout_chain.cpp   LayoutChain: space shared along one direction
//   layout_box.cpp     a box's items as a chain; any layout's sizes
//   layout_grid.cpp    a grid's rows and columns as chains
//   layout_form.cpp    a form's rows, labels beside their fields
//   layout_place.cpp   where each widget goes in a rectangle
#ifndef KELVADRO_PLATFORM_PANEL_LAYOUT_INTERNAL_H
#define KELVADRO_PLATFORM_PANEL_LAYOUT_INTERNAL_H

#include "platform/panel/layout.h"

#include <algorithm>
#include <cstddef>

namespace layout_internal {

// What a layout sees of an item, per direction: Qt's layout item sizes.
struct ItemSizes {
    LayoutSize minimum, hint, maximum;
    bool expandH = false, expandV = false;
    bool empty = false;
};

struct BoxSizes {
    LayoutSize minimum, hint, maximum;
    bool expandH = false, expandV = false;
    bool empty = true;
};

inline int clampMax(long long v) {
    return int(std::min<long long>(v, kLayoutMax));
}

inline LayoutSize expandedTo(LayoutSize a, LayoutSize b) {
    return LayoutSize{std::max(a.width, b.width), std::max(a.height, b.height)};
}

inline LayoutSize boundedTo(LayoutSize a, LayoutSize b) {
    return LayoutSize{std::min(a.width, b.width), std::min(a.height, b.height)};
}

inline int at(const std::vector<int> &values, std::size_t i) {
    return i < values.size() ? values[i] : 0;
}

// layout_item.cpp
ItemSizes itemSizes(const LayoutItem &item);
void maxExp(int &max, bool &exp, bool &empty, int boxMax, bool boxExp, bool boxEmpty);

// layout_box.cpp
BoxSizes boxSizes(const LayoutBox &box);
std::vector<LayoutLink> boxLinks(const LayoutBox &box, std::vector<ItemSizes> *sizes);

// layout_grid.cpp
// A grid's rows (columns false) or columns: Qt's grid set-up.
struct GridLines {
    std::vector<LayoutLink> rows, columns;
};
GridLines gridLines(const LayoutBox &box, std::vector<ItemSizes> *sizes);

// layout_form.cpp
// A form layout, as Qt's form layout works it out with rows never wrapped:
// each row's label and field (or one item across the row), the label
// column as wide as its widest label, the field column taking the rest.
struct FormItem {
    int index = -1; // in the box's items
    ItemSizes sizes;
    LayoutSize maximum; // the sizes' maximum, narrowed by the growth policy
    int gap = 0;        // fields: the spacing from the label column
    int row = 0;        // in the chain
    int position = 0, width = 0;
};

struct FormRows {
    std::vector<FormItem> labels, fields; // per row; index -1: none
    std::vector<bool> across;             // the field spans the row
    std::vector<LayoutLink> chain;        // first and last: the form's stretch
    int minimumWidth = 0, hintWidth = 0;
    bool expandH = false, expandV = false, empty = true;
    int labelWidth = 0, maximumWidth = 0;
};

FormRows formRows(const LayoutBox &box, std::vector<ItemSizes> *sizes);
void formChain(const LayoutBox &box, FormRows &f, int width);
BoxSizes formSizes(const LayoutBox &box, std::vector<ItemSizes> *sizes);

} // namespace layout_internal

#endif
