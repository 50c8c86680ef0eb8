// Tells the bench what a window titled so is made of, as the title alone
// cannot: the error box a panel that fails to load puts up bears the
// program's name too. Reads titles from stdin, one a line; for each, prints
// one line: the class names of the child controls of the visible top-level
// windows with that title, separated by spaces (empty when there is none).
// A title ending in "*" stands for every title beginning with the rest.
#define UNICODE
#define _UNICODE
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

struct Search {
    std::wstring title;
    std::wstring classes;
};

BOOL CALLBACK child(HWND window, LPARAM data) {
    auto *search = reinterpret_cast<Search *>(data);
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if (!search->classes.empty())
        search->classes += L' ';
    search->classes += name;
    return TRUE;
}

BOOL CALLBACK topLevel(HWND window, LPARAM data) {
    auto *search = reinterpret_cast<Search *>(data);
    wchar_t title[256] = {};
    GetWindowTextW(window, title, 256);
    const std::wstring &want = search->title;
    const bool prefix = !want.empty() && want.back() == L'*';
    const bool same = prefix ? std::wstring(title).rfind(want.substr(0, want.size() - 1), 0) == 0
                             : want == title;
    if (IsWindowVisible(window) && same)
        EnumChildWindows(window, child, data);
    return TRUE;
}

} // namespace

int wmain() {
    char line[512];
    while (std::fgets(line, sizeof line, stdin)) {
        std::string text = line;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        Search search;
        const int n = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
        search.title.resize(std::size_t(n > 0 ? n - 1 : 0));
        if (n > 1)
            MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, search.title.data(), n);
        EnumWindows(topLevel, reinterpret_cast<LPARAM>(&search));
        const int size =
            WideCharToMultiByte(CP_UTF8, 0, search.classes.c_str(), -1, nullptr, 0, nullptr, nullptr);
        std::string out(std::size_t(size > 0 ? size : 1), '\0');
        WideCharToMultiByte(CP_UTF8, 0, search.classes.c_str(), -1, out.data(), size, nullptr,
                            nullptr);
        std::printf("%s\n", out.c_str());
        std::fflush(stdout);
    }
    return 0;
}
