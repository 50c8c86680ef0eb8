#!/usr/bin/env python3
"""kelvadro-monitor.exe under wine, watching a pty behind COM9.

The test writes frames into the pty's master, as the panel would at the far
end of the line; the monitor prints each one decoded, as on Linux, and Ctrl+C
(SIGINT, which wine hands to the console's handler) prints the summary.
What the monitor cannot be made to meet here (a driver refusing the read
time-out or failing a read: wine does not fail a read when the far end of
a pty goes; a console closed under it: no program can raise that event)
is met by its engine itself, in monitor_probe.exe.

usage: monitor_test.py WINE_SH STATE MONITOR_EXE MONITOR_PROBE_EXE
"""
import os
import select
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from xsession import Failure, check, failed, frame, passed, plug, wine_settings  # noqa: E402

ENGINE_ERR_DEVICE = -10
INVALID_PARAMETER_TEXT = "Invalid parameter"
GEN_FAILURE_TEXT = "General failure"


class Watcher:
    def __init__(self, command, env):
        self.process = subprocess.Popen(command, env=env, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, start_new_session=True)
        self.output = b""
        self.errors = b""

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
        return self.end()

    def end(self):
        rest, errors = self.process.communicate(timeout=20)
        self.output += rest
        self.errors += errors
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


def probe_run(wine, env, link, probe, what):
    """monitor_probe.exe's output and errors, watching COM9."""
    master = plug(link)
    try:
        done = subprocess.run(wine + ["run", probe, what, "COM9"], env=env,
                              capture_output=True, timeout=60)
    finally:
        os.close(master)
    # A Windows console program's text streams end lines with CR LF.
    return (done.stdout.decode().replace("\r\n", "\n"),
            done.stderr.decode().replace("\r\n", "\n"))


def main():
    wine_sh, state, exe, probe = sys.argv[1:5]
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

        # The line lost (the driver fails the read): the monitor never
        # sends, so nothing of its own opens the line again; the loop ends
        # with the reason, and the monitor sums up and fails.
        out, errors = probe_run(wine, env, link, probe, "fail-read")
        check(errors == "kelvadro-monitor: COM9: disconnected (%s); start the monitor again "
              "once the line is back\n" % GEN_FAILURE_TEXT,
              "a lost line is reported so:\n" + errors)
        check(out == "loop ended %d\n" % ENGINE_ERR_DEVICE, "and the loop fails:\n" + out)

        # A driver that cannot take the read time-out: a read could then
        # wait for ever and Ctrl+C go unseen, so the watch fails with the
        # reason, and leaves the line closed for the next open.
        out, errors = probe_run(wine, env, link, probe, "refuse-timeouts")
        check(errors == "kelvadro-monitor: COM9: the time-out cannot be set (%s); a read could "
              "wait for ever, deaf to Ctrl+C\n" % INVALID_PARAMETER_TEXT,
              "a refused time-out is reported so:\n" + errors)
        check(out == "refused %d\nclosed yes\ntaken 0\n" % ENGINE_ERR_DEVICE,
              "the watch fails, and the line opens again once the driver takes it:\n" + out)

        # The console's close box: Windows ends the process once the
        # handler returns, so the handler waits for the summary.
        out, _ = probe_run(wine, env, link, probe, "close")
        check(out == "loop ended 0\nsummary\nhandler returned 1 after the summary\n",
              "a closed console stops the loop and waits for the summary:\n" + out)
        return passed()
    except (Failure, subprocess.SubprocessError, OSError) as failure:
        return failed(failure)
    finally:
        if os.path.lexists(link):
            os.unlink(link)


if __name__ == "__main__":
    sys.exit(main())
