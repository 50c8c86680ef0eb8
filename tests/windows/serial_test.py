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


ENGINE_ERR_PORT, ENGINE_ERR_DEVICE, ENGINE_ERR_TIMEOUT = -9, -10, -11
ERROR_GEN_FAILURE, ERROR_INVALID_PARAMETER, ERROR_SEM_TIMEOUT, ERROR_COUNTER_TIMEOUT = \
    31, 87, 121, 1121
# Wine's own words for them, as the engine quotes them.
GEN_FAILURE_TEXT = "General failure"
INVALID_PARAMETER_TEXT = "Invalid parameter"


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

        # A driver that cannot take the write's time-out: the open fails
        # and says why, and the port is not left open at the open's own
        # time-out of seconds.
        for what, taken in [("the open's own", 0), ("the 0.1 s one after it", 1)]:
            result, reason = ask("close")
            ask("refuse-timeouts %d" % taken)
            result, reason = ask("open COM7")
            check(result == ENGINE_ERR_DEVICE and reason == "COM7: the time-out cannot be set "
                  "(%s); a write could wait for ever" % INVALID_PARAMETER_TEXT,
                  "a time-out refused (%s): the open fails (%d, %s)" % (what, result, reason))
            ask("no-faults")
            result, _ = ask("send 4 1")
            check(result == ENGINE_ERR_PORT and read_line(master, 0.3) == b"",
                  "and the port is not open (%d)" % result)
            result, reason = ask("open COM7")
            check(result == 0 and reason == "", "the same port opens once the driver takes it "
                  "(%d, %s)" % (result, reason))
            result, reason = ask("send 4 2")
            got = read_line(master, 0.3)
            check(got == frame(b"04", b"0002") and reason == "", "and sends (got %r)" % got)

        # A write the driver fails as one that ran out of time is cut short,
        # as one that returns short is: the line is still there. Any other
        # failure is a device gone, which the next write opens again.
        whole = frame(b"04", b"0003")
        for error, taken, outcome, why in [
                (ERROR_SEM_TIMEOUT, 0, ENGINE_ERR_TIMEOUT,
                 "COM7: nothing written within the time-out"),
                (ERROR_SEM_TIMEOUT, 5, 5, "COM7: only 5 of %d bytes went out within the "
                 "time-out; the rest was dropped" % len(whole)),
                (ERROR_COUNTER_TIMEOUT, 0, ENGINE_ERR_TIMEOUT,
                 "COM7: nothing written within the time-out"),
                (ERROR_GEN_FAILURE, 0, ENGINE_ERR_DEVICE,
                 "COM7: disconnected (%s); the next send opens it again" % GEN_FAILURE_TEXT)]:
            ask("fail-write %d %d" % (error, taken))
            result, reason = ask("send 4 3")
            got = read_line(master, 0.3)
            check((result, reason, got) == (outcome, why, whole[:taken]),
                  "a write failed with error %d after %d bytes: %d, %r, %r"
                  % (error, taken, result, reason, got))
            result, reason = ask("send 4 4")
            got = read_line(master, 0.3)
            check(got == frame(b"04", b"0004") and reason == "",
                  "the next frame arrives whole, alone (got %r, %s)" % (got, reason))

        # Opened again after a device failure, by a driver that now refuses
        # the time-out: the write does not go out at whatever time-out the
        # driver had.
        ask("fail-write %d 0" % ERROR_GEN_FAILURE)
        ask("send 4 5")
        ask("refuse-timeouts 0")
        result, reason = ask("send 4 5")
        got = read_line(master, 0.3)
        check((result, reason, got) == (ENGINE_ERR_DEVICE, "COM7: the time-out cannot be set "
                                        "(%s); a write could wait for ever"
                                        % INVALID_PARAMETER_TEXT, b""),
              "reopened without its time-out: nothing sent (%d, %s, %r)" % (result, reason, got))
        ask("no-faults")
        result, reason = ask("send 4 6")
        got = read_line(master, 0.3)
        check(got == frame(b"04", b"0006") and reason == "",
              "and the next write opens it properly (got %r, %s)" % (got, reason))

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
