// Serial ports: the engine's table from port numbers to open devices.
#include "platform/engine_qt.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QSerialPort>
#include <QSerialPortInfo>

#include <map>
#include <memory>

namespace {

struct Port {
    std::unique_ptr<QSerialPort> device;
    QString name;
    int timeoutMs = 5000;
    bool failed = false;
};

std::map<int, Port> ports;

bool isDeviceError(QSerialPort::SerialPortError error) {
    return error != QSerialPort::NoError && error != QSerialPort::TimeoutError;
}

// A device that fails while open (an unplugged adapter, a hung-up pty) keeps
// signalling its error for as long as it stays open, in a tight loop; close
// it on the first one and let writes report the failure.
void failPort(Port &port) {
    if (port.failed)
        return;
    port.failed = true;
    engineReport(port.name, port.device->errorString() + QStringLiteral("; port closed"));
    port.device->close();
}

Port *findOpenPort(int number) {
    auto it = ports.find(number);
    return it == ports.end() ? nullptr : &it->second;
}

bool setLine(QSerialPort &device, long baudRate, int parity, int dataBits, int stopBits) {
    static const QSerialPort::Parity parities[] = {QSerialPort::NoParity, QSerialPort::OddParity,
                                                   QSerialPort::EvenParity, QSerialPort::MarkParity,
                                                   QSerialPort::SpaceParity};
    if (parity < 0 || parity > 4 || dataBits < 5 || dataBits > 8 || stopBits < 1 || stopBits > 2 ||
        baudRate <= 0 || baudRate > 4000000)
        return false;
    return device.setBaudRate(static_cast<qint32>(baudRate)) &&
           device.setParity(parities[parity]) &&
           device.setDataBits(static_cast<QSerialPort::DataBits>(dataBits)) &&
           device.setStopBits(stopBits == 1 ? QSerialPort::OneStop : QSerialPort::TwoStop) &&
           device.setFlowControl(QSerialPort::NoFlowControl);
}

} // namespace

QList<QSerialPortInfo> engineMachinePorts() { return QSerialPortInfo::availablePorts(); }

void engineAddPorts(QComboBox *ring, const QList<QSerialPortInfo> &ports) {
    for (const QSerialPortInfo &info : ports) {
        const QString name = info.portName();
        if (ring->findText(name, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0 &&
            ring->findText(info.systemLocation(), Qt::MatchFixedString | Qt::MatchCaseSensitive) <
                0)
            ring->addItem(name);
    }
}

int OpenComConfig(int port, const char *deviceName, long baudRate, int parity, int dataBits,
                  int stopBits, int inputQueueSize, int outputQueueSize) {
    const QString name = QString::fromUtf8(deviceName ? deviceName : "");
    if (name.isEmpty()) {
        engineReport(QStringLiteral("port %1").arg(port), "no device name");
        return ENGINE_ERR_ARGUMENT;
    }
    if (port <= 0) {
        engineReport(name, QStringLiteral("invalid port number %1").arg(port));
        return ENGINE_ERR_ARGUMENT;
    }
    if (ports.count(port)) {
        engineReport(name, QStringLiteral("port %1 is already open").arg(port));
        return ENGINE_ERR_PORT;
    }
    (void)outputQueueSize; // writes go straight to the driver; nothing is queued here
    auto device = std::make_unique<QSerialPort>();
    device->setPortName(name);
    // What the stations send is never read. Like a UART driver's input
    // queue, keep at most inputQueueSize bytes of it and drop the oldest, so
    // a station that talks without end neither grows the program nor blocks.
    const qint64 queue = inputQueueSize > 1 ? inputQueueSize : 512;
    device->setReadBufferSize(queue);
    if (!setLine(*device, baudRate, parity, dataBits, stopBits)) {
        engineReport(name, "unsupported line settings");
        return ENGINE_ERR_ARGUMENT;
    }
    // Qt takes a lock file and TIOCEXCL, so no other program (nor a second
    // copy of this one) can open the line while it is ours.
    if (!device->open(QIODevice::ReadWrite)) {
        engineReport(name, device->errorString());
        return ENGINE_ERR_DEVICE;
    }
    Port &entry = ports[port];
    entry.name = name;
    entry.device = std::move(device);
    QObject::connect(entry.device.get(), &QSerialPort::errorOccurred,
                     [port](QSerialPort::SerialPortError error) {
                         Port *p = findOpenPort(port);
                         if (p && isDeviceError(error))
                             failPort(*p);
                     });
    QObject::connect(entry.device.get(), &QIODevice::readyRead, [port, queue] {
        Port *p = findOpenPort(port);
        if (!p || p->failed)
            return;
        // Dropping half keeps reads coming in sizeable pieces during a flood.
        const qint64 available = p->device->bytesAvailable();
        if (available >= queue)
            p->device->skip(available - queue / 2);
    });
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
    if (p->failed || !p->device->isOpen())
        return ENGINE_ERR_DEVICE;
    if (count == 0)
        return 0;
    QSerialPort &device = *p->device;
    // Qt only queues here and reports everything as written, device or no
    // device; the caller blocks next, without an event loop, so push the
    // bytes to the driver now and count what it took.
    if (device.write(bytes, count) != count) {
        failPort(*p);
        return ENGINE_ERR_DEVICE;
    }
    QDeadlineTimer deadline(p->timeoutMs);
    while (device.bytesToWrite() > 0 && !p->failed) {
        if (!device.waitForBytesWritten(static_cast<int>(deadline.remainingTime())))
            break;
    }
    if (p->failed || isDeviceError(device.error())) {
        failPort(*p);
        return ENGINE_ERR_DEVICE;
    }
    const qint64 pending = device.bytesToWrite();
    if (pending > 0) {
        // The rest of a frame that missed its time-out must not trickle out
        // later, glued to whatever is written next.
        device.clear(QSerialPort::Output);
        device.clearError();
    }
    const qint64 written = count - pending;
    return written > 0 ? static_cast<int>(written) : ENGINE_ERR_TIMEOUT;
}

int CloseCom(int port) {
    auto it = ports.find(port);
    if (it == ports.end())
        return ENGINE_ERR_PORT;
    it->second.device->close();
    ports.erase(it);
    return 0;
}
