// The engine's start, its event loop, texts, failures and the clock.
#include "platform/win32/engine_win32.h"
#include "platform/translation_table.h"
#include "platform/win32/panel_file.h"

#include <commctrl.h>

#include <cstdio>
#include <map>
#include <set>

namespace {

HINSTANCE instance = nullptr;
bool started = false;
bool boxes = true;
const char *programName = "kelvadro";

} // namespace

std::wstring engineWide(const std::string &utf8) {
    if (utf8.empty())
        return std::wstring();
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring wide(std::size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), &wide[0], n);
    return wide;
}

std::string engineUtf8(const std::wstring &wide) {
    if (wide.empty())
        return std::string();
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string utf8(std::size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), &utf8[0], n, nullptr, nullptr);
    return utf8;
}

namespace {

// The user's UI language, as the translation files name it ("ko").
std::string uiLanguage() {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    if (!LCIDToLocaleName(MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT), name,
                          LOCALE_NAME_MAX_LENGTH, 0))
        return std::string();
    const std::string locale = engineUtf8(name);
    return locale.substr(0, locale.find('-'));
}

} // namespace

std::string engineText(const char *context, const char *text) {
    static const std::string language = uiLanguage();
    const char *translated = TranslationLookup(language.c_str(), context, text);
    return translated ? translated : text;
}

std::string engineReason(const char *context, const Reason &reason) {
    return ReasonFormat(engineText(context, reason.text), reason.args);
}

void engineReport(const std::string &what, const std::string &why) {
    // A program of the GUI subsystem has a stderr only when started with
    // one (from a console with redirection, or by a test).
    HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    if (err == nullptr || err == INVALID_HANDLE_VALUE)
        return;
    std::fprintf(stderr, "%s: %s: %s\n", programName, what.c_str(), why.c_str());
    std::fflush(stderr);
}

void engineReportFatal(const std::string &what, const std::string &why) {
    engineReport(what, why);
    if (boxes)
        MessageBoxW(nullptr, engineWide(std::string(programName) + ": " + what + ": " + why).c_str(),
                    L"Kelvadro", MB_OK | MB_ICONERROR);
}

void engineSetProgramName(const char *name) {
    programName = name;
}

void engineSetBoxes(bool shown) {
    boxes = shown;
}


HINSTANCE engineInstance() {
    return instance;
}

UINT engineDpiOf(HWND window) {
    // Windows 10 1607 and later: each monitor its own DPI. Before, and
    // where the call is missing, the system's.
    typedef UINT(WINAPI * GetDpiForWindowFunction)(HWND);
    static const GetDpiForWindowFunction forWindow = reinterpret_cast<GetDpiForWindowFunction>(
        reinterpret_cast<void *>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (forWindow && window)
        if (const UINT dpi = forWindow(window))
            return dpi;
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? UINT(dpi) : 96;
}

HFONT engineFontFor(UINT dpi) {
    // The system's message font as it is at this DPI: what every dialog of
    // the system shows, never a face of our own.
    static std::map<UINT, HFONT> fonts;
    auto it = fonts.find(dpi);
    if (it != fonts.end())
        return it->second;
    typedef BOOL(WINAPI * ForDpiFunction)(UINT, UINT, PVOID, UINT, UINT);
    static const ForDpiFunction forDpi = reinterpret_cast<ForDpiFunction>(reinterpret_cast<void *>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "SystemParametersInfoForDpi")));
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    HFONT made = nullptr;
    bool have = forDpi && forDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi);
    if (!have && SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        // The system's font at the system's DPI, scaled.
        const UINT system = engineDpiOf(nullptr);
        metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, int(dpi), int(system));
        have = true;
    }
    if (have)
        made = CreateFontIndirectW(&metrics.lfMessageFont);
    if (!made)
        made = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    fonts[dpi] = made;
    return made;
}

namespace {
std::wstring fieldLocaleName; // empty: the user's
} // namespace

