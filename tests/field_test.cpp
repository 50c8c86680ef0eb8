// A station field sends exactly the number typed, or nothing and says so:
// in every locale, with any restyled panel file, under held and odd keys.
#include "support.h"
#include "panel_files.h"
#include "typed_texts.h"

#include "link/connection.h"
#include "platform/field_text.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QImage>
#include <QPixmap>
#include <QTabWidget>

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

using test::frame;
using test::kTyped;
using test::Typed;

// Station fields as an integrator might leave them after Qt Designer. The
// shipped file leaves range and decimals at Designer's defaults (0 ... 99.99,
// 2 decimals); a narrowed file says 0 decimals and at most 65535, as panel
// files once did; a loosened one asks for everything a field must not do.
enum class Panel { Shipped, Narrowed, Loosened };

std::string restyled(Panel panel, std::string text) {
    if (panel == Panel::Shipped)
        return text;
    const std::string buttons = "<property name=\"buttonSymbols\">\n"
                                "         <enum>QAbstractSpinBox::NoButtons</enum>\n"
                                "        </property>\n";
    const std::string instead =
        panel == Panel::Narrowed
            ? "<property name=\"decimals\"><number>0</number></property>\n"
              "<property name=\"maximum\"><double>65535.0</double></property>\n" +
                  buttons
            : "<property name=\"maximum\"><double>1000000000.0</double></property>\n"
              "<property name=\"minimum\"><double>-1000.0</double></property>\n"
              "<property name=\"decimals\"><number>4</number></property>\n"
              "<property name=\"suffix\"><string> V</string></property>\n"
              "<property name=\"prefix\"><string>=</string></property>\n"
              "<property name=\"specialValueText\"><string>off</string></property>\n"
              "<property name=\"wrapping\"><bool>true</bool></property>\n"
              "<property name=\"singleStep\"><double>1000.0</double></property>\n"
              "<property name=\"locale\"><locale language=\"German\" country=\"Germany\"/>"
              "</property>\n"
              "<property name=\"buttonSymbols\"><enum>QAbstractSpinBox::UpDownArrows</enum>"
              "</property>\n";
    int edited = 0;
    for (std::size_t at = 0; (at = text.find(buttons, at)) != std::string::npos; ++edited) {
        text.replace(at, buttons.size(), instead);
        at += instead.size();
    }
    EXPECT_EQ(edited, 10) << "the shipped panel's station fields changed";
    return text;
}

struct Setting {
    const char *locale;
    Panel panel;
};

void PrintTo(const Setting &s, std::ostream *out) {
    *out << s.locale << " " << int(s.panel);
}

class TypedTextTest : public test::PanelOnLine, public testing::WithParamInterface<Setting> {
  protected:
    void SetUp() override {
        QLocale::setDefault(QLocale(GetParam().locale));
        test::PanelOnLine::SetUp();
        if (GetParam().panel != Panel::Shipped)
            reload(writePanel(restyled(
                GetParam().panel, test::readFile(test::panelWithPorts(dir_, {pty_.slaveName()})))));
        open();
    }
    void TearDown() override {
        test::PanelOnLine::TearDown();
        QLocale::setDefault(QLocale::c());
    }

    std::string writePanel(const std::string &text) {
        const std::string path = dir_.filePath("restyled.uir").toStdString();
        test::writeFile(path, text);
        return path;
    }

    // D and O in a row's text, for this locale: its decimal separator and
    // another one; with localDigits, its own digits for the ASCII ones.
    static std::string spelled(const char *text, bool localDigits = false) {
        const QLocale locale;
        const QString separator = locale.decimalPoint();
        const QString other = separator == "." ? "," : ".";
        const char32_t zero = locale.zeroDigit().toStdU32String()[0];
        QString out;
        for (const char *c = text; *c; ++c) {
            if (*c == 'D')
                out += separator;
            else if (*c == 'O')
                out += other;
            else if (localDigits && *c >= '0' && *c <= '9')
                out += QString::fromStdU32String(std::u32string(1, zero + (*c - '0')));
            else
                out += QLatin1Char(*c);
        }
        return out.toStdString();
    }
};

