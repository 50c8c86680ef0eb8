// The Win32 engine's serial port, driven line by line from standard input
// by a test on the Linux side, which holds the far end of the line:
//   open NAME          the program's own open: 9600 8N1, queues 512,
//                      time-out 0.1 s
//   send STATION VALUE one frame, as the program sends it
//   flood BYTES        that many bytes in one write
//   refuse-timeouts N  the driver takes N more time-outs, then refuses each
//   fail-write ERROR N the driver takes N bytes of the next write, then
//                      fails it with that system error code, and from
//                      then on takes everything again
//   no-faults          the driver takes everything again
//   rawopen NAME       the floor for the benchmark: CreateFile and 9600 8N1,
//   raw STATION VALUE  then the same frame with a bare WriteFile
// Each command answers one line: "<result> <ComErrorText>".
#include "link/frame.h"
#include "link/send.h"
#include "platform/engine.h"
#include "platform/win32/serial.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

namespace {

int timeoutsTaken = 0;

BOOL WINAPI refusingTimeouts(HANDLE device, LPCOMMTIMEOUTS timeouts) {
    if (timeoutsTaken == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    --timeoutsTaken;
    return SetCommTimeouts(device, timeouts);
}

DWORD writeError = 0;
DWORD writeTaken = 0;

BOOL WINAPI failingWrite(HANDLE device, LPCVOID bytes, DWORD count, LPDWORD written,
                         LPOVERLAPPED overlapped) {
    engineSetCommCalls(nullptr, nullptr);
    *written = 0;
    if (writeTaken > 0 &&
        !WriteFile(device, bytes, std::min(count, writeTaken), written, overlapped))
        return FALSE;
    SetLastError(writeError);
    return FALSE;
}

} // namespace

int main() {
    HANDLE raw = INVALID_HANDLE_VALUE;
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream command(line);
        std::string verb;
        command >> verb;
        int result = 0;
        if (verb == "open") {
            std::string name;
            command >> name;
            result = kelvadro::StationLineOpen(1, name.c_str());
        } else if (verb == "refuse-timeouts") {
            command >> timeoutsTaken;
            engineSetCommCalls(refusingTimeouts, nullptr);
        } else if (verb == "fail-write") {
            command >> writeError >> writeTaken;
            engineSetCommCalls(nullptr, failingWrite);
        } else if (verb == "no-faults") {
            engineSetCommCalls(nullptr, nullptr);
        } else if (verb == "send") {
            int station = 0;
            float value = 0;
            command >> station >> value;
            char bcmd[50];
            const int length = kelvadro::BuildFrame(bcmd, sizeof bcmd, station, value);
            result = ComWrt(1, bcmd, length);
        } else if (verb == "flood") {
            int bytes = 0;
            command >> bytes;
            const std::string flood(std::size_t(bytes), 'x');
            result = ComWrt(1, flood.data(), bytes);
        } else if (verb == "rawopen") {
            std::string name;
            command >> name;
            const std::string path = "\\\\.\\" + name;
            raw = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              0, nullptr);
            DCB dcb{};
            dcb.DCBlength = sizeof dcb;
            GetCommState(raw, &dcb);
            dcb.BaudRate = 9600;
            dcb.ByteSize = 8;
            dcb.Parity = NOPARITY;
            dcb.StopBits = ONESTOPBIT;
            result = raw != INVALID_HANDLE_VALUE && SetCommState(raw, &dcb) ? 0 : -1;
        } else if (verb == "raw") {
            int station = 0;
            float value = 0;
            command >> station >> value;
            char bcmd[50];
            const int length = kelvadro::BuildFrame(bcmd, sizeof bcmd, station, value);
            DWORD written = 0;
            result = WriteFile(raw, bcmd, DWORD(length), &written, nullptr) ? int(written) : -1;
        } else if (verb == "close") {
            result = CloseCom(1);
        } else {
            result = -99;
        }
        std::printf("%d %s\n", result, ComErrorText(1).c_str());
        std::fflush(stdout);
    }
    return 0;
}
