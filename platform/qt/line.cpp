// The console programs' engine: Qt Core and Serial Port only.
#include "platform/line.h"

#include "platform/qt/core.h"
#include "platform/qt/virtual_lines.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSerialPort>
#include <QSocketNotifier>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

// The virtual line offered to the panel, taken back when the monitor ends.
QString offeredPath;
QString offeredDevice;

void onSignal(int) {
    const char byte = 1;
    // Nothing else is safe in a signal handler; the loop does the rest.
    [[maybe_unused]] const ssize_t n = write(signalPipe[1], &byte, 1);
}

} // namespace

int InitConsoleEngine(const char *program) {
    if (QCoreApplication::instance())
        return 1;
    // The name the reports start with; no signal of its own is caught, so
    // Ctrl+C ends a sender at once, between frames or inside one.
    static int argc = 1;
    static std::string name;
    name = program ? program : "kelvadro";
    static char *argv[] = {&name[0], nullptr};
    new QCoreApplication(argc, argv);
    engineInstallTranslations();
    return 1;
}

std::vector<std::string> ListSerialPorts(void) {
    std::vector<std::string> names;
    for (const QString &path : engineListPorts())
        names.push_back(enginePortLabel(path).toStdString());
    return names;
}

double LineSeconds(void) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string LineTranslate(const char *context, const char *text) {
    return QCoreApplication::translate(context, text).toStdString();
}

std::string LineTimeOfDay(void) {
    return QTime::currentTime().toString("HH:mm:ss.zzz").toStdString();
}

int InitLineEngine(void) {
    if (QCoreApplication::instance())
        return 1;
    static int argc = 1;
    static char name[] = "kelvadro-monitor";
    static char *argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
    engineInstallTranslations();
    // From the start, so that an interrupt at any point still ends through
    // the loop and takes back what was offered.
    if (pipe(signalPipe) != 0)
        return 0;
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // A closed terminal (SIGHUP) or output pipe (SIGPIPE) ends it the same
    // way; only what no process can catch leaves the link, and its lock
    // goes with the process.
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
        sigaction(signal, &action, nullptr);
    return 1;
}

int WatchDevice(const char *deviceName, long baudRate, LineBytesPtr callback, void *data) {
    if (!QCoreApplication::instance())
        return ENGINE_ERR_NOT_STARTED;
    const QString name = QString::fromUtf8(deviceName);
    auto *device = new QSerialPort(QCoreApplication::instance());
    device->setPortName(name);
    engineSetLine(*device, baudRate, 0, 8, 1);
    if (!device->open(QIODevice::ReadOnly)) {
        engineReport(name, device->errorString());
        delete device;
        return ENGINE_ERR_DEVICE;
    }
    QObject::connect(device, &QSerialPort::readyRead, [device, callback, data] {
        const QByteArray bytes = device->readAll();
        callback(bytes.constData(), int(bytes.size()), LineSeconds(), data);
    });
    QObject::connect(device, &QSerialPort::errorOccurred,
                     [device, name](QSerialPort::SerialPortError error) {
                         if (!engineIsDeviceError(error))
                             return;
                         engineReport(name, device->errorString());
                         device->close();
                         QCoreApplication::exit(ENGINE_ERR_DEVICE);
                     });
    return 0;
}

int WatchVirtualLine(std::string *deviceName, std::string *label, LineBytesPtr callback,
                     void *data) {
    if (!QCoreApplication::instance())
        return ENGINE_ERR_NOT_STARTED;
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        engineReport("pseudo-terminal", std::strerror(errno));
        return ENGINE_ERR_DEVICE;
    }
    const char *slave = ptsname(master);
    // Keep the device open on this side too: with nobody holding it, the
    // master would report a hang-up without end until the program opens it.
    const int keep = slave ? open(slave, O_RDWR | O_NOCTTY) : -1;
    if (keep < 0) {
        engineReport("pseudo-terminal", std::strerror(errno));
        close(master);
        return ENGINE_ERR_DEVICE;
    }
    termios tio{};
    tcgetattr(keep, &tio);
    cfmakeraw(&tio);
    cfsetispeed(&tio, B9600);
    cfsetospeed(&tio, B9600);
    tcsetattr(keep, TCSANOW, &tio);
    *deviceName = slave;
    QString why;
    offeredDevice = QString::fromLocal8Bit(slave);
    offeredPath = engineOfferVirtualLine(offeredDevice, &why);
    if (offeredPath.isEmpty())
        engineReport(
            QStringLiteral("virtual line"),
            QCoreApplication::translate("Line", "%1; the panel will not list it").arg(why));
    *label = engineVirtualLineLabel(offeredPath).toStdString();
    auto *notifier =
        new QSocketNotifier(master, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [master, callback, data] {
        char bytes[4096];
        const ssize_t n = read(master, bytes, sizeof bytes);
        if (n > 0)
            callback(bytes, int(n), LineSeconds(), data);
    });
    return 0;
}

int RunUntilInterrupted(void) {
    if (!QCoreApplication::instance())
        return ENGINE_ERR_NOT_STARTED;
    if (signalPipe[0] < 0)
        return ENGINE_ERR_NOT_STARTED;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        char byte;
        [[maybe_unused]] const ssize_t n = read(signalPipe[0], &byte, 1);
        QCoreApplication::exit(0);
    });
    const int code = QCoreApplication::exec();
    delete notifier;
    if (!offeredPath.isEmpty())
        engineWithdrawVirtualLine(offeredPath, offeredDevice);
    offeredPath.clear();
    return code;
}

// A closed terminal is a signal here, handled through the loop like the
// others: the summary is written before the process ends.
void LineFinished(void) {}
