// Measures the program against its physical floor and prints one table.
//
//   commit to wire   Enter on a station field -> the frame's last byte
//                    readable at the far end of a pty (in process, offscreen)
//   burst            ten commits queued at once: gaps between frame starts
//   start-up         process start -> panel window mapped (own Xvfb)
//   memory           resident size after start; growth under a 1 MB flood
//   idle             CPU time and wake-ups in 10 s, port open, a field focused
//   largest file     the largest panel file the program loads: its verdict
//                    alone (in process), and process start -> panel window
//                    mapped and first painted, against the shipped panel
//
// The floors: a bare write() of the same bytes to the same pty, the 100 ms
// frame spacing, and floor_panel (the same widgets built in code; also linked
// with the program's libraries, to tell their share from the program's own).
#include "app/shell.h"
#include "judge.h"
#include "largest_panel.h"
#include "link/connection.h"
#include "link/frame.h"
#include "platform/panel/read.h"
#include "platform/qt/engine_qt.h"
#include "platform/qt/port_ring.h"
#include "platform/xml_reader.h"
#include "xwatch.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double percentile(const std::vector<double> &v, double p) {
    return bench::Percentile(v, p);
}

std::vector<bench::Row> table;

void add(const std::string &figure, const std::string &ours, const std::string &floor,
         const std::string &goal, bool met) {
    table.push_back({figure, ours, floor, goal, met});
}

void add(const std::vector<bench::Row> &rows) {
    table.insert(table.end(), rows.begin(), rows.end());
}

void add(const bench::Row &row) {
    table.push_back(row);
}

using bench::Fmt;
std::string fmt(const char *format, double value) {
    return Fmt(format, value);
}

// --- the far end of the line -----------------------------------------------

struct Pty {
    int master = -1;
    std::string slave;
    Pty() {
        int s = -1;
        char name[128] = {};
        if (openpty(&master, &s, name, nullptr, nullptr) != 0) {
            std::perror("openpty");
            std::exit(1);
        }
        slave = name;
        close(s);
        fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    }
    ~Pty() { close(master); }
};

// Timestamps every byte count reached at the master, on a thread of its own.
class Reader {
  public:
    explicit Reader(int fd) : fd_(fd), thread_([this] { run(); }) {}
    ~Reader() {
        running_ = false;
        thread_.join();
    }
    // When the total received first reached n bytes.
    bool reached(std::size_t n, Clock::time_point *at, int timeoutMs = 2000) {
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (Clock::now() < end) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                for (const auto &mark : marks_)
                    if (mark.first >= n) {
                        *at = mark.second;
                        return true;
                    }
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return false;
    }
    std::size_t total() {
        std::lock_guard<std::mutex> lock(mutex_);
        return total_;
    }

  private:
    void run() {
        while (running_) {
            pollfd pfd{fd_, POLLIN, 0};
            if (poll(&pfd, 1, 5) <= 0)
                continue;
            char buffer[4096];
            const ssize_t n = read(fd_, buffer, sizeof buffer);
            const auto now = Clock::now();
            if (n <= 0) {
                usleep(1000);
                continue;
            }
            std::lock_guard<std::mutex> lock(mutex_);
            total_ += std::size_t(n);
            marks_.push_back({total_, now});
        }
    }
    int fd_;
    std::atomic<bool> running_{true};
    std::mutex mutex_;
    std::size_t total_ = 0;
    std::vector<std::pair<std::size_t, Clock::time_point>> marks_;
    std::thread thread_;
};

std::string panelWithPort(const QTemporaryDir &dir, const std::string &device) {
    QFile in(KELVADRO_SOURCE_DIR "/resources/Kelvadro.uir");
    in.open(QIODevice::ReadOnly);
    QByteArray text = in.readAll();
    const QByteArray anchor = "<widget class=\"QComboBox\" name=\"portRing\">\n";
    text.replace(anchor, anchor + "<item><property name=\"text\"><string>" +
                             QByteArray::fromStdString(device) + "</string></property></item>\n");
    const QString path = dir.filePath("Kelvadro.uir");
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(text);
    return path.toStdString();
}

// --- in process: commit to wire and burst ------------------------------------

void sendEnter(QWidget *field) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(field, &press);
    QApplication::sendEvent(field, &release);
}

