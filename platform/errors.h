// The engine's error results, shared by the panel's engine and the line
// monitor's: a negative result is one of these.
//
//   EngineErrorString     text for an error result
#ifndef KELVADRO_PLATFORM_ERRORS_H
#define KELVADRO_PLATFORM_ERRORS_H

enum {
    ENGINE_ERR_NOT_STARTED = -1,
    ENGINE_ERR_FILE = -2,     // panel file missing or unreadable
    ENGINE_ERR_FORMAT = -3,   // panel file is not a usable form
    ENGINE_ERR_PANEL = -4,    // no such panel
    ENGINE_ERR_CONTROL = -5,  // no such control on the panel
    ENGINE_ERR_TYPE = -6,     // destination or attribute does not fit the control
    ENGINE_ERR_CALLBACK = -7, // a callback name that nobody registered
    ENGINE_ERR_RANGE = -8,    // index out of range, or destination too small
    ENGINE_ERR_PORT = -9,     // port number not open, or already open
    ENGINE_ERR_DEVICE = -10,  // the device refused to open, or failed
    ENGINE_ERR_TIMEOUT = -11, // nothing written within the port's time-out
    ENGINE_ERR_ARGUMENT = -12,
};

const char *EngineErrorString(int code);

#endif
