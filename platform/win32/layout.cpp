/*
 * Works out the sizes and positions of widgets in nested horizontal, vertical, grid, form and
 * stack boxes by Qt's layout rules. Sizes flow upwards: itemSizes and boxSizes call each other
 * down the tree and combine policies, hints and limits into a minimum, a hint and a maximum, which
 * LayoutSizes hands out. Positions flow downwards: LayoutPlace turns a box into links again,
 * LayoutChain divides the given length among them, and placeItem records a rectangle by id or
 * descends into the item's own box. The size vectors run parallel to a box's items, so they must
 * be filled in item order. Nothing is kept between calls, so every level measures its subtree
 * afresh.
 */
#include "platform/win32/layout.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// What a layout sees of an item, per direction: Qt's layout item sizes.
struct ItemSizes {
    LayoutSize minimum, hint, maximum;
    // Whether the item asks for spare room, apart from whether its maximum lets it take any.
    bool expandH = false, expandV = false;
    // An empty item gets no spacing beside it: spacers, and nested boxes whose items are all
    // empty. Widgets keep this false.
    bool empty = false;
};

// The same values for a whole box, margins included once boxSizes returns. `empty` starts true
// because it is and-ed with each item's flag, so a box without items counts as empty.
struct BoxSizes {
    LayoutSize minimum, hint, maximum;
    bool expandH = false, expandV = false;
    bool empty = true;
};

// Declared ahead because itemSizes and widgetHints need it while it needs itemSizes. The recursion
// ends at items that hold no box.
BoxSizes boxSizes(const LayoutBox &box);

// Totals of several maxima are gathered in long long and cut back to int here. There is no lower
// limit, so a negative total passes through.
int clampMax(long long v) {
    return int(std::min<long long>(v, kLayoutMax));
}

// Width and height are picked separately, so the result may equal neither input: 10x40 and 30x20
// give 30x40.
LayoutSize expandedTo(LayoutSize a, LayoutSize b) {
    return LayoutSize{std::max(a.width, b.width), std::max(a.height, b.height)};
}

// The counterpart with the smaller value in each direction: 10x40 and 30x20 give 10x20.
LayoutSize boundedTo(LayoutSize a, LayoutSize b) {
    return LayoutSize{std::min(a.width, b.width), std::min(a.height, b.height)};
}

// A widget's own size hints, its layout's included, as the widget reports
// them: what it measures, or what its layout needs inside its frame.
void widgetHints(const LayoutItem &item, LayoutSize *minimumHint, LayoutSize *hint,
                 bool *layoutExpandH, bool *layoutExpandV) {
    *minimumHint = item.minimum;
    *hint = item.preferred;
    *layoutExpandH = *layoutExpandV = false;
    // Without a layout inside, the reported sizes stand alone and nothing in the content can ask
    // for room.
    if (!item.inner)
        return;
    // The inner box counts with its own margins, then the frame is added; the reported hints act
    // as a lower limit on the result.
    const BoxSizes inner = boxSizes(*item.inner);
    // A width of 0 or more in `around` selects it for both directions, its height included; a
    // negative width falls back to the sum of the four insets.
    const LayoutSize insets = item.around.width >= 0
                                  ? item.around
                                  : LayoutSize{item.insetLeft + item.insetRight,
                                               item.insetTop + item.insetBottom};
    *minimumHint = expandedTo(*minimumHint, LayoutSize{inner.minimum.width + insets.width,
                                                       inner.minimum.height + insets.height});
    *hint = expandedTo(*hint, LayoutSize{inner.hint.width + insets.width,
                                         inner.hint.height + insets.height});
    *layoutExpandH = inner.expandH;
    *layoutExpandV = inner.expandV;
}

// The smallest length the policy allows. With a hint of 80 and a minimum hint of 50, a shrinkable
// item may go down to 50 and others stay at 80.
int smartMin(int hint, int minimumHint, const LayoutPolicy &p) {
    // Tested first, so an ignored direction gives 0 even where shrinking is not allowed.
    if (p.ignore)
        return 0;
    return p.shrink ? minimumHint : std::max(hint, minimumHint);
}

