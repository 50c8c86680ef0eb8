// The bench's judging with fabricated rounds: nothing here is timed.
#include "judge.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using bench::Idle;
using bench::Launch;
using bench::Row;

// Stop takes a plain function pointer, which a capturing lambda cannot become, so the calls are
// recorded at namespace scope. Each test clears the list before its own calls.
std::vector<std::pair<pid_t, int>> signalled;
// Has the shape of kill(2) and reports success without sending anything.
int recordSignal(pid_t pid, int signal) {
    signalled.push_back({pid, signal});
    return 0;
}

// Covers the special values -1 and 0 and an ordinary negative pid, which kill(2) would take as a
// process group. The recorder must stay empty: a false result alone would not show that no signal
// went out first.
TEST(BenchStop, NeverSignalsAGroupOrEveryProcess) {
    for (pid_t pid : {pid_t(-1), pid_t(0), pid_t(-1234)}) {
        signalled.clear();
        EXPECT_FALSE(bench::Stop(pid, recordSignal)) << pid;
        EXPECT_TRUE(signalled.empty()) << pid;
    }
}

// Needs a real child, because Stop waits for the pid after signalling it.
TEST(BenchStop, KillsAndReapsItsChild) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child sleeps until it is killed. Should pause return after all, _exit ends it without
    // running the test program's exit handlers a second time.
    if (child == 0) {
        pause();
        _exit(0);
    }
    signalled.clear();
    // Without captures the lambda still converts to the function pointer. It has to pass the
    // signal on, as the wait inside Stop would otherwise block on the sleeping child.
    EXPECT_TRUE(bench::Stop(child, [](pid_t pid, int signal) {
        signalled.push_back({pid, signal});
        return kill(pid, signal);
    }));
    // Exactly one signal, to exactly this pid.
    EXPECT_EQ(signalled, (std::vector<std::pair<pid_t, int>>{{child, SIGKILL}}));
    // Reaped: no such child is left to wait for.
    EXPECT_EQ(waitpid(child, nullptr, WNOHANG), -1);
}

TEST(BenchSpawn, AProgramThatCannotStartGivesNoPid) {
    // Not const, so that data() gives the char pointer that argv needs.
    std::string exe = "/nonexistent/kelvadro";
    char *argv[] = {exe.data(), nullptr};
    char *envp[] = {nullptr};
    // Capturing must begin before Spawn, which writes its reason to stderr; GetCapturedStderr ends
    // it again.
    testing::internal::CaptureStderr();
    EXPECT_EQ(bench::Spawn(exe, argv, envp), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "bench: cannot start /nonexistent/kelvadro: No such file or directory\n");
}

// Relies on the order of Launch's members: three flags, then shown, painted and resident.
Launch seen(double shown, double painted, double resident) {
    return {true, true, true, shown, painted, resident};
}

// The defaults of Launch: every flag false and every figure zero.
Launch failedSpawn() {
    return {};
}

// Started, but with no window. The times stay at 10000 so that a judge that wrongly counted the
// round would show it in its medians.
Launch neverShown() {
    Launch launch = seen(10000, 10000, 0);
    launch.shown = launch.painted = false;
    return launch;
}

// Fails on the painted flag alone, which tests that condition apart from the shown one.
Launch neverPainted() {
    Launch launch = seen(100, 10000, 10);
    launch.painted = false;
    return launch;
}

// Program, floor and floor with libraries all alike, so each ratio is 1 and prints as +0.0 %.
std::vector<Launch> fine() {
    return {seen(100, 110, 30), seen(100, 110, 30), seen(100, 110, 30)};
}

struct StartCase {
    const char *name;
    std::vector<std::vector<Launch>> rounds;
    int asked;
    std::vector<bool> met; // of the five rows, in order
    std::string ours;      // the first row's figure
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const StartCase &c, std::ostream *out) {
    *out << c.name;
}

// Five entries, one for each row StartupRows returns.
const std::vector<bool> allMet(5, true), noneMet(5, false);

class StartupJudging : public testing::TestWithParam<StartCase> {};

TEST_P(StartupJudging, RowsAndVerdicts) {
    const StartCase &c = GetParam();
    const std::vector<Row> rows = bench::StartupRows(c.rounds, c.asked);
    // An ASSERT, not an EXPECT, since rows[0] is read further down.
    ASSERT_EQ(rows.size(), 5u);
    std::vector<bool> met;
    for (const Row &row : rows)
        met.push_back(row.met);
    EXPECT_EQ(met, c.met);
    EXPECT_EQ(rows[0].ours, c.ours);
    // One row expected to miss is enough for status 3.
    EXPECT_EQ(bench::ExitStatus(rows), c.met == allMet ? 0 : 3);
}

