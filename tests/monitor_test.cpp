// The line monitor binary, watching a pseudo-terminal that the test or the
// program writes to.
#include "support.h"

#include "link/connection.h"

#include "platform/qt/port_ring.h"
#include "platform/qt/virtual_lines.h"

#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using test::frame;

class Monitor {
  public:
    explicit Monitor(const QStringList &args) {
        process_.start(MONITOR_EXE, args);
        EXPECT_TRUE(process_.waitForStarted());
        // Ready once it has explained the lines it prints.
        while (!output_.contains("Each line below is one frame") && process_.waitForReadyRead(5000))
            output_ += QString::fromUtf8(process_.readAllStandardOutput());
    }
    ~Monitor() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    // Ctrl+C, or another signal; returns the exit status.
    int interrupt(int signal = SIGINT) {
        kill(pid_t(process_.processId()), signal);
        EXPECT_TRUE(process_.waitForFinished(5000));
        output_ += QString::fromUtf8(process_.readAllStandardOutput());
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }
    // Takes what it printed so far, so that it never blocks on a full pipe.
    void drain() {
        process_.waitForReadyRead(1);
        output_ += QString::fromUtf8(process_.readAllStandardOutput());
    }
    // Waits until it has printed the text; false after the time.
    bool waitFor(const QString &text, int milliseconds) {
        QElapsedTimer clock;
        clock.start();
        while (!output_.contains(text) && clock.elapsed() < milliseconds)
            drain();
        return output_.contains(text);
    }
    long residentKiB() {
        const std::string status =
            test::readFile("/proc/" + std::to_string(process_.processId()) + "/status");
        const auto at = status.find("VmRSS:");
        return at == std::string::npos ? -1 : std::stol(status.substr(at + 6));
    }
    const QString &output() const { return output_; }
    // The device a --virtual monitor created.
    std::string device() const {
        const QString first = output_.section('\n', 0, 0);
        return first.section(' ', 2).toStdString();
    }

  private:
    QProcess process_;
    QString output_;
};

void send(int fd, const std::string &bytes, int pauseMs = 150) {
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    usleep(useconds_t(pauseMs) * 1000);
}

TEST(LineMonitor, PrintsEachFrameDecodedAndSumsUp) {
    test::Pty pty;
    Monitor monitor({QString::fromStdString(pty.slaveName())});
    send(pty.master(), frame(4, "01F4"));
    send(pty.master(), frame(10, "FFFFFFFF"));
    send(pty.master(), frame(4, "0007"));
    EXPECT_EQ(monitor.interrupt(), 0);
    const QString out = monitor.output();
    EXPECT_TRUE(out.contains(QRegularExpression(
        R"(\d\d:\d\d:\d\d\.\d{3} +first +station 04 +500 = 0x01F4 +<STX>04010WWRD0114,01,01F4<ETX><CR>)")))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QRegularExpression(
        R"(\+1\d\d\.\d ms +station 10 +4294967295 = 0xFFFFFFFF +<STX>10010WWRD0114,01,FFFFFFFF<ETX><CR>)")))
        << out.toStdString();
    EXPECT_TRUE(out.contains("frames: 3 good, 0 malformed\nstation 04: 2\nstation 10: 1\n"))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QRegularExpression(R"(shortest gap: 1\d\d\.\d ms)")))
        << out.toStdString();
}