// Reduces the three kinds of item to the same set of values, so that the box code need not tell
// them apart. Only widgets go through hints, policies and explicit limits together.
ItemSizes itemSizes(const LayoutItem &item) {
    ItemSizes s;
    if (item.kind == LayoutItem::Spacer) {
        const LayoutSize size = item.preferred;
        s.hint = size;
        // The preferred size is the spacer's fixed length unless the policy loosens an end. A 20
        // wide spacer that may both shrink and grow ranges from 0 to kLayoutMax; with neither flag
        // it stays at 20.
        s.minimum = LayoutSize{item.horizontal.shrink ? 0 : size.width,
                               item.vertical.shrink ? 0 : size.height};
        s.maximum = LayoutSize{item.horizontal.grow ? kLayoutMax : size.width,
                               item.vertical.grow ? kLayoutMax : size.height};
        s.expandH = item.horizontal.expand;
        s.expandV = item.vertical.expand;
        // Keeps a spacer from getting spacing of its own, so the two widgets around it are parted
        // by one spacing and not two.
        s.empty = true;
        return s;
    }
    if (item.kind == LayoutItem::Nested) {
        // A nested item must have `inner` set, as it is read without a test. The box's values pass
        // through unchanged, since boxSizes has already applied margins and limits.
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
    // The maximum is applied before the minimum, so the minimum wins if they conflict: a hint of
    // 100 with maximum 80 and minimum 90 becomes 80, then 90.
    h = expandedTo(boundedTo(h, item.maximumSize), item.minimumSize);
    // Comes after the limits, so an ignored direction has a hint of 0 even when a minimum size is
    // set.
    if (item.horizontal.ignore)
        h.width = 0;
    if (item.vertical.ignore)
        h.height = 0;
    s.hint = h;
    // Its minimum: the minimum hint where the policy lets it shrink.
    LayoutSize m{smartMin(hint.width, minimumHint.width, item.horizontal),
                 smartMin(hint.height, minimumHint.height, item.vertical)};
    // The maximum caps only the minimum worked out from the hints; the explicit minimum below is
    // applied afterwards and is not capped.
    m = boundedTo(m, item.maximumSize);
    // An explicit minimum replaces the computed one instead of raising it, so it can also lower
    // it: 50 from the hints and 30 set by hand give 30. Zero means none was set.
    if (item.minimumSize.width > 0)
        m.width = item.minimumSize.width;
    if (item.minimumSize.height > 0)
        m.height = item.minimumSize.height;
    // Negative hints must not become negative lengths in the chains.
    s.minimum = expandedTo(m, LayoutSize{0, 0});
    // Its maximum: the hint where the policy does not let it grow.
    const LayoutSize full = expandedTo(expandedTo(hint, minimumHint), item.minimumSize);
    // An explicit maximum is kept whatever the policy says. Only kLayoutWidgetMax, which stands
    // for no limit here, gives way to the full hint when the item may not grow: a hint of 75 then
    // yields a maximum of 75.
    LayoutSize x = item.maximumSize;
    if (x.width == kLayoutWidgetMax && !item.horizontal.grow)
        x.width = full.width;
    if (x.height == kLayoutWidgetMax && !item.vertical.grow)
        x.height = full.height;
    s.maximum = x;
    // Content that wants room counts only where the widget's own policy lets it grow, so a fixed
    // widget around an expanding layout does not expand.
    s.expandH = item.horizontal.expand || (item.inner && item.horizontal.grow && layoutH);
    s.expandV = item.vertical.expand || (item.inner && item.vertical.grow && layoutV);
    return s;
}

// Qt's rule for the maximum of items side by side across a line.
void maxExp(int &max, bool &exp, bool &empty, int boxMax, bool boxExp, bool boxEmpty) {
    // Once an expanding item has been met, only further expanding ones count, and the largest
    // maximum wins. Maxima of 100 and 60 without expansion give 60; an expanding 500 then replaces
    // that, and a later expanding 300 leaves 500.
    if (exp) {
        if (boxExp)
            max = std::max(max, boxMax);
    } else {
        // The first expanding item, or the first non-empty one after only empty ones, replaces the
        // value, which until then is just a start value. The test for 0 lets an empty item lift a
        // grid line that starts at 0, where the minimum below would hold it there. Empty items
        // after a non-empty one have no say.
        if (boxExp || (empty && (!boxEmpty || max == 0)))
            max = boxMax;
        else if (empty == boxEmpty)
            max = std::min(max, boxMax);
    }
    // Both flags are updated last because the branches above must see the state before this item.
    exp = exp || boxExp;
    empty = empty && boxEmpty;
}

// Reads past the end give 0, so the stretch and minimum lists may be shorter than the number of
// items or lines.
int at(const std::vector<int> &values, std::size_t i) {
    return i < values.size() ? values[i] : 0;
}

// A box's links along it, with the spacing between non-empty items.
std::vector<LayoutLink> boxLinks(const LayoutBox &box, std::vector<ItemSizes> *sizes) {
    // Decides which of the two directions the links carry; any type other than Horizontal is
    // treated as vertical.
    const bool horizontal = box.type == LayoutBox::Horizontal;
    const int spacing = horizontal ? box.horizontalSpacing : box.verticalSpacing;
    std::vector<LayoutLink> links(box.items.size());
    // Index of the last non-empty item, or -1 while there is none.
    int previous = -1;
    for (std::size_t i = 0; i < box.items.size(); ++i) {
        const LayoutItem &item = box.items[i];
        const ItemSizes s = itemSizes(item);
        // Appended for empty items too, so the caller can use the same index for sizes, links and
        // items. The vector must arrive empty.
        sizes->push_back(s);
        LayoutLink &link = links[i];
        if (!s.empty) {
            // Spacing is written to the earlier item only when a later non-empty one turns up. For
            // widget, spacer, widget with spacing 6, the first widget gets 6, and the spacer and
            // last widget get nothing from this step.
            if (previous >= 0)
                links[std::size_t(previous)].spacing = spacing;
            previous = int(i);
        }
        // A nonzero stretch given by the box takes precedence over the item's own, and only the
        // box's stretch makes the link expansive.
        const int stretch = at(box.stretch, i);
        link.minimum = horizontal ? s.minimum.width : s.minimum.height;
        link.hint = horizontal ? s.hint.width : s.hint.height;
        link.maximum = horizontal ? s.maximum.width : s.maximum.height;
        link.expansive = (horizontal ? s.expandH : s.expandV) || stretch > 0;
        link.stretch = stretch ? stretch : (horizontal ? item.horizontalStretch : item.verticalStretch);
        link.empty = s.empty;
    }
    return links;
}

// A grid's rows (columns false) or columns: Qt's grid set-up.
struct GridLines {
    // Indexed by grid line number. Each vector is a chain that LayoutChain can lay out by itself,
    // so widths and heights are solved independently.
    std::vector<LayoutLink> rows, columns;
};

int lineCount(const LayoutBox &box, bool columns) {
    // Lines that merely have a stretch or minimum entry count too, even if no item lies in them.
    // An item in column 2 spanning 2 needs four columns; a span below 1 counts as 1.
    int n = int(columns ? std::max(box.columnStretch.size(), box.columnMinimum.size())
                        : std::max(box.rowStretch.size(), box.rowMinimum.size()));
    for (const LayoutItem &item : box.items)
        n = std::max(n, columns ? item.column + std::max(1, item.columnSpan)
                                : item.row + std::max(1, item.rowSpan));
    return n;
}

// Makes the lines from `start` to `end` large enough for an item spanning them. It shares the
// item's minimum and hint by running LayoutChain on a copy and only ever raises the lines' values,
// so several overlapping spans can be applied in turn.
void distributeMultiBox(std::vector<LayoutLink> &chain, int start, int end, int minSize,
                        int sizeHint, const std::vector<int> &stretchArray, int stretch) {
    long long w = 0, wh = 0, max = 0;
    for (int i = start; i <= end; ++i) {
        LayoutLink &data = chain[std::size_t(i)];
        w += data.minimum;
        wh += data.hint;
        max += data.maximum;
        // The spanning item's stretch goes only to lines for which the box sets none.
        if (at(stretchArray, std::size_t(i)) == 0)
            data.stretch = std::max(data.stretch, stretch);
        // The spacing after the last line lies outside the span and must not count towards the
        // item's room.
        if (i != end) {
            w += data.spacing;
            wh += data.spacing;
            max += data.spacing;
        }
    }
    // Copied after the stretch was raised so that the division follows it. The copy keeps trial
    // sizes and positions out of the real chain.
    std::vector<LayoutLink> sub(chain.begin() + start, chain.begin() + end + 1);
    // Even at their maxima the lines are too small, so the maxima have to rise as well.
    // LayoutChain then leaves gaps around the links, and measuring from one position to the next
    // gives those gaps to the lines. Two lines fixed at 20 without spacing for a minimum of 100
    // are placed at 20 and 60, so they get 60 and 40.
    if (max < minSize) {
        LayoutChain(sub, 0, minSize);
        int pos = 0;
        for (int i = start; i <= end; ++i) {
            LayoutLink &data = chain[std::size_t(i)];
            // The last line runs to the end of the span, so the lines and the spacing between them
            // add up to minSize.
            const int nextPos = i == end ? minSize : sub[std::size_t(i - start + 1)].position;
            int realSize = nextPos - pos;
            if (i != end)
                realSize -= data.spacing;
            data.minimum = std::max(data.minimum, realSize);
            data.maximum = std::max(data.maximum, data.minimum);
            pos = nextPos;
        }
    } else if (w < minSize) {
        // The lines have room within their maxima, so each minimum just rises to the share the
        // chain gives it.
        LayoutChain(sub, 0, minSize);
        for (int i = start; i <= end; ++i)
            chain[std::size_t(i)].minimum =
                std::max(chain[std::size_t(i)].minimum, sub[std::size_t(i - start)].size);
    }
    // Done after the minimums, with a fresh copy, so that the division of the hint respects the
    // minimums just raised.
    if (wh < sizeHint) {
        sub.assign(chain.begin() + start, chain.begin() + end + 1);
        LayoutChain(sub, 0, sizeHint);
        for (int i = start; i <= end; ++i)
            chain[std::size_t(i)].hint =
                std::max(chain[std::size_t(i)].hint, sub[std::size_t(i - start)].size);
    }
}

// Items in a single line are entered first, then the spacing is settled, and spanning items come
// last. distributeMultiBox relies on that order: it compares a span with what its lines and their
// spacing already provide.
GridLines gridLines(const LayoutBox &box, std::vector<ItemSizes> *sizes) {
    GridLines g;
    const int rows = lineCount(box, false);
    const int columns = lineCount(box, true);
    auto init = [](std::vector<LayoutLink> &lines, int n, const std::vector<int> &stretch,
                   const std::vector<int> &minimum) {
        lines.assign(std::size_t(n), LayoutLink());
        for (int i = 0; i < n; ++i) {
            LayoutLink &l = lines[std::size_t(i)];
            l.stretch = at(stretch, std::size_t(i));
            l.minimum = l.hint = at(minimum, std::size_t(i));
            // A line with stretch may grow without a practical limit; one without it starts fixed
            // at its set minimum, 0 if none, until an item changes its maximum.
            l.maximum = l.stretch ? kLayoutMax : l.minimum;
            l.empty = true;
        }
    };
    init(g.rows, rows, box.rowStretch, box.rowMinimum);
    init(g.columns, columns, box.columnStretch, box.columnMinimum);
    // Which item covers each cell, for the spacing between lines.
    std::vector<int> cell(std::size_t(rows) * std::size_t(columns), -1);
    bool multi = false;
    // Last line the item covers, kept inside the grid. LayoutPlace repeats this rule, and the two
    // must agree or items would be placed over other lines than they were measured for.
    auto lastRow = [&](const LayoutItem &item) {
        return std::min(rows - 1, item.row + std::max(1, item.rowSpan) - 1);
    };
    auto lastColumn = [&](const LayoutItem &item) {
        return std::min(columns - 1, item.column + std::max(1, item.columnSpan) - 1);
    };
    for (std::size_t i = 0; i < box.items.size(); ++i) {
        const LayoutItem &item = box.items[i];
        const ItemSizes s = itemSizes(item);
        sizes->push_back(s);
        // Merges one item into a line: hint and minimum take the larger value, the maximum follows
        // maxExp. The item's stretch counts only if the box gives the line none.
        auto add = [&](LayoutLink &data, int stretch, bool explicitStretch, int hint, int minimum,
                       int maximum, bool expand) {
            if (!explicitStretch)
                data.stretch = std::max(data.stretch, stretch);
            data.hint = std::max(hint, data.hint);
            data.minimum = std::max(minimum, data.minimum);
            // Also updates the line's expansive and empty flags, which later items in the line
            // depend on.
            maxExp(data.maximum, data.expansive, data.empty, maximum, expand, s.empty);
        };
        // A spanning item adds nothing to its lines yet. It may still be entered directly in the
        // other direction, for instance in its row when it spans only columns.
        if (lastRow(item) == item.row)
            add(g.rows[std::size_t(item.row)], item.verticalStretch,
                at(box.rowStretch, std::size_t(item.row)) != 0, s.hint.height, s.minimum.height,
                s.maximum.height, s.expandV);
        else
            multi = true;
        if (lastColumn(item) == item.column)
            add(g.columns[std::size_t(item.column)], item.horizontalStretch,
                at(box.columnStretch, std::size_t(item.column)) != 0, s.hint.width,
                s.minimum.width, s.maximum.width, s.expandH);
        else
            multi = true;
        // A line reached by a spanning item counts as occupied, which gives it spacing. A maximum
        // still at 0 is lifted so the line can take a share of the span; a later non-expanding
        // widget in that line narrows it again through maxExp.
        auto emptyMulti = [](std::vector<LayoutLink> &lines, int from, int to) {
            for (int k = from; k <= to; ++k) {
                LayoutLink &data = lines[std::size_t(k)];
                if (data.empty && data.maximum == 0)
                    data.maximum = kLayoutWidgetMax;
                data.empty = false;
            }
        };
        if (lastRow(item) != item.row)
            emptyMulti(g.rows, item.row, lastRow(item));
        if (lastColumn(item) != item.column)
            emptyMulti(g.columns, item.column, lastColumn(item));
        // Marks the whole rectangle, so that the spacing step can recognise one item on both sides
        // of a line border.
        for (int r = item.row; r <= lastRow(item); ++r)
            for (int c = item.column; c <= lastColumn(item); ++c)
                cell[std::size_t(r) * std::size_t(columns) + std::size_t(c)] = int(i);
    }
    // Spacing after a non-empty line, where the next non-empty one does
    // not continue the same item.
    auto spacings = [&](std::vector<LayoutLink> &lines, int n, int across, bool vertical,
                        int spacing) {
        // Walks along the lines once for each crossing line and keeps the largest spacing found,
        // so one crossing line with two different items is enough. With one item spanning two rows
        // beside two stacked buttons, the buttons' column gives row 0 its spacing.
        for (int c = 0; c < across; ++c) {
            int previousItem = -1;
            int previousLine = -1;
            for (int r = 0; r < n; ++r) {
                // Empty lines are passed over, so spacing joins the occupied lines on either side
                // and is not doubled by a blank line between them.
                if (lines[std::size_t(r)].empty)
                    continue;
                // The cell table is stored by rows, so the two indexes change places when the
                // lines are columns.
                const int item = vertical ? cell[std::size_t(r) * std::size_t(columns) + std::size_t(c)]
                                          : cell[std::size_t(c) * std::size_t(columns) + std::size_t(r)];
                // An uncovered cell always counts as a change of item, even after another
                // uncovered one.
                if (previousLine != -1 && (item < 0 || previousItem != item))
                    lines[std::size_t(previousLine)].spacing =
                        std::max(lines[std::size_t(previousLine)].spacing, spacing);
                previousItem = item;
                previousLine = r;
            }
        }
    };
    // Must run before the spans are distributed, because distributeMultiBox subtracts this spacing
    // from what an item needs.
    spacings(g.columns, columns, rows, false, box.horizontalSpacing);
    spacings(g.rows, rows, columns, true, box.verticalSpacing);
    if (multi)
        for (std::size_t i = 0; i < box.items.size(); ++i) {
            // Uses the sizes stored in the first loop, so nested boxes are not measured a second
            // time here.
            const LayoutItem &item = box.items[i];
            const ItemSizes &s = (*sizes)[i];
            if (lastRow(item) != item.row)
                distributeMultiBox(g.rows, item.row, lastRow(item), s.minimum.height,
                                   s.hint.height, box.rowStretch, item.verticalStretch);
            if (lastColumn(item) != item.column)
                distributeMultiBox(g.columns, item.column, lastColumn(item), s.minimum.width,
                                   s.hint.width, box.columnStretch, item.horizontalStretch);
        }
    // Left to the end because both single and spanning items may have raised a line's stretch.
    for (LayoutLink &l : g.rows)
        l.expansive = l.expansive || l.stretch > 0;
    for (LayoutLink &l : g.columns)
        l.expansive = l.expansive || l.stretch > 0;
    return g;
}


// A form layout, as Qt's form layout works it out with rows never wrapped:
// each row's label and field (or one item across the row), the label
// column as wide as its widest label, the field column taking the rest.
struct FormItem {
    // Stays -1 for an empty slot, which is how the other form functions test for a missing label
    // or field.
    int index = -1; // in the box's items
    ItemSizes sizes;
    LayoutSize maximum; // the sizes' maximum, narrowed by the growth policy
    int gap = 0;        // fields: the spacing from the label column
    int row = 0;        // in the chain
    // Measured from the form's left edge inside the margins; LayoutPlace adds the origin and the
    // alignment offset.
    int position = 0, width = 0;
};

// formRows fills the items, the minimum and hint widths and the flags, none of which depend on the
// form's width. formChain then adds the chain, the label column and the positions for one given
// width, so it must run second.
struct FormRows {
    std::vector<FormItem> labels, fields; // per row; index -1: none
    std::vector<bool> across;              // the field spans the row
    std::vector<LayoutLink> chain;         // first and last: the form's stretch
    // Taken from the rows alone, without margins.
    int minimumWidth = 0, hintWidth = 0;
    bool expandH = false, expandV = false, empty = true;
    // Valid only for the width last given to formChain.
    int labelWidth = 0, maximumWidth = 0;
};

// Sorts the items into label and field slots and gathers the widths. Rows without any item keep
// two empty slots, so that a slot's index is still the item's row number.
FormRows formRows(const LayoutBox &box, std::vector<ItemSizes> *sizes) {
    FormRows f;
    int rows = 0;
    for (const LayoutItem &item : box.items)
        rows = std::max(rows, item.row + 1);
    f.labels.assign(std::size_t(rows), FormItem());
    f.fields.assign(std::size_t(rows), FormItem());
    f.across.assign(std::size_t(rows), false);
    for (std::size_t i = 0; i < box.items.size(); ++i) {
        const LayoutItem &item = box.items[i];
        // Stored even for an item that is dropped below, to keep the indexes in step with the
        // box's items.
        sizes->push_back(itemSizes(item));
        const bool across = item.columnSpan > 1;
        // Only a non-spanning item in column 0 is a label; anything else goes to the field slot,
        // whichever column it names.
        FormItem &slot = (item.column == 0 && !across ? f.labels : f.fields)[std::size_t(item.row)];
        // The check refuses two items in one cell; the first one stays.
        if (slot.index >= 0)
            continue;
        slot.index = int(i);
        slot.sizes = sizes->back();
        if (across)
            f.across[std::size_t(item.row)] = true;
    }
    int minLabel = 0, hintLabel = 0, minField = 0, hintField = 0, minAlone = 0, hintAlone = 0;
    for (std::size_t r = 0; r < f.labels.size(); ++r) {
        FormItem &label = f.labels[r];
        FormItem &field = f.fields[r];
        const bool hasLabel = label.index >= 0, hasField = field.index >= 0;
        // A spanning item gets the full width only if its row has no label; beside a label it is
        // treated as an ordinary field.
        const bool wholeRow = !hasLabel && f.across[r];
        for (FormItem *one : {&label, &field}) {
            if (one->index < 0)
                continue;
            const ItemSizes &s = one->sizes;
            one->maximum = s.maximum;
            // Growth limits cap the width at the hint unless the item has the row to itself. Under
            // ExpandingFieldsGrow a field with hint 120 that does not expand stops at 120, while
            // an expanding one keeps its own maximum.
            if (!(one == &field && wholeRow) &&
                (box.growth == LayoutBox::FieldsStayAtSizeHint ||
                 (box.growth == LayoutBox::ExpandingFieldsGrow && !s.expandH)))
                one->maximum.width = s.hint.width;
            f.expandH = f.expandH || s.expandH;
            f.expandV = f.expandV || s.expandV;
            f.empty = f.empty && s.empty;
        }
        // The gap belongs to the field, so that it can be added to the field's width in rows that
        // have both parts.
        if (hasField)
            field.gap = wholeRow ? 0 : box.horizontalSpacing;
        // Labels set the label column even in rows without a field. Rows with only a field are
        // collected apart, since they need not line up with the two columns.
        if (hasLabel) {
            minLabel = std::max(minLabel, label.sizes.minimum.width);
            hintLabel = std::max(hintLabel, label.sizes.hint.width);
            if (hasField) {
                minField = std::max(minField, field.sizes.minimum.width + field.gap);
                hintField = std::max(hintField, field.sizes.hint.width + field.gap);
            }
        } else if (hasField) {
            minAlone = std::max(minAlone, field.sizes.minimum.width);
            hintAlone = std::max(hintAlone, field.sizes.hint.width);
        }
    }
    // The columns are aligned across rows, so the widest label is added to the widest field even
    // if they sit in different rows. Labels of 50 and 70 with fields of 100 and a gap of 6 give 70
    // + 106 = 176, unless a lone field needs more.
    f.hintWidth = std::max(hintLabel + hintField, hintAlone);
    f.minimumWidth = std::max(minLabel + minField, minAlone);
    return f;
}

// The rows as a chain, for a form `width` wide (inside its margins).
void formChain(const LayoutBox &box, FormRows &f, int width) {
    f.labelWidth = 0;
    // Only labels that fit at their hint beside their field's minimum set the column width. In a
    // form 200 wide with a field minimum of 100, a label of 60 counts and one of 120 does not, so
    // one long label cannot squeeze the fields of the other rows.
    for (std::size_t r = 0; r < f.labels.size(); ++r) {
        const FormItem &label = f.labels[r];
        const FormItem &field = f.fields[r];
        if (label.index >= 0 &&
            0LL + label.sizes.hint.width + (field.index >= 0 ? field.sizes.minimum.width : 0) <= width)
            f.labelWidth = std::max(f.labelWidth, label.sizes.hint.width);
    }
    // Slot 0 is reserved before any row is added. The room above the rows can then be filled in at
    // the end without shifting the row numbers already stored in the items.
    f.chain.assign(1, LayoutLink());
    f.chain[0].empty = true;
    f.chain[0].maximum = kLayoutMax;
    bool stretched = false;
    for (std::size_t r = 0; r < f.labels.size(); ++r) {
        FormItem &label = f.labels[r];
        FormItem &field = f.fields[r];
        // Rows without items get no link, so a chain index is not a row number; use FormItem's
        // `row` to get from one to the other.
        if (label.index < 0 && field.index < 0)
            continue;
        LayoutLink link;
        // Starts at the widget limit and is narrowed to the smaller maximum of label and field,
        // while minimum and hint take the larger.
        link.maximum = kLayoutWidgetMax;
        bool expanding = false;
        for (FormItem *one : {&label, &field}) {
            if (one->index < 0)
                continue;
            const LayoutItem &item = box.items[std::size_t(one->index)];
            link.minimum = std::max(link.minimum, one->sizes.minimum.height);
            link.hint = std::max(link.hint, one->sizes.hint.height);
            link.maximum = std::min(link.maximum, one->maximum.height);
            // Only widgets pass on a vertical stretch; nested boxes and spacers can still make the
            // row expansive through expandV.
            if (item.kind == LayoutItem::Widget)
                link.stretch = std::max(link.stretch, item.verticalStretch);
            expanding = expanding || one->sizes.expandV;
            // The chain's size before the push below is the index this row is about to get.
            one->row = int(f.chain.size());
        }
        link.expansive = expanding || link.stretch > 0;
        stretched = stretched || link.stretch > 0;
        // Written to the previous row once another follows, so the last row has none. The size
        // test keeps spacing off the reserved slot 0.
        if (f.chain.size() > 1)
            f.chain.back().spacing = box.verticalSpacing;
        f.chain.push_back(link);
    }
    if (!stretched) {
        // Left over height goes below the rows, above them, or both.
        LayoutLink spare;
        // With no stretch in any row, this link is offered the room left beyond the rows' hints.
        // Two of them, above and below, share it equally and so centre the rows. If a row does
        // stretch, no spare link is added.
        spare.stretch = 1;
        spare.expansive = true;
        spare.empty = true;
        spare.maximum = kLayoutMax;
        // Trailing leaves out the link below the rows, Leading the one above; any other setting
        // keeps both.
        if (box.formVertical != LayoutBox::Trailing)
            f.chain.push_back(spare);
        if (box.formVertical != LayoutBox::Leading)
            f.chain[0] = spare;
    }
    // Where each item goes across.
    f.maximumWidth = 0;
    for (std::size_t r = 0; r < f.labels.size(); ++r) {
        FormItem &label = f.labels[r];
        FormItem &field = f.fields[r];
        if (label.index >= 0) {
            // A label with a field beside it fills the common column, so that the fields line up;
            // one alone keeps its own hint.
            label.width = field.index >= 0 ? f.labelWidth : label.sizes.hint.width;
            label.position = 0;
        }
        if (field.index >= 0) {
            // In a form 300 wide with a label column of 70 and a gap of 6, 224 is left for the
            // field, which therefore starts at 76.
            const int rest = width - f.labelWidth - field.gap;
            const bool wholeRow = label.index < 0 && f.across[r];
            field.width = wholeRow ? width : rest;
            field.position = wholeRow ? 0 : width - rest;
            // The widest field maximum decides how wide the form can usefully be, which
            // LayoutPlace compares with the real width to align it.
            f.maximumWidth = std::max(f.maximumWidth, field.maximum.width);
        }
    }
    f.maximumWidth = clampMax(0LL + f.labelWidth + f.maximumWidth);
}

// Measures a form before its width is known: kLayoutMax stands in for the width, and only the
// heights of the resulting chain are used. The widths come from formRows.
BoxSizes formSizes(const LayoutBox &box, std::vector<ItemSizes> *sizes) {
    FormRows f = formRows(box, sizes);
    formChain(box, f, kLayoutMax);
    BoxSizes b;
    long long minimum = 0, hint = 0;
    // Each row's spacing is already stored in its link, so plain sums give the full height.
    for (const LayoutLink &l : f.chain) {
        minimum += l.minimum + l.spacing;
        hint += l.hint + l.spacing;
    }
    b.minimum = LayoutSize{f.minimumWidth, clampMax(minimum)};
    b.hint = LayoutSize{f.hintWidth, clampMax(hint)};
    // A form reports no upper limit, even if its fields cannot grow; the alignment settings take
    // care of the spare room.
    b.maximum = LayoutSize{kLayoutMax, kLayoutMax};
    b.expandH = f.expandH;
    b.expandV = f.expandV;
    b.empty = f.empty;
    return b;
}

// Each type of box works out its content size first, and margins are added once at the end.
BoxSizes boxSizes(const LayoutBox &box) {
    BoxSizes b;
    const LayoutSize margins{box.marginLeft + box.marginRight, box.marginTop + box.marginBottom};
    std::vector<ItemSizes> sizes;
    if (box.type == LayoutBox::Form) {
        b = formSizes(box, &sizes);
    } else if (box.type == LayoutBox::Stack) {
        // The items of a stack share one rectangle, so the largest minimum and hint count instead
        // of a sum. `empty` stays true only if each item is empty.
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
        // First index: 0 for widths from the columns, 1 for heights from the rows. Second index:
        // minimum, hint, maximum.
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
        // Taken from the items and not from the lines, because a spanning item clears a line's
        // empty flag even when the item itself is empty.
        for (const ItemSizes &s : sizes)
            b.empty = b.empty && s.empty;
    } else {
        const bool horizontal = box.type == LayoutBox::Horizontal;
        const std::vector<LayoutLink> links = boxLinks(box, &sizes);
        // Along the box the lengths and spacings add up; across it the items lie side by side, so
        // the largest minimum and hint apply.
        long long minAlong = 0, hintAlong = 0, maxAlong = 0;
        int minAcross = 0, hintAcross = 0;
        // The starting limit is replaced by the first non-empty or expanding item, since `dummy`
        // starts true and serves as maxExp's empty flag.
        int maxAcross = kLayoutMax;
        bool expAcross = false, dummy = true;
        for (std::size_t i = 0; i < links.size(); ++i) {
            const LayoutLink &l = links[i];
            const ItemSizes &s = sizes[i];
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
        // The order matters: the maximum is first raised to the minimum, then the hint is held
        // between the two. A minimum of 100, maximum of 80 and hint of 60 end as 100 for all
        // three.
        maximum = expandedTo(maximum, minimum);
        hint = boundedTo(expandedTo(hint, minimum), maximum);
        b.minimum = minimum;
        b.hint = hint;
        b.maximum = maximum;
    }
    b.minimum = LayoutSize{b.minimum.width + margins.width, b.minimum.height + margins.height};
    b.hint = LayoutSize{b.hint.width + margins.width, b.hint.height + margins.height};
    // Content may already stand at kLayoutMax, so the margins are added in long long and the sum
    // is cut back.
    b.maximum = boundedTo(LayoutSize{clampMax(0LL + b.maximum.width + margins.width),
                                     clampMax(0LL + b.maximum.height + margins.height)},
                          LayoutSize{kLayoutMax, kLayoutMax});
    return b;
}

// Gives an item its cell. Nested boxes and widgets with content go back through LayoutPlace, so
// one call settles the item's whole subtree.
void placeItem(const LayoutItem &item, const ItemSizes &s, const LayoutRect &cell,
               std::map<int, LayoutRect> *placed) {
    // A spacer has done its work by taking up length in the chain, so no rectangle is recorded.
    if (item.kind == LayoutItem::Spacer)
        return;
    // A nested box gets the whole cell whatever its maximum, and limits are applied to its own
    // items instead.
    if (item.kind == LayoutItem::Nested) {
        LayoutPlace(*item.inner, cell, placed);
        return;
    }
    // A widget takes the cell up to its maximum, centred in what is left.
    LayoutSize maximum = s.maximum;
    LayoutRect r;
    r.width = std::min(cell.width, maximum.width);
    r.height = std::min(cell.height, maximum.height);
    // The odd pixel falls to the right: a cell 201 wide and a maximum of 120 leave 81, so the
    // widget moves in by 40.
    r.x = cell.x + (cell.width - r.width) / 2;
    r.y = cell.y + (cell.height - r.height) / 2;
    // A negative id means the widget's rectangle is not reported, but its content is still placed
    // below.
    if (item.id >= 0)
        (*placed)[item.id] = r;
    if (item.inner) {
        // The content is placed in the same coordinates as the widget, not relative to it. The
        // four insets are used because the origin needs the left and top parts separately. A
        // widget smaller than its insets gives an inside of 0.
        const LayoutRect inside{r.x + item.insetLeft, r.y + item.insetTop,
                                std::max(0, r.width - item.insetLeft - item.insetRight),
                                std::max(0, r.height - item.insetTop - item.insetBottom)};
        LayoutPlace(*item.inner, inside, placed);
    }
}

// Qt's fixed-point arithmetic for sharing space.
typedef std::int64_t Fixed64;
// Eight fractional bits, held in 64 bits so that multiplying by a stretch has room.
Fixed64 toFixed(int i) {
    return Fixed64(i) * 256;
}
// Halves round up: 384, which is 1.5, gives 2, and 320 gives 1. Negative values are cut towards 0,
// so a carry of -128 rounds to 0.
int fRound(Fixed64 i) {
    return (i % 256 < 128) ? int(i / 256) : int(1 + i / 256);
}

// A stretched link asks only for its minimum, which leaves the stretch ratio and not the hint to
// decide its length.
int smartHint(const LayoutLink &l) {
    return l.stretch > 0 ? l.minimum : l.hint;
}

} // namespace

// Matches the exact spelling, case included; `name` must not be null, as it goes straight to
// strcmp.
LayoutPolicy LayoutPolicyNamed(const char *name) {
    struct Named {
        const char *name;
        LayoutPolicy policy;
    };
    // The flags read grow, shrink, expand, ignore, and must keep the order of LayoutPolicy's
    // fields.
    static const Named named[] = {
        {"Fixed", {false, false, false, false}},
        {"Minimum", {true, false, false, false}},
        {"Maximum", {false, true, false, false}},
        {"Preferred", {true, true, false, false}},
        {"Expanding", {true, true, true, false}},
        {"MinimumExpanding", {true, false, true, false}},
        {"Ignored", {true, true, false, true}},
    };
    for (const Named &n : named)
        if (std::strcmp(n.name, name) == 0)
            return n.policy;
    // An unknown name gets the same flags as Preferred.
    return {true, true, false, false};
}

// Divides `space` among the links, starting at `pos`, and writes only their size and position.
// Three cases follow: less than the minimums, less than the hints, or enough for both. `done`
// marks links whose size is final within the last two.
void LayoutChain(std::vector<LayoutLink> &chain, int pos, int space) {
    const int count = int(chain.size());
    if (count == 0)
        return;
    long long cHint = 0, cMin = 0;
    int sumStretch = 0, sumSpacing = 0, expandingCount = 0, spacerCount = 0;
    // A spacing counts only once another non-empty link follows, so it waits here; -1 means no
    // non-empty link has been met. The spacing after the last one is thus left out.
    int pendingSpacing = -1;
    bool allEmptyNonstretch = true;
    std::vector<bool> done(std::size_t(count), false);
    for (const LayoutLink &l : chain) {
        cHint += smartHint(l);
        cMin += l.minimum;
        sumStretch += l.stretch;
        if (!l.empty) {
            if (pendingSpacing >= 0) {
                sumSpacing += pendingSpacing;
                ++spacerCount;
            }
            pendingSpacing = l.spacing;
        }
        if (l.expansive)
            ++expandingCount;
        // True when no link is occupied or asks for room. Without this exception the spare room
        // case would fix such links at their hints at once.
        allEmptyNonstretch = allEmptyNonstretch && l.empty && !l.expansive && l.stretch <= 0;
    }
    int extraspace = 0;
    // Finds a common ceiling that cuts the largest links and leaves smaller ones whole. Minimums
    // 10, 50 and 100 in a space of 100 without spacing: a ceiling of 50 needs 110, which is 10 too
    // much for two links, so the ceiling falls to 45 and the sizes are 10, 45 and 45.
    if (space < cMin + sumSpacing) {
        // Less than the minimum: take from the largest first.
        std::vector<int> minimums;
        for (const LayoutLink &l : chain)
            minimums.push_back(l.minimum);
        std::sort(minimums.begin(), minimums.end());
        const int spaceLeft = space - sumSpacing;
        long long sum = 0, spaceUsed = 0;
        int idx = 0, current = 0;
        while (idx < count && spaceUsed < spaceLeft) {
            current = minimums[std::size_t(idx)];
            spaceUsed = sum + (long long)current * (count - idx);
            sum += current;
            ++idx;
        }
        --idx;
        const int deficit = int(spaceUsed - spaceLeft);
        const int items = count - idx;
        const int deficitPerItem = deficit / items;
        const int remainder = deficit % items;
        const int maxval = current - deficitPerItem;
        int rest = 0;
        for (LayoutLink &l : chain) {
            int maxv = maxval;
            // Spreads the pixels left by the division along the chain. Three minimums of 50 in 100
            // give a ceiling of 34 and a remainder of 2, so the sizes are 34, 33 and 33.
            rest += remainder;
            if (rest >= items) {
                --maxv;
                rest -= items;
            }
            l.size = std::min(l.minimum, maxv);
        }
    } else if (space < cHint + sumSpacing) {
        // Less than the hints: each gives up the same, none below its minimum.
        int n = count;
        int spaceLeft = space - sumSpacing;
        // The total the links must give up together to fit.
        long long overdraft = cHint - spaceLeft;
        for (int i = 0; i < count; ++i) {
            LayoutLink &l = chain[std::size_t(i)];
            // Links that cannot go below what they ask for are settled first, so the overdraft is
            // divided only among those able to shrink.
            if (!done[std::size_t(i)] && l.minimum >= smartHint(l)) {
                l.size = smartHint(l);
                done[std::size_t(i)] = true;
                spaceLeft -= smartHint(l);
                --n;
            }
        }
        bool finished = n == 0;
        while (!finished) {
            finished = true;
            const Fixed64 fpOver = toFixed(int(overdraft));
            Fixed64 fpW = 0;
            for (int i = 0; i < count; ++i) {
                LayoutLink &l = chain[std::size_t(i)];
                if (done[std::size_t(i)])
                    continue;
                // The rounding error is carried to the next link so that the parts add up: 10 over
                // three links is taken as 3, 4 and 3.
                fpW += fpOver / n;
                const int w = fRound(fpW);
                l.size = smartHint(l) - w;
                fpW -= toFixed(w);
                // This link cannot give its full share, so it stops at its minimum and the others
                // must give more. The round starts over, since shares already handed out are too
                // small. Each restart settles one more link, which ends the loop.
                if (l.size < l.minimum) {
                    done[std::size_t(i)] = true;
                    l.size = l.minimum;
                    finished = false;
                    overdraft -= smartHint(l) - l.minimum;
                    sumStretch -= l.stretch;
                    --n;
                    break;
                }
            }
        }
    } else {
        // Room to spare: by stretch, else to the expanding, else to all.
        int n = count;
        int spaceLeft = space - sumSpacing;
        for (int i = 0; i < count; ++i) {
            LayoutLink &l = chain[std::size_t(i)];
            // Links that cannot grow, and empty ones that do not ask for room, are settled at once
            // and drop out of all later shares and counts.
            if (!done[std::size_t(i)] &&
                (l.maximum <= smartHint(l) ||
                 (!allEmptyNonstretch && l.empty && !l.expansive && l.stretch == 0))) {
                l.size = smartHint(l);
                done[std::size_t(i)] = true;
                spaceLeft -= l.size;
                sumStretch -= l.stretch;
                if (l.expansive)
                    --expandingCount;
                --n;
            }
        }
        // Kept only if no link is still open; the first open link in the loop below sets it to 0,
        // as the open links take the room themselves.
        extraspace = spaceLeft;
        int surplus, deficit;
        do {
            surplus = deficit = 0;
            const Fixed64 fpSpace = toFixed(spaceLeft);
            Fixed64 fpW = 0;
            for (int i = 0; i < count; ++i) {
                LayoutLink &l = chain[std::size_t(i)];
                if (done[std::size_t(i)])
                    continue;
                extraspace = 0;
                // Stretch comes first: 300 shared by stretch 1 and 2 gives 100 and 200, and a link
                // with stretch 0 gets no share. Expanding links share equally only if there is no
                // stretch, and all open links only if there are neither.
                if (sumStretch > 0)
                    fpW += (fpSpace * l.stretch) / sumStretch;
                else if (expandingCount > 0)
                    fpW += (fpSpace * (l.expansive ? 1 : 0)) / expandingCount;
                else
                    fpW += fpSpace * 1 / n;
                const int w = fRound(fpW);
                l.size = w;
                fpW -= toFixed(w);
                // Shortfalls below what a link asks for and excess over the maxima are totalled
                // separately, to decide which side to settle first.
                if (w < smartHint(l))
                    deficit += smartHint(l) - w;
                else if (w > l.maximum)
                    surplus += w - l.maximum;
            }
            // If the shortfall weighs more, the links below their hint are fixed there and the
            // rest is shared again. With 300 for three links asking 200, 20 and 20, equal shares
            // of 100 leave the first short; it gets 200 and the others 50 each.
            if (deficit > 0 && surplus <= deficit) {
                for (int i = 0; i < count; ++i) {
                    LayoutLink &l = chain[std::size_t(i)];
                    if (!done[std::size_t(i)] && l.size < smartHint(l)) {
                        l.size = smartHint(l);
                        done[std::size_t(i)] = true;
                        spaceLeft -= smartHint(l);
                        sumStretch -= l.stretch;
                        if (l.expansive)
                            --expandingCount;
                        --n;
                    }
                }
            }
            // The mirror case caps links at their maximum and returns the excess to the others. If
            // both totals are equal, both kinds are settled in one round; they cancel out, so the
            // sum still fits and the loop can stop.
            if (surplus > 0 && surplus >= deficit) {
                for (int i = 0; i < count; ++i) {
                    LayoutLink &l = chain[std::size_t(i)];
                    if (!done[std::size_t(i)] && l.size > l.maximum) {
                        l.size = l.maximum;
                        done[std::size_t(i)] = true;
                        spaceLeft -= l.maximum;
                        sumStretch -= l.stretch;
                        if (l.expansive)
                            --expandingCount;
                        --n;
                    }
                }
            }
        } while (n > 0 && surplus != deficit);
        // No link is left to take the remaining room, so it becomes gaps.
        if (n == 0)
            extraspace = spaceLeft;
    }
    // What nobody takes goes evenly between the items and at both ends.
    const int extra = extraspace / (spacerCount + 2);
    // With 60 to spare and two non-empty links there are three gaps of 20, and the first comes
    // before the first link.
    int p = pos + extra;
    for (LayoutLink &l : chain) {
        l.position = p;
        p += l.size;
        // Empty links are followed directly by the next one, without spacing or extra gap.
        if (!l.empty)
            p += l.spacing + extra;
    }
}

// The sizes include the box's margins, but not any frame around the box.
void LayoutSizes(const LayoutBox &box, LayoutSize *minimum, LayoutSize *preferred) {
    const BoxSizes b = boxSizes(box);
    *minimum = b.minimum;
    *preferred = b.hint;
}

// Puts the box into `rect`, margins included. Rectangles are written to `placed` by widget id,
// replacing an earlier entry with the same id, and share the coordinates of `rect`.
void LayoutPlace(const LayoutBox &box, const LayoutRect &rect, std::map<int, LayoutRect> *placed) {
    const LayoutRect inside{rect.x + box.marginLeft, rect.y + box.marginTop,
                            rect.width - box.marginLeft - box.marginRight,
                            rect.height - box.marginTop - box.marginBottom};
    std::vector<ItemSizes> sizes;
    if (box.type == LayoutBox::Stack) {
        // Every item gets the full inside, whichever one is showing.
        for (const LayoutItem &item : box.items)
            placeItem(item, itemSizes(item), inside, placed);
        return;
    }
    if (box.type == LayoutBox::Form) {
        FormRows f = formRows(box, &sizes);
        // Needs the real width, as the label column depends on it, and must come before
        // LayoutChain, which sets the heights of the rows it builds.
        formChain(box, f, inside.width);
        LayoutChain(f.chain, inside.y, inside.height);
        // Room beyond what the fields can use shifts the whole form: 500 inside with a usable
        // width of 300 gives an offset of 100 when centred and 200 when trailing.
        const int spare = inside.width - f.maximumWidth;
        const int offset = spare <= 0 || box.formHorizontal == LayoutBox::Leading ? 0
                           : box.formHorizontal == LayoutBox::Centred           ? spare / 2
                                                                                : spare;
        for (std::size_t r = 0; r < f.labels.size(); ++r) {
            const FormItem &label = f.labels[r];
            const FormItem &field = f.fields[r];
            if (label.index >= 0) {
                const LayoutLink &row = f.chain[std::size_t(label.row)];
                // The limit is 7/4 of the label's hint: a hint of 20 allows 35, so in a row 100
                // high the label's cell covers the top 35. Labels that expand vertically use the
                // full row.
                int height = row.size;
                // A label beside a tall field stays near the field's top.
                if (!label.sizes.expandV)
                    height = std::min(height, std::min(int(label.sizes.hint.height * 7LL / 4),
                                                       label.maximum.height));
                // The label's cell is no wider than its hint, so in a column of 70 a label of 50
                // moves 20 to the right when labels are right aligned.
                const int width = std::min(label.width, label.sizes.hint.width);
                int x = offset + inside.x + label.position;
                if (box.labelsRight)
                    x += label.width - width;
                placeItem(box.items[std::size_t(label.index)], label.sizes,
                          LayoutRect{x, row.position, width, height}, placed);
            }
            if (field.index >= 0) {
                const LayoutLink &row = f.chain[std::size_t(field.row)];
                // The maximum here is the one narrowed by the growth policy. Cutting the cell to
                // it keeps the field at the left and top, where placeItem would otherwise centre
                // it in the wider cell.
                placeItem(box.items[std::size_t(field.index)], field.sizes,
                          LayoutRect{field.position + offset + inside.x, row.position,
                                     std::min(field.width, field.maximum.width),
                                     std::min(row.size, field.maximum.height)},
                          placed);
            }
        }
        return;
    }
    if (box.type == LayoutBox::Grid) {
        // Built again instead of being kept from the size pass; the two chains can then be solved
        // in either order.
        GridLines g = gridLines(box, &sizes);
        LayoutChain(g.columns, inside.x, inside.width);
        LayoutChain(g.rows, inside.y, inside.height);
        const int rows = int(g.rows.size()), columns = int(g.columns.size());
        for (std::size_t i = 0; i < box.items.size(); ++i) {
            const LayoutItem &item = box.items[i];
            // The same last line rule as in gridLines, with a span below 1 counted as 1.
            const std::size_t r2 = std::size_t(std::min(rows - 1, item.row + std::max(1, item.rowSpan) - 1));
            const std::size_t c2 =
                std::size_t(std::min(columns - 1, item.column + std::max(1, item.columnSpan) - 1));
            const LayoutLink &column = g.columns[std::size_t(item.column)];
            const LayoutLink &row = g.rows[std::size_t(item.row)];
            // The cell reaches to the far edge of the last line, so the spacing inside a span
            // belongs to the item: columns at 0 and 56, each 50 wide, give 106.
            const LayoutRect cell{column.position, row.position,
                                  g.columns[c2].position + g.columns[c2].size - column.position,
                                  g.rows[r2].position + g.rows[r2].size - row.position};
            placeItem(item, sizes[i], cell, placed);
        }
        return;
    }
    const bool horizontal = box.type == LayoutBox::Horizontal;
    std::vector<LayoutLink> links = boxLinks(box, &sizes);
    // Only the direction along the box is divided by the chain.
    LayoutChain(links, horizontal ? inside.x : inside.y, horizontal ? inside.width : inside.height);
    for (std::size_t i = 0; i < box.items.size(); ++i) {
        const LayoutLink &l = links[i];
        // Across the box each item is offered the full extent; placeItem then cuts a widget down
        // to its maximum and centres it.
        const LayoutRect cell = horizontal
                                    ? LayoutRect{l.position, inside.y, l.size, inside.height}
                                    : LayoutRect{inside.x, l.position, inside.width, l.size};
        placeItem(box.items[i], sizes[i], cell, placed);
    }
}
