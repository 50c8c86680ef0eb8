/*
 * Builds panel files, loads them with the program's callbacks, drives the fields with synthetic Qt
 * events and reads the resulting bytes from the master of a pseudo-terminal. PanelOnLine ties
 * these together: SetUp lists the pty's slave in the panel's port ring, open() presses the button,
 * type() and key() act on a field, and the test then reads pty_. Pty::read and Recorder share
 * readChunk, which dates each piece of input; frames() cuts those pieces up. The connection state
 * is global to the program, so loadProgramPanel resets it and TearDown closes a port still open
 * before the next test.
 */
#include "support.h"
#include "panel_files.h"

#include "app/shell.h"
#include "link/connection.h"
#include "platform/qt/port_ring.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <pthread.h>
#include <pty.h>
#include <sched.h>
#include <sstream>
#include <termios.h>
#include <unistd.h>

namespace test {

std::string shippedPanelPath() {
    return KELVADRO_SOURCE_DIR "/resources/Kelvadro.uir";
}

// A file that cannot be opened gives an empty string, not an error.
std::string readFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The stream is closed as the function returns, so the file can be loaded by name straight
// afterwards.
void writeFile(const std::string &path, const std::string &text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::string panelWithPorts(const QTemporaryDir &dir, const std::vector<std::string> &items) {
    std::string panel = readFile(shippedPanelPath());
    std::string xml;
    // Each item goes into the XML as it stands, so it must not contain characters XML reserves,
    // such as '&' or '<'.
    for (const std::string &item : items)
        xml += "       <item>\n        <property name=\"text\">\n         <string>" + item +
               "</string>\n        </property>\n       </item>\n";
    const std::string anchor = "<widget class=\"QComboBox\" name=\"portRing\">\n";
    const auto at = panel.find(anchor);
    EXPECT_NE(at, std::string::npos);
    panel.insert(at + anchor.size(), xml);
    const std::string path = dir.filePath("Kelvadro.uir").toStdString();
    writeFile(path, panel);
    return path;
}

// A failed load is stored in panelHandle and returned like any other result; callers test for a
// handle above 0.
int loadProgramPanel(const std::string &path) {
    RegisterCallbacks(kelvadro::callbacks, kelvadro::callbackCount);
    kelvadro::popen = 0;
    kelvadro::port = 0;
    kelvadro::panelHandle = LoadPanel(0, path.c_str(), kelvadro::PANEL);
    return kelvadro::panelHandle;
}

void showActive(int panel) {
    DisplayPanel(panel);
    QWidget *window = enginePanelWidget(panel);
    QApplication::setActiveWindow(window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    // The machine's ports join the ring once it is on screen.
    for (PortRing *ring : window->findChildren<PortRing *>())
        EXPECT_TRUE(QTest::qWaitFor([ring] { return !ring->listsPorts() || ring->hasListed(); }));
}

// A timer does the answering because a modal question keeps its caller waiting in an event loop of
// its own. Timers still fire in that loop, so the test's own call can be stuck in the question and
// still get its answer.
Popups::Popups(std::vector<int> answers) : answers_(std::move(answers)), timer_(new QTimer) {
    QObject::connect(timer_, &QTimer::timeout, [this] { poll(); });
    timer_->start(5);
}

Popups::~Popups() {
    delete timer_;
}

// Replaces the answers not yet used; what was asked before stays in asked_, so its count runs on
// over the whole life of the object.
void Popups::answer(std::vector<int> answers) {
    answers_ = std::move(answers);
}

// Handles at most one box per tick. With answers {1, 0} the first box gets Yes and the second No;
// a third gets No and raises unexpected_ to 1. The box must offer both Yes and No, as button()
// returns null for a button it lacks.
void Popups::poll() {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box || !box->isVisible())
        return;
    asked_.push_back({box->windowTitle().toStdString(), box->text().toStdString(),
                      box->informativeText().toStdString()});
    // Runs before the answer is picked, so the callback can still call answer() to decide this
    // very question.
    if (onAsk)
        onAsk(asked_.size() - 1);
    int answer = 0;
    if (answers_.empty()) {
        ++unexpected_;
    } else {
        answer = answers_.front();
        answers_.erase(answers_.begin());
    }
    box->button(answer == 1 ? QMessageBox::Yes : QMessageBox::No)->click();
}

// GoogleTest takes only letters, digits and underscores in a parameter's name: "a 16 pt font"
// becomes "a_16_pt_font". Descriptions differing only in punctuation would end up as the same
// name, which it refuses.
std::string testName(const char *description) {
    std::string name = description;
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

// The second pass delivers what the first pass or the wait has queued.
void pump(int milliseconds) {
    QCoreApplication::processEvents();
    if (milliseconds > 0)
        QTest::qWait(milliseconds);
    QCoreApplication::processEvents();
}

Pty::Pty() {
    int slave = -1;
    char name[256] = {};
    if (openpty(&master_, &slave, name, nullptr, nullptr) != 0) {
        ADD_FAILURE() << "openpty: " << std::strerror(errno);
        return;
    }
    slave_ = name;
    // The program opens the slave by name; the test keeps only the master,
    // so that the program's close is the last one and shows as a hang-up.
    close(slave);
    // Without blocking, a read on a silent line returns at once, which lets hungUp() keep to its
    // time limit.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    // Programs the test starts must not hold the master too: its close is
    // the test's way of hanging the line up.
    fcntl(master_, F_SETFD, fcntl(master_, F_GETFD) | FD_CLOEXEC);
}

Pty::~Pty() {
    closeMaster();
}

// Can be called repeatedly: the -1 keeps the destructor from closing a descriptor number that may
// since belong to something else.
void Pty::closeMaster() {
    if (master_ >= 0)
        close(master_);
    master_ = -1;
}

namespace {

// Waits up to waitMs for the master to have bytes and takes them, with the
// time they were taken. *quiet: a time the line was seen empty, no later
// than the moment it was; kept up to date.
void readChunk(int fd, int waitMs, std::vector<Pty::Chunk> *chunks,
               std::chrono::steady_clock::time_point *quiet) {
    // Taken before poll(), not after: bytes could arrive between poll()'s return and a later look
    // at the clock, and `quiet` would then be later than their arrival.
    const auto looked = std::chrono::steady_clock::now();
    pollfd pfd{fd, POLLIN, 0};
    if (poll(&pfd, 1, waitMs) <= 0) {
        *quiet = looked;
        return;
    }
    char buffer[4096];
    // One read takes whatever is queued, up to the buffer's size, so a chunk may hold part of a
    // frame or several frames.
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
        chunks->push_back(
            {std::string(buffer, size_t(n)), std::chrono::steady_clock::now(), *quiet});
    } else {
        *quiet = looked;
        // No slave open (EIO) keeps poll() waking up; do not spin on it.
        usleep(2000);
    }
}

} // namespace

std::vector<Pty::Chunk> Pty::read(int milliseconds) {
    std::vector<Chunk> chunks;
    std::chrono::steady_clock::time_point quiet; // not yet seen empty
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= end)
            break;
        // The cast drops fractions: with 0.4 ms left it gives 0, and poll() would return at once
        // and spin until the end. The added 1 makes that a wait of 1 ms.
        const int wait =
            int(std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count()) + 1;
        readChunk(master_, wait, &chunks, &quiet);
    }
    return chunks;
}

