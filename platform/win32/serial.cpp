// Serial ports on Win32: the engine's table from port numbers to open COM
// devices, and what happens when a device goes away under an open port.
#include "platform/line_rules.h"
#include "platform/win32/engine_win32.h"
#include "platform/win32/panel_file.h"
#include "platform/win32/port_names.h"
#include "platform/win32/serial.h"

#include <map>

namespace {

struct Port {
    std::string name; // as the caller gave it; reopened by this name
    long baudRate = 9600;
    int parity = 0, dataBits = 8, stopBits = 1;
    int inputQueue = 512, outputQueue = 512;
    HANDLE device = INVALID_HANDLE_VALUE;
    DWORD timeoutMs = 5000;
    bool failed = false; // the device went away; the next write opens it again
};

std::map<int, Port> ports;
// Per port number, the reason for its last failure, as reported.
std::map<int, std::string> lastErrors;

void fail(int number, const std::string &name, const std::string &why) {
    engineReport(name, why);
    lastErrors[number] = name + ": " + why;
}

std::string lineText(const char *reason) {
    return engineText("Line", reason);
}

} // namespace

bool engineSetLine(HANDLE device, long baudRate, int parity, int dataBits, int stopBits) {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    static const BYTE parities[] = {NOPARITY, ODDPARITY, EVENPARITY, MARKPARITY, SPACEPARITY};
    if (!LineSettingsExist(baudRate, parity, dataBits, stopBits) || !GetCommState(device, &dcb))
        return false;
    dcb.BaudRate = DWORD(baudRate);
    dcb.ByteSize = BYTE(dataBits);
    dcb.Parity = parities[parity];
    dcb.StopBits = stopBits == 2 ? TWOSTOPBITS : ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = parity != 0;
    // No flow control: a station line has no handshake wires.
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.fNull = FALSE;
    dcb.fAbortOnError = FALSE;
    return SetCommState(device, &dcb) != 0;
}

std::string engineOpenFailure(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_INVALID_NAME:
        return lineText(LineReasons::kNotFound);
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return lineText(LineReasons::kBusy);
    default:
        return engineSystemError(error);
    }
}

namespace {

bool setTimeouts(const Port &port) {
    COMMTIMEOUTS timeouts{};
    // Nothing is ever read; a read would return at once with what is there.
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.WriteTotalTimeoutConstant = port.timeoutMs;
    return SetCommTimeouts(port.device, &timeouts) != 0;
}

// Opens port.name as the device it names now. Returns 0, or an error code
// after the reason was reported.
int openDevice(int number, Port &port) {
    const std::wstring path = engineWide(PortDevicePath(port.name));
    // No sharing: one program holds a line.
    HANDLE device = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    if (device == INVALID_HANDLE_VALUE) {
        fail(number, port.name, engineOpenFailure(GetLastError()));
        return ENGINE_ERR_DEVICE;
    }
    const bool ok = engineSetLine(device, port.baudRate, port.parity, port.dataBits, port.stopBits);
    if (!ok) {
        const DWORD error = GetLastError();
        CloseHandle(device);
        fail(number, port.name,
             error == ERROR_INVALID_PARAMETER ? lineText(LineReasons::kUnsupported)
                                              : lineText(LineReasons::kNotSerial));
        return ENGINE_ERR_DEVICE;
    }
    // The driver's queues, as asked; a driver that keeps its own sizes
    // (some do) still works, so a refusal is not a failure.
    SetupComm(device, DWORD(port.inputQueue), DWORD(port.outputQueue));
    port.device = device;
    if (!setTimeouts(port)) {
        const DWORD error = GetLastError();
        CloseHandle(device);
        port.device = INVALID_HANDLE_VALUE;
        fail(number, port.name,
             ReasonFormat(lineText(LineReasons::kTimeoutNotSet), {engineSystemError(error)}));
        return ENGINE_ERR_DEVICE;
    }
    PurgeComm(device, PURGE_TXCLEAR | PURGE_RXCLEAR);
    port.failed = false;
    lastErrors.erase(number);
    return 0;
}

void failPort(int number, Port &port, DWORD error) {
    fail(number, port.name,
         ReasonFormat(lineText(LineReasons::kDisconnected), {engineSystemError(error)}));
    CloseHandle(port.device);
    port.device = INVALID_HANDLE_VALUE;
    port.failed = true;
}

} // namespace

