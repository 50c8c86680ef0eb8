#!/usr/bin/env python3
"""kelvadro-monitor.exe under wine, watching a pty behind COM9.

The test writes frames into the pty's master, as the panel would at the far
end of the line; the monitor prints each one decoded, as on Linux, and Ctrl+C
(SIGINT, which wine hands to the console's handler) prints the summary.

usage: monitor_test.py WINE_SH STATE MONITOR_EXE
"""
import os
import select
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from xsession import Failure, check, failed, frame, passed, plug, wine_settings  # noqa: E402


class Watcher:
    def __init__(self, command, env):
        self.process = subprocess.Popen(command, env=env, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, start_new_session=True)
        self.output = b""

    def wait_for(self, text, seconds):
        end = time.monotonic() + seconds
        while text.encode() not in self.output and time.monotonic() < end:
            ready, _, _ = select.select([self.process.stdout], [], [], 0.1)
            if ready:
                chunk = os.read(self.process.stdout.fileno(), 65536)
                if not chunk:
                    break
                self.output += chunk
        return text.encode() in self.output

    def interrupt(self):
        os.kill(self.process.pid, signal.SIGINT)
        rest, _ = self.process.communicate(timeout=20)
        self.output += rest
        return self.process.returncode


def watch(wine, env, link, exe, frames, malformed_expected):
    master = plug(link)
    watcher = Watcher(wine + ["run", exe, "COM9"], env)
    try:
        check(watcher.wait_for("Each line below is one frame", 20),
              "it says what it watches and what each line shows")
        for data in frames:
            os.write(master, data)
            time.sleep(0.15)
        return watcher, master
    except Failure:
        watcher.process.kill()
        os.close(master)
        raise


def main():
    wine_sh, state, exe = sys.argv[1:4]
    wine = ["sh", wine_sh, state]
    settings = wine_settings(wine_sh, state)
    env = dict(os.environ, **settings)
    link = os.path.join(settings["WINEPREFIX"], "dosdevices", "com9")
    try:
        watcher, master = watch(wine, env, link, exe,
                                [frame(b"04", b"01F4"), frame(b"01", b"FFFF")], False)
        check(watcher.wait_for("station 01", 10), "frames are printed as they arrive")
        status = watcher.interrupt()
        os.close(master)
        out = watcher.output.decode()
        check("station 04         500 = 0x01F4" in out, "station 4 = 500 decoded:\n" + out)
        check("station 01       65535 = 0xFFFF" in out, "station 1 = 65535 decoded")
        check("frames: 2 good, 0 malformed" in out, "Ctrl+C prints the summary")
        check(status == 0, "nothing malformed: exit status 0 (got %s)" % status)

        watcher, master = watch(wine, env, link, exe, [b"\x0204010XXRD0114,01,01F4\x03\r"], True)
        check(watcher.wait_for("MALFORMED", 10), "a broken frame is reported as it arrives")
        status = watcher.interrupt()
        os.close(master)
        check(status == 1, "something malformed: exit status 1 (got %s)" % status)
        return passed()
    except (Failure, subprocess.SubprocessError, OSError) as failure:
        return failed(failure)
    finally:
        if os.path.lexists(link):
            os.unlink(link)


if __name__ == "__main__":
    sys.exit(main())
