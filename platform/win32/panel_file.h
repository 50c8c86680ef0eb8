// Panel files, inside platform/win32/: finding one beside the program and
// reading its bytes.
//
//   engineReadPanelFile  a panel file's bytes; 0, or a negative
//                        ENGINE_ERR_* code after the reason was reported
//   engineSystemError    Windows' own text for an error code
#ifndef KELVADRO_PLATFORM_WIN32_PANEL_FILE_H
#define KELVADRO_PLATFORM_WIN32_PANEL_FILE_H

#include "platform/win32/engine_win32.h"
#include <string>

int engineReadPanelFile(const std::string &name, std::string *bytes, std::string *path);
std::string engineSystemError(DWORD code);

#endif
