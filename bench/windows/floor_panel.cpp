// The Windows start-up floor: the panel's controls (a drop-down list, a
// button, a group box, ten labels and ten edit fields) built in code at
// fixed places in a bare Win32 window, with the same font. The places are
// at the desktop's DPI, as a program that declares itself DPI-aware must
// draw them (and the panel does). Shown, then it waits for its window to
// be closed.
#define UNICODE
#define _UNICODE
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <commctrl.h>

namespace {

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, w, l);
}

int dpi = 96;

int scaled(int pixels) {
    return MulDiv(pixels, dpi, 96);
}

HWND control(HWND parent, const wchar_t *cls, const wchar_t *text, DWORD style, DWORD exStyle,
             int x, int y, int w, int h, int id, HFONT font) {
    HWND made = CreateWindowExW(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, scaled(x),
                                scaled(y), scaled(w), scaled(h),
                                parent, reinterpret_cast<HMENU>(INT_PTR(id)),
                                GetModuleHandleW(nullptr), nullptr);
    SendMessageW(made, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return made;
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_TAB_CLASSES};
    InitCommonControlsEx(&controls);
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
    HDC screen = GetDC(nullptr);
    dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = windowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = L"FloorPanel";
    RegisterClassExW(&wc);
    HWND window = CreateWindowExW(WS_EX_CONTROLPARENT, L"FloorPanel", L"Floor",
                                  WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, scaled(436),
                                  scaled(299),
                                  nullptr, nullptr, instance, nullptr);
    control(window, L"BUTTON", L"Station values", BS_GROUPBOX, 0, 9, 45, 402, 150, 0xFFFF, font);
    control(window, L"STATIC", L"&Port", SS_LEFT, 0, 9, 12, 30, 20, 0xFFFF, font);
    HWND ring = control(window, L"COMBOBOX", L"", CBS_DROPDOWNLIST | WS_TABSTOP | WS_VSCROLL, 0,
                        45, 9, 280, 240, 13, font);
    SendMessageW(ring, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"COM1"));
    SendMessageW(ring, CB_SETCURSEL, 0, 0);
    control(window, L"BUTTON", L"&Open", BS_PUSHBUTTON | WS_TABSTOP, 0, 331, 8, 80, 25, 12, font);
    for (int i = 0; i < 10; ++i) {
        const int x = i < 5 ? 20 : 215;
        const int y = 65 + (i % 5) * 26;
        wchar_t label[16];
        wsprintfW(label, L"Station &%d", i + 1);
        control(window, L"STATIC", label, SS_LEFT, 0, x, y + 2, 60, 20, 0xFFFF, font);
        control(window, L"EDIT", L"0", ES_RIGHT | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE,
                x + 62, y, 120, 22, 11 - i, font);
    }
    // Shown as the program shows its panel: brought to the front, the
    // keyboard in its first field.
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    SendMessageW(window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(ring), TRUE);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (IsDialogMessageW(window, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