// In the slow case 120 ms against 100 ms gives +20.0 % and only the first row misses, because
// paint and memory equal the floor's. The cases with one lost round keep a perfect figure and
// still expect all five rows to miss. The lambda at the end names the tests, so case names must be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rounds, StartupJudging,
    testing::Values(
        StartCase{"all_rounds_seen", {fine(), fine()}, 2, allMet, "100.0 ms (+0.0 %)"},
        StartCase{"slower_than_the_floor",
                  {{seen(120, 110, 30), seen(100, 110, 30), seen(100, 110, 30)}},
                  1,
                  {false, true, true, true, true},
                  "120.0 ms (+20.0 %)"},
        StartCase{"every_spawn_failed",
                  {{failedSpawn(), failedSpawn(), failedSpawn()}},
                  1,
                  noneMet,
                  "no round shown"},
        StartCase{"no_window_in_any_round",
                  {{neverShown(), seen(100, 110, 30), seen(100, 110, 30)},
                   {seen(100, 110, 30), neverShown(), seen(100, 110, 30)}},
                  2,
                  noneMet,
                  "no round shown"},
        StartCase{"one_round_of_three_without_its_window",
                  {fine(), {seen(100, 110, 30), seen(100, 110, 30), neverShown()}, fine()},
                  3,
                  noneMet,
                  "100.0 ms (+0.0 %) (1 of 3 rounds lost)"},
        StartCase{"a_window_never_painted",
                  {fine(), {neverPainted(), seen(100, 110, 30), seen(100, 110, 30)}},
                  2,
                  noneMet,
                  "100.0 ms (+0.0 %) (1 of 2 rounds lost)"},
        StartCase{"a_round_never_run",
                  {fine()},
                  2,
                  noneMet,
                  "100.0 ms (+0.0 %) (1 of 2 rounds lost)"},
        StartCase{"no_rounds_at_all", {}, 3, noneMet, "no round shown"}),
    [](const testing::TestParamInfo<StartCase> &row) { return std::string(row.param.name); });

// rowCount is 3 when at least one round is whole and 2 when none is.
struct LargestCase {
    const char *name;
    std::vector<std::vector<Launch>> rounds;
    int asked;
    std::size_t rowCount;
    bool met;
};

void PrintTo(const LargestCase &c, std::ostream *out) {
    *out << c.name;
}

class LargestJudging : public testing::TestWithParam<LargestCase> {};

TEST_P(LargestJudging, RowsAndVerdicts) {
    const LargestCase &c = GetParam();
    // The goal is 1000 ms, so 500 and 600 pass while 1500 and 1600 miss.
    const std::vector<Row> rows = bench::LargestRows(c.rounds, c.asked, 1000);
    EXPECT_EQ(rows.size(), c.rowCount);
    EXPECT_EQ(bench::ExitStatus(rows), c.met ? 0 : 3);
}

// Where the shipped panel is never shown, the largest one is fast in both rounds, yet the loss of
// one round is enough to miss.
INSTANTIATE_TEST_SUITE_P(
    Rounds, LargestJudging,
    testing::Values(
        LargestCase{"both_seen", {{seen(500, 600, 900), seen(100, 110, 30)}}, 1, 3, true},
        LargestCase{"too_slow", {{seen(1500, 1600, 900), seen(100, 110, 30)}}, 1, 3, false},
        LargestCase{"the_shipped_panel_never_shown",
                    {{seen(500, 600, 900), seen(100, 110, 30)},
                     {seen(500, 600, 900), neverShown()}},
                    2,
                    3,
                    false},
        LargestCase{"spawn_failed", {{failedSpawn(), seen(100, 110, 30)}}, 1, 2, false},
        LargestCase{"no_round", {}, 2, 2, false}),
    [](const testing::TestParamInfo<LargestCase> &row) { return std::string(row.param.name); });

// 5 ms of CPU time and 20 wake-ups; equal on both sides, they lie within the limits of 6.5 ms and
// 24.
Idle quiet(bool opened) {
    return {true, true, opened, 5, 20};
}

struct IdleCase {
    const char *name;
    std::vector<Idle> program, floor;
    bool met;
    std::string ours; // the CPU row's figure
};

void PrintTo(const IdleCase &c, std::ostream *out) {
    *out << c.name;
}

class IdleJudging : public testing::TestWithParam<IdleCase> {};

TEST_P(IdleJudging, RowsAndVerdicts) {
    const IdleCase &c = GetParam();
    const std::vector<Idle> rounds[2] = {c.program, c.floor};
    // Two rounds are asked of each side, so a list with one entry has lost one.
    const std::vector<Row> rows = bench::IdleRows(rounds, 2, 10);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].met, c.met);
    EXPECT_EQ(rows[1].met, c.met);
    EXPECT_EQ(rows[0].ours, c.ours);
}