// The program's panel, its port ring listing the device, shown and opened.
void openPanel(const QTemporaryDir &dir, const std::string &device) {
    RegisterCallbacks(kelvadro::callbacks, kelvadro::callbackCount);
    kelvadro::panelHandle = LoadPanel(0, panelWithPort(dir, device).c_str(), kelvadro::PANEL);
    if (kelvadro::panelHandle < 0)
        std::exit(1);
    DisplayPanel(kelvadro::panelHandle);
    // Measure the panel as the operator meets it: on screen, with its start-up
    // work (the port listing and the icon, which follow the first paint) done.
    auto *ring =
        static_cast<PortRing *>(engineControlWidget(kelvadro::panelHandle, kelvadro::PANEL_PORT));
    const auto until = Clock::now() + std::chrono::seconds(5);
    while (ring->listsPorts() && !ring->hasListed() && Clock::now() < until)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    static_cast<QPushButton *>(engineControlWidget(kelvadro::panelHandle, kelvadro::PANEL_OPEN))
        ->click();
    if (kelvadro::popen != 1) {
        std::fprintf(stderr, "bench: could not open %s\n", device.c_str());
        std::exit(1);
    }
}

void measureCommits(int commits) {
    Pty pty;
    QTemporaryDir dir;
    openPanel(dir, pty.slave);
    QWidget *station4 = engineControlWidget(kelvadro::panelHandle, kelvadro::ControlOfStation(4));
    static_cast<QDoubleSpinBox *>(station4)->setValue(500);
    const std::size_t frame = 24;

    std::vector<double> ours;
    {
        Reader reader(pty.master);
        for (int i = 0; i < commits; ++i) {
            const auto start = Clock::now();
            sendEnter(station4); // returns after the 100 ms spacing
            Clock::time_point at;
            if (reader.reached(frame * std::size_t(i + 1), &at))
                ours.push_back(ms(at - start));
        }
    }

    // Ten commits queued at once, as from an operator faster than the line.
    std::vector<Clock::time_point> starts;
    {
        Reader reader(pty.master);
        for (int station = 1; station <= 10; ++station) {
            QWidget *field =
                engineControlWidget(kelvadro::panelHandle, kelvadro::ControlOfStation(station));
            QCoreApplication::postEvent(
                field, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
        }
        QCoreApplication::processEvents();
        for (int i = 0; i < 10; ++i) {
            Clock::time_point at;
            if (reader.reached(frame * std::size_t(i) + 1, &at))
                starts.push_back(at);
        }
    }
    CloseCom(kelvadro::port);
    kelvadro::popen = 0;
    DiscardPanel(kelvadro::panelHandle);

    // The floor: the same bytes written straight to the same pty.
    std::vector<double> floor;
    {
        const int fd = open(pty.slave.c_str(), O_RDWR | O_NOCTTY);
        termios tio{};
        tcgetattr(fd, &tio);
        cfmakeraw(&tio);
        tcsetattr(fd, TCSANOW, &tio);
        char bytes[32];
        const int n = kelvadro::BuildFrame(bytes, sizeof bytes, 4, 500);
        Reader reader(pty.master);
        for (int i = 0; i < commits; ++i) {
            const auto start = Clock::now();
            if (write(fd, bytes, std::size_t(n)) != n)
                break;
            Clock::time_point at;
            if (reader.reached(std::size_t(n) * std::size_t(i + 1), &at))
                floor.push_back(ms(at - start));
            usleep(2000);
        }
        close(fd);
    }

    if (ours.size() != std::size_t(commits) || floor.empty()) {
        add("commit to wire", "frames lost", "", "", false);
    } else {
        const double m = percentile(ours, 50), f = percentile(floor, 50);
        const double p = percentile(ours, 99), fp = percentile(floor, 99);
        add(fmt("commit to wire, median of %.0f", commits), fmt("%.3f ms", m), fmt("%.3f ms", f),
            "floor + 0.5 ms", m <= f + 0.5);
        add(fmt("commit to wire, p99 of %.0f", commits), fmt("%.3f ms", p), fmt("%.3f ms", fp),
            "floor + 2 ms", p <= fp + 2.0);
    }
    if (starts.size() != 10) {
        add("burst of 10", "frames lost", "", "", false);
    } else {
        double lo = 1e9, hi = 0;
        for (std::size_t i = 1; i < starts.size(); ++i) {
            const double gap = ms(starts[i] - starts[i - 1]);
            lo = std::min(lo, gap);
            hi = std::max(hi, gap);
        }
        const double all = ms(starts.back() - starts.front());
        add("burst of 10, gap min / max", fmt("%.1f", lo) + fmt(" / %.1f ms", hi),
            "100.0 / 100.0 ms", "every gap 100 ... 110 ms", lo >= 100 && hi <= 110);
        add("burst of 10, first to last", fmt("%.1f ms", all), "900.0 ms", "",
            all >= 900 && all <= 990);
    }
}

// --- in process: a held Enter, a lost line, the ring ------------------------

long openDescriptors() {
    long n = 0;
    if (DIR *dir = opendir("/proc/self/fd")) {
        while (readdir(dir))
            ++n;
        closedir(dir);
    }
    return n;
}

long residentSelfKiB() {
    long pages = 0, resident = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

double cpuSelfMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// Runs the event loop, idle as the panel is between commits.
void pumpFor(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// A pty behind a stable name that can be unplugged and plugged back in.
struct Adapter {
    std::string link;
    std::unique_ptr<Pty> pty;
    explicit Adapter(const std::string &path) : link(path) { plug(); }
    void plug() {
        pty = std::make_unique<Pty>();
        unlink(link.c_str());
        if (symlink(pty->slave.c_str(), link.c_str()) != 0)
            std::perror("symlink");
    }
    void unplug() { pty.reset(); }
};

void measureFieldAndLine(int rounds, int goneSeconds) {
    QTemporaryDir dir;
    Adapter adapter(dir.filePath("usb-station-line-if00").toStdString());
    openPanel(dir, adapter.link);
    QWidget *station4 = engineControlWidget(kelvadro::panelHandle, kelvadro::ControlOfStation(4));
    const std::size_t frame = 24;

    // A held Enter: one press, then what the X server repeats in 2 s at its
    // usual 25 per second, all queued while the first commit blocks.
    {
        Reader reader(adapter.pty->master);
        QCoreApplication::postEvent(
            station4, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
        for (int i = 0; i < 50; ++i)
            QCoreApplication::postEvent(station4, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return,
                                                                Qt::NoModifier, QString(), true));
        QCoreApplication::postEvent(
            station4, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier));
        const auto released = Clock::now();
        QCoreApplication::processEvents();
        sendEnter(station4); // the next commit, right after the release
        Clock::time_point at;
        const bool answered = reader.reached(2 * frame, &at, 5000);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const std::size_t frames = reader.total() / frame - 1;
        add("held Enter for 2 s: frames sent", fmt("%.0f", double(frames)), "1", "exactly 1",
            frames == 1);
        const double answer = answered ? ms(at - released) : 1e9;
        add("held Enter: release to the next commit on the wire", fmt("%.1f ms", answer),
            "100.0 ms", "under 150 ms", answer < 150);
    }

    // Unplugged and plugged back in before each commit.
    auto commitToWire = [&](std::vector<double> *times) {
        Reader reader(adapter.pty->master);
        const auto start = Clock::now();
        sendEnter(station4);
        Clock::time_point at;
        if (reader.reached(frame, &at))
            times->push_back(ms(at - start));
    };
    std::vector<double> normal, replug;
    for (int i = 0; i < rounds; ++i) {
        commitToWire(&normal);
        adapter.unplug();
        pumpFor(20); // the panel notices the loss
        adapter.plug();
        commitToWire(&replug);
    }
    if (replug.size() != std::size_t(rounds) || normal.empty()) {
        add("replug to first frame", "frames lost", "", "", false);
    } else {
        const double r = percentile(replug, 50), n = percentile(normal, 50);
        add(fmt("replug, then commit to wire, median of %.0f", rounds), fmt("%.3f ms", r),
            fmt("%.3f ms", n) + " (no replug)", "within 2 ms", r <= n + 2);
    }

    // 100 hang-up and reopen cycles: nothing may pile up.
    pumpFor(50);
    const long fds = openDescriptors(), rss = residentSelfKiB();
    for (int i = 0; i < 100; ++i) {
        adapter.unplug();
        pumpFor(5);
        adapter.plug();
        sendEnter(station4);
    }
    pumpFor(50);
    const long moreFds = openDescriptors() - fds, grown = residentSelfKiB() - rss;
    add("100 hang-up / reopen cycles: open files", fmt("%+.0f", double(moreFds)), "+0", "+0",
        moreFds == 0);
    add("100 hang-up / reopen cycles: resident growth", fmt("%.0f KiB", double(grown)), "0 KiB",
        "under 256 KiB", grown < 256);

    // CPU while the line is gone, against the same time with it there.
    double cpu = cpuSelfMs();
    pumpFor(goneSeconds * 1000);
    const double idle = cpuSelfMs() - cpu;
    adapter.unplug();
    pumpFor(50);
    cpu = cpuSelfMs();
    pumpFor(goneSeconds * 1000);
    const double gone = cpuSelfMs() - cpu;
    add(fmt("CPU time while the line is gone for %.0f s", goneSeconds), fmt("%.1f ms", gone),
        fmt("%.1f ms", idle) + " (line there)", "not above idle + 10 ms", gone <= idle + 10);
    adapter.plug();

    // Opening the ring's list: how long the panel is held up by it, against
    // a plain combo box with the same items opening its list.
    auto *ring =
        static_cast<QComboBox *>(engineControlWidget(kelvadro::panelHandle, kelvadro::PANEL_PORT));
    auto *plain = new QComboBox(ring->parentWidget()); // the panel owns it
    for (int i = 0; i < ring->count(); ++i)
        plain->addItem(ring->itemText(i));
    plain->show();
    auto opening = [](QComboBox *box) {
        std::vector<double> times;
        for (int i = 0; i < 20; ++i) {
            const auto start = Clock::now();
            box->showPopup();
            times.push_back(ms(Clock::now() - start));
            pumpFor(100);
            box->hidePopup();
        }
        return times;
    };
    const std::vector<double> shows = opening(ring), floors = opening(plain);
    const double show = percentile(shows, 50), worst = percentile(shows, 100);
    const double floorWorst = percentile(floors, 100);
    add("opening the port list, median / max of 20", fmt("%.2f", show) + fmt(" / %.2f ms", worst),
        fmt("%.2f", percentile(floors, 50)) + fmt(" / %.2f ms", floorWorst),
        "max under floor + 2 ms", worst < floorWorst + 2);
    std::vector<double> listings;
    for (int i = 0; i < 5; ++i) {
        const auto start = Clock::now();
        engineListPorts();
        listings.push_back(ms(Clock::now() - start));
    }
    add("asking the machine for its ports (off the panel's thread)",
        fmt("%.1f ms", percentile(listings, 50)), "", "", true);

    CloseCom(kelvadro::port);
    kelvadro::popen = 0;
    DiscardPanel(kelvadro::panelHandle);
}

// --- out of process: start-up, memory, idle ----------------------------------

pid_t spawn(const std::string &exe, const XServer &display, const std::string &runtime) {
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e)
        if (std::strncmp(*e, "DISPLAY=", 8) && std::strncmp(*e, "QT_QPA_PLATFORM=", 16) &&
            std::strncmp(*e, "XDG_RUNTIME_DIR=", 16) &&
            std::strncmp(*e, "DBUS_SESSION_BUS_ADDRESS=", 25))
            env.push_back(*e);
    env.push_back("DISPLAY=" + display.name());
    env.push_back("XDG_RUNTIME_DIR=" + runtime);
    // A session bus that answers "no" at once. Without any, Qt's D-Bus
    // start-up forks dbus-launch in both programs, which costs each start
    // a random 10-30 ms that belongs to neither.
    env.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" + runtime + "/no-bus");
    std::vector<char *> envp;
    for (std::string &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = exe;
    char *argv[] = {program.data(), nullptr};
    return bench::Spawn(exe, argv, envp.data());
}

void stop(pid_t pid) {
    bench::Stop(pid);
}

long residentKiB(pid_t pid) {
    FILE *f = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
    long kib = -1;
    char line[256];
    while (f && std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmRSS: %ld", &kib) == 1)
            break;
    if (f)
        std::fclose(f);
    return kib;
}

// CPU time and voluntary context switches (the wake-ups: preemptions by
// other load are left out) of all a process's threads.
void usage(pid_t pid, double *cpuMs, long *wakeups) {
    *cpuMs = 0;
    *wakeups = 0;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR *dir = opendir(tasks.c_str());
    while (dir) {
        dirent *entry = readdir(dir);
        if (!entry)
            break;
        if (entry->d_name[0] == '.')
            continue;
        const std::string task = tasks + "/" + entry->d_name;
        if (FILE *f = std::fopen((task + "/schedstat").c_str(), "r")) {
            unsigned long long ns = 0;
            if (std::fscanf(f, "%llu", &ns) == 1)
                *cpuMs += double(ns) / 1e6;
            std::fclose(f);
        }
        if (FILE *f = std::fopen((task + "/status").c_str(), "r")) {
            char line[256];
            long n = 0;
            while (std::fgets(line, sizeof line, f))
                if (std::sscanf(line, "voluntary_ctxt_switches: %ld", &n) == 1)
                    *wakeups += n;
            std::fclose(f);
        }
    }
    if (dir)
        closedir(dir);
}

bool xdotool(const XServer &display, const char *args) {
    const std::string command = "DISPLAY=" + display.name() + " xdotool " + args + " >/dev/null";
    if (std::system(command.c_str()) == 0)
        return true;
    std::fprintf(stderr, "bench: xdotool %s failed\n", args);
    return false;
}

// One start of a program: from process start to its window mapped and to
// its first paint, then its resident size once it has settled; a window
// not mapped or painted within `timeoutMs` is left false.
bench::Launch startOnce(const std::string &exe, XServer &display, const QTemporaryDir &runtime,
                        int timeoutMs, useconds_t settle) {
    bench::Launch out;
    const auto begin = Clock::now();
    const pid_t pid = spawn(exe, display, runtime.path().toStdString());
    out.started = pid > 0;
    if (!out.started)
        return out;
    out.shown = display.mapped(timeoutMs);
    out.shownMs = ms(Clock::now() - begin);
    out.painted = out.shown && display.painted(timeoutMs);
    out.paintedMs = ms(Clock::now() - begin);
    usleep(settle);
    out.residentMiB = double(residentKiB(pid)) / 1024.0;
    stop(pid);
    return out;
}

void measureProcesses(int starts, int idleSeconds, bool startupOnly) {
    XServer display;
    QTemporaryDir dir;
    QTemporaryDir runtime;
    Pty pty;
    const std::string exe = dir.filePath("kelvadro").toStdString();
    QFile::copy(KELVADRO_EXE, QString::fromStdString(exe));
    panelWithPort(dir, pty.slave);

    // Starts come in rounds, one of each program back to back, the first of
    // the round taking turns; the goal is judged on the median of the
    // rounds' ratios, so that the machine's load, which drifts over seconds
    // on a shared host, weighs on both sides of each comparison alike. The
    // third program is the floor linked with the libraries the program loads
    // beyond it (UiTools, Serial Port and what they need): what is left
    // between that and the program is the program's own work.
    const std::string programs[] = {exe, FLOOR_EXE, FLOOR_LIBRARIES_EXE};
    const int count = 3;
    std::vector<std::vector<bench::Launch>> started;
    for (int i = 0; i < starts; ++i) {
        std::vector<bench::Launch> round(count);
        for (int turn = 0; turn < count; ++turn) {
            const int which = (turn + i) % count;
            round[std::size_t(which)] = startOnce(programs[which], display, runtime, 10000, 500000);
        }
        started.push_back(round);
    }
    add(bench::StartupRows(started, starts));

    if (startupOnly)
        return;
    // The program with its port open and a field focused, then the floor with
    // a field focused, each left alone for the same time.
    // Three rounds, interleaved; the medians are reported.
    const int rounds = 3;
    std::vector<bench::Idle> idle[2];
    for (int round = 0; round < rounds; ++round)
        for (int which = 0; which < 2; ++which) {
            bench::Idle seen;
            const pid_t pid =
                spawn(which == 0 ? exe : FLOOR_EXE, display, runtime.path().toStdString());
            if (pid <= 0) {
                idle[which].push_back(seen);
                if (which == 0 && round == 0)
                    add(bench::FloodRow(false, 0, -1, -1));
                continue;
            }
            seen.shown = display.mapped(10000);
            usleep(300000);
            seen.focused = seen.shown &&
                           xdotool(display, "search --onlyvisible --name ^Kelvadro$ windowfocus --sync");
            if (which == 0 && seen.focused) {
                xdotool(display, "key alt+o");
                usleep(300000);
                termios tio{};
                // The program sets the line raw when it opens it.
                seen.opened = tcgetattr(pty.master, &tio) == 0 && !(tio.c_lflag & ICANON);
                if (!seen.opened)
                    std::fprintf(stderr, "bench: the program did not open the pty\n");
                xdotool(display, "key alt+1");
            }
            usleep(500000);
            double cpu0, cpu1;
            long w0, w1;
            usage(pid, &cpu0, &w0);
            sleep(unsigned(idleSeconds));
            usage(pid, &cpu1, &w1);
            seen.cpuMs = cpu1 - cpu0;
            seen.wakeups = double(w1 - w0);
            idle[which].push_back(seen);

            if (which == 0 && round == 0) {
                // A station that talks without end: 1 MB from the far end.
                const long before = residentKiB(pid);
                const std::string chunk(4096, 'A');
                std::size_t sent = 0;
                const auto end = Clock::now() + std::chrono::seconds(30);
                while (seen.opened && sent < (1u << 20) && Clock::now() < end) {
                    const ssize_t n = write(pty.master, chunk.data(), chunk.size());
                    if (n > 0)
                        sent += std::size_t(n);
                    else
                        usleep(200);
                }
                usleep(300000);
                add(bench::FloodRow(seen.opened, double(sent), before, residentKiB(pid)));
            }
            stop(pid);
        }
    add(bench::IdleRows(idle, rounds, idleSeconds));
}

// --- the largest legal panel file ---------------------------------------------

std::string largestPanel() {
    QFile in(KELVADRO_SOURCE_DIR "/resources/Kelvadro.uir");
    in.open(QIODevice::ReadOnly);
    std::string why;
    const std::string bytes = bench::LargestPanel(in.readAll().toStdString(), &why);
    if (bytes.empty()) {
        std::fprintf(stderr, "bench: no largest panel file: %s\n", why.c_str());
        std::exit(1);
    }
    return bytes;
}

// The program beside a panel file, in a folder of its own, as installed.
std::string programBeside(const QTemporaryDir &dir, const QByteArray &panel) {
    const std::string exe = dir.filePath("kelvadro").toStdString();
    QFile::copy(KELVADRO_EXE, QString::fromStdString(exe));
    QFile out(dir.filePath("Kelvadro.uir"));
    out.open(QIODevice::WriteOnly);
    out.write(panel);
    return exe;
}

// The largest file the program loads, from the shipped panel filled to
// every bound: what reading and checking it costs apart from Qt building
// its widgets, and how long the program takes to show it, against the
// same program with the shipped panel, started in turn.
void measureLargest(int rounds) {
    const std::string bytes = largestPanel();
    const std::string size = fmt("%.0f bytes", double(bytes.size()));
    std::vector<double> judged;
    bool loads = true;
    for (int i = 0; i < 2 * rounds + 1; ++i) {
        Form form;
        BoundPanel bound;
        Reason why;
        const auto start = Clock::now();
        loads &= PanelJudge(bytes, engineXmlRead, kelvadro::PANEL, kelvadro::callbacks,
                            kelvadro::callbackCount, &form, &bound, &why) == 0;
        judged.push_back(ms(Clock::now() - start));
        if (!loads)
            std::fprintf(stderr, "bench: the largest file is refused: %s\n",
                         ReasonFormat(why.text, why.args).c_str());
    }
    add(fmt("largest panel file, verdict alone (PanelJudge), median of %.0f",
            double(judged.size())),
        fmt("%.1f ms", percentile(judged, 50)), "", "loads (" + size + ")", loads);

    XServer display;
    QTemporaryDir runtime, largestDir, shippedDir;
    QFile shipped(KELVADRO_SOURCE_DIR "/resources/Kelvadro.uir");
    shipped.open(QIODevice::ReadOnly);
    const std::string programs[] = {programBeside(largestDir, QByteArray::fromStdString(bytes)),
                                    programBeside(shippedDir, shipped.readAll())};
    std::vector<std::vector<bench::Launch>> started;
    for (int i = 0; i < rounds; ++i) {
        std::vector<bench::Launch> round(2);
        for (int turn = 0; turn < 2; ++turn) {
            const int which = (turn + i) % 2;
            round[std::size_t(which)] =
                startOnce(programs[which], display, runtime, 30000, 300000);
            // The gigabyte the largest panel's window takes is handed back
            // (by the program and the X server) before the next start.
            usleep(1000000);
        }
        started.push_back(round);
    }
    add(bench::LargestRows(started, rounds, 1000));
}

// kelvadro-send with ten frames on a pty: from start to its first byte,
// and from its first byte to its last, against the spacing's floor (nine
// gaps of 100 ms; a pty adds no wire time, a 9600-baud line 25 ms a frame).
void measureSender(int runs) {
    std::vector<double> startup, spread;
    for (int run = 0; run < runs; ++run) {
        int master = -1, slave = -1;
        char name[256] = {};
        if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
            std::perror("bench: openpty");
            continue;
        }
        close(slave);
        fcntl(master, F_SETFD, FD_CLOEXEC);
        std::vector<std::string> args = {SEND_EXE, "--quiet", "--port", name};
        for (int station = 1; station <= 10; ++station)
            args.push_back(std::to_string(station) + "=" + std::to_string(station * 100));
        std::vector<char *> argv;
        for (std::string &a : args)
            argv.push_back(&a[0]);
        argv.push_back(nullptr);
        const Clock::time_point started = Clock::now();
        const pid_t pid = bench::Spawn(SEND_EXE, argv.data(), environ);
        if (pid <= 0) {
            close(master);
            continue;
        }
        Clock::time_point first{}, last{};
        std::size_t bytes = 0;
        const Clock::time_point end = started + std::chrono::seconds(5);
        while (bytes < 10 * 24 && Clock::now() < end) {
            pollfd pfd{master, POLLIN, 0};
            if (poll(&pfd, 1, 5) <= 0)
                continue;
            char buffer[512];
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n <= 0) {
                usleep(200); // nobody has it open yet
                continue;
            }
            if (bytes == 0)
                first = Clock::now();
            bytes += std::size_t(n);
            last = Clock::now();
        }
        int status = 0;
        waitpid(pid, &status, 0);
        close(master);
        if (bytes == 10 * 24) {
            startup.push_back(ms(first - started));
            spread.push_back(ms(last - first));
        }
    }
    add(bench::SenderRows(startup, spread, runs));
}

// Prints the table; non-zero if a goal was missed.
int report() {
    std::printf("| figure | kelvadro | floor | goal | |\n|---|---|---|---|---|\n");
    for (const bench::Row &row : table)
        std::printf("| %s | %s | %s | %s | %s |\n", row.figure.c_str(), row.ours.c_str(),
                    row.floor.c_str(), row.goal.c_str(), row.met ? "met" : "MISSED");
    return bench::ExitStatus(table);
}

} // namespace

