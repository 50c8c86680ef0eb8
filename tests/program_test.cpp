// The built executable as a user starts it.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs the built executable as a child process and judges it from outside, by whether it stays up,
// its exit status and what it writes to stderr. A test takes an environment from offscreen() or
// noDisplay(), in some cases lays out copies of the program and the panel file in temporary
// folders, and hands both to start(), which returns an Outcome. A process still up after the wait
// counts as a loaded panel and is killed, so its status stays -1. A refusal is expected as status
// 255, in most tests along with a check of the stderr text.
struct Outcome {
    bool running = false; // still up after the wait: the panel loaded
    int status = -1;
    bool crashed = false;
    QString err;
};

// The runtime folder is static, so it outlives the children that are given its path and goes away
// when the test program ends.
QProcessEnvironment offscreen() {
    // A runtime folder of its own keeps Qt from warning about a missing one,
    // which would be a line on stderr that is not the program's.
    static QTemporaryDir runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    // With both display variables gone, the desktop the tests run on cannot affect the result.
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

// offscreen() has already removed the display variables, so dropping the platform name as well
// leaves the child nothing to show a window on.
QProcessEnvironment noDisplay() {
    QProcessEnvironment env = offscreen();
    env.remove("QT_QPA_PLATFORM");
    return env;
}

// The default working folder is the temporary one, so a panel file lying where the tests run plays
// no part. The checks inside are EXPECT, since ASSERT cannot be used in a function that returns a
// value.
Outcome start(const QString &exe, const QStringList &args, const QProcessEnvironment &env,
              const QString &workDir = QDir::tempPath()) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(workDir);
    process.start(exe, args);
    EXPECT_TRUE(process.waitForStarted());
    Outcome outcome;
    if (!process.waitForFinished(2000)) {
        outcome.running = true;
        process.kill();
        // kill() does not wait for the end; without this second wait the QProcess would be
        // destroyed while its child may still run.
        process.waitForFinished();
    } else {
        outcome.status = process.exitCode();
        // Kept apart from the status because exitCode() means nothing after a crash.
        outcome.crashed = process.exitStatus() == QProcess::CrashExit;
    }
    outcome.err = QString::fromUtf8(process.readAllStandardError());
    return outcome;
}

// A copy of the program in a folder of its own, as a user might lay it out.
QString placeProgram(const QTemporaryDir &dir, const QString &relative) {
    // QFile::copy makes no folders, so the one for "bin/kelvadro" has to exist first.
    const QString exe = dir.filePath(relative);
    QDir().mkpath(QFileInfo(exe).path());
    EXPECT_TRUE(QFile::copy(KELVADRO_EXE, exe));
    return exe;
}

void placePanel(const QTemporaryDir &dir, const QString &relative) {
    QDir().mkpath(QFileInfo(dir.filePath(relative)).path());
    EXPECT_TRUE(QFile::copy(KELVADRO_SOURCE_DIR "/resources/Kelvadro.uir", dir.filePath(relative)));
}

// Counts line ends, so a message without a final newline counts as 0 lines and fails a check for
// 1.
int lines(const QString &text) {
    return text.count('\n');
}

// The second and fourth rows fix where share/ is sought: next to bin/, not inside it.
TEST(Program, PanelFileIsFoundBesideTheProgramOrWhereItIsInstalled) {
    struct Layout {
        const char *program;
        const char *panel;
        bool loads;
    } layouts[] = {
        {"kelvadro", "Kelvadro.uir", true},
        {"bin/kelvadro", "share/kelvadro/Kelvadro.uir", true},
        {"kelvadro", nullptr, false},
        {"bin/kelvadro", "bin/share/kelvadro/Kelvadro.uir", false},
    };
    for (const Layout &layout : layouts) {
        SCOPED_TRACE(testing::Message()
                     << layout.program << " " << (layout.panel ? layout.panel : "-"));
        // A new folder for each layout, so that a panel file placed for one row cannot be found by
        // the next.
        QTemporaryDir dir;
        const QString exe = placeProgram(dir, layout.program);
        if (layout.panel)
            placePanel(dir, layout.panel);
        const Outcome outcome = start(exe, {}, offscreen());
        EXPECT_EQ(outcome.running, layout.loads) << outcome.err.toStdString();
        if (!layout.loads) {
            EXPECT_EQ(outcome.status, 255);
            EXPECT_EQ(lines(outcome.err), 1) << outcome.err.toStdString();
            EXPECT_TRUE(outcome.err.contains("Kelvadro.uir: not found"))
                << outcome.err.toStdString();
        }
    }
}

// The panel file exists here, but only in the folder the program is started from.
TEST(Program, PanelFileInTheWorkingDirectoryIsNotUsed) {
    QTemporaryDir dir;
    QTemporaryDir work;
    const QString exe = placeProgram(dir, "kelvadro");
    placePanel(work, "Kelvadro.uir");
    const Outcome outcome = start(exe, {}, offscreen(), work.path());
    EXPECT_FALSE(outcome.running);
    EXPECT_EQ(outcome.status, 255);
}

// The reason is in the language of the locale the program starts under.
TEST(Program, SaysWhyInTheLanguageOfLang) {
    QTemporaryDir dir;
    const QString exe = placeProgram(dir, "kelvadro");
    QProcessEnvironment korean = offscreen();
    // These variables outrank LANG, so one inherited from the tester's session would hide the
    // Korean set below.
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
        korean.remove(name);
    korean.insert("LANG", "ko_KR.UTF-8");
    const Outcome outcome = start(exe, {}, korean);
    EXPECT_EQ(outcome.status, 255);
    EXPECT_EQ(lines(outcome.err), 1) << outcome.err.toStdString();
    EXPECT_TRUE(outcome.err.contains("Kelvadro.uir: ") &&
                outcome.err.contains("에서 찾을 수 없습니다"))
        << outcome.err.toStdString();
}

TEST(Program, WithoutAUsableDisplayFailsWithOneLine) {
    struct Case {
        const char *display; // nullptr: none set at all
        const char *reason;
    } cases[] = {
        {nullptr, "xvfb-run kelvadro runs it"}, {":987", "cannot open the display"}, // no X server there
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.display ? c.display : "unset");
        QProcessEnvironment env = noDisplay();
        if (c.display)
            env.insert("DISPLAY", c.display);
        const Outcome outcome = start(KELVADRO_EXE, {}, env);
        EXPECT_FALSE(outcome.running);
        // Qt aborts by default when it cannot load a platform, which would show here as a crash
        // instead of an exit status.
        EXPECT_FALSE(outcome.crashed);
        EXPECT_EQ(outcome.status, 255);
        EXPECT_EQ(lines(outcome.err), 1) << outcome.err.toStdString();
        EXPECT_TRUE(outcome.err.contains(c.reason)) << outcome.err.toStdString();
    }
}

TEST(Program, ArgumentsChangeNothing) {
    // Qt's own options would choose a display platform; they must not work.
    const Outcome headless = start(KELVADRO_EXE, {"-platform", "offscreen", "--help"}, noDisplay());
    EXPECT_EQ(headless.status, 255);
    EXPECT_TRUE(headless.err.contains("no display"));

    // Still running shows that "--version" did not end it and that "xcb" did not replace the
    // offscreen platform.
    const Outcome shown =
        start(KELVADRO_EXE, {"--version", "-platform", "xcb", "x.uir"}, offscreen());
    EXPECT_TRUE(shown.running) << shown.err.toStdString();
}

} // namespace
