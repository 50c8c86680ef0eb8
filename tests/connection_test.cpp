// Opening the serial line from the panel, with a pseudo-terminal as the far
// end, and the engine's port operations under a failing or chatty device.
#include "support.h"

#include "link/connection.h"
#include "platform/qt/port_ring.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

namespace {

const char *const kRetryTitle = "Error!!";
const char *const kRetryText = "Comport Initialize error!\n Retry?";

// Tests fill handle_ first, mostly through load(), because pressOpen() and enabled() both look
// their controls up through it.
class ConnectionTest : public testing::Test {
  protected:
    // The program's popen and port are globals that outlive a test, so a line left open is closed
    // here before its panel goes. This runs after a failed ASSERT as well; handle_ is then still
    // -1 if no panel was loaded, and nothing is discarded.
    void TearDown() override {
        if (kelvadro::popen == 1)
            CloseCom(kelvadro::port);
        if (handle_ > 0)
            DiscardPanel(handle_);
    }

    // The ports become the items of the panel's ring. A failed ASSERT_GT leaves this helper, not
    // the test that called it.
    void load(const std::vector<std::string> &ports) {
        handle_ = test::loadProgramPanel(test::panelWithPorts(dir_, ports));
        ASSERT_GT(handle_, 0);
        test::showActive(handle_);
    }

    // The pump lets events that the click has queued run before the test looks at the result.
    void pressOpen() {
        QTest::mouseClick(engineControlWidget(handle_, kelvadro::PANEL_OPEN), Qt::LeftButton);
        test::pump();
    }

    bool enabled(int control) { return engineControlWidget(handle_, control)->isEnabled(); }

    QTemporaryDir dir_;
    int handle_ = -1;
};

TEST_F(ConnectionTest, OpenSetsTheLineTo9600_8N1RawAndDimsTheControls) {
    test::Pty pty;
    // The driver's short form: "pts/N" for /dev/pts/N.
    load({pty.slaveName().substr(5)});
    // No answer is queued, since this open must succeed without a question.
    test::Popups popups;
    pressOpen();
    EXPECT_TRUE(popups.asked().empty());
    EXPECT_EQ(kelvadro::popen, 1);
    EXPECT_EQ(kelvadro::port, 1);
    EXPECT_FALSE(enabled(kelvadro::PANEL_OPEN));
    EXPECT_FALSE(enabled(kelvadro::PANEL_PORT));

    termios tio{};
    // On Linux the master of a pseudo-terminal reports the settings of the slave side, so the far
    // end can read what the engine set on its own descriptor.
    ASSERT_EQ(tcgetattr(pty.master(), &tio), 0);
    EXPECT_EQ(cfgetospeed(&tio), B9600);
    EXPECT_EQ(cfgetispeed(&tio), B9600);
    // CSIZE is a mask of several bits, so the field is compared with CS8 as a whole. The flags
    // below are single bits that must all be clear: no parity, one stop bit, no RTS/CTS.
    EXPECT_EQ(tio.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    // Any of these would alter or swallow bytes on the way in: ICRNL turns the \r that ends a
    // frame into \n, IXON takes 0x11 and 0x13 as flow control, and ISTRIP cuts the eighth bit.
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | IXANY | ICRNL | INLCR | ISTRIP), 0u);
    // With ICANON set, input would wait for a line end; with ECHO, what the device sends would go
    // back to it.
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    EXPECT_EQ(tio.c_oflag & OPOST, 0u);
}

// A fixed list, so the result doesn't depend on the machine running the tests. The full paths make
// the duplicate check match "/dev/ttyS3" against the panel's short "ttyS3".
QStringList machinePorts() {
    return {"/dev/ttyS3", "/dev/ttyUSB0", "/dev/ttyACM1"};
}

