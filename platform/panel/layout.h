// Designer's layouts as plain arithmetic, for an engine whose controls have
// no layouts of their own: boxes and grids with margins, spacing, stretch
// factors, size policies and size limits, nested, and widgets (a group box,
// a frame) that hold a layout inside a frame; form layouts, labels beside
// their fields; and a tab widget's pages, one above the other. The rules are Qt's own, step
// for step, so that a panel lays out on Windows as Qt lays it out on Linux;
// the tests hold the two side by side. No system header: the tests run
// anywhere.
//
//   LayoutSizes   a layout's minimum and preferred size
//   LayoutPlace   where each widget goes in a given rectangle
//   LayoutChain   one direction of a box or grid: lengths and positions
//
// Sizes are in pixels. A widget is named by its `id`; LayoutPlace writes
// one rectangle per id it meets.
#ifndef KELVADRO_PLATFORM_PANEL_LAYOUT_H
#define KELVADRO_PLATFORM_PANEL_LAYOUT_H

#include <map>
#include <memory>
#include <vector>

// Qt's "no limit" for a layout item, and for a widget's maximum size.
const int kLayoutMax = 524287;
const int kLayoutWidgetMax = 16777215;

struct LayoutSize {
    int width = 0;
    int height = 0;
};

struct LayoutRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Per direction, as Designer's size policies say: whether the item may
// grow past its preferred size, shrink below it, wants extra space before
// items that merely may grow, and whether its size hint counts at all.
struct LayoutPolicy {
    bool grow = true;
    bool shrink = true;
    bool expand = false;
    bool ignore = false;
};

// Designer's policy names: Fixed, Minimum, Maximum, Preferred, Expanding,
// MinimumExpanding, Ignored; Preferred for an unknown name.
LayoutPolicy LayoutPolicyNamed(const char *name);

struct LayoutBox;

struct LayoutItem {
    enum Kind { Widget, Spacer, Nested } kind = Widget;
    int id = -1;            // Widget: the widget
    LayoutSize minimum;     // Widget: its minimum size hint
    LayoutSize preferred;   // Widget: its size hint; Spacer: its size
    LayoutSize minimumSize; // Widget: set in the file (0: not set)
    LayoutSize maximumSize{kLayoutWidgetMax, kLayoutWidgetMax}; // Widget: set in the file
    LayoutPolicy horizontal;                                    // Widget, Spacer
    LayoutPolicy vertical;                                      // Widget, Spacer
    int horizontalStretch = 0, verticalStretch = 0;             // the size policy's
    std::shared_ptr<LayoutBox> inner;                           // Nested; or a Widget's own layout
    int insetLeft = 0, insetTop = 0, insetRight = 0, insetBottom = 0; // around inner
    int row = 0, column = 0, rowSpan = 1, columnSpan = 1; // in a grid; in a form, column 0
                                                          // is the label, 1 the field, and a
                                                          // column span of 2 the whole row
};

struct LayoutBox {
    // Stack: each item takes the whole rectangle, and the box needs what
    // the most demanding item needs (a tab widget's pages).
    enum Type { Vertical, Horizontal, Grid, Form, Stack } type = Vertical;
    int marginLeft = 9, marginTop = 9, marginRight = 9, marginBottom = 9;
    int horizontalSpacing = 6;
    int verticalSpacing = 6;
    std::vector<int> stretch;       // boxes: per item
    std::vector<int> rowStretch;    // grids
    std::vector<int> columnStretch; // grids
    std::vector<int> rowMinimum;    // grids: rowminimumheight
    std::vector<int> columnMinimum; // grids: columnminimumwidth
    std::vector<LayoutItem> items;
    // Forms: where labels sit in their column, how fields grow, and where
    // the form sits when it has more room than it can use.
    bool labelsRight = false;
    enum Growth { AllNonFixedFieldsGrow, ExpandingFieldsGrow, FieldsStayAtSizeHint };
    Growth growth = AllNonFixedFieldsGrow;
    enum Across { Leading, Centred, Trailing };
    Across formHorizontal = Leading;
    Across formVertical = Leading;
};

void LayoutSizes(const LayoutBox &box, LayoutSize *minimum, LayoutSize *preferred);
void LayoutPlace(const LayoutBox &box, const LayoutRect &rect, std::map<int, LayoutRect> *placed);

// One link of a chain: a box's item, or a grid's row or column.
struct LayoutLink {
    int minimum = 0;
    int hint = 0;
    int maximum = kLayoutMax;
    int stretch = 0;
    bool expansive = false;
    bool empty = false; // a spacer, or a grid line with nothing in it
    int spacing = 0;    // after this link, when it is not empty
    int position = 0;   // out
    int size = 0;       // out
};

// Shares `space` from `position` on among the links, as Qt does.
void LayoutChain(std::vector<LayoutLink> &chain, int position, int space);

#endif
