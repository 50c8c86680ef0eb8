// Engine start, the event loop, pop-ups and the error convention.
#include "platform/qt/core.h"
#include "platform/qt/engine_qt.h"

#include <QApplication>
#include <QEventLoop>
#include <QIcon>

#include <fontconfig/fontconfig.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

QEventLoop *mainLoop = nullptr;
bool quitRequested = false;
int quitCode = 0;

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

// Reading fontconfig's configuration and the machine's fonts is a third of
// start-up, and the first text a widget measures waits for it. A worker
// reads them before Qt asks, while the panel's thread connects to the
// display and reads, checks and parses the panel file. Only fontconfig's
// own start runs there: nothing of Qt's, which the end of the process
// could tear down under it.
std::thread fontconfigStart;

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

int InitEngine(void *, char **, int) {
    if (qApp)
        return 1;
    if (!haveDisplay()) {
        engineReport("display", "no display to show the panel on (DISPLAY, WAYLAND_DISPLAY "
                                "and QT_QPA_PLATFORM are all unset); without a desktop, "
                                "xvfb-run kelvadro runs it on a virtual one");
        return 0;
    }
    // The program takes no arguments; Qt must not take any either (-platform,
    // -style, ... would change how the panel behaves).
    static int argc = 1;
    static char name[] = "kelvadro";
    static char *argv[] = {name, nullptr};
    startupWarning.clear();
    if (!fontconfigStart.joinable()) {
        fontconfigStart = std::thread([] { FcInit(); });
        std::atexit(engineFontsReady);
    }
    const QtMessageHandler previous = qInstallMessageHandler(startupMessage);
    auto *app = new QApplication(argc, argv);
    qInstallMessageHandler(previous);
    app->setQuitOnLastWindowClosed(false);
    // The panel is laid out as on Windows only in Fusion's margins and
    // sizes, which the layout arithmetic takes: not in whatever style the
    // desktop's theme or QT_STYLE_OVERRIDE would pick.
    QApplication::setStyle(QStringLiteral("Fusion"));
    engineInstallTranslations();
    return 1;
}

void engineFontsReady() {
    if (fontconfigStart.joinable())
        fontconfigStart.join();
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


void DisableBreakOnLibraryErrors(void) {
    // This engine never interrupts the program with dialogs of its own: every
    // failure comes back as a negative result (and a line on stderr). The
    // call is kept so that callers say what they rely on.
}

