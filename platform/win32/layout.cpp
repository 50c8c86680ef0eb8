#include "platform/win32/layout.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace {

// An item's sizes, its own layout's included.
void itemSizes(const LayoutItem &item, LayoutSize *minimum, LayoutSize *preferred) {
    *minimum = item.minimum;
    *preferred = item.preferred;
    if (item.inner) {
        LayoutSize innerMin, innerPref;
        LayoutSizes(*item.inner, &innerMin, &innerPref);
        const int w = item.insetLeft + item.insetRight;
        const int h = item.insetTop + item.insetBottom;
        minimum->width = std::max(minimum->width, innerMin.width + w);
        minimum->height = std::max(minimum->height, innerMin.height + h);
        preferred->width = std::max(preferred->width, innerPref.width + w);
        preferred->height = std::max(preferred->height, innerPref.height + h);
    }
    preferred->width = std::max(preferred->width, minimum->width);
    preferred->height = std::max(preferred->height, minimum->height);
}

LayoutPolicy policyOf(const LayoutItem &item, bool horizontal) {
    if (item.kind == LayoutItem::Nested) {
        // A nested layout grows when anything in it may.
        LayoutPolicy policy{false, true, false};
        for (const LayoutItem &inner : item.inner->items) {
            const LayoutPolicy p = policyOf(inner, horizontal);
            policy.grow = policy.grow || p.grow;
            policy.expand = policy.expand || p.expand;
        }
        return policy;
    }
    return horizontal ? item.horizontal : item.vertical;
}

int at(const std::vector<int> &values, std::size_t i) {
    return i < values.size() ? values[i] : 0;
}

struct Line {
    int minimum = 0;
    int preferred = 0;
    LayoutPolicy policy{false, true, false};
    bool used = false;
};

// A grid's rows or columns: the largest item in each, spanning items
// counted in their first line only.
std::vector<Line> gridLines(const LayoutBox &box, bool columns) {
    std::vector<Line> lines;
    for (const LayoutItem &item : box.items) {
        const std::size_t index = std::size_t(std::max(0, columns ? item.column : item.row));
        if (lines.size() <= index)
            lines.resize(index + 1);
        LayoutSize minimum, preferred;
        itemSizes(item, &minimum, &preferred);
        const bool spans = (columns ? item.columnSpan : item.rowSpan) > 1;
        Line &line = lines[index];
        line.used = true;
        if (!spans) {
            line.minimum = std::max(line.minimum, columns ? minimum.width : minimum.height);
            line.preferred = std::max(line.preferred, columns ? preferred.width : preferred.height);
        }
        const LayoutPolicy p = policyOf(item, columns);
        line.policy.grow = line.policy.grow || p.grow;
        line.policy.expand = line.policy.expand || p.expand;
    }
    return lines;
}

int spaced(const std::vector<int> &lengths, const std::vector<bool> &used, int spacing) {
    int total = 0;
    int count = 0;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        total += lengths[i];
        if (used.empty() || used[i])
            ++count;
    }
    return total + std::max(0, count - 1) * spacing;
}

// Where an item of this policy and preferred size sits across a box: the
// whole width if it may grow, else its preferred size, centred.
void across(int start, int length, int preferred, const LayoutPolicy &policy, int *position,
            int *size) {
    *size = policy.grow ? length : std::min(length, preferred);
    *position = start + (length - *size) / 2;
}

} // namespace

LayoutPolicy LayoutPolicyNamed(const char *name) {
    struct Named {
        const char *name;
        LayoutPolicy policy;
    };
    static const Named named[] = {
        {"Fixed", {false, false, false}},          {"Minimum", {true, false, false}},
        {"Maximum", {false, true, false}},         {"Preferred", {true, true, false}},
        {"Expanding", {true, true, true}},         {"MinimumExpanding", {true, false, true}},
        {"Ignored", {true, true, true}},
    };
    for (const Named &n : named)
        if (std::strcmp(n.name, name) == 0)
            return n.policy;
    return {true, true, false};
}

