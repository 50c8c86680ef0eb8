// What both engines (the panel's and the line monitor's) share inside
// platform/: reporting a failure, the program's language, and setting up a
// serial line.
#ifndef KELVADRO_PLATFORM_CORE_H
#define KELVADRO_PLATFORM_CORE_H

#include "platform/errors.h"

#include <QSerialPort>
#include <QString>
#include <QStringList>

// Prints "<program>: <what>: <why>" as one line on stderr: the program's
// only way of saying why something with an outside cause failed.
void engineReport(const QString &what, const QString &why);

struct Reason;
// A reason of the shared rules, in the user's language, arguments filled in.
QString engineReason(const char *context, const Reason &reason);

// Puts the program's texts in the language of the user's locale (LANG,
// LC_MESSAGES, LC_ALL), where a translation is built in; English otherwise.
void engineInstallTranslations();

// Speed, parity (0 none, 1 odd, 2 even, 3 mark, 4 space), data and stop
// bits, no flow control; false for settings no serial line has.
bool engineSetLine(QSerialPort &device, long baudRate, int parity, int dataBits, int stopBits);

// A device name as the driver takes it ("ttyUSB0", "pts/3", a path, or a
// virtual line's label) as a path, and the device it resolves to once
// symlinks are followed.
QString engineDevicePath(const QString &name);
QString engineRealDevice(const QString &name);

// The machine's serial ports, as device paths ("/dev/ttyUSB0"), then the
// virtual lines this user's monitors offer. Slow (it scans /dev): off the
// panel's thread.
QStringList engineListPorts();
// Replaces what engineListPorts asks of the machine; nullptr puts the
// machine back.
void engineSetPortLister(QStringList (*lister)());
// How the ring and the sender show a port: a virtual line's label, or a
// name under /dev without it.
QString enginePortLabel(const QString &path);

// An error that means the device itself failed (unplugged, hung up), not a
// write that merely ran out of time.
bool engineIsDeviceError(QSerialPort::SerialPortError error);

#endif
