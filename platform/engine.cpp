// Engine start, the event loop, pop-ups and the error convention.
#include "platform/engine_qt.h"

#include <QApplication>
#include <QEventLoop>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

QEventLoop *mainLoop = nullptr;
bool quitRequested = false;
int quitCode = 0;
int callbackDepth = 0;

bool haveDisplay() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // Without one of these Qt aborts the process from inside QApplication;
    // a plain message and a failed start are kinder.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char *value = std::getenv(name);
        if (value && *value)
            return true;
    }
    return false;
#else
    return true;
#endif
}

QString startupWarning;

// While Qt starts: a display that is named but cannot be reached (a stale
// DISPLAY, a stopped X server) ends in a fatal message and abort(). Say
// why in one line and end as a failed start does, without a core dump.
void startupMessage(QtMsgType type, const QMessageLogContext &, const QString &message) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "kelvadro: display: cannot open the display%s%s\n",
                     startupWarning.isEmpty() ? "" : ": ", qUtf8Printable(startupWarning));
        std::fflush(stderr);
        std::_Exit(255);
    }
    if (startupWarning.isEmpty() && type != QtDebugMsg && type != QtInfoMsg)
        startupWarning = message;
}

} // namespace

void engineReport(const QString &what, const QString &why) {
    std::fprintf(stderr, "kelvadro: %s: %s\n", qUtf8Printable(what), qUtf8Printable(why));
    std::fflush(stderr);
}

int InitEngine(void *, char **, int) {
    if (qApp)
        return 1;
    if (!haveDisplay()) {
        engineReport("display", "no display to show the panel on (DISPLAY, WAYLAND_DISPLAY "
                                "and QT_QPA_PLATFORM are all unset)");
        return 0;
    }
    // The program takes no arguments; Qt must not take any either (-platform,
    // -style, ... would change how the panel behaves).
    static int argc = 1;
    static char name[] = "kelvadro";
    static char *argv[] = {name, nullptr};
    startupWarning.clear();
    const QtMessageHandler previous = qInstallMessageHandler(startupMessage);
    auto *app = new QApplication(argc, argv);
    qInstallMessageHandler(previous);
    app->setQuitOnLastWindowClosed(false);
    // A bitmap: the SVG would pull in the SVG plugin and library at every
    // start, for a 64-pixel window icon.
    app->setWindowIcon(QIcon(QStringLiteral(":/kelvadro/kelvadro.png")));
    return 1;
}

int RunUserInterface(void) {
    if (!qApp)
        return ENGINE_ERR_NOT_STARTED;
    if (quitRequested) {
        quitRequested = false;
        return quitCode;
    }
    QEventLoop loop;
    mainLoop = &loop;
    const int code = loop.exec();
    mainLoop = nullptr;
    quitRequested = false;
    return code;
}

int QuitUserInterface(int code) {
    if (!qApp)
        return ENGINE_ERR_NOT_STARTED;
    quitCode = code;
    if (mainLoop)
        mainLoop->exit(code);
    else
        quitRequested = true;
    return 0;
}

void engineDispatch(const std::function<void()> &fn) {
    if (callbackDepth > 0)
        return;
    ++callbackDepth;
    fn();
    --callbackDepth;
}

int ConfirmPopup(const char *title, const char *message) {
    return ConfirmPopupWithDetail(title, message, nullptr);
}

int ConfirmPopupWithDetail(const char *title, const char *message, const char *detail) {
    if (!qApp)
        return ENGINE_ERR_NOT_STARTED;
    QMessageBox box(QMessageBox::Question, QString::fromUtf8(title), QString::fromUtf8(message),
                    QMessageBox::Yes | QMessageBox::No, enginePopupParent());
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    if (detail && *detail) {
        box.setInformativeText(QString::fromUtf8(detail));
        // A device name is not markup, and the reason is the lesser line.
        if (auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"))) {
            label->setTextFormat(Qt::PlainText);
            QFont smaller = label->font();
            smaller.setPointSizeF(smaller.pointSizeF() * 0.85);
            label->setFont(smaller);
        }
    }
    return box.exec() == QMessageBox::Yes ? 1 : 0;
}

void DisableBreakOnLibraryErrors(void) {
    // This engine never interrupts the program with dialogs of its own: every
    // failure comes back as a negative result (and a line on stderr). The
    // call is kept so that callers say what they rely on.
}

void Delay(double seconds) {
    // Deliberately no event processing: the panel is meant to stand still,
    // so that no other callback can run and put a frame on the line early.
    if (seconds > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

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