// Takes the full time even if bytes come early, so an empty result means the line was silent
// throughout.
std::string Pty::readAll(int milliseconds) {
    std::string all;
    for (const Chunk &chunk : read(milliseconds))
        all += chunk.bytes;
    return all;
}

// Reads and drops a byte at a time, so pending input is lost. It is also true before the program's
// first open, since the constructor has closed the only slave.
bool Pty::hungUp(int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        char c;
        const ssize_t n = ::read(master_, &c, 1);
        if (n < 0 && errno == EIO)
            return true;
        usleep(5000);
    }
    return false;
}

} // namespace test

namespace test {

// The pty's master must stay open until stop(), and nobody else should read it meanwhile, or each
// would get part of the bytes. chunks_ needs no lock: only the thread touches it until stop() has
// joined it.
Recorder::Recorder(const Pty &pty) : fd_(pty.master()) {
    thread_ = std::thread([this] {
        // Looking every millisecond keeps each chunk's `quiet` close to its
        // arrival, even when a wake-up comes late.
        std::chrono::steady_clock::time_point quiet; // not yet seen empty
        while (running_)
            readChunk(fd_, 1, &chunks_, &quiet);
    });
    // At real-time priority the reader wakes as the bytes arrive, so a
    // chunk's time is when the program wrote it, not when a busy machine
    // got round to the reader.
    sched_param priority{};
    priority.sched_priority = 1;
    // Without the privilege this fails and the thread goes on at normal priority; tests then allow
    // for late wake-ups through realTime().
    realTime_ = pthread_setschedparam(thread_.native_handle(), SCHED_FIFO, &priority) == 0;
}

// Destroying a std::thread that is still joinable ends the process, so it is joined here if the
// test did not call stop().
Recorder::~Recorder() {
    stop(0);
}

std::vector<Pty::Chunk> Recorder::stop(int settleMilliseconds) {
    if (thread_.joinable()) {
        // The thread is still reading during this sleep, so bytes already on their way are
        // recorded before the flag ends it.
        usleep(useconds_t(settleMilliseconds) * 1000);
        running_ = false;
        thread_.join();
    }
    return chunks_;
}

// A new frame begins only at an STX right after a CR. Two frames in one chunk share its times; a
// frame split over chunks keeps those of the first. No byte is dropped: in STX A CR x STX B CR the
// stray x stops the split, so all of it is one frame and a comparison fails visibly.
std::vector<Frame> frames(const std::vector<Pty::Chunk> &chunks) {
    std::vector<Frame> out;
    for (const Pty::Chunk &chunk : chunks) {
        for (char c : chunk.bytes) {
            if (out.empty() ||
                (c == '\x02' && !out.back().bytes.empty() && out.back().bytes.back() == '\r'))
                out.push_back({std::string(), chunk.at, chunk.quiet});
            out.back().bytes += c;
        }
    }
    return out;
}

Holder::Holder(const std::string &device, As as) {
    if (as == As::Nobody) {
        // Where nobody can run it, whatever the checkout's folder allows.
        static QTemporaryDir dir;
        const QString exe = dir.filePath("port_holder");
        if (!QFileInfo::exists(exe)) {
            // Copied once for all holders of the test run. A temporary folder is open to its owner
            // only, hence the wider permissions on the folder too.
            QFile::copy(PORT_HOLDER_EXE, exe);
            QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                  QFile::ExeOwner | QFile::ReadOther |
                                                  QFile::ExeOther);
        }
        process_.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", exe,
                                   QString::fromStdString(device)});
    } else {
        process_.start(PORT_HOLDER_EXE, {QString::fromStdString(device)});
    }
    EXPECT_TRUE(process_.waitForReadyRead(10000));
    // The first output may be only part of a line; wait for the rest, giving up after 10 s without
    // more.
    while (process_.canReadLine() == false && process_.waitForReadyRead(10000)) {
    }
    result_ = process_.readLine().trimmed().toInt();
    // Both lines may have come together, and waiting for new output would then only run into the
    // timeout.
    if (!process_.canReadLine())
        process_.waitForReadyRead(10000);
    why_ = process_.readLine().trimmed().toStdString();
}

