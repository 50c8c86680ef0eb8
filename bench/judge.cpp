/*
 * Turns lists of measurements into table rows with a verdict each, and starts and kills the
 * processes that are measured. The start-up judges first drop rounds that are not whole, then take
 * medians of the rest with Percentile and format them with Fmt; the idle judge filters the
 * program's rounds and the floor's separately. Whatever was asked for but not measured counts as
 * lost, is noted beside the figure and turns the rows of that table to not met. ExitStatus then
 * reduces rows to one process status. No state is kept between calls.
 */
#include "judge.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>

namespace bench {

// The format must hold exactly one conversion, and that one must take a double, which is why
// counts are printed with "%.0f". Text past 63 characters is cut off, so long titles are joined
// outside this call.
std::string Fmt(const char *format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Works on its own copy of the values, so the sort leaves the caller's order alone.
double Percentile(std::vector<double> values, double p) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // The index is p percent of the count, rounded down and held to the last element; nothing is
    // interpolated. With four values the 50th percentile is index 2, the third smallest, and with
    // two it is the larger one.
    const std::size_t i =
        std::min(values.size() - 1, std::size_t(p / 100.0 * double(values.size())));
    return values[i];
}

pid_t Spawn(const std::string &exe, char *const argv[], char *const envp[]) {
    pid_t pid = -1;
    // posix_spawn returns the error number itself instead of setting errno, and takes a path
    // without searching PATH. Both arrays must end in a null pointer.
    const int error = posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, envp);
    if (error != 0) {
        std::fprintf(stderr, "bench: cannot start %s: %s\n", exe.c_str(), std::strerror(error));
        return -1;
    }
    return pid;
}

bool Stop(pid_t pid, int (*signal)(pid_t, int)) {
    if (pid <= 0)
        return false;
    (signal ? signal : ::kill)(pid, SIGKILL);
    // Only an interrupted wait is repeated; any other failure, such as there being no such child,
    // ends the loop. Without the wait a killed program would stay behind as a zombie.
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return true;
}

namespace {

bool complete(const std::vector<Launch> &round, std::size_t programs) {
    // The size must match exactly because the judges later index a round by position without
    // checking again.
    if (round.size() != programs)
        return false;
    for (const Launch &launch : round)
        if (!launch.started || !launch.shown || !launch.painted)
            return false;
    return true;
}

// The rounds in which every start was seen through.
std::vector<std::vector<Launch>> kept(const std::vector<std::vector<Launch>> &rounds,
                                      std::size_t programs) {
    std::vector<std::vector<Launch>> whole;
    for (const auto &round : rounds)
        if (complete(round, programs))
            whole.push_back(round);
    return whole;
}

std::string lostText(int lost, int asked) {
    return Fmt("%.0f", lost) + Fmt(" of %.0f rounds lost", asked);
}

} // namespace

