// The engine with the shipped panel and with broken panel files.
#include "panel_files.h"
#include "support.h"

#include "link/panel.h"
#include "platform/panel/read.h"
#include "platform/xml_reader.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

using test::shippedPanelPath;

// Runs the panel engine on files on disk and checks what it loads, what it hands out through its
// calls and what it refuses. One fixture registers the callbacks before each test, loads through
// load(), keeps the result in handle_ and discards that panel afterwards. The table-driven suites
// build a variant of the shipped file in a temporary directory, and those that expect a refusal
// capture stderr around the load and compare code and report with the row. The last suite shows
// the loaded form and compares where its widgets sit with a stored text.
int recordPanel(int, int, void *, int, int) {
    return 0;
}
int recordControl(int, int, int, void *, int, int) {
    return 0;
}

// Each row fills one of the two function slots and leaves the other null: the panel callback goes
// last, control callbacks go in the middle.
const CallbackEntry kAnyCallbacks[] = {
    {"pnl", nullptr, recordPanel},
    {"cmdCom", recordControl, nullptr},
    {"SetNum", recordControl, nullptr},
};

class PanelTest : public testing::Test {
  protected:
    // The array is passed without its length, so the 3 must change with the number of rows in
    // kAnyCallbacks.
    void SetUp() override { RegisterCallbacks(kAnyCallbacks, 3); }
    void TearDown() override {
        // A refused load leaves its error code here and a test that loads nothing leaves -1, so
        // only a positive value is taken as a panel to discard.
        if (handle_ > 0)
            DiscardPanel(handle_);
    }
    // Keeps the result as well as returning it, so that TearDown can find the panel. A second load
    // overwrites the first handle, so a test that loads twice must discard the first panel itself.
    int load(const std::string &path) { return handle_ = LoadPanel(0, path.c_str(), 1); }
    int handle_ = -1;
};

// Drops the mnemonic marks, so "&Port" compares equal to "Port". It works on a copy because
// remove() changes the string in place.
QString plain(const QString &caption) {
    return QString(caption).remove('&');
}

TEST_F(PanelTest, ShippedPanelHasTheOperatorControls) {
    ASSERT_GT(load(shippedPanelPath()), 0);
    for (int station = 1; station <= 10; ++station) {
        SCOPED_TRACE(station);
        // The cast gives null both for a missing control and for one of another type, so the
        // assertion below covers both before the field is used.
        auto *field = dynamic_cast<QDoubleSpinBox *>(
            engineControlWidget(handle_, kelvadro::ControlOfStation(station)));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->accessibleName(), QString("Station %1").arg(station));
        EXPECT_EQ(field->minimum(), 0.0);
        EXPECT_EQ(field->maximum(), 65535.99);
        EXPECT_EQ(field->decimals(), 2);
        EXPECT_EQ(field->value(), 0.0);
        EXPECT_EQ(field->buttonSymbols(), QAbstractSpinBox::NoButtons);
        // A visible caption names the station.
        bool captioned = false;
        // The label is found by its buddy, not by its position or name. One match is enough, since
        // |= never takes a found caption back.
        for (QLabel *label : enginePanelWidget(handle_)->findChildren<QLabel *>())
            captioned |= label->buddy() == field &&
                         plain(label->text()) == QString("Station %1").arg(station);
        EXPECT_TRUE(captioned);
    }
    auto *open = qobject_cast<QPushButton *>(engineControlWidget(handle_, kelvadro::PANEL_OPEN));
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->accessibleName(), "Open");
    auto *ring = qobject_cast<QComboBox *>(engineControlWidget(handle_, kelvadro::PANEL_PORT));
    ASSERT_NE(ring, nullptr);
    bool ringLabelled = false;
    for (QLabel *label : enginePanelWidget(handle_)->findChildren<QLabel *>())
        ringLabelled |= label->buddy() == ring && plain(label->text()) == "Port";
    EXPECT_TRUE(ringLabelled);
    EXPECT_EQ(engineControlWidget(handle_, 1), nullptr);
    EXPECT_EQ(engineControlWidget(handle_, 14), nullptr);
}

