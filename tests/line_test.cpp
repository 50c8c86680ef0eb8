// The line on the plant floor: adapters unplugged and plugged back in under
// a stable name, ports that appear after start, a second program after the
// same line, and the reasons the operator is shown.
#include "support.h"

#include "link/connection.h"
#include "platform/qt/port_ring.h"

#include <QComboBox>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

using test::frame;

// The adapter: a pty behind a stable symlink, as /dev/serial/by-id/ names
// are. Unplugging closes the far end, and the device node goes with it.
class Adapter {
  public:
    // The name is fixed once for the adapter's whole life; plugging only changes where it leads.
    explicit Adapter(const QTemporaryDir &dir)
        : link_(dir.filePath("usb-station-line-if00").toStdString()) {
        plug();
    }
    const std::string &link() const { return link_; }
    // Null while the adapter is unplugged or its name leads to a plain file.
    test::Pty *pty() { return pty_.get(); }
    // Only the pty goes. The symlink stays behind and leads to a device that is no longer there,
    // until plug() or replaceWithFile() points it elsewhere.
    void unplug() { pty_.reset(); }
    // The new pty may have another device name than the last one, so the link is made afresh each
    // time.
    void plug() {
        pty_ = std::make_unique<test::Pty>();
        point(pty_->slaveName());
    }
    // The name now leads to a file that is no serial device.
    void replaceWithFile(const std::string &file) {
        test::writeFile(file, "not a tty");
        point(file);
    }

  private:
    // symlink() fails if the name exists, so the old link is removed first. On the first call
    // there is nothing to remove, which is why the result of unlink() is not checked.
    void point(const std::string &target) {
        unlink(link_.c_str());
        EXPECT_EQ(symlink(target.c_str(), link_.c_str()), 0);
    }
    std::string link_;
    std::unique_ptr<test::Pty> pty_;
};

enum Action { Unplug, Plug, NotATty, Commit };
// The defaults let a step name only what matters: {Commit, "600", {0}} expects one question,
// answers it No and expects no frame, while an empty answer list means that no question may come
// up.
struct Step {
    Action action;
    const char *value = "";     // Commit: typed into station 4
    std::vector<int> answers{}; // Commit: the send-error questions expected, answered so
    bool plugWhenAsked = false; // Commit: the adapter comes back while asked
    const char *data = nullptr; // Commit: the frame's data, or nullptr for nothing sent
};

struct FaultCase {
    const char *name;
    std::vector<Step> steps;
};

// Every case starts with the line open and 500 already sent. The data is the typed value in four
// hex digits: 600 is 0258, 601 is 0259 and 602 is 025A.
const FaultCase kFaults[] = {
    {"back before the next commit: no question",
     {{Unplug}, {Plug}, {Commit, "600", {}, false, "0258"}}},
    {"back while asked: Yes sends it once",
     {{Unplug}, {Commit, "600", {1}, true, "0258"}, {Commit, "601", {}, false, "0259"}}},
    {"No sends nothing and every commit asks while it is gone",
     {{Unplug},
      {Commit, "600", {0}},
      {Commit, "601", {0}},
      {Plug},
      {Commit, "602", {}, false, "025A"}}},
    {"twice in a row",
     {{Unplug},
      {Plug},
      {Commit, "600", {}, false, "0258"},
      {Unplug},
      {Plug},
      {Commit, "601", {}, false, "0259"}}},
    {"the name now leads to a file that is no tty",
     {{Unplug}, {NotATty}, {Commit, "600", {0}}, {Plug}, {Commit, "601", {}, false, "0259"}}},
};

// GoogleTest finds this overload by itself and prints a failing parameter by its name instead of
// its raw bytes.
void PrintTo(const FaultCase &c, std::ostream *out) {
    *out << c.name;
}

class LineFaultTest : public test::PanelOnLine, public testing::WithParamInterface<FaultCase> {
  protected:
    // The adapter must exist before the panel is loaded, because the panel's port list is made
    // from its link. The first send proves the line works, and reading its frame (500 is 01F4)
    // empties the pty, so each later step sees only its own bytes.
    void SetUp() override {
        adapter_ = std::make_unique<Adapter>(dir_);
        reload(test::panelWithPorts(dir_, {adapter_->link()}));
        open();
        type(4, "500");
        key(4, Qt::Key_Return);
        ASSERT_EQ(adapter_->pty()->readAll(20), frame(4, "01F4"));
    }

