// Designer's layouts as the Win32 engine places them: plain arithmetic,
// tested on every build.
#include "platform/panel/layout.h"
#include "platform/panel/look.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// One direction of a box, as Qt shares it out: by stretch factor (an item
// with one counts from its minimum), else to the expanding items, else to
// all; short of room, each gives up the same, none below its minimum
// while the minimums fit.
TEST(LayoutChain, SharesSpaceAsQtDoes) {
    // One link of a chain: its limits in pixels, its stretch factor (0 means none) and whether it
    // asks for spare room. The fields follow the order of the braces in the table below.
    struct Link {
        int minimum, hint, maximum, stretch;
        bool expansive;
    };
    // The two differ only in the expansive flag, so a case that mixes them shows what that flag
    // alone changes.
    const Link preferred{10, 50, kLayoutMax, 0, false};
    const Link expanding{10, 50, kLayoutMax, 0, true};
    // Minimum, hint and maximum are equal, so this link can neither grow nor, while the minimums
    // fit, shrink.
    const Link fixed{50, 50, 50, 0, false};
    // Same hint as the preferred link but a higher minimum, so an equal cut reaches its floor
    // first. In 56 pixels with one gap, 50 are left for hints of 100; 25 each would break the
    // minimum of 30, so the sizes are 30 and 20.
    const Link tall{30, 50, kLayoutMax, 0, false};
    // The length includes the gaps of 6 between links, while the sizes do not. With three links in
    // 306, 294 are left; the expanding one without a factor keeps its hint of 50, and the other
    // 244 split 1 to 3 into 61 and 183.
    struct Case {
        const char *what;
        int length;
        std::vector<Link> links;
        std::vector<int> sizes;
    } cases[] = {
        {"exactly the hints", 106, {preferred, preferred}, {50, 50}},
        {"extra to the one that wants it", 206, {preferred, expanding}, {50, 150}},
        {"extra shared among those that may grow", 206, {preferred, preferred}, {100, 100}},
        {"stretch factors share the whole, from each one's minimum",
         306,
         {{10, 50, kLayoutMax, 1, false}, expanding, {10, 50, kLayoutMax, 3, false}},
         {61, 50, 183}},
        {"with stretch, a share below the hint is still the share", 206,
         {{10, 100, kLayoutMax, 1, false}, {10, 100, kLayoutMax, 3, false}},
         {50, 150}},
        {"a fixed item never grows", 206, {fixed, preferred}, {50, 150}},
        {"short of room, each gives up the same", 56, {preferred, tall}, {20, 30}},
        {"down to the minimums", 46, {preferred, tall}, {10, 30}},
        {"below the minimums, the largest gives up first", 56, {fixed, preferred}, {40, 10}},
        {"a maximum caps, the rest to the others", 306, {{10, 50, 80, 0, false}, preferred}, {80, 220}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<LayoutLink> chain;
        // The table leaves out the spacing because it is the same for every link. It is set on the
        // last link too, yet only the gaps between links count: two links in 106 share 100.
        for (const Link &l : c.links) {
            LayoutLink link;
            link.minimum = l.minimum;
            link.hint = l.hint;
            link.maximum = l.maximum;
            link.stretch = l.stretch;
            link.expansive = l.expansive;
            link.spacing = 6;
            chain.push_back(link);
        }
        // The chain starts at position 0, and the results are written into the links themselves as
        // size and position.
        LayoutChain(chain, 0, c.length);
        std::vector<int> sizes;
        for (const LayoutLink &l : chain)
            sizes.push_back(l.size);
        EXPECT_EQ(sizes, c.sizes);
        // Each case has at least two links, so index 1 exists. The second link must start one gap
        // after the end of the first.
        EXPECT_EQ(chain[1].position, chain[0].size + 6);
    }
}

// Builds an item whose minimum is also its preferred size, so a test can work out the smallest
// layout by adding up the sizes it passed in. The policies are given by Qt's names for them.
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
    // The ids are what the tests look up: 1 to 3 are the top row, 4 is the group box, 10 to 29 are
    // the grid with labels even and fields odd, and -1 is the spacer.
    auto row = std::make_shared<LayoutBox>();
    row->type = LayoutBox::Horizontal;
    // Without margins of its own, the row is set in only by the outer box's margin, so the button
    // ends 9 pixels from the panel's right edge.
    row->marginLeft = row->marginTop = row->marginRight = row->marginBottom = 0;
    row->items = {widget(1, 30, 20, "Preferred", "Preferred"),
                  widget(2, 80, 22, "Expanding", "Fixed"), widget(3, 75, 25, "Minimum", "Fixed")};
    // Only the ring in the middle has a stretch factor, so the row's spare width goes to it and
    // not to the label or the button.
    row->stretch = {0, 1, 0};
    auto grid = std::make_shared<LayoutBox>();
    grid->type = LayoutBox::Grid;
    // The factors are on columns 1 and 3, which hold the fields, so the label columns keep their
    // width while both field columns grow alike.
    grid->columnStretch = {0, 1, 0, 1};
    for (int i = 0; i < 10; ++i) {
        LayoutItem label = widget(10 + 2 * i, 60, 20, "Preferred", "Preferred");
        LayoutItem field = widget(11 + 2 * i, 70, 22, "Minimum", "Fixed");
        // The first five pairs fill columns 0 and 1, the next five columns 2 and 3. For example, i
        // = 7 gives label 24 and field 25 in row 2, columns 2 and 3.
        label.row = field.row = i % 5;
        label.column = i < 5 ? 0 : 2;
        field.column = label.column + 1;
        grid->items.push_back(label);
        grid->items.push_back(field);
    }
    LayoutItem box = widget(4, 0, 0, "Preferred", "Preferred");
    box.inner = grid;
    // The room the group box's frame takes around the grid; the larger inset at the top is for the
    // title. These values return in the expected minimum width and in the checks on box 4.
    box.insetLeft = box.insetRight = box.insetBottom = 2;
    box.insetTop = 16;
    LayoutItem nested;
    nested.kind = LayoutItem::Nested;
    nested.inner = row;
    // The spacer expands vertically, so spare height collects below the group box instead of
    // pulling the top row and the box apart.
    LayoutItem spacer = widget(-1, 0, 0, "Minimum", "Expanding");
    spacer.kind = LayoutItem::Spacer;
    spacer.minimum = LayoutSize{0, 0};
    LayoutBox top;
    top.items = {nested, box, spacer};
    return top;
}

