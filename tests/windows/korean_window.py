#!/usr/bin/env python3
"""The Windows program for a Korean user (LANG=ko_KR.UTF-8 under wine stands
for a Korean Windows): the panel's labels and the exit question show Hangul,
not the boxes of missing glyphs, and Yes still ends the program with 0.

usage: korean_window.py WINE_SH STATE KELVADRO_EXE PANEL_FILE PANEL.png QUESTION.png
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from xsession import (  # noqa: E402
    Failure, Screen, check, count_glyph_boxes, dark_share, failed, missing_glyph_boxes, passed,
    stop, window_pixels, wine_settings)


def boxes_picture(count):
    """A light picture with a row of `count` missing-glyph boxes, 8 x 14
    pixels each, drawn side by side as a font draws them."""
    width, height = 60, 24
    data = bytearray(b"\xf0\xf0\xf0\x00" * width * height)

    def dark(x, y):
        data[(y * width + x) * 4:(y * width + x) * 4 + 3] = b"\x10\x10\x10"
    left, top, right, bottom = 4, 5, 4 + 7 * count, 18
    for x in range(left, right + 1):
        dark(x, top)
        dark(x, bottom)
    for y in range(top, bottom + 1):
        for x in range(left, right + 1, 7):
            dark(x, y)
    return width, height, bytes(data)


def drawn(screen, wid, what):
    """A window that shows text: some dark pixels, and not mostly dark."""
    share = dark_share(*window_pixels(screen, wid))
    check(0.002 < share < 0.5, "%s shows text (%.3f of it dark)" % (what, share))


def main():
    wine_sh, state, exe, panel, panel_shot, question_shot = sys.argv[1:7]
    settings = wine_settings(wine_sh, state)
    env = dict(os.environ, LANG="ko_KR.UTF-8", **settings)
    work = tempfile.mkdtemp(prefix="kelvadro-korean-")
    app = None
    try:
        # The counter itself, on pictures with known boxes.
        for count in (1, 3):
            found = count_glyph_boxes(*boxes_picture(count))
            check(found == count, "the counter finds %d drawn boxes (%d)" % (count, found))
        check(count_glyph_boxes(*boxes_picture(0)) == 0, "and none where there are none")
        shutil.copy(exe, os.path.join(work, "kelvadro.exe"))
        shutil.copy(panel, os.path.join(work, "Kelvadro.uir"))
        app = subprocess.Popen(["sh", wine_sh, state, "run", os.path.join(work, "kelvadro.exe")],
                               env=env, cwd=work, start_new_session=True)
        screen = Screen(settings["DISPLAY"], env, app)
        panel_window = screen.window("Kelvadro")
        time.sleep(1.0)
        screen.screenshot(panel_window, panel_shot)
        drawn(screen, panel_window, "the panel")
        boxes = missing_glyph_boxes(screen, panel_window)
        check(boxes == 0, "the panel's Korean labels have their glyphs (%d boxes)" % boxes)
        screen.request_close(panel_window)
        question = screen.window("주의!")
        time.sleep(0.5)
        screen.screenshot(question, question_shot)
        drawn(screen, question, "the exit question")
        boxes = missing_glyph_boxes(screen, question)
        check(boxes == 0, "the exit question shows Hangul, not boxes (%d boxes)" % boxes)
        screen.keys(question, "y")
        status = app.wait(timeout=20)
        app = None
        check(status == 0, "Yes ends the program with status 0 (got %s)" % status)
        return passed()
    except (Failure, subprocess.SubprocessError) as failure:
        return failed(failure)
    finally:
        stop(app)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
