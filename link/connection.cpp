#include "link/connection.h"

#include "link/send.h"

#include "platform/engine.h"

#include <string>

namespace kelvadro {

int panelHandle = 0;
int port = 0;
int popen = 0;

int cmdCom(int, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT)
        return 0;
    DisableBreakOnLibraryErrors();
    GetCtrlVal(panelHandle, PANEL_PORT, &port);
    int index = -1;
    GetCtrlIndex(panelHandle, PANEL_PORT, &index);
    // Held whole, whatever its length: a /dev/serial/by-id/ name is long, and
    // a shortened one would name some other device or none.
    std::string portName;
    GetLabelFromIndex(panelHandle, PANEL_PORT, index, &portName);
    for (;;) {
        const int result = StationLineOpen(port, portName.c_str());
        if (result == 0) {
            popen = 1;
            SetCtrlAttribute(panelHandle, PANEL_PORT, ATTR_DIMMED, 1);
            SetCtrlAttribute(panelHandle, PANEL_OPEN, ATTR_DIMMED, 1);
            return 0;
        }
        // Why, beneath the question: a panel started from the desktop has no
        // terminal to print it on.
        if (ConfirmPopupWithDetail("Error!!", "Comport Initialize error!\n Retry?",
                                   ComErrorText(port).c_str()) != 1)
            return 0;
    }
}

} // namespace kelvadro
