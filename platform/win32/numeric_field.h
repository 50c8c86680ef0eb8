// A station value field on Win32: an edit control that follows the shared
// field rules (field_text.h). Commit: Enter (never an auto-repeated one:
// bit 30 of the key message), or leaving the field for another control of
// the panel after an edit; a window losing activation is not leaving.
// Escape puts back the last committed text. Whenever the text shown is not
// the value last sent, the field is drawn in italics with a frame (red for
// a refused text, dashed orange otherwise) and its tooltip starts with
// "Not sent".
#ifndef KELVADRO_PLATFORM_WIN32_NUMERIC_FIELD_H
#define KELVADRO_PLATFORM_WIN32_NUMERIC_FIELD_H

#include "platform/win32/engine_win32.h"

#include <functional>

// `align`: ES_LEFT, ES_CENTER or ES_RIGHT; `at`: where, in the parent;
// `value`: the one it holds and shows at first, not yet sent; `font`: the
// one it will be given (engineFieldSetFont). The decimal separator and
// digits are the panel's, read as its first field is made.
HWND engineCreateField(HWND parent, int id, int align, const RECT &at, double value, HFONT font);
bool engineIsField(HWND field);
// The system's regional settings changed: the panel's fields read the
// decimal separator and digits again and show their values in them.
void engineFieldsLocaleChanged(HWND panel);
// Called for every accepted commit, after the value took it.
void engineFieldOnCommit(HWND field, std::function<void()> onCommit);
// The panel's font (at the panel's DPI); the field makes it italic itself
// while it has a mark.
void engineFieldSetFont(HWND field, HFONT font);
// The parent saw the text change (EN_CHANGE).
void engineFieldChanged(HWND field);
void engineFieldSetSendMark(HWND field, FieldMark mark);
// The mark and note read back, for the tests: what the operator is shown,
// without reading pixels.
FieldMark engineFieldMark(HWND field);
// The value of the last commit (0 before any).
double engineFieldValue(HWND field);
// The note the field shows for its mark ("" when sent).
std::string engineFieldNote(HWND field);

#endif
