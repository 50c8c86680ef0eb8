// The controls a form makes on Win32, in the order that gives the file's
// tab order, measured in their own fonts, with the looks the file gives.
#include "platform/win32/panel_state.h"

#include "platform/panel/form_layout.h"
#include "platform/win32/numeric_field.h"
#include "platform/win32/port_ring.h"

#include <commctrl.h>

#include <algorithm>
#include <tuple>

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
            made = make(widget, L"STATIC", labelText(form_, widget, "text"), style, id);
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
            made = make(widget, L"STATIC", "", horizontal ? SS_ETCHEDHORZ : SS_ETCHEDVERT, id);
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
            made = engineCreateRing(panel_.window, id, widget.items, ports == "true",
                                    placeOf(widget));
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
