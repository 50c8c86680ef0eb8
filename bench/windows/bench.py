#!/usr/bin/env python3
"""The Windows program under wine against its floors; prints one table.

  start-up        process start -> the panel's window mapped, and -> its first
                  paint (X's DAMAGE extension), kelvadro.exe against
                  floor_panel.exe (the same controls built in code in a bare
                  Win32 program, placed at the desktop's DPI), started back
                  to back in rounds under the same wine and display, at 96
                  and 192 DPI, judged by the median of each round's ratio
  memory          the process's resident size once its window is up
  size            kelvadro.exe on disk
  commit to wire  a frame through the engine's ComWrt -> its last byte at the
                  far end of a pty behind COM7, against a bare WriteFile of the
                  same bytes on the same line (line_probe.exe)
  largest file    the largest panel file the program loads (made by
                  largest_panel.exe from the shipped panel): process start ->
                  the panel's window mapped, and -> its first paint, against
                  the program with the shipped panel, started in turn

A run is invalid, and says so, when wine's desktop keeper never mapped or
the floor's median start is absurd (over 2 s: wine stalled, and both sides
grew together). The exit status is 0 only when every row is met and the run
is valid.

usage: bench.py BUILD_WINDOWS [ROUNDS] [--largest]
  --largest       the largest file's rows alone
"""
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
# The largest legal panel file, read, built and on screen: wine starts the
# shipped panel in about 240 ms, three times Linux's start.
LARGEST_GOAL_MS = 1500
# A floor start slower than this is wine stalling, not a measure.
FLOOR_LIMIT_MS = 2000
sys.path.insert(0, os.path.join(here, "..", "..", "tests"))
from xsession import frame, plug  # noqa: E402
import select  # noqa: E402
from Xlib import X, display as xdisplay  # noqa: E402
from Xlib.ext import damage  # noqa: E402


# --- judging: what counts, apart from any timing -----------------------------

def is_panel(classes):
    """Whether a window's child controls (their class names) are a panel's:
    the port list and the ten station fields. An error box with the same
    title has static text and buttons only."""
    lowered = [c.lower() for c in classes]
    return "combobox" in lowered and lowered.count("edit") >= 10


def verdict(ok):
    return "met" if ok else "MISSED"


def startup_rows(dpi, rounds, asked, goal=1.10):
    """The start-up rows at one DPI from `asked` rounds, each a pair (ours,
    floor) of starts, a start being (shown ms, painted ms, resident KiB),
    or None when its window never showed (or was not the panel). A row is
    judged by the median of its pairs' ratios, ours against the floor
    started beside it: wine's pace drifts by more than the goal within a
    run, and a pair shares its moment of it. A lost round makes every row
    MISSED; with none left the rows still stand."""
    kept = [r for r in rounds if r[0] is not None and r[1] is not None]
    lost = asked - len(kept)
    note = " (%d of %d rounds lost)" % (lost, asked) if lost else ""
    goal_text = "floor + %d %%" % round((goal - 1) * 100)
    titles = ("start-up to the window shown at %d DPI" % dpi,
              "start-up to the first paint at %d DPI" % dpi,
              "resident size once shown at %d DPI" % dpi)
    if not kept:
        return [(titles[0], "no round shown", "", goal_text, "MISSED"),
                (titles[1], "no round shown", "", goal_text, "MISSED"),
                (titles[2], "no round shown", "", "", "MISSED")]
    of = ", median of %d pairs" % len(kept)
    ours = [statistics.median(r[0][i] for r in kept) for i in range(3)]
    floor = [statistics.median(r[1][i] for r in kept) for i in range(3)]
    ratio = [statistics.median(r[0][i] / r[1][i] if r[1][i] else float("inf") for r in kept)
             for i in range(3)]

    def figure(i, unit):
        return unit % ours[i] + " (%+.1f %%)" % ((ratio[i] - 1) * 100) + note
    return [
        (titles[0] + of, figure(0, "%.1f ms"), "%.1f ms" % floor[0], goal_text,
         verdict(not lost and ratio[0] <= goal)),
        (titles[1] + of, figure(1, "%.1f ms"), "%.1f ms" % floor[1], goal_text,
         verdict(not lost and ratio[1] <= goal)),
        (titles[2] + of, figure(2, "%d KiB"), "%d KiB" % floor[2], "",
         "MISSED" if lost else ""),
    ]


