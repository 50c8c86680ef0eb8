// Serial ports on Qt: the devices behind the shared port table, and how a
// device that goes away under an open port is noticed.
#include "platform/line_rules.h"
#include "platform/qt/core.h"
#include "platform/qt/virtual_lines.h"
#include "platform/serial_table.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QSerialPort>

#include <chrono>
#include <memory>
#include <thread>

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString lineText(const char *reason) {
    return QCoreApplication::translate("Line", reason);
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

class QtSerialDevice : public SerialDevice {
  public:
    explicit QtSerialDevice(std::unique_ptr<QSerialPort> device, qint64 inputQueue)
        : device_(std::move(device)) {
        // A device that fails while open (an unplugged adapter, a hung-up
        // pty) keeps signalling its error for as long as it stays open, in
        // a tight loop; the table closes it on the first one. No timer
        // watches for it to come back: the next write opens it again.
        QObject::connect(device_.get(), &QSerialPort::errorOccurred,
                         [this](QSerialPort::SerialPortError error) {
                             if (lost_ || !engineIsDeviceError(error))
                                 return;
                             lost_ = true;
                             SerialDeviceLost(this, lossReason(*device_).toStdString());
                         });
        QObject::connect(device_.get(), &QIODevice::readyRead, [this, inputQueue] {
            if (lost_)
                return;
            // Dropping half keeps reads coming in sizeable pieces during a
            // flood.
            const qint64 available = device_->bytesAvailable();
            if (available >= inputQueue)
                device_->skip(available - inputQueue / 2);
        });
    }

    bool setTimeout(int milliseconds, std::string *) override {
        timeoutMs_ = milliseconds;
        return true;
    }

    long long write(const char *bytes, int count, std::string *why) override {
        QSerialPort &device = *device_;
        // Qt only queues here and reports everything as written, device or
        // no device; the caller blocks next, without an event loop, so push
        // the bytes to the driver now and count what it took.
        if (device.write(bytes, count) != count)
            return lost(why);
        QDeadlineTimer deadline(timeoutMs_);
        while (device.bytesToWrite() > 0 && !lost_) {
            if (!device.waitForBytesWritten(static_cast<int>(deadline.remainingTime())))
                break;
        }
        if (lost_ || engineIsDeviceError(device.error()))
            return lost(why);
        const qint64 pending = device.bytesToWrite();
        if (pending > 0) {
            // The rest of a frame that missed its time-out must not trickle
            // out later, glued to whatever is written next.
            device.clear(QSerialPort::Output);
            device.clearError();
        }
        return count - pending;
    }

    void close() override { device_->close(); }

  private:
    long long lost(std::string *why) {
        lost_ = true;
        *why = lossReason(*device_).toStdString();
        return -1;
    }

    std::unique_ptr<QSerialPort> device_;
    int timeoutMs_ = 5000;
    bool lost_ = false;
};

} // namespace

std::string engineSerialText(const char *reason) {
    return lineText(reason).toStdString();
}

void engineSerialReport(const std::string &name, const std::string &why) {
    engineReport(QString::fromStdString(name), QString::fromStdString(why));
}

int engineOpenSerial(const std::string &nameUtf8, const SerialSettings &settings,
                     std::unique_ptr<SerialDevice> *out, std::string *why) {
    const QString name = QString::fromStdString(nameUtf8);
    // Lock and exclusivity go by the real device, so that a by-id name and
    // ttyUSB0 are one line, for us and for every program that locks it.
    const QString real = engineRealDevice(name);
    auto device = std::make_unique<QSerialPort>();
    device->setPortName(real);
    // What the stations send is never read. Like a UART driver's input
    // queue, keep at most the queue's size of it and drop the oldest, so a
    // station that talks without end neither grows the program nor blocks.
    device->setReadBufferSize(settings.inputQueue);
    if (!engineSetLine(*device, settings.baudRate, settings.parity, settings.dataBits,
                       settings.stopBits)) {
        *why = lineText(LineReasons::kUnsupported).toStdString();
        return ENGINE_ERR_ARGUMENT;
    }
    const bool virtualLine = engineIsVirtualLineLabel(name);
    const std::string monitorEnded = lineText(LineReasons::kMonitorEnded).toStdString();
    if (virtualLine && engineVirtualLinePath(name).isEmpty()) {
        *why = monitorEnded;
        return ENGINE_ERR_DEVICE;
    }
    // Qt takes a lock file and TIOCEXCL. Root passes TIOCEXCL, so the lock
    // file is what keeps a second holder out in every case.
    if (!device->open(QIODevice::ReadWrite)) {
        *why = openFailure(real, *device).toStdString();
        return ENGINE_ERR_DEVICE;
    }
    if (virtualLine && !engineVirtualLineHolds(name, int(device->handle()))) {
        device->close();
        *why = monitorEnded;
        return ENGINE_ERR_DEVICE;
    }
    // What the program writes goes straight to the driver; nothing is
    // queued here, whatever the output queue's size.
    *out = std::make_unique<QtSerialDevice>(std::move(device), settings.inputQueue);
    return 0;
}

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

void Delay(double seconds) {
    // Deliberately no event processing: the panel is meant to stand still,
    // so that no other callback can run and put a frame on the line early.
    if (seconds > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}
