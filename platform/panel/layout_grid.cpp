// A grid's rows and columns as chains: each line as its items need it,
// an item across several lines shared among them, spacing only where one
// item does not run on into the next line.
#include "platform/panel/layout_internal.h"

namespace layout_internal {

namespace {

// As many lines as the items reach, one at least (an empty grid has a
// row and a column): Qt's form loader gives a grid's lines no more stretch
// or minimum values than it has lines, and the rest make no line.
int lineCount(const LayoutBox &box, bool columns) {
    // A span of 0 or less counts as one line; an item in column 2 over three columns makes five.
    int n = 1;
    for (const LayoutItem &item : box.items)
        n = std::max(n, columns ? item.column + std::max(1, item.columnSpan)
                                : item.row + std::max(1, item.rowSpan));
    return n;
}

// Raises the limits of lines start to end until they hold an item that spans them. It needs the
// lines' own sizes and spacings to be set, and a later spanning item starts from what an earlier
// one has raised.
void distributeMultiBox(std::vector<LayoutLink> &chain, int start, int end, int minSize,
                        int sizeHint, const std::vector<int> &stretchArray, int stretch) {
    long long w = 0, wh = 0, max = 0;
    for (int i = start; i <= end; ++i) {
        LayoutLink &data = chain[std::size_t(i)];
        w += data.minimum;
        wh += data.hint;
        max += data.maximum;
        // The item's stretch reaches a line only where the box gives that line none.
        if (at(stretchArray, std::size_t(i)) == 0)
            data.stretch = std::max(data.stretch, stretch);
        // Spacing inside the span is covered by the item and helps to hold it; the one after the
        // last line does not.
        if (i != end) {
            w += data.spacing;
            wh += data.spacing;
            max += data.spacing;
        }
    }
    // LayoutChain runs on a copy, as its sizes and positions are a trial and only the limits drawn
    // from them are kept.
    std::vector<LayoutLink> sub(chain.begin() + start, chain.begin() + end + 1);
    // Even at their maximums the lines are too small, so LayoutChain leaves room around them and
    // each line takes in the room up to the next one's position. Two lines fixed at 20 with a
    // spacing of 6, for an item of 100, land at 18 and 62 and become 56 and 38, which with the
    // spacing is 100.
    if (max < minSize) {
        LayoutChain(sub, 0, minSize);
        int pos = 0;
        for (int i = start; i <= end; ++i) {
            LayoutLink &data = chain[std::size_t(i)];
            const int nextPos = i == end ? minSize : sub[std::size_t(i - start + 1)].position;
            int realSize = nextPos - pos;
            if (i != end)
                realSize -= data.spacing;
            data.minimum = std::max(data.minimum, realSize);
            // The maximum follows, so that it does not end up under the raised minimum.
            data.maximum = std::max(data.maximum, data.minimum);
            pos = nextPos;
        }
    } else if (w < minSize) {
        LayoutChain(sub, 0, minSize);
        for (int i = start; i <= end; ++i)
            chain[std::size_t(i)].minimum =
                std::max(chain[std::size_t(i)].minimum, sub[std::size_t(i - start)].size);
    }
    if (wh < sizeHint) {
        // The copy is taken again because the minimums may have just been raised.
        sub.assign(chain.begin() + start, chain.begin() + end + 1);
        LayoutChain(sub, 0, sizeHint);
        for (int i = start; i <= end; ++i)
            chain[std::size_t(i)].hint =
                std::max(chain[std::size_t(i)].hint, sub[std::size_t(i - start)].size);
    }
}

} // namespace

// The order matters: items in a single line set its limits, then come the spacings, then the
// spanning items, which build on both. The sizes must be empty on entry, as they are read back by
// the item's index.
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
            // A line without stretch cannot grow past its set minimum until an item brings its own
            // maximum.
            l.maximum = l.stretch ? kLayoutMax : l.minimum;
            l.empty = true;
        }
    };
    init(g.rows, rows, box.rowStretch, box.rowMinimum);
    init(g.columns, columns, box.columnStretch, box.columnMinimum);
    // Which item covers each cell, for the spacing between lines.
    std::vector<int> cell(std::size_t(rows) * std::size_t(columns), -1);
    bool multi = false;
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
        auto add = [&](LayoutLink &data, int stretch, bool explicitStretch, int hint, int minimum,
                       int maximum, bool expand) {
            // A stretch given by the box wins; otherwise the line takes the largest among its
            // items.
            if (!explicitStretch)
                data.stretch = std::max(data.stretch, stretch);
            data.hint = std::max(hint, data.hint);
            data.minimum = std::max(minimum, data.minimum);
            // An item's maximum counts differently in a line that is still empty, so maxExp reads
            // the empty and expansive marks before it updates them.
            maxExp(data.maximum, data.expansive, data.empty, maximum, expand, s.empty);
        };
        // An item over several rows adds nothing to a single row here; distributeMultiBox shares
        // it out once all lines are known. Rows and columns are judged apart, so one item can be
        // single in one direction and spanning in the other.
        if (lastRow(item) == item.row)
            add(g.rows[std::size_t(item.row)], item.verticalStretch,
                at(box.rowStretch, std::size_t(item.row)) != 0, s.hint.height, s.minimum.height,
                s.maximum.height, s.expandV);
        else
            multi = true;
        if (lastColumn(item) == item.column)
            add(g.columns[std::size_t(item.column)], item.horizontalStretch,
                at(box.columnStretch, std::size_t(item.column)) != 0, s.hint.width, s.minimum.width,
                s.maximum.width, s.expandH);
        else
            multi = true;
        auto emptyMulti = [](std::vector<LayoutLink> &lines, int from, int to) {
            for (int k = from; k <= to; ++k) {
                LayoutLink &data = lines[std::size_t(k)];
                // A spanned line that no item has filled may still have a maximum of 0 from its
                // set-up; it is opened here so that it can take a share. Being no longer empty,
                // the line also gets spacing.
                if (data.empty && data.maximum == 0)
                    data.maximum = kLayoutWidgetMax;
                data.empty = false;
            }
        };
        if (lastRow(item) != item.row)
            emptyMulti(g.rows, item.row, lastRow(item));
        if (lastColumn(item) != item.column)
            emptyMulti(g.columns, item.column, lastColumn(item));
        for (int r = item.row; r <= lastRow(item); ++r)
            for (int c = item.column; c <= lastColumn(item); ++c)
                cell[std::size_t(r) * std::size_t(columns) + std::size_t(c)] = int(i);
    }
    // Spacing after a non-empty line, where the next non-empty one does
    // not continue the same item.
    auto spacings = [&](std::vector<LayoutLink> &lines, int n, int across, bool vertical,
                        int spacing) {
        // Every crossing line is checked, and one break is enough. If the top row has one item
        // over columns 0 and 1 and the bottom row has two, the bottom row still puts spacing after
        // column 0.
        for (int c = 0; c < across; ++c) {
            int previousItem = -1;
            int previousLine = -1;
            for (int r = 0; r < n; ++r) {
                if (lines[std::size_t(r)].empty)
                    continue;
                const int item = vertical
                                     ? cell[std::size_t(r) * std::size_t(columns) + std::size_t(c)]
                                     : cell[std::size_t(c) * std::size_t(columns) + std::size_t(r)];
                // An uncovered cell counts as a break. Empty lines were passed over, so the
                // spacing lands on the last non-empty line before this one.
                if (previousLine != -1 && (item < 0 || previousItem != item))
                    lines[std::size_t(previousLine)].spacing =
                        std::max(lines[std::size_t(previousLine)].spacing, spacing);
                previousItem = item;
                previousLine = r;
            }
        }
    };
    spacings(g.columns, columns, rows, false, box.horizontalSpacing);
    spacings(g.rows, rows, columns, true, box.verticalSpacing);
    // Runs after the spacings, since distributeMultiBox counts the spacing inside a span as part
    // of its room.
    if (multi)
        for (std::size_t i = 0; i < box.items.size(); ++i) {
            const LayoutItem &item = box.items[i];
            const ItemSizes &s = (*sizes)[i];
            if (lastRow(item) != item.row)
                distributeMultiBox(g.rows, item.row, lastRow(item), s.minimum.height, s.hint.height,
                                   box.rowStretch, item.verticalStretch);
            if (lastColumn(item) != item.column)
                distributeMultiBox(g.columns, item.column, lastColumn(item), s.minimum.width,
                                   s.hint.width, box.columnStretch, item.horizontalStretch);
        }
    // Left to the end because a spanning item may have raised the stretch of its lines just above.
    for (LayoutLink &l : g.rows)
        l.expansive = l.expansive || l.stretch > 0;
    for (LayoutLink &l : g.columns)
        l.expansive = l.expansive || l.stretch > 0;
    return g;
}

} // namespace layout_internal
