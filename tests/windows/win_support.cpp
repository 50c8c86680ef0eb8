/*
 * Gives the Windows tests temporary files, a way to drive the message queue and readable window
 * properties. Paths and texts are UTF-8 strings here and turn wide only at the file and window
 * calls. A panel test hands a TemporaryFolder to loadPanelText, which writes the panel there,
 * loads it and pumps the queue. throughTheLoop runs the engine's own loop instead, with two
 * chained timers that post the input and then quit.
 */
#include "win_support.h"

#include "app/shell.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>

namespace wintest {

std::string programFolder() {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    // The cut leaves no trailing separator: C:\t\a.exe gives C:\t, and shippedPanel adds its own
    // backslash.
    return engineUtf8(folder.substr(0, folder.find_last_of(L"\\/")));
}

std::string readFile(const std::string &path) {
    std::ifstream in(engineWide(path).c_str(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string &path, const std::string &text) {
    std::ofstream out(engineWide(path).c_str(), std::ios::binary);
    out << text;
}

TemporaryFolder::TemporaryFolder() {
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    for (int n = 0; path_.empty(); ++n) {
        const std::wstring candidate = std::wstring(base) + L"kelvadro-test-" +
                                       std::to_wstring(GetCurrentProcessId()) + L"-" +
                                       std::to_wstring(n);
        // Creation fails when the name is taken, so path_ stays empty and the loop tries the next
        // number.
        if (CreateDirectoryW(candidate.c_str(), nullptr))
            path_ = engineUtf8(candidate);
    }
}

// RemoveDirectoryW takes only an empty folder, so the files go first; one not named through file()
// would keep the folder on disk.
TemporaryFolder::~TemporaryFolder() {
    for (const std::string &file : files_)
        DeleteFileW(engineWide(file).c_str());
    RemoveDirectoryW(engineWide(path_).c_str());
}

std::string TemporaryFolder::file(const std::string &name) {
    files_.push_back(path_ + "\\" + name);
    return files_.back();
}

std::string shippedPanel() {
    return readFile(programFolder() + "\\Kelvadro.uir");
}

void pump(int milliseconds) {
    const DWORD end = GetTickCount() + DWORD(milliseconds);
    // The condition comes after the body, so pump(0) still empties the queue once, without
    // sleeping.
    do {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (milliseconds > 0)
            Sleep(5);
    } while (GetTickCount() < end);
}

std::string windowText(HWND window) {
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return engineUtf8(text);
}

std::string className(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return engineUtf8(name);
}

std::string rowName(const char *description) {
    std::string name;
    // The cast keeps isalnum defined for bytes past 127. Descriptions that differ only in
    // punctuation collide: "a b" and "a-b" both give a_b.
    for (const char *c = description; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

RECT rectOf(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT *>(&r), 2);
    return r;
}

LONG moveToDoubleDpi(HWND panel) {
    RECT before;
    GetWindowRect(panel, &before);
    // The top left corner stays put: left 100 and right 400 become 100 and 700, and 600 is
    // returned.
    RECT suggested{before.left, before.top, before.left + 2 * (before.right - before.left),
                   before.top + 2 * (before.bottom - before.top)};
    SendMessageW(panel, WM_DPICHANGED, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&suggested));
    pump();
    return suggested.right - suggested.left;
}

namespace {

// A timer callback has no argument for user data, so throughTheLoop leaves the function here for
// postTheKeys.
std::function<void()> posting;

// Timers come only when the queue holds nothing else: what the keys set
// going (a commit posted after the focus moved) is done before the end.
VOID CALLBACK endTheLoop(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    QuitUserInterface(0);
}

VOID CALLBACK postTheKeys(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    if (posting)
        posting();
    SetTimer(nullptr, 0, USER_TIMER_MINIMUM, endTheLoop);
}

} // namespace

void throughTheLoop(const std::function<void()> &post) {
    posting = post;
    SetTimer(nullptr, 0, USER_TIMER_MINIMUM, postTheKeys);
    EXPECT_EQ(RunUserInterface(), 0);
    posting = nullptr;
}

int loadPanelText(TemporaryFolder &folder, const std::string &text, std::string *err) {
    const std::string path = folder.file("Kelvadro.uir");
    writeFile(path, text);
    RegisterCallbacks(kelvadro::callbacks, kelvadro::callbackCount);
    testing::internal::CaptureStderr();
    const int handle = LoadPanel(0, path.c_str(), 1);
    *err = testing::internal::GetCapturedStderr();
    // Laid out as it loads; not shown: under wine each shown window costs
    // seconds to take down again, with no window manager to unmap it.
    pump();
    return handle;
}

} // namespace wintest
