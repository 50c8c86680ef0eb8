// A form layout's rows as a chain: labels in one column, fields in the
// other, and the form's own sizes.
#include "platform/panel/layout_internal.h"

#include <initializer_list>

namespace layout_internal {

// Sorts the items into rows and works out what does not depend on the form's width; formChain
// needs the result and adds the rest.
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
        // Sizes are stored before an item can be skipped below, so that their index stays the same
        // as the item's.
        sizes->push_back(itemSizes(item));
        const bool across = item.columnSpan > 1;
        // An item over several columns counts as a field even when it starts in the label column.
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
        // An item across the row has the whole row only without a label; beside one it is laid out
        // like any other field.
        const bool wholeRow = !hasLabel && f.across[r];
        for (FormItem *one : {&label, &field}) {
            if (one->index < 0)
                continue;
            const ItemSizes &s = one->sizes;
            one->maximum = s.maximum;
            // The growth policy holds an item's width at its hint, except for one that has the
            // whole row.
            if (!(one == &field && wholeRow) &&
                (box.growth == LayoutBox::FieldsStayAtSizeHint ||
                 (box.growth == LayoutBox::ExpandingFieldsGrow && !s.expandH)))
                one->maximum.width = s.hint.width;
            f.expandH = f.expandH || s.expandH;
            f.expandV = f.expandV || s.expandV;
            f.empty = f.empty && s.empty;
        }
        if (hasField)
            field.gap = wholeRow ? 0 : box.horizontalSpacing;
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
    // The two columns are measured apart and then added, while a field without a label competes
    // with the sum. Labels of 40 and 60 beside fields of 100 and 80 with a gap of 6 need 60 + 106
    // = 166; a lone field of 200 makes it 200.
    f.hintWidth = std::max(hintLabel + hintField, hintAlone);
    f.minimumWidth = std::max(minLabel + minField, minAlone);
    return f;
}

// The rows as a chain, for a form `width` wide (inside its margins).
void formChain(const LayoutBox &box, FormRows &f, int width) {
    // The column takes the widest label that fits beside its field's minimum. In a width of 200, a
    // label of 120 with a field minimum of 100 is passed over, while one of 60 sets the column to
    // 60. If none fits, the column is 0.
    f.labelWidth = 0;
    for (std::size_t r = 0; r < f.labels.size(); ++r) {
        const FormItem &label = f.labels[r];
        const FormItem &field = f.fields[r];
        if (label.index >= 0 &&
            0LL + label.sizes.hint.width + (field.index >= 0 ? field.sizes.minimum.width : 0) <=
                width)
            f.labelWidth = std::max(f.labelWidth, label.sizes.hint.width);
    }
    // The first link holds the place of the space above the rows, so the rows' own links start at
    // 1.
    f.chain.assign(1, LayoutLink());
    f.chain[0].empty = true;
    f.chain[0].maximum = kLayoutMax;
    bool stretched = false;
    for (std::size_t r = 0; r < f.labels.size(); ++r) {
        FormItem &label = f.labels[r];
        FormItem &field = f.fields[r];
        // A row number without items makes no link, which is why an item's place in the chain can
        // differ from its row.
        if (label.index < 0 && field.index < 0)
            continue;
        LayoutLink link;
        link.maximum = kLayoutWidgetMax;
        bool expanding = false;
        for (FormItem *one : {&label, &field}) {
            if (one->index < 0)
                continue;
            const LayoutItem &item = box.items[std::size_t(one->index)];
            link.minimum = std::max(link.minimum, one->sizes.minimum.height);
            link.hint = std::max(link.hint, one->sizes.hint.height);
            // The row is as tall as the more demanding of its two items, but the tighter maximum
            // limits it.
            link.maximum = std::min(link.maximum, one->maximum.height);
            if (item.kind == LayoutItem::Widget)
                link.stretch = std::max(link.stretch, item.verticalStretch);
            expanding = expanding || one->sizes.expandV;
            // The link is not in the chain yet, so the chain's present size is the index it will
            // get.
            one->row = int(f.chain.size());
        }
        link.expansive = expanding || link.stretch > 0;
        stretched = stretched || link.stretch > 0;
        // Spacing is set on the row before once another row follows, so neither the last row nor
        // the space above the first has any.
        if (f.chain.size() > 1)
            f.chain.back().spacing = box.verticalSpacing;
        f.chain.push_back(link);
    }
    // With spares present, room beyond the hints goes to their stretch and the rows keep their
    // hints; two spares share it evenly, which centres the rows. A row with stretch of its own
    // takes the room instead.
    if (!stretched) {
        // Left over height goes below the rows, above them, or both.
        LayoutLink spare;
        spare.stretch = 1;
        spare.expansive = true;
        spare.empty = true;
        spare.maximum = kLayoutMax;
        if (box.formVertical != LayoutBox::Trailing)
            f.chain.push_back(spare);
        // The first link is overwritten rather than a new one inserted, as that would shift the
        // indexes the items already hold.
        if (box.formVertical != LayoutBox::Leading)
            f.chain[0] = spare;
    }
    // Where each item goes across.
    f.maximumWidth = 0;
    for (std::size_t r = 0; r < f.labels.size(); ++r) {
        FormItem &label = f.labels[r];
        FormItem &field = f.fields[r];
        if (label.index >= 0) {
            label.width = field.index >= 0 ? f.labelWidth : label.sizes.hint.width;
            label.position = 0;
        }
        if (field.index >= 0) {
            // In a width of 300 with labels of 80 and a gap of 6, a field gets 214 and starts at
            // 86.
            const int rest = width - f.labelWidth - field.gap;
            const bool wholeRow = label.index < 0 && f.across[r];
            field.width = wholeRow ? width : rest;
            field.position = wholeRow ? 0 : width - rest;
            f.maximumWidth = std::max(f.maximumWidth, field.maximum.width);
        }
    }
    f.maximumWidth = clampMax(0LL + f.labelWidth + f.maximumWidth);
}

// Heights are summed from the chain and widths come from formRows, so formChain can be given the
// largest width here. The box's margins are not counted in.
BoxSizes formSizes(const LayoutBox &box, std::vector<ItemSizes> *sizes) {
    FormRows f = formRows(box, sizes);
    formChain(box, f, kLayoutMax);
    BoxSizes b;
    long long minimum = 0, hint = 0;
    for (const LayoutLink &l : f.chain) {
        minimum += l.minimum + l.spacing;
        hint += l.hint + l.spacing;
    }
    b.minimum = LayoutSize{f.minimumWidth, clampMax(minimum)};
    b.hint = LayoutSize{f.hintWidth, clampMax(hint)};
    b.maximum = LayoutSize{kLayoutMax, kLayoutMax};
    b.expandH = f.expandH;
    b.expandV = f.expandV;
    b.empty = f.empty;
    return b;
}

} // namespace layout_internal
