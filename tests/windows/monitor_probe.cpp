// The line monitor's Win32 engine, driven where the monitor itself cannot
// be: a driver that refuses the read time-out or fails a read (wine does
// not fail a read when the far end of a pty goes), and a console closed
// under it (no program can raise that event). Run by monitor_test.py,
// which holds the far end of the line.
//
//   monitor_probe refuse-timeouts NAME  watch NAME with the driver refusing
//                                       the time-out, then again with it
//                                       taking it; prints both results and
//                                       whether the refused device was
//                                       closed
//   monitor_probe fail-read NAME        watch NAME with the driver failing
//                                       each read as a lost device; prints
//                                       what the loop returns
//   monitor_probe close NAME            watch NAME, close the console under
//                                       the loop, write a summary; prints
//                                       whether the handler returned before
//                                       the summary was out
#include "platform/line.h"
#include "platform/win32/line_win32.h"

#include <cstdio>
#include <cstring>

namespace {

HANDLE refused = INVALID_HANDLE_VALUE;

BOOL WINAPI refusingTimeouts(HANDLE device, LPCOMMTIMEOUTS) {
    refused = device;
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

BOOL WINAPI failingRead(HANDLE, LPVOID, DWORD, LPDWORD read, LPOVERLAPPED) {
    *read = 0;
    SetLastError(ERROR_GEN_FAILURE);
    return FALSE;
}

void ignore(const char *, int, double, void *) {}

volatile LONG summaryWritten = 0;
volatile LONG summarySeenByHandler = -1;
BOOL handlerResult = FALSE;

DWORD WINAPI closeConsole(void *) {
    handlerResult = engineLineControl(CTRL_CLOSE_EVENT);
    InterlockedExchange(&summarySeenByHandler, summaryWritten);
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3 || !InitLineEngine())
        return 3;
    const char *name = argv[2];
    if (std::strcmp(argv[1], "refuse-timeouts") == 0) {
        engineSetLineCalls(refusingTimeouts, nullptr);
        std::printf("refused %d\n", WatchDevice(name, 9600, ignore, nullptr));
        // Wine lets a COM port be opened twice: the handle itself tells.
        DWORD flags = 0;
        std::printf("closed %s\n",
                    refused != INVALID_HANDLE_VALUE && !GetHandleInformation(refused, &flags)
                        ? "yes"
                        : "no");
        engineSetLineCalls(nullptr, nullptr);
        std::printf("taken %d\n", WatchDevice(name, 9600, ignore, nullptr));
        std::fflush(stdout);
        return 0;
    }
    if (std::strcmp(argv[1], "fail-read") == 0) {
        if (WatchDevice(name, 9600, ignore, nullptr) < 0)
            return 3;
        engineSetLineCalls(nullptr, failingRead);
        std::printf("loop ended %d\n", RunUntilInterrupted());
        std::fflush(stdout);
        return 0;
    }
    if (std::strcmp(argv[1], "close") == 0) {
        if (WatchDevice(name, 9600, ignore, nullptr) < 0)
            return 3;
        HANDLE thread = CreateThread(nullptr, 0, closeConsole, nullptr, 0, nullptr);
        const int code = RunUntilInterrupted();
        std::printf("loop ended %d\nsummary\n", code);
        std::fflush(stdout);
        InterlockedExchange(&summaryWritten, 1);
        LineFinished();
        WaitForSingleObject(thread, INFINITE);
        std::printf("handler returned %d %s the summary\n", int(handlerResult),
                    summarySeenByHandler == 1 ? "after" : "before");
        std::fflush(stdout);
        return 0;
    }
    return 3;
}
