// Where each widget goes in a layout's rectangle: the layout's chains
// shared out, each widget in its cell, a widget's own layout inside its
// frame.
#include "platform/panel/layout_internal.h"

using namespace layout_internal;

namespace {

// Works hand in hand with LayoutPlace: a nested layout or a widget's own layout goes back to it
// with a smaller rectangle, until only plain widgets and spacers are left.
void placeItem(const LayoutItem &item, const ItemSizes &s, const LayoutRect &cell,
               std::map<int, LayoutRect> *placed) {
    // A spacer has done its work in the chain, where it took up room.
    if (item.kind == LayoutItem::Spacer)
        return;
    if (item.kind == LayoutItem::Nested) {
        // A nested layout gets the whole cell, whatever its maximum; its own items are limited in
        // turn.
        LayoutPlace(*item.inner, cell, placed);
        return;
    }
    // A widget takes the cell up to its maximum: at the cell's left (Qt
    // aligns what the file leaves unaligned to the left, as a panel reads
    // left to right), centred in what is left of its height.
    LayoutSize maximum = s.maximum;
    LayoutRect r;
    r.width = std::min(cell.width, maximum.width);
    r.height = std::min(cell.height, maximum.height);
    r.x = cell.x;
    // A widget of at most 24 in a cell 40 high starts 8 below the cell's top.
    r.y = cell.y + (cell.height - r.height) / 2;
    // A widget with a negative id is left out of the result, but its inner layout is still placed.
    if (item.id >= 0)
        (*placed)[item.id] = r;
    if (item.inner) {
        const LayoutRect inside{r.x + item.insetLeft, r.y + item.insetTop,
                                std::max(0, r.width - item.insetLeft - item.insetRight),
                                std::max(0, r.height - item.insetTop - item.insetBottom)};
        LayoutPlace(*item.inner, inside, placed);
    }
}

} // namespace

// Adds to the map without clearing it, so that nested calls fill the same one; a repeated id keeps
// its last rectangle.
void LayoutPlace(const LayoutBox &box, const LayoutRect &rect, std::map<int, LayoutRect> *placed) {
    const LayoutRect inside{rect.x + box.marginLeft, rect.y + box.marginTop,
                            rect.width - box.marginLeft - box.marginRight,
                            rect.height - box.marginTop - box.marginBottom};
    std::vector<ItemSizes> sizes;
    // The items of a stack share one rectangle, so no chain is needed.
    if (box.type == LayoutBox::Stack) {
        for (const LayoutItem &item : box.items)
            placeItem(item, itemSizes(item), inside, placed);
        return;
    }
    if (box.type == LayoutBox::Form) {
        FormRows f = formRows(box, &sizes);
        // The width must be known first, as it decides the label column; LayoutChain then gives
        // the rows their heights.
        formChain(box, f, inside.width);
        LayoutChain(f.chain, inside.y, inside.height);
        // Room left over when the fields cannot fill the width moves the form as a whole. With 120
        // to spare the offset is 0 for leading, 60 for centred and 120 otherwise.
        const int spare = inside.width - f.maximumWidth;
        const int offset = spare <= 0 || box.formHorizontal == LayoutBox::Leading ? 0
                           : box.formHorizontal == LayoutBox::Centred             ? spare / 2
                                                                                  : spare;
        for (std::size_t r = 0; r < f.labels.size(); ++r) {
            const FormItem &label = f.labels[r];
            const FormItem &field = f.fields[r];
            if (label.index >= 0) {
                // The link is found by the item's place in the chain, not by r, since rows without
                // items have no link.
                const LayoutLink &row = f.chain[std::size_t(label.row)];
                int height = row.size;
                // A label beside a tall field stays near the field's top.
                if (!label.sizes.expandV)
                    height = std::min(height, std::min(int(label.sizes.hint.height * 7LL / 4),
                                                       label.maximum.height));
                const int width = std::min(label.width, label.sizes.hint.width);
                int x = offset + inside.x + label.position;
                // A label of 50 in a column of 80 moves 30 to the right, so that it ends at the
                // column's edge.
                if (box.labelsRight)
                    x += label.width - width;
                placeItem(box.items[std::size_t(label.index)], label.sizes,
                          LayoutRect{x, row.position, width, height}, placed);
            }
            if (field.index >= 0) {
                const LayoutLink &row = f.chain[std::size_t(field.row)];
                // The height is cut to the field's maximum before placeItem sees it, so nothing is
                // left to centre and the field stays at the top of its row.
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
        GridLines g = gridLines(box, &sizes);
        // Columns and rows are shared out separately; neither result changes the other.
        LayoutChain(g.columns, inside.x, inside.width);
        LayoutChain(g.rows, inside.y, inside.height);
        const int rows = int(g.rows.size()), columns = int(g.columns.size());
        for (std::size_t i = 0; i < box.items.size(); ++i) {
            const LayoutItem &item = box.items[i];
            // Finds the last line as gridLines does, with a span of 0 or less taken as one, so
            // both agree on which lines an item covers.
            const std::size_t r2 =
                std::size_t(std::min(rows - 1, item.row + std::max(1, item.rowSpan) - 1));
            const std::size_t c2 =
                std::size_t(std::min(columns - 1, item.column + std::max(1, item.columnSpan) - 1));
            const LayoutLink &column = g.columns[std::size_t(item.column)];
            const LayoutLink &row = g.rows[std::size_t(item.row)];
            // The cell runs from the start of the first line to the end of the last and takes in
            // the spacing between: columns of 50 at 0 and 40 at 56 give a width of 96.
            const LayoutRect cell{column.position, row.position,
                                  g.columns[c2].position + g.columns[c2].size - column.position,
                                  g.rows[r2].position + g.rows[r2].size - row.position};
            placeItem(item, sizes[i], cell, placed);
        }
        return;
    }
    const bool horizontal = box.type == LayoutBox::Horizontal;
    // Links and items are matched by index below, so boxLinks must give a link for each item, in
    // the same order.
    std::vector<LayoutLink> links = boxLinks(box, &sizes);
    LayoutChain(links, horizontal ? inside.x : inside.y, horizontal ? inside.width : inside.height);
    for (std::size_t i = 0; i < box.items.size(); ++i) {
        const LayoutLink &l = links[i];
        // Across the run an item is offered the full inside; placeItem then holds a widget to its
        // maximum.
        const LayoutRect cell = horizontal ? LayoutRect{l.position, inside.y, l.size, inside.height}
                                           : LayoutRect{inside.x, l.position, inside.width, l.size};
        placeItem(box.items[i], sizes[i], cell, placed);
    }
}
