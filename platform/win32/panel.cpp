// Panels on Win32: a Designer form built as a window of standard controls,
// its callbacks bound by name, its layouts kept on resize, and the control
// operations.
#include "platform/win32/engine_win32.h"
#include "platform/win32/layout.h"
#include "platform/win32/numeric_field.h"
#include "platform/win32/panel_file.h"
#include "platform/win32/port_ring.h"
#include "platform/panel_vocabulary.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace {

const wchar_t kPanelClass[] = L"KelvadroPanel";
// A drop-down list's window is as tall as its open list.
const int kDropDownHeight = 240;

enum class Kind { Numeric, Button, Ring };

struct Control {
    HWND window;
    Kind kind;
    CtrlCallbackPtr callback;
};

struct Panel {
    HWND window = nullptr;
    PanelCallbackPtr callback = nullptr;
    std::map<int, Control> controls;
    LayoutBox layout;
    bool hasLayout = false;
    std::map<int, HWND> placed; // layout ids to windows
    LayoutSize minimum;
    HWND lastFocus = nullptr;
    bool painted = false;
    // What the layout is made from again when the DPI changes.
    std::shared_ptr<Form> form;
    std::vector<const FormWidget *> widgets;
    std::map<const FormWidget *, HWND> windows;
    UINT dpi = 96;
    HFONT font = nullptr;
};

std::map<int, Panel> panels;
int nextPanelHandle = 1;
int lastShownPanel = 0;
std::vector<CallbackEntry> registered;

Panel *findPanel(int handle) {
    auto it = panels.find(handle);
    return it == panels.end() || !it->second.window ? nullptr : &it->second;
}

int handleOf(HWND window) {
    for (const auto &[handle, panel] : panels)
        if (panel.window == window)
            return handle;
    return 0;
}

// Looks a control up and checks its kind: 0 with *out set, or an error code.
int findControl(int panel, int control, Kind kind, Control **out) {
    Panel *p = findPanel(panel);
    if (!p)
        return ENGINE_ERR_PANEL;
    auto it = p->controls.find(control);
    if (it == p->controls.end())
        return ENGINE_ERR_CONTROL;
    if (it->second.kind != kind)
        return ENGINE_ERR_TYPE;
    *out = &it->second;
    return 0;
}

void sendCommit(int panel, int control) {
    Panel *p = findPanel(panel);
    if (!p)
        return;
    auto it = p->controls.find(control);
    if (it == p->controls.end() || !it->second.callback)
        return;
    CtrlCallbackPtr callback = it->second.callback;
    engineDispatch([=] { callback(panel, control, EVENT_COMMIT, nullptr, 0, 0); });
}

void sendPanelEvent(int panel, int event) {
    Panel *p = findPanel(panel);
    if (!p || !p->callback)
        return;
    PanelCallbackPtr callback = p->callback;
    engineDispatch([=] { callback(panel, event, nullptr, 0, 0); });
}