// Clears one flag, picked by member pointer, in a round that is otherwise good, so a case fails
// for that reason only.
Idle without(bool Idle::*what) {
    Idle round = quiet(true);
    round.*what = false;
    return round;
}

// The floor's good rounds have opened false, which shows that the flag is not asked of it. When
// every round of the program is lost, the loss text stands alone, without a figure or brackets.
INSTANTIATE_TEST_SUITE_P(
    Rounds, IdleJudging,
    testing::Values(
        IdleCase{"all_seen", {quiet(true), quiet(true)}, {quiet(false), quiet(false)}, true,
                 "5.0 ms"},
        IdleCase{"the_line_did_not_open",
                 {quiet(true), without(&Idle::opened)},
                 {quiet(false), quiet(false)},
                 false,
                 "5.0 ms (the program: 1 of 2 rounds lost)"},
        IdleCase{"the_program_never_opened_its_line",
                 {without(&Idle::opened), without(&Idle::opened)},
                 {quiet(false), quiet(false)},
                 false,
                 "the program: 2 of 2 rounds lost"},
        IdleCase{"the_floor_never_shown",
                 {quiet(true), quiet(true)},
                 {quiet(false), {false, false, false, 1, 1}},
                 false,
                 "5.0 ms (the floor: 1 of 2 rounds lost)"},
        IdleCase{"the_field_never_focused",
                 {without(&Idle::focused), quiet(true)},
                 {quiet(false), quiet(false)},
                 false,
                 "5.0 ms (the program: 1 of 2 rounds lost)"},
        IdleCase{"a_spawn_failed",
                 {Idle{}, quiet(true)},
                 {quiet(false), quiet(false)},
                 false,
                 "5.0 ms (the program: 1 of 2 rounds lost)"},
        IdleCase{"a_round_missing", {quiet(true)}, {quiet(false), quiet(false)}, false,
                 "5.0 ms (the program: 1 of 2 rounds lost)"}),
    [](const testing::TestParamInfo<IdleCase> &row) { return std::string(row.param.name); });

struct FloodCase {
    const char *name;
    bool opened;
    double sent;
    long before, after;
    bool met;
};

class FloodJudging : public testing::TestWithParam<FloodCase> {};

TEST_P(FloodJudging, Verdict) {
    const FloodCase &c = GetParam();
    EXPECT_EQ(bench::FloodRow(c.opened, c.sent, c.before, c.after).met, c.met);
}

// Growth of 100 KiB passes and 1100 KiB misses the limit of 1024. Sending 1 << 19 bytes is half of
// what is required, so that case misses even with no growth.
INSTANTIATE_TEST_SUITE_P(
    Cases, FloodJudging,
    testing::Values(FloodCase{"grew_little", true, 1 << 20, 40000, 40100, true},
                    FloodCase{"grew_a_megabyte", true, 1 << 20, 40000, 41100, false},
                    FloodCase{"not_all_sent", true, 1 << 19, 40000, 40000, false},
                    FloodCase{"line_not_open", false, 0, 40000, 40000, false},
                    FloodCase{"program_gone", true, 1 << 20, 40000, -1, false}),
    [](const testing::TestParamInfo<FloodCase> &row) { return std::string(row.param.name); });

struct SenderCase {
    const char *name;
    std::vector<double> startup, spread;
    int asked;
    bool met;
};

class SenderJudging : public testing::TestWithParam<SenderCase> {};

TEST_P(SenderJudging, Verdict) {
    const SenderCase &c = GetParam();
    const std::vector<Row> rows = bench::SenderRows(c.startup, c.spread, c.asked);
    EXPECT_EQ(rows.size(), 2u);
    EXPECT_EQ(bench::ExitStatus(rows), c.met ? 0 : 3);
}

// The median of two is the larger value: 901 ms stays within 918 and 6 ms is under 20. The lost
// run has good figures and misses for the loss alone.
INSTANTIATE_TEST_SUITE_P(
    Runs, SenderJudging,
    testing::Values(SenderCase{"all_runs", {5, 6}, {900, 901}, 2, true},
                    SenderCase{"a_run_lost", {5}, {900}, 2, false},
                    SenderCase{"every_run_lost", {}, {}, 2, false}),
    [](const testing::TestParamInfo<SenderCase> &row) { return std::string(row.param.name); });

// The row without a goal counts as met, as the status looks at the flag and never at the texts.
TEST(BenchExitStatus, NoRowsIsNoPass) {
    EXPECT_EQ(bench::ExitStatus({}), 3);
    EXPECT_EQ(bench::ExitStatus({{"a", "1", "1", "", true}}), 0);
    EXPECT_EQ(bench::ExitStatus({{"a", "1", "1", "", true}, {"b", "", "", "", false}}), 3);
}

} // namespace
