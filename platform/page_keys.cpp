/*
 * Steps one page and wraps only on a fresh press: from 2 of 3, forward gives 0.
 */
#include "platform/page_keys.h"

int PageKeyTurn(int count, int current, bool back, bool held) {
    if (count < 2 || current < 0 || current >= count)
        return current;
    const int next = current + (back ? -1 : 1);
    if (next < 0)
        return held ? current : count - 1;
    if (next >= count)
        return held ? current : 0;
    return next;
}
