// How the bench judges what it measured, apart from the measuring: which
// rounds count, which rows are MISSED and the exit status, and the starting
// and stopping of the programs it times. Kept free of Qt and X so that its
// rules can be checked without a display or a clock.
#ifndef KELVADRO_BENCH_JUDGE_H
#define KELVADRO_BENCH_JUDGE_H

#include <string>
#include <sys/types.h>
#include <vector>

namespace bench {

struct Row {
    std::string figure, ours, floor, goal;
    bool met = false;
};

std::string Fmt(const char *format, double value);

// The p-th percentile; 0 for no values (the caller reports them lost).
double Percentile(std::vector<double> values, double p);

// Starts `exe` with `argv` and `envp`; its pid, or -1 with the reason on
// stderr.
pid_t Spawn(const std::string &exe, char *const argv[], char *const envp[]);

// Kills and reaps one child started by Spawn. A pid of 0 or below names a
// whole group, or every process the bench may signal: those are never
// signalled, and false is returned. `signal` is kill(2) but in tests.
bool Stop(pid_t pid, int (*signal)(pid_t, int) = nullptr);

// One start of one program: whether it started, its window was mapped and
// first painted, with the times from its start and its resident size.
struct Launch {
    bool started = false, shown = false, painted = false;
    double shownMs = 0, paintedMs = 0, residentMiB = 0;
};

// Start-up rounds of the program (0), the floor (1) and the floor with the
// program's libraries (2), `asked` of them: the start-up, first paint and
// resident rows, always all five; a round in which any start lacks its
// window is lost, and a lost round makes every row MISSED.
std::vector<Row> StartupRows(const std::vector<std::vector<Launch>> &rounds, int asked);

// Rounds of the program with the largest panel file (0) and with the
// shipped one (1), judged as StartupRows; the shown and painted goal.
std::vector<Row> LargestRows(const std::vector<std::vector<Launch>> &rounds, int asked,
                             double goalMs);

// One idle round of a program: its window shown and focused, its line
// opened (the floor has none), and what it spent while left alone.
struct Idle {
    bool shown = false, focused = false, opened = false;
    double cpuMs = 0, wakeups = 0;
};

// The idle rows, program (0) against floor (1), `asked` rounds each; a
// round without its window, focus or (the program's) open line makes them
// MISSED, as their figures would measure something else.
std::vector<Row> IdleRows(const std::vector<Idle> rounds[2], int asked, int seconds);

// The program's growth under a flood from the line: MISSED unless the line
// was open, all was sent and the process was there before and after.
Row FloodRow(bool opened, double sentBytes, long beforeKiB, long afterKiB);

// kelvadro-send's runs: `asked` runs, the ones that delivered all ten
// frames giving a start-up and a spread; a run lost is MISSED.
std::vector<Row> SenderRows(const std::vector<double> &startup, const std::vector<double> &spread,
                            int asked);

// The bench's exit status: 0 when there are rows and every one is met,
// else 3.
int ExitStatus(const std::vector<Row> &rows);

} // namespace bench

#endif