TEST(LineMonitor, ReportsWhatBreaksTheLayoutAndFailsTheRun) {
    struct Case {
        std::string bytes;
        const char *reason;
    } cases[] = {
        {frame(11, "0001"), "station 11 outside 01 ... 10"},
        {"\x02"
         "04010WWRD0115,01,0001\x03\r",
         "wrong fixed text"},
        {frame(4, "01g4"), "data is not upper-case hex"},
        {frame(4, "1F4"), "23 bytes long"},
        {"\x02"
         "04010WWRD0114,01,\x07"
         "1F4\x03\r",
         "unknown control byte 0x07"},
        {"\x02"
         "04010WWRD0114,01,01F4\r",
         "missing ETX"},
        {"noise", "bytes outside a frame"},
        // Last: the good frame after it is timed from its own STX.
        {"\x02" + std::string(40, 'X'), "longer than the longest frame"},
    };
    test::Pty pty;
    Monitor monitor({QString::fromStdString(pty.slaveName())});
    for (const Case &c : cases)
        send(pty.master(), c.bytes);
    send(pty.master(), frame(1, "0001"), 20);
    send(pty.master(), frame(2, "0002"), 0);
    EXPECT_EQ(monitor.interrupt(), 1);
    const QString out = monitor.output();
    for (const Case &c : cases)
        EXPECT_TRUE(out.contains(QString("MALFORMED: ") + c.reason)) << c.reason << "\n"
                                                                     << out.toStdString();
    EXPECT_TRUE(out.contains(QRegularExpression(R"(MALFORMED: only \d+\.\d ms after)")))
        << out.toStdString();
    EXPECT_TRUE(out.contains("frames: 1 good, 9 malformed")) << out.toStdString();
    // The good one is the frame 150 ms after the dropped stretch; the one
    // 20 ms after it is not.
    EXPECT_TRUE(out.contains(QRegularExpression(R"(station 01 +1 = 0x0001)"))) << out.toStdString();
}

TEST(LineMonitor, SurvivesFloodsWithoutGrowing) {
    test::Pty pty;
    Monitor monitor({QString::fromStdString(pty.slaveName())});
    usleep(100000);
    const long before = monitor.residentKiB();
    std::mt19937 random(7);
    std::string noise(64 * 1024, '\0');
    for (char &c : noise)
        c = char(random());
    const std::string endless = "\x02" + std::string(1 << 20, 'A');
    for (const std::string *burst : std::initializer_list<const std::string *>{&noise, &endless}) {
        std::size_t sent = 0;
        while (sent < burst->size()) {
            const ssize_t n = write(pty.master(), burst->data() + sent, burst->size() - sent);
            if (n > 0)
                sent += std::size_t(n);
            else
                monitor.drain();
        }
    }
    // It catches up with the flood, however slow the build, and goes on:
    // the first frame after it may count as too close to the flood's STX,
    // the second one, 150 ms later, is good.
    send(pty.master(), "\r" + frame(5, "0005"), 150);
    send(pty.master(), frame(5, "0005"), 0);
    EXPECT_TRUE(monitor.waitFor("station 05", 20000));
    const long grown = monitor.residentKiB() - before;
    EXPECT_EQ(monitor.interrupt(), 1);
#ifndef __SANITIZE_ADDRESS__
    // AddressSanitizer holds freed memory back on purpose; the figure means
    // something only without it.
    EXPECT_LT(grown, 1024) << "resident size grew by " << grown << " KiB";
#else
    (void)grown;
#endif
    EXPECT_TRUE(monitor.output().contains("MALFORMED: longer than the longest frame"));
}

// A private runtime folder for the test, as a desktop session gives one.
class VirtualLine : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(runtime_.isValid());
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
        folder_ = runtime_.filePath("kelvadro");
    }
    void TearDown() override { qunsetenv("XDG_RUNTIME_DIR"); }
    // What the shipped panel's port list shows, freshly loaded.
    QStringList ringItems() {
        QTemporaryDir dir;
        const int panel = test::loadProgramPanel(test::panelWithPorts(dir, {}));
        EXPECT_GT(panel, 0);
        QStringList items;
        if (panel <= 0)
            return items;
        test::showActive(panel);
        auto *ring = static_cast<QComboBox *>(engineControlWidget(panel, kelvadro::PANEL_PORT));
        for (int i = 0; i < ring->count(); ++i)
            items << ring->itemText(i);
        DiscardPanel(panel);
        return items;
    }
    QTemporaryDir runtime_;
    QString folder_;
};