void engineSetFieldLocale(const wchar_t *name) {
    fieldLocaleName = name ? name : L"";
}

FieldLocale engineFieldLocale() {
    FieldLocale locale;
    const wchar_t *name = fieldLocaleName.empty() ? LOCALE_NAME_USER_DEFAULT : fieldLocaleName.c_str();
    wchar_t separator[8] = {};
    if (GetLocaleInfoEx(name, LOCALE_SDECIMAL, separator, 8) > 1) {
        locale.separator.clear();
        for (const wchar_t *c = separator; *c; ++c)
            locale.separator += char32_t(*c);
    }
    // The locale's own digits, where it writes numbers in them: the same
    // locales as on Linux, whatever Windows' digit substitution says.
    wchar_t localeName[LOCALE_NAME_MAX_LENGTH] = {};
    wchar_t digits[16] = {};
    if (GetLocaleInfoEx(name, LOCALE_SNAME, localeName, LOCALE_NAME_MAX_LENGTH) > 1 &&
        FieldLocaleOwnDigits(engineUtf8(localeName)) &&
        GetLocaleInfoEx(name, LOCALE_SNATIVEDIGITS, digits, 16) == 11) {
        bool run = digits[0] != L'0';
        for (int i = 1; i < 10; ++i)
            run = run && digits[i] == wchar_t(digits[0] + i);
        if (run)
            locale.zero = char32_t(digits[0]);
    }
    return locale;
}

int InitEngine(void *handle, char **, int) {
    if (started)
        return 1;
    instance = handle ? static_cast<HINSTANCE>(handle) : GetModuleHandleW(nullptr);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_TAB_CLASSES};
    if (!InitCommonControlsEx(&controls)) {
        engineReportFatal("engine", engineText("Engine", KELVADRO_TEXT("Engine", "the common controls cannot be started")));
        return 0;
    }
    started = true;
    return 1;
}

void DisableBreakOnLibraryErrors(void) {}

namespace {

// The top-level window a message is for, when it is one of the engine's
// panels: Tab, Shift+Tab, arrow keys and Alt+mnemonics work there as in a
// dialog.
HWND panelOf(HWND window) {
    HWND top = window ? GetAncestor(window, GA_ROOT) : nullptr;
    wchar_t name[32] = {};
    return top && GetClassNameW(top, name, 32) && lstrcmpW(name, L"KelvadroPanel") == 0 ? top
                                                                                          : nullptr;
}

// What the dialog manager would do with a key that no control wants, and
// a panel must not: Enter, Escape and Ctrl+Break would press whatever
// control has ID 1 or 2 (a panel has no OK or Cancel, and no default
// button: Space presses the focused one, as in Qt); an arrow key would
// move the focus through the controls up to the next WS_GROUP, which a
// panel file never sets, where Qt's button and label ignore arrows.
bool keyForTheControlAlone(const MSG &msg) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_CHAR)
        return false;
    LRESULT wanted = DLGC_WANTALLKEYS | DLGC_WANTMESSAGE;
    switch (msg.wParam) {
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_CANCEL:
        break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
        if (msg.message != WM_KEYDOWN)
            return false;
        wanted |= DLGC_WANTARROWS;
        break;
    default:
        return false;
    }
    const LRESULT code =
        SendMessageW(msg.hwnd, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg));
    return !(code & wanted);
}

} // namespace

bool engineDialogMessage(MSG *msg) {
    HWND panel = panelOf(msg->hwnd);
    if (!panel)
        return false;
    if (keyForTheControlAlone(*msg))
        return false;
    if (enginePanelKey(panel, *msg))
        return true;
    return IsDialogMessageW(panel, msg) != 0;
}

