// The operator's language: the panel's labels, the reasons it gives and the
// monitor's messages in Korean under a Korean locale; the exact texts of the
// questions stay as they are.
#include "support.h"

#include "link/connection.h"
#include "platform/qt/core.h"

#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Checks Korean text in two ways: inside this process, through a panel loaded after the default
// locale is switched, and in a separate monitor process started with a Korean environment. The
// panel test goes from the labels to a failed port opening and then to a refused number. The
// monitor test gathers standard output until its closing hint arrives, then looks for the expected
// phrases.
TEST(Language, KoreanLocaleGivesKoreanPanelAndReasons) {
    QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
    engineInstallTranslations();
    QTemporaryDir dir;
    // The only port listed is a path in the fresh temporary directory where nothing was created,
    // so opening it fails.
    const int panel = test::loadProgramPanel(
        test::panelWithPorts(dir, {dir.filePath("unplugged").toStdString()}));
    ASSERT_GT(panel, 0);
    test::showActive(panel);
    QWidget *window = enginePanelWidget(panel);
    EXPECT_EQ(window->findChild<QLabel *>("portLabel")->text(), QString("포트(&P)"));
    auto *open = static_cast<QPushButton *>(engineControlWidget(panel, kelvadro::PANEL_OPEN));
    EXPECT_EQ(open->text(), QString("열기(&O)"));
    EXPECT_EQ(window->windowTitle(), QString("Kelvadro"));

    {
        test::Popups popups({0});
        QTest::mouseClick(open, Qt::LeftButton);
        test::pump();
        ASSERT_EQ(popups.asked().size(), 1u);
        // The question itself as it always was; the reason beneath in Korean.
        EXPECT_EQ(popups.asked()[0].text, "Comport Initialize error!\n Retry?");
        EXPECT_NE(popups.asked()[0].detail.find("찾을 수 없음: 어댑터가 뽑혔거나"),
                  std::string::npos)
            << popups.asked()[0].detail;
    }

    auto *station4 = static_cast<QDoubleSpinBox *>(engineControlWidget(panel, 8));
    station4->setFocus(Qt::TabFocusReason);
    // Read as a number, 1e3 would be 1000 and within 0 to 65535, yet the tooltip must report it as
    // not sent.
    QTest::keyClicks(station4, "1e3");
    QTest::keyClick(station4, Qt::Key_Return);
    EXPECT_TRUE(station4->toolTip().startsWith("전송 안 됨: 0부터 65535까지"))
        << station4->toolTip().toStdString();
    DiscardPanel(panel);
    // The default locale is process-wide, so later tests would inherit Korean.
    QLocale::setDefault(QLocale::c());
}

// The language comes from the locale the program starts under.
TEST(Language, MonitorSpeaksTheLanguageOfLang) {
    QTemporaryDir runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // These variables take precedence over LANG, so one inherited from the caller could decide the
    // language instead.
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
        env.remove(name);
    env.insert("LANG", "ko_KR.UTF-8");
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    QProcess monitor;
    monitor.setProcessEnvironment(env);
    monitor.start(MONITOR_EXE, {"--virtual"});
    ASSERT_TRUE(monitor.waitForStarted());
    QString out;
    QElapsedTimer clock;
    clock.start();
    // Output may come in pieces; the loop also ends when a wait fails or five seconds have passed.
    while (!out.contains("Ctrl+C") && clock.elapsed() < 5000 && monitor.waitForReadyRead(5000))
        out += QString::fromUtf8(monitor.readAllStandardOutput());
    monitor.terminate();
    monitor.waitForFinished();
    EXPECT_TRUE(out.contains("가상 회선: /dev/pts/")) << out.toStdString();
    EXPECT_TRUE(out.contains("포트 목록에서 \"virtual line\"을(를) 고르고")) << out.toStdString();
    EXPECT_TRUE(out.contains("Ctrl+C로 끝내면 요약을 보여 줍니다.")) << out.toStdString();
}

} // namespace
