#include "link/send.h"

#include "link/frame.h"
#include "platform/engine.h"

namespace kelvadro {

int StationLineOpen(int port, const char *deviceName) {
    const int opened = OpenComConfig(port, deviceName, 9600, 0, 8, 1, 512, 512);
    if (opened < 0)
        return opened;
    // Left at the open's time-out, a write to a stalled line would hold
    // the panel seconds on every send: no line rather than that one.
    const int timed = SetComTime(port, 0.1);
    if (timed < 0) {
        CloseCom(port);
        return timed;
    }
    return 0;
}

int StationSend(int port, int station, float value, std::string *frame) {
    char bcmd[50];
    const int length = BuildFrame(bcmd, sizeof bcmd, station, value);
    if (length < 0)
        return ENGINE_ERR_ARGUMENT;
    if (frame)
        frame->assign(bcmd, std::size_t(length));
    const int written = ComWrt(port, bcmd, length);
    Delay(FRAME_SPACING);
    if (written == length)
        return 0;
    return written < 0 ? written : ENGINE_ERR_TIMEOUT;
}

} // namespace kelvadro
