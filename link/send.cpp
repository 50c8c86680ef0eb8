#include "link/send.h"

#include "link/frame.h"
#include "platform/engine.h"

namespace kelvadro {

int StationLineOpen(int port, const char *deviceName) {
    const int result = OpenComConfig(port, deviceName, 9600, 0, 8, 1, 512, 512);
    SetComTime(port, 0.1);
    return result;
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
