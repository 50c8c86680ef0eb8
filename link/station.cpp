#include "link/station.h"

#include "link/connection.h"
#include "platform/engine.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace kelvadro {

namespace {

const char *const kCommand = "010WWRD0114,01,";

// Frames on the line are at least this far apart: the stations need the gap
// between commands, and at 9600 baud a frame has left the queue by then.
const double kFrameSpacing = 0.1;

} // namespace

int BuildFrame(char *frame, std::size_t size, int station, float value) {
    if (!std::isfinite(value) || station < 1 || station > 99)
        return -1;
    // Truncate through 64 bits, whose conversion is defined for every float
    // below 2^63 in size; larger ones are multiples of 2^40, so their low 32
    // bits are zero.
    std::uint32_t data = 0;
    if (std::fabs(value) < 9223372036854775808.0f)
        data = static_cast<std::uint32_t>(static_cast<std::int64_t>(value));
    const int length = std::snprintf(frame, size, "\x02%02d%s%04X\x03\r", station, kCommand,
                                     static_cast<unsigned>(data));
    if (length < 0 || static_cast<std::size_t>(length) >= size)
        return -1;
    return length;
}

int SetNum(int panel, int control, int event, void *, int, int) {
    if (event != EVENT_COMMIT)
        return 0;
    if (popen != 1)
        return 0;
    float value = 0;
    if (GetCtrlVal(panel, control, &value) < 0)
        return 0;
    if (control < PANEL_STATION_FIRST || control > PANEL_STATION_LAST)
        return 0;
    const int station = 12 - control;
    char bcmd[50];
    const int length = BuildFrame(bcmd, sizeof bcmd, station, value);
    if (length < 0)
        return 0;
    for (;;) {
        const int written = ComWrt(port, bcmd, length);
        Delay(kFrameSpacing);
        if (written == length)
            return 0;
        // A setpoint that silently failed to go out looks sent; say so.
        char message[64];
        std::snprintf(message, sizeof message, "Station %02d send error!\n Retry?", station);
        if (ConfirmPopup("Error!!", message) != 1)
            return 0;
    }
}

} // namespace kelvadro
