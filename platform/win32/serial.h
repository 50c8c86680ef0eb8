// Serial ports on Win32, inside platform/win32/.
//
//   engineOpenFailure   why a COM port did not open, from the system's error
//                       code, in the words the operator acts on
#ifndef KELVADRO_PLATFORM_WIN32_SERIAL_H
#define KELVADRO_PLATFORM_WIN32_SERIAL_H

#include "platform/win32/engine_win32.h"

std::string engineOpenFailure(DWORD error);

#endif
