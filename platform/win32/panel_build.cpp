// The controls a form makes on Win32, in the order that gives the file's
// tab order, measured in their own fonts, with the looks the file gives.
#include "platform/win32/panel_state.h"

#include "platform/panel/form_layout.h"
#include "platform/win32/numeric_field.h"
#include "platform/win32/port_ring.h"

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace win32panel {

std::string labelText(const Form &form, const FormWidget &widget, const char *property) {
    const std::string text = FormText(widget, property);
    return FormTranslatable(widget, property) ? engineText(form.className.c_str(), text.c_str())
                                              : text;
}

namespace {

// The font a widget's look asks for at the panel's DPI: the system's
// message font, with what the file changes of it. Made once per look and
// DPI and kept, like the system's font: a field keeps an italic twin of
// the font it was given, found by its handle, which a deleted font's
// successor could take over.
HFONT fontOf(Panel &p, const PanelFont &f) {
    static std::map<std::tuple<std::string, int, int, int, bool, UINT>, HFONT> fonts;
    const auto key = std::make_tuple(f.family, f.pointSize, f.pixelSize, f.weight, f.italic, p.dpi);
    auto it = fonts.find(key);
    if (it != fonts.end())
        return it->second;
    HFONT system = engineFontFor(p.dpi);
    if (f.family.empty() && !f.pointSize && !f.pixelSize && f.weight == 400 && !f.italic)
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
    if (f.weight != 400)
        font.lfWeight = f.weight;
    font.lfItalic = f.italic ? TRUE : FALSE;
    HFONT made = CreateFontIndirectW(&font);
    return fonts[key] = made ? made : system;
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

// A text's lines, as Qt breaks a plain label's: at each line feed only.
std::vector<std::wstring> linesOf(const std::wstring &text) {
    std::vector<std::wstring> lines(1);
    for (wchar_t c : text) {
        if (c == L'\n')
            lines.emplace_back();
        else if (c != L'\r')
            lines.back() += c;
    }
    return lines;
}

// What a label's or a line's place is filled with: what the panel gives
// the static control (a tab page's pane it draws itself, the form's colour,
// a colour of the file's), or the system's.
void fillAsStatic(HWND control, HDC dc, const RECT &area) {
    HWND parent = GetParent(control);
    HBRUSH brush = reinterpret_cast<HBRUSH>(SendMessageW(
        parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
    if (!brush)
        brush = reinterpret_cast<HBRUSH>(DefWindowProcW(parent, WM_CTLCOLORSTATIC,
                                                        reinterpret_cast<WPARAM>(dc),
                                                        reinterpret_cast<LPARAM>(control)));
    if (brush)
        FillRect(dc, &area, brush);
}

// Where a label's lines go in its place, as Qt's alignment flags say.
enum LabelPlacement : DWORD_PTR {
    kLabelLeft = 0,
    kLabelCentre = 1,
    kLabelRight = 2,
    kLabelTop = 0,
    kLabelMiddle = 4,
    kLabelBottom = 8,
};

// A label drawn as Qt draws a plain one: its lines one under another,
// each aligned on its own, the block at the top, middle or bottom. The
// static control's own drawing is a single line (SS_CENTERIMAGE) or top
// aligned only. The mnemonic is underlined as the keyboard cues say.
void paintLabel(HWND label, HDC dc, DWORD_PTR placement) {
    RECT area;
    GetClientRect(label, &area);
    const int saved = SaveDC(dc);
    fillAsStatic(label, dc, area);
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0));
    SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
    SetBkMode(dc, TRANSPARENT);
    if (!IsWindowEnabled(label))
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    std::wstring text(std::size_t(GetWindowTextLengthW(label)) + 1, L'\0');
    text.resize(std::size_t(GetWindowTextW(label, &text[0], int(text.size()))));
    const std::vector<std::wstring> lines = linesOf(text);
    const int step = metrics.tmHeight + metrics.tmExternalLeading;
    const int block = int(lines.size()) * step - metrics.tmExternalLeading;
    int y = area.top;
    if (placement & kLabelBottom)
        y = area.bottom - block;
    else if (placement & kLabelMiddle)
        y = area.top + (area.bottom - area.top - block) / 2;
    UINT flags = DT_SINGLELINE | DT_NOCLIP | DT_EXPANDTABS |
                 ((placement & 3) == kLabelCentre ? DT_CENTER
                  : (placement & 3) == kLabelRight ? DT_RIGHT
                                                    : DT_LEFT);
    if (GetWindowLongPtrW(label, GWL_STYLE) & SS_NOPREFIX)
        flags |= DT_NOPREFIX;
    else if (SendMessageW(label, WM_QUERYUISTATE, 0, 0) & UISF_HIDEACCEL)
        flags |= DT_HIDEPREFIX;
    for (const std::wstring &line : lines) {
        RECT r{area.left, y, area.right, y + metrics.tmHeight};
        DrawTextW(dc, line.c_str(), int(line.size()), &r, flags);
        y += step;
    }
    RestoreDC(dc, saved);
}

// A Line drawn as Qt draws one, etched along the middle of its whole
// place: the static control's etched line takes its window's top edge.
void paintLine(HWND line, HDC dc, bool horizontal) {
    RECT area;
    GetClientRect(line, &area);
    fillAsStatic(line, dc, area);
    RECT edge = area;
    if (horizontal) {
        edge.top += (area.bottom - area.top - 2) / 2;
        edge.bottom = edge.top + 2;
    } else {
        edge.left += (area.right - area.left - 2) / 2;
        edge.right = edge.left + 2;
    }
    DrawEdge(dc, &edge, EDGE_ETCHED, horizontal ? BF_TOP : BF_LEFT);
}

// Labels and lines stay static controls (the dialog manager's mnemonics,
// screen readers and the panel's colours know them as such) and are drawn
// here. `data`: a label's placement, or kLine and a line's direction.
const DWORD_PTR kLine = 0x100, kHorizontal = 0x200;

LRESULT CALLBACK staticProc(HWND window, UINT message, WPARAM w, LPARAM l, UINT_PTR,
                            DWORD_PTR data) {
    auto paint = [&](HDC dc) {
        if (data & kLine)
            paintLine(window, dc, (data & kHorizontal) != 0);
        else
            paintLabel(window, dc, data);
    };
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        paint(dc);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_PRINTCLIENT:
        paint(reinterpret_cast<HDC>(w));
        return 0;
    case WM_ERASEBKGND:
        return 1; // all of it in WM_PAINT
    case WM_ENABLE:
    case WM_SETTEXT:
    case WM_UPDATEUISTATE: {
        // The static control may draw itself at once: drawn again here.
        const LRESULT result = DefSubclassProc(window, message, w, l);
        InvalidateRect(window, nullptr, FALSE);
        return result;
    }
    case WM_NCDESTROY:
        RemoveWindowSubclass(window, staticProc, 0);
        break;
    default:
        break;
    }
    return DefSubclassProc(window, message, w, l);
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
    void createFrames(Panel *panel) {
        for (const FormWidget *w : panel_.widgets)
            if (w->className == "QGroupBox" || w->className == "QFrame" ||
                w->className == "QTabWidget")
                create(*w, panel);
    }
    // The rest, each made where `at` puts it.
    void createRest(Panel *panel, const std::map<const FormWidget *, RECT> &at) {
        at_ = &at;
        std::map<std::string, const FormWidget *> byName;
        for (const FormWidget *w : panel_.widgets)
            byName.emplace(w->name, w);
        for (const FormOther &stop : form_.tabStops) {
            auto it = byName.find(stop.name);
            if (it != byName.end())
                createWithBuddy(*it->second, panel);
        }
        for (const FormWidget *w : panel_.widgets)
            if (!buddyTarget(*w))
                createWithBuddy(*w, panel);
        for (const FormWidget *w : panel_.widgets)
            create(*w, panel);
        at_ = nullptr;
    }

    // Fonts, as the panel's looks say, of every window (a new DPI).
    void applyLooks() {
        for (const auto &[widget, window] : panel_.windows)
            if (window)
                giveFont(*widget, window);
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

    // Where the widget goes, once the layout is known; a first guess before.
    RECT placeOf(const FormWidget &widget) const {
        if (at_) {
            auto it = at_->find(&widget);
            if (it != at_->end())
                return it->second;
        }
        return RECT{0, 0, 10, 10};
    }

    HWND make(const FormWidget &widget, const wchar_t *cls, const std::string &text, DWORD style,
              int id) {
        const RECT r = placeOf(widget);
        return CreateWindowExW(0, cls, engineWide(text).c_str(), WS_CHILD | WS_VISIBLE | style,
                               r.left, r.top, r.right - r.left, r.bottom - r.top, panel_.window,
                               reinterpret_cast<HMENU>(INT_PTR(id)), engineInstance(), nullptr);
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
            DWORD_PTR placement = kLabelLeft;
            DWORD style = SS_LEFTNOWORDWRAP;
            if (has(widget, "alignment", "AlignHCenter") || has(widget, "alignment", "AlignCenter")) {
                placement = kLabelCentre;
                style = SS_CENTER;
            } else if (has(widget, "alignment", "AlignRight") ||
                       has(widget, "alignment", "AlignTrailing")) {
                placement = kLabelRight;
                style = SS_RIGHT;
            }
            placement |= has(widget, "alignment", "AlignTop")      ? kLabelTop
                         : has(widget, "alignment", "AlignBottom") ? kLabelBottom
                                                                   : kLabelMiddle;
            // A label shows '&' as it is unless it names a buddy, as Qt's does.
            if (!buddyTarget(widget))
                style |= SS_NOPREFIX;
            made = make(widget, L"STATIC", labelText(form_, widget, "text"), style, id);
            if (made)
                SetWindowSubclass(made, staticProc, 0, placement);
        } else if (cls == "QPushButton") {
            made = make(widget, L"BUTTON", labelText(form_, widget, "text"), WS_TABSTOP | BS_PUSHBUTTON, id);
        } else if (cls == "QGroupBox") {
            made = make(widget, L"BUTTON", labelText(form_, widget, "title"), BS_GROUPBOX, id);
        } else if (cls == "QTabWidget") {
            // Its pages are what it holds, shown and hidden with its tabs.
            made = make(widget, WC_TABCONTROLW, "", WS_TABSTOP | WS_CLIPSIBLINGS, id);
            for (std::size_t i = 0; made && i < widget.children.size(); ++i) {
                std::wstring title = engineWide(pageTitle(form_, widget.children[i]));
                TCITEMW item{};
                item.mask = TCIF_TEXT;
                item.pszText = &title[0];
                SendMessageW(made, TCM_INSERTITEMW, WPARAM(i), reinterpret_cast<LPARAM>(&item));
            }
        } else if (isLine(widget, &horizontal)) {
            // Not an etched static: it keeps itself two pixels across (seen under wine).
            made = make(widget, L"STATIC", "", SS_LEFTNOWORDWRAP | SS_NOPREFIX, id);
            if (made)
                SetWindowSubclass(made, staticProc, 0, kLine | (horizontal ? kHorizontal : 0));
        } else if (cls == "QFrame") {
            const std::string shape = FormText(widget, "frameShape");
            if (!shape.empty() && shape != "QFrame::NoFrame")
                made = make(widget, L"STATIC", "",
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
            made = engineCreateField(panel_.window, id, align, placeOf(widget),
                                     FormFieldValue(widget),
                                     fontOf(panel_, panel_.looks[&widget].font));
        } else if (cls == "QComboBox") {
            const std::string ports = FormText(widget, PANEL_PROPERTY_SERIAL_PORTS);
            RECT at = placeOf(widget);
            at.bottom += scaled(panel_, kDropDownHeight); // its open list
            made = engineCreateRing(panel_.window, id, widget.items, ports == "true", at);
        }
        panel_.windows[&widget] = made;
        if (!made)
            return;
        giveFont(widget, made);
        if (at_ && at_->count(&widget))
            panel_.placedAt[made] = at_->at(&widget);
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
        // Its font given, the ring's selection field is the height of its place.
        if (cls == "QComboBox") {
            const RECT at = placeOf(widget);
            fitRing(made, at.bottom - at.top);
        }
        if (bound)
            panel->controls[bound->id] = Control{made, bound->kind, bound->callback};
    }

    // Redrawn only where it is on screen: a control is given its font as it
    // is made, before its panel is shown.
    void giveFont(const FormWidget &widget, HWND window) {
        HFONT font = fontOf(panel_, panel_.looks[&widget].font);
        if (engineIsField(window))
            engineFieldSetFont(window, font);
        else
            SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font),
                         IsWindowVisible(window));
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
    // size policies Qt gives its class.
    LayoutMeasured measure(const FormWidget &widget) {
        LayoutMeasured m;
        SelectObject(dc_, fontOf(panel_, panel_.looks[&widget].font));
        GetTextMetricsW(dc_, &metrics_);
        const std::string &cls = widget.className;
        const int h = metrics_.tmHeight;
        const int averageWidth = metrics_.tmAveCharWidth;
        LayoutClassPolicies(widget, &m.horizontal, &m.vertical);
        bool horizontal = false;
        if (cls == "QLabel") {
            // Its lines' bounding box, as Qt's plain label's size hint.
            const bool prefix = buddyTarget(widget) != nullptr;
            const std::vector<std::wstring> lines = linesOf(engineWide(labelText(form_, widget, "text")));
            for (const std::wstring &line : lines)
                m.preferred.width = std::max(m.preferred.width, textSize(engineUtf8(line), prefix).width);
            m.preferred.height = int(lines.size()) * (h + metrics_.tmExternalLeading) -
                                 metrics_.tmExternalLeading;
        } else if (cls == "QPushButton") {
            const LayoutSize text = textSize(labelText(form_, widget, "text"));
            m.preferred = LayoutSize{std::max(text.width + 4 * averageWidth, 15 * averageWidth),
                                     h + px(10)};
        } else if (cls == "QDoubleSpinBox") {
            m.preferred = LayoutSize{averageWidth * 10 + px(10), h + px(8)};
        } else if (cls == "QComboBox") {
            int widest = textSize("COM10").width;
            for (const std::string &text : widget.items)
                widest = std::max(widest, textSize(text).width);
            m.preferred = LayoutSize{widest + px(17 + 12), h + px(8)};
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
        } else if (isLine(widget, &horizontal)) {
            m.preferred = horizontal ? LayoutSize{0, px(3)} : LayoutSize{px(3), 0};
        } else if (cls == "QFrame") {
            const std::string shape = FormText(widget, "frameShape");
            const int frame = shape.empty() || shape == "QFrame::NoFrame" ? 0 : px(2);
            m.insetLeft = m.insetTop = m.insetRight = m.insetBottom = frame;
        }
        m.minimum = m.preferred;
        if (makesWindow(widget)) {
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
    // Whether create() makes a window for the widget (frames drawn as
    // nothing and the form's plain containers have none).
    static bool makesWindow(const FormWidget &widget) {
        const std::string &cls = widget.className;
        bool horizontal = false;
        if (cls == "QFrame" && !isLine(widget, &horizontal)) {
            const std::string shape = FormText(widget, "frameShape");
            return !shape.empty() && shape != "QFrame::NoFrame";
        }
        return cls == "QLabel" || cls == "QPushButton" || cls == "QGroupBox" ||
               cls == "QTabWidget" || cls == "QDoubleSpinBox" || cls == "QComboBox" ||
               isLine(widget, &horizontal);
    }

    const std::map<const FormWidget *, RECT> *at_ = nullptr;
    HDC dc_;
    HGDIOBJ old_;
    TEXTMETRICW metrics_{};
    int nextId_ = 0;
};

} // namespace

void buildPanel(Panel &p, const BoundPanel &bound) {
    // The frames first (first in the tab order too; a tab control measures
    // its tabs), the layout from what every control will measure, the
    // window at its size, then each control made where it goes: moving 24
    // controls after making them cost as much again under wine.
    Builder builder(p, &bound);
    builder.createFrames(&p);
    p.hasLayout = builder.layout(&p.layout);
    p.placed = builder.placed;
    sizePanel(p);
    builder.createRest(&p, placesOf(p));
}

void remeasurePanel(Panel &p) {
    Builder builder(p, nullptr);
    builder.applyLooks();
    p.hasLayout = builder.layout(&p.layout);
    p.placed = builder.placed;
}

} // namespace win32panel
