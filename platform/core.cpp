/*
 * Helpers on top of Qt's core and serial port classes: they report failures on stderr, load the
 * program's translation, apply checked line settings to a port, and sort and name errors. They
 * share no state of their own, but the first two look at the application object. Create it before
 * installing translations; reporting also works without it.
 */
#include "platform/core.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

#include <cstdio>

void engineReport(const QString &what, const QString &why) {
    // A failure may be reported before the application exists or has a name; the line then starts
    // with "kelvadro".
    const QString program =
        QCoreApplication::instance() ? QCoreApplication::applicationName() : QString();
    std::fprintf(stderr, "%s: %s: %s\n", qUtf8Printable(program.isEmpty() ? "kelvadro" : program),
                 qUtf8Printable(what), qUtf8Printable(why));
    std::fflush(stderr);
}

void engineInstallTranslations() {
    // An installed translator must stay alive while in use, so the application owns it. If no file
    // fits the locale it is deleted and the source texts remain.
    auto *translator = new QTranslator(QCoreApplication::instance());
    // Built in by each program as :/i18n/kelvadro_<language>.qm.
    if (translator->load(QLocale(), QStringLiteral("kelvadro"), QStringLiteral("_"),
                         QStringLiteral(":/i18n")))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

bool engineSetLine(QSerialPort &device, long baudRate, int parity, int dataBits, int stopBits) {
    static const QSerialPort::Parity parities[] = {QSerialPort::NoParity, QSerialPort::OddParity,
                                                   QSerialPort::EvenParity, QSerialPort::MarkParity,
                                                   QSerialPort::SpaceParity};
    // Checked first because parity indexes the table above and dataBits is cast straight to the
    // enum. For example, 9600, 0, 8, 1 means 9600 8N1.
    if (parity < 0 || parity > 4 || dataBits < 5 || dataBits > 8 || stopBits < 1 || stopBits > 2 ||
        baudRate <= 0 || baudRate > 4000000)
        return false;
    // The chain stops at the first setter that fails, so after false the earlier settings may
    // already be applied.
    return device.setBaudRate(static_cast<qint32>(baudRate)) &&
           device.setParity(parities[parity]) &&
           device.setDataBits(static_cast<QSerialPort::DataBits>(dataBits)) &&
           device.setStopBits(stopBits == 1 ? QSerialPort::OneStop : QSerialPort::TwoStop) &&
           device.setFlowControl(QSerialPort::NoFlowControl);
}

// A wait that merely ran out of time does not mean that the device is gone.
bool engineIsDeviceError(QSerialPort::SerialPortError error) {
    return error != QSerialPort::NoError && error != QSerialPort::TimeoutError;
}

// The texts are literals, so callers must not free them.
const char *EngineErrorString(int code) {
    switch (code) {
    case ENGINE_ERR_NOT_STARTED:
        return "engine not started";
    case ENGINE_ERR_FILE:
        return "panel file missing or unreadable";
    case ENGINE_ERR_FORMAT:
        return "panel file is not a usable form";
    case ENGINE_ERR_PANEL:
        return "no such panel";
    case ENGINE_ERR_CONTROL:
        return "no such control";
    case ENGINE_ERR_TYPE:
        return "wrong type for this control";
    case ENGINE_ERR_CALLBACK:
        return "callback not registered";
    case ENGINE_ERR_RANGE:
        return "out of range";
    case ENGINE_ERR_PORT:
        return "port not open, or already open";
    case ENGINE_ERR_DEVICE:
        return "device failure";
    case ENGINE_ERR_TIMEOUT:
        return "time-out";
    case ENGINE_ERR_ARGUMENT:
        return "invalid argument";
    default:
        return code < 0 ? "unknown error" : "no error";
    }
}
