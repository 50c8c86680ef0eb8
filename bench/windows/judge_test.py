#!/usr/bin/env python3
"""The Windows bench's own judging, with fabricated rounds: which runs are
invalid, which rows are MISSED, which window is a panel and the exit status.
Nothing here is timed and no wine is started.

usage: judge_test.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests"))
import bench  # noqa: E402
from xsession import Failure, check, failed, passed  # noqa: E402

FINE = (100.0, 110.0, 9000)
PANEL = ["ComboBox", "Button", "Button"] + ["Static", "Edit"] * 10


def start(ms):
    """A start shown at `ms` and painted at the same moment."""
    return (ms, ms, 9000)


def verdicts(rows):
    return [row[4] for row in rows]


def main():
    try:
        for name, classes, expected in (
                ("the panel", PANEL, True),
                ("the floor, class names in other case", ["COMBOBOX"] + ["EDIT"] * 10, True),
                ("the error box with the same title", ["Button", "Static", "Static"], False),
                ("a panel without its port list", ["Edit"] * 10, False),
                ("nine fields", ["ComboBox"] + ["Edit"] * 9, False),
                ("no window at all", [], False)):
            check(bench.is_panel(classes) == expected,
                  "%s is %sa panel" % (name, "" if expected else "not "))

        # (name, rounds, asked, verdicts of the three rows, the first row's figure)
        for name, rounds, asked, expected, figure in (
                ("every round seen", [(FINE, FINE)] * 3, 3, ["met", "met", ""], "100.0 ms (+0.0 %)"),
                ("slower than the floor + 10 %", [((111.0, 110.0, 9000), FINE)], 1,
                 ["MISSED", "met", ""], "111.0 ms (+11.0 %)"),
                ("a round without the panel", [(FINE, FINE), (None, FINE), (FINE, FINE)], 3,
                 ["MISSED", "MISSED", "MISSED"], "100.0 ms (+0.0 %) (1 of 3 rounds lost)"),
                ("a round without the floor", [(FINE, None), (FINE, FINE)], 2,
                 ["MISSED", "MISSED", "MISSED"], "100.0 ms (+0.0 %) (1 of 2 rounds lost)"),
                ("no round shown", [(None, FINE), (None, None)], 2,
                 ["MISSED", "MISSED", "MISSED"], "no round shown"),
                ("a round never run", [(FINE, FINE)], 2,
                 ["MISSED", "MISSED", "MISSED"], "100.0 ms (+0.0 %) (1 of 2 rounds lost)"),
                # Wine's pace drifting within a run: the sides' medians
                # say the program starts faster than the floor (90 against
                # 100 ms), yet in three rounds of five it took 20 % longer
                # than the floor started beside it.
                ("slower in most pairs, faster by the medians", [
                    (start(60.0), start(50.0)), (start(72.0), start(60.0)),
                    (start(90.0), start(100.0)), (start(240.0), start(200.0)),
                    (start(189.0), start(210.0))], 5,
                 ["MISSED", "MISSED", ""], "90.0 ms (+20.0 %)"),
                # And the other way: one stalled start of the program and
                # the floor's quick stretch put the medians 50 % apart,
                # while four rounds of five are within 3 % of their floor.
                ("within most pairs, slower by the medians", [
                    (start(100.0), start(100.0)), (start(102.0), start(100.0)),
                    (start(150.0), start(100.0)), (start(200.0), start(200.0)),
                    (start(205.0), start(200.0))], 5,
                 ["met", "met", ""], "150.0 ms (+2.0 %)")):
            rows = bench.startup_rows(96, rounds, asked)
            check(verdicts(rows) == expected, "start-up, %s: %s" % (name, verdicts(rows)))
            check(rows[0][1] == figure, "start-up, %s: %r" % (name, rows[0][1]))
            check(bench.exit_status(rows, []) == (0 if "MISSED" not in expected else 3),
                  "start-up, %s: the exit status" % name)

        for name, rounds, asked, expected in (
                ("both seen", [(FINE, FINE)], 1, ["met", "met", ""]),
                ("the largest never shown", [(None, FINE)], 1, ["MISSED", "MISSED"]),
                ("one of two rounds lost", [(FINE, FINE), (FINE, None)], 2,
                 ["MISSED", "MISSED", "MISSED"])):
            rows = bench.largest_rows(rounds, asked, 123456)
            check(verdicts(rows) == expected, "largest, %s: %s" % (name, verdicts(rows)))

        check(bench.floor_median([(FINE, (2500.0, 2600.0, 1)), (None, (2700.0, 0.0, 1)),
                                  (FINE, None)]) == 2600.0,
              "the floor's median counts every start of the floor that showed")
        check(bench.floor_median([(FINE, None)]) is None, "and is none when it never showed")

        # (name, keeper mapped, floor medians, invalid)
        for name, keeper, floors, invalid in (
                ("a sound run", True, [(96, 90.0), (192, 120.0)], False),
                ("a floor of exactly 2 s", True, [(96, 2000.0)], False),
                ("a stalled floor at one DPI", True, [(96, 90.0), (192, 2000.5)], True),
                ("a keeper that never mapped", False, [(96, 90.0)], True),
                ("a floor never shown", True, [(96, None)], False)):
            reasons = bench.invalid_reasons(keeper, floors)
            check(bool(reasons) == invalid, "%s is %s (%s)" % (name, "invalid" if invalid
                                                                else "valid", reasons))
            rows = bench.startup_rows(96, [(FINE, FINE)], 1)
            check(bench.exit_status(rows, reasons) == (3 if invalid else 0),
                  "%s: the exit status" % name)
            lines = bench.table(rows, reasons)
            check(lines[0].startswith("INVALID RUN: ") == invalid,
                  "%s: the table says so first" % name)

        check(bench.exit_status([], []) == 3, "a run with no rows does not pass")
        check(bench.exit_status([("size", "1 KiB", "", "", "")], []) == 0,
              "a row with no goal does not fail a run")
        return passed()
    except Failure as failure:
        return failed(failure)


if __name__ == "__main__":
    sys.exit(main())