std::vector<Row> StartupRows(const std::vector<std::vector<Launch>> &rounds, int asked) {
    const auto whole = kept(rounds, 3);
    // Covers rounds dropped as incomplete as well as rounds never handed in: 3 asked and 3 given
    // with one incomplete loses 1, and so does 2 asked with 1 given.
    const int lost = asked - int(whole.size());
    const char *titles[] = {"start-up to panel shown", "start-up to first paint",
                            "resident size after start",
                            "start-up, the floor with the program's libraries",
                            "resident size, the floor with the program's libraries"};
    // Runs parallel to titles. The last two rows carry no goal, yet they too are not met when
    // nothing was measured.
    const bool judged[] = {true, true, true, false, false};
    std::vector<Row> rows;
    if (whole.empty()) {
        for (int i = 0; i < 5; ++i)
            rows.push_back({titles[i], "no round shown", "", judged[i] ? "floor + 5 %" : "",
                            false});
        return rows;
    }
    // Each figure against the floor's in the same round.
    auto series = [&](int which, double Launch::*value, std::vector<double> *values,
                      std::vector<double> *ratios) {
        // The ratio is taken within a round, so a spell in which the whole machine is slow weighs
        // on both of its sides. A program at 120 ms beside a floor at 100 ms gives 1.2.
        for (const auto &round : whole) {
            values->push_back(round[std::size_t(which)].*value);
            ratios->push_back(round[std::size_t(which)].*value / round[1].*value);
        }
    };
    // Hands the ratio out unrounded for the verdict: 1.0504 prints as +5.0 % and still misses a
    // limit of 1.05. It is the median of the ratios, which need not equal the ratio of the two
    // printed medians.
    auto figure = [&](int which, double Launch::*value, const char *unit, double *ratio) {
        std::vector<double> values, ratios;
        series(which, value, &values, &ratios);
        *ratio = Percentile(ratios, 50);
        return Fmt(unit, Percentile(values, 50)) + Fmt(" (%+.1f %%)", (*ratio - 1) * 100);
    };
    auto floor = [&](double Launch::*value, const char *unit) {
        std::vector<double> values, ratios;
        series(1, value, &values, &ratios);
        return Fmt(unit, Percentile(values, 50));
    };
    const std::string of = Fmt(", median of %.0f rounds", double(whole.size()));
    double shown, painted, resident, libraries, librariesResident;
    // The elements of a braced list are evaluated left to right, so figure() has stored the ratio
    // before the last element compares it. Moving the verdict ahead of the figure would read an
    // unset variable.
    rows.push_back({titles[0] + of, figure(0, &Launch::shownMs, "%.1f ms", &shown),
                    floor(&Launch::shownMs, "%.1f ms"), "floor + 5 %", shown <= 1.05});
    rows.push_back({titles[1] + of, figure(0, &Launch::paintedMs, "%.1f ms", &painted),
                    floor(&Launch::paintedMs, "%.1f ms"), "floor + 5 %", painted <= 1.05});
    rows.push_back({titles[2], figure(0, &Launch::residentMiB, "%.1f MiB", &resident),
                    floor(&Launch::residentMiB, "%.1f MiB"), "floor + 5 %", resident <= 1.05});
    // These two rows start out met, so only a lost round can turn them; their ratio is wanted for
    // the text alone.
    rows.push_back({titles[3], figure(2, &Launch::shownMs, "%.1f ms", &libraries),
                    floor(&Launch::shownMs, "%.1f ms"), "", true});
    rows.push_back({titles[4], figure(2, &Launch::residentMiB, "%.1f MiB", &librariesResident),
                    floor(&Launch::residentMiB, "%.1f MiB"), "", true});
    if (lost > 0)
        for (Row &row : rows) {
            row.ours += " (" + lostText(lost, asked) + ")";
            row.met = false;
        }
    return rows;
}

std::vector<Row> LargestRows(const std::vector<std::vector<Launch>> &rounds, int asked,
                             double goalMs) {
    // A round here is two starts. The second, the shipped panel, only fills the floor column for
    // comparison, but a round without it is still lost.
    const auto whole = kept(rounds, 2);
    const int lost = asked - int(whole.size());
    const std::string goal = Fmt("under %.0f ms", goalMs);
    std::vector<Row> rows;
    if (whole.empty()) {
        rows.push_back({"largest panel file, start-up to panel shown", "not shown", "", goal,
                        false});
        rows.push_back({"largest panel file, start-up to first paint", "not shown", "", goal,
                        false});
        return rows;
    }
    std::vector<double> shown[2], painted[2], resident[2];
    for (const auto &round : whole)
        for (std::size_t which = 0; which < 2; ++which) {
            shown[which].push_back(round[which].shownMs);
            painted[which].push_back(round[which].paintedMs);
            resident[which].push_back(round[which].residentMiB);
        }
    const std::string of = Fmt(", median of %.0f", double(whole.size()));
    // The verdicts rest on the first program's medians against an absolute goal, and the
    // comparison is strict: exactly goalMs is a miss.
    const double show = Percentile(shown[0], 50), paint = Percentile(painted[0], 50);
    rows.push_back({"largest panel file, start-up to panel shown" + of, Fmt("%.1f ms", show),
                    Fmt("%.1f ms (shipped panel)", Percentile(shown[1], 50)), goal,
                    show < goalMs});
    rows.push_back({"largest panel file, start-up to first paint" + of, Fmt("%.1f ms", paint),
                    Fmt("%.1f ms (shipped panel)", Percentile(painted[1], 50)), goal,
                    paint < goalMs});
    rows.push_back({"largest panel file, resident size once shown",
                    Fmt("%.1f MiB", Percentile(resident[0], 50)),
                    Fmt("%.1f MiB (shipped panel)", Percentile(resident[1], 50)), "", true});
    if (lost > 0)
        for (Row &row : rows) {
            row.ours += " (" + lostText(lost, asked) + ")";
            row.met = false;
        }
    return rows;
}