TEST_F(ConnectionTest, RingListsPanelItemsInOrderThenTheMachinesPorts) {
    engineSetPortLister(machinePorts);
    const std::vector<std::string> fixed = {"/dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0",
                                            "ttyUSB9", "ttyS3"};
    // ttyS3 is the panel's already, so the machine's is not repeated.
    const std::vector<std::string> expected = {fixed[0], fixed[1], fixed[2], "ttyUSB0", "ttyACM1"};
    load(fixed);
    auto *ring = static_cast<QComboBox *>(engineControlWidget(handle_, kelvadro::PANEL_PORT));
    std::vector<std::string> items;
    for (int i = 0; i < ring->count(); ++i)
        items.push_back(ring->itemText(i).toStdString());
    // Three panel items and three machine ports less one duplicate make five. Panel items keep
    // their text as written, while the machine's lose their "/dev/".
    EXPECT_EQ(items, expected);
    EXPECT_EQ(ring->currentIndex(), 0);
    int value = 0;
    // The ring's value counts from 1 and Qt's index from 0, so index 1 must read back as 2.
    ring->setCurrentIndex(1);
    EXPECT_EQ(GetCtrlVal(handle_, kelvadro::PANEL_PORT, &value), 0);
    EXPECT_EQ(value, 2);
    // The lister is set for the engine, not for one panel, so it is taken back before later tests
    // run.
    engineSetPortLister(nullptr);
}

TEST_F(ConnectionTest, FailedOpenAsksAndNoLeavesTheConnectionClosed) {
    const std::string device = dir_.filePath("no-such-tty").toStdString();
    load({device});
    // One answer is queued, 0 for No; 1 would try the open again.
    test::Popups popups({0});
    testing::internal::CaptureStderr();
    pressOpen();
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(popups.asked().size(), 1u);
    EXPECT_EQ(popups.asked()[0].title, kRetryTitle);
    EXPECT_EQ(popups.asked()[0].text, kRetryText);
    EXPECT_EQ(kelvadro::popen, 0);
    EXPECT_TRUE(enabled(kelvadro::PANEL_OPEN));
    EXPECT_TRUE(enabled(kelvadro::PANEL_PORT));
    // Which device and why, on the screen and on stderr alike.
    const std::string why = device + ": not found: the adapter is unplugged, or the name is wrong";
    EXPECT_EQ(popups.asked()[0].detail, why);
    // rfind with position 0 matches at the very start or not at all, so the reason must be the
    // first line on stderr.
    EXPECT_EQ(err.rfind("kelvadro: " + why + "\n", 0), 0u) << err;

    // Open stays usable: a second try asks again.
    popups.answer({0});
    testing::internal::CaptureStderr();
    pressOpen();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(popups.asked().size(), 2u);
}

TEST_F(ConnectionTest, RetryOpensOnceTheDeviceExists) {
    test::Pty pty;
    // A stable name, as /dev/serial/by-id/ gives, that appears while the
    // operator is being asked.
    const std::string link = dir_.filePath("by-id-station-line").toStdString();
    load({link});
    test::Popups popups({1, 1});
    // The first open fails, and so does the first retry, as the link is still absent. The second
    // question creates it, and the second retry opens the line: two questions in all.
    popups.onAsk = [&](std::size_t n) {
        if (n == 1) {
            ASSERT_EQ(symlink(pty.slaveName().c_str(), link.c_str()), 0);
        }
    };
    testing::internal::CaptureStderr();
    pressOpen();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(popups.asked().size(), 2u);
    EXPECT_EQ(popups.unexpected(), 0);
    EXPECT_EQ(kelvadro::popen, 1);
    EXPECT_FALSE(enabled(kelvadro::PANEL_OPEN));
    EXPECT_FALSE(enabled(kelvadro::PANEL_PORT));
}

