// What the operator's keys, mouse and window manager turn into: commits of
// station values, and the panel's close request.
#include "support.h"

#include "app/shell.h"
#include "link/connection.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

struct Commit {
    int station;
    float value;
    // Exact comparison of floats works here because the expected values are small whole numbers,
    // which a float holds exactly.
    bool operator==(const Commit &o) const { return station == o.station && value == o.value; }
};

std::ostream &operator<<(std::ostream &out, const Commit &c) {
    return out << "{station " << c.station << ", " << c.value << "}";
}

// Both lists are filled by the callbacks below and outlive a test, so tests clear them before the
// part they measure.
std::vector<Commit> commits;
std::vector<int> panelEvents;

// Events other than a commit are passed over. The value is read back from the control inside the
// callback, so the list holds what a callback would see at that moment, in order.
int recordCommit(int panel, int control, int event, void *, int, int) {
    float value = -1;
    if (event == EVENT_COMMIT && GetCtrlVal(panel, control, &value) == 0)
        commits.push_back({kelvadro::StationOfControl(control), value});
    return 0;
}

int recordPanel(int, int event, void *, int, int) {
    panelEvents.push_back(event);
    return 0;
}

int ignore(int, int, int, void *, int, int) {
    return 0;
}

// Control callbacks stand in the second column and panel callbacks in the third, the other being
// null. The count passed to RegisterCallbacks must match the rows.
const CallbackEntry kRecording[] = {
    {"pnl", nullptr, recordPanel},
    {"cmdCom", ignore, nullptr},
    {"SetNum", recordCommit, nullptr},
};

enum Action { Type, Key, ShiftTab, Wheel, Click, FocusStation };
// Type uses text and Key uses key; the defaults let other steps leave both out.
struct Step {
    Action action;
    int station; // the field acted on (the focused one for Key/ShiftTab)
    const char *text = "";
    Qt::Key key = Qt::Key_unknown;
};

struct CommitCase {
    const char *name;
    std::vector<Step> steps;
    std::vector<Commit> expected;
};

// Two rules run through the rows: Enter commits even an unchanged value, while leaving a field
// commits only an edit made since the last commit. In "editing again after enter", Enter sends 12,
// then typing 3 and Tab sends 3, not 123, so typing after Enter must replace the old text.
const CommitCase kCommitCases[] = {
    {"enter commits", {{Type, 4, "500"}, {Key, 4, "", Qt::Key_Return}}, {{4, 500}}},
    {"keypad enter commits", {{Type, 4, "77"}, {Key, 4, "", Qt::Key_Enter}}, {{4, 77}}},
    {"typing alone commits nothing", {{Type, 4, "500"}}, {}},
    {"enter again on an unchanged value commits again",
     {{Type, 4, "500"}, {Key, 4, "", Qt::Key_Return}, {Key, 4, "", Qt::Key_Return}},
     {{4, 500}, {4, 500}}},
    {"enter on a field never edited commits its value",
     {{FocusStation, 1}, {Key, 1, "", Qt::Key_Return}},
     {{1, 0}}},
    {"leaving after an edit commits once", {{Type, 3, "12"}, {Key, 3, "", Qt::Key_Tab}}, {{3, 12}}},
    {"leaving backwards after an edit commits once", {{Type, 3, "12"}, {ShiftTab, 3}}, {{3, 12}}},
    {"leaving after enter commits nothing more",
     {{Type, 3, "12"}, {Key, 3, "", Qt::Key_Return}, {Key, 3, "", Qt::Key_Tab}},
     {{3, 12}}},
    {"editing again after enter commits on leaving",
     {{Type, 3, "12"}, {Key, 3, "", Qt::Key_Return}, {Type, 3, "3"}, {Key, 3, "", Qt::Key_Tab}},
     {{3, 12}, {3, 3}}},
    {"tabbing through every field commits nothing",
     {{FocusStation, 1},
      {Key, 1, "", Qt::Key_Tab},
      {Key, 2, "", Qt::Key_Tab},
      {Key, 3, "", Qt::Key_Tab},
      {Key, 4, "", Qt::Key_Tab},
      {Key, 5, "", Qt::Key_Tab},
      {Key, 6, "", Qt::Key_Tab},
      {Key, 7, "", Qt::Key_Tab},
      {Key, 8, "", Qt::Key_Tab},
      {Key, 9, "", Qt::Key_Tab},
      {Key, 10, "", Qt::Key_Tab}},
     {}},
    {"arrow and page keys neither step nor commit",
     {{FocusStation, 5},
      {Key, 5, "", Qt::Key_Up},
      {Key, 5, "", Qt::Key_Up},
      {Key, 5, "", Qt::Key_PageUp},
      {Key, 5, "", Qt::Key_Down},
      {Key, 5, "", Qt::Key_Tab}},
     {}},
    {"the wheel neither steps nor commits",
     {{FocusStation, 5}, {Wheel, 5}, {Wheel, 5}, {Key, 5, "", Qt::Key_Tab}},
     {}},
    {"clicking another field after an edit commits once",
     {{Type, 2, "9"}, {Click, 7}, {Click, 2}, {Click, 7}},
     {{2, 9}}},
};