Holder::~Holder() {
    process_.closeWriteChannel();
    process_.waitForFinished();
}

void PanelOnLine::SetUp() {
    reload(panelWithPorts(dir_, {pty_.slaveName()}));
}

void PanelOnLine::TearDown() {
    if (kelvadro::popen == 1)
        CloseCom(kelvadro::port);
    if (handle_ > 0)
        DiscardPanel(handle_);
}

// A failed assertion leaves only this function, not the test that called it; handle_ is then not
// positive, so TearDown discards nothing.
void PanelOnLine::reload(const std::string &path) {
    if (handle_ > 0)
        DiscardPanel(handle_);
    handle_ = loadProgramPanel(path);
    ASSERT_GT(handle_, 0);
    showActive(handle_);
}

void PanelOnLine::open() {
    Popups unexpected; // a failed open is a failed test, not a question nobody answers
    QTest::mouseClick(engineControlWidget(handle_, kelvadro::PANEL_OPEN), Qt::LeftButton);
    pump();
    ASSERT_EQ(kelvadro::popen, 1);
}

// Null if the station's control is not a numeric field; the helpers below use the result
// unchecked.
NumericField *PanelOnLine::field(int station) {
    return dynamic_cast<NumericField *>(
        engineControlWidget(handle_, kelvadro::ControlOfStation(station)));
}

// The pty is listed first and the good panel is made from that text. An unknown name fails before
// anything is replaced.
void PanelOnLine::reloadGood(const char *name) {
    std::string text = readFile(panelWithPorts(dir_, {pty_.slaveName()}));
    bool found = false;
    for (const GoodPanel &good : kGoodPanels)
        if (std::string(good.name) == name) {
            text = good.make(text);
            found = true;
        }
    ASSERT_TRUE(found) << name;
    const std::string path = dir_.filePath("good.uir").toStdString();
    writeFile(path, text);
    reload(path);
}

void PanelOnLine::type(int station, const char *text) {
    // Qt's text inputs select their content when focused by Tab, so the typing replaces the old
    // value.
    field(station)->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(field(station), text);
    pump();
}

void PanelOnLine::typeText(int station, const std::string &utf8) {
    field(station)->setFocus(Qt::TabFocusReason);
    for (const QChar c : QString::fromStdString(utf8)) {
        // For ASCII, Qt's key codes equal the capital's character code: 'a' (0x61) gives 0x41,
        // Qt::Key_A. Other characters have no such key here and travel only as the event's text.
        const Qt::Key key = c.unicode() < 0x80 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field(station), &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field(station), &release);
    }
    pump();
}

void PanelOnLine::key(int station, Qt::Key key, bool autoRepeat) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
    // Returns only once the field has handled the key, so a question raised by a commit must be
    // answered by a Popups that already exists.
    QApplication::sendEvent(field(station), &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(field(station), &release);
    pump();
}

std::string PanelOnLine::description(int station) {
    return field(station)->accessibleDescription().toStdString();
}

} // namespace test
