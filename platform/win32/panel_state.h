// What the Win32 engine keeps of a panel, and the small rules its parts
// share: the panel's windows and controls, how it paints what the file
// colours, its texts at its DPI.
//
//   panel.cpp        the registry, the window procedure, the API
//   panel_build.cpp  the controls made from the form, measured and laid out
//   panel_place.cpp  where each control goes in the window
#ifndef KELVADRO_PLATFORM_WIN32_PANEL_STATE_H
#define KELVADRO_PLATFORM_WIN32_PANEL_STATE_H

#include "platform/win32/engine_win32.h"
#include "platform/panel/look.h"
#include "platform/panel/rules.h"
#include "platform/panel/layout.h"
#include "platform/win32/panel_pages.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace win32panel {

// A drop-down list's open list, at 96 DPI: the height it is given beyond
// its selection field's.
const int kDropDownHeight = 240;

struct Control {
    HWND window;
    ControlKind kind;
    CtrlCallbackPtr callback;
};

// How the panel paints a control the file colours.
struct Paint {
    bool hasColor = false;
    COLORREF color = 0;
    HBRUSH brush = nullptr; // its background; nullptr: the panel's
};

struct Panel {
    HWND window = nullptr;
    PanelCallbackPtr callback = nullptr;
    std::map<int, Control> controls;
    LayoutBox layout;
    bool hasLayout = false;
    std::map<int, const FormWidget *> placed; // layout ids to widgets
    LayoutSize minimum;
    HWND lastFocus = nullptr;
    bool painted = false;
    int layouts = 0; // times laid out
    std::map<HWND, RECT> placedAt; // where each control was last put
    // What the layout is made from again when the DPI changes.
    std::shared_ptr<Form> form;
    std::vector<const FormWidget *> widgets;
    std::map<const FormWidget *, HWND> windows;
    std::map<const FormWidget *, PanelLook> looks;
    UINT dpi = 96;
    std::map<HWND, Paint> paints;
    HBRUSH background = nullptr; // the form's own colour; nullptr: the system's
    std::vector<HBRUSH> brushes;
    PanelPages pages;
};

inline int scaled(const Panel &p, int pixels) {
    return MulDiv(pixels, int(p.dpi), 96);
}

// Designer's text, in the operator's language where it is to be translated;
// "&&" is an ampersand, "&x" a mnemonic, the same in Win32.
std::string labelText(const Form &form, const FormWidget &widget, const char *property);
// Designer's Line, or a QFrame drawn as one; *horizontal: which way.
bool isLine(const FormWidget &w, bool *horizontal);

// Makes the form's windows and controls, with their fonts, looks and
// layout; `bound`: the controls the program's callbacks take.
void buildPanel(Panel &p, const BoundPanel &bound);
// The fonts and layout anew at the panel's DPI.
void remeasurePanel(Panel &p);
// Where the layout (or the file's geometry) puts each widget now, in the
// panel's client area: each window's rectangle.
std::map<const FormWidget *, RECT> placesOf(Panel &p);
// A drop-down list's selection field made `height` tall, the whole of
// its window.
void fitRing(HWND ring, int height);
// The least client area at the panel's DPI: its layout's and the form's
// own minimumSize; *preferred: its layout's (400x300 without one).
LayoutSize panelMinimum(const Panel &p, LayoutSize *preferred = nullptr);
// Every control where the layout (or the file's geometry) puts it.
void relayout(Panel &p);
// The window at the form's size (which lays it out).
void sizePanel(Panel &p);

// The panel behind a handle; nullptr when unknown. The program goes
// through the API; the tests hold what the engine measured, made and
// placed to the layout arithmetic and to the file.
Panel *enginePanelOf(int panel);

} // namespace win32panel

#endif
