// What the Win32 engine's own files share, and what its tests may look at.
// Nothing outside platform/win32/ and the Windows tests includes this.
#ifndef KELVADRO_PLATFORM_WIN32_ENGINE_WIN32_H
#define KELVADRO_PLATFORM_WIN32_ENGINE_WIN32_H

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "platform/engine.h"
#include "platform/field_text.h"
#include "platform/panel/rules.h"

#include <functional>
#include <string>

std::wstring engineWide(const std::string &utf8);
std::string engineUtf8(const std::wstring &wide);

// A text of the program's in the user's language (English until a
// translation is built in), and a shared rule's reason, arguments filled in.
std::string engineText(const char *context, const char *text);
std::string engineReason(const char *context, const Reason &reason);

// "<program>: <what>: <why>" as one line on stderr, where there is one.
void engineReport(const std::string &what, const std::string &why);
// A failure that ends the program before its panel is up: reported, and
// shown in a box titled "Kelvadro", since a program started from its icon
// has no terminal. Tests turn the box off.
void engineReportFatal(const std::string &what, const std::string &why);
void engineSetBoxes(bool shown);
// The name the reports start with ("kelvadro", "kelvadro-monitor").
void engineSetProgramName(const char *name);


// The window behind a panel handle and a control ID; nullptr when unknown.
// The program never needs the panel's own window: it stays so that the
// tests can look at what the operator sees.
HWND enginePanelWindow(int panel);
HWND engineControlWindow(int panel, int control);
// The owner for questions: the panel the operator is looking at.
HWND enginePopupOwner();

HINSTANCE engineInstance();

// What the event loop does with a message before dispatching it: a panel's
// keyboard navigation, as in a dialog. True: handled.
bool engineDialogMessage(MSG *msg);
// A key for a panel's tab widgets (Ctrl+Tab, Alt+mnemonic to another
// page), before the dialog manager sees it: true when it was handled.
bool enginePanelKey(HWND panel, const MSG &msg);

// The DPI a window is shown at (the system's where Windows does not say).
UINT engineDpiOf(HWND window);
// The system's message font at a DPI, made once per DPI.
HFONT engineFontFor(UINT dpi);

// AdjustWindowRectEx at a DPI, where the system can (Windows 10 1607 on).
void engineAdjustWindowRect(RECT *rect, DWORD style, DWORD exStyle, UINT dpi);

// A control's accessible name and description, where the system offers a
// way to set them; an empty text leaves that one as it is. What a control
// says waits until an accessibility client first asks (WM_GETOBJECT) for
// it or its panel.
void engineSetAccessible(HWND control, const std::string &name, const std::string &description);
// The same for a description alone; "" takes it back.
void engineSetDescription(HWND control, const std::wstring &text);
// A client asked: everything waiting is said now, and from now on at once.
// The panel's station fields tell it themselves; other controls are watched.
void engineAccessibilityAsked();
// A control that tells engineAccessibilityAsked itself is being destroyed:
// what it had waiting is dropped.
void engineAccessibleGone(HWND control);
// Where names and descriptions are said (a null text clears one): the
// system's accessibility properties, or a recorder in tests. Returns the
// one replaced; the new one starts with no client having asked.
typedef void (*EngineAnnotator)(HWND control, bool description, const wchar_t *text);
EngineAnnotator engineSetAnnotator(EngineAnnotator annotator);

// A control's note, shown as its tooltip ("" for none).
void engineSetNote(HWND control, const std::string &text);
// The note a control shows now ("" for none). The program only sets them;
// the tests read back what the operator would see.
std::string engineNoteOf(HWND control);
// The panel is going: its tooltip goes with it.
void engineForgetNotes(HWND panel);

// The user's decimal separator and digits, for numeric fields.
FieldLocale engineFieldLocale();
// Another locale's in their place ("ar-EG"); nullptr: the user's again.
// Only the tests set one: a wine prefix has one user's locale, and the
// fields' rules must hold for every other.
void engineSetFieldLocale(const wchar_t *name);

// Messages the engine posts to itself.
enum {
    WM_ENGINE_LISTED = WM_APP + 1, // a port listing is ready (lParam: the ring)
    WM_ENGINE_SHOWN = WM_APP + 2,  // the panel is on screen (lParam: a ring)
    WM_ENGINE_LEFT = WM_APP + 3,   // the focus has left an edited field
};

#endif
