#!/usr/bin/env python3
"""A panel with its stations on two tab pages, in a real window, driven by
keys as an operator drives it; the same keys and the same outcomes on both
systems.

  pages_window.py linux KELVADRO PANEL_FILE SHOTS_PREFIX
  pages_window.py windows WINE_SH STATE KELVADRO_EXE PANEL_FILE SHOTS_PREFIX

Alt+O opens the port; Alt+2 reaches station 2 on the first page; turning to
the second page with Ctrl+PgDn commits what was typed there; Ctrl+Tab turns
back, round from the last page, with the focus where it was; the first
page then looks as it did before the turns (no piece of the second page's
controls left inside it); Alt+8 reaches station 8 on the page not shown.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import (  # noqa: E402
    Failure, Screen, check, failed, frame, passed, plug, read_line, start_xvfb, stop,
    unplug, wine_settings, window_pixels, write_panel_with_port)


def changed_rows(before, after):
    """The rows (top, bottom) between which two pictures of a window differ."""
    width, height, a = before
    _, _, b = after
    stride = width * 4
    rows = [y for y in range(height) if a[y * stride:(y + 1) * stride] != b[y * stride:(y + 1) * stride]]
    return (rows[0], rows[-1]) if rows else None


def main():
    system = sys.argv[1]
    work = tempfile.mkdtemp(prefix="kelvadro-pages-")
    xvfb = app = master = None
    link = None
    try:
        if system == "linux":
            exe, panel, shots = map(os.path.abspath, sys.argv[2:5])
            link = os.path.join(work, "line")
            port = link
            xvfb, display = start_xvfb()
            env = dict(os.environ, DISPLAY=display)
            env.pop("QT_QPA_PLATFORM", None)
            program = os.path.join(work, "kelvadro")
            command = [program]
        else:
            wine_sh, state, exe, panel, shots = map(os.path.abspath, sys.argv[2:7])
            settings = wine_settings(wine_sh, state)
            env = dict(os.environ, **settings)
            display = settings["DISPLAY"]
            link = os.path.join(settings["WINEPREFIX"], "dosdevices", "com6")
            port = "COM6"
            program = os.path.join(work, "kelvadro.exe")
            command = ["sh", wine_sh, state, "run", program]
        master = plug(link)
        shutil.copy(exe, program)
        write_panel_with_port(panel, port, os.path.join(work, "Kelvadro.uir"))
        app = subprocess.Popen(command, env=env, cwd=work, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, start_new_session=True)
        screen = Screen(display, env, app)
        wid = screen.window("Kelvadro")
        time.sleep(1.0)
        screen.keys(wid, "alt+o")
        time.sleep(0.5)
        check(read_line(master, 0.3) == b"", "opening the port sends nothing")

        def enter(text):
            """Types text where the focus is and presses Enter; what arrives."""
            screen.type(wid, text)
            screen.keys(wid, "Return")
            return read_line(master, 1.0)

        screen.keys(wid, "alt+2")
        check(enter("7") == frame(b"02", b"0007"), "station 2 = 7 sent with Enter")
        screen.type(wid, "8")
        time.sleep(0.6)
        first_page = window_pixels(screen, wid)
        screen.screenshot(wid, shots + "-before.png")
        screen.keys(wid, "ctrl+Next")
        received = read_line(master, 1.0)
        check(received == frame(b"02", b"0008"),
              "Ctrl+PgDn turns away from station 2 and commits what was typed (got %r)" % received)
        time.sleep(0.4)
        check(changed_rows(first_page, window_pixels(screen, wid)) is not None,
              "the second page shows")

        screen.keys(wid, "ctrl+Tab")
        time.sleep(0.6)
        screen.screenshot(wid, shots + "-back.png")
        # What may differ from before the turns: station 2's own row (its
        # text cursor blinks; turned back to, its text may be selected).
        rows = changed_rows(first_page, window_pixels(screen, wid))
        check(rows is None or rows[1] - rows[0] <= 30,
              "turned back with Ctrl+Tab, the first page looks as before (rows %s differ)"
              % (rows,))
        received = enter("9")
        check(received == frame(b"02", b"0009"),
              "the focus is back in station 2 (got %r)" % received)

        screen.keys(wid, "alt+8")
        received = enter("10")
        check(received == frame(b"08", b"000A"),
              "Alt+8 reaches station 8 on the page not shown (got %r)" % received)
        screen.screenshot(wid, shots + "-second.png")
        return passed()
    except (Failure, subprocess.SubprocessError) as failure:
        return failed(failure)
    finally:
        stop(app)
        if master is not None:
            unplug(master, link)
        if xvfb is not None:
            xvfb.kill()
            xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
