/*
 * Decides, without touching a device, whether line settings can exist, whether an open may go
 * ahead and how a short write is reported.
 */
#include "platform/line_rules.h"

bool LineSettingsExist(long baudRate, int parity, int dataBits, int stopBits) {
    return parity >= 0 && parity <= 4 && dataBits >= 5 && dataBits <= 8 && stopBits >= 1 &&
           stopBits <= 2 && baudRate > 0 && baudRate <= 4000000;
}

// The first failed check wins. On success *why is left as it was, so it means something only after
// an error code.
int LineCheckOpen(int port, const char *deviceName, bool alreadyOpen, Reason *why) {
    if (!deviceName || !*deviceName) {
        *why = Reason{LineReasons::kNoDeviceName, {}};
        return ENGINE_ERR_ARGUMENT;
    }
    if (port <= 0) {
        *why = Reason{LineReasons::kInvalidPort, {std::to_string(port)}};
        return ENGINE_ERR_ARGUMENT;
    }
    if (alreadyOpen) {
        *why = Reason{LineReasons::kAlreadyOpen, {std::to_string(port)}};
        return ENGINE_ERR_PORT;
    }
    return 0;
}

// With 3 of 10 bytes out the result is 3, not an error code; only the reason tells it was short.
int LineWriteOutcome(long long written, int count, Reason *why) {
    *why = Reason();
    if (written >= count)
        return count;
    if (written > 0) {
        *why = Reason{LineReasons::kPartial, {std::to_string(written), std::to_string(count)}};
        return int(written);
    }
    *why = Reason{LineReasons::kNothingWritten, {}};
    return ENGINE_ERR_TIMEOUT;
}
