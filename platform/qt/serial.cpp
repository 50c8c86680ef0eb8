// Serial ports: the engine's table from port numbers to open devices, and
// what happens when a device goes away under an open port.
#include "platform/line_rules.h"
#include "platform/qt/core.h"
#include "platform/qt/virtual_lines.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QSerialPort>

#include <chrono>
#include <map>
#include <memory>
#include <thread>

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString lineText(const char *reason) {
    return QCoreApplication::translate("Line", reason);
}

struct LineSettings {
    long baudRate;
    int parity;
    int dataBits;
    int stopBits;
    qint64 inputQueue;
};

struct Port {
    QString name; // as the caller gave it; reopened by this name
    LineSettings settings;
    std::unique_ptr<QSerialPort> device;
    int timeoutMs = 5000;
    bool failed = false; // the device went away; the next write opens it again
};

std::map<int, Port> ports;
// Per port number, the reason for its last failure, as printed on stderr.
std::map<int, std::string> lastErrors;

void fail(int number, const QString &name, const QString &why) {
    engineReport(name, why);
    lastErrors[number] = (name + QStringLiteral(": ") + why).toStdString();
}

Port *findOpenPort(int number) {
    auto it = ports.find(number);
    return it == ports.end() ? nullptr : &it->second;
}

// What the driver says about a device that failed while open, read off the
// device now rather than from whatever errno was left behind.
QString lossReason(QSerialPort &device) {
    if (!QFileInfo::exists(device.portName().startsWith('/') ? device.portName()
                                                             : "/dev/" + device.portName()))
        return lineText(LineReasons::kGone);
    pollfd pfd{int(device.handle()), POLLIN | POLLOUT, 0};
    if (pfd.fd >= 0 && poll(&pfd, 1, 0) > 0) {
        if (pfd.revents & POLLHUP)
            return lineText(LineReasons::kHungUp);
        if (pfd.revents & POLLERR)
            return lineText(LineReasons::kIoError);
    }
    return device.errorString();
}

// A device that fails while open (an unplugged adapter, a hung-up pty) keeps
// signalling its error for as long as it stays open, in a tight loop; close
// it on the first one. No timer watches for it to come back: the next write
// opens it again.
void failPort(int number, Port &port) {
    if (port.failed)
        return;
    port.failed = true;
    fail(number, port.name,
         lineText(LineReasons::kDisconnected)
             .arg(lossReason(*port.device)));
    port.device->close();
}

// Why a device did not open, with the fix where one is known.
QString openFailure(const QString &path, const QSerialPort &device) {
    struct stat st {};
    if (stat(path.toLocal8Bit().constData(), &st) != 0)
        return lineText(LineReasons::kNotFound);
    if (!S_ISCHR(st.st_mode))
        return lineText(LineReasons::kNotSerial);
    if (device.error() == QSerialPort::PermissionError) {
        if (access(path.toLocal8Bit().constData(), R_OK | W_OK) != 0)
            return lineText(LineReasons::kPermission);
        return lineText(LineReasons::kBusy);
    }
    return device.errorString();
}

// Opens port.name as the device it names now. Returns 0, or an error code
// after one line on stderr.
int openDevice(int number, Port &port) {
    // Lock and exclusivity go by the real device, so that a by-id name and
    // ttyUSB0 are one line, for us and for every program that locks it.
    const QString real = engineRealDevice(port.name);
    auto device = std::make_unique<QSerialPort>();
    device->setPortName(real);
    // What the stations send is never read. Like a UART driver's input
    // queue, keep at most the queue's size of it and drop the oldest, so a
    // station that talks without end neither grows the program nor blocks.
    device->setReadBufferSize(port.settings.inputQueue);
    const LineSettings &line = port.settings;
    if (!engineSetLine(*device, line.baudRate, line.parity, line.dataBits, line.stopBits)) {
        fail(number, port.name, lineText(LineReasons::kUnsupported));
        return ENGINE_ERR_ARGUMENT;
    }
    const bool virtualLine = engineIsVirtualLineLabel(port.name);
    const QString monitorEnded = lineText(LineReasons::kMonitorEnded);
    if (virtualLine && engineVirtualLinePath(port.name).isEmpty()) {
        fail(number, port.name, monitorEnded);
        return ENGINE_ERR_DEVICE;
    }
    // Qt takes a lock file and TIOCEXCL. Root passes TIOCEXCL, so the lock
    // file is what keeps a second holder out in every case.
    if (!device->open(QIODevice::ReadWrite)) {
        fail(number, port.name, openFailure(real, *device));
        return ENGINE_ERR_DEVICE;
    }
    if (virtualLine && !engineVirtualLineHolds(port.name, int(device->handle()))) {
        device->close();
        fail(number, port.name, monitorEnded);
        return ENGINE_ERR_DEVICE;
    }
    QObject::connect(device.get(), &QSerialPort::errorOccurred,
                     [number](QSerialPort::SerialPortError error) {
                         Port *p = findOpenPort(number);
                         if (p && engineIsDeviceError(error))
                             failPort(number, *p);
                     });
    const qint64 queue = port.settings.inputQueue;
    QObject::connect(device.get(), &QIODevice::readyRead, [number, queue] {
        Port *p = findOpenPort(number);
        if (!p || p->failed)
            return;
        // Dropping half keeps reads coming in sizeable pieces during a flood.
        const qint64 available = p->device->bytesAvailable();
        if (available >= queue)
            p->device->skip(available - queue / 2);
    });
    port.device = std::move(device);
    port.failed = false;
    lastErrors.erase(number);
    return 0;
}

} // namespace

