/*
 * Runs the program from engine start-up through the panel's event loop to its discard; a confirmed
 * close event shuts an open port, then asks the loop to quit.
 */
#include "app/shell.h"

#include "app/callback_names.h"

#include "link/connection.h"
#include "link/panel.h"
#include "link/station.h"

namespace kelvadro {

// Fills one pointer slot and leaves the other null: pnl becomes {"pnl", nullptr, pnl}.
#define KELVADRO_PANEL_ENTRY(name) {#name, nullptr, name},
#define KELVADRO_CONTROL_ENTRY(name) {#name, name, nullptr},
const CallbackEntry callbacks[] = {KELVADRO_CALLBACKS(KELVADRO_PANEL_ENTRY, KELVADRO_CONTROL_ENTRY)};
#undef KELVADRO_PANEL_ENTRY
#undef KELVADRO_CONTROL_ENTRY
const std::size_t callbackCount = sizeof callbacks / sizeof callbacks[0];

int pnl(int, int event, void *, int, int) {
    if (event != EVENT_CLOSE)
        return 0;
    if (ConfirmPopup("주의!", "프로그램을 종료하시겠습니까?") == 1) {
        if (popen == 1)
            CloseCom(port);
        QuitUserInterface(0);
    }
    return 0;
}

} // namespace kelvadro

int WinMain(void *instance, void *, char *, int) {
    using namespace kelvadro;
    if (InitEngine(instance, nullptr, 0) == 0)
        return -1;
    // Must precede LoadPanel, because the panel file refers to callbacks by name.
    RegisterCallbacks(callbacks, callbackCount);
    panelHandle = LoadPanel(0, PANEL_FILE, PANEL);
    if (panelHandle < 0)
        return -1;
    DisplayPanel(panelHandle);
    RunUserInterface();
    DiscardPanel(panelHandle);
    return 0;
}
