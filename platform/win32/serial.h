// Serial ports on Win32, inside platform/win32/.
//
//   engineSetLine       speed, parity (0 none ... 4 space), data and stop
//                       bits, binary, no flow control, DTR and RTS on;
//                       false when the line cannot have them
//   engineOpenFailure   why a COM port did not open, from the system's error
//                       code, in the words the operator acts on
//   engineSetCommCalls  for tests: what the ports call in place of the
//                       system's SetCommTimeouts and WriteFile, so that a
//                       driver's refusals can be made at will; nullptr
//                       puts the system's back
#ifndef KELVADRO_PLATFORM_WIN32_SERIAL_H
#define KELVADRO_PLATFORM_WIN32_SERIAL_H

#include "platform/win32/engine_win32.h"

bool engineSetLine(HANDLE device, long baudRate, int parity, int dataBits, int stopBits);
std::string engineOpenFailure(DWORD error);

typedef BOOL(WINAPI *EngineSetCommTimeouts)(HANDLE device, LPCOMMTIMEOUTS timeouts);
typedef BOOL(WINAPI *EngineWriteFile)(HANDLE device, LPCVOID bytes, DWORD count, LPDWORD written,
                                      LPOVERLAPPED overlapped);
void engineSetCommCalls(EngineSetCommTimeouts setTimeouts, EngineWriteFile writeFile);

#endif
