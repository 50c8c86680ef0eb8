// The line monitor's engine on Win32: a COM port read with the COMM API on
// the one thread, Ctrl+C through the console. Windows has no
// pseudo-terminals, so there is no virtual line here.
#include "platform/line.h"
#include "platform/line_rules.h"
#include "platform/win32/engine_win32.h"
#include "platform/win32/panel_file.h"
#include "platform/win32/port_names.h"
#include "platform/win32/port_ring.h"
#include "platform/win32/serial.h"

#include <cstdio>

namespace {

HANDLE device = INVALID_HANDLE_VALUE;
std::string deviceName;
LineBytesPtr onBytes = nullptr;
void *onBytesData = nullptr;
volatile LONG interrupted = 0;

BOOL WINAPI onControl(DWORD type) {
    if (type == CTRL_C_EVENT || type == CTRL_BREAK_EVENT || type == CTRL_CLOSE_EVENT) {
        InterlockedExchange(&interrupted, 1);
        return TRUE;
    }
    return FALSE;
}

} // namespace

int InitConsoleEngine(const char *program) {
    engineSetProgramName(program ? program : "kelvadro");
    SetConsoleOutputCP(CP_UTF8);
    return 1;
}

std::vector<std::string> ListSerialPorts(void) {
    return engineListPorts();
}

int InitLineEngine(void) {
    engineSetProgramName("kelvadro-monitor");
    // Frames and messages are UTF-8, as the console shows them.
    SetConsoleOutputCP(CP_UTF8);
    return SetConsoleCtrlHandler(onControl, TRUE) ? 1 : 0;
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
    SetCommTimeouts(device, &timeouts);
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
        if (!ReadFile(device, bytes, sizeof bytes, &n, nullptr)) {
            engineReport(deviceName, ReasonFormat(engineText("Line", LineReasons::kDisconnected),
                                                  {engineSystemError(GetLastError())}));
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

std::string LineTranslate(const char *context, const char *text) {
    return engineText(context, text);
}