TEST_F(PanelTest, LoadsNoDesignerPlugin) {
    // A Designer plugin found on a developer's machine would load Qt Quick.
    // Put one where Qt looks for them, so that loading it would show.
    const QString plugin = QStringLiteral(QT_PLUGINS_DIR "/designer/libqquickwidget.so");
    // Without a real plugin to copy, the searches below would pass without proving anything, so
    // the test fails here instead.
    ASSERT_TRUE(QFile::exists(plugin)) << "no Designer plugin to tempt the loader with";
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("designer"));
    ASSERT_TRUE(QFile::copy(plugin, dir.filePath("designer/libtempting.so")));
    const QStringList paths = QCoreApplication::libraryPaths();
    QCoreApplication::addLibraryPath(dir.path());
    // The result is held back until the library paths are restored: a failing ASSERT returns at
    // once and would leave the temporary directory in the paths of later tests.
    const int loaded = load(shippedPanelPath());
    QCoreApplication::setLibraryPaths(paths);
    ASSERT_GT(loaded, 0);
    // The kernel lists here each file mapped into the process. The three searches look for the
    // planted copy, for a library in any designer directory and for Qt Quick itself. The list
    // covers the whole process, so a library left mapped by an earlier test would show too.
    const std::string maps = test::readFile("/proc/self/maps");
    EXPECT_EQ(maps.find("libtempting"), std::string::npos);
    EXPECT_EQ(maps.find("/designer/"), std::string::npos);
    EXPECT_EQ(maps.find("libQt6Quick"), std::string::npos);
}

TEST_F(PanelTest, TabOrderRunsThroughStationsThenPortThenOpen) {
    ASSERT_GT(load(shippedPanelPath()), 0);
    std::vector<QWidget *> expected;
    for (int station = 1; station <= 10; ++station)
        expected.push_back(engineControlWidget(handle_, kelvadro::ControlOfStation(station)));
    expected.push_back(engineControlWidget(handle_, kelvadro::PANEL_PORT));
    expected.push_back(engineControlWidget(handle_, kelvadro::PANEL_OPEN));

    std::vector<QWidget *> chain;
    QWidget *w = expected.front();
    // The focus chain is a ring that also holds widgets not listed in expected, which are stepped
    // over. The test comes last because w starts at the widget that ends the walk. If a control is
    // missing from the ring, the walk comes back to station 1 with fewer than 12 entries and the
    // comparison fails instead of looping for ever.
    do {
        if (std::find(expected.begin(), expected.end(), w) != expected.end())
            chain.push_back(w);
        w = w->nextInFocusChain();
    } while (w != expected.front() && chain.size() < expected.size());
    EXPECT_EQ(chain, expected);
}

TEST_F(PanelTest, ValuesComeInTheControlsOwnType) {
    QTemporaryDir dir;
    ASSERT_GT(load(test::panelWithPorts(dir, {"ttyS7", "/dev/serial/by-id/usb-0403_FT232R-if00"})),
              0);
    // The starting -1 differs from both expected values, 0.0 and 1, so a call that returned 0
    // without writing would be noticed.
    float f = -1;
    int i = -1;
    EXPECT_EQ(GetCtrlVal(handle_, kelvadro::ControlOfStation(4), &f), 0);
    EXPECT_EQ(f, 0.0f);
    EXPECT_EQ(GetCtrlVal(handle_, kelvadro::PANEL_PORT, &i), 0);
    EXPECT_EQ(i, 1);
    // A destination of the wrong type is refused and left alone.
    testing::internal::CaptureStderr();
    // 77 is neither of the values read above, so the last two checks can tell an untouched
    // destination from one written again.
    i = 77;
    f = 77;
    EXPECT_EQ(GetCtrlVal(handle_, kelvadro::ControlOfStation(4), &i), ENGINE_ERR_TYPE);
    EXPECT_EQ(GetCtrlVal(handle_, kelvadro::PANEL_PORT, &f), ENGINE_ERR_TYPE);
    EXPECT_EQ(GetCtrlVal(handle_, kelvadro::PANEL_OPEN, &i), ENGINE_ERR_TYPE);
    EXPECT_EQ(GetCtrlVal(handle_, 99, &i), ENGINE_ERR_CONTROL);
    EXPECT_EQ(GetCtrlVal(handle_ + 100, kelvadro::ControlOfStation(4), &f), ENGINE_ERR_PANEL);
    // The text is dropped, as only the codes matter here, but the capture must still be ended:
    // googletest allows one stderr capture at a time.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(i, 77);
    EXPECT_EQ(f, 77.0f);
}

