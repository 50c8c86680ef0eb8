// Serial lines, the same on every engine: which line settings exist, and
// the reasons a line fails, in English (context "Line"; the engine
// translates them).
//
//   LineCheckOpen     the arguments of an open, checked before any device is
//                     touched: 0, or an error code with the reason set
//   LineWriteOutcome  what a write of `count` bytes that got `written` out
//                     returns, and the reason it leaves (none when whole)
#ifndef KELVADRO_PLATFORM_LINE_RULES_H
#define KELVADRO_PLATFORM_LINE_RULES_H

#include "platform/panel/rules.h"

namespace LineReasons {
const char *const kNoDeviceName = KELVADRO_TEXT("Line", "no device name");
const char *const kInvalidPort = KELVADRO_TEXT("Line", "invalid port number %1");
const char *const kAlreadyOpen = KELVADRO_TEXT("Line", "port %1 is already open");
const char *const kUnsupported = KELVADRO_TEXT("Line", "unsupported line settings");
const char *const kNotFound =
    KELVADRO_TEXT("Line", "not found: the adapter is unplugged, or the name is wrong");
const char *const kNotSerial = KELVADRO_TEXT("Line", "not a serial device");
const char *const kBusy = KELVADRO_TEXT("Line", "busy: another program holds it");
const char *const kPermission =
    KELVADRO_TEXT("Line", "permission denied: add the user to the dialout group "
                          "(sudo adduser $USER dialout), then log in again");
const char *const kMonitorEnded =
    KELVADRO_TEXT("Line", "its monitor has ended; start kelvadro-monitor --virtual again");
const char *const kDisconnected =
    KELVADRO_TEXT("Line", "disconnected (%1); the next send opens it again");
// The monitor only reads: nothing of its own opens the line again.
const char *const kWatchLost =
    KELVADRO_TEXT("Line", "disconnected (%1); start the monitor again once the line is back");
const char *const kGone = KELVADRO_TEXT("Line", "the device is gone");
const char *const kHungUp = KELVADRO_TEXT("Line", "the line hung up");
const char *const kIoError = KELVADRO_TEXT("Line", "I/O error");
const char *const kNothingWritten = KELVADRO_TEXT("Line", "nothing written within the time-out");
const char *const kPartial = KELVADRO_TEXT(
    "Line", "only %1 of %2 bytes went out within the time-out; the rest was dropped");
const char *const kTimeoutNotSet =
    KELVADRO_TEXT("Line", "the time-out cannot be set (%1); a write could wait for ever");
const char *const kReadTimeoutNotSet = KELVADRO_TEXT(
    "Line", "the time-out cannot be set (%1); a read could wait for ever, deaf to Ctrl+C");
} // namespace LineReasons

// Speed, parity (0 none, 1 odd, 2 even, 3 mark, 4 space), data and stop
// bits that a serial line can have.
bool LineSettingsExist(long baudRate, int parity, int dataBits, int stopBits);

int LineCheckOpen(int port, const char *deviceName, bool alreadyOpen, Reason *why);

// `count` for a whole write (why->text empty); the bytes written for a
// partial one; ENGINE_ERR_TIMEOUT when nothing went out.
int LineWriteOutcome(long long written, int count, Reason *why);

#endif
