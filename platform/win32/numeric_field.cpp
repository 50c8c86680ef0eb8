#include "platform/win32/numeric_field.h"

#include <commctrl.h>

#include <algorithm>
#include <map>
#include <memory>

namespace {

struct Field {
    HWND edit = nullptr;
    HWND panel = nullptr;
    HFONT font = nullptr; // upright; the italic one is made from it
    int centredFor = 0;   // the line height the client area was last centred for
    FieldLocale locale;   // the panel's, as it was read
    FieldState state;
    double value = 0;
    FieldMark shown = FieldMark::None;
    bool settingText = false; // a change of the engine's own, not the operator's
    std::function<void()> onCommit;
};

std::map<HWND, std::unique_ptr<Field>> fields;

// Each panel's decimal separator and digits, read once as its first field
// is made and again only when the system says the regional settings
// changed: read at each commit, a change made while the panel runs would
// refuse the "12.5" a field already shows.
std::map<HWND, FieldLocale> panelLocales;

const FieldLocale &localeOf(HWND panel) {
    auto it = panelLocales.find(panel);
    if (it == panelLocales.end())
        it = panelLocales.emplace(panel, engineFieldLocale()).first;
    return it->second;
}

Field *find(HWND edit) {
    auto it = fields.find(edit);
    return it == fields.end() ? nullptr : it->second.get();
}

std::u32string toU32(const std::wstring &wide) {
    std::u32string out;
    for (std::size_t i = 0; i < wide.size(); ++i) {
        const char32_t c = wide[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
            wide[i + 1] <= 0xDFFF) {
            out += char32_t(0x10000 + ((c - 0xD800) << 10) + (wide[i + 1] - 0xDC00));
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

std::wstring toWide(const std::u32string &text) {
    std::wstring out;
    for (char32_t c : text) {
        if (c >= 0x10000) {
            out += wchar_t(0xD800 + ((c - 0x10000) >> 10));
            out += wchar_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += wchar_t(c);
        }
    }
    return out;
}

std::u32string shownText(const Field &f) {
    const int n = GetWindowTextLengthW(f.edit);
    std::wstring text(std::size_t(n) + 1, L'\0');
    GetWindowTextW(f.edit, &text[0], n + 1);
    text.resize(std::size_t(n));
    return toU32(text);
}

void setText(Field &f, const std::u32string &text) {
    f.settingText = true;
    SetWindowTextW(f.edit, toWide(text).c_str());
    f.settingText = false;
}

HFONT italicOf(HFONT upright) {
    static std::map<HFONT, HFONT> italics;
    auto it = italics.find(upright);
    if (it != italics.end())
        return it->second;
    LOGFONTW font{};
    GetObjectW(upright, sizeof font, &font);
    font.lfItalic = TRUE;
    return italics[upright] = CreateFontIndirectW(&font);
}

// One line of text in a font. Fonts given to fields are kept for the
// program's life, so a handle names one font for good.
int lineHeight(HWND edit, HFONT font) {
    static std::map<HFONT, int> heights;
    auto it = heights.find(font);
    if (it != heights.end())
        return it->second;
    HDC dc = GetDC(edit);
    HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(edit, dc);
    return heights[font] = metrics.tmHeight;
}

// Qt centres a field's text in its height, where a single-line edit
// control draws it at the top: the client area is the line, in the middle
// of what the border leaves, and the bands above and below it are painted
// as the field's background. Before the field is given its font (while it
// is made), the font it is about to be given.
void centreClientArea(Field &f, RECT *client) {
    HFONT shown = reinterpret_cast<HFONT>(SendMessageW(f.edit, WM_GETFONT, 0, 0));
    f.centredFor = lineHeight(f.edit, shown ? shown : f.font);
    const int spare = (client->bottom - client->top) - f.centredFor;
    if (spare > 1) {
        client->top += spare / 2;
        client->bottom -= spare - spare / 2;
    }
}

void paintBands(HWND edit) {
    RECT window, client;
    GetWindowRect(edit, &window);
    GetClientRect(edit, &client);
    MapWindowPoints(edit, HWND_DESKTOP, reinterpret_cast<POINT *>(&client), 2);
    OffsetRect(&client, -window.left, -window.top);
    OffsetRect(&window, -window.left, -window.top);
    // The field's brush as the edit control asks for it, with a DC of its
    // client area (a parent may draw into the one it is given, or set its
    // origin); the bands, outside the client area, on the window's own.
    const bool enabled = IsWindowEnabled(edit) != FALSE;
    HDC asked = GetDC(edit);
    HBRUSH brush = reinterpret_cast<HBRUSH>(
        SendMessageW(GetParent(edit), enabled ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC,
                     reinterpret_cast<WPARAM>(asked), reinterpret_cast<LPARAM>(edit)));
    ReleaseDC(edit, asked);
    if (!brush)
        brush = GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE);
    HDC dc = GetWindowDC(edit);
    const RECT above{client.left, window.top, client.right, client.top};
    const RECT below{client.left, client.bottom, client.right, window.bottom};
    const int edge = client.left - window.left;
    RECT bands[] = {above, below};
    for (RECT &band : bands) {
        // Inside the border only.
        band.top = std::max(band.top, LONG(edge));
        band.bottom = std::min(band.bottom, LONG(window.bottom - edge));
        if (band.bottom > band.top)
            FillRect(dc, &band, brush);
    }
    ReleaseDC(edit, dc);
}

void applyFont(Field &f) {
    if (f.font)
        SendMessageW(
            f.edit, WM_SETFONT,
            reinterpret_cast<WPARAM>(f.shown == FieldMark::None ? f.font : italicOf(f.font)),
            IsWindowVisible(f.edit));
}

std::string note(FieldMark mark, const FieldLocale &locale) {
    std::string text = engineText("NumericField", FieldMarkText(mark, locale));
    if (mark != FieldMark::Refused)
        return text;
    std::u32string separator = locale.separator;
    std::string args[2];
    args[0] = engineUtf8(toWide(separator));
    args[1] = engineUtf8(toWide(FieldTextDigitRange(locale)));
    return ReasonFormat(text, {args[0], args[1]});
}

void showMark(Field &f, bool localeChanged = false) {
    const FieldMark mark = f.state.mark(shownText(f));
    if (mark == f.shown && !(localeChanged && mark != FieldMark::None))
        return;
    f.shown = mark;
    engineSetNote(f.edit, note(mark, f.locale));
    applyFont(f);
    RedrawWindow(f.edit, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

// Seen without hovering: a red frame for a text that cannot go out, a
// dashed orange one for any other value that has not, over the border.
void drawFrame(const Field &f) {
    if (f.shown == FieldMark::None)
        return;
    HDC dc = GetWindowDC(f.edit);
    RECT r;
    GetWindowRect(f.edit, &r);
    OffsetRect(&r, -r.left, -r.top);
    const bool refused = f.shown == FieldMark::Refused;
    HBRUSH brush = CreateSolidBrush(refused ? RGB(0xd3, 0x2f, 0x2f) : RGB(0xe0, 0x8a, 0x00));
    const int dash = refused ? 1 << 20 : 4;
    auto line = [&](int x0, int y0, int x1, int y1, bool horizontal) {
        const int length = horizontal ? x1 - x0 : y1 - y0;
        for (int at = 0; at < length; at += 2 * dash) {
            const int end = std::min(length, at + dash);
            RECT piece = horizontal ? RECT{x0 + at, y0, x0 + end, y1} : RECT{x0, y0 + at, x1, y0 + end};
            FillRect(dc, &piece, brush);
        }
    };
    line(0, 0, r.right, 2, true);
    line(0, r.bottom - 2, r.right, r.bottom, true);
    line(0, 0, 2, r.bottom, false);
    line(r.right - 2, 0, r.right, r.bottom, false);
    DeleteObject(brush);
    ReleaseDC(f.edit, dc);
}

void commit(Field &f) {
    double value = 0;
    std::u32string shortest;
    if (!f.state.commit(shownText(f), f.locale, &value, &shortest)) {
        showMark(f);
        return;
    }
    f.value = value;
    setText(f, shortest);
    // The next value typed replaces this one.
    SendMessageW(f.edit, EM_SETSEL, 0, -1);
    showMark(f);
    if (f.onCommit)
        f.onCommit();
}

LRESULT CALLBACK fieldProc(HWND edit, UINT message, WPARAM w, LPARAM l, UINT_PTR, DWORD_PTR data);

// What the edit control does with a message the field passes on.
LRESULT pass(const Field &, HWND edit, UINT message, WPARAM w, LPARAM l) {
    return DefSubclassProc(edit, message, w, l);
}

LRESULT fieldMessage(Field &f, HWND edit, UINT message, WPARAM w, LPARAM l) {
    // Windows routes no keyboard to a disabled window, but messages posted
    // to it still arrive, and the edit control would take them: a station
    // left out takes no typing and commits nothing, however keys reach it.
    if (!IsWindowEnabled(edit) && (message == WM_KEYDOWN || message == WM_KEYUP ||
                                   message == WM_CHAR || message == WM_PASTE ||
                                   message == WM_CUT || message == WM_CLEAR || message == WM_UNDO))
        return 0;
    switch (message) {
    case WM_GETDLGCODE:
        // Enter and Escape are the field's, not the dialog manager's.
        if (l) {
            const MSG *m = reinterpret_cast<const MSG *>(l);
            if ((m->message == WM_KEYDOWN || m->message == WM_CHAR) &&
                (m->wParam == VK_RETURN || m->wParam == VK_ESCAPE))
                return DLGC_WANTALLKEYS | pass(f, edit, message, w, l);
        }
        break;
    case WM_KEYDOWN:
        switch (w) {
        case VK_RETURN:
            // Bit 30: the key was already down, an auto-repeat.
            if (!(l & (1 << 30)))
                commit(f);
            return 0;
        case VK_ESCAPE: {
            std::u32string restored;
            if (f.state.takeBack(shownText(f), &restored)) {
                setText(f, restored);
                showMark(f);
            }
            return 0;
        }
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT:
            // A step that changed a setpoint would be a value nobody typed.
            return 0;
        default:
            break;
        }
        break;
    case WM_CHAR:
        if (w == L'\r' || w == L'\n' || w == 27)
            return 0; // handled on the key itself; no beep
        break;
    case WM_MOUSEWHEEL:
        return 0;
    case WM_KILLFOCUS: {
        const LRESULT result = pass(f, edit, message, w, l);
        // Only a move to another control of the panel leaves the field;
        // another program or a question taking activation does not. The
        // commit waits until the focus has moved: it may ask a question,
        // and no window may be shown while the focus is changing.
        HWND to = reinterpret_cast<HWND>(w);
        const bool leaving = to && GetAncestor(to, GA_ROOT) == GetAncestor(edit, GA_ROOT);
        if (leaving && f.state.edited)
            PostMessageW(edit, WM_ENGINE_LEFT, 0, 0);
        return result;
    }
    case WM_ENGINE_LEFT:
        if (f.state.edited && GetFocus() != edit)
            commit(f);
        return 0;
    case WM_NCCALCSIZE: {
        // Without wParam (as the window is made) the client area is a plain
        // rectangle; with it, the first of three.
        const LRESULT result = pass(f, edit, message, w, l);
        centreClientArea(f, w ? &reinterpret_cast<NCCALCSIZE_PARAMS *>(l)->rgrc[0]
                              : reinterpret_cast<RECT *>(l));
        return result;
    }
    case WM_NCHITTEST: {
        // The bands above and below the text are the field's too.
        const LRESULT hit = pass(f, edit, message, w, l);
        return hit == HTNOWHERE ? HTCLIENT : hit;
    }
    case WM_NCPAINT: {
        const LRESULT result = pass(f, edit, message, w, l);
        paintBands(edit);
        drawFrame(f);
        return result;
    }
    case WM_GETOBJECT:
        // A screen reader's first question; fields are not watched for it.
        engineAccessibilityAsked();
        break;
    case WM_NCDESTROY: {
        engineAccessibleGone(edit);
        RemoveWindowSubclass(edit, fieldProc, 0);
        const HWND panel = f.panel;
        fields.erase(edit); // the field is gone from here on
        bool last = true;
        for (const auto &[other, field] : fields)
            last = last && field->panel != panel;
        if (last)
            panelLocales.erase(panel); // a window made later may have its handle
        return DefSubclassProc(edit, message, w, l);
    }
    default:
        break;
    }
    return pass(f, edit, message, w, l);
}

LRESULT CALLBACK fieldProc(HWND edit, UINT message, WPARAM w, LPARAM l, UINT_PTR, DWORD_PTR data) {
    return fieldMessage(*reinterpret_cast<Field *>(data), edit, message, w, l);
}

} // namespace

// The system's edit control, subclassed once made (SetWindowSubclass, as
// Microsoft documents for the common controls from version 6 on): a class
// of the program's own under the edit control's name would rest on class
// lookup and version redirection that are documented only in part, and
// the tooltip's TTF_SUBCLASS subclasses the field all the same.
HWND engineCreateField(HWND parent, int id, int align, const RECT &at, double value, HFONT font) {
    auto field = std::make_unique<Field>();
    Field &f = *field;
    f.panel = parent;
    f.font = font;
    f.value = value;
    f.locale = localeOf(parent);
    // Made with its text: setting it afterwards is a message and a change
    // notification, twice for each field: a millisecond under wine.
    const std::u32string text = FieldTextFormat(value, f.locale);
    f.state.start(text);
    HWND edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", toWide(text).c_str(),
                                WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL |
                                    DWORD(align),
                                at.left, at.top, at.right - at.left, at.bottom - at.top, parent,
                                reinterpret_cast<HMENU>(INT_PTR(id)), engineInstance(), nullptr);
    if (!edit)
        return nullptr;
    f.edit = edit;
    SetWindowSubclass(edit, fieldProc, 0, reinterpret_cast<DWORD_PTR>(&f));
    // A number this long already exceeds the range; more is never needed.
    SendMessageW(edit, EM_LIMITTEXT, 64, 0);
    fields[edit] = std::move(field);
    return edit;
}

void engineFieldsLocaleChanged(HWND panel) {
    if (panelLocales.erase(panel) == 0)
        return;
    const FieldLocale locale = localeOf(panel);
    for (auto &[edit, field] : fields) {
        Field &f = *field;
        if (f.panel != panel)
            continue;
        // The value shown anew in the locale's words; a text being typed
        // stays as typed, to be judged by the new locale on commit.
        const bool asCommitted = shownText(f) == f.state.committed;
        f.locale = locale;
        f.state.committed = FieldTextFormat(f.value, locale);
        if (asCommitted)
            setText(f, f.state.committed);
        showMark(f, true);
    }
}

bool engineIsField(HWND field) {
    return find(field) != nullptr;
}

void engineFieldOnCommit(HWND field, std::function<void()> onCommit) {
    if (Field *f = find(field))
        f->onCommit = std::move(onCommit);
}

void engineFieldSetFont(HWND field, HFONT font) {
    if (Field *f = find(field)) {
        f->font = font;
        applyFont(*f);
        // The text centred anew, for a line of another height than the one
        // it is centred for.
        if (lineHeight(field, font) != f->centredFor)
            SetWindowPos(field, nullptr, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE |
                             SWP_FRAMECHANGED);
    }
}

void engineFieldChanged(HWND field) {
    Field *f = find(field);
    if (!f || f->settingText)
        return;
    f->state.edit();
    showMark(*f);
}

void engineFieldSetSendMark(HWND field, FieldMark mark) {
    if (Field *f = find(field)) {
        f->state.committedMark = mark;
        showMark(*f);
    }
}

FieldMark engineFieldMark(HWND field) {
    Field *f = find(field);
    return f ? f->state.mark(shownText(*f)) : FieldMark::None;
}

double engineFieldValue(HWND field) {
    Field *f = find(field);
    return f ? f->value : 0;
}

std::string engineFieldNote(HWND field) {
    Field *f = find(field);
    return f ? note(f->shown, f->locale) : std::string();
}