    // Types one value into station 4 and checks everything the operator and the line would see.
    // The popups are scripted before the key press, since the questions come up during it.
    void commit(const Step &step) {
        test::Popups popups(step.answers);
        // Runs while the question is showing, before its answer takes effect, so a Yes finds the
        // adapter back and the retry can succeed.
        popups.onAsk = [&](std::size_t) {
            if (step.plugWhenAsked)
                adapter_->plug();
        };
        type(4, step.value);
        key(4, Qt::Key_Return);
        EXPECT_EQ(popups.unexpected(), 0)
            << "asked while the line was there: "
            << (popups.asked().empty() ? std::string() : popups.asked().back().detail);
        // Too few questions are a failure as well: an expected question that never came means that
        // the loss went unnoticed.
        ASSERT_EQ(popups.asked().size(), step.answers.size());
        for (const auto &asked : popups.asked()) {
            EXPECT_EQ(asked.text, "Station 04 send error!\n Retry?");
            // rfind with position 0 tests for a prefix: the reason must begin with the stable name
            // the panel was given, not with the pty behind it.
            EXPECT_EQ(asked.detail.rfind(adapter_->link() + ": ", 0), 0u) << asked.detail;
            // Kept for the test body, which compares the reasons with stderr once the step is
            // over.
            details_.push_back(asked.detail);
        }
        if (step.data) {
            // A plug during the question replaces the pty, so it is fetched anew here; without one
            // the reads below would go through a null pointer.
            ASSERT_NE(adapter_->pty(), nullptr);
            EXPECT_EQ(adapter_->pty()->readAll(20), frame(4, step.data)) << "once, whole";
            EXPECT_EQ(description(4), "");
            // A new pty starts with the terminal's default settings, not the raw mode of the old
            // one, so these checks show that reopening set the line up again. On Linux the master
            // reports the settings of the pair.
            termios tio{};
            ASSERT_EQ(tcgetattr(adapter_->pty()->master(), &tio), 0);
            EXPECT_EQ(cfgetospeed(&tio), B9600);
            // The mask picks out character size, parity and stop bits; CS8 alone means eight data
            // bits, no parity and one stop bit.
            EXPECT_EQ(tio.c_cflag & (CSIZE | PARENB | CSTOPB), tcflag_t(CS8));
            EXPECT_EQ(tio.c_lflag & (ICANON | ECHO), 0u) << "raw again";
        } else {
            if (adapter_->pty()) {
                EXPECT_EQ(adapter_->pty()->readAll(20), "");
            }
            EXPECT_EQ(description(4).rfind("Not sent", 0), 0u) << description(4);
        }
        // Losing the adapter does not close the port as far as the panel is concerned: it still
        // counts as open and the Open button stays disabled, whether or not the frame went out.
        EXPECT_EQ(kelvadro::popen, 1);
        EXPECT_FALSE(engineControlWidget(handle_, kelvadro::PANEL_OPEN)->isEnabled());
    }

    std::unique_ptr<Adapter> adapter_;
    std::vector<std::string> details_; // the reasons the questions showed
};

TEST_P(LineFaultTest, TheNextSendOpensTheLineAgain) {
    for (const Step &step : GetParam().steps) {
        // Captured step by step, so each message is checked against the step that caused it.
        testing::internal::CaptureStderr();
        switch (step.action) {
        case Unplug:
            adapter_->unplug();
            test::pump(50); // the panel notices the loss by itself
            break;
        case Plug:
            adapter_->plug();
            break;
        case NotATty:
            adapter_->replaceWithFile(dir_.filePath("plain-file").toStdString());
            break;
        case Commit:
            commit(step);
            break;
        }
        const std::string err = testing::internal::GetCapturedStderr();
        // The comparison is with the whole output, so the loss must be reported exactly once and
        // with nothing else beside it.
        if (step.action == Unplug) {
            EXPECT_EQ(err, "kelvadro: " + adapter_->link() +
                               ": disconnected (the device is gone); the next send opens it "
                               "again\n");
        }
        for (const std::string &detail : details_)
            EXPECT_NE(err.find("kelvadro: " + detail + "\n"), std::string::npos)
                << "the question's reason is the stderr line: " << err;
        // Without this, the next step's output would be searched for the reasons of this one.
        details_.clear();
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, LineFaultTest, testing::ValuesIn(kFaults),
                         [](const testing::TestParamInfo<FaultCase> &row) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so the readable sentence goes through testName first.
                             return test::testName(row.param.name);
                         });

} // namespace

