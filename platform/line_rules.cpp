#include "platform/line_rules.h"

bool LineSettingsExist(long baudRate, int parity, int dataBits, int stopBits) {
    return parity >= 0 && parity <= 4 && dataBits >= 5 && dataBits <= 8 && stopBits >= 1 &&
           stopBits <= 2 && baudRate > 0 && baudRate <= 4000000;
}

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
