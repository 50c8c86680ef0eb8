// Station values typed into the real panel arrive on the line as frames.
#include "support.h"

#include "link/connection.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

std::string frame(const char *station, const char *data) {
    return std::string("\x02") + station + "010WWRD0114,01," + data + "\x03\r";
}

class StationTest : public testing::Test {
  protected:
    void SetUp() override {
        handle_ = test::loadProgramPanel(test::panelWithPorts(dir_, {pty_.slaveName()}));
        ASSERT_GT(handle_, 0);
        test::showActive(handle_);
    }
    void TearDown() override {
        if (kelvadro::popen == 1)
            CloseCom(kelvadro::port);
        DiscardPanel(handle_);
    }

    void open() {
        QTest::mouseClick(engineControlWidget(handle_, kelvadro::PANEL_OPEN), Qt::LeftButton);
        test::pump();
        ASSERT_EQ(kelvadro::popen, 1);
    }

    QDoubleSpinBox *field(int station) {
        return static_cast<QDoubleSpinBox *>(engineControlWidget(handle_, 12 - station));
    }

    void type(int station, const char *text) {
        field(station)->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(field(station), text);
        test::pump();
    }

    void key(int station, Qt::Key k) {
        QTest::keyClick(field(station), k);
        test::pump();
    }

    test::Pty pty_;
    QTemporaryDir dir_;
    int handle_ = -1;
};

TEST_F(StationTest, CommittedValuesArriveAsExactFrames) {
    struct Case {
        int station;
        const char *typed;
        std::string bytes;
    } cases[] = {
        {3, "255", frame("03", "00FF")},   {10, "1234", frame("10", "04D2")},
        {1, "0", frame("01", "0000")},     {4, "500", frame("04", "01F4")},
        {7, "65535", frame("07", "FFFF")},
    };
    open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.station);
        type(c.station, c.typed);
        key(c.station, Qt::Key_Return);
        EXPECT_EQ(pty_.readAll(150), c.bytes);
        // The field keeps what the operator entered.
        EXPECT_EQ(field(c.station)->text(), c.typed);
    }
    // The helper itself, checked once against the bytes spelled out.
    EXPECT_EQ(frame("03", "00FF"), std::string("\x02"
                                               "03010WWRD0114,01,00FF"
                                               "\x03"
                                               "\x0d"));
}

TEST_F(StationTest, OneFramePerCommitAndNoneWithoutOne) {
    open();
    type(4, "500");
    EXPECT_EQ(pty_.readAll(150), "") << "typing alone must send nothing";
    key(4, Qt::Key_Return);
    EXPECT_EQ(pty_.readAll(150), frame("04", "01F4"));
    key(4, Qt::Key_Return);
    EXPECT_EQ(pty_.readAll(150), frame("04", "01F4")) << "the same value again is sent again";

    field(1)->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 12; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    test::pump();
    EXPECT_EQ(pty_.readAll(200), "") << "tabbing through the fields must send nothing";
}

TEST_F(StationTest, ACommitBeforeTheOpenIsNeverSent) {
    type(2, "42");
    key(2, Qt::Key_Return);
    EXPECT_EQ(field(2)->value(), 42.0);
    open();
    EXPECT_EQ(pty_.readAll(300), "") << "nothing then, nothing later";
    key(2, Qt::Key_Return);
    EXPECT_EQ(pty_.readAll(150), frame("02", "002A"));
}

TEST_F(StationTest, QuickCommitsArriveInOrderAtLeast100msApart) {
    open();
    type(1, "1");
    key(1, Qt::Key_Return);
    type(10, "10");
    key(10, Qt::Key_Return);
    pty_.readAll(150);
    test::Recorder recorder(pty_);
    // Both Enters are queued before the first is handled, as when the
    // operator is quicker than the line.
    for (int station : {1, 10, 1, 10}) {
        QCoreApplication::postEvent(
            field(station), new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
        QCoreApplication::postEvent(
            field(station), new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier));
    }
    test::pump();
    const auto received = test::frames(recorder.stop(100));
    ASSERT_EQ(received.size(), 4u);
    const char *stations[] = {"01", "10", "01", "10"};
    const char *data[] = {"0001", "000A", "0001", "000A"};
    for (std::size_t i = 0; i < received.size(); ++i) {
        EXPECT_EQ(received[i].bytes, frame(stations[i], data[i])) << "frame " << i;
        if (i > 0) {
            const auto gap = std::chrono::duration_cast<std::chrono::microseconds>(
                received[i].start - received[i - 1].start);
            // The frames leave 100 ms apart; the reading thread may wake a
            // few ms late for one frame on a busy machine, which shortens
            // the gap it sees after it. Back-to-back frames would show ~0.
            EXPECT_GE(gap.count(), 90000) << "gap before frame " << i;
        }
    }
}

TEST_F(StationTest, AFailedSendAsksAndRetriesOnYes) {
    open();
    pty_.closeMaster(); // the adapter is unplugged
    test::pump(50);
    test::Popups popups({1, 0});
    testing::internal::CaptureStderr();
    type(4, "500");
    key(4, Qt::Key_Return);
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(popups.asked().size(), 2u);
    for (const auto &asked : popups.asked()) {
        EXPECT_EQ(asked.title, "Error!!");
        EXPECT_EQ(asked.text, "Station 04 send error!\n Retry?");
    }
    EXPECT_EQ(field(4)->value(), 500.0);

    // Still running; the exit goes as usual.
    popups.answer({1});
    enginePanelWidget(handle_)->close();
    test::pump();
    EXPECT_EQ(RunUserInterface(), 0);
    EXPECT_EQ(popups.asked().size(), 3u);
    EXPECT_EQ(popups.asked().back().title, "주의!");
    kelvadro::popen = 0;
}

} // namespace