def floor_median(rounds):
    """The floor's median start among the rounds where it showed; None when
    it never did."""
    shown = [r[1][0] for r in rounds if r[1] is not None]
    return statistics.median(shown) if shown else None


def invalid_reasons(keeper_mapped, floors):
    """Why a run's figures say nothing of the program, from whether wine's
    desktop keeper mapped and the floor's median start at each DPI
    ((dpi, ms or None) pairs); empty for a valid run."""
    reasons = []
    if not keeper_mapped:
        reasons.append("wine's desktop keeper (notepad) never mapped")
    for dpi, median in floors:
        if median is not None and median > FLOOR_LIMIT_MS:
            reasons.append("the floor's median start at %d DPI is %.0f ms, over %d ms: wine "
                           "stalled" % (dpi, median, FLOOR_LIMIT_MS))
    return reasons


def largest_rows(rounds, asked, size):
    """The largest file's rows from `asked` rounds, each a pair (largest,
    shipped) of starts as in startup_rows."""
    kept = [r for r in rounds if r[0] is not None and r[1] is not None]
    lost = asked - len(kept)
    note = " (%d of %d rounds lost)" % (lost, asked) if lost else ""
    goal = "under %d ms" % LARGEST_GOAL_MS
    shown_title = "largest panel file (%d bytes), start-up to the window shown" % size
    paint_title = "largest panel file, start-up to the first paint"
    if not kept:
        return [(shown_title, "no round shown", "", goal, "MISSED"),
                (paint_title, "no round shown", "", goal, "MISSED")]
    ours = [statistics.median(r[0][i] for r in kept) for i in range(3)]
    shipped = [statistics.median(r[1][i] for r in kept) for i in range(3)]
    of = ", median of %d" % len(kept)
    return [
        (shown_title + of, "%.1f ms%s" % (ours[0], note), "%.1f ms (shipped panel)" % shipped[0],
         goal, verdict(not lost and ours[0] < LARGEST_GOAL_MS)),
        (paint_title + of, "%.1f ms%s" % (ours[1], note), "%.1f ms (shipped panel)" % shipped[1],
         goal, verdict(not lost and ours[1] < LARGEST_GOAL_MS)),
        ("largest panel file, resident size once shown", "%d KiB%s" % (ours[2], note),
         "%d KiB (shipped panel)" % shipped[2], "", "MISSED" if lost else ""),
    ]


def exit_status(rows, reasons):
    """0 when the run is valid, has rows and every judged row is met."""
    if reasons or not rows:
        return 3
    return 3 if any(row[4] == "MISSED" for row in rows) else 0


def table(rows, reasons):
    """The table's lines, the run's invalidity first."""
    lines = ["INVALID RUN: " + reason for reason in reasons]
    lines += ["| figure | kelvadro.exe | floor | goal | |", "|---|---|---|---|---|"]
    lines += ["| %s | %s | %s | %s | %s |" % row for row in rows]
    return lines


# --- measuring ---------------------------------------------------------------


def titled(window, title):
    """Whether the window's title is `title`, or begins with it where
    `title` ends in "*"."""
    name = window.get_wm_name()
    if isinstance(name, bytes):
        name = name.decode("utf-8", "replace")
    if name is None:
        return False
    return name.startswith(title[:-1]) if title.endswith("*") else name == title


def mapped(x, title):
    """Whether a viewable top-level window with this title is on screen."""
    for window in x.screen().root.query_tree().children:
        try:
            if titled(window, title) and \
                    window.get_attributes().map_state == X.IsViewable:
                return True
        except Exception:  # a window that went away while we looked
            pass
    return False