int OpenComConfig(int port, const char *deviceName, long baudRate, int parity, int dataBits,
                  int stopBits, int inputQueueSize, int outputQueueSize) {
    const std::string name = deviceName ? deviceName : "";
    Reason why;
    const int checked = LineCheckOpen(port, deviceName, ports.count(port) > 0, &why);
    if (checked < 0) {
        fail(port, name.empty() ? "port " + std::to_string(port) : name,
             engineReason("Line", why));
        return checked;
    }
    if (!LineSettingsExist(baudRate, parity, dataBits, stopBits)) {
        fail(port, name, lineText(LineReasons::kUnsupported));
        return ENGINE_ERR_ARGUMENT;
    }
    Port entry;
    entry.name = name;
    entry.baudRate = baudRate;
    entry.parity = parity;
    entry.dataBits = dataBits;
    entry.stopBits = stopBits;
    entry.inputQueue = inputQueueSize > 1 ? inputQueueSize : 512;
    entry.outputQueue = outputQueueSize > 1 ? outputQueueSize : 512;
    const int rc = openDevice(port, entry);
    if (rc < 0)
        return rc;
    ports[port] = entry;
    return 0;
}

int SetComTime(int port, double seconds) {
    auto it = ports.find(port);
    if (it == ports.end())
        return ENGINE_ERR_PORT;
    if (!(seconds >= 0) || seconds > 1e6)
        return ENGINE_ERR_ARGUMENT;
    // 0 would mean no time-out at all to the driver: a write that could
    // block the panel for ever.
    it->second.timeoutMs = std::max<DWORD>(1, DWORD(seconds * 1000 + 0.5));
    if (!it->second.failed && !setTimeouts(it->second)) {
        fail(port, it->second.name,
             ReasonFormat(lineText(LineReasons::kTimeoutNotSet), {engineSystemError(GetLastError())}));
        return ENGINE_ERR_DEVICE;
    }
    return 0;
}

int ComWrt(int port, const char *bytes, int count) {
    auto it = ports.find(port);
    if (it == ports.end())
        return ENGINE_ERR_PORT;
    if (count < 0 || (count > 0 && !bytes))
        return ENGINE_ERR_ARGUMENT;
    Port &p = it->second;
    if (p.failed) {
        const int rc = openDevice(port, p);
        if (rc < 0)
            return rc;
    }
    if (count == 0) {
        lastErrors.erase(port);
        return 0;
    }
    DWORD written = 0;
    if (!WriteFile(p.device, bytes, DWORD(count), &written, nullptr)) {
        // An adapter unplugged, a line hung up: close it; the next write
        // opens it again by the same name.
        failPort(port, p, GetLastError());
        return ENGINE_ERR_DEVICE;
    }
    // The rest of a frame that missed its time-out must not go out later,
    // glued to whatever is written next.
    if (int(written) != count)
        PurgeComm(p.device, PURGE_TXABORT | PURGE_TXCLEAR);
    Reason why;
    const int outcome = LineWriteOutcome(written, count, &why);
    if (*why.text)
        fail(port, p.name, engineReason("Line", why));
    else
        lastErrors.erase(port);
    return outcome;
}

int CloseCom(int port) {
    auto it = ports.find(port);
    if (it == ports.end())
        return ENGINE_ERR_PORT;
    if (it->second.device != INVALID_HANDLE_VALUE)
        CloseHandle(it->second.device);
    ports.erase(it);
    return 0;
}

std::string ComErrorText(int port) {
    auto it = lastErrors.find(port);
    return it == lastErrors.end() ? std::string() : it->second;
}