namespace {

// One line, one owner, by the device a name leads to: whichever names the
// two holders use, and whoever the other holder is.
struct OwnerCase {
    // The flags say which holder opens the line through the symlink rather than by the device's
    // own name. The table below has all four combinations, so a lock tied to the spelling of the
    // name would fail the mixed ones.
    const char *name;
    bool otherUsesAlias;
    bool weUseAlias;
};

void PrintTo(const OwnerCase &c, std::ostream *out) {
    *out << c.name;
}

const OwnerCase kOwners[] = {
    {"same name", false, false},
    {"both through the alias", true, true},
    {"alias first then the device", true, false},
    {"device first then the alias", false, true},
};

class LineOwnerTest : public testing::TestWithParam<std::tuple<OwnerCase, test::Holder::As>> {
  protected:
    void SetUp() override {
        // The checks that need another user run only as root, because only root can start a
        // process as nobody.
        if (std::get<1>(GetParam()) == test::Holder::As::Nobody) {
            if (geteuid() != 0)
                GTEST_SKIP() << "needs root to run the other holder as nobody";
            // nobody may open the device and reach the alias.
            chmod(pty_.slaveName().c_str(), 0666);
            QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                   QFile::ExeOwner | QFile::ReadOther |
                                                   QFile::ExeOther);
        }
        ASSERT_EQ(symlink(pty_.slaveName().c_str(), alias_.c_str()), 0);
    }
    // Gives either of the two names for the same pty.
    std::string name(bool alias) { return alias ? alias_ : pty_.slaveName(); }

    test::Pty pty_;
    QTemporaryDir dir_;
    // Initialized from dir_, so it must stay declared after it.
    std::string alias_ = dir_.filePath("usb-station-line-if00").toStdString();
};

TEST_P(LineOwnerTest, ASecondHolderIsRefused) {
    const OwnerCase &c = std::get<0>(GetParam());
    const test::Holder::As as = std::get<1>(GetParam());
    const std::string ours = name(c.weUseAlias);
    {
        // First half: the other program is there first and we are refused. The inner block ends
        // its hold, so the same open must succeed right after it.
        test::Holder other(name(c.otherUsesAlias), as);
        ASSERT_EQ(other.result(), 0) << other.why();
        testing::internal::CaptureStderr();
        EXPECT_LT(OpenComConfig(1, ours.c_str(), 9600, 0, 8, 1, 512, 512), 0);
        testing::internal::GetCapturedStderr();
        // The reason uses the name we passed in, even when the other holder came in by the other
        // one.
        EXPECT_EQ(ComErrorText(1), ours + ": busy: another program holds it");
    }
    ASSERT_EQ(OpenComConfig(1, ours.c_str(), 9600, 0, 8, 1, 512, 512), 0) << ComErrorText(1);
    {
        // Second half, with the roles swapped: our open port must keep the other holder out, also
        // when it runs as another user.
        test::Holder other(name(c.otherUsesAlias), as);
        EXPECT_NE(other.result(), 0);
        EXPECT_NE(other.why().find(": busy: another program holds it"), std::string::npos)
            << other.why();
    }
    EXPECT_EQ(CloseCom(1), 0);
}

// The user is part of the name because each owner case runs twice, and two tests of a suite may
// not share a name.
std::string ownerName(const testing::TestParamInfo<LineOwnerTest::ParamType> &info) {
    return test::testName(std::get<0>(info.param).name) +
           (std::get<1>(info.param) == test::Holder::As::Us ? "_same_user" : "_as_nobody");
}