void PrintTo(const CommitCase &c, std::ostream *out) {
    *out << c.name;
}

class CommitTest : public testing::TestWithParam<CommitCase> {
  protected:
    // The recording table is registered before the panel is loaded, so the panel's callbacks come
    // from it. Clearing commits last keeps anything from loading and showing out of the count.
    void SetUp() override {
        RegisterCallbacks(kRecording, 3);
        handle_ = LoadPanel(0, test::shippedPanelPath().c_str(), 1);
        ASSERT_GT(handle_, 0);
        test::showActive(handle_);
        commits.clear();
    }
    void TearDown() override { DiscardPanel(handle_); }

    QDoubleSpinBox *field(int station) {
        return static_cast<QDoubleSpinBox *>(
            engineControlWidget(handle_, kelvadro::ControlOfStation(station)));
    }

    // Stations are numbered from 1 to 10, and field() is looked up even for steps that act on the
    // focused widget.
    void run(const Step &step) {
        QDoubleSpinBox *f = field(step.station);
        switch (step.action) {
        case FocusStation:
            f->setFocus(Qt::TabFocusReason);
            break;
        case Type:
            if (!f->hasFocus())
                f->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(f, step.text);
            break;
        case Key:
            // Keys go to whatever has the focus, as from a real keyboard. In the row that tabs
            // through all fields, each Tab therefore starts from where the previous one landed.
            QTest::keyClick(QApplication::focusWidget(), step.key);
            break;
        case ShiftTab:
            // Qt reports Shift+Tab as a key of its own, Backtab, with the Shift modifier still
            // set.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            break;
        case Wheel: {
            const QPointF at(f->width() / 2.0, f->height() / 2.0);
            // An angle delta of 120 is one notch of an ordinary wheel, which would step a plain
            // spin box by one.
            QWheelEvent wheel(at, f->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(f, &wheel);
            break;
        }
        case Click:
            QTest::mouseClick(f, Qt::LeftButton);
            break;
        }
        // Events set off by one step are handled before the next, so a commit lands in the right
        // order.
        test::pump();
    }

    int handle_ = -1;
};

TEST_P(CommitTest, CommitsOnlyOnPurpose) {
    const CommitCase &c = GetParam();
    // Values are taken before the first step, station 1 at index 0, to compare with at the end.
    std::vector<float> before;
    for (int station = 1; station <= 10; ++station)
        before.push_back(float(field(station)->value()));
    for (const Step &step : c.steps)
        run(step);
    // The whole lists are compared, so a missing, repeated or reordered commit fails.
    EXPECT_EQ(commits, c.expected);
    // Nothing but typing changes a value.
    for (int station = 1; station <= 10; ++station) {
        bool typed = false;
        // Steps of type Type exempt their own station alone: a case that types into 2 and clicks 7
        // still checks 7.
        for (const Step &step : c.steps)
            typed |= step.action == Type && step.station == station;
        if (!typed) {
            EXPECT_EQ(field(station)->value(), before[station - 1]) << "station " << station;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, CommitTest, testing::ValuesIn(kCommitCases),
                         [](const testing::TestParamInfo<CommitCase> &row) {
                             // Test names can't hold spaces, so the readable case name is
                             // converted first.
                             return test::testName(row.param.name);
                         });

// Here the panel is loaded with loadProgramPanel() instead of the recording table, so a close
// request reaches the program's own question.
class ShellTest : public testing::Test {
  protected:
    void SetUp() override {
        handle_ = test::loadProgramPanel(test::shippedPanelPath());
        ASSERT_GT(handle_, 0);
        test::showActive(handle_);
    }
    void TearDown() override { DiscardPanel(handle_); }
    int handle_ = -1;
};

TEST_F(ShellTest, CloseRequestAsksAndOnlyYesEndsTheLoop) {
    test::Popups popups({0, 1});
    QWidget *window = enginePanelWidget(handle_);
    bool closedEarly = false;
    // The loop below blocks, so both closes are queued beforehand. At 50 ms the answer is No; at
    // 400 ms the window must still be up with one question asked, and the second close gets Yes.
    QTimer::singleShot(50, [&] { window->close(); });
    QTimer::singleShot(400, [&] {
        // Still running, the window still up, after the No.
        closedEarly = !window->isVisible() || popups.asked().size() != 1;
        window->close();
    });
    QTimer guard;
    guard.setSingleShot(true);
    // If the loop fails to end, this makes it return -77 after five seconds, and the check for 0
    // fails instead of hanging.
    QObject::connect(&guard, &QTimer::timeout, [] { QuitUserInterface(-77); });
    guard.start(5000);
    EXPECT_EQ(RunUserInterface(), 0);
    EXPECT_FALSE(closedEarly);
    ASSERT_EQ(popups.asked().size(), 2u);
    for (const auto &asked : popups.asked()) {
        EXPECT_EQ(asked.title, "주의!");
        EXPECT_EQ(asked.text, "프로그램을 종료하시겠습니까?");
    }
    EXPECT_EQ(popups.unexpected(), 0);
}

TEST(ConfirmPopup, ClosingTheQuestionCountsAsNo) {
    QString title, text;
    // ConfirmPopup waits for its answer, so the close is scheduled before the call and runs while
    // the question is up.
    QTimer::singleShot(50, [&] {
        QWidget *box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        box->close();
    });
    EXPECT_EQ(ConfirmPopup("Error!!", "Line 1\n Line 2 <b>not bold</b>"), 0);
    EXPECT_EQ(title, "Error!!");
}

TEST_F(ShellTest, PanelGetsCloseAndFocusEvents) {
    // Being static, the table stays valid after the test returns.
    static const CallbackEntry recording[] = {
        {"pnl", nullptr, recordPanel}, {"cmdCom", ignore, nullptr}, {"SetNum", ignore, nullptr}};
    RegisterCallbacks(recording, 3);
    // The panel from SetUp was loaded before this table was registered, so it is discarded and
    // loaded anew.
    DiscardPanel(handle_);
    handle_ = LoadPanel(0, test::shippedPanelPath().c_str(), 1);
    ASSERT_GT(handle_, 0);
    // Cleared before the window is shown, so that the focus event from showing it counts as the
    // first one expected.
    panelEvents.clear();
    test::showActive(handle_);
    QWidget *window = enginePanelWidget(handle_);
    // recordPanel notes the close and does nothing more, so close() must return false and the
    // window stay up.
    EXPECT_FALSE(window->close()); // the panel decides, not the window
    EXPECT_TRUE(window->isVisible());
    QWidget other;
    other.show();
    // Activating a second window takes the focus away from the panel, which gives the last of the
    // three events.
    QApplication::setActiveWindow(&other);
    test::pump(50);
    const std::vector<int> expected = {EVENT_GOT_FOCUS, EVENT_CLOSE, EVENT_LOST_FOCUS};
    EXPECT_EQ(panelEvents, expected);
}

} // namespace