TEST_F(PanelTest, RingLabelsNeverOverrunTheirDestination) {
    QTemporaryDir dir;
    const std::string longName = "/dev/serial/by-id/usb-0403_FT232R-if00";
    ASSERT_GT(load(test::panelWithPorts(dir, {"ttyS7", longName})), 0);
    // The capacity counts the closing null: "ttyS7" has 5 characters, so it fits in 6 and is
    // refused at 5. The long name has 38 and needs 39, so 10 is refused and 64 is enough. With two
    // entries in the ring, 1000 and -1 are out of range. Each refusal must leave an empty string,
    // not a cut one.
    struct Case {
        int index;
        std::size_t capacity;
        int result;
        const char *label;
    } cases[] = {
        {0, 10, 0, "ttyS7"},
        {0, 6, 0, "ttyS7"},
        {0, 5, ENGINE_ERR_RANGE, ""},
        {1, 10, ENGINE_ERR_RANGE, ""},
        {1, 64, 0, longName.c_str()},
        {1000, 10, ENGINE_ERR_RANGE, ""},
        {-1, 10, ENGINE_ERR_RANGE, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.index << " capacity " << c.capacity);
        char buffer[80];
        // The fill makes any stray write visible. The buffer is larger than the largest capacity,
        // 64, so at least 16 bytes are left to check; with a capacity of 5, bytes 5 to 79 must
        // still hold '#'.
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(GetLabelFromIndex(handle_, kelvadro::PANEL_PORT, c.index, buffer, c.capacity),
                  c.result);
        EXPECT_STREQ(buffer, c.label);
        for (std::size_t i = c.capacity; i < sizeof buffer; ++i)
            ASSERT_EQ(buffer[i], '#') << "written past the capacity at " << i;
    }
    std::string label;
    // The string overload takes no capacity, so the long label must come back whole.
    EXPECT_EQ(GetLabelFromIndex(handle_, kelvadro::PANEL_PORT, 1, &label), 0);
    EXPECT_EQ(label, longName);
}

TEST_F(PanelTest, DimmingMakesAControlInoperable) {
    ASSERT_GT(load(shippedPanelPath()), 0);
    // The button must start enabled, or the check after dimming would pass even if the call did
    // nothing.
    EXPECT_TRUE(engineControlWidget(handle_, kelvadro::PANEL_OPEN)->isEnabled());
    EXPECT_EQ(SetCtrlAttribute(handle_, kelvadro::PANEL_OPEN, ATTR_DIMMED, 1), 0);
    EXPECT_FALSE(engineControlWidget(handle_, kelvadro::PANEL_OPEN)->isEnabled());
    EXPECT_EQ(SetCtrlAttribute(handle_, kelvadro::PANEL_OPEN, ATTR_DIMMED, 0), 0);
    EXPECT_TRUE(engineControlWidget(handle_, kelvadro::PANEL_OPEN)->isEnabled());
    EXPECT_EQ(SetCtrlAttribute(handle_, 40, ATTR_DIMMED, 1), ENGINE_ERR_CONTROL);
}

using test::BadPanel;

class BadPanelTest : public PanelTest, public testing::WithParamInterface<BadPanel> {};

TEST_P(BadPanelTest, FailsWithOneLineNamingFileAndReason) {
    const BadPanel &bad = GetParam();
    QTemporaryDir dir;
    const std::string path = dir.filePath("Kelvadro.uir").toStdString();
    // A row without a maker writes nothing, so the engine is given a path where no file exists.
    if (bad.make)
        test::writeFile(path, bad.make(test::readFile(shippedPanelPath())));
    // The fuzzer's seeds: fuzz/run collects these.
    if (const char *keep = std::getenv("KELVADRO_KEEP_PANELS"))
        QFile::copy(
            QString::fromStdString(path),
            QString("%1/%2.uir").arg(keep, QString::fromStdString(test::testName(bad.name))));
    testing::internal::CaptureStderr();
    // The result is kept rather than checked at once, so that the capture can end first and the
    // report can be printed with a failure.
    const int result = load(path);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, bad.result) << err;
    EXPECT_TRUE(test::ReportMatches(bad.line, bad.reason, "Kelvadro.uir", err))
        << "got:      " << err
        << "expected: " << test::ExpectedReport(bad.line, bad.reason, "Kelvadro.uir");
}