int RunUserInterface(void) {
    if (!started)
        return ENGINE_ERR_NOT_STARTED;
    MSG msg;
    for (;;) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0)
            return int(msg.wParam);
        if (got == -1)
            return ENGINE_ERR_NOT_STARTED;
        if (engineDialogMessage(&msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

int QuitUserInterface(int code) {
    if (!started)
        return ENGINE_ERR_NOT_STARTED;
    // WM_QUIT, not a message of our own: a modal loop running now (a
    // question's box) ends on it and posts it again for the loop outside,
    // where any other message would be taken and dropped by the box. One
    // asked for before the loop runs ends it as soon as it starts.
    PostQuitMessage(code);
    return 0;
}

void Delay(double seconds) {
    if (!(seconds > 0))
        return;
    // A wait that no early wake-up shortens: frames on the line rely on it.
    LARGE_INTEGER frequency, now, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    end.QuadPart = now.QuadPart + LONGLONG(seconds * double(frequency.QuadPart));
    while (now.QuadPart < end.QuadPart) {
        const double left = double(end.QuadPart - now.QuadPart) / double(frequency.QuadPart);
        Sleep(DWORD(left * 1000) + 1);
        QueryPerformanceCounter(&now);
    }
}

std::string engineSystemError(DWORD code) {
    wchar_t *text = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    std::wstring wide = n && text ? std::wstring(text, n) : std::wstring();
    if (text)
        LocalFree(text);
    while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L' ' ||
                             wide.back() == L'.'))
        wide.pop_back();
    if (wide.empty()) {
        char fallback[32];
        std::snprintf(fallback, sizeof fallback, "error %lu", static_cast<unsigned long>(code));
        return fallback;
    }
    return engineUtf8(wide);
}

namespace {

// One tooltip per panel, made the first time a control has a note: most
// panels never need one, and each is a window of its own to create.
struct Tips {
    HWND window = nullptr;
    std::set<HWND> tools;
};
std::map<HWND, Tips> tips;

} // namespace

void engineAdjustWindowRect(RECT *rect, DWORD style, DWORD exStyle, UINT dpi) {
    typedef BOOL(WINAPI * ForDpiFunction)(LPRECT, DWORD, BOOL, DWORD, UINT);
    static const ForDpiFunction forDpi = reinterpret_cast<ForDpiFunction>(reinterpret_cast<void *>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
    if (!forDpi || !forDpi(rect, style, FALSE, exStyle, dpi))
        AdjustWindowRectEx(rect, style, FALSE, exStyle);
}

void engineSetNote(HWND control, const std::string &text) {
    HWND panel = GetParent(control);
    auto it = tips.find(panel);
    if (it == tips.end() && text.empty())
        return;
    Tips &t = tips[panel];
    if (!t.window)
        t.window = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                   panel, nullptr, engineInstance(), nullptr);
    std::wstring wide = engineWide(text);
    TOOLINFOW info{};
    info.cbSize = sizeof info;
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = panel;
    info.uId = reinterpret_cast<UINT_PTR>(control);
    info.lpszText = &wide[0];
    if (t.tools.insert(control).second)
        SendMessageW(t.window, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    else
        SendMessageW(t.window, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
    // The note is also the control's accessible description, for screen
    // readers; where the system offers no way to set one the tooltip is all.
    engineSetDescription(control, wide);
}

std::string engineNoteOf(HWND control) {
    auto it = tips.find(GetParent(control));
    if (it == tips.end() || !it->second.tools.count(control))
        return std::string();
    wchar_t text[1024] = {};
    TOOLINFOW info{};
    info.cbSize = sizeof info;
    info.hwnd = GetParent(control);
    info.uId = reinterpret_cast<UINT_PTR>(control);
    info.lpszText = text;
    // Longer notes come back cut: the tests' are short.
    SendMessageW(it->second.window, TTM_GETTEXTW, WPARAM(1024), reinterpret_cast<LPARAM>(&info));
    return engineUtf8(text);
}

void engineForgetNotes(HWND panel) {
    tips.erase(panel);
}
