// Which page of a tab widget a key turns to, the same on every engine:
// Ctrl+Tab and Ctrl+PgDn forward, Ctrl+Shift+Tab and Ctrl+PgUp back. A
// press goes round from the last page to the first (and back); a held key
// (the keyboard's auto-repeat) stops at the last or first page, so that
// holding it never sweeps past the page the operator is waiting for.
#ifndef KELVADRO_PLATFORM_PAGE_KEYS_H
#define KELVADRO_PLATFORM_PAGE_KEYS_H

// The page to show of `count`, `current` being shown; `current` itself
// where there is nowhere to go.
int PageKeyTurn(int count, int current, bool back, bool held);

#endif
