// The serial ports the machine has, as the ring and the sender offer them.
#include "platform/qt/core.h"
#include "platform/qt/virtual_lines.h"

#include <QSerialPortInfo>

namespace {

QStringList (*portLister)() = nullptr;

} // namespace

QStringList engineListPorts() {
    QStringList paths;
    if (portLister) {
        paths = portLister();
    } else {
        for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
            paths.append(info.systemLocation());
    }
    // After the machine's own: lines a monitor of this user offers.
    return paths + engineListVirtualLines();
}

void engineSetPortLister(QStringList (*lister)()) {
    portLister = lister;
}

QString enginePortLabel(const QString &path) {
    const QString virtualLine = engineVirtualLineLabel(path);
    if (!virtualLine.isEmpty())
        return virtualLine;
    // The driver's own short form, as the machine's ports have always been shown.
    return path.startsWith(QLatin1String("/dev/")) ? path.mid(5) : path;
}
