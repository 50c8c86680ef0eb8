// Designer's layouts as the Win32 engine places them: plain arithmetic,
// tested on every build.
#include "platform/win32/layout.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(LayoutShare, GivesRoomAsPoliciesAndStretchSay) {
    const LayoutPolicy fixed = LayoutPolicyNamed("Fixed");
    const LayoutPolicy preferred = LayoutPolicyNamed("Preferred");
    const LayoutPolicy expanding = LayoutPolicyNamed("Expanding");
    struct Case {
        const char *what;
        int length;
        std::vector<int> minimum, preferred;
        std::vector<LayoutPolicy> policy;
        std::vector<int> stretch;
        std::vector<int> lengths;
    } cases[] = {
        {"exactly the preferred sizes", 106, {10, 10}, {50, 50}, {preferred, preferred}, {},
         {50, 50}},
        {"extra to the one that wants it", 206, {10, 10}, {50, 50}, {preferred, expanding}, {},
         {50, 150}},
        {"extra shared among those that may grow", 206, {10, 10}, {50, 50},
         {preferred, preferred}, {}, {100, 100}},
        {"stretch factors before policies", 306, {10, 10, 10}, {50, 50, 50},
         {preferred, expanding, preferred}, {1, 0, 3}, {86, 50, 158}},
        {"a fixed item never grows", 206, {50, 10}, {50, 50}, {fixed, preferred}, {},
         {50, 150}},
        {"short of room, each gives up in proportion to what it can", 56, {10, 30}, {50, 50},
         {preferred, preferred}, {}, {17, 33}},
        {"never below the minimum", 10, {10, 30}, {50, 50}, {preferred, preferred}, {},
         {10, 30}},
        {"a fixed item never shrinks", 56, {10, 10}, {50, 50}, {fixed, preferred}, {},
         {50, 10}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LayoutShare(c.length, c.minimum, c.preferred, c.policy, c.stretch, 6),
                  c.lengths);
    }
}

LayoutItem widget(int id, int width, int height, const char *horizontal, const char *vertical) {
    LayoutItem item;
    item.id = id;
    item.minimum = item.preferred = LayoutSize{width, height};
    item.horizontal = LayoutPolicyNamed(horizontal);
    item.vertical = LayoutPolicyNamed(vertical);
    return item;
}

// The shipped panel's shape: a row (label, ring, button) over a group box
// with a grid of label and field pairs, and a spacer below.
LayoutBox panel() {
    auto row = std::make_shared<LayoutBox>();
    row->type = LayoutBox::Horizontal;
    row->marginLeft = row->marginTop = row->marginRight = row->marginBottom = 0;
    row->items = {widget(1, 30, 20, "Preferred", "Preferred"),
                  widget(2, 80, 22, "Expanding", "Fixed"), widget(3, 75, 25, "Minimum", "Fixed")};
    row->stretch = {0, 1, 0};
    auto grid = std::make_shared<LayoutBox>();
    grid->type = LayoutBox::Grid;
    grid->columnStretch = {0, 1, 0, 1};
    for (int i = 0; i < 10; ++i) {
        LayoutItem label = widget(10 + 2 * i, 60, 20, "Preferred", "Preferred");
        LayoutItem field = widget(11 + 2 * i, 70, 22, "Minimum", "Fixed");
        label.row = field.row = i % 5;
        label.column = i < 5 ? 0 : 2;
        field.column = label.column + 1;
        grid->items.push_back(label);
        grid->items.push_back(field);
    }
    LayoutItem box = widget(4, 0, 0, "Preferred", "Preferred");
    box.inner = grid;
    box.insetLeft = box.insetRight = box.insetBottom = 2;
    box.insetTop = 16;
    LayoutItem nested;
    nested.kind = LayoutItem::Nested;
    nested.inner = row;
    LayoutItem spacer = widget(-1, 0, 0, "Minimum", "Expanding");
    spacer.kind = LayoutItem::Spacer;
    spacer.minimum = LayoutSize{0, 0};
    LayoutBox top;
    top.items = {nested, box, spacer};
    return top;
}

bool overlap(const LayoutRect &a, const LayoutRect &b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

TEST(LayoutPlace, ThePanelFitsAnySizeFromItsMinimum) {
    const LayoutBox top = panel();
    LayoutSize minimum, preferred;
    LayoutSizes(top, &minimum, &preferred);
    // Two columns of label and field, margins, spacing, the group box's frame.
    EXPECT_EQ(minimum.width, 9 + 2 + 9 + 60 + 6 + 70 + 6 + 60 + 6 + 70 + 9 + 2 + 9);
    for (const LayoutSize size : {minimum, LayoutSize{600, 400}, LayoutSize{1200, 900}}) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        std::map<int, LayoutRect> placed;
        LayoutPlace(top, LayoutRect{0, 0, size.width, size.height}, &placed);
        ASSERT_EQ(placed.size(), 24u);
        for (const auto &[id, r] : placed) {
            EXPECT_GE(r.x, 0) << id;
            EXPECT_GE(r.y, 0) << id;
            EXPECT_LE(r.x + r.width, size.width) << id;
            EXPECT_LE(r.y + r.height, size.height) << id;
            for (const auto &[other, o] : placed)
                if (other > id && other != 4 && id != 4) {
                    EXPECT_FALSE(overlap(r, o)) << id << " and " << other;
                }
        }
        const LayoutRect &box = placed[4];
        for (int id = 10; id < 30; ++id) {
            const LayoutRect &r = placed[id];
            EXPECT_GE(r.y, box.y + 16) << "inside the group box, below its title: " << id;
            EXPECT_LE(r.x + r.width, box.x + box.width) << id;
        }
        // Fields share the width the labels leave, and stay as tall as they are.
        EXPECT_EQ(placed[11].width, placed[21].width);
        EXPECT_EQ(placed[11].height, 22);
        EXPECT_EQ(placed[10].width, 60) << "a label keeps its width";
        EXPECT_EQ(placed[2].height, 22) << "a fixed height stays, centred in its row";
        EXPECT_EQ(placed[3].x + placed[3].width, size.width - 9) << "the button at the right";
        EXPECT_EQ(box.height, placed[4].height);
        EXPECT_EQ(placed[4].y, placed[3].y + 25 + 6) << "the group box below the top row";
    }
}

TEST(LayoutPlace, TheRingTakesTheRowsExtraWidth) {
    const LayoutBox top = panel();
    std::map<int, LayoutRect> narrow, wide;
    LayoutPlace(top, LayoutRect{0, 0, 400, 300}, &narrow);
    LayoutPlace(top, LayoutRect{0, 0, 800, 300}, &wide);
    EXPECT_EQ(wide[2].width - narrow[2].width, 400);
    EXPECT_EQ(wide[3].width, narrow[3].width);
    EXPECT_EQ(wide[1].width, narrow[1].width);
}

} // namespace