std::vector<Row> IdleRows(const std::vector<Idle> rounds[2], int asked, int seconds) {
    std::vector<double> cpu[2], wakeups[2];
    std::string missing;
    for (int which = 0; which < 2; ++which) {
        const char *who = which == 0 ? "the program" : "the floor";
        // Starts from the rounds never recorded; the loop below adds those that were recorded but
        // are unusable.
        int lost = asked - int(rounds[which].size());
        for (const Idle &round : rounds[which]) {
            // The floor has no line to open, so opened is asked of the program alone.
            if (!round.shown || !round.focused || (which == 0 && !round.opened)) {
                ++lost;
                continue;
            }
            cpu[which].push_back(round.cpuMs);
            wakeups[which].push_back(round.wakeups);
        }
        if (lost > 0)
            missing += std::string(missing.empty() ? "" : "; ") + who + ": " +
                       lostText(lost, asked);
    }
    const std::string of = Fmt(" in %.0f s", seconds) + Fmt(", median of %.0f", asked);
    const std::string goal = "not above the floor (+10 %)";
    // With either side empty there is nothing to compare, so the list of losses takes the place of
    // the figure.
    if (cpu[0].empty() || cpu[1].empty())
        return {{"idle CPU time" + of, missing, "", goal, false},
                {"idle wake-ups" + of, missing, "", goal, false}};
    const double c = Percentile(cpu[0], 50), cFloor = Percentile(cpu[1], 50);
    const double w = Percentile(wakeups[0], 50), wFloor = Percentile(wakeups[1], 50);
    // The fixed 1 ms and 2 wake-ups leave room when the floor is close to zero and 10 % of it
    // would be nothing. A floor of 5 ms and 20 wake-ups allows 6.5 ms and 24.
    std::vector<Row> rows = {
        {"idle CPU time" + of, Fmt("%.1f ms", c), Fmt("%.1f ms", cFloor), goal,
         c <= cFloor * 1.10 + 1.0},
        {"idle wake-ups" + of, Fmt("%.0f", w), Fmt("%.0f", wFloor), goal, w <= wFloor * 1.10 + 2}};
    if (!missing.empty())
        for (Row &row : rows) {
            row.ours += " (" + missing + ")";
            row.met = false;
        }
    return rows;
}

Row FloodRow(bool opened, double sentBytes, long beforeKiB, long afterKiB) {
    const std::string figure =
        Fmt("resident growth after %.0f KiB from the line", sentBytes / 1024);
    const std::string goal = "under 1024 KiB";
    if (!opened)
        return {figure, "the line was not open", "0 KiB", goal, false};
    // A negative size stands for a reading that could not be had.
    if (beforeKiB < 0 || afterKiB < 0)
        return {figure, "the program was gone", "0 KiB", goal, false};
    // May be negative when the program shrank, which meets the goal.
    const long grown = afterKiB - beforeKiB;
    // Little growth counts only if at least 1 MiB (1048576 bytes) was sent; otherwise a flood that
    // never arrived would pass.
    return {figure, Fmt("%.0f KiB", double(grown)), "0 KiB", goal,
            sentBytes >= double(1u << 20) && grown < 1024};
}

std::vector<Row> SenderRows(const std::vector<double> &startup, const std::vector<double> &spread,
                            int asked) {
    const std::string spreadGoal = "floor + 2 %", startGoal = "under 20 ms";
    const char *spreadTitle = "kelvadro-send: ten frames, first byte to last (median)";
    const char *startTitle = "kelvadro-send: start to its first byte (median)";
    // The two lists run in parallel, one entry a run, so differing lengths are treated like no
    // runs at all.
    if (startup.empty() || spread.size() != startup.size())
        return {{spreadTitle, "no run delivered ten frames", "", spreadGoal, false},
                {startTitle, "no run delivered ten frames", "", startGoal, false}};
    const double s = Percentile(spread, 50), u = Percentile(startup, 50);
    // The limit for the spread is 900 * 1.02 = 918 ms, inclusive, while the start must stay
    // strictly below 20 ms.
    std::vector<Row> rows = {{spreadTitle, Fmt("%.1f ms", s),
                              "900 ms + 10 frames' wire time (0 on a pty)", spreadGoal,
                              s <= 900 * 1.02},
                             {startTitle, Fmt("%.1f ms", u), "", startGoal, u < 20}};
    const int lost = asked - int(startup.size());
    if (lost > 0)
        for (Row &row : rows) {
            row.ours += " (" + Fmt("%.0f", lost) + Fmt(" of %.0f runs lost)", asked);
            row.met = false;
        }
    return rows;
}

int ExitStatus(const std::vector<Row> &rows) {
    // An empty table means nothing was judged, and that must not pass as success.
    if (rows.empty())
        return 3;
    for (const Row &row : rows)
        if (!row.met)
            return 3;
    return 0;
}

} // namespace bench
