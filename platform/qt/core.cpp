/*
 * Shared by the panel and the console programs: stderr reports, translated texts and serial line
 * set-up. The functions keep no state between calls; translations need the application object
 * first, while reports work without it.
 */
#include "platform/qt/core.h"

#include "platform/line_rules.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

#include <cstdio>

void engineReport(const QString &what, const QString &why) {
    // InitEngine reports a missing display before any application exists, so the name falls back
    // to "kelvadro".
    const QString program =
        QCoreApplication::instance() ? QCoreApplication::applicationName() : QString();
    std::fprintf(stderr, "%s: %s: %s\n", qUtf8Printable(program.isEmpty() ? "kelvadro" : program),
                 qUtf8Printable(what), qUtf8Printable(why));
    std::fflush(stderr);
}

QString engineReason(const char *context, const Reason &reason) {
    // Translated before the arguments go in, because the lookup needs the source text unchanged.
    const QString text = QCoreApplication::translate(context, reason.text);
    return QString::fromStdString(ReasonFormat(text.toStdString(), reason.args));
}

void engineInstallTranslations() {
    // The application owns the translator; installTranslator does not take ownership.
    auto *translator = new QTranslator(QCoreApplication::instance());
    // Built in by each program as :/i18n/kelvadro_<language>.qm.
    if (translator->load(QLocale(), QStringLiteral("kelvadro"), QStringLiteral("_"),
                         QStringLiteral(":/i18n")))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

bool engineSetLine(QSerialPort &device, long baudRate, int parity, int dataBits, int stopBits) {
    // Indexed by our parity number, which is not Qt's enum value: 1 gives OddParity, which Qt
    // numbers 3.
    static const QSerialPort::Parity parities[] = {QSerialPort::NoParity, QSerialPort::OddParity,
                                                   QSerialPort::EvenParity, QSerialPort::MarkParity,
                                                   QSerialPort::SpaceParity};
    // Must precede the table lookup, which has no bounds check.
    if (!LineSettingsExist(baudRate, parity, dataBits, stopBits))
        return false;
    // Stops at the first setter that fails, leaving earlier settings applied.
    return device.setBaudRate(static_cast<qint32>(baudRate)) &&
           device.setParity(parities[parity]) &&
           device.setDataBits(static_cast<QSerialPort::DataBits>(dataBits)) &&
           device.setStopBits(stopBits == 1 ? QSerialPort::OneStop : QSerialPort::TwoStop) &&
           device.setFlowControl(QSerialPort::NoFlowControl);
}

bool engineIsDeviceError(QSerialPort::SerialPortError error) {
    // Qt also signals NoError when an error is cleared.
    return error != QSerialPort::NoError && error != QSerialPort::TimeoutError;
}
