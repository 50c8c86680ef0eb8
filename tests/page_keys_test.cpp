// Tab pages turned by key in the Qt engine, by the rule both engines share
// (page_keys.h): a press goes round, a held key (auto-repeat) stops at the
// first or last page, for Ctrl+Tab as for Ctrl+PgDn. Seen failing with
// Ctrl+Tab left to Qt's tab widget (a held one went round).
#include "support.h"
#include "platform/qt/engine_qt.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

class PageKeysTest : public test::PanelOnLine {
  protected:
    void SetUp() override {
        test::PanelOnLine::SetUp();
        reloadGood("stations on two pages");
    }
    QTabWidget *tabs() { return enginePanelWidget(handle_)->findChild<QTabWidget *>(); }
    // A key as the application delivers one to the focus widget (no
    // shortcut has these keys): the shortcut override first, then the
    // press, then the release.
    static void press(QWidget *to, Qt::Key key, Qt::KeyboardModifiers modifiers, bool held) {
        QKeyEvent override(QEvent::ShortcutOverride, key, modifiers, QString(), held);
        QApplication::sendEvent(to, &override);
        QKeyEvent down(QEvent::KeyPress, key, modifiers, QString(), held);
        QApplication::sendEvent(to, &down);
        QKeyEvent up(QEvent::KeyRelease, key, modifiers, QString(), held);
        QApplication::sendEvent(to, &up);
    }
};

TEST_F(PageKeysTest, APressGoesRoundAHeldKeyStopsAtTheLastPage) {
    ASSERT_NE(tabs(), nullptr);
    ASSERT_EQ(tabs()->count(), 2);
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    const struct {
        int from;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool held;
        int to;
    } rows[] = {
        {1, Qt::Key_PageDown, ctrl, true, 1},  {1, Qt::Key_PageDown, ctrl, false, 0},
        {0, Qt::Key_PageUp, ctrl, true, 0},    {0, Qt::Key_PageUp, ctrl, false, 1},
        {1, Qt::Key_Tab, ctrl, true, 1},       {1, Qt::Key_Tab, ctrl, false, 0},
        {0, Qt::Key_Backtab, ctrlShift, true, 0}, {0, Qt::Key_Backtab, ctrlShift, false, 1},
        {0, Qt::Key_Tab, ctrl, true, 1},       {1, Qt::Key_Backtab, ctrlShift, true, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message() << "from page " << row.from << ", key " << std::hex
                                        << int(row.key) << std::dec
                                        << (row.held ? ", held" : ", pressed"));
        tabs()->setCurrentIndex(row.from);
        QWidget *focus = field(row.from ? 6 : 1);
        focus->setFocus();
        QApplication::processEvents();
        press(focus, row.key, row.modifiers, row.held);
        QApplication::processEvents();
        EXPECT_EQ(tabs()->currentIndex(), row.to);
    }
}

} // namespace
