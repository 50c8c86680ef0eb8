// Space shared along one direction of a box, a grid or a form, as Qt's
// layouts share it: under the minimum, under the hints, or with room to
// spare.
#include "platform/panel/layout.h"

#include <algorithm>
#include <cstdint>

namespace {

// Qt's fixed-point arithmetic for sharing space.
typedef std::int64_t Fixed64;
// Shares are worked out in 256ths of a pixel, and in 64 bits so that a space times a stretch does
// not overflow an int.
Fixed64 toFixed(int i) {
    return Fixed64(i) * 256;
}
// Rounds to the nearest pixel, halves up: 384, one and a half, gives 2. A negative carry is cut
// toward zero, as its remainder stays below 128.
int fRound(Fixed64 i) {
    return (i % 256 < 128) ? int(i / 256) : int(1 + i / 256);
}

// A link with stretch counts with its minimum, so that above the minimums its stretch decides its
// size and not its hint.
int smartHint(const LayoutLink &l) {
    return l.stretch > 0 ? l.minimum : l.hint;
}

} // namespace

// Sets the size and position of each link from its limits, stretch and spacing, which the caller
// must have filled in.
void LayoutChain(std::vector<LayoutLink> &chain, int pos, int space) {
    const int count = int(chain.size());
    if (count == 0)
        return;
    long long cHint = 0, cMin = 0;
    int sumStretch = 0, sumSpacing = 0, expandingCount = 0, spacerCount = 0;
    // A spacing counts once another non-empty link follows, so the last one's is left out: three
    // links with a spacing of 6 give 12 and two gaps. Starting at -1 lets a spacing of 0 still
    // count as a gap.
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
        // Stays true for a chain of nothing but plain empty links; these may then grow, as there
        // is no other link to take the room.
        allEmptyNonstretch = allEmptyNonstretch && l.empty && !l.expansive && l.stretch <= 0;
    }
    int extraspace = 0;
    if (space < cMin + sumSpacing) {
        // Less than the minimum: take from the largest first.
        std::vector<int> minimums;
        for (const LayoutLink &l : chain)
            minimums.push_back(l.minimum);
        std::sort(minimums.begin(), minimums.end());
        const int spaceLeft = space - sumSpacing;
        long long sum = 0, spaceUsed = 0;
        int idx = 0, current = 0;
        // Looks for the level to cut at. Minimums 10, 20 and 60 in a space of 60 would use 30, 50,
        // then 90, so the level falls at the third: taking the 30 too much from it gives 10, 20
        // and 30.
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
            // Deals out the remainder a pixel at a time: three links of 50 in a space of 100 lose
            // 16 each with 2 over, and get 34, 33 and 33.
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
        long long overdraft = cHint - spaceLeft;
        for (int i = 0; i < count; ++i) {
            LayoutLink &l = chain[std::size_t(i)];
            // Links with nothing to give are settled first, those with stretch among them; n
            // counts the ones still open.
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
                // What rounding drops carries on to the next link, so the shares add up: 10 over
                // three links is 3, 4 and 3.
                fpW += fpOver / n;
                const int w = fRound(fpW);
                l.size = smartHint(l) - w;
                fpW -= toFixed(w);
                // A link pushed under its minimum is settled there, and the round starts again
                // because the others must give more. With hints of 50 and 50, minimums of 45 and
                // 10, and 20 to lose, the first stops at 45 and the second goes to 35.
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
            if (!done[std::size_t(i)] &&
                (l.maximum <= smartHint(l) ||
                 (!allEmptyNonstretch && l.empty && !l.expansive && l.stretch == 0))) {
                l.size = smartHint(l);
                done[std::size_t(i)] = true;
                spaceLeft -= l.size;
                // The stretch sum and the expanding count are divisors below, so they must cover
                // just the open links.
                sumStretch -= l.stretch;
                if (l.expansive)
                    --expandingCount;
                --n;
            }
        }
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
                if (sumStretch > 0)
                    fpW += (fpSpace * l.stretch) / sumStretch;
                else if (expandingCount > 0)
                    fpW += (fpSpace * (l.expansive ? 1 : 0)) / expandingCount;
                else
                    fpW += fpSpace * 1 / n;
                const int w = fRound(fpW);
                l.size = w;
                fpW -= toFixed(w);
                if (w < smartHint(l))
                    deficit += smartHint(l) - w;
                else if (w > l.maximum)
                    surplus += w - l.maximum;
            }
            // The larger side is settled first, since that changes what the others get. Hints of
            // 70 and 10 in 100 start at 50 each; the first is 20 short and is fixed at 70, and the
            // second gets 30 in the next round. On a tie both sides are settled and the shares
            // already balance.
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
        if (n == 0)
            extraspace = spaceLeft;
    }
    // What nobody takes goes evenly between the items and at both ends.
    const int extra = extraspace / (spacerCount + 2);
    // With 40 left around three non-empty links, two gaps and two ends get 10 each. An empty link
    // moves the position by its size alone.
    int p = pos + extra;
    for (LayoutLink &l : chain) {
        l.position = p;
        p += l.size;
        if (!l.empty)
            p += l.spacing + extra;
    }
}