QString engineDevicePath(const QString &name) {
    if (name.startsWith(QLatin1Char('/')))
        return name;
    const QString virtualLine = engineVirtualLinePath(name);
    return virtualLine.isEmpty() ? QStringLiteral("/dev/") + name : virtualLine;
}

QString engineRealDevice(const QString &name) {
    const QString path = engineDevicePath(name);
    const QString real = QFileInfo(path).canonicalFilePath();
    return real.isEmpty() ? path : real;
}

int OpenComConfig(int port, const char *deviceName, long baudRate, int parity, int dataBits,
                  int stopBits, int inputQueueSize, int outputQueueSize) {
    const QString name = QString::fromUtf8(deviceName ? deviceName : "");
    Reason why;
    const int checked = LineCheckOpen(port, deviceName, ports.count(port) > 0, &why);
    if (checked < 0) {
        fail(port, name.isEmpty() ? QStringLiteral("port %1").arg(port) : name,
             engineReason("Line", why));
        return checked;
    }
    (void)outputQueueSize; // writes go straight to the driver; nothing is queued here
    Port entry;
    entry.name = name;
    entry.settings = {baudRate, parity, dataBits, stopBits,
                      inputQueueSize > 1 ? inputQueueSize : 512};
    const int rc = openDevice(port, entry);
    if (rc < 0)
        return rc;
    ports[port] = std::move(entry);
    return 0;
}

int SetComTime(int port, double seconds) {
    Port *p = findOpenPort(port);
    if (!p)
        return ENGINE_ERR_PORT;
    if (!(seconds >= 0) || seconds > 1e6)
        return ENGINE_ERR_ARGUMENT;
    p->timeoutMs = static_cast<int>(seconds * 1000 + 0.5);
    return 0;
}

int ComWrt(int port, const char *bytes, int count) {
    Port *p = findOpenPort(port);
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
    QSerialPort &device = *p->device;
    // Qt only queues here and reports everything as written, device or no
    // device; the caller blocks next, without an event loop, so push the
    // bytes to the driver now and count what it took.
    if (device.write(bytes, count) != count) {
        failPort(port, *p);
        return ENGINE_ERR_DEVICE;
    }
    QDeadlineTimer deadline(p->timeoutMs);
    while (device.bytesToWrite() > 0 && !p->failed) {
        if (!device.waitForBytesWritten(static_cast<int>(deadline.remainingTime())))
            break;
    }
    if (p->failed || engineIsDeviceError(device.error())) {
        failPort(port, *p);
        return ENGINE_ERR_DEVICE;
    }
    const qint64 pending = device.bytesToWrite();
    if (pending > 0) {
        // The rest of a frame that missed its time-out must not trickle out
        // later, glued to whatever is written next.
        device.clear(QSerialPort::Output);
        device.clearError();
    }
    Reason why;
    const int outcome = LineWriteOutcome(count - pending, count, &why);
    if (*why.text)
        fail(port, p->name, engineReason("Line", why));
    else
        lastErrors.erase(port);
    return outcome;
}

int CloseCom(int port) {
    auto it = ports.find(port);
    if (it == ports.end())
        return ENGINE_ERR_PORT;
    it->second.device->close();
    ports.erase(it);
    return 0;
}

std::string ComErrorText(int port) {
    auto it = lastErrors.find(port);
    return it == lastErrors.end() ? std::string() : it->second;
}

void Delay(double seconds) {
    // Deliberately no event processing: the panel is meant to stand still,
    // so that no other callback can run and put a frame on the line early.
    if (seconds > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}