TEST_P(TypedTextTest, SendsExactlyTheNumberTypedOrNothing) {
    ASSERT_EQ(QLocale().decimalPoint() == ",", std::string(GetParam().locale) == "de_DE");
    const bool ownDigits = QLocale().zeroDigit() != "0";
    int station = 1;
    for (const Typed &row : kTyped) {
        for (bool localDigits : {false, true}) {
            if (localDigits && !ownDigits)
                continue;
            for (Qt::Key commit : {Qt::Key_Return, Qt::Key_Tab}) {
                const std::string typed = spelled(row.typed, localDigits);
                SCOPED_TRACE(testing::Message() << "typed \"" << typed << "\", committed by "
                                                << (commit == Qt::Key_Return ? "Enter" : "Tab"));
                // Each try in the next field, so a refused text left behind
                // never decides the next row.
                station = station % 10 + 1;
                field(station)->setFocus(Qt::TabFocusReason);
                QTest::keyClick(field(station), Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(field(station), Qt::Key_Delete);
                typeText(station, typed);
                EXPECT_EQ(field(station)->text().toStdString(), typed)
                    << "every key stays as typed";
                key(station, commit);
                EXPECT_EQ(pty_.readAll(20), row.data ? frame(station, row.data) : "");
                // A committed number is shown in the locale's digits.
                EXPECT_EQ(field(station)->text().toStdString(),
                          row.data ? spelled(row.shown ? row.shown : row.typed, ownDigits)
                                   : typed);
                const std::string why = description(station);
                EXPECT_EQ(field(station)->toolTip().toStdString(), why);
                if (row.data) {
                    EXPECT_EQ(why, "");
                    key(station, Qt::Key_Return);
                    EXPECT_EQ(pty_.readAll(20), frame(station, row.data))
                        << "Enter again sends what the field shows";
                } else {
                    EXPECT_EQ(why.rfind("Not sent: enter a number from 0 to 65535", 0), 0u)
                        << why;
                    EXPECT_NE(why.find("after \"" + spelled("D") + "\""), std::string::npos)
                        << why;
                    if (ownDigits) {
                        EXPECT_NE(why.find(spelled("0-9", true)), std::string::npos) << why;
                    }
                }
            }
        }
    }
}

std::string settingName(const testing::TestParamInfo<Setting> &info) {
    const char *panels[] = {"", "_Narrowed", "_Loosened"};
    return std::string(info.param.locale) + panels[int(info.param.panel)];
}

INSTANTIATE_TEST_SUITE_P(
    Locales, TypedTextTest,
    testing::Values(Setting{"C", Panel::Shipped}, Setting{"en_US", Panel::Shipped},
                    Setting{"ko_KR", Panel::Shipped}, Setting{"de_DE", Panel::Shipped},
                    Setting{"ar_EG", Panel::Shipped}, Setting{"fa_IR", Panel::Shipped},
                    Setting{"C", Panel::Narrowed}, Setting{"C", Panel::Loosened}),
    settingName);

// Windows gives a locale's digits but not whether it writes numbers in
// them; the shared rule that decides there must say what Qt's locale data
// says here, for every locale with digits of its own and a few without.
TEST(FieldDigits, TheSharedRuleAgreesWithQtsLocales) {
    for (const char *name : {"ar_EG", "ar_SA", "ar_IQ", "ar_MA", "ar_DZ", "ar_TN", "ar_LY",
                             "fa_IR", "ps_AF", "bn_BD", "mr_IN", "ne_NP", "my_MM", "hi_IN",
                             "ur_PK", "th_TH", "en_US", "de_DE", "ko_KR", "C"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(FieldLocaleOwnDigits(name), QLocale(name).zeroDigit() != QLatin1String("0"));
    }
}

// The "Not sent" mark over a field's life; station 4 throughout.
class NotSentTest : public test::PanelOnLine {
  protected:
    bool marked() { return description(4).rfind("Not sent", 0) == 0; }
};

TEST_F(NotSentTest, MarkFollowsWhatTheStationReallyHas) {
    for (int station = 1; station <= 10; ++station)
        EXPECT_EQ(description(station), "") << "untouched at start: station " << station;

    type(4, "42");
    EXPECT_TRUE(marked()) << "edited, not yet committed";
    key(4, Qt::Key_Return);
    EXPECT_NE(description(4).find("not open"), std::string::npos) << description(4);
    EXPECT_TRUE(field(4)->font().italic()) << "seen without hovering";

    open();
    EXPECT_TRUE(marked()) << "opening sends nothing, so the value is still not sent";
    key(4, Qt::Key_Return);
    EXPECT_EQ(pty_.readAll(20), frame(4, "002A"));
    EXPECT_EQ(description(4), "");
    EXPECT_FALSE(field(4)->font().italic());

    type(4, "7");
    EXPECT_TRUE(marked());
    key(4, Qt::Key_Escape);
    EXPECT_EQ(field(4)->text(), "42") << "Escape restores the last committed text";
    EXPECT_EQ(description(4), "");
    key(4, Qt::Key_Tab);
    EXPECT_EQ(pty_.readAll(50), "") << "leaving after Escape sends nothing";

    // Typing the sent value back by hand leaves nothing unsent.
    type(4, "");
    QTest::keyClick(field(4), Qt::Key_Backspace);
    QTest::keyClicks(field(4), "42");
    EXPECT_EQ(description(4), "");
}

// A mark restyles its field (a border of its own, italics): the panel's
// rows must not move while it shows, or the operator's eye loses its place.
// Seen failing without the field keeping its unmarked size: the marked
// field shrank by 3 px and every row below moved up.
TEST_F(NotSentTest, MarksMoveNothing) {
    QWidget *window = field(1)->window();
    window->show();
    QApplication::processEvents();
    auto places = [&] {
        std::vector<QRect> all;
        for (int station = 1; station <= 10; ++station)
            all.push_back(field(station)->geometry());
        return all;
    };
    const std::vector<QRect> before = places();
    type(2, "abc");
    key(2, Qt::Key_Return); // refused: the red frame
    type(3, "8");           // not sent: the dashed frame, italics
    QApplication::processEvents();
    EXPECT_EQ(places(), before);
}

// The file's value is the field's until the operator commits another: the
// text it shows and what GetCtrlVal reads, on both systems; opening the
// port sends nothing of it.
TEST_F(NotSentTest, TheFilesValueIsTheFieldsValue) {
    reloadGood("a first value for station 3");
    float value = -1;
    EXPECT_EQ(GetCtrlVal(handle_, kelvadro::ControlOfStation(3), &value), 0);
    EXPECT_EQ(value, 12.5f);
    EXPECT_EQ(field(3)->text(), "12.5");
    EXPECT_EQ(description(3), "");
    open();
    EXPECT_EQ(pty_.readAll(100), "");
}

// A station the file leaves out (disabled) takes no typing: typed into and
// Enter, nothing goes out and nothing is marked; the station beside it
// still sends.
TEST_F(NotSentTest, AStationLeftOutInTheFileSendsNothing) {
    reloadGood("station 10 not fitted");
    open();
    type(10, "5");
    key(10, Qt::Key_Return);
    EXPECT_EQ(pty_.readAll(100), "");
    EXPECT_EQ(description(10), "");
    EXPECT_FALSE(field(10)->hasFocus());
    type(9, "5");
    key(9, Qt::Key_Return);
    EXPECT_EQ(pty_.readAll(50), frame(9, "0005"));
}

TEST_F(NotSentTest, EscapeAfterARefusedTextRestoresAndSendsNothing) {
    open();
    type(4, "500");
    key(4, Qt::Key_Return);
    EXPECT_EQ(pty_.readAll(20), frame(4, "01F4"));
    type(4, "1e3");
    key(4, Qt::Key_Return);
    EXPECT_EQ(field(4)->text(), "1e3");
    EXPECT_NE(field(4)->styleSheet().indexOf("border"), -1) << "a refused text is framed";
    key(4, Qt::Key_Escape);
    EXPECT_EQ(field(4)->text(), "500");
    EXPECT_EQ(description(4), "");
    EXPECT_EQ(field(4)->styleSheet(), "");
    key(4, Qt::Key_Return);
    EXPECT_EQ(pty_.readAll(20), frame(4, "01F4")) << "Enter after Escape sends the restored value";
}

TEST_F(NotSentTest, ARefusedTextSurvivesThePanelLosingActivation) {
    open();
    type(4, "70000");
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    test::pump(20);
    test::showActive(handle_);
    EXPECT_EQ(field(4)->text(), "70000");
    EXPECT_EQ(pty_.readAll(20), "");
}

TEST_F(NotSentTest, AHeldEnterCommitsOnce) {
    open();
    type(4, "500");
    test::Recorder recorder(pty_);
    key(4, Qt::Key_Return);
    for (int i = 0; i < 20; ++i)
        key(4, Qt::Key_Return, /*autoRepeat=*/true);
    // How X11 repeats when Qt reads the events late and leaves them
    // unflagged: a release and a press at the same instant.
    for (int i = 0; i < 5; ++i) {
        const quint64 at = 1000 + 33 * i;
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
        release.setTimestamp(at);
        QApplication::sendEvent(field(4), &release);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        press.setTimestamp(at);
        QApplication::sendEvent(field(4), &press);
    }
    test::pump();
    EXPECT_EQ(test::frames(recorder.stop(50)).size(), 1u);
    // Auto-repeat never commits, but a fresh press still does.
    key(4, Qt::Key_Return);
    EXPECT_EQ(pty_.readAll(20), frame(4, "01F4"));
}

// What the window system may do to a panel while a field holds text the
// operator typed and has not sent: none of it may put another text in its
// place, send anything, or change the mark.
enum class Disturbance { HideAndShow, MinimiseAndRestore, ActivationLoss, LocaleRedisplay };

struct DisturbedCase {
    const char *name;
    Disturbance disturbance;
    const char *typed;
    bool refused; // Enter was pressed on a text the field refuses
};

void PrintTo(const DisturbedCase &c, std::ostream *out) {
    *out << c.name;
}

const DisturbedCase kDisturbed[] = {
    {"hide and show, refused text", Disturbance::HideAndShow, "70000", true},
    {"hide and show, number not sent", Disturbance::HideAndShow, "600", false},
    {"minimise and restore, refused text", Disturbance::MinimiseAndRestore, "70000", true},
    {"minimise and restore, number not sent", Disturbance::MinimiseAndRestore, "600", false},
    {"activation loss, refused text", Disturbance::ActivationLoss, "70000", true},
    {"activation loss, number not sent", Disturbance::ActivationLoss, "600", false},
    {"locale redisplay, refused text", Disturbance::LocaleRedisplay, "70000", true},
    {"locale redisplay, number not sent", Disturbance::LocaleRedisplay, "600", false},
};

class DisturbedTest : public test::PanelOnLine, public testing::WithParamInterface<DisturbedCase> {
  protected:
    void disturb() {
        QWidget *panel = enginePanelWidget(handle_);
        switch (GetParam().disturbance) {
        case Disturbance::HideAndShow:
            panel->hide();
            test::pump(20);
            test::showActive(handle_);
            break;
        case Disturbance::MinimiseAndRestore:
            panel->showMinimized();
            test::pump(20);
            panel->showNormal();
            test::showActive(handle_);
            break;
        case Disturbance::ActivationLoss: {
            QWidget other;
            other.show();
            QApplication::setActiveWindow(&other);
            test::pump(20);
            test::showActive(handle_);
            break;
        }
        case Disturbance::LocaleRedisplay: {
            QEvent change(QEvent::LocaleChange);
            QApplication::sendEvent(field(4), &change);
            test::pump(20);
            break;
        }
        }
    }
};

TEST_P(DisturbedTest, TypedTextStaysUnsentAndMarked) {
    open();
    type(4, "500");
    key(4, Qt::Key_Return);
    ASSERT_EQ(pty_.readAll(20), frame(4, "01F4"));
    type(4, "");
    QTest::keyClick(field(4), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field(4), Qt::Key_Delete);
    type(4, GetParam().typed);
    if (GetParam().refused)
        key(4, Qt::Key_Return);
    const std::string mark = description(4);
    ASSERT_EQ(mark.rfind("Not sent", 0), 0u) << mark;

    disturb();
    EXPECT_EQ(field(4)->text().toStdString(), GetParam().typed);
    EXPECT_EQ(description(4), mark);
    EXPECT_EQ(field(4)->toolTip().toStdString(), mark);
    EXPECT_EQ(pty_.readAll(50), "") << "nothing goes out";

    key(4, Qt::Key_Escape);
    EXPECT_EQ(field(4)->text(), "500");
    EXPECT_EQ(field(4)->value(), 500.0) << "Escape restores the value with the text";
    EXPECT_EQ(description(4), "");
    key(4, Qt::Key_Tab);
    EXPECT_EQ(pty_.readAll(50), "") << "leaving after Escape sends nothing";
}

std::string disturbedName(const testing::TestParamInfo<DisturbedCase> &row) {
    return test::testName(row.param.name);
}

INSTANTIATE_TEST_SUITE_P(Disturbances, DisturbedTest, testing::ValuesIn(kDisturbed),
                         disturbedName);

// The marks are seen on a field the panel file styles with the bare
// declarations Designer writes: a red frame for a refused text, an orange
// one for a number not sent.
class StyledFieldTest : public test::PanelOnLine {
  protected:
    // Pixels of about this colour in the field as drawn.
    int pixels(QRgb colour) {
        const QImage image = field(4)->grab().toImage();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                if (std::abs(qRed(p) - qRed(colour)) < 40 &&
                    std::abs(qGreen(p) - qGreen(colour)) < 40 &&
                    std::abs(qBlue(p) - qBlue(colour)) < 40)
                    ++n;
            }
        return n;
    }
};

TEST_F(StyledFieldTest, MarksShowOverAPanelFilesOwnStyle) {
    std::string text = test::readFile(test::panelWithPorts(dir_, {pty_.slaveName()}));
    const std::string buttons = "<property name=\"buttonSymbols\">";
    const std::string style = "<property name=\"styleSheet\"><string>background-color: #ffffff; "
                              "color: #202020;</string></property>\n";
    int styled = 0;
    for (std::size_t at = 0; (at = text.find(buttons, at)) != std::string::npos; ++styled) {
        text.insert(at, style);
        at += style.size() + buttons.size();
    }
    ASSERT_EQ(styled, 10);
    const std::string path = dir_.filePath("styled.uir").toStdString();
    test::writeFile(path, text);
    reload(path);
    open();

    const QRgb red = qRgb(0xd3, 0x2f, 0x2f);
    const QRgb orange = qRgb(0xe0, 0x8a, 0x00);
    EXPECT_EQ(pixels(red), 0);
    EXPECT_EQ(pixels(orange), 0);
    type(4, "70000");
    key(4, Qt::Key_Return);
    const int frame = 2 * field(4)->width();
    EXPECT_GT(pixels(red), frame) << "a refused text is framed in red";
    key(4, Qt::Key_Escape);
    type(4, "600");
    EXPECT_GT(pixels(orange), frame / 2) << "a number not sent is framed in orange (dashed)";
    EXPECT_EQ(pixels(red), 0);
    key(4, Qt::Key_Return);
    EXPECT_EQ(pty_.readAll(20), test::frame(4, "0258"));
    EXPECT_EQ(pixels(orange), 0);
    EXPECT_EQ(pixels(red), 0);
}

// The same over a palette's colours, which the marks' own style must not
// take away: the field keeps its background while marked and after.
TEST_F(StyledFieldTest, MarksShowOverAPanelFilesPalette) {
    reloadGood("a palette on a label and on the stations' box");
    open();

    const QRgb yellow = qRgb(0xff, 0xff, 0xe0);
    const int inside = field(4)->width() * field(4)->height() / 2;
    EXPECT_GT(pixels(yellow), inside) << "the palette's Base";
    const QRgb darkRed = qRgb(0x80, 0, 0);
    type(4, "70000");
    EXPECT_GT(pixels(darkRed), 20) << "the palette's Text, while marked";
    key(4, Qt::Key_Return);
    EXPECT_GT(pixels(qRgb(0xd3, 0x2f, 0x2f)), 2 * field(4)->width()) << "a refused text is framed in red";
    EXPECT_GT(pixels(yellow), inside) << "on the palette's Base still";
    key(4, Qt::Key_Escape);
    EXPECT_GT(pixels(yellow), inside);
    EXPECT_GT(pixels(darkRed), 5) << "and after";
}

} // namespace

