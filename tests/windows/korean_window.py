#!/usr/bin/env python3
"""The Windows program for a Korean user (LANG=ko_KR.UTF-8 under wine stands
for a Korean Windows): the panel's labels and the exit question show Hangul,
not the boxes of missing glyphs, and Yes still ends the program with 0.
First, in the same wine and language, a panel whose labels are in a script
no installed font has: the boxes wine draws for it are what the counter
must see, or its zero on the Korean windows means nothing.

usage: korean_window.py WINE_SH STATE KELVADRO_EXE PANEL_FILE PANEL.png QUESTION.png
"""
import os
import re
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


def unknown_script_panel(panel, path):
    """A copy of a panel file whose shown texts are in Ol Chiki, which no
    font here has (the mnemonic letters stay, so that the keys still work);
    how many letters were turned."""
    with open(panel, encoding="utf-8") as f:
        text = f.read()
    turned = 0

    def ol_chiki(match):
        nonlocal turned
        parts = re.split(r"(&amp;.)", match.group(2))
        for i in range(0, len(parts), 2):
            turned += len(re.findall(r"[A-Za-z]", parts[i]))
            parts[i] = re.sub(r"[A-Za-z]", lambda c: chr(0x1C5A + ord(c.group().lower()) - 97),
                              parts[i])
        return match.group(1) + "".join(parts) + "</string>"
    text = re.sub(r'(<property name="(?:text|title)">\s*<string>)([^<]*)</string>', ol_chiki, text)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    return turned


def drawn(screen, wid, what):
    """A window that shows text: some dark pixels, and not mostly dark."""
    share = dark_share(*window_pixels(screen, wid))
    check(0.002 < share < 0.5, "%s shows text (%.3f of it dark)" % (what, share))


def main():
    wine_sh, state, exe, panel, panel_shot, question_shot = sys.argv[1:7]
    unknown_shot = os.path.join(os.path.dirname(panel_shot), "panel-unknown-script.png")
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

        def shown(shot):
            """The program started on the panel in its folder, its window
            painted and saved as `shot`."""
            started = subprocess.Popen(["sh", wine_sh, state, "run",
                                        os.path.join(work, "kelvadro.exe")],
                                       env=env, cwd=work, start_new_session=True)
            on = Screen(settings["DISPLAY"], env, started)
            wid = on.window("Kelvadro")
            time.sleep(1.0)
            on.screenshot(wid, shot)
            return started, on, wid

        # The counter on what wine draws here for glyphs no font has: one
        # box a letter.
        letters = unknown_script_panel(panel, os.path.join(work, "Kelvadro.uir"))
        app, screen, panel_window = shown(unknown_shot)
        drawn(screen, panel_window, "the panel in a script no font has")
        boxes = missing_glyph_boxes(screen, panel_window)
        check(letters > 0 and boxes == letters, "a panel in a script no font has shows a box "
              "for each of its %d letters (%d boxes counted)" % (letters, boxes))
        screen.request_close(panel_window)
        screen.keys(screen.window("주의!"), "y")
        status = app.wait(timeout=20)
        app = None
        check(status == 0, "and ends (status %s)" % status)

        shutil.copy(panel, os.path.join(work, "Kelvadro.uir"))
        app, screen, panel_window = shown(panel_shot)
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
