// Test helpers: panel files, answering pop-ups, and pseudo-terminals as the
// far end of the serial line.
#ifndef KELVADRO_TESTS_SUPPORT_H
#define KELVADRO_TESTS_SUPPORT_H

#include "frames.h"
#include "platform/qt/engine_qt.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace test {

// The panel file shipped with the program.
std::string shippedPanelPath();
std::string readFile(const std::string &path);
void writeFile(const std::string &path, const std::string &text);

// A copy of the shipped panel whose port ring lists these items first, in a
// folder of its own; returns its path.
std::string panelWithPorts(const QTemporaryDir &dir, const std::vector<std::string> &items);

// Loads a panel file with the program's callbacks bound and makes it the
// program's panel; resets the connection state. Returns the handle.
int loadProgramPanel(const std::string &path);
// Shows a panel and waits until its window is active (focus works then)
// and its port ring has listed the machine's ports.
void showActive(int panel);

// Answers the next modal questions in order (1 = Yes, 0 = No) and keeps
// what each asked. A question beyond the answers given is answered No and
// counted as unexpected.
class Popups {
  public:
    struct Asked {
        std::string title;
        std::string text;
        std::string detail; // the smaller line beneath, if any
    };
    explicit Popups(std::vector<int> answers = {});
    ~Popups();
    void answer(std::vector<int> answers);
    // Called with the question's number (from 0) just before it is answered.
    std::function<void(std::size_t)> onAsk;
    const std::vector<Asked> &asked() const { return asked_; }
    int unexpected() const { return unexpected_; }

  private:
    void poll();
    std::vector<int> answers_;
    std::vector<Asked> asked_;
    int unexpected_ = 0;
    class QTimer *timer_;
};

// A test name made from a table row's description.
std::string testName(const char *description);

// Runs the event loop for a while, so queued events are delivered.
void pump(int milliseconds = 0);

// A pseudo-terminal: the test holds the master, the program opens the slave
// by its name.
class Pty {
  public:
    Pty();
    ~Pty();
    const std::string &slaveName() const { return slave_; } // "/dev/pts/N"
    int master() const { return master_; }
    void closeMaster();
    // Everything that arrives within the time, with the time each read got
    // it; its bytes arrived after `quiet`, when the reader last found the
    // line empty.
    struct Chunk {
        std::string bytes;
        std::chrono::steady_clock::time_point at;
        std::chrono::steady_clock::time_point quiet;
    };
    std::vector<Chunk> read(int milliseconds);
    std::string readAll(int milliseconds);
    // Whether the slave side is closed by everybody (a read gives EIO).
    bool hungUp(int milliseconds);

  private:
    int master_ = -1;
    std::string slave_;
};

// Reads a pty's master on a thread of its own, so that each chunk's time is
// when it arrived, also while the program under test is blocked.
class Recorder {
  public:
    explicit Recorder(const Pty &pty);
    ~Recorder();
    // Stops reading (after a last look) and returns everything received.
    std::vector<Pty::Chunk> stop(int settleMilliseconds = 50);
    // Whether it reads at real-time priority (root may), so that its times
    // are the program's own to well under a millisecond.
    bool realTime() const { return realTime_; }

  private:
    int fd_;
    bool realTime_ = false;
    std::atomic<bool> running_{true};
    std::vector<Pty::Chunk> chunks_;
    std::thread thread_;
};

// Splits what arrived into frames (STX ... CR) with the time each started:
// its first byte arrived after `quiet` and by `start`, as the reader saw it.
struct Frame {
    std::string bytes;
    std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::time_point quiet;
};
std::vector<Frame> frames(const std::vector<Pty::Chunk> &chunks);

// A second program that takes, or holds, the line: the engine's open in a
// process of its own, as root or, where the tests run as root, as nobody.
class Holder {
  public:
    enum class As { Us, Nobody };
    friend void PrintTo(As as, std::ostream *out) { *out << (as == As::Us ? "us" : "nobody"); }
    explicit Holder(const std::string &device, As as = As::Us);
    ~Holder();
    int result() const { return result_; }          // OpenComConfig's
    const std::string &why() const { return why_; } // ComErrorText's

  private:
    QProcess process_;
    int result_ = 99;
    std::string why_;
};

// The program's own panel, its port ring listing a pty as the line, shown
// and active; tests drive it with keys and read the pty's far end.
class PanelOnLine : public testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Replaces the panel with another file (same callbacks and pty).
    void reload(const std::string &path);
    // Replaces it with one of the good panels (panel_files.h), the pty among its ports.
    void reloadGood(const char *name);
    // Presses Open; the port must open.
    void open();
    NumericField *field(int station);
    // Focuses a station's field and types into it.
    void type(int station, const char *text);
    // Types any text, one key event per character (any script).
    void typeText(int station, const std::string &utf8);
    void key(int station, Qt::Key key, bool autoRepeat = false);
    // What the field tells a screen reader beyond its name.
    std::string description(int station);

    Pty pty_;
    QTemporaryDir dir_;
    int handle_ = -1;
};

} // namespace test

#endif
