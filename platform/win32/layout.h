// Designer's layouts as plain arithmetic, for an engine whose controls have
// no layouts of their own: boxes and grids with margins, spacing, stretch
// factors and size policies, nested, and widgets (a group box) that hold a
// layout inside a frame. No system header: the tests run anywhere.
//
//   LayoutSizes   a layout's minimum and preferred size
//   LayoutPlace   where each widget goes in a given rectangle
//
// Sizes are in pixels. A widget is named by its `id`; LayoutPlace writes
// one rectangle per id it meets.
#ifndef KELVADRO_PLATFORM_WIN32_LAYOUT_H
#define KELVADRO_PLATFORM_WIN32_LAYOUT_H

#include <map>
#include <memory>
#include <vector>

struct LayoutSize {
    int width = 0;
    int height = 0;
};

struct LayoutRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const LayoutRect &o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

// Per direction, as Designer's size policies say: whether the item may
// grow past its preferred size, shrink below it, and wants extra space
// before items that merely may grow.
struct LayoutPolicy {
    bool grow = true;
    bool shrink = true;
    bool expand = false;
};

// Designer's policy names: Fixed, Minimum, Maximum, Preferred, Expanding,
// MinimumExpanding, Ignored; Preferred for an unknown name.
LayoutPolicy LayoutPolicyNamed(const char *name);

struct LayoutBox;

struct LayoutItem {
    enum Kind { Widget, Spacer, Nested } kind = Widget;
    int id = -1;                // Widget: the widget
    LayoutSize minimum;         // Widget, Spacer
    LayoutSize preferred;       // Widget, Spacer
    LayoutPolicy horizontal;    // Widget, Spacer
    LayoutPolicy vertical;      // Widget, Spacer
    std::shared_ptr<LayoutBox> inner; // Nested; or a Widget's own layout
    int insetLeft = 0, insetTop = 0, insetRight = 0, insetBottom = 0; // around inner
    int row = 0, column = 0, rowSpan = 1, columnSpan = 1; // in a grid
};

struct LayoutBox {
    enum Type { Vertical, Horizontal, Grid } type = Vertical;
    int marginLeft = 9, marginTop = 9, marginRight = 9, marginBottom = 9;
    int horizontalSpacing = 6;
    int verticalSpacing = 6;
    std::vector<int> stretch;       // boxes: per item
    std::vector<int> rowStretch;    // grids
    std::vector<int> columnStretch; // grids
    std::vector<LayoutItem> items;
};

void LayoutSizes(const LayoutBox &box, LayoutSize *minimum, LayoutSize *preferred);
void LayoutPlace(const LayoutBox &box, const LayoutRect &rect, std::map<int, LayoutRect> *placed);

// One direction of a box: shares `length` among items with these minimum
// and preferred lengths, policies and stretch factors, `spacing` apart.
// The lengths given; they fill `length` when the items allow.
std::vector<int> LayoutShare(int length, const std::vector<int> &minimum,
                             const std::vector<int> &preferred,
                             const std::vector<LayoutPolicy> &policy,
                             const std::vector<int> &stretch, int spacing);

#endif
