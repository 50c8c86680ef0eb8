// Panel files: found by name beside the program and read.
#include "platform/win32/panel_file.h"

#include "platform/panel/read.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Turns a panel file's name into a full path, checks that it names a file, and reads the whole of
// it into memory. engineReadPanelFile drives this and asks programFolder for the folder only when
// the name is bare. The path goes out as soon as it is settled, so a caller has it even when a
// later step fails; the bytes go out only on success.
std::wstring programFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, &path[0], DWORD(path.size()));
        if (n == 0)
            return std::wstring();
        // A path that doesn't fit is cut and n equals the buffer size, so only a smaller n proves
        // it whole. With 300 characters, the first call fills 260 and returns 260; the buffer
        // doubles to 520 and the next returns 300.
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::size_t slash = path.find_last_of(L"\\/");
    // The separator is dropped: C:\app\x.exe gives C:\app, and the caller puts a backslash back.
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

} // namespace

int engineReadPanelFile(const std::string &name, std::string *bytes, std::string *path) {
    if (name.empty()) {
        engineReportFatal("panel file", engineText("PanelFile", PanelReasons::kNoFileName));
        return ENGINE_ERR_FILE;
    }
    // Only beside the program: a panel file dropped into whatever folder the
    // program was started from must not decide which callbacks run and
    // which devices are offered.
    std::wstring wide;
    // A name with a slash, backslash or colon is taken as a path as it stands, without the
    // program's folder.
    if (name.find_first_of("/\\:") != std::string::npos) {
        wide = engineWide(name);
    } else {
        const std::wstring folder = programFolder();
        wide = folder + L"\\" + engineWide(name);
        if (GetFileAttributesW(wide.c_str()) == INVALID_FILE_ATTRIBUTES) {
            engineReportFatal(name, ReasonFormat(engineText("PanelFile", PanelReasons::kNotFoundIn),
                                                 {engineUtf8(folder)}));
            return ENGINE_ERR_FILE;
        }
    }
    *path = engineUtf8(wide);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        engineReportFatal(*path, engineText("PanelFile", attributes == INVALID_FILE_ATTRIBUTES
                                                              ? PanelReasons::kNotFound
                                                              : PanelReasons::kNotARegularFile));
        return ENGINE_ERR_FILE;
    }
    // Others may read the file meanwhile but not open it for writing, so the size taken below
    // holds for the read.
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        engineReportFatal(*path, engineSystemError(GetLastError()));
        return ENGINE_ERR_FILE;
    }
    LARGE_INTEGER size{};
    GetFileSizeEx(file, &size);
    // Checked before the buffer is allocated from this size.
    if (size.QuadPart > LONGLONG(kPanelFileMax)) {
        CloseHandle(file);
        engineReportFatal(*path, engineText("PanelFile", PanelReasons::kTooLarge));
        return ENGINE_ERR_FORMAT;
    }
    std::vector<char> data(std::size_t(size.QuadPart));
    DWORD read = 0;
    // An empty file skips the read and succeeds with no bytes.
    const BOOL ok = data.empty() || ReadFile(file, data.data(), DWORD(data.size()), &read, nullptr);
    // Taken before CloseHandle, which may overwrite it.
    const DWORD error = GetLastError();
    CloseHandle(file);
    if (!ok || read != data.size()) {
        engineReportFatal(*path, engineSystemError(error));
        return ENGINE_ERR_FILE;
    }
    *bytes = std::string(data.begin(), data.end());
    return 0;
}
