#!/usr/bin/env python3
"""The Windows program under wine against its floors; prints one table.

  start-up        process start -> the panel's window mapped, and -> its first
                  paint (X's DAMAGE extension), kelvadro.exe against
                  floor_panel.exe (the same controls built in code in a bare
                  Win32 program, placed at the desktop's DPI), median of rounds that start both back to
                  back, under the same wine and display, at 96 and 192 DPI
  memory          the process's resident size once its window is up
  size            kelvadro.exe on disk
  commit to wire  a frame through the engine's ComWrt -> its last byte at the
                  far end of a pty behind COM7, against a bare WriteFile of the
                  same bytes on the same line (line_probe.exe)
  largest file    the largest panel file the program loads (made by
                  largest_panel.exe from the shipped panel): process start ->
                  the panel's window mapped, and -> its first paint, against
                  the program with the shipped panel, started in turn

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
sys.path.insert(0, os.path.join(here, "..", "..", "tests"))
from xsession import frame, plug  # noqa: E402
import select  # noqa: E402
from Xlib import X, display as xdisplay  # noqa: E402
from Xlib.ext import damage  # noqa: E402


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


def start_up(wine, env, x, program, title, cwd, memory=None, painted=None, limit=30):
    """Milliseconds to the window mapped; the first paint's into `painted`.

    Every new top-level window is watched for drawing from its creation on
    (the root's SubstructureNotify), so that drawing right after the map is
    not missed."""
    while x.pending_events():
        x.next_event()
    started = time.monotonic()
    app = subprocess.Popen(wine + ["run", program], env=env, cwd=cwd, start_new_session=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    shown = drawn = None
    while shown is None or drawn is None:
        if time.monotonic() - started > limit:
            os.killpg(app.pid, signal.SIGKILL)
            app.wait()
            raise RuntimeError("no window titled " + title)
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
    if painted is not None:
        painted.append((max(drawn, shown) - started) * 1000)
    if memory is not None:
        time.sleep(0.3)
        memory.append(resident_kib(app.pid))
    os.killpg(app.pid, signal.SIGKILL)
    app.wait()
    # Let wine tidy the killed process away before the next round.
    while mapped(x, title):
        time.sleep(0.01)
    return (shown - started) * 1000


def largest(wine, env, x, build, work, rounds):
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
    times = {exe: [], shipped: []}
    paints = {exe: [], shipped: []}
    memory = {exe: [], shipped: []}
    start_up(wine, env, x, exe, title, folder, limit=120)  # warm both once
    start_up(wine, env, x, shipped, "Kelvadro", work)
    for i in range(rounds):
        pair = [(exe, title, folder), (shipped, "Kelvadro", work)]
        for program, name, cwd in (pair if i % 2 == 0 else reversed(pair)):
            times[program].append(start_up(wine, env, x, program, name, cwd, memory[program],
                                           paints[program], limit=120))
    shown, paint = statistics.median(times[exe]), statistics.median(paints[exe])
    return [
        "| largest panel file (%d bytes), start-up to the window shown, median of %d | "
        "%.1f ms | %.1f ms (shipped panel) | under %d ms | %s |"
        % (size, rounds, shown, statistics.median(times[shipped]), LARGEST_GOAL_MS,
           "met" if shown < LARGEST_GOAL_MS else "MISSED"),
        "| largest panel file, start-up to the first paint, median of %d | "
        "%.1f ms | %.1f ms (shipped panel) | under %d ms | %s |"
        % (rounds, paint, statistics.median(paints[shipped]), LARGEST_GOAL_MS,
           "met" if paint < LARGEST_GOAL_MS else "MISSED"),
        "| largest panel file, resident size once shown | %d KiB | %d KiB (shipped panel) | | |"
        % (statistics.median(memory[exe]), statistics.median(memory[shipped])),
    ]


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
        while not mapped(x, "Untitled - Notepad") and time.monotonic() - started < 60:
            time.sleep(0.05)
        rows = []
        for dpi in () if only_largest else (96, 192):
            # The DPI of a Windows desktop, for programs started from now on.
            subprocess.run(wine + ["run", "reg", "add", r"HKCU\Control Panel\Desktop", "/v",
                                   "LogPixels", "/t", "REG_DWORD", "/d", str(dpi), "/f"],
                           env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            ours, floors, our_memory, floor_memory = [], [], [], []
            our_paint, floor_paint = [], []
            start_up(wine, env, x, exe, "Kelvadro", work)  # warm both once
            start_up(wine, env, x, floor, "Floor", work)
            for i in range(rounds):
                pair = [(exe, "Kelvadro", ours, our_memory, our_paint),
                        (floor, "Floor", floors, floor_memory, floor_paint)]
                for program, title, times, memory, paint in (pair if i % 2 == 0
                                                             else reversed(pair)):
                    times.append(start_up(wine, env, x, program, title, work, memory, paint))
            rows.append((dpi, statistics.median(ours), statistics.median(floors),
                         statistics.median(our_memory), statistics.median(floor_memory),
                         statistics.median(our_paint), statistics.median(floor_paint)))
        subprocess.run(wine + ["run", "reg", "add", r"HKCU\Control Panel\Desktop", "/v",
                               "LogPixels", "/t", "REG_DWORD", "/d", "96", "/f"],
                       env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        large = largest(wine, env, x, build, work, largest_rounds)
        os.killpg(keeper.pid, signal.SIGKILL)
        keeper.wait()
        if only_largest:
            print("| figure | kelvadro.exe | floor | goal | |")
            print("|---|---|---|---|---|")
            print("\n".join(large))
            return 0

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

        def verdict(ok):
            return "met" if ok else "MISSED"

        print("| figure | kelvadro.exe | floor | goal | |")
        print("|---|---|---|---|---|")
        for dpi, ours, floors, our_memory, floor_memory, our_paint, floor_paint in rows:
            print("| start-up to the window shown at %d DPI, median of %d | %.1f ms | %.1f ms | "
                  "floor + 10 %% | %s |" % (dpi, rounds, ours, floors,
                                           verdict(ours <= floors * 1.1)))
            print("| start-up to the first paint at %d DPI, median of %d | %.1f ms | %.1f ms | "
                  "floor + 10 %% | %s |" % (dpi, rounds, our_paint, floor_paint,
                                           verdict(our_paint <= floor_paint * 1.1)))
            print("| resident size once shown at %d DPI, median of %d | %d KiB | %d KiB | | |"
                  % (dpi, rounds, our_memory, floor_memory))
        print("| commit to wire, median of 200 (wine, pty behind COM7) | %.3f ms | %.3f ms | "
              "floor + 0.5 ms | %s |" % (wire, wire_floor, verdict(wire <= wire_floor + 0.5)))
        print("| size of kelvadro.exe (static, no debug information) | %d KiB | | | |"
              % (size // 1024))
        print("\n".join(large))
        return 0
    finally:
        if link and os.path.lexists(link):
            os.unlink(link)
        subprocess.run(wine + ["stop"], stdout=subprocess.DEVNULL)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