TEST_F(VirtualLine, ListedByThePanelWhileTheMonitorRuns) {
    Monitor monitor({"--virtual"});
    const std::string device = monitor.device();
    ASSERT_EQ(device.rfind("/dev/pts/", 0), 0u) << monitor.output().toStdString();
    EXPECT_TRUE(monitor.output().contains("pick \"virtual line\" and press Open"))
        << monitor.output().toStdString();

    QTemporaryDir dir;
    const int panel = test::loadProgramPanel(test::panelWithPorts(dir, {}));
    ASSERT_GT(panel, 0);
    test::showActive(panel);
    auto *ring = static_cast<QComboBox *>(engineControlWidget(panel, kelvadro::PANEL_PORT));
    const int at = ring->findText("virtual line");
    ASSERT_GE(at, 0);
    ring->setCurrentIndex(at);
    QTest::mouseClick(engineControlWidget(panel, kelvadro::PANEL_OPEN), Qt::LeftButton);
    test::pump();
    ASSERT_EQ(kelvadro::popen, 1);
    auto *station4 = static_cast<QDoubleSpinBox *>(engineControlWidget(panel, 8));
    station4->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(station4, "500");
    QTest::keyClick(station4, Qt::Key_Return);
    // Well apart: the monitor times frames as it reads them, and a busy
    // machine may read the first one late (the spacing itself is tested
    // where the program's frames are read with their own clock).
    test::pump(200);
    auto *station1 = static_cast<QDoubleSpinBox *>(engineControlWidget(panel, 11));
    station1->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(station1, "65535");
    QTest::keyClick(station1, Qt::Key_Return);
    test::pump(100);
    CloseCom(kelvadro::port);
    kelvadro::popen = 0;
    DiscardPanel(panel);

    EXPECT_EQ(monitor.interrupt(SIGTERM), 0);
    const QString out = monitor.output();
    EXPECT_TRUE(out.contains(QRegularExpression(R"(station 04 +500 = 0x01F4)")))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QRegularExpression(R"(station 01 +65535 = 0xFFFF )")))
        << out.toStdString();
    EXPECT_TRUE(out.contains("frames: 2 good, 0 malformed")) << out.toStdString();
    // Taken back when it ends.
    EXPECT_TRUE(
        QDir(folder_).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_FALSE(ringItems().contains("virtual line"));
}

// A script's frames through the virtual line, by its label: what the
// monitor decodes is what the sender said it sent, spaced as the panel's.
TEST_F(VirtualLine, TheSenderReachesTheMonitorByItsLabel) {
    Monitor monitor({"--virtual"});
    QProcess sender;
    sender.start(SEND_EXE, {"--port", "virtual line", "4=500", "10=65535", "1=12.9"});
    ASSERT_TRUE(sender.waitForFinished(10000));
    EXPECT_EQ(sender.exitCode(), 0) << sender.readAllStandardError().toStdString();
    // The monitor dates a frame when it reads it; the spacing itself is held
    // to 100 ms by the sender's own tests, against a real-time reader.
    ASSERT_TRUE(monitor.waitFor("01010WWRD0114,01,000C", 3000)) << monitor.output().toStdString();
    const std::string seen = monitor.output().toStdString();
    for (const char *bytes : {"<STX>04010WWRD0114,01,01F4<ETX><CR>",
                              "<STX>10010WWRD0114,01,FFFF<ETX><CR>",
                              "<STX>01010WWRD0114,01,000C<ETX><CR>"})
        EXPECT_NE(seen.find(bytes), std::string::npos) << bytes << " in\n" << seen;
    EXPECT_NE(seen.find("first  station 04         500 = 0x01F4"), std::string::npos)
        << "the first frame decoded as the panel's\n" << seen;
    monitor.interrupt();
}

TEST_F(VirtualLine, TwoMonitorsTwoLabels) {
    Monitor first({"--virtual"});
    Monitor second({"--virtual"});
    EXPECT_TRUE(second.output().contains("pick \"virtual line 2\""))
        << second.output().toStdString();
    const QStringList items = ringItems();
    EXPECT_TRUE(items.contains("virtual line") && items.contains("virtual line 2"))
        << items.join(", ").toStdString();
}

// However a monitor ends, what it offered is never listed again, and the
// next monitor gets the first label back.
TEST_F(VirtualLine, AMonitorThatEndedLeavesNothingListed) {
    engineSetPortLister([] { return QStringList(); });
    for (int signal : {SIGHUP, SIGPIPE, SIGKILL}) {
        SCOPED_TRACE(strsignal(signal));
        {
            Monitor monitor({"--virtual"});
            ASSERT_EQ(engineListPorts().size(), 1) << monitor.output().toStdString();
            // A clean end, not a crash or a sanitizer's report after the
            // link is gone; a kill leaves no status.
            EXPECT_EQ(monitor.interrupt(signal), signal == SIGKILL ? -1 : 0)
                << monitor.output().toStdString();
        }
        if (signal != SIGKILL) {
            // Its terminal or its output closed: it takes its line back.
            EXPECT_TRUE(QDir(folder_)
                            .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                            .isEmpty());
        }
        EXPECT_EQ(engineListPorts(), QStringList());
        EXPECT_EQ(engineVirtualLinePath("virtual line"), "");
        Monitor next({"--virtual"});
        EXPECT_TRUE(next.output().contains("pick \"virtual line\" and press Open"))
            << next.output().toStdString();
        EXPECT_EQ(next.interrupt(SIGTERM), 0);
    }
    engineSetPortLister(nullptr);
}

