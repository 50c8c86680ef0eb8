// The port ring on Win32: a drop-down list with the panel file's own items
// first, then the machine's COM ports (the ports device class merged with
// HARDWARE\DEVICEMAP\SERIALCOMM), each once, COM2 before COM10. The machine
// is asked on a thread of its own once the panel is on screen (the panel
// need not wait for it) and each time the list drops down; a listing that
// arrives while the list is open waits until it closes, and the selection
// stays (shared rule: ring_rules.h).
#ifndef KELVADRO_PLATFORM_WIN32_PORT_RING_H
#define KELVADRO_PLATFORM_WIN32_PORT_RING_H

#include "platform/win32/engine_win32.h"

#include <string>
#include <vector>

// `at`: where, in the parent, its list's height included.
HWND engineCreateRing(HWND parent, int id, const std::vector<std::string> &items,
                      bool listsPorts, const RECT &at);
// The panel is gone: its rings go with it.
void engineForgetRings(HWND panel);
// The panel's notifications for the ring: its first paint, CBN_DROPDOWN,
// CBN_CLOSEUP, and WM_ENGINE_LISTED.
void engineRingShown(HWND ring);
void engineRingDroppedDown(HWND ring);
void engineRingClosedUp(HWND ring);
void engineRingListed(HWND ring);
// Whether a listing waits for the open list to close, and the ring's note
// ("" unless the selected port has gone): read back by the tests, which
// cannot see a list held back or a tooltip not yet shown.
bool engineRingListingWaits(HWND ring);
std::string engineRingNote(HWND ring);

// The machine's serial ports, COM2 before COM10. Slow: off the panel's
// thread.
std::vector<std::string> engineListPorts();
// Replaces what engineListPorts asks; nullptr puts the machine back.
void engineSetPortLister(std::vector<std::string> (*lister)());

#endif
