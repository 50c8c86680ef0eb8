#include "platform/serial_table.h"

#include "platform/engine.h"
#include "platform/line_rules.h"

#include <map>
#include <utility>

namespace {

struct Port {
    std::string name; // as the caller gave it; reopened by this name
    SerialSettings settings;
    std::unique_ptr<SerialDevice> device;
    int timeoutMs = 5000;
    bool failed = false; // the device went away; the next write opens it again
};

std::map<int, Port> ports;
// Per port number, the reason for its last failure, as reported.
std::map<int, std::string> lastErrors;

void fail(int number, const std::string &name, const std::string &why) {
    engineSerialReport(name, why);
    lastErrors[number] = name + ": " + why;
}

std::string reasonText(const Reason &why) {
    return ReasonFormat(engineSerialText(why.text), why.args);
}

std::string timeoutNotSet(const std::string &why) {
    return ReasonFormat(engineSerialText(LineReasons::kTimeoutNotSet), {why});
}

Port *findPort(int number) {
    auto it = ports.find(number);
    return it == ports.end() ? nullptr : &it->second;
}

void failPort(int number, Port &port, const std::string &why) {
    if (port.failed)
        return;
    port.failed = true;
    fail(number, port.name, ReasonFormat(engineSerialText(LineReasons::kDisconnected), {why}));
    port.device->close();
}

// Opens port.name as the device it names now, with the port's time-out: a
// device left at some other one could hold the panel on every write.
// Returns 0, or an error code after the reason was reported.
int openDevice(int number, Port &port) {
    std::unique_ptr<SerialDevice> device;
    std::string why;
    const int rc = engineOpenSerial(port.name, port.settings, &device, &why);
    if (rc < 0) {
        fail(number, port.name, why);
        return rc;
    }
    if (!device->setTimeout(port.timeoutMs, &why)) {
        device.reset();
        fail(number, port.name, timeoutNotSet(why));
        return ENGINE_ERR_DEVICE;
    }
    port.device = std::move(device);
    port.failed = false;
    lastErrors.erase(number);
    return 0;
}

} // namespace

void SerialDeviceLost(SerialDevice *device, const std::string &why) {
    for (auto &entry : ports) {
        if (entry.second.device.get() == device) {
            failPort(entry.first, entry.second, why);
            return;
        }
    }
}

int OpenComConfig(int port, const char *deviceName, long baudRate, int parity, int dataBits,
                  int stopBits, int inputQueueSize, int outputQueueSize) {
    const std::string name = deviceName ? deviceName : "";
    Reason why;
    const int checked = LineCheckOpen(port, deviceName, ports.count(port) > 0, &why);
    if (checked < 0) {
        fail(port, name.empty() ? "port " + std::to_string(port) : name, reasonText(why));
        return checked;
    }
    if (!LineSettingsExist(baudRate, parity, dataBits, stopBits)) {
        fail(port, name, engineSerialText(LineReasons::kUnsupported));
        return ENGINE_ERR_ARGUMENT;
    }
    Port entry;
    entry.name = name;
    entry.settings = {baudRate,
                      parity,
                      dataBits,
                      stopBits,
                      inputQueueSize > 1 ? inputQueueSize : 512,
                      outputQueueSize > 1 ? outputQueueSize : 512};
    const int rc = openDevice(port, entry);
    if (rc < 0)
        return rc;
    ports[port] = std::move(entry);
    return 0;
}

int SetComTime(int port, double seconds) {
    Port *p = findPort(port);
    if (!p)
        return ENGINE_ERR_PORT;
    if (!(seconds >= 0) || seconds > 1e6)
        return ENGINE_ERR_ARGUMENT;
    p->timeoutMs = static_cast<int>(seconds * 1000 + 0.5);
    // A failed port has no device; the next write opens one with this.
    std::string why;
    if (!p->failed && !p->device->setTimeout(p->timeoutMs, &why)) {
        fail(port, p->name, timeoutNotSet(why));
        return ENGINE_ERR_DEVICE;
    }
    return 0;
}

int ComWrt(int port, const char *bytes, int count) {
    Port *p = findPort(port);
    if (!p)
        return ENGINE_ERR_PORT;
    if (count < 0 || (count > 0 && !bytes))
        return ENGINE_ERR_ARGUMENT;
    if (p->failed) {
        const int rc = openDevice(port, *p);
        if (rc < 0)
            return rc;
    }
    if (count == 0) {
        lastErrors.erase(port);
        return 0;
    }
    std::string lost;
    const long long written = p->device->write(bytes, count, &lost);
    // The device may also have said it failed while the write waited.
    if (written < 0 || p->failed) {
        failPort(port, *p, lost);
        return ENGINE_ERR_DEVICE;
    }
    Reason why;
    const int outcome = LineWriteOutcome(written, count, &why);
    if (*why.text)
        fail(port, p->name, reasonText(why));
    else
        lastErrors.erase(port);
    return outcome;
}

int CloseCom(int port) {
    auto it = ports.find(port);
    if (it == ports.end())
        return ENGINE_ERR_PORT;
    ports.erase(it);
    return 0;
}

std::string ComErrorText(int port) {
    auto it = lastErrors.find(port);
    return it == lastErrors.end() ? std::string() : it->second;
}
