// The modal questions, over the panel the operator is looking at.
#include "platform/win32/engine_win32.h"

int ConfirmPopupWithDetail(const char *title, const char *message, const char *detail) {
    if (!engineInstance())
        return ENGINE_ERR_NOT_STARTED;
    std::string text = message ? message : "";
    if (detail && *detail)
        text += std::string("\n\n") + detail;
    // No is the default: Enter held down from the last commit must not
    // answer Yes. A Yes/No box has no Cancel: Windows ignores Escape there
    // and greys the close box, so the operator answers with Y or N (or a
    // click), as everywhere on Windows.
    const int answer = MessageBoxW(enginePopupOwner(), engineWide(text).c_str(),
                                   engineWide(title ? title : "").c_str(),
                                   MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 | MB_APPLMODAL);
    switch (answer) {
    case IDYES:
        return 1;
    case IDCANCEL: // wine answers Escape so; taken as No, never as Yes
    case IDNO:
    default:       // the box could not be shown
        return 0;
    }
}