// The comparisons are strict, so rectangles that only touch do not overlap: one that spans x from
// 0 to 10 and one that starts at x = 10 are apart.
bool overlap(const LayoutRect &a, const LayoutRect &b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

TEST(LayoutPlace, ThePanelFitsAnySizeFromItsMinimum) {
    const LayoutBox top = panel();
    LayoutSize minimum, preferred;
    // The group box decides the minimum width: its sum below is 318, while the top row needs only
    // 30 + 6 + 80 + 6 + 75 and the two margins, 215.
    LayoutSizes(top, &minimum, &preferred);
    // Two columns of label and field, margins, spacing, the group box's frame.
    EXPECT_EQ(minimum.width, 9 + 2 + 9 + 60 + 6 + 70 + 6 + 60 + 6 + 70 + 9 + 2 + 9);
    // The computed minimum comes first and is the tightest fit; the two larger sizes show that
    // spare room breaks none of the same rules.
    for (const LayoutSize size : {minimum, LayoutSize{600, 400}, LayoutSize{1200, 900}}) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        std::map<int, LayoutRect> placed;
        LayoutPlace(top, LayoutRect{0, 0, size.width, size.height}, &placed);
        // Three widgets in the row, the group box and twenty in the grid; neither the spacer nor
        // the nested row gets an entry. The count must stop the test if wrong, because placed[id]
        // below would quietly insert an empty rectangle for a missing id.
        ASSERT_EQ(placed.size(), 24u);
        for (const auto &[id, r] : placed) {
            EXPECT_GE(r.x, 0) << id;
            EXPECT_GE(r.y, 0) << id;
            EXPECT_LE(r.x + r.width, size.width) << id;
            EXPECT_LE(r.y + r.height, size.height) << id;
            // Taking only higher ids compares each pair once. The group box is left out because it
            // rightly covers the grid's widgets.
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
        // The field's vertical policy is Fixed, so it keeps its 22 pixels at every size tried.
        EXPECT_EQ(placed[11].height, 22);
        EXPECT_EQ(placed[10].width, 60) << "a label keeps its width";
        EXPECT_EQ(placed[2].height, 22) << "a fixed height stays, centred in its row";
        EXPECT_EQ(placed[3].x + placed[3].width, size.width - 9) << "the button at the right";
        // Field 29 is in the last grid row, and the 2 is the box's bottom inset.
        EXPECT_GE(box.y + box.height, placed[29].y + placed[29].height + 2)
            << "the group box holds its last field";
        // The button, 25 high, is the tallest in its row, and 6 is the spacing. This holds at 900
        // high as well, since the spacer takes the spare height.
        EXPECT_EQ(placed[4].y, placed[3].y + 25 + 6) << "the group box below the top row";
    }
}

TEST(LayoutPlace, TheRingTakesTheRowsExtraWidth) {
    const LayoutBox top = panel();
    std::map<int, LayoutRect> narrow, wide;
    // Only the width differs between the two runs. After margins, gaps, label and button the ring
    // has 265 of 400 and 665 of 800, so all of the extra 400 is its own.
    LayoutPlace(top, LayoutRect{0, 0, 400, 300}, &narrow);
    LayoutPlace(top, LayoutRect{0, 0, 800, 300}, &wide);
    EXPECT_EQ(wide[2].width - narrow[2].width, 400);
    EXPECT_EQ(wide[3].width, narrow[3].width);
    EXPECT_EQ(wide[1].width, narrow[1].width);
}

// What a widget takes from the widgets around it, as Qt gives it: the
// enabled state and the file's fonts are inherited; a style sheet reaches
// the widgets its rules name, inside the widget it is on, the nearest sheet
// last.
TEST(PanelLooks, EachWidgetTakesWhatQtWouldGiveIt) {
    auto property = [](const char *type, const char *text) {
        FormProperty p;
        p.type = type;
        p.text = text;
        return p;
    };
    FormWidget label, field, other, box;
    label.className = "QLabel";
    label.name = "heading";
    field.className = "QDoubleSpinBox";
    field.name = "station4";
    other.className = "QDoubleSpinBox";
    other.name = "station5";
    // A sheet without a selector, set on the widget itself. It competes with the box's background
    // rule for the same property.
    other.properties["styleSheet"] = property("string", "background-color: #010203");
    box.className = "QGroupBox";
    box.name = "box";
    box.properties["enabled"] = property("bool", "false");
    // A font carries its values in named parts, not in the text, which stays empty here.
    FormProperty font = property("font", "");
    font.parts = {{"pointsize", "16"}, {"bold", "true"}};
    box.properties["font"] = font;
    box.properties["styleSheet"] =
        property("string", "QDoubleSpinBox { background-color: #ffffe0; font-size: 20pt }");
    box.layout = std::make_shared<FormLayout>();
    // Each widget is copied into the layout, so its properties must be complete by now; later
    // changes to the locals would not reach the form.
    for (const FormWidget *w : {&label, &field, &other}) {
        FormLayoutItem item;
        item.widget = *w;
        box.layout->items.push_back(item);
    }
    Form form;
    form.top.className = "QWidget";
    // The '*' rule stands after the '#station4' rule, so red for station 4 shows that the more
    // specific selector wins over the later one.
    form.top.properties["styleSheet"] = property("string", "#station4 { color: red } * { color: blue }");
    FormLayoutItem boxItem;
    boxItem.widget = box;
    form.top.layout = std::make_shared<FormLayout>();
    form.top.layout->items.push_back(boxItem);

    // The looks are keyed by the address of each widget within the form, so they must be looked up
    // through the form's own copies, not through the locals above.
    const std::map<const FormWidget *, PanelLook> looks = PanelLooks(form);
    const FormLayout &inside = *form.top.layout->items[0].widget.layout;
    const PanelLook &heading = looks.at(&inside.items[0].widget);
    const PanelLook &station4 = looks.at(&inside.items[1].widget);
    const PanelLook &station5 = looks.at(&inside.items[2].widget);
    // The disabled state passes down from the box to its children, never up to the window that
    // holds it.
    EXPECT_TRUE(looks.at(&form.top).enabled);
    EXPECT_FALSE(heading.enabled) << "inside a disabled box";
    EXPECT_FALSE(station4.enabled);
    // The box's sheet also sets a font size, but its rule names only QDoubleSpinBox, so the label
    // keeps the inherited 16 points.
    EXPECT_EQ(heading.font.pointSize, 16) << "the box's font";
    EXPECT_EQ(heading.font.weight, 700);
    EXPECT_EQ(station4.font.pointSize, 20) << "the sheet's size over the inherited one";
    EXPECT_EQ(station4.style.background, 0xffffe0u);
    EXPECT_EQ(station4.style.color, 0xff0000u) << "a name outweighs '*' in the same sheet";
    EXPECT_EQ(heading.style.color, 0x0000ffu);
    EXPECT_EQ(station5.style.background, 0x010203u) << "its own sheet is nearest";
}

} // namespace
