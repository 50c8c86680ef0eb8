#!/usr/bin/env python3
"""The Windows program in a real window under wine, driven as a person drives it.

A copy of kelvadro.exe beside a copy of the panel file whose port ring lists
COM8, with a pty behind COM8 in the tests' wine prefix; the test holds the
pty's master as the far end of the line. Keys go through XTEST (xdotool) to
the wine window, the close request as a window manager sends it.

usage: real_window.py WINE_SH STATE KELVADRO_EXE PANEL_FILE PANEL.png QUESTION.png
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from xsession import (  # noqa: E402
    Failure, Screen, check, failed, frame, hung_up, passed, plug, read_line, stop, wine_settings,
    write_panel_with_port)


def main():
    wine_sh, state, exe, panel, panel_shot, question_shot = sys.argv[1:7]
    settings = wine_settings(wine_sh, state)
    env = dict(os.environ, **settings)
    link = os.path.join(settings["WINEPREFIX"], "dosdevices", "com8")
    work = tempfile.mkdtemp(prefix="kelvadro-wine-window-")
    master = plug(link)
    app = None
    try:
        program = os.path.join(work, "kelvadro.exe")
        shutil.copy(exe, program)
        # Without its panel file beside it (one in the current folder does
        # not count): one box that says why, then exit status -1.
        with open(os.path.join(state, "Kelvadro.uir"), "w", encoding="utf-8") as f:
            f.write(open(panel, encoding="utf-8").read())
        app = subprocess.Popen(["sh", wine_sh, state, "run", program], env=env, cwd=state,
                               stderr=subprocess.PIPE, start_new_session=True)
        screen = Screen(settings["DISPLAY"], env, app)
        box = screen.window("Kelvadro")
        screen.keys(box, "Return")
        status = app.wait(timeout=20)
        err = app.stderr.read().decode()
        check(status == 255, "no panel file: exit status -1 (got %s)" % status)
        check(err.count("\n") == 1 and "Kelvadro.uir: not found in" in err,
              "and one line that says why: %s" % err.strip())
        os.unlink(os.path.join(state, "Kelvadro.uir"))

        write_panel_with_port(panel, "COM8", os.path.join(work, "Kelvadro.uir"))
        # Started from another folder: the panel file is found beside the
        # program, never in the current folder.
        app = subprocess.Popen(["sh", wine_sh, state, "run", program], env=env, cwd=state,
                               start_new_session=True)
        screen = Screen(settings["DISPLAY"], env, app)
        panel_window = screen.window("Kelvadro")
        time.sleep(0.5)
        width, _ = screen.size(panel_window)
        # The Open button sits at the right end of the top row.
        screen.focus(panel_window)
        screen.click(panel_window, width - 50, 21)
        time.sleep(0.3)
        check(read_line(master, 0.3) == b"", "opening the port sends nothing")

        screen.keys(panel_window, "alt+4")  # the Station 4 caption's mnemonic
        screen.type(panel_window, "500")
        check(read_line(master, 0.3) == b"", "typing alone sends nothing")
        screen.keys(panel_window, "Return")
        received = read_line(master, 1.0)
        check(received == frame(b"04", b"01F4"),
              "Station 4 = 500 arrives as its frame (got %r)" % received)

        # A held Enter: the X server repeats it, and only the press commits.
        screen.type(panel_window, "9")
        screen.xdotool("keydown", "Return")
        time.sleep(1.0)
        screen.xdotool("keyup", "Return")
        received = read_line(master, 0.5)
        check(received == frame(b"04", b"0009"),
              "Enter held for 1 s sends one frame (got %r)" % received)

        # Tab leaves the field after an edit: that commits, once.
        screen.keys(panel_window, "alt+1")
        screen.type(panel_window, "65535")
        screen.keys(panel_window, "Tab")
        received = read_line(master, 0.5)
        check(received == frame(b"01", b"FFFF"), "Tab after an edit sends it (got %r)" % received)
        screen.screenshot(panel_window, panel_shot)

        screen.request_close(panel_window)
        question = screen.window("주의!")
        time.sleep(0.3)
        screen.screenshot(question, question_shot)
        # As on Windows: a Yes/No box has no Cancel, Escape does nothing
        # there (wine would take it as No), and N answers No.
        screen.keys(question, "n")
        check(screen.gone("주의!"), "No closes the question")
        time.sleep(0.3)
        check(app.poll() is None, "No keeps the program running")

        screen.request_close(panel_window)
        question = screen.window("주의!")
        screen.keys(question, "y")
        status = app.wait(timeout=20)
        check(status == 0, "Yes ends the program with status 0 (got %s)" % status)
        check(hung_up(master, 2), "the line is closed after the exit")
        return passed()
    except (Failure, subprocess.SubprocessError) as failure:
        return failed(failure)
    finally:
        stop(app)
        os.close(master)
        if os.path.lexists(link):
            os.unlink(link)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