std::vector<int> LayoutShare(int length, const std::vector<int> &minimum,
                             const std::vector<int> &preferred,
                             const std::vector<LayoutPolicy> &policy,
                             const std::vector<int> &stretch, int spacing) {
    const std::size_t n = minimum.size();
    std::vector<int> out(n);
    if (n == 0)
        return out;
    const int space = std::max(0, length - int(n - 1) * spacing);
    std::vector<int> lowest(n);
    for (std::size_t i = 0; i < n; ++i)
        lowest[i] = policy[i].shrink ? minimum[i] : preferred[i];
    const int sumLowest = std::accumulate(lowest.begin(), lowest.end(), 0);
    const int sumPreferred = std::accumulate(preferred.begin(), preferred.end(), 0);
    if (space <= sumPreferred) {
        // Short of room: each gives up part of what it has above its lowest,
        // in proportion.
        const int give = sumPreferred - sumLowest;
        const int short_ = sumPreferred - std::max(space, sumLowest);
        int given = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const int room = preferred[i] - lowest[i];
            const int share = give > 0 ? int((long long)room * short_ / give) : 0;
            out[i] = preferred[i] - share;
            given += share;
        }
        // What rounding left over goes to the last items that can give.
        for (std::size_t i = n; i-- > 0 && given < short_;) {
            const int more = std::min(out[i] - lowest[i], short_ - given);
            out[i] -= more;
            given += more;
        }
        return out;
    }
    out = preferred;
    int extra = space - sumPreferred;
    // Stretch factors first; without any, items that want space, then
    // items that may take it.
    std::vector<int> weight(n, 0);
    int total = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (policy[i].grow && at(stretch, i) > 0)
            total += weight[i] = at(stretch, i);
    if (total == 0)
        for (std::size_t i = 0; i < n; ++i)
            if (policy[i].expand)
                total += weight[i] = 1;
    if (total == 0)
        for (std::size_t i = 0; i < n; ++i)
            if (policy[i].grow)
                total += weight[i] = 1;
    if (total == 0)
        return out;
    int handed = 0;
    std::size_t last = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (weight[i] > 0) {
            const int share = int((long long)extra * weight[i] / total);
            out[i] += share;
            handed += share;
            last = i;
        }
    out[last] += extra - handed;
    return out;
}

void LayoutSizes(const LayoutBox &box, LayoutSize *minimum, LayoutSize *preferred) {
    const int marginsW = box.marginLeft + box.marginRight;
    const int marginsH = box.marginTop + box.marginBottom;
    *minimum = *preferred = LayoutSize{marginsW, marginsH};
    if (box.type == LayoutBox::Grid) {
        for (bool columns : {true, false}) {
            const std::vector<Line> lines = gridLines(box, columns);
            std::vector<int> mins, prefs;
            std::vector<bool> used;
            for (const Line &line : lines) {
                mins.push_back(line.minimum);
                prefs.push_back(line.preferred);
                used.push_back(line.used);
            }
            const int spacing = columns ? box.horizontalSpacing : box.verticalSpacing;
            (columns ? minimum->width : minimum->height) += spaced(mins, used, spacing);
            (columns ? preferred->width : preferred->height) += spaced(prefs, used, spacing);
        }
        return;
    }
    const bool horizontal = box.type == LayoutBox::Horizontal;
    const int spacing = horizontal ? box.horizontalSpacing : box.verticalSpacing;
    int alongMin = 0, alongPref = 0, acrossMin = 0, acrossPref = 0;
    for (const LayoutItem &item : box.items) {
        LayoutSize mi, pr;
        itemSizes(item, &mi, &pr);
        alongMin += horizontal ? mi.width : mi.height;
        alongPref += horizontal ? pr.width : pr.height;
        acrossMin = std::max(acrossMin, horizontal ? mi.height : mi.width);
        acrossPref = std::max(acrossPref, horizontal ? pr.height : pr.width);
    }
    const int gaps = std::max(0, int(box.items.size()) - 1) * spacing;
    if (horizontal) {
        minimum->width += alongMin + gaps;
        preferred->width += alongPref + gaps;
        minimum->height += acrossMin;
        preferred->height += acrossPref;
    } else {
        minimum->height += alongMin + gaps;
        preferred->height += alongPref + gaps;
        minimum->width += acrossMin;
        preferred->width += acrossPref;
    }
}

