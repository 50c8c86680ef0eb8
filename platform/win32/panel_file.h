// Panel files, inside platform/win32/: finding one beside the program,
// reading it with the system's XML reader, and turning it into a form.
//
//   engineReadPanelFile  the form in a panel file; 0, or a negative
//                        ENGINE_ERR_* code after the reason was reported
//   engineSystemError    Windows' own text for an error code
#ifndef KELVADRO_PLATFORM_WIN32_PANEL_FILE_H
#define KELVADRO_PLATFORM_WIN32_PANEL_FILE_H

#include "platform/win32/engine_win32.h"
#include "platform/panel_form.h"

int engineReadPanelFile(const std::string &name, Form *form, std::string *path);
std::string engineSystemError(DWORD code);

#endif