// A killed monitor's pty number goes to the next terminal the user opens:
// its left-over link must lead nowhere, so no frame lands in a shell.
TEST_F(VirtualLine, ALeftOverLinkToAReusedPtyIsNeitherListedNorOpened) {
    engineSetPortLister([] { return QStringList(); });
    {
        Monitor monitor({"--virtual"});
        monitor.interrupt(SIGKILL);
    }
    const QString link = folder_ + "/virtual line";
    ASSERT_TRUE(QFileInfo(link).isSymLink()) << "nothing can take it back after kill -9";
    test::Pty terminal; // the user's next terminal, very likely the same number
    QFile::remove(link);
    ASSERT_TRUE(QFile::link(QString::fromStdString(terminal.slaveName()), link));
    EXPECT_EQ(engineListPorts(), QStringList());
    testing::internal::CaptureStderr();
    EXPECT_NE(OpenComConfig(1, "virtual line", 9600, 0, 8, 1, 512, 512), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(ComErrorText(1),
              "virtual line: its monitor has ended; start kelvadro-monitor --virtual again");
    // What the panel would do next: send a frame. None reaches the shell.
    const std::string sent = frame(4, "01F4");
    EXPECT_LT(ComWrt(1, sent.data(), int(sent.size())), 0);
    EXPECT_EQ(terminal.readAll(50), "");
    CloseCom(1);
    engineSetPortLister(nullptr);
}

// Links the panel must neither list nor open: the folder or the link is
// not this user's alone, or the link leads to no device.
TEST_F(VirtualLine, ListsNothingItCannotTrust) {
    test::Pty pty;
    struct Case {
        const char *what;
        bool needsRoot;
        std::function<void(const QString &folder, const QString &link)> spoil;
    };
    const std::vector<Case> cases = {
        {"folder others may enter", false,
         [](const QString &folder, const QString &) { chmod(QFile::encodeName(folder), 0755); }},
        {"link owned by another user", true,
         [](const QString &, const QString &link) {
             ASSERT_EQ(lchown(QFile::encodeName(link), 65534, 65534), 0);
         }},
        {"link to a regular file", false,
         [](const QString &folder, const QString &link) {
             test::writeFile((folder + "/file").toStdString(), "x");
             QFile::remove(link);
             QFile::link(folder + "/file", link);
         }},
        {"link whose device is gone", false,
         [](const QString &, const QString &link) {
             QFile::remove(link);
             QFile::link("/dev/pts/999999", link);
         }},
        {"folder that is a link to a private folder", false,
         [](const QString &folder, const QString &) {
             QDir().rename(folder, folder + ".real");
             QFile::link(folder + ".real", folder);
         }},
        {"label that is not one", false,
         [](const QString &folder, const QString &link) {
             QFile::rename(link, folder + "/ttyS0");
         }},
    };
    engineSetPortLister([] { return QStringList(); });
    for (const Case &c : cases) {
        if (c.needsRoot && geteuid() != 0)
            continue; // giving a link to another user needs root
        SCOPED_TRACE(c.what);
        QDir(folder_).removeRecursively();
        QDir(folder_ + ".real").removeRecursively();
        QFile::remove(folder_);
        QString why;
        const QString link = engineOfferVirtualLine(QString::fromStdString(pty.slaveName()), &why);
        ASSERT_FALSE(link.isEmpty()) << why.toStdString();
        ASSERT_EQ(engineListPorts(), QStringList{link}); // trusted as made
        c.spoil(folder_, link);
        EXPECT_EQ(engineListPorts(), QStringList());
        EXPECT_EQ(engineDevicePath("virtual line"), "/dev/virtual line");
    }
    engineSetPortLister(nullptr);
}

} // namespace