namespace {

void placeItem(const LayoutItem &item, const LayoutRect &rect, std::map<int, LayoutRect> *placed) {
    if (item.kind == LayoutItem::Widget && item.id >= 0)
        (*placed)[item.id] = rect;
    if (item.inner) {
        const LayoutRect inside{rect.x + item.insetLeft, rect.y + item.insetTop,
                                std::max(0, rect.width - item.insetLeft - item.insetRight),
                                std::max(0, rect.height - item.insetTop - item.insetBottom)};
        LayoutPlace(*item.inner, inside, placed);
    }
}

} // namespace

void LayoutPlace(const LayoutBox &box, const LayoutRect &rect, std::map<int, LayoutRect> *placed) {
    const LayoutRect inside{rect.x + box.marginLeft, rect.y + box.marginTop,
                            std::max(0, rect.width - box.marginLeft - box.marginRight),
                            std::max(0, rect.height - box.marginTop - box.marginBottom)};
    if (box.type == LayoutBox::Grid) {
        std::vector<int> starts[2], lengths[2];
        for (int c = 0; c < 2; ++c) {
            const bool columns = c == 0;
            const std::vector<Line> lines = gridLines(box, columns);
            std::vector<int> mins, prefs;
            std::vector<LayoutPolicy> policies;
            for (const Line &line : lines) {
                mins.push_back(line.minimum);
                prefs.push_back(line.preferred);
                policies.push_back(line.policy);
            }
            const int spacing = columns ? box.horizontalSpacing : box.verticalSpacing;
            lengths[c] = LayoutShare(columns ? inside.width : inside.height, mins, prefs, policies,
                                     columns ? box.columnStretch : box.rowStretch, spacing);
            int position = columns ? inside.x : inside.y;
            for (int length : lengths[c]) {
                starts[c].push_back(position);
                position += length + spacing;
            }
        }
        for (const LayoutItem &item : box.items) {
            LayoutSize minimum, preferred;
            itemSizes(item, &minimum, &preferred);
            const std::size_t column = std::size_t(std::max(0, item.column));
            const std::size_t row = std::size_t(std::max(0, item.row));
            const std::size_t lastColumn =
                std::min(lengths[0].size() - 1, column + std::size_t(std::max(1, item.columnSpan)) - 1);
            const std::size_t lastRow =
                std::min(lengths[1].size() - 1, row + std::size_t(std::max(1, item.rowSpan)) - 1);
            const int cellX = starts[0][column];
            const int cellW = starts[0][lastColumn] + lengths[0][lastColumn] - cellX;
            const int cellY = starts[1][row];
            const int cellH = starts[1][lastRow] + lengths[1][lastRow] - cellY;
            LayoutRect r;
            across(cellX, cellW, preferred.width, policyOf(item, true), &r.x, &r.width);
            across(cellY, cellH, preferred.height, policyOf(item, false), &r.y, &r.height);
            placeItem(item, r, placed);
        }
        return;
    }
    const bool horizontal = box.type == LayoutBox::Horizontal;
    std::vector<int> mins, prefs;
    std::vector<LayoutPolicy> policies;
    for (const LayoutItem &item : box.items) {
        LayoutSize minimum, preferred;
        itemSizes(item, &minimum, &preferred);
        mins.push_back(horizontal ? minimum.width : minimum.height);
        prefs.push_back(horizontal ? preferred.width : preferred.height);
        policies.push_back(policyOf(item, horizontal));
    }
    const int spacing = horizontal ? box.horizontalSpacing : box.verticalSpacing;
    const std::vector<int> lengths = LayoutShare(horizontal ? inside.width : inside.height, mins,
                                                 prefs, policies, box.stretch, spacing);
    int position = horizontal ? inside.x : inside.y;
    for (std::size_t i = 0; i < box.items.size(); ++i) {
        const LayoutItem &item = box.items[i];
        LayoutSize minimum, preferred;
        itemSizes(item, &minimum, &preferred);
        LayoutRect r;
        if (horizontal) {
            r.x = position;
            r.width = lengths[i];
            across(inside.y, inside.height, preferred.height, policyOf(item, false), &r.y,
                   &r.height);
        } else {
            r.y = position;
            r.height = lengths[i];
            across(inside.x, inside.width, preferred.width, policyOf(item, true), &r.x, &r.width);
        }
        placeItem(item, r, placed);
        position += lengths[i] + spacing;
    }
}