void relayout(Panel &p) {
    if (!p.hasLayout)
        return;
    RECT client;
    GetClientRect(p.window, &client);
    std::map<int, LayoutRect> rects;
    LayoutPlace(p.layout, LayoutRect{0, 0, client.right, client.bottom}, &rects);
    HDWP moves = BeginDeferWindowPos(int(rects.size()));
    for (const auto &[id, r] : rects) {
        auto it = p.placed.find(id);
        if (it == p.placed.end())
            continue;
        wchar_t name[16] = {};
        GetClassNameW(it->second, name, 16);
        const int extra = lstrcmpiW(name, L"COMBOBOX") == 0 ? kDropDownHeight : 0;
        if (moves)
            moves = DeferWindowPos(moves, it->second, nullptr, r.x, r.y, r.width,
                                   r.height + extra, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (moves)
        EndDeferWindowPos(moves);
}

HWND firstTabStop(HWND panel) {
    return GetNextDlgTabItem(panel, nullptr, FALSE);
}

void applyDpi(Panel &p, UINT dpi, const RECT *suggested);

LRESULT CALLBACK panelProc(HWND window, UINT message, WPARAM w, LPARAM l) {
    const int handle = handleOf(window);
    Panel *p = handle ? findPanel(handle) : nullptr;
    switch (message) {
    case WM_CLOSE:
        // A close request never closes the panel by itself: the program decides.
        sendPanelEvent(handle, EVENT_CLOSE);
        return 0;
    case WM_ACTIVATE:
        if (!p)
            break;
        if (LOWORD(w) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(window, focus))
                p->lastFocus = focus;
            sendPanelEvent(handle, EVENT_LOST_FOCUS);
        } else {
            HWND focus = p->lastFocus && IsWindowEnabled(p->lastFocus) ? p->lastFocus
                                                                        : firstTabStop(window);
            if (focus)
                SetFocus(focus);
            sendPanelEvent(handle, EVENT_GOT_FOCUS);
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
            if (it != p->controls.end() && it->second.kind == Kind::Button &&
                it->second.window == control)
                sendCommit(handle, id);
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
            sendCommit(handle, id);
            return 0;
        default:
            break;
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
                if (control.kind == Kind::Ring)
                    PostMessageW(window, WM_ENGINE_SHOWN, 0,
                                 reinterpret_cast<LPARAM>(control.window));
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
        // Labels on the panel's own face, as in a dialog.
        SetBkMode(reinterpret_cast<HDC>(w), TRANSPARENT);
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    case WM_ENGINE_LISTED:
        engineRingListed(reinterpret_cast<HWND>(l));
        return 0;
    case WM_SIZE:
        if (p)
            relayout(*p);
        return 0;
    case WM_GETMINMAXINFO:
        if (p && p->hasLayout) {
            RECT r{0, 0, p->minimum.width, p->minimum.height};
            AdjustWindowRectEx(&r, DWORD(GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                               DWORD(GetWindowLongPtrW(window, GWL_EXSTYLE)));
            auto *info = reinterpret_cast<MINMAXINFO *>(l);
            info->ptMinTrackSize.x = r.right - r.left;
            info->ptMinTrackSize.y = r.bottom - r.top;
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

// Builds the windows for a form, and its layout, in the right order.
class Builder {
  public:
    // Sizes are measured in the panel's font, and the layout's own pixels
    // (margins, spacing, padding) scaled from 96 DPI to the panel's.
    Builder(Panel &panel, const BoundPanel *bound)
        : window_(panel.window), form_(*panel.form), widgets_(panel.widgets),
          windows_(panel.windows), font_(panel.font), dpi_(panel.dpi) {
        if (bound)
            for (const BoundControl &c : bound->controls)
                controlOf_[widgets_[c.widget]] = &c;
        dc_ = GetDC(window_);
        old_ = SelectObject(dc_, font_);
        GetTextMetricsW(dc_, &metrics_);
    }
    ~Builder() {
        SelectObject(dc_, old_);
        ReleaseDC(window_, dc_);
    }

    // Creates every window. Z-order is creation order and tab order follows
    // z-order, so group boxes go first, then the tab stops in the file's
    // order, each right after its buddy label (Alt+mnemonic moves to the
    // next tab stop after a label), then whatever is left.
    void createAll(Panel *panel) {
        for (const FormWidget *w : widgets_)
            if (w->className == "QGroupBox")
                create(*w, panel);
        for (const std::string &name : form_.tabStops)
            for (const FormWidget *w : widgets_)
                if (w->name == name)
                    createWithBuddy(*w, panel);
        for (const FormWidget *w : widgets_)
            if (!buddyTarget(*w))
                createWithBuddy(*w, panel);
        for (const FormWidget *w : widgets_)
            create(*w, panel);
    }

    // The layout, with each widget's sizes as its control draws.
    bool layout(const FormWidget &top, LayoutBox *box) {
        if (!top.layout)
            return false;
        *box = buildBox(*top.layout, true);
        return true;
    }

    std::map<int, HWND> placed;

  private:
    const FormWidget *buddyTarget(const FormWidget &label) {
        if (label.className != "QLabel")
            return nullptr;
        const std::string buddy = FormText(label, "buddy");
        for (const FormWidget *w : widgets_)
            if (!buddy.empty() && w->name == buddy)
                return w;
        return nullptr;
    }

    void createWithBuddy(const FormWidget &widget, Panel *panel) {
        for (const FormWidget *w : widgets_)
            if (buddyTarget(*w) == &widget)
                create(*w, panel);
        create(widget, panel);
    }

    void create(const FormWidget &widget, Panel *panel) {
        if (windows_.count(&widget))
            return;
        const BoundControl *bound = controlOf_.count(&widget) ? controlOf_[&widget] : nullptr;
        const int id = bound ? bound->id : 0xFFFF;
        HMENU menuId = reinterpret_cast<HMENU>(INT_PTR(id));
        HWND made = nullptr;
        const std::string &cls = widget.className;
        if (cls == "QLabel") {
            made = CreateWindowExW(0, L"STATIC", engineWide(labelText(form_, widget, "text")).c_str(),
                                   WS_CHILD | WS_VISIBLE | SS_LEFT | SS_CENTERIMAGE, 0, 0, 10, 10,
                                   window_, menuId, engineInstance(), nullptr);
        } else if (cls == "QPushButton") {
            made = CreateWindowExW(0, L"BUTTON", engineWide(labelText(form_, widget, "text")).c_str(),
                                   WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 10,
                                   10, window_, menuId, engineInstance(), nullptr);
        } else if (cls == "QGroupBox") {
            made = CreateWindowExW(0, L"BUTTON", engineWide(labelText(form_, widget, "title")).c_str(),
                                   WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 0, 0, 10, 10, window_,
                                   menuId, engineInstance(), nullptr);
        } else if (cls == "QDoubleSpinBox") {
            const bool right = FormText(widget, "alignment").find("AlignRight") != std::string::npos ||
                               !widget.property("alignment");
            made = engineCreateField(window_, id, right);
        } else if (cls == "QComboBox") {
            const std::string ports = FormText(widget, PANEL_PROPERTY_SERIAL_PORTS);
            made = engineCreateRing(window_, id, widget.items, ports == "true");
        }
        windows_[&widget] = made;
        if (!made)
            return;
        if (engineIsField(made))
            engineFieldSetFont(made, font_);
        else
            SendMessageW(made, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
        if (bound) {
            const Kind kind = bound->kind == ControlKind::Numeric ? Kind::Numeric
                              : bound->kind == ControlKind::Button ? Kind::Button
                                                                   : Kind::Ring;
            panel->controls[bound->id] = Control{made, kind, bound->callback};
        }
    }

    LayoutSize textSize(const std::string &text) {
        std::wstring wide;
        const std::wstring all = engineWide(text);
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (all[i] == L'&' && i + 1 < all.size())
                ++i;
            wide += all[i];
        }
        SIZE size{0, metrics_.tmHeight};
        if (!wide.empty())
            GetTextExtentPoint32W(dc_, wide.c_str(), int(wide.size()), &size);
        return LayoutSize{int(size.cx), int(size.cy)};
    }

    static int number(const std::map<std::string, FormProperty> &properties, const char *name,
                      int fallback) {
        auto it = properties.find(name);
        if (it == properties.end())
            return fallback;
        try {
            return std::stoi(it->second.text);
        } catch (...) {
            return fallback;
        }
    }

    static std::vector<int> stretches(const std::map<std::string, std::string> &attributes,
                                      const char *name) {
        std::vector<int> out;
        auto it = attributes.find(name);
        if (it == attributes.end())
            return out;
        std::size_t at = 0;
        const std::string &text = it->second;
        while (at <= text.size()) {
            const std::size_t comma = std::min(text.find(',', at), text.size());
            try {
                out.push_back(std::stoi(text.substr(at, comma - at)));
            } catch (...) {
                out.push_back(0);
            }
            at = comma + 1;
        }
        return out;
    }

    static std::string enumName(const std::string &text) {
        const std::size_t colons = text.rfind("::");
        return colons == std::string::npos ? text : text.substr(colons + 2);
    }

    LayoutItem widgetItem(const FormWidget &widget, bool horizontalBox, int *stretch) {
        LayoutItem item;
        item.kind = LayoutItem::Widget;
        const std::string &cls = widget.className;
        const int h = metrics_.tmHeight;
        const int averageWidth = metrics_.tmAveCharWidth;
        if (cls == "QLabel") {
            item.preferred = textSize(labelText(form_, widget, "text"));
            item.horizontal = LayoutPolicyNamed("Preferred");
            item.vertical = LayoutPolicyNamed("Preferred");
        } else if (cls == "QPushButton") {
            const LayoutSize text = textSize(labelText(form_, widget, "text"));
            item.preferred = LayoutSize{std::max(text.width + 4 * averageWidth, 15 * averageWidth),
                                        h + px(10)};
            item.horizontal = LayoutPolicyNamed("Minimum");
            item.vertical = LayoutPolicyNamed("Fixed");
        } else if (cls == "QDoubleSpinBox") {
            item.preferred = LayoutSize{averageWidth * 10 + px(10), h + px(8)};
            item.horizontal = LayoutPolicyNamed("Minimum");
            item.vertical = LayoutPolicyNamed("Fixed");
        } else if (cls == "QComboBox") {
            int widest = textSize("COM10").width;
            for (const std::string &text : widget.items)
                widest = std::max(widest, textSize(text).width);
            item.preferred = LayoutSize{widest + px(17 + 12), h + px(8)};
            item.horizontal = LayoutPolicyNamed("Preferred");
            item.vertical = LayoutPolicyNamed("Fixed");
        } else if (cls == "QGroupBox") {
            item.horizontal = LayoutPolicyNamed("Preferred");
            item.vertical = LayoutPolicyNamed("Preferred");
            item.preferred = LayoutSize{textSize(labelText(form_, widget, "title")).width + px(16), h};
            item.insetLeft = item.insetRight = item.insetBottom = px(2);
            item.insetTop = h;
        } else {
            item.horizontal = LayoutPolicyNamed("Preferred");
            item.vertical = LayoutPolicyNamed("Preferred");
        }
        item.minimum = item.preferred;
        if (const FormProperty *policy = widget.property("sizePolicy")) {
            auto type = [&](const char *name, LayoutPolicy *out) {
                auto it = policy->attributes.find(name);
                if (it != policy->attributes.end())
                    *out = LayoutPolicyNamed(it->second.c_str());
            };
            type("hsizetype", &item.horizontal);
            type("vsizetype", &item.vertical);
            auto part = policy->parts.find(horizontalBox ? "horstretch" : "verstretch");
            if (part != policy->parts.end())
                try {
                    *stretch = std::stoi(part->second);
                } catch (...) {
                }
        }
        if (cls == "QLabel") // a label never cuts its text
            item.minimum = item.preferred;
        if (widget.layout)
            item.inner = std::make_shared<LayoutBox>(buildBox(*widget.layout, true));
        auto it = windows_.find(&widget);
        if (it != windows_.end() && it->second) {
            item.id = nextId_++;
            placed[item.id] = it->second;
        }
        return item;
    }

    LayoutBox buildBox(const FormLayout &layout, bool ownsWidget) {
        LayoutBox box;
        box.type = layout.className == "QHBoxLayout"   ? LayoutBox::Horizontal
                   : layout.className == "QGridLayout" ? LayoutBox::Grid
                                                       : LayoutBox::Vertical;
        // A layout that is a widget's own keeps the style's margins; one
        // nested in another layout has none, as in Designer.
        const int margin = ownsWidget ? 9 : 0;
        box.marginLeft = px(number(layout.properties, "leftMargin", margin));
        box.marginTop = px(number(layout.properties, "topMargin", margin));
        box.marginRight = px(number(layout.properties, "rightMargin", margin));
        box.marginBottom = px(number(layout.properties, "bottomMargin", margin));
        const int spacing = number(layout.properties, "spacing", 6);
        box.horizontalSpacing = px(number(layout.properties, "horizontalSpacing", spacing));
        box.verticalSpacing = px(number(layout.properties, "verticalSpacing", spacing));
        const std::vector<int> layoutStretch = stretches(layout.attributes, "stretch");
        box.rowStretch = stretches(layout.attributes, "rowstretch");
        box.columnStretch = stretches(layout.attributes, "columnstretch");
        const bool horizontal = box.type == LayoutBox::Horizontal;
        for (std::size_t i = 0; i < layout.items.size(); ++i) {
            const FormLayoutItem &source = layout.items[i];
            int stretch = 0;
            LayoutItem item;
            if (source.kind == FormLayoutItem::Widget) {
                item = widgetItem(source.widget, horizontal, &stretch);
            } else if (source.kind == FormLayoutItem::Layout && source.layout) {
                item.kind = LayoutItem::Nested;
                item.inner = std::make_shared<LayoutBox>(buildBox(*source.layout, false));
            } else {
                item.kind = LayoutItem::Spacer;
                const FormProperty *hint = source.widget.property("sizeHint");
                if (hint) {
                    auto part = [&](const char *name) {
                        auto it = hint->parts.find(name);
                        try {
                            return it == hint->parts.end() ? 0 : std::stoi(it->second);
                        } catch (...) {
                            return 0;
                        }
                    };
                    item.preferred = LayoutSize{px(part("width")), px(part("height"))};
                }
                const bool vertical = enumName(FormText(source.widget, "orientation")) == "Vertical";
                const std::string type = enumName(FormText(source.widget, "sizeType"));
                const LayoutPolicy policy = LayoutPolicyNamed(type.empty() ? "Expanding" : type.c_str());
                item.horizontal = vertical ? LayoutPolicyNamed("Minimum") : policy;
                item.vertical = vertical ? policy : LayoutPolicyNamed("Minimum");
                item.minimum = LayoutSize{item.horizontal.shrink ? 0 : item.preferred.width,
                                          item.vertical.shrink ? 0 : item.preferred.height};
            }
            item.row = source.row;
            item.column = source.column;
            item.rowSpan = source.rowSpan;
            item.columnSpan = source.columnSpan;
            const int given = i < layoutStretch.size() ? layoutStretch[i] : 0;
            box.stretch.push_back(given > 0 ? given : stretch);
            box.items.push_back(item);
        }
        return box;
    }

    int px(int pixels) const { return MulDiv(pixels, int(dpi_), 96); }

    HWND window_;
    const Form &form_;
    const std::vector<const FormWidget *> &widgets_;
    std::map<const FormWidget *, HWND> &windows_;
    HFONT font_;
    UINT dpi_;
    std::map<const FormWidget *, const BoundControl *> controlOf_;
    HDC dc_;
    HGDIOBJ old_;
    TEXTMETRICW metrics_{};
    int nextId_ = 0;
};

// Moved to a monitor of another DPI, or the setting changed: the system's
// font at the new DPI, measured and laid out anew, in the rectangle Windows
// suggests.
void applyDpi(Panel &p, UINT dpi, const RECT *suggested) {
    p.dpi = dpi;
    p.font = engineFontFor(dpi);
    for (const auto &[widget, control] : p.windows) {
        if (control && engineIsField(control))
            engineFieldSetFont(control, p.font);
        else if (control)
            SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(p.font), TRUE);
    }
    Builder builder(p, nullptr);
    p.hasLayout = builder.layout(p.form->top, &p.layout);
    p.placed = builder.placed;
    LayoutSize preferred;
    if (p.hasLayout)
        LayoutSizes(p.layout, &p.minimum, &preferred);
    SetWindowPos(p.window, nullptr, suggested->left, suggested->top,
                 suggested->right - suggested->left, suggested->bottom - suggested->top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    relayout(p);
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
                                  engineWide(FormText(form.top, "windowTitle")).c_str(),
                                  WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                  CW_USEDEFAULT, 400, 300, nullptr, nullptr, engineInstance(),
                                  nullptr);
    if (!window) {
        engineReportFatal(path, engineSystemError(GetLastError()));
        return ENGINE_ERR_FORMAT;
    }
    const int handle = nextPanelHandle++;
    Panel &panel = panels[handle];
    panel.window = window;
    panel.callback = bound.callback;
    panel.form = std::make_shared<Form>(std::move(form));
    FormDescribe(*panel.form, &panel.widgets); // pointers into the panel's own copy
    panel.dpi = engineDpiOf(window);
    panel.font = engineFontFor(panel.dpi);
    {
        Builder builder(panel, &bound);
        builder.createAll(&panel);
        panel.hasLayout = builder.layout(panel.form->top, &panel.layout);
        panel.placed = builder.placed;
    }
    for (auto &[id, control] : panel.controls)
        if (control.kind == Kind::Numeric) {
            const int cid = id;
            engineFieldOnCommit(control.window, [handle, cid] { sendCommit(handle, cid); });
        }
    // The form's size where the layout allows it, never below its minimum.
    LayoutSize preferred{400, 300};
    if (panel.hasLayout)
        LayoutSizes(panel.layout, &panel.minimum, &preferred);
    const FormProperty *geometry = panel.form->top.property("geometry");
    auto part = [&](const char *key, int fallback) {
        if (!geometry || !geometry->parts.count(key))
            return fallback;
        try {
            return MulDiv(std::stoi(geometry->parts.at(key)), int(panel.dpi), 96);
        } catch (...) {
            return fallback;
        }
    };
    RECT r{0, 0, std::max(part("width", preferred.width), panel.minimum.width),
           std::max(part("height", preferred.height), panel.minimum.height)};
    AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_CONTROLPARENT);
    SetWindowPos(window, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    relayout(panel);
    return handle;
}

int DisplayPanel(int panel) {
    Panel *p = findPanel(panel);
    if (!p)
        return ENGINE_ERR_PANEL;
    ShowWindow(p->window, SW_SHOW);
    SetForegroundWindow(p->window);
    if (HWND first = firstTabStop(p->window))
        SendMessageW(p->window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first), TRUE);
    lastShownPanel = panel;
    return 0;
}

int DiscardPanel(int panel) {
    auto it = panels.find(panel);
    if (it == panels.end())
        return ENGINE_ERR_PANEL;
    // Forget the panel before its windows go: focus moving out of a field
    // while they are torn down must not reach a callback.
    HWND window = it->second.window;
    panels.erase(it);
    DestroyWindow(window);
    engineForgetNotes(window);
    return 0;
}

HWND enginePanelWindow(int panel) {
    Panel *p = findPanel(panel);
    return p ? p->window : nullptr;
}

HWND engineControlWindow(int panel, int control) {
    Panel *p = findPanel(panel);
    if (!p)
        return nullptr;
    auto it = p->controls.find(control);
    return it == p->controls.end() ? nullptr : it->second.window;
}

HWND enginePopupOwner() {
    HWND active = GetActiveWindow();
    if (active && handleOf(active))
        return active;
    return enginePanelWindow(lastShownPanel);
}

int GetCtrlVal(int panel, int control, int *value) {
    Control *c = nullptr;
    const int rc = findControl(panel, control, Kind::Ring, &c);
    if (rc < 0)
        return rc;
    // A ring item's value is its 1-based position; 0 for an empty ring.
    *value = int(SendMessageW(c->window, CB_GETCURSEL, 0, 0)) + 1;
    return 0;
}

int GetCtrlVal(int panel, int control, float *value) {
    Control *c = nullptr;
    const int rc = findControl(panel, control, Kind::Numeric, &c);
    if (rc < 0)
        return rc;
    *value = static_cast<float>(engineFieldValue(c->window));
    return 0;
}

int GetCtrlIndex(int panel, int control, int *index) {
    Control *c = nullptr;
    const int rc = findControl(panel, control, Kind::Ring, &c);
    if (rc < 0)
        return rc;
    *index = int(SendMessageW(c->window, CB_GETCURSEL, 0, 0));
    return *index < 0 ? ENGINE_ERR_RANGE : 0;
}

int GetLabelFromIndex(int panel, int control, int index, std::string *label) {
    Control *c = nullptr;
    const int rc = findControl(panel, control, Kind::Ring, &c);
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
    Panel *p = findPanel(panel);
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
        switch (value) {
        case SEND_STATE_SENT:
            engineFieldSetSendMark(window, FieldMark::None);
            return 0;
        case SEND_STATE_PORT_CLOSED:
            engineFieldSetSendMark(window, FieldMark::PortClosed);
            return 0;
        case SEND_STATE_FAILED:
            engineFieldSetSendMark(window, FieldMark::SendFailed);
            return 0;
        }
        return ENGINE_ERR_ARGUMENT;
    }
    return ENGINE_ERR_ARGUMENT;
}
