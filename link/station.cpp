#include "link/station.h"

#include "link/connection.h"
#include "link/panel.h"
#include "link/send.h"
#include "platform/engine.h"

#include <cstdio>

namespace kelvadro {

int SetNum(int panel, int control, int event, void *, int, int) {
    if (event != EVENT_COMMIT)
        return 0;
    if (popen != 1) {
        // Nothing goes out, as before; the field says so, so that a value
        // typed before Open is not taken for one the station has.
        SetCtrlAttribute(panel, control, ATTR_SEND_STATE, SEND_STATE_PORT_CLOSED);
        return 0;
    }
    float value = 0;
    if (GetCtrlVal(panel, control, &value) < 0)
        return 0;
    const int station = StationOfControl(control);
    if (station == 0)
        return 0;
    for (;;) {
        const int sent = StationSend(port, station, value);
        if (sent == ENGINE_ERR_ARGUMENT)
            return 0;
        if (sent == 0) {
            SetCtrlAttribute(panel, control, ATTR_SEND_STATE, SEND_STATE_SENT);
            return 0;
        }
        // A setpoint that silently failed to go out looks sent; say so.
        char message[64];
        std::snprintf(message, sizeof message, "Station %02d send error!\n Retry?", station);
        if (ConfirmPopupWithDetail("Error!!", message, ComErrorText(port).c_str()) != 1) {
            SetCtrlAttribute(panel, control, ATTR_SEND_STATE, SEND_STATE_FAILED);
            return 0;
        }
    }
}

} // namespace kelvadro