int main(int argc, char **argv) {
    int commits = 200, starts = 40, idle = 10;
    int largestRounds = 5;
    bool startupOnly = false, largestOnly = false;
    if (argc > 1 && std::strcmp(argv[1], "--quick") == 0) {
        commits = 20;
        starts = 3;
        idle = 2;
        largestRounds = 2;
    }
    if (argc > 1 && std::strcmp(argv[1], "--largest") == 0) {
        largestOnly = true;
        largestRounds = argc > 2 ? std::atoi(argv[2]) : largestRounds;
    }
    if (argc > 1 && std::strcmp(argv[1], "--startup") == 0) {
        startupOnly = true;
        starts = argc > 2 ? std::atoi(argv[2]) : 40;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!InitEngine(nullptr, nullptr, 0))
        return 1;
    if (largestOnly) {
        std::fprintf(stderr, "bench: the largest panel file (%d rounds) ...\n", largestRounds);
        measureLargest(largestRounds);
        return report();
    }
    std::fprintf(stderr, "bench: commits (%d) and a burst ...\n", commits);
    if (!startupOnly) {
        measureCommits(commits);
        std::fprintf(stderr, "bench: a held Enter, a lost line, the port list ...\n");
        measureFieldAndLine(commits / 4, idle);
    }
    if (!startupOnly) {
        std::fprintf(stderr, "bench: kelvadro-send ...\n");
        measureSender(commits / 20 + 1);
    }
    std::fprintf(stderr, "bench: start-up (%d each), memory, idle (%d s each) ...\n", starts, idle);
    measureProcesses(starts, idle, startupOnly);
    if (!startupOnly) {
        std::fprintf(stderr, "bench: the largest panel file (%d rounds) ...\n", largestRounds);
        measureLargest(largestRounds);
    }
    return report();
}
