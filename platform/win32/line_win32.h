// The line monitor's engine on Win32, for tests.
//
//   engineLineControl   the console control handler the engine installs,
//                       to be called as the system would with an event no
//                       program can raise (a console's close box)
//   engineSetLineCalls  what the monitor calls in place of the system's
//                       SetCommTimeouts and ReadFile, so that a driver's
//                       refusals can be made at will; nullptr puts the
//                       system's back
#ifndef KELVADRO_PLATFORM_WIN32_LINE_WIN32_H
#define KELVADRO_PLATFORM_WIN32_LINE_WIN32_H

#include "platform/win32/serial.h"

typedef BOOL(WINAPI *EngineReadFile)(HANDLE device, LPVOID bytes, DWORD count, LPDWORD read,
                                     LPOVERLAPPED overlapped);

BOOL WINAPI engineLineControl(DWORD type);
void engineSetLineCalls(EngineSetCommTimeouts setTimeouts, EngineReadFile readFile);

#endif
