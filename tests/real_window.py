#!/usr/bin/env python3
"""The whole job in a real window, driven as a person drives it.

Starts its own Xvfb and a copy of the program beside a copy of the panel file
whose port ring lists a pseudo-terminal; the test holds the pty's master as
the far end of the line. X input goes through XTEST (xdotool), the close
request as a window manager sends it (WM_DELETE_WINDOW).

usage: real_window.py KELVADRO PANEL_FILE SCREENSHOT.png
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from xsession import (Failure, Screen, check, failed, frame, hung_up, passed, plug, read_line,
                      start_xvfb, stop, write_panel_with_port)


def main():
    exe, panel, shot = sys.argv[1:4]
    started = []
    app = None
    master = None
    work = tempfile.mkdtemp(prefix="kelvadro-window-")
    # The adapter: a pty behind a stable name, as /dev/serial/by-id/ gives.
    link = os.path.join(work, "usb-station-line-if00")
    master = plug(link)
    try:
        xvfb, name = start_xvfb()
        started.append(xvfb)
        # No session bus here: without an address libdbus forks to start one,
        # and a fork from a threaded process under ASan can spin for ever in
        # the child before its exec, leaving the panel waiting on it.
        env = dict(os.environ, DISPLAY=name, XDG_RUNTIME_DIR=work,
                   DBUS_SESSION_BUS_ADDRESS="unix:path=" + os.path.join(work, "no-bus"))
        env.pop("QT_QPA_PLATFORM", None)
        env.pop("WAYLAND_DISPLAY", None)

        write_panel_with_port(panel, link, os.path.join(work, "Kelvadro.uir"))
        program = os.path.join(work, "kelvadro")
        shutil.copy(exe, program)
        # Its own process group, so that nothing it starts outlives the test.
        app = subprocess.Popen([program], env=env, cwd=work, start_new_session=True)
        started.append(app)

        screen = Screen(name, env, app)
        panel_window = screen.window("Kelvadro")
        time.sleep(0.3)
        check(screen.has_icon(panel_window), "the window has its icon once it is on screen")
        width, _ = screen.size(panel_window)
        # The Open button sits at the right end of the top row.
        screen.click(panel_window, width - 50, 21)
        time.sleep(0.3)
        check(read_line(master, 0.3) == b"", "opening the port sends nothing")

        screen.keys(panel_window, "alt+4")  # the Station 4 caption's shortcut
        screen.type(panel_window, "500")
        check(read_line(master, 0.3) == b"", "typing alone sends nothing")
        screen.keys(panel_window, "Return")
        received = read_line(master, 1.0)
        check(received == frame(b"04", b"01F4"),
              "Station 4 = 500 arrives as its frame (got %r)" % received)
        screen.screenshot(panel_window, shot)

        screen.request_close(panel_window)
        question = screen.window("주의!")
        screen.keys(question, "Escape")
        check(screen.gone("주의!"), "No closes the question")
        time.sleep(0.3)
        check(app.poll() is None, "No keeps the program running")
        screen.keys(panel_window, "alt+4")
        screen.type(panel_window, "7")
        screen.keys(panel_window, "Return")
        received = read_line(master, 1.0)
        check(received == frame(b"04", b"0007"), "it still sends after No (got %r)" % received)

        # A held Enter: the X server repeats it, and only the press commits.
        screen.type(panel_window, "9")
        screen.xdotool("keydown", "Return")
        time.sleep(1.0)
        screen.xdotool("keyup", "Return")
        released = time.monotonic()
        received = read_line(master, 0.5)
        check(received == frame(b"04", b"0009"), "Enter held for 1 s sends one frame (got %r)"
              % received)
        screen.type(panel_window, "2")
        screen.keys(panel_window, "Return")
        received = read_line(master, 1.0)
        check(received == frame(b"04", b"0002") and time.monotonic() - released < 2.0,
              "the panel answers the next commit at once (got %r)" % received)

        # Unplugged and plugged back in under the same name.
        os.close(master)
        master = None
        time.sleep(0.3)
        master = plug(link)
        screen.type(panel_window, "3")
        screen.keys(panel_window, "Return")
        received = read_line(master, 1.0)
        check(received == frame(b"04", b"0003"),
              "after a replug the next value goes out, with no question (got %r)" % received)

        # Unplugged when a value is committed: asked, plugged back, Yes.
        os.close(master)
        master = None
        time.sleep(0.3)
        screen.type(panel_window, "5")
        screen.keys(panel_window, "Return")
        question = screen.window("Error!!")
        master = plug(link)
        screen.keys(question, "alt+y")
        received = read_line(master, 1.0)
        check(received == frame(b"04", b"0005"), "Yes after the replug sends it once (got %r)"
              % received)

        screen.request_close(panel_window)
        question = screen.window("주의!")
        screen.keys(question, "alt+y")
        status = app.wait(timeout=10)
        check(status == 0, "Yes ends the program with status 0 (got %s)" % status)
        check(hung_up(master, 2), "the line is hung up after the exit")
        return passed()
    except (Failure, subprocess.SubprocessError) as failure:
        return failed(failure)
    finally:
        stop(app)
        for process in reversed(started):
            if process.poll() is None:
                process.kill()
            process.wait()
        if master is not None:
            os.close(master)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
