/*
 * Maps an engine result to a fixed English text in a single switch, without any state, so it works
 * before the engine has started.
 */
#include "platform/errors.h"

const char *EngineErrorString(int code) {
    switch (code) {
    case ENGINE_ERR_NOT_STARTED:
        return "engine not started";
    case ENGINE_ERR_FILE:
        return "panel file missing or unreadable";
    case ENGINE_ERR_FORMAT:
        return "panel file is not a usable form";
    case ENGINE_ERR_PANEL:
        return "no such panel";
    case ENGINE_ERR_CONTROL:
        return "no such control";
    case ENGINE_ERR_TYPE:
        return "wrong type for this control";
    case ENGINE_ERR_CALLBACK:
        return "callback not registered";
    case ENGINE_ERR_RANGE:
        return "out of range";
    case ENGINE_ERR_PORT:
        return "port not open, or already open";
    case ENGINE_ERR_DEVICE:
        return "device failure";
    case ENGINE_ERR_TIMEOUT:
        return "time-out";
    case ENGINE_ERR_ARGUMENT:
        return "invalid argument";
    // Zero and positive results are successes, so 3 gives "no error"; a negative result without a
    // case, such as -13, gives "unknown error".
    default:
        return code < 0 ? "unknown error" : "no error";
    }
}
