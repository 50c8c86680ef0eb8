// The line monitor's engine on Win32: a COM port read with the COMM API on
// the one thread, Ctrl+C through the console. Windows has no
// pseudo-terminals, so there is no virtual line here.
#include "platform/line.h"
#include "platform/line_rules.h"
#include "platform/win32/engine_win32.h"
#include "platform/win32/line_win32.h"
#include "platform/win32/panel_file.h"
#include "platform/win32/port_names.h"
#include "platform/win32/port_ring.h"
#include "platform/win32/serial.h"

#include <cstdio>
#include <cstdlib>

namespace {

HANDLE device = INVALID_HANDLE_VALUE;
std::string deviceName;
LineBytesPtr onBytes = nullptr;
void *onBytesData = nullptr;
volatile LONG interrupted = 0;
EngineSetCommTimeouts setCommTimeouts = SetCommTimeouts;
EngineReadFile readFile = ReadFile;
// Set by LineFinished, once the summary is out.
HANDLE finished = nullptr;
// Windows ends the process when the handler of a console's close returns,
// or about 5 s after the close if it has not: the loop's read returns within
// 100 ms, then the summary is written.
const DWORD kCloseWait = 2000;

} // namespace

BOOL WINAPI engineLineControl(DWORD type) {
    switch (type) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        InterlockedExchange(&interrupted, 1);
        return TRUE;
    case CTRL_CLOSE_EVENT:
        InterlockedExchange(&interrupted, 1);
        if (finished)
            WaitForSingleObject(finished, kCloseWait);
        return TRUE;
    default:
        return FALSE;
    }
}

void engineSetLineCalls(EngineSetCommTimeouts setTimeouts, EngineReadFile read) {
    setCommTimeouts = setTimeouts ? setTimeouts : SetCommTimeouts;
    readFile = read ? read : ReadFile;
}

// The console outlives the program, and what runs there after it expects
// its own code page: given back however the program ends (exit, a return
// from main).
namespace {

UINT consoleCodePage = 0;
void restoreCodePage() {
    if (consoleCodePage != 0)
        SetConsoleOutputCP(consoleCodePage);
}

// Frames and messages are UTF-8, as the console shows them.
void consoleInUtf8() {
    static bool saved = false;
    if (!saved) {
        saved = true;
        consoleCodePage = GetConsoleOutputCP();
        std::atexit(restoreCodePage);
    }
    SetConsoleOutputCP(CP_UTF8);
}

} // namespace

int InitConsoleEngine(const char *program) {
    engineSetProgramName(program ? program : "kelvadro");
    consoleInUtf8();
    return 1;
}

std::vector<std::string> ListSerialPorts(void) {
    return engineListPorts();
}

int InitLineEngine(void) {
    engineSetProgramName("kelvadro-monitor");
    consoleInUtf8();
    if (!finished)
        finished = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    return finished && SetConsoleCtrlHandler(engineLineControl, TRUE) ? 1 : 0;
}

int WatchDevice(const char *name, long baudRate, LineBytesPtr callback, void *data) {
    deviceName = name ? name : "";
    // Read only: the monitor never writes to the line.
    device = CreateFileW(engineWide(PortDevicePath(deviceName)).c_str(), GENERIC_READ, 0, nullptr,
                         OPEN_EXISTING, 0, nullptr);
    if (device == INVALID_HANDLE_VALUE) {
        engineReport(deviceName, engineOpenFailure(GetLastError()));
        return ENGINE_ERR_DEVICE;
    }
    if (!engineSetLine(device, baudRate, 0, 8, 1)) {
        engineReport(deviceName, engineText("Line", LineReasons::kNotSerial));
        CloseHandle(device);
        device = INVALID_HANDLE_VALUE;
        return ENGINE_ERR_DEVICE;
    }
    // A read returns as soon as anything has arrived, or after 100 ms with
    // nothing, so that Ctrl+C is seen between reads. No comm events: they
    // are not to be had on every driver.
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = MAXDWORD;
    timeouts.ReadTotalTimeoutConstant = 100;
    if (!setCommTimeouts(device, &timeouts)) {
        const DWORD error = GetLastError();
        engineReport(deviceName, ReasonFormat(engineText("Line", LineReasons::kReadTimeoutNotSet),
                                              {engineSystemError(error)}));
        CloseHandle(device);
        device = INVALID_HANDLE_VALUE;
        return ENGINE_ERR_DEVICE;
    }
    PurgeComm(device, PURGE_RXCLEAR);
    onBytes = callback;
    onBytesData = data;
    return 0;
}

int WatchVirtualLine(std::string *, std::string *, LineBytesPtr, void *) {
    engineReport("virtual line",
                 engineText("Line", KELVADRO_TEXT("Line", "Windows has no pseudo-terminals; watch "
                                                          "a second adapter wired null-modem to "
                                                          "the first")));
    return ENGINE_ERR_DEVICE;
}

int RunUntilInterrupted(void) {
    if (device == INVALID_HANDLE_VALUE)
        return ENGINE_ERR_NOT_STARTED;
    char bytes[4096];
    while (!interrupted) {
        DWORD n = 0;
        if (!readFile(device, bytes, sizeof bytes, &n, nullptr)) {
            const DWORD error = GetLastError();
            engineReport(deviceName, ReasonFormat(engineText("Line", LineReasons::kWatchLost),
                                                  {engineSystemError(error)}));
            CloseHandle(device);
            device = INVALID_HANDLE_VALUE;
            return ENGINE_ERR_DEVICE;
        }
        if (n > 0 && onBytes)
            onBytes(bytes, int(n), LineSeconds(), onBytesData);
    }
    CloseHandle(device);
    device = INVALID_HANDLE_VALUE;
    return 0;
}

double LineSeconds(void) {
    LARGE_INTEGER frequency, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return double(now.QuadPart) / double(frequency.QuadPart);
}

std::string LineTimeOfDay(void) {
    SYSTEMTIME t;
    GetLocalTime(&t);
    char text[16];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u.%03u", t.wHour, t.wMinute, t.wSecond,
                  t.wMilliseconds);
    return text;
}

void LineFinished(void) {
    if (finished)
        SetEvent(finished);
}

std::string LineTranslate(const char *context, const char *text) {
    return engineText(context, text);
}