namespace {

// The stations on two pages of a tab widget, as the Windows engine's test
// has them: Ctrl+PgDn and Ctrl+Tab turn the pages where the focus is in
// the tab widget, the focus going to the new page; a value typed on the
// page turned away is sent all the same; Alt and the mnemonic of a label
// on a page not shown brings that page and reaches the label's field; Alt
// and a tab's mnemonic turns to its page.
class PagesTest : public test::PanelOnLine {
  protected:
    void SetUp() override {
        test::PanelOnLine::SetUp();
        reloadGood("stations on two pages");
        open();
    }
    QTabWidget *tabs() { return enginePanelWidget(handle_)->findChild<QTabWidget *>(); }
    bool shown(int station) { return field(station)->isVisible(); }
};

TEST_F(PagesTest, KeysTurnPagesAndReachFieldsOnPagesNotShown) {
    ASSERT_NE(tabs(), nullptr);
    ASSERT_TRUE(shown(2) && !shown(6));
    type(2, "7");
    QTest::keyClick(field(2), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_TRUE(shown(6) && !shown(2)) << "Ctrl+PgDn turned to the second page";
    EXPECT_EQ(QApplication::focusWidget(), field(6)) << "the focus on the new page's first field";
    EXPECT_EQ(pty_.readAll(50), frame(2, "0007")) << "the value typed on the page turned away";
    EXPECT_EQ(description(2), "") << "and it is marked sent";

    QTest::keyClick(field(6), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(shown(2) && !shown(6)) << "Ctrl+Tab turned back, round from the last page";
    EXPECT_EQ(QApplication::focusWidget(), field(2)) << "the focus where it was on that page";

    QTest::keyClick(field(2), Qt::Key_8, Qt::AltModifier);
    EXPECT_TRUE(shown(8)) << "Alt+8 brought the page of 'Station &8'";
    EXPECT_EQ(QApplication::focusWidget(), field(8));

    QTest::keyClick(field(8), Qt::Key_F, Qt::AltModifier);
    EXPECT_TRUE(shown(1)) << "Alt+F turned to '&First stations'";

    QWidget *ring = engineControlWidget(handle_, kelvadro::PANEL_PORT);
    ring->setFocus();
    QTest::keyClick(ring, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_TRUE(shown(1)) << "Ctrl+PgDn in the ring, outside the tab widget, turns nothing";
}

} // namespace
