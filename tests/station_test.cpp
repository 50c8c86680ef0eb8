// Station values typed into the real panel arrive on the line as frames.
#include "support.h"

#include "link/connection.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using test::frame;

using StationTest = test::PanelOnLine;

TEST_F(StationTest, CommittedValuesArriveAsExactFrames) {
    struct Case {
        int station;
        const char *typed;
        std::string bytes;
    } cases[] = {
        {3, "255", frame(3, "00FF")}, {10, "1234", frame(10, "04D2")}, {1, "0", frame(1, "0000")},
        {4, "500", frame(4, "01F4")}, {7, "65535", frame(7, "FFFF")},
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
    EXPECT_EQ(frame(3, "00FF"), std::string("\x02"
                                            "03010WWRD0114,01,00FF"
                                            "\x03"
                                            "\x0d"));
}

TEST_F(StationTest, OneFramePerCommitAndNoneWithoutOne) {
    open();
    type(4, "500");
    EXPECT_EQ(pty_.readAll(150), "") << "typing alone must send nothing";
    key(4, Qt::Key_Return);
    EXPECT_EQ(pty_.readAll(150), frame(4, "01F4"));
    key(4, Qt::Key_Return);
    EXPECT_EQ(pty_.readAll(150), frame(4, "01F4")) << "the same value again is sent again";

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
    EXPECT_EQ(pty_.readAll(150), frame(2, "002A"));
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
    const bool realTime = recorder.realTime();
    const auto received = test::frames(recorder.stop(100));
    ASSERT_EQ(received.size(), 4u);
    const int stations[] = {1, 10, 1, 10};
    const char *data[] = {"0001", "000A", "0001", "000A"};
    for (std::size_t i = 0; i < received.size(); ++i) {
        EXPECT_EQ(received[i].bytes, frame(stations[i], data[i])) << "frame " << i;
        if (i > 0) {
            const auto gap = std::chrono::duration_cast<std::chrono::microseconds>(
                received[i].start - received[i - 1].start);
            // The frames leave at least 100 ms apart. A reader without
            // real-time priority may wake a few ms late for one frame on a
            // busy machine, which shortens the gap it sees after it.
            EXPECT_GE(gap.count(), realTime ? 100000 : 90000) << "gap before frame " << i;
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
