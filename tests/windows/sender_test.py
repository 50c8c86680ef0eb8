#!/usr/bin/env python3
"""kelvadro-send.exe under wine, with a pty behind COM5 as its line: the
panel's exact frames at least 100 ms apart, a bad item that sends nothing,
a port that does not exist, a line hung up after the second of five frames.

usage: sender_test.py WINE_SH STATE KELVADRO_SEND_EXE
"""
import os
import select
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from xsession import (  # noqa: E402
    Failure, check, failed, frame, passed, plug, read_line, unplug, wine_settings)


def record(master, count, seconds):
    """Each frame that arrives, as [quiet, seen, bytes], until `count` whole
    frames did (a first wine program in a new prefix takes seconds to start)
    or the time is up. Its first byte arrived after `quiet`, the last time
    the reader found the line empty, and by `seen`, when the reader had it:
    the reader's own time stamps, which say how late it may have been."""
    frames = []
    quiet = time.monotonic()
    end = quiet + seconds
    while time.monotonic() < end and not (len(frames) == count and frames[-1][2].endswith(b"\r")):
        looked = time.monotonic()
        ready, _, _ = select.select([master], [], [], 0.001)
        if not ready:
            quiet = looked
            continue
        try:
            data = os.read(master, 4096)
        except BlockingIOError:
            quiet = looked
            continue
        except OSError:
            quiet = looked  # nobody has the line open yet
            time.sleep(0.002)
            continue
        seen = time.monotonic()
        for byte in data:
            if not frames or (byte == 2 and frames[-1][2].endswith(b"\r")):
                frames.append([quiet, seen, b""])
            frames[-1][2] += bytes([byte])
    return frames


def spacing(frames):
    """Whether each frame came at least 100 ms after the one before, and the
    gaps as the reader saw them. However late the reader saw a frame, it
    never saw it before the line was last quiet: a frame seen less than
    100 ms after the line was quiet before the one before it came too soon.
    The allowance the reader needs for a gap is how long before it saw the
    earlier frame it last saw the line quiet; each gap is shown with it."""
    pairs = list(zip(frames, frames[1:]))
    return (all(b[1] - a[0] >= 0.100 for a, b in pairs),
            ["%.1f ms (%.1f ms allowed)" % ((b[1] - a[1]) * 1000, (a[1] - a[0]) * 1000)
             for a, b in pairs])


def main():
    wine_sh, state, send_exe = sys.argv[1:4]
    settings = wine_settings(wine_sh, state)
    link = os.path.join(settings["WINEPREFIX"], "dosdevices", "com5")
    master = plug(link)

    def send(*items, stdin=""):
        return subprocess.Popen(["sh", wine_sh, state, "run", send_exe] + list(items),
                                stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True)

    try:
        app = send("--port", "COM5", "4=500", "10=65535", "1=0.99", "4=500")
        frames = record(master, 4, 30)
        out, err = app.communicate(timeout=30)
        check(app.returncode == 0, "all sent: exit 0 (%s, %r)" % (app.returncode, err))
        check([f[2] for f in frames] == [frame(b"04", b"01F4"), frame(b"10", b"FFFF"),
                                          frame(b"01", b"0000"), frame(b"04", b"01F4")],
              "the panel's frames, in order (got %r)" % [f[2] for f in frames])
        apart, gaps = spacing(frames)
        check(apart, "each at least 100 ms after the one before: %s" % gaps)
        check(out.count("\n") == 4 and "<STX>10010WWRD0114,01,FFFF<ETX><CR>" in out,
              "one line per frame, as the monitor shows it: %r" % out)

        app = send("--port", "COM5", "--file", "-", "4=1")
        out, err = app.communicate("3=2\nfive=6\n", timeout=30)
        check(app.returncode == 1 and "standard input:2: station 'five'" in err,
              "a bad line: exit 1, named (%s, %r)" % (app.returncode, err))
        check(read_line(master, 0.3) == b"", "and nothing was sent")

        # No such port: nothing is sent, and the reason is the open's.
        app = send("--port", "COM42", "4=500")
        out, err = app.communicate(timeout=30)
        check((app.returncode, out, err) == (2, "", "kelvadro-send: COM42: not found: the "
                                             "adapter is unplugged, or the name is wrong\n"),
              "a port that does not exist: exit 2 (%s, %r, %r)" % (app.returncode, out, err))
        check(read_line(master, 0.3) == b"", "and nothing was sent")

        app = send("--port", "COM5", "1=1", "2=2", "3=3", "4=4", "5=5")
        received = b""
        end = time.monotonic() + 10
        while received.count(b"\r") < 2 and time.monotonic() < end + 20:
            received += read_line(master, 0.05)
        check(received == frame(b"01", b"0001") + frame(b"02", b"0002"),
              "two frames before the hang-up (got %r)" % received)
        os.close(master)
        master = None
        out, err = app.communicate(timeout=30)
        check(app.returncode == 3, "a failed write: exit 3 (%s, %r)" % (app.returncode, err))
        check("sent: 01, 02; not sent: 03, 04, 05" in err, "it says what went out: %r" % err)
        return passed()
    except (Failure, subprocess.SubprocessError) as failure:
        return failed(failure)
    finally:
        unplug(master, link)


if __name__ == "__main__":
    sys.exit(main())