def resident_kib(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def start_up(wine, env, x, program, title, cwd, probe, limit=30):
    """One start: (ms to the window mapped, ms to its first paint, resident
    KiB once shown), or None when no window with the title and a panel's
    controls (`probe` gives their classes) showed within `limit` seconds.

    Every new top-level window is watched for drawing from its creation on
    (the root's SubstructureNotify), so that drawing right after the map is
    not missed."""
    while x.pending_events():
        x.next_event()
    started = time.monotonic()
    app = subprocess.Popen(wine + ["run", program], env=env, cwd=cwd, start_new_session=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    shown = drawn = None
    while (shown is None or drawn is None) and time.monotonic() - started <= limit:
        while x.pending_events():
            event = x.next_event()
            if event.type == X.CreateNotify:
                event.window.damage_create(damage.DamageReportNonEmpty)
                x.flush()
            elif event.type == x.extension_event.DamageNotify and drawn is None:
                drawn = time.monotonic()
        if shown is None and mapped(x, title):
            shown = time.monotonic()
        time.sleep(0.001)
    result = None
    if shown is None or drawn is None:
        print("bench: no window titled %s within %d s" % (title, limit), file=sys.stderr)
    elif not is_panel(probe(title)):
        print("bench: the window titled %s is not a panel (an error box?)" % title,
              file=sys.stderr)
    else:
        time.sleep(0.3)
        result = ((shown - started) * 1000, (max(drawn, shown) - started) * 1000,
                  resident_kib(app.pid))
    os.killpg(app.pid, signal.SIGKILL)
    app.wait()
    # Let wine tidy the killed process away before the next round.
    end = time.monotonic() + 10
    while mapped(x, title) and time.monotonic() < end:
        time.sleep(0.01)
    return result


def largest(wine, env, x, build, work, rounds, probe):
    """The largest file's rows: the program beside it in a folder of its own,
    started in turn with the program beside the shipped panel, at the
    desktop's DPI as it stands."""
    folder = os.path.join(work, "largest")
    os.mkdir(folder)
    exe = os.path.join(folder, "kelvadro.exe")
    shutil.copy(os.path.join(build, "kelvadro.exe"), exe)
    shutil.copy(os.path.join(build, "Kelvadro.uir"), os.path.join(folder, "shipped.uir"))
    subprocess.run(wine + ["run", os.path.join(build, "bench", "windows", "largest_panel.exe"),
                           "shipped.uir", "Kelvadro.uir"],
                   env=env, cwd=folder, check=True, stdout=subprocess.DEVNULL)
    os.unlink(os.path.join(folder, "shipped.uir"))
    size = os.path.getsize(os.path.join(folder, "Kelvadro.uir"))
    shipped = os.path.join(work, "kelvadro.exe")
    # Its title is the longest a file may give, beginning with the name.
    title = "Kelvadro*"
    start_up(wine, env, x, exe, title, folder, probe, limit=120)  # warm both once
    start_up(wine, env, x, shipped, "Kelvadro", work, probe)
    started = []
    for i in range(rounds):
        pair = [(exe, title, folder), (shipped, "Kelvadro", work)]
        seen = {}
        for program, name, cwd in (pair if i % 2 == 0 else reversed(pair)):
            seen[program] = start_up(wine, env, x, program, name, cwd, probe, limit=120)
        started.append((seen[exe], seen[shipped]))
    return largest_rows(started, rounds, size)


def main():
    args = [a for a in sys.argv[1:] if a != "--largest"]
    only_largest = len(args) < len(sys.argv) - 1
    build = os.path.abspath(args[0])
    rounds = int(args[1]) if len(args) > 1 else 15
    largest_rounds = rounds if only_largest and len(args) > 1 else 5
    state = os.path.join(build, "bench-wine")
    wine = ["sh", os.path.join(here, "..", "..", "tests", "windows", "wine.sh"), state]
    subprocess.run(wine + ["start"], check=True, stdout=subprocess.DEVNULL)
    work = tempfile.mkdtemp(prefix="kelvadro-bench-")
    link = None
    try:
        settings = dict(line.split("=", 1) for line in subprocess.run(
            wine + ["env"], capture_output=True, text=True, check=True).stdout.split())
        env = dict(os.environ, **settings)
        x = xdisplay.Display(settings["DISPLAY"])
        # A window gone before its drawing is watched is no error here.
        x.set_error_handler(lambda *args: None)
        x.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
        x.damage_query_version()
        exe = os.path.join(work, "kelvadro.exe")
        shutil.copy(os.path.join(build, "kelvadro.exe"), exe)
        shutil.copy(os.path.join(build, "Kelvadro.uir"), work)
        floor = os.path.join(build, "bench", "windows", "floor_panel.exe")
        # Wine's desktop ends with the last window and takes seconds to
        # start anew with the next program: a window kept open throughout
        # keeps it up, as a Windows desktop always is.
        keeper = subprocess.Popen(wine + ["run", "notepad"], env=env, start_new_session=True,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        started = time.monotonic()
        keeper_mapped = False
        while not keeper_mapped and time.monotonic() - started < 60:
            keeper_mapped = mapped(x, "Untitled - Notepad")
            time.sleep(0.05)
        # What each window is made of, asked of wine itself.
        lister = subprocess.Popen(wine + ["run", os.path.join(build, "bench", "windows",
                                                              "window_probe.exe")],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, text=True, env=env)

        def classes(title):
            lister.stdin.write(title + "\n")
            lister.stdin.flush()
            return lister.stdout.readline().split()

        rows, floors = [], []
        for dpi in () if only_largest else (96, 192):
            # The DPI of a Windows desktop, for programs started from now on.
            subprocess.run(wine + ["run", "reg", "add", r"HKCU\Control Panel\Desktop", "/v",
                                   "LogPixels", "/t", "REG_DWORD", "/d", str(dpi), "/f"],
                           env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            start_up(wine, env, x, exe, "Kelvadro", work, classes)  # warm both once
            start_up(wine, env, x, floor, "Floor", work, classes)
            pairs = []
            for i in range(rounds):
                pair = [(exe, "Kelvadro"), (floor, "Floor")]
                seen = {}
                for program, title in (pair if i % 2 == 0 else reversed(pair)):
                    seen[program] = start_up(wine, env, x, program, title, work, classes)
                pairs.append((seen[exe], seen[floor]))
            rows += startup_rows(dpi, pairs, rounds)
            floors.append((dpi, floor_median(pairs)))
        subprocess.run(wine + ["run", "reg", "add", r"HKCU\Control Panel\Desktop", "/v",
                               "LogPixels", "/t", "REG_DWORD", "/d", "96", "/f"],
                       env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        large = largest(wine, env, x, build, work, largest_rounds, classes)
        lister.stdin.close()
        lister.wait()
        os.killpg(keeper.pid, signal.SIGKILL)
        keeper.wait()
        reasons = invalid_reasons(keeper_mapped, floors)
        if only_largest:
            print("\n".join(table(large, reasons)))
            return exit_status(large, reasons)

        link = os.path.join(settings["WINEPREFIX"], "dosdevices", "com7")
        master = plug(link)
        probe = subprocess.Popen(wine + ["run", os.path.join(build, "tests", "windows",
                                                             "line_probe.exe")],
                                 stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                 stderr=subprocess.DEVNULL, text=True, env=env)

        def ask(command):
            probe.stdin.write(command + "\n")
            probe.stdin.flush()
            return probe.stdout.readline()

        ask("open COM7")
        ask("rawopen COM7")
        expected = frame(b"04", b"01F4")
        engine, bare = [], []
        for i in range(200):
            for verb, times in ((("send", engine), ("raw", bare)) if i % 2 == 0
                                else (("raw", bare), ("send", engine))):
                started = time.monotonic()
                probe.stdin.write("%s 4 500\n" % verb)
                probe.stdin.flush()
                got = b""
                while len(got) < len(expected):
                    ready, _, _ = select.select([master], [], [], 5)
                    if not ready:
                        raise RuntimeError("nothing arrived")
                    got += os.read(master, 4096)
                times.append((time.monotonic() - started) * 1000)
                probe.stdout.readline()
                if got != expected:
                    raise RuntimeError("the frame arrived as %r" % got)
        probe.stdin.close()
        probe.wait()
        os.close(master)
        wire = statistics.median(engine)
        wire_floor = statistics.median(bare)
        size = os.path.getsize(os.path.join(build, "kelvadro.exe"))

        rows.append(("commit to wire, median of 200 (wine, pty behind COM7)",
                     "%.3f ms" % wire, "%.3f ms" % wire_floor, "floor + 0.5 ms",
                     verdict(wire <= wire_floor + 0.5)))
        rows.append(("size of kelvadro.exe (static, no debug information)",
                     "%d KiB" % (size // 1024), "", "", ""))
        rows += large
        print("\n".join(table(rows, reasons)))
        return exit_status(rows, reasons)
    finally:
        if link and os.path.lexists(link):
            os.unlink(link)
        subprocess.run(wine + ["stop"], stdout=subprocess.DEVNULL)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
