// Serial ports on Win32: the COM devices behind the shared port table.
#include "platform/line_rules.h"
#include "platform/serial_table.h"
#include "platform/win32/engine_win32.h"
#include "platform/win32/panel_file.h"
#include "platform/win32/port_names.h"
#include "platform/win32/serial.h"

#include <algorithm>

namespace {

std::string lineText(const char *reason) {
    return engineText("Line", reason);
}

EngineSetCommTimeouts setCommTimeouts = SetCommTimeouts;
EngineWriteFile writeFile = WriteFile;

// What a write that ran out of time fails with, where the driver fails it
// rather than returning short: USB serial drivers do. The line is still
// there.
bool timedOut(DWORD error) {
    return error == ERROR_SEM_TIMEOUT || error == ERROR_COUNTER_TIMEOUT;
}

class ComDevice : public SerialDevice {
  public:
    explicit ComDevice(HANDLE device) : device_(device) {}
    ~ComDevice() override { close(); }

    bool setTimeout(int milliseconds, std::string *why) override {
        COMMTIMEOUTS timeouts{};
        // Nothing is ever read; a read would return at once with what is
        // there.
        timeouts.ReadIntervalTimeout = MAXDWORD;
        // 0 would mean no time-out at all to the driver: a write that could
        // block the panel for ever.
        timeouts.WriteTotalTimeoutConstant = std::max<DWORD>(1, DWORD(milliseconds));
        if (setCommTimeouts(device_, &timeouts))
            return true;
        *why = engineSystemError(GetLastError());
        return false;
    }

    long long write(const char *bytes, int count, std::string *why) override {
        DWORD written = 0;
        if (!writeFile(device_, bytes, DWORD(count), &written, nullptr)) {
            const DWORD error = GetLastError();
            // An adapter unplugged, a line hung up: the table closes it; the
            // next write opens it again by the same name.
            if (!timedOut(error)) {
                *why = engineSystemError(error);
                return -1;
            }
        }
        // The rest of a frame that missed its time-out must not go out
        // later, glued to whatever is written next.
        if (int(written) != count)
            PurgeComm(device_, PURGE_TXABORT | PURGE_TXCLEAR);
        return written;
    }

    void close() override {
        if (device_ != INVALID_HANDLE_VALUE)
            CloseHandle(device_);
        device_ = INVALID_HANDLE_VALUE;
    }

  private:
    HANDLE device_;
};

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

void engineSetCommCalls(EngineSetCommTimeouts setTimeouts, EngineWriteFile write) {
    setCommTimeouts = setTimeouts ? setTimeouts : SetCommTimeouts;
    writeFile = write ? write : WriteFile;
}

std::string engineSerialText(const char *reason) {
    return lineText(reason);
}

void engineSerialReport(const std::string &name, const std::string &why) {
    engineReport(name, why);
}

int engineOpenSerial(const std::string &name, const SerialSettings &settings,
                     std::unique_ptr<SerialDevice> *out, std::string *why) {
    const std::wstring path = engineWide(PortDevicePath(name));
    // No sharing: one program holds a line.
    HANDLE device = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    if (device == INVALID_HANDLE_VALUE) {
        *why = engineOpenFailure(GetLastError());
        return ENGINE_ERR_DEVICE;
    }
    if (!engineSetLine(device, settings.baudRate, settings.parity, settings.dataBits,
                       settings.stopBits)) {
        const DWORD error = GetLastError();
        CloseHandle(device);
        *why = error == ERROR_INVALID_PARAMETER ? lineText(LineReasons::kUnsupported)
                                                : lineText(LineReasons::kNotSerial);
        return ENGINE_ERR_DEVICE;
    }
    // The driver's queues, as asked; a driver that keeps its own sizes
    // (some do) still works, so a refusal is not a failure.
    SetupComm(device, DWORD(settings.inputQueue), DWORD(settings.outputQueue));
    PurgeComm(device, PURGE_TXCLEAR | PURGE_RXCLEAR);
    *out = std::make_unique<ComDevice>(device);
    return 0;
}