INSTANTIATE_TEST_SUITE_P(Files, BadPanelTest, testing::ValuesIn(test::kBadPanels),
                         [](const testing::TestParamInfo<BadPanel> &row) {
                             // The name becomes part of the test's name, so it must be unique
                             // within the table; googletest refuses duplicates.
                             return test::testName(row.param.name);
                         });

// What a file may hold is bounded; at each bound the panel loads, one past
// it the file is refused with the bound in the reason.
class BoundPanelTest : public PanelTest, public testing::WithParamInterface<test::PanelAtBound> {};

TEST_P(BoundPanelTest, LoadsAtTheBoundAndIsRefusedOnePast) {
    const test::PanelAtBound &bound = GetParam();
    QTemporaryDir dir;
    const std::string path = dir.filePath("Kelvadro.uir").toStdString();
    const std::string shipped = test::readFile(shippedPanelPath());
    test::writeFile(path, bound.at(shipped));
    testing::internal::CaptureStderr();
    const int loaded = load(path);
    const std::string atBound = testing::internal::GetCapturedStderr();
    EXPECT_GT(loaded, 0) << atBound;
    // The next load overwrites handle_, so this panel has to go now. The reset to -1 keeps
    // TearDown from discarding it a second time.
    if (handle_ > 0)
        DiscardPanel(handle_);
    handle_ = -1;
    // The same path is written again, so the two loads differ only in the file's contents.
    test::writeFile(path, bound.past(shipped));
    testing::internal::CaptureStderr();
    EXPECT_EQ(load(path), ENGINE_ERR_FORMAT);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(test::ReportMatches(bound.line, bound.reason, "Kelvadro.uir", err))
        << "got:      " << err
        << "expected: " << test::ExpectedReport(bound.line, bound.reason, "Kelvadro.uir");
}

INSTANTIATE_TEST_SUITE_P(Bounds, BoundPanelTest, testing::ValuesIn(test::kPanelsAtBounds),
                         [](const testing::TestParamInfo<test::PanelAtBound> &row) {
                             return test::testName(row.param.name);
                         });

// Every whole number the panel reads, past 31 and past 32 bits: refused
// with the number the file writes, on a system whose long has 32 bits too.
class NumberPanelTest
    : public PanelTest,
      public testing::WithParamInterface<std::tuple<test::NumberPanel, const char *>> {};

TEST_P(NumberPanelTest, IsRefusedWithTheNumberAsWritten) {
    const auto &[panel, number] = GetParam();
    QTemporaryDir dir;
    const std::string path = dir.filePath("Kelvadro.uir").toStdString();
    test::writeFile(path, panel.make(test::readFile(shippedPanelPath()), number));
    testing::internal::CaptureStderr();
    EXPECT_EQ(load(path), panel.result);
    const std::string err = testing::internal::GetCapturedStderr();
    // The expected reason quotes the number, so it is made for each pair instead of being read
    // from the row.
    const std::string reason = test::NumberReason(panel, number);
    EXPECT_TRUE(test::ReportMatches(panel.line, reason, "Kelvadro.uir", err))
        << "got:      " << err
        << "expected: " << test::ExpectedReport(panel.line, reason, "Kelvadro.uir");
}

// Each panel is paired with each number, so a new row in either table adds a test for every row of
// the other.
INSTANTIATE_TEST_SUITE_P(
    Numbers, NumberPanelTest,
    testing::Combine(testing::ValuesIn(test::kNumberPanels), testing::ValuesIn(test::kWideNumbers)),
    [](const testing::TestParamInfo<std::tuple<test::NumberPanel, const char *>> &row) {
        // The number goes into the test's name as it is written, so it may hold only letters,
        // digits and underscores; googletest refuses a minus sign, for one.
        return test::testName(std::get<0>(row.param).name) + "_" + std::get<1>(row.param);
    });

