// Serial lines for the console programs: for the line monitor, watching the
// bytes that arrive, as they arrive (nothing here writes to the line); for
// the sender, what it needs besides engine.h's serial operations. No
// display is needed.
//
//   InitLineEngine       start the engine; 0 when it cannot
//   InitConsoleEngine    start the engine for a program that only sends,
//                        named in its reports; 0 when it cannot
//   ListSerialPorts      the ports the panel's ring offers, as it names them
//   WatchDevice          open a device at 8N1 and report what arrives
//   WatchVirtualLine     create a pseudo-terminal pair; report what the
//                        program writes to its device, and offer the device
//                        to the panel's port list under a label
//   RunUntilInterrupted  report until SIGINT, SIGTERM, SIGHUP or SIGPIPE, or
//                        the line fails;
//                        the offered virtual line is taken back
//   LineFinished         the program has written all it has to say after
//                        RunUntilInterrupted; until then, a console being
//                        closed under it waits (a few seconds at most)
//   LineSeconds          a monotonic clock, in seconds
//   LineTimeOfDay        the local time as "HH:MM:SS.mmm"
//   LineTranslate        a text of the monitor's in the user's language
//
// Return convention as in engine.h: negative ENGINE_ERR_* codes, with one
// line on stderr naming the device and the reason.
#ifndef KELVADRO_PLATFORM_LINE_H
#define KELVADRO_PLATFORM_LINE_H

#include "platform/errors.h"

#include <string>
#include <vector>

typedef void (*LineBytesPtr)(const char *bytes, int count, double seconds, void *data);

int InitLineEngine(void);
int InitConsoleEngine(const char *program);
std::vector<std::string> ListSerialPorts(void);
int WatchDevice(const char *deviceName, long baudRate, LineBytesPtr callback, void *data);
int WatchVirtualLine(std::string *deviceName, std::string *label, LineBytesPtr callback,
                     void *data);
int RunUntilInterrupted(void);
void LineFinished(void);
double LineSeconds(void);
std::string LineTimeOfDay(void);
std::string LineTranslate(const char *context, const char *text);

#endif
