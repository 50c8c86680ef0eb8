#!/usr/bin/env python3
"""The Win32 engine's serial port under wine, with a pty as the COM port.

A pseudo-terminal's slave stands behind COM7 of the tests' wine prefix (a
dosdevices link); the test holds its master as the far end of the line and
drives the engine through line_probe.exe.

usage: serial_test.py WINE_SH STATE LINE_PROBE_EXE
"""
import os
import subprocess
import sys
import termios
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from xsession import (  # noqa: E402
    Failure, check, failed, frame, passed, plug, read_line, unplug, wine_settings)


def main():
    wine_sh, state, probe_exe = sys.argv[1:4]
    settings = wine_settings(wine_sh, state)
    link = os.path.join(settings["WINEPREFIX"], "dosdevices", "com7")
    master = plug(link)
    probe = subprocess.Popen(["sh", wine_sh, state, "run", probe_exe], stdin=subprocess.PIPE,
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)

    def ask(command):
        probe.stdin.write(command + "\n")
        probe.stdin.flush()
        answer = probe.stdout.readline().rstrip("\n")
        result, _, reason = answer.partition(" ")
        return int(result), reason

    try:
        result, reason = ask("open COM7")
        check(result == 0, "COM7 opens (%s)" % reason)
        tio = termios.tcgetattr(master)
        check(tio[4] == termios.B9600 and tio[5] == termios.B9600, "the line runs at 9600 baud")
        check(tio[2] & (termios.CSIZE | termios.PARENB | termios.CSTOPB) == termios.CS8,
              "8 data bits, no parity, 1 stop bit")
        check(tio[2] & termios.CRTSCTS == 0 and tio[0] & (termios.IXON | termios.IXOFF) == 0,
              "no flow control")
        check(tio[3] & (termios.ICANON | termios.ECHO) == 0 and tio[1] & termios.OPOST == 0,
              "raw: nothing added or taken away")

        for station, value, data in [(4, "500", b"01F4"), (1, "65535", b"FFFF"),
                                     (10, "1234.9", b"04D2"), (3, "65536", b"10000")]:
            result, reason = ask("send %d %s" % (station, value))
            got = read_line(master, 0.3)
            check(got == frame(b"%02d" % station, data) and reason == "",
                  "station %d = %s arrives exactly (got %r)" % (station, value, got))

        # A write that times out: nobody reads, the pty's buffer fills.
        result, reason = ask("flood 262144")
        check(0 < result < 262144, "a write that times out goes out in part (%d)" % result)
        check(reason == "COM7: only %d of 262144 bytes went out within the time-out; the rest "
              "was dropped" % result, "and says so: %s" % reason)
        read_line(master, 0.5)
        result, reason = ask("send 4 7")
        got = read_line(master, 0.3)
        check(got == frame(b"04", b"0007") and reason == "",
              "the next frame arrives whole, alone, and clears the reason (got %r)" % got)

        # Unplugged: the write fails and closes the port; plugged back in
        # under the same name, the next write opens it again.
        os.close(master)
        master = None
        time.sleep(0.2)
        result, reason = ask("send 4 8")
        check(result < 0 and reason.startswith("COM7: disconnected"),
              "a write to a hung-up line fails with its reason (%d, %s)" % (result, reason))
        master = plug(link)
        result, reason = ask("send 4 9")
        got = read_line(master, 0.5)
        check(got == frame(b"04", b"0009") and reason == "",
              "plugged back in, the next write opens it again (got %r, %s)" % (got, reason))

        result, reason = ask("close")
        check(result == 0, "it closes")
        return passed()
    except (Failure, ValueError, termios.error) as failure:
        return failed(failure)
    finally:
        probe.stdin.close()
        probe.wait(timeout=20)
        unplug(master, link)


if __name__ == "__main__":
    sys.exit(main())