INSTANTIATE_TEST_SUITE_P(Names, LineOwnerTest,
                         testing::Combine(testing::ValuesIn(kOwners),
                                          testing::Values(test::Holder::As::Us,
                                                          test::Holder::As::Nobody)),
                         ownerName);

// The reason beside a failed send is the reason for that send: a write
// that went out only in part says so, and one that went out whole clears
// whatever an earlier one left.
TEST(LineReasons, EachWriteLeavesItsOwnReason) {
    test::Pty pty;
    const std::string name = pty.slaveName();
    ASSERT_EQ(OpenComConfig(1, name.c_str(), 9600, 0, 8, 1, 512, 512), 0) << ComErrorText(1);
    // A short time-out, so that the write that cannot finish gives up after a moment.
    ASSERT_EQ(SetComTime(1, 0.1), 0);
    // Far more than the pty buffers while nobody reads the far end.
    const std::string flood(256 * 1024, 'x');
    testing::internal::CaptureStderr();
    const int written = ComWrt(1, flood.data(), int(flood.size()));
    testing::internal::GetCapturedStderr();
    // Both bounds matter: only a write that got some bytes out but not all of them leaves the
    // reason checked next.
    ASSERT_GT(written, 0);
    ASSERT_LT(written, int(flood.size()));
    EXPECT_EQ(ComErrorText(1), name + ": only " + std::to_string(written) + " of " +
                                   std::to_string(flood.size()) +
                                   " bytes went out within the time-out; the rest was dropped");
    // Empties what the flood left in the pty, so that the next frame has room and is read back
    // alone.
    pty.readAll(50);

    const std::string bytes = frame(4, "01F4");
    EXPECT_EQ(ComWrt(1, bytes.data(), int(bytes.size())), int(bytes.size()));
    EXPECT_EQ(pty.readAll(20), bytes);
    EXPECT_EQ(ComErrorText(1), "") << "a whole write clears the last reason";

    // Closing the far end stands for pulling the adapter out. The write may then return an error
    // or a short count, and the check accepts both.
    pty.closeMaster();
    testing::internal::CaptureStderr();
    EXPECT_LT(ComWrt(1, bytes.data(), int(bytes.size())), int(bytes.size()));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(ComErrorText(1).rfind(name + ": disconnected", 0), 0u) << ComErrorText(1);
    CloseCom(1);
}

TEST(LineReasons, PermissionDeniedNamesTheFix) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to run the opener as nobody";
    test::Pty pty;
    // Mode 0 denies everyone but root, who passes over file permissions; that is why the open is
    // tried as nobody.
    chmod(pty.slaveName().c_str(), 0);
    test::Holder nobody(pty.slaveName(), test::Holder::As::Nobody);
    EXPECT_NE(nobody.result(), 0);
    EXPECT_EQ(nobody.why(), pty.slaveName() + ": permission denied: add the user to the dialout "
                                              "group (sudo adduser $USER dialout), then log in "
                                              "again");
}

// The ring, with the machine's ports replaced by a list the test controls.
QStringList fakePorts;
// Reads the list afresh at each call, so a test simulates plugging and unplugging just by
// assigning fakePorts.
QStringList listFakePorts() {
    return fakePorts;
}

