// Panels on Win32: a Designer form built as a window of standard controls,
// its callbacks bound by name, its layouts kept on resize, and the control
// operations.
#include "platform/win32/engine_win32.h"
#include "platform/panel_registry.h"
#include "platform/panel_vocabulary.h"
#include "platform/win32/form_layout.h"
#include "platform/win32/layout.h"
#include "platform/win32/numeric_field.h"
#include "platform/win32/panel_file.h"
#include "platform/panel_look.h"
#include "platform/win32/panel_pages.h"
#include "platform/win32/port_ring.h"

#include <commctrl.h>
#include <uxtheme.h>
#include <vssym32.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

namespace {

const wchar_t kPanelClass[] = L"KelvadroPanel";
// A drop-down list's window is as tall as its open list, at 96 DPI.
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

PanelRegistry<Panel> panels;
std::vector<CallbackEntry> registered;

int handleOf(HWND window) {
    for (const auto &[handle, panel] : panels.all())
        if (panel.window == window)
            return handle;
    return 0;
}

int scaled(const Panel &p, int pixels) {
    return MulDiv(pixels, int(p.dpi), 96);
}

// The font a widget's look asks for at the panel's DPI: the system's
// message font, with what the file changes of it. Made once per look and
// DPI and kept, like the system's font: a field keeps an italic twin of
// the font it was given, found by its handle, which a deleted font's
// successor could take over.
HFONT fontOf(Panel &p, const PanelFont &f) {
    static std::map<std::tuple<std::string, int, int, bool, bool, UINT>, HFONT> fonts;
    const auto key = std::make_tuple(f.family, f.pointSize, f.pixelSize, f.bold, f.italic, p.dpi);
    auto it = fonts.find(key);
    if (it != fonts.end())
        return it->second;
    HFONT system = engineFontFor(p.dpi);
    if (f.family.empty() && !f.pointSize && !f.pixelSize && !f.bold && !f.italic)
        return fonts[key] = system;
    LOGFONTW font{};
    GetObjectW(system, sizeof font, &font);
    if (!f.family.empty()) {
        const std::wstring family = engineWide(f.family);
        lstrcpynW(font.lfFaceName, family.c_str(), LF_FACESIZE);
    }
    if (f.pointSize)
        font.lfHeight = -MulDiv(f.pointSize, int(p.dpi), 72);
    else if (f.pixelSize)
        font.lfHeight = -scaled(p, f.pixelSize);
    if (f.bold)
        font.lfWeight = FW_BOLD;
    font.lfItalic = f.italic ? TRUE : FALSE;
    HFONT made = CreateFontIndirectW(&font);
    return fonts[key] = made ? made : system;
}

bool isLine(const FormWidget &w, bool *horizontal) {
    std::string shape = FormText(w, "frameShape");
    if (w.className == "Line" && shape.empty())
        shape = FormText(w, "orientation") == "Qt::Vertical" ? "QFrame::VLine" : "QFrame::HLine";
    *horizontal = shape == "QFrame::HLine";
    return (w.className == "Line" || w.className == "QFrame") &&
           (shape == "QFrame::HLine" || shape == "QFrame::VLine");
}

// Where every widget goes: the form's layout (or the geometry Designer
// gave each widget when there is none), then whatever sits by geometry
// inside a widget that has no layout of its own.
void place(Panel &p, const FormWidget &w, const LayoutRect &r,
           std::map<const FormWidget *, LayoutRect> *rects);

void placeInside(Panel &p, const FormWidget &w, const LayoutRect &r,
                 std::map<const FormWidget *, LayoutRect> *rects) {
    for (const FormWidget &child : w.children) {
        const FormProperty *g = child.property("geometry");
        auto part = [&](const char *key) {
            return g && g->parts.count(key) ? scaled(p, std::atoi(g->parts.at(key).c_str())) : 0;
        };
        place(p, child, LayoutRect{r.x + part("x"), r.y + part("y"), part("width"), part("height")},
              rects);
    }
}

void place(Panel &p, const FormWidget &w, const LayoutRect &r,
           std::map<const FormWidget *, LayoutRect> *rects) {
    (*rects)[&w] = r;
    if (!w.layout)
        placeInside(p, w, r, rects);
}

void relayout(Panel &p) {
    RECT client;
    GetClientRect(p.window, &client);
    std::map<const FormWidget *, LayoutRect> rects;
    if (p.hasLayout) {
        std::map<int, LayoutRect> byId;
        LayoutPlace(p.layout, LayoutRect{0, 0, client.right, client.bottom}, &byId);
        for (const auto &[id, r] : byId)
            if (p.placed.count(id))
                rects[p.placed.at(id)] = r;
        // A widget the layout placed may hold others by geometry.
        std::map<const FormWidget *, LayoutRect> laid = rects;
        for (const auto &[widget, r] : laid)
            if (!widget->layout)
                placeInside(p, *widget, r, &rects);
    } else {
        placeInside(p, p.form->top, LayoutRect{0, 0, client.right, client.bottom}, &rects);
    }
    HDWP moves = BeginDeferWindowPos(int(rects.size()));
    for (const auto &[widget, given] : rects) {
        auto it = p.windows.find(widget);
        if (it == p.windows.end() || !it->second)
            continue;
        LayoutRect r = given;
        bool horizontal = false;
        if (isLine(*widget, &horizontal)) {
            // An etched line is drawn along the middle of its place, as Qt draws it.
            if (horizontal) {
                r.y += (r.height - 2) / 2;
                r.height = 2;
            } else {
                r.x += (r.width - 2) / 2;
                r.width = 2;
            }
        }
        const int extra = widget->className == "QComboBox" ? scaled(p, kDropDownHeight) : 0;
        if (moves)
            moves = DeferWindowPos(moves, it->second, nullptr, r.x, r.y, r.width, r.height + extra,
                                   SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (moves)
        EndDeferWindowPos(moves);
}

HWND firstTabStop(HWND panel) {
    return GetNextDlgTabItem(panel, nullptr, FALSE);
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
    if (paint && paint->hasColor)
        SetTextColor(dc, paint->color);
    if (paint && paint->brush) {
        LOGBRUSH brush{};
        GetObjectW(paint->brush, sizeof brush, &brush);
        SetBkColor(dc, brush.lbColor);
        return reinterpret_cast<LRESULT>(paint->brush);
    }
    if (!staticText)
        return 0; // the system's own
    SetBkMode(dc, TRANSPARENT);
    // A label on a tab page: on the page's own face, drawn behind it as a
    // property sheet's page has it (the theme's pane, or the dialog face).
    if (HWND tabs = p ? p->pages.tabControlOf(control) : nullptr) {
        RECT pane, own;
        GetClientRect(tabs, &pane);
        GetClientRect(control, &own);
        MapWindowPoints(tabs, control, reinterpret_cast<POINT *>(&pane), 2);
        if (HTHEME theme = OpenThemeData(tabs, L"TAB")) {
            DrawThemeBackground(theme, dc, TABP_PANE, 0, &pane, &own);
            CloseThemeData(theme);
        } else {
            FillRect(dc, &own, GetSysColorBrush(COLOR_BTNFACE));
        }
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
                             : firstTabStop(window);
            if (focus)
                SetFocus(focus);
            panels.event(handle, EVENT_GOT_FOCUS);
        }
        return 0;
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
        if (p && p->background) {
            RECT r;
            GetClientRect(window, &r);
            FillRect(reinterpret_cast<HDC>(w), &r, p->background);
            return 1;
        }
        break;
    case WM_ENGINE_SHOWN:
        engineRingShown(reinterpret_cast<HWND>(l));
        return 0;
    case WM_DPICHANGED:
        if (p)
            applyDpi(*p, HIWORD(w), reinterpret_cast<const RECT *>(l));
        return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        return colour(p, reinterpret_cast<HDC>(w), reinterpret_cast<HWND>(l), true);
    case WM_CTLCOLOREDIT:
        if (LRESULT brush = colour(p, reinterpret_cast<HDC>(w), reinterpret_cast<HWND>(l), false))
            return brush;
        break;
    case WM_ENGINE_LISTED:
        engineRingListed(reinterpret_cast<HWND>(l));
        return 0;
    case WM_SIZE:
        if (p)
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
    done = RegisterClassExW(&wc) != 0;
    return done;
}

// Designer's text, in the operator's language where it is to be translated;
// "&&" is an ampersand, "&x" a mnemonic, the same in Win32.
std::string labelText(const Form &form, const FormWidget &widget, const char *property) {
    const std::string text = FormText(widget, property);
    return FormTranslatable(widget, property) ? engineText(form.className.c_str(), text.c_str())
                                              : text;
}

// A tab page's title, translated as any text.
std::string pageTitle(const Form &form, const FormWidget &page) {
    auto it = page.attributes.find("title");
    if (it == page.attributes.end())
        return std::string();
    auto notr = it->second.attributes.find("notr");
    const bool translated = it->second.type == "string" &&
                            (notr == it->second.attributes.end() || notr->second != "true");
    return translated ? engineText(form.className.c_str(), it->second.text.c_str()) : it->second.text;
}

bool has(const FormWidget &widget, const char *property, const char *flag) {
    return FormText(widget, property).find(flag) != std::string::npos;
}

// Builds the windows for a form, and its layout, in the right order.
class Builder {
  public:
    // Sizes are measured in each widget's own font, and the layout's own
    // pixels (margins, spacing, padding) scaled from 96 DPI to the panel's.
    Builder(Panel &panel, const BoundPanel *bound) : panel_(panel), form_(*panel.form) {
        if (bound)
            for (const BoundControl &c : bound->controls)
                controlOf_[panel.widgets[c.widget]] = &c;
        dc_ = GetDC(panel.window);
        old_ = SelectObject(dc_, engineFontFor(panel.dpi));
    }
    ~Builder() {
        SelectObject(dc_, old_);
        ReleaseDC(panel_.window, dc_);
    }

    // Creates every window. Z-order is creation order and tab order follows
    // z-order, so frames go first (they are drawn behind what they hold),
    // then the tab stops in the file's order, each right after its buddy
    // label (Alt+mnemonic moves to the next tab stop after a label), then
    // whatever is left.
    void createAll(Panel *panel) {
        for (const FormWidget *w : panel_.widgets)
            if (w->className == "QGroupBox" || w->className == "QFrame" ||
                w->className == "QTabWidget")
                create(*w, panel);
        for (const std::string &name : form_.tabStops)
            for (const FormWidget *w : panel_.widgets)
                if (w->name == name)
                    createWithBuddy(*w, panel);
        for (const FormWidget *w : panel_.widgets)
            if (!buddyTarget(*w))
                createWithBuddy(*w, panel);
        for (const FormWidget *w : panel_.widgets)
            create(*w, panel);
    }

    // Fonts, colours and what is enabled, as the panel's looks say.
    void applyLooks() {
        for (const auto &[widget, window] : panel_.windows) {
            if (!window)
                continue;
            const PanelLook &look = panel_.looks[widget];
            HFONT font = fontOf(panel_, look.font);
            if (engineIsField(window))
                engineFieldSetFont(window, font);
            else
                SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        }
    }

    // The form's layout, with each widget's sizes as its control draws.
    bool layout(LayoutBox *box) {
        if (!form_.top.layout)
            return false;
        LayoutReader reader;
        reader.measure = [this](const FormWidget &w) { return measure(w); };
        reader.scale = [this](int pixels) { return px(pixels); };
        *box = LayoutOfForm(*form_.top.layout, LayoutOwner::Window, reader);
        return true;
    }

    std::map<int, const FormWidget *> placed;

  private:
    const FormWidget *buddyTarget(const FormWidget &label) {
        if (label.className != "QLabel")
            return nullptr;
        const std::string buddy = FormText(label, "buddy");
        for (const FormWidget *w : panel_.widgets)
            if (!buddy.empty() && w->name == buddy)
                return w;
        return nullptr;
    }

    void createWithBuddy(const FormWidget &widget, Panel *panel) {
        for (const FormWidget *w : panel_.widgets)
            if (buddyTarget(*w) == &widget)
                create(*w, panel);
        create(widget, panel);
    }

    HWND make(const wchar_t *cls, const std::string &text, DWORD style, int id) {
        return CreateWindowExW(0, cls, engineWide(text).c_str(), WS_CHILD | WS_VISIBLE | style, 0,
                               0, 10, 10, panel_.window, reinterpret_cast<HMENU>(INT_PTR(id)),
                               engineInstance(), nullptr);
    }

    void create(const FormWidget &widget, Panel *panel) {
        if (panel_.windows.count(&widget))
            return;
        const BoundControl *bound = controlOf_.count(&widget) ? controlOf_[&widget] : nullptr;
        // Windows that are no control get IDs the dialog manager gives no
        // meaning to (1 and 2 are its OK and Cancel).
        const int id = bound ? bound->id : 0xFFFF;
        HWND made = nullptr;
        const std::string &cls = widget.className;
        bool horizontal = false;
        if (cls == "QLabel") {
            DWORD style = has(widget, "alignment", "AlignHCenter") || has(widget, "alignment", "AlignCenter")
                              ? SS_CENTER
                          : has(widget, "alignment", "AlignRight") || has(widget, "alignment", "AlignTrailing")
                              ? SS_RIGHT
                              : SS_LEFT;
            if (!has(widget, "alignment", "AlignTop") && !has(widget, "alignment", "AlignBottom"))
                style |= SS_CENTERIMAGE;
            // A label shows '&' as it is unless it names a buddy, as Qt's does.
            if (!buddyTarget(widget))
                style |= SS_NOPREFIX;
            made = make(L"STATIC", labelText(form_, widget, "text"), style, id);
        } else if (cls == "QPushButton") {
            made = make(L"BUTTON", labelText(form_, widget, "text"), WS_TABSTOP | BS_PUSHBUTTON, id);
        } else if (cls == "QGroupBox") {
            made = make(L"BUTTON", labelText(form_, widget, "title"), BS_GROUPBOX, id);
        } else if (cls == "QTabWidget") {
            // Its pages are what it holds, shown and hidden with its tabs.
            made = make(WC_TABCONTROLW, "", WS_TABSTOP | WS_CLIPSIBLINGS, id);
            for (std::size_t i = 0; made && i < widget.children.size(); ++i) {
                std::wstring title = engineWide(pageTitle(form_, widget.children[i]));
                TCITEMW item{};
                item.mask = TCIF_TEXT;
                item.pszText = &title[0];
                SendMessageW(made, TCM_INSERTITEMW, WPARAM(i), reinterpret_cast<LPARAM>(&item));
            }
        } else if (isLine(widget, &horizontal)) {
            made = make(L"STATIC", "", horizontal ? SS_ETCHEDHORZ : SS_ETCHEDVERT, id);
        } else if (cls == "QFrame") {
            const std::string shape = FormText(widget, "frameShape");
            if (!shape.empty() && shape != "QFrame::NoFrame")
                made = make(L"STATIC", "",
                            FormText(widget, "frameShadow") == "QFrame::Plain" ? SS_GRAYFRAME
                                                                               : SS_ETCHEDFRAME,
                            id);
        } else if (cls == "QDoubleSpinBox") {
            // Left unless the file says otherwise, as Qt's field is.
            const int align = has(widget, "alignment", "AlignRight") || has(widget, "alignment", "AlignTrailing")
                                  ? ES_RIGHT
                              : has(widget, "alignment", "AlignHCenter") || has(widget, "alignment", "AlignCenter")
                                  ? ES_CENTER
                                  : ES_LEFT;
            made = engineCreateField(panel_.window, id, align);
            if (made)
                engineFieldSetValue(made, FormFieldValue(widget));
        } else if (cls == "QComboBox") {
            const std::string ports = FormText(widget, PANEL_PROPERTY_SERIAL_PORTS);
            made = engineCreateRing(panel_.window, id, widget.items, ports == "true");
        }
        panel_.windows[&widget] = made;
        if (!made)
            return;
        const PanelLook &look = panel_.looks[&widget];
        if (!look.enabled)
            EnableWindow(made, FALSE);
        // A field's tooltip and description are its mark's.
        if (!engineIsField(made)) {
            const std::string tip = labelText(form_, widget, "toolTip");
            if (!tip.empty())
                engineSetNote(made, tip);
        }
        engineSetAccessible(made, labelText(form_, widget, "accessibleName"),
                            engineIsField(made) ? std::string()
                                                : labelText(form_, widget, "accessibleDescription"));
        paint(made, look);
        if (bound)
            panel->controls[bound->id] = Control{made, bound->kind, bound->callback};
    }

    void paint(HWND made, const PanelLook &look) {
        if (!look.style.hasColor && !look.style.hasBackground)
            return;
        Paint &p = panel_.paints[made];
        p.hasColor = look.style.hasColor;
        const std::uint32_t c = look.style.color;
        p.color = RGB((c >> 16) & 0xff, (c >> 8) & 0xff, c & 0xff);
        if (look.style.hasBackground) {
            const std::uint32_t b = look.style.background;
            p.brush = CreateSolidBrush(RGB((b >> 16) & 0xff, (b >> 8) & 0xff, b & 0xff));
            panel_.brushes.push_back(p.brush);
        }
    }

    // `prefix`: "&x" is a mnemonic, drawn as an underlined x.
    LayoutSize textSize(const std::string &text, bool prefix = true) {
        std::wstring wide;
        const std::wstring all = engineWide(text);
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (prefix && all[i] == L'&' && i + 1 < all.size())
                ++i;
            wide += all[i];
        }
        SIZE size{0, metrics_.tmHeight};
        if (!wide.empty())
            GetTextExtentPoint32W(dc_, wide.c_str(), int(wide.size()), &size);
        return LayoutSize{int(size.cx), int(size.cy)};
    }

    // A widget's size hints as its control draws, in its own font; the
    // class's own size policies.
    LayoutMeasured measure(const FormWidget &widget) {
        LayoutMeasured m;
        SelectObject(dc_, fontOf(panel_, panel_.looks[&widget].font));
        GetTextMetricsW(dc_, &metrics_);
        const std::string &cls = widget.className;
        const int h = metrics_.tmHeight;
        const int averageWidth = metrics_.tmAveCharWidth;
        m.horizontal = m.vertical = LayoutPolicyNamed("Preferred");
        bool horizontal = false;
        if (cls == "QLabel") {
            m.preferred = textSize(labelText(form_, widget, "text"), buddyTarget(widget) != nullptr);
        } else if (cls == "QPushButton") {
            const LayoutSize text = textSize(labelText(form_, widget, "text"));
            m.preferred = LayoutSize{std::max(text.width + 4 * averageWidth, 15 * averageWidth),
                                     h + px(10)};
            m.horizontal = LayoutPolicyNamed("Minimum");
            m.vertical = LayoutPolicyNamed("Fixed");
        } else if (cls == "QDoubleSpinBox") {
            m.preferred = LayoutSize{averageWidth * 10 + px(10), h + px(8)};
            m.horizontal = LayoutPolicyNamed("Minimum");
            m.vertical = LayoutPolicyNamed("Fixed");
        } else if (cls == "QComboBox") {
            int widest = textSize("COM10").width;
            for (const std::string &text : widget.items)
                widest = std::max(widest, textSize(text).width);
            m.preferred = LayoutSize{widest + px(17 + 12), h + px(8)};
            m.vertical = LayoutPolicyNamed("Fixed");
        } else if (cls == "QGroupBox") {
            m.preferred = LayoutSize{textSize(labelText(form_, widget, "title")).width + px(16), h};
            m.insetLeft = m.insetRight = m.insetBottom = px(2);
            m.insetTop = h;
        } else if (cls == "QTabWidget" && panel_.windows.count(&widget) && panel_.windows.at(&widget)) {
            // The tabs side by side, and the room the control leaves its pages.
            HWND tabs = panel_.windows.at(&widget);
            RECT last{};
            const int count = int(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0));
            if (count > 0)
                SendMessageW(tabs, TCM_GETITEMRECT, WPARAM(count - 1), reinterpret_cast<LPARAM>(&last));
            RECT area{0, 0, px(400), px(400)};
            SendMessageW(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
            m.insetLeft = area.left;
            m.insetTop = area.top;
            m.insetRight = px(400) - area.right;
            m.insetBottom = px(400) - area.bottom;
            m.preferred = LayoutSize{int(last.right) + m.insetLeft + m.insetRight,
                                     m.insetTop + m.insetBottom};
            m.horizontal = m.vertical = LayoutPolicyNamed("Expanding");
        } else if (isLine(widget, &horizontal)) {
            m.preferred = horizontal ? LayoutSize{0, px(3)} : LayoutSize{px(3), 0};
            (horizontal ? m.horizontal : m.vertical) = LayoutPolicyNamed("Expanding");
            (horizontal ? m.vertical : m.horizontal) = LayoutPolicyNamed("Fixed");
        } else if (cls == "QFrame") {
            const std::string shape = FormText(widget, "frameShape");
            const int frame = shape.empty() || shape == "QFrame::NoFrame" ? 0 : px(2);
            m.insetLeft = m.insetTop = m.insetRight = m.insetBottom = frame;
        }
        m.minimum = m.preferred;
        if (panel_.windows.count(&widget) && panel_.windows.at(&widget)) {
            m.id = nextId_++;
            placed[m.id] = &widget;
        } else if (widget.layout || !widget.children.empty()) {
            // A frame drawn as nothing still holds what is inside it.
            m.id = nextId_++;
            placed[m.id] = &widget;
        }
        return m;
    }

    int px(int pixels) const { return MulDiv(pixels, int(panel_.dpi), 96); }

    Panel &panel_;
    const Form &form_;
    std::map<const FormWidget *, const BoundControl *> controlOf_;
    HDC dc_;
    HGDIOBJ old_;
    TEXTMETRICW metrics_{};
    int nextId_ = 0;
};

// Moved to a monitor of another DPI, or the setting changed: the fonts at
// the new DPI, measured and laid out anew, in the rectangle Windows
// suggests.
void applyDpi(Panel &p, UINT dpi, const RECT *suggested) {
    p.dpi = dpi;
    Builder builder(p, nullptr);
    builder.applyLooks();
    p.hasLayout = builder.layout(&p.layout);
    p.placed = builder.placed;
    LayoutSize preferred;
    if (p.hasLayout)
        LayoutSizes(p.layout, &p.minimum, &preferred);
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
    Form form;
    std::string path;
    const int read = engineReadPanelFile(name, &form, &path);
    if (read < 0)
        return read;
    std::vector<const FormWidget *> widgets;
    const PanelForm described = FormDescribe(form, &widgets);
    BoundPanel bound;
    Reason why;
    int rc = PanelCheck(form, &why);
    if (rc == 0)
        rc = PanelBind(described, panelId, registered.data(), registered.size(), &bound, &why);
    if (rc < 0) {
        engineReportFatal(path, engineReason("PanelFile", why));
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
    {
        Builder builder(panel, &bound);
        builder.createAll(&panel);
        builder.applyLooks();
        panel.hasLayout = builder.layout(&panel.layout);
        panel.placed = builder.placed;
    }
    panel.pages.build(panel.form->top, panel.windows);
    panel.pages.show();
    for (auto &[id, control] : panel.controls)
        if (control.kind == ControlKind::Numeric) {
            const int cid = id;
            engineFieldOnCommit(control.window, [handle, cid] { panels.commit(handle, cid); });
        }
    // The form's size from its geometry, never below what its layout needs
    // nor below or above the limits it sets itself.
    LayoutSize preferred{400, 300};
    if (panel.hasLayout)
        LayoutSizes(panel.layout, &panel.minimum, &preferred);
    const FormWidget &topWidget = panel.form->top;
    auto part = [&](const char *property, const char *key, int fallback) {
        const FormProperty *p = topWidget.property(property);
        if (!p || !p->parts.count(key))
            return fallback;
        const int v = std::atoi(p->parts.at(key).c_str());
        return v == kLayoutWidgetMax ? fallback : MulDiv(v, int(panel.dpi), 96);
    };
    panel.minimum.width = std::max(panel.minimum.width, part("minimumSize", "width", 0));
    panel.minimum.height = std::max(panel.minimum.height, part("minimumSize", "height", 0));
    LayoutSize size{std::max(part("geometry", "width", preferred.width), panel.minimum.width),
                    std::max(part("geometry", "height", preferred.height), panel.minimum.height)};
    size.width = std::min(size.width, std::max(panel.minimum.width, part("maximumSize", "width", size.width)));
    size.height = std::min(size.height, std::max(panel.minimum.height, part("maximumSize", "height", size.height)));
    RECT r{0, 0, size.width, size.height};
    engineAdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, WS_EX_CONTROLPARENT, panel.dpi);
    SetWindowPos(window, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    relayout(panel);
    return handle;
}

int DisplayPanel(int panel) {
    Panel *p = panels.find(panel);
    if (!p)
        return ENGINE_ERR_PANEL;
    ShowWindow(p->window, SW_SHOW);
    SetForegroundWindow(p->window);
    if (HWND first = firstTabStop(p->window))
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
            SetFocus(GetNextDlgTabItem(p->window, window, FALSE));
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
