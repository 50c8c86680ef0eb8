// Panels on Win32: a Designer form built as a window of standard controls,
// its callbacks bound by name, its layouts kept on resize, and the control
// operations.
#include "platform/win32/panel_state.h"

#include "platform/panel_registry.h"
#include "platform/panel/read.h"
#include "platform/panel/vocabulary.h"
#include "platform/win32/numeric_field.h"
#include "platform/win32/panel_file.h"
#include "platform/win32/port_ring.h"
#include "platform/xml_reader.h"

#include <commctrl.h>
#include <uxtheme.h>
#include <vssym32.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

using namespace win32panel;

namespace {

const wchar_t kPanelClass[] = L"KelvadroPanel";

PanelRegistry<Panel> panels;
std::vector<CallbackEntry> registered;

int handleOf(HWND window) {
    for (const auto &[handle, panel] : panels.all())
        if (panel.window == window)
            return handle;
    return 0;
}


HWND firstTabStop(const Panel &p) {
    return p.pages.nextTabStop(p.window, nullptr, false);
}

// The theme's tab pane, where the theme library is there. Looked up on the
// first page drawn, not imported: a panel without pages never
// needs it, and an import is a library loaded before the panel can start.
bool drawTabPane(HWND tabs, HDC dc, const RECT &pane, const RECT &clip) {
    typedef HTHEME(WINAPI * Open)(HWND, LPCWSTR);
    typedef HRESULT(WINAPI * Draw)(HTHEME, HDC, int, int, const RECT *, const RECT *);
    typedef HRESULT(WINAPI * Close)(HTHEME);
    static const struct Theme {
        Open open = nullptr;
        Draw draw = nullptr;
        Close close = nullptr;
    } theme = [] {
        Theme t;
        if (HMODULE module =
                LoadLibraryExW(L"uxtheme.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {
            t.open = reinterpret_cast<Open>(
                reinterpret_cast<void *>(GetProcAddress(module, "OpenThemeData")));
            t.draw = reinterpret_cast<Draw>(
                reinterpret_cast<void *>(GetProcAddress(module, "DrawThemeBackground")));
            t.close = reinterpret_cast<Close>(
                reinterpret_cast<void *>(GetProcAddress(module, "CloseThemeData")));
        }
        return t;
    }();
    if (!theme.open || !theme.draw || !theme.close)
        return false;
    HTHEME data = theme.open(tabs, L"TAB");
    if (!data)
        return false;
    theme.draw(data, dc, TABP_PANE, 0, &pane, &clip);
    theme.close(data);
    return true;
}

void applyDpi(Panel &p, UINT dpi, const RECT *suggested);

// A colour the file gives a control, for the WM_CTLCOLOR* messages.
LRESULT colour(const Panel *p, HDC dc, HWND control, bool staticText) {
    const Paint *paint = nullptr;
    if (p) {
        auto it = p->paints.find(control);
        if (it != p->paints.end())
            paint = &it->second;
    }
    // What the file leaves uncoloured has the system's text colour, as
    // DefWindowProc gives a dialog's controls: the control's DC starts out
    // black, which a dark or high-contrast theme would not show.
    SetTextColor(dc, paint && paint->hasColor ? paint->color : GetSysColor(COLOR_WINDOWTEXT));
    if (paint && paint->brush) {
        LOGBRUSH brush{};
        GetObjectW(paint->brush, sizeof brush, &brush);
        SetBkColor(dc, brush.lbColor);
        return reinterpret_cast<LRESULT>(paint->brush);
    }
    // A field the file leaves out (disabled) asks as a label does, and has
    // the system's disabled face, as any disabled edit control.
    if (!staticText || engineIsField(control))
        return 0; // the system's own
    SetBkMode(dc, TRANSPARENT);
    // A label on a tab page: on the page's own face, drawn behind it as a
    // property sheet's page has it (the theme's pane, or the dialog face).
    if (HWND tabs = p ? p->pages.tabControlOf(control) : nullptr) {
        RECT pane, own;
        GetClientRect(tabs, &pane);
        GetClientRect(control, &own);
        MapWindowPoints(tabs, control, reinterpret_cast<POINT *>(&pane), 2);
        // What a group box or frame holds are windows beside it, which it
        // may be drawn over alone (a theme or a setting changed): the pane
        // goes around them.
        const int saved = SaveDC(dc);
        for (HWND w = GetWindow(p->window, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
            if (w == control || w == tabs || !IsWindowVisible(w))
                continue;
            RECT r, inside;
            GetWindowRect(w, &r);
            MapWindowPoints(HWND_DESKTOP, control, reinterpret_cast<POINT *>(&r), 2);
            if (IntersectRect(&inside, &r, &own) && EqualRect(&inside, &r))
                ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
        }
        if (!drawTabPane(tabs, dc, pane, own))
            FillRect(dc, &own, GetSysColorBrush(COLOR_BTNFACE));
        RestoreDC(dc, saved);
        return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
    }
    // Labels on the panel's own face, as in a dialog.
    return reinterpret_cast<LRESULT>(p && p->background ? p->background
                                                        : GetSysColorBrush(COLOR_BTNFACE));
}

LRESULT CALLBACK panelProc(HWND window, UINT message, WPARAM w, LPARAM l) {
    const int handle = handleOf(window);
    Panel *p = handle ? panels.find(handle) : nullptr;
    switch (message) {
    case WM_CLOSE:
        // A close request never closes the panel by itself: the program decides.
        panels.event(handle, EVENT_CLOSE);
        return 0;
    case WM_ACTIVATE:
        if (!p)
            break;
        if (LOWORD(w) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(window, focus))
                p->lastFocus = focus;
            panels.event(handle, EVENT_LOST_FOCUS);
        } else {
            HWND focus = p->lastFocus && IsWindowEnabled(p->lastFocus) && IsWindowVisible(p->lastFocus)
                             ? p->lastFocus
                             : firstTabStop(*p);
            if (focus)
                SetFocus(focus);
            panels.event(handle, EVENT_GOT_FOCUS);
        }
        return 0;
    case WM_GETOBJECT:
        // A reader starting from the panel finds every control's name said.
        engineAccessibilityAsked();
        break;
    case WM_COMMAND: {
        if (!p || !l)
            break;
        HWND control = reinterpret_cast<HWND>(l);
        const int id = GetDlgCtrlID(control);
        switch (HIWORD(w)) {
        case BN_CLICKED: {
            auto it = p->controls.find(id);
            if (it != p->controls.end() && it->second.kind == ControlKind::Button &&
                it->second.window == control)
                panels.commit(handle, id);
            return 0;
        }
        case EN_CHANGE:
            engineFieldChanged(control);
            return 0;
        case CBN_DROPDOWN:
            engineRingDroppedDown(control);
            return 0;
        case CBN_CLOSEUP:
            engineRingClosedUp(control);
            return 0;
        case CBN_SELENDOK:
            panels.commit(handle, id);
            return 0;
        default:
            break;
        }
        break;
    }
    case WM_NOTIFY: {
        const auto *header = reinterpret_cast<const NMHDR *>(l);
        if (p && header && header->code == TCN_SELCHANGE) {
            p->pages.selected(header->hwndFrom);
            return 0;
        }
        break;
    }
    case WM_NEXTDLGCTL: {
        // What a dialog does for the dialog manager: Tab, Shift+Tab and
        // Alt+mnemonics move the focus by this message. A field the
        // keyboard moves into has its text selected, so typing replaces it.
        HWND target = LOWORD(l) ? reinterpret_cast<HWND>(w)
                      : p   ? p->pages.nextTabStop(window, GetFocus(), w != 0)
                            : GetNextDlgTabItem(window, GetFocus(), w != 0);
        if (target) {
            SetFocus(target);
            if (SendMessageW(target, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
                SendMessageW(target, EM_SETSEL, 0, -1);
        }
        return 0;
    }
    case WM_PAINT:
        if (p && !p->painted) {
            // On screen: now the machine may be asked for its ports.
            p->painted = true;
            for (const auto &[id, control] : p->controls)
                if (control.kind == ControlKind::Ring)
                    PostMessageW(window, WM_ENGINE_SHOWN, 0,
                                 reinterpret_cast<LPARAM>(control.window));
        }
        break;
    case WM_ERASEBKGND:
        if (p) {
            HDC dc = reinterpret_cast<HDC>(w);
            RECT r;
            GetClientRect(window, &r);
            FillRect(dc, &r, p->background ? p->background : GetSysColorBrush(COLOR_BTNFACE));
            // The pane of each tab widget shown: what a frame on a page
            // leaves inside it shows the pane, not the panel, and the tab
            // control, under its pages' controls, does not draw there.
            for (HWND tabs : p->pages.tabControls()) {
                if (!IsWindowVisible(tabs))
                    continue;
                RECT pane;
                GetClientRect(tabs, &pane);
                MapWindowPoints(tabs, window, reinterpret_cast<POINT *>(&pane), 2);
                RECT page = pane;
                SendMessageW(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&page));
                const int saved = SaveDC(dc);
                IntersectClipRect(dc, page.left, page.top, page.right, page.bottom);
                if (!drawTabPane(tabs, dc, pane, page))
                    FillRect(dc, &page, GetSysColorBrush(COLOR_BTNFACE));
                RestoreDC(dc, saved);
            }
            return 1;
        }
        break;
    case WM_ENGINE_SHOWN:
        engineRingShown(reinterpret_cast<HWND>(l));
        return 0;
    case WM_SETTINGCHANGE:
        // "intl": the regional settings, the decimal separator among them.
        if (p && l && lstrcmpiW(reinterpret_cast<const wchar_t *>(l), L"intl") == 0)
            engineFieldsLocaleChanged(window);
        break;
    case WM_DPICHANGED:
        if (p)
            applyDpi(*p, HIWORD(w), reinterpret_cast<const RECT *>(l));
        return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        if (LRESULT brush = colour(p, reinterpret_cast<HDC>(w), reinterpret_cast<HWND>(l), true))
            return brush;
        break;
    case WM_CTLCOLOREDIT:
        if (LRESULT brush = colour(p, reinterpret_cast<HDC>(w), reinterpret_cast<HWND>(l), false))
            return brush;
        break;
    case WM_ENGINE_LISTED:
        engineRingListed(reinterpret_cast<HWND>(l));
        return 0;
    case WM_SIZE:
        // Minimized, the client area is empty: the controls keep their
        // places until the panel is restored (a WM_SIZE of its own).
        if (p && w != SIZE_MINIMIZED)
            relayout(*p);
        return 0;
    case WM_GETMINMAXINFO:
        if (p) {
            // The panel's size limits are its client area's, at its DPI.
            auto outer = [&](LayoutSize size) {
                RECT r{0, 0, size.width, size.height};
                engineAdjustWindowRect(&r, DWORD(GetWindowLongPtrW(window, GWL_STYLE)),
                                       DWORD(GetWindowLongPtrW(window, GWL_EXSTYLE)), p->dpi);
                return LayoutSize{r.right - r.left, r.bottom - r.top};
            };
            auto *info = reinterpret_cast<MINMAXINFO *>(l);
            const LayoutSize minimum = outer(p->minimum);
            info->ptMinTrackSize.x = minimum.width;
            info->ptMinTrackSize.y = minimum.height;
            const FormProperty *max = p->form->top.property("maximumSize");
            if (max) {
                auto part = [&](const char *key) {
                    const int v = std::atoi(max->parts.at(key).c_str());
                    return v == kLayoutWidgetMax ? 0 : scaled(*p, v);
                };
                const LayoutSize most{part("width"), part("height")};
                const LayoutSize limit = outer(most);
                if (most.width)
                    info->ptMaxTrackSize.x = std::max(limit.width, minimum.width);
                if (most.height)
                    info->ptMaxTrackSize.y = std::max(limit.height, minimum.height);
            }
            return 0;
        }
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, w, l);
}

bool registerClass() {
    static bool done = false;
    if (done)
        return true;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = panelProc;
    wc.hInstance = engineInstance();
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kPanelClass;
    wc.hIcon = LoadIconW(engineInstance(), MAKEINTRESOURCEW(1));
    if (!wc.hIcon)
        wc.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    // The title bar's icon at its own size from the file's, rather than
    // left for the system to find from the large one at registration.
    wc.hIconSm = static_cast<HICON>(LoadImageW(engineInstance(), MAKEINTRESOURCEW(1), IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    done = RegisterClassExW(&wc) != 0;
    return done;
}

// Moved to a monitor of another DPI, or the setting changed: the fonts at
// the new DPI, measured and laid out anew, in the rectangle Windows
// suggests.
void applyDpi(Panel &p, UINT dpi, const RECT *suggested) {
    p.dpi = dpi;
    remeasurePanel(p);
    p.minimum = panelMinimum(p);
    SetWindowPos(p.window, nullptr, suggested->left, suggested->top,
                 suggested->right - suggested->left, suggested->bottom - suggested->top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    relayout(p);
}


void forget(Panel &p) {
    for (HBRUSH brush : p.brushes)
        DeleteObject(brush);
    p.brushes.clear();
}

} // namespace

void RegisterCallbacks(const CallbackEntry *table, std::size_t count) {
    registered.assign(table, table + count);
}

int LoadPanel(int parent, const char *fileName, int panelId) {
    if (!engineInstance())
        return ENGINE_ERR_NOT_STARTED;
    const std::string name = fileName ? fileName : "";
    if (parent != 0) {
        engineReportFatal(name, engineText("PanelFile", PanelReasons::kOnlyTopLevel));
        return ENGINE_ERR_ARGUMENT;
    }
    std::string bytes;
    std::string path;
    const int read = engineReadPanelFile(name, &bytes, &path);
    if (read < 0)
        return read;
    // What the file means is decided before any control is made.
    Form form;
    BoundPanel bound;
    Reason why;
    const int rc = PanelJudge(bytes, engineXmlRead, panelId, registered.data(), registered.size(),
                              &form, &bound, &why);
    if (rc < 0) {
        engineReportFatal(PanelWhere(path, why), engineReason("PanelFile", why));
        return rc;
    }
    if (!registerClass()) {
        engineReportFatal(path, engineSystemError(GetLastError()));
        return ENGINE_ERR_FORMAT;
    }
    // No WS_CLIPCHILDREN: a group box draws only its frame and relies on
    // the panel to paint what it surrounds.
    HWND window = CreateWindowExW(WS_EX_CONTROLPARENT, kPanelClass,
                                  engineWide(labelText(form, form.top, "windowTitle")).c_str(),
                                  WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 400, 300,
                                  nullptr, nullptr, engineInstance(), nullptr);
    if (!window) {
        engineReportFatal(path, engineSystemError(GetLastError()));
        return ENGINE_ERR_FORMAT;
    }
    Panel made;
    made.window = window;
    const int handle = panels.add(std::move(made));
    Panel &panel = *panels.find(handle);
    panel.callback = bound.callback;
    panel.form = std::make_shared<Form>(std::move(form));
    FormDescribe(*panel.form, &panel.widgets); // pointers into the panel's own copy
    panel.looks = PanelLooks(*panel.form);
    panel.dpi = engineDpiOf(window);
    const PanelLook &top = panel.looks[&panel.form->top];
    if (top.style.hasBackground) {
        const std::uint32_t b = top.style.background;
        panel.background = CreateSolidBrush(RGB((b >> 16) & 0xff, (b >> 8) & 0xff, b & 0xff));
        panel.brushes.push_back(panel.background);
    }
    buildPanel(panel, bound);
    panel.pages.build(panel.form->top, panel.windows);
    panel.pages.stack(window);
    panel.pages.show();
    for (auto &[id, control] : panel.controls)
        if (control.kind == ControlKind::Numeric) {
            const int cid = id;
            engineFieldOnCommit(control.window, [handle, cid] { panels.commit(handle, cid); });
        }
    return handle;
}

int DisplayPanel(int panel) {
    Panel *p = panels.find(panel);
    if (!p)
        return ENGINE_ERR_PANEL;
    ShowWindow(p->window, SW_SHOW);
    SetForegroundWindow(p->window);
    if (HWND first = firstTabStop(*p))
        SendMessageW(p->window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first), TRUE);
    panels.shown(panel);
    return 0;
}

int DiscardPanel(int panel) {
    // Forget the panel before its windows go: focus moving out of a field
    // while they are torn down must not reach a callback.
    Panel gone;
    if (!panels.take(panel, &gone))
        return ENGINE_ERR_PANEL;
    DestroyWindow(gone.window);
    engineForgetNotes(gone.window);
    engineForgetRings(gone.window);
    forget(gone);
    return 0;
}

Panel *win32panel::enginePanelOf(int panel) {
    return panels.find(panel);
}

HWND enginePanelWindow(int panel) {
    Panel *p = panels.find(panel);
    return p ? p->window : nullptr;
}

HWND engineControlWindow(int panel, int control) {
    Panel *p = panels.find(panel);
    if (!p)
        return nullptr;
    auto it = p->controls.find(control);
    return it == p->controls.end() ? nullptr : it->second.window;
}

HWND enginePopupOwner() {
    HWND active = GetActiveWindow();
    if (active && handleOf(active))
        return active;
    Panel *shown = panels.lastShown();
    return shown ? shown->window : nullptr;
}

int GetCtrlVal(int panel, int control, int *value) {
    Control *c = nullptr;
    const int rc = panels.control(panel, control, ControlKind::Ring, &c);
    if (rc < 0)
        return rc;
    // A ring item's value is its 1-based position; 0 for an empty ring.
    *value = int(SendMessageW(c->window, CB_GETCURSEL, 0, 0)) + 1;
    return 0;
}

int GetCtrlVal(int panel, int control, float *value) {
    Control *c = nullptr;
    const int rc = panels.control(panel, control, ControlKind::Numeric, &c);
    if (rc < 0)
        return rc;
    *value = static_cast<float>(engineFieldValue(c->window));
    return 0;
}

int GetCtrlIndex(int panel, int control, int *index) {
    Control *c = nullptr;
    const int rc = panels.control(panel, control, ControlKind::Ring, &c);
    if (rc < 0)
        return rc;
    *index = int(SendMessageW(c->window, CB_GETCURSEL, 0, 0));
    return *index < 0 ? ENGINE_ERR_RANGE : 0;
}

int GetLabelFromIndex(int panel, int control, int index, std::string *label) {
    Control *c = nullptr;
    const int rc = panels.control(panel, control, ControlKind::Ring, &c);
    if (rc < 0)
        return rc;
    label->clear();
    const LRESULT n = SendMessageW(c->window, CB_GETLBTEXTLEN, WPARAM(index), 0);
    if (index < 0 || n == CB_ERR)
        return ENGINE_ERR_RANGE;
    std::wstring text(std::size_t(n) + 1, L'\0');
    SendMessageW(c->window, CB_GETLBTEXT, WPARAM(index), reinterpret_cast<LPARAM>(&text[0]));
    text.resize(std::size_t(n));
    *label = engineUtf8(text);
    return 0;
}

int SetCtrlAttribute(int panel, int control, int attribute, int value) {
    Panel *p = panels.find(panel);
    if (!p)
        return ENGINE_ERR_PANEL;
    HWND window = engineControlWindow(panel, control);
    if (!window)
        return ENGINE_ERR_CONTROL;
    switch (attribute) {
    case ATTR_DIMMED:
        if (value != 0 && GetFocus() == window)
            // A disabled control keeps no focus; the keyboard moves on.
            SetFocus(p->pages.nextTabStop(p->window, window, false));
        EnableWindow(window, value == 0);
        return 0;
    case ATTR_SEND_STATE:
        if (!engineIsField(window))
            return ENGINE_ERR_TYPE;
        FieldMark mark;
        const int rc = PanelSendStateMark(value, &mark);
        if (rc == 0)
            engineFieldSetSendMark(window, mark);
        return rc;
    }
    return ENGINE_ERR_ARGUMENT;
}

bool enginePanelKey(HWND window, const MSG &msg) {
    const int handle = handleOf(window);
    Panel *p = handle ? panels.find(handle) : nullptr;
    return p && p->pages.key(window, msg);
}