class RingTest : public test::PanelOnLine {
  protected:
    void SetUp() override {
        // Set before the panel is loaded, so that its very first listing already shows the fake
        // ports.
        engineSetPortLister(listFakePorts);
        // The panel names the pty through a stable symlink; the machine
        // reports the pty itself, and two ports of its own.
        link_ = dir_.filePath("usb-station-line-if00").toStdString();
        ASSERT_EQ(symlink(pty_.slaveName().c_str(), link_.c_str()), 0);
        fakePorts = {QString::fromStdString(pty_.slaveName()), "/dev/ttyFAKE0", "/dev/ttyFAKE1"};
        // The panel's second name, ttyUSB9, is never among the fake ports, which shows how a
        // configured port is treated when the machine does not report it.
        reload(test::panelWithPorts(dir_, {link_, "ttyUSB9"}));
    }
    void TearDown() override {
        test::PanelOnLine::TearDown();
        engineSetPortLister(nullptr);
    }
    QComboBox *ring() {
        return static_cast<QComboBox *>(engineControlWidget(handle_, kelvadro::PANEL_PORT));
    }
    // Reads the rows as the operator sees them, top to bottom.
    std::vector<std::string> items() {
        std::vector<std::string> out;
        for (int i = 0; i < ring()->count(); ++i)
            out.push_back(ring()->itemText(i).toStdString());
        return out;
    }
    // Opens the list as the operator does and waits for the new listing,
    // which moves no row while the list is open; closing it applies it.
    void openList() {
        // The rows are noted first, so that a listing that arrives under the open list can be
        // shown to have moved none of them.
        const std::vector<std::string> before = items();
        auto *portRing = static_cast<PortRing *>(ring());
        ring()->showPopup();
        // The new listing arrives some time after the list opens, so this polls for about a second
        // at most, 200 turns of 5 ms, and stops as soon as it waits.
        for (int i = 0; i < 200 && !portRing->listingWaits(); ++i)
            test::pump(5);
        EXPECT_TRUE(portRing->listingWaits()) << "no listing came while the list was open";
        EXPECT_EQ(items(), before) << "rows moved under the open list";
        ring()->hidePopup();
        test::pump(5);
    }

    std::string link_;
};

TEST_F(RingTest, ListsEachDeviceOnceAndFollowsHotPlug) {
    using Items = std::vector<std::string>;
    // The panel's own names come first and in its order, then the machine's other ports without
    // their /dev/ prefix.
    EXPECT_EQ(items(), (Items{link_, "ttyUSB9", "ttyFAKE0", "ttyFAKE1"}))
        << "the pty is listed once, under the panel's name for it";
    EXPECT_EQ(ring()->currentIndex(), 0);

    // Row 3 is ttyFAKE1. The next listing drops ttyFAKE0, so the chosen port moves up to row 2 and
    // the selection must follow its name, not its row.
    ring()->setCurrentIndex(3);
    fakePorts = {"/dev/ttyFAKE1", "/dev/ttyACM0"};
    openList();
    EXPECT_EQ(items(), (Items{link_, "ttyUSB9", "ttyFAKE1", "ttyACM0"})) << "plugged in after start";
    EXPECT_EQ(ring()->currentText(), "ttyFAKE1") << "the selection stays";

    EXPECT_EQ(ring()->toolTip(), "");

    // Now the chosen port itself is gone. It stays as the last row, and the tooltip tells the
    // operator why it will not open.
    fakePorts = {"/dev/ttyACM0"};
    openList();
    EXPECT_EQ(items(), (Items{link_, "ttyUSB9", "ttyACM0", "ttyFAKE1"}))
        << "the selected port stays listed after it went";
    EXPECT_EQ(ring()->currentText(), "ttyFAKE1") << "no other port is chosen in its place";
    EXPECT_EQ(ring()->toolTip().toStdString(),
              "ttyFAKE1 is not there now: the adapter is unplugged, or its monitor ended");

    // Moving the selection to the panel's own ttyUSB9 frees ttyFAKE1 to leave with the next
    // listing. The tooltip stays empty, although the machine does not report ttyUSB9 either.
    ring()->setCurrentIndex(1);
    fakePorts = {};
    openList();
    EXPECT_EQ(items(), (Items{link_, "ttyUSB9"})) << "unplugged ports leave; the panel's own stay";
    EXPECT_EQ(ring()->currentIndex(), 1);
    EXPECT_EQ(ring()->toolTip(), "");

    // The operator opens what the list shows.
    fakePorts = {"/dev/ttyACM0"};
    openList();
    EXPECT_EQ(items(), (Items{link_, "ttyUSB9", "ttyACM0"}));
    // Row 0 is the symlink to the test's pty, the one entry here that the test gives a device, so
    // opening it has to work after all the relisting.
    ring()->setCurrentIndex(0);
    open();
    EXPECT_EQ(kelvadro::port, 1);
}

} // namespace