TEST_F(ConnectionTest, EmptyRingFailsThroughTheQuestion) {
    handle_ = test::loadProgramPanel(test::shippedPanelPath());
    ASSERT_GT(handle_, 0);
    // With its items cleared the combo box has no current item, so there is no device name to
    // open.
    static_cast<QComboBox *>(engineControlWidget(handle_, kelvadro::PANEL_PORT))->clear();
    test::Popups popups({0});
    testing::internal::CaptureStderr();
    pressOpen();
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(popups.asked().size(), 1u);
    EXPECT_EQ(popups.asked()[0].text, kRetryText);
    EXPECT_EQ(kelvadro::popen, 0);
}

using test::Holder;

TEST(LineOwnership, OnlyOneProgramHoldsALine) {
    test::Pty pty;
    {
        Holder other(pty.slaveName());
        ASSERT_EQ(other.result(), 0);
        testing::internal::CaptureStderr();
        // The other holder is still in scope, so this open must fail, and the message must name
        // the line.
        EXPECT_LT(OpenComConfig(1, pty.slaveName().c_str(), 9600, 0, 8, 1, 512, 512), 0);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(pty.slaveName()), std::string::npos) << err;
    }
    // Freed at once when the other one closes it; then it is ours alone.
    ASSERT_EQ(OpenComConfig(1, pty.slaveName().c_str(), 9600, 0, 8, 1, 512, 512), 0);
    {
        Holder other(pty.slaveName());
        EXPECT_NE(other.result(), 0);
    }
    EXPECT_EQ(CloseCom(1), 0);
    // A fresh holder succeeding proves that CloseCom gave up the claim as well as the number.
    Holder after(pty.slaveName());
    EXPECT_EQ(after.result(), 0);
}

TEST(PortOperations, RefuseAPortThatIsNotOpen) {
    const char frame[] = "x";
    EXPECT_LT(SetComTime(5, 0.1), 0);
    EXPECT_LT(ComWrt(5, frame, 1), 0);
    EXPECT_LT(CloseCom(5), 0);
}

// User and system time of the whole process. Time spent waiting adds nothing, so a busy loop
// stands out: 1 s user and 250000 us system give 1250000.
long cpuMicroseconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000L + usage.ru_utime.tv_usec +
           usage.ru_stime.tv_usec;
}