TEST_F(PanelTest, ADirectoryIsNotAPanelFile) {
    QTemporaryDir dir;
    testing::internal::CaptureStderr();
    EXPECT_EQ(load(dir.path().toStdString()), ENGINE_ERR_FILE);
    testing::internal::GetCapturedStderr();
}

} // namespace

namespace {

// Each good panel's widgets, as Qt shows them, sit to each other as
// tests/panel-arrangements.txt says; the Windows engine's test holds its
// windows to the same lines. KELVADRO_WRITE_ARRANGEMENTS=1 writes them
// anew from Qt's. Every shown widget lies inside the one that holds it,
// and none covers another beside it.
class ArrangementTest : public PanelTest, public testing::WithParamInterface<test::GoodPanel> {};

TEST_P(ArrangementTest, ControlsSitToEachOtherAsOnEverySystem) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("Kelvadro.uir").toStdString();
    test::writeFile(path, GetParam().make(test::readFile(shippedPanelPath())));
    ASSERT_GT(load(path), 0);
    Form file;
    Reason why;
    // The file is read a second time, apart from the engine's load, to get the widget names and
    // the nesting that the walk below follows.
    ASSERT_EQ(PanelRead(test::readFile(path), engineXmlRead, &file, &why), 0);
    QWidget *form = enginePanelWidget(handle_);
    form->show();
    // Lets Qt handle the pending show and layout events before any geometry is read.
    QCoreApplication::processEvents();
    std::map<std::string, test::ControlRect> widgets;
    const std::map<std::string, std::string> parents = test::ArrangementParents(file);
    std::map<QWidget *, std::vector<QWidget *>> shownIn;
    FormEachWidget(file.top, [&](const FormWidget &widget) {
        QWidget *w = form->findChild<QWidget *>(QString::fromStdString(widget.name));
        // Inside the lambda an ASSERT returns from the lambda only, not from the test.
        ASSERT_NE(w, nullptr) << widget.name;
        if (!w->isVisibleTo(form))
            return;
        // geometry() is given in the parent's coordinates, so it is compared with the parent's own
        // rect(), which starts at 0,0.
        EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry()))
            << widget.name << " outside " << w->parentWidget()->objectName().toStdString();
        shownIn[w->parentWidget()].push_back(w);
        // Widgets left out of the arrangement have already been put through the checks for staying
        // inside and not overlapping; only their place is not recorded.
        if (!test::InArrangement(widget))
            return;
        // Mapped to the form, so that widgets in different containers can be compared. Right and
        // bottom are one past the last pixel: a widget at x 10 with width 20 gives 10 and 30.
        const QPoint at = w->mapTo(form, QPoint(0, 0));
        widgets[widget.name] = {at.x(), at.y(), at.x() + w->width(), at.y() + w->height(),
                                parents.at(widget.name)};
    });
    // Only widgets with the same parent are compared, as their geometries share one origin, and
    // each pair is taken once. Widgets that merely touch pass: columns 0 to 9 and 10 to 19 have no
    // pixel in common.
    for (const auto &[parent, shown] : shownIn)
        for (std::size_t i = 0; i < shown.size(); ++i)
            for (std::size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
                    << shown[i]->objectName().toStdString() << " over "
                    << shown[j]->objectName().toStdString();
    const std::string arrangements = KELVADRO_SOURCE_DIR "/tests/panel-arrangements.txt";
    std::map<std::string, std::string> all = test::ReadArrangements(arrangements);
    // Any value of the variable, even an empty one, turns writing on. The whole file was read
    // first and only this panel's entry is replaced, so the others are kept. The test then returns
    // without comparing anything.
    if (std::getenv("KELVADRO_WRITE_ARRANGEMENTS")) {
        all[GetParam().name] = test::Arrangement(widgets);
        test::WriteArrangements(arrangements, all);
        return;
    }
    // A panel with no entry in the file is compared with an empty text, so a new good panel needs
    // its arrangement written first.
    EXPECT_EQ(test::Arrangement(widgets), all[GetParam().name]);
}

INSTANTIATE_TEST_SUITE_P(Files, ArrangementTest, testing::ValuesIn(test::kGoodPanels),
                         [](const testing::TestParamInfo<test::GoodPanel> &row) {
                             return test::testName(row.param.name);
                         });

} // namespace