// The second field of statm is the resident size in pages; with 4096-byte pages, 500 pages give
// 2000 KiB. The result is 0 when it can't be read.
long residentKilobytes() {
    long pages = 0, resident = 0;
    FILE *f = std::fopen("/proc/self/statm", "r");
    if (f) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

TEST_F(ConnectionTest, AHungUpDeviceCostsNoCpuAndWritesFail) {
    test::Pty pty;
    load({pty.slaveName()});
    pressOpen();
    ASSERT_EQ(kelvadro::popen, 1);
    testing::internal::CaptureStderr();
    pty.closeMaster();
    const long before = cpuMicroseconds();
    test::pump(1000);
    const long used = cpuMicroseconds() - before;
    const std::string err = testing::internal::GetCapturedStderr();
    // A descriptor that has hung up stays ready, so a loop still watching it would spin and use
    // about 1000000 us in this second. A fifth of that is the limit.
    EXPECT_LT(used, 200000) << "CPU time in the second after the hang-up, us";
    // Exactly one line: the hang-up is reported, and not repeated.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;

    testing::internal::CaptureStderr();
    EXPECT_LT(ComWrt(kelvadro::port, "\x02", 1), 0);
    testing::internal::GetCapturedStderr();
    // The panel stays as it was.
    EXPECT_EQ(kelvadro::popen, 1);
    EXPECT_FALSE(enabled(kelvadro::PANEL_OPEN));
}

TEST_F(ConnectionTest, AFloodFromTheLineIsDroppedBeyondTheInputQueue) {
    test::Pty pty;
    load({pty.slaveName()});
    pressOpen();
    ASSERT_EQ(kelvadro::popen, 1);
    test::pump(50);
    const long before = residentKilobytes();
    const std::string chunk(4096, 'A');
    std::size_t sent = 0;
    QElapsedTimer clock;
    clock.start();
    // 1 MiB is 256 chunks of 4096 bytes. The time limit turns a stalled line into a failed check
    // below instead of an endless loop.
    while (sent < (1u << 20) && clock.elapsed() < 20000) {
        const ssize_t n = write(pty.master(), chunk.data(), chunk.size());
        if (n > 0)
            sent += std::size_t(n);
        // The engine reads the line while events run; without this the kernel's buffer would fill
        // and the writes stall.
        test::pump();
    }
    test::pump(100);
    // The limit of 1024 KiB equals what was sent, so an engine that kept the whole flood would
    // reach it.
    const long grown = residentKilobytes() - before;
    EXPECT_GE(sent, 1u << 20) << "the far end could not write 1 MB";
#ifndef __SANITIZE_ADDRESS__
    // AddressSanitizer holds freed memory back on purpose; the figure means
    // something only without it.
    EXPECT_LT(grown, 1024) << "resident size grew by " << grown << " KiB";
#else
    (void)grown;
#endif
    // The panel still works: a value typed in goes out.
    auto *station4 = engineControlWidget(handle_, kelvadro::ControlOfStation(4));
    // Focus by Tab selects the field's text, so the typed digits replace it.
    station4->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(station4, "500");
    QTest::keyClick(station4, Qt::Key_Return);
    // 500 is 01F4 in hexadecimal. The literal is split after \x02 because a hex escape takes in
    // all hex digits that follow, and "04010" would become part of it.
    EXPECT_EQ(pty.readAll(200), "\x02"
                                "04010WWRD0114,01,01F4\x03\r");
}

class ExitTest : public ConnectionTest {
  protected:
    // The popups live for one request, so its answers can't serve a later one, and a question
    // beyond those queued shows up in unexpected().
    void requestClose(std::vector<int> answers) {
        test::Popups popups(std::move(answers));
        enginePanelWidget(handle_)->close();
        test::pump();
        EXPECT_EQ(popups.unexpected(), 0);
    }
};

TEST_F(ExitTest, YesWithThePortOpenClosesTheDevice) {
    test::Pty pty;
    load({pty.slaveName()});
    pressOpen();
    ASSERT_EQ(kelvadro::popen, 1);
    requestClose({0});
    EXPECT_FALSE(pty.hungUp(100)) << "No must keep the port open";
    requestClose({1});
    EXPECT_TRUE(pty.hungUp(2000));
    // The Yes came before the loop was started, so the quit must be remembered: the loop has to
    // return 0 here, not wait for another event.
    EXPECT_EQ(RunUserInterface(), 0);
    kelvadro::popen = 0; // closed by the exit; nothing left for TearDown
}

TEST_F(ExitTest, YesWithoutAnOpenPortClosesNothing) {
    // The engine has a line open under the number the ring would give, but
    // the program never opened it (popen is 0): the exit must not touch it.
    test::Pty pty;
    load({dir_.filePath("absent").toStdString(), pty.slaveName()});
    {
        test::Popups no({0});
        testing::internal::CaptureStderr();
        pressOpen(); // fails: port 1 is "absent"
        testing::internal::GetCapturedStderr();
    }
    ASSERT_EQ(kelvadro::popen, 0);
    // A failed open still leaves the ring's number in port, so the exit must go by popen. The next
    // line opens that same number behind the program's back.
    ASSERT_EQ(kelvadro::port, 1);
    ASSERT_EQ(OpenComConfig(1, pty.slaveName().c_str(), 9600, 0, 8, 1, 512, 512), 0);
    requestClose({1});
    EXPECT_EQ(RunUserInterface(), 0);
    EXPECT_FALSE(pty.hungUp(200));
    // Both bytes being accepted shows the port is still open. TearDown skips it, as popen is 0, so
    // the test closes it itself.
    EXPECT_EQ(ComWrt(1, "ok", 2), 2);
    CloseCom(1);
}

} // namespace
