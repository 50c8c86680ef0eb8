"""What the real-window tests share: their own Xvfb, a pty behind a stable
name as the far end of the line, and a screen driven as a person drives it
(XTEST through xdotool, the close request as a window manager sends it).
"""
import os
import pty
import select
import signal
import struct
import subprocess
import time
import zlib

from Xlib import X, display as xdisplay, protocol

STX, ETX, CR = b"\x02", b"\x03", b"\r"


def frame(station, data):
    return STX + station + b"010WWRD0114,01," + data + ETX + CR


class Failure(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what)
    print("ok:", what, flush=True)


def start_xvfb():
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "800x600x24", "-nolisten", "tcp"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        ready, _, _ = select.select([read_end], [], [], 10)
        if not ready:
            raise Failure("Xvfb did not start")
        chunk = os.read(read_end, 16)
        if not chunk:
            raise Failure("Xvfb did not start")
        number += chunk
    os.close(read_end)
    return xvfb, ":" + number.decode().strip()


def plug(link):
    """A new pty behind the stable name; its master, the far end."""
    master, slave = pty.openpty()
    device = os.ttyname(slave)
    os.close(slave)
    os.set_blocking(master, False)
    if os.path.lexists(link):
        os.unlink(link)
    os.symlink(device, link)
    return master


def unplug(master, link):
    """Takes away what plug made: the far end (if still open) and the name."""
    if master is not None:
        os.close(master)
    if os.path.lexists(link):
        os.unlink(link)


def read_line(master, seconds):
    """What the far end receives within the time."""
    data = b""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        ready, _, _ = select.select([master], [], [], max(0, end - time.monotonic()))
        if not ready:
            break
        try:
            data += os.read(master, 4096)
        except BlockingIOError:
            pass
        except OSError:
            # Nobody has the device open (yet): the master reads EIO.
            time.sleep(0.02)
    return data


def hung_up(master, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        try:
            os.read(master, 4096)
        except BlockingIOError:
            pass
        except OSError:
            return True
        time.sleep(0.02)
    return False


class Screen:
    def __init__(self, name, env, app):
        self.env = env
        self.app = app
        self.x = xdisplay.Display(name)

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env, check=True,
                              capture_output=True, text=True, timeout=20).stdout

    def window(self, title):
        """Waits for a window with that exact title; its id."""
        end = time.monotonic() + 15
        while time.monotonic() < end:
            out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                                  "^" + title + "$"], env=self.env, capture_output=True,
                                 text=True).stdout.split()
            if out:
                return int(out[-1])
            if self.app.poll() is not None:
                raise Failure("the program ended with status %s before a window titled %s"
                              % (self.app.returncode, title))
            time.sleep(0.05)
        raise Failure("no window titled " + title)

    def gone(self, title, seconds=5):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                                  "^" + title + "$"], env=self.env, capture_output=True,
                                 text=True).stdout.split()
            if not out:
                return True
            time.sleep(0.05)
        return False

    def focus(self, wid):
        self.xdotool("windowfocus", "--sync", str(wid))

    def keys(self, wid, *keys):
        self.focus(wid)
        for key in keys:
            self.xdotool("key", "--clearmodifiers", key)
            time.sleep(0.05)

    def type(self, wid, text):
        self.focus(wid)
        self.xdotool("type", "--delay", "30", text)

    def click(self, wid, x, y):
        self.xdotool("mousemove", "--window", str(wid), str(x), str(y), "click", "1")

    def size(self, wid):
        geometry = self.x.create_resource_object("window", wid).get_geometry()
        return geometry.width, geometry.height

    def has_icon(self, wid):
        window = self.x.create_resource_object("window", wid)
        icon = window.get_full_property(self.x.intern_atom("_NET_WM_ICON"), X.AnyPropertyType)
        return icon is not None and len(icon.value) > 2

    def request_close(self, wid):
        """What a window manager sends for the close button or Alt+F4."""
        window = self.x.create_resource_object("window", wid)
        protocols = self.x.intern_atom("WM_PROTOCOLS")
        delete = self.x.intern_atom("WM_DELETE_WINDOW")
        event = protocol.event.ClientMessage(window=window, client_type=protocols,
                                             data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(event, event_mask=X.NoEventMask)
        self.x.flush()

    def screenshot(self, wid, path):
        window = self.x.create_resource_object("window", wid)
        width, height = self.size(wid)
        image = window.get_image(0, 0, width, height, X.ZPixmap, 0xFFFFFFFF)
        rows = b""
        data = image.data
        for y in range(height):
            row = data[y * width * 4:(y + 1) * width * 4]
            rows += b"\x00" + b"".join(row[i + 2:i + 3] + row[i + 1:i + 2] + row[i:i + 1]
                                       for i in range(0, len(row), 4))

        def chunk(kind, body):
            return (struct.pack(">I", len(body)) + kind + body
                    + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n"
                      + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                      + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def window_pixels(screen, wid):
    """A window's pixels: (width, height, BGRX bytes)."""
    window = screen.x.create_resource_object("window", wid)
    width, height = screen.size(wid)
    return width, height, window.get_image(0, 0, width, height, X.ZPixmap, 0xFFFFFFFF).data


def dark_share(width, height, data):
    """The share of a picture's pixels that are dark, as text is."""
    dark = sum(1 for i in range(0, width * height * 4, 4)
               if data[i] + data[i + 1] + data[i + 2] < 3 * 110)
    return dark / float(width * height)


def missing_glyph_boxes(screen, wid):
    """How many glyph-sized hollow rectangles a window shows: the box a font
    draws for a character it has no glyph for. Text in a script the font
    has shows none."""
    return count_glyph_boxes(*window_pixels(screen, wid))


def count_glyph_boxes(width, height, data):
    """missing_glyph_boxes on a picture of BGRX pixels."""
    # Ink is any grey clearly darker than the light ground labels sit on:
    # wine draws some fonts' boxes black, others grey with a cross inside.
    # Colours (a selection behind a digit) are not a font's boxes.
    ink = set()
    for y in range(height):
        row = y * width * 4
        for x in range(width):
            b, g, r = data[row + 4 * x], data[row + 4 * x + 1], data[row + 4 * x + 2]
            if r + g + b < 3 * 225 and max(r, g, b) - min(r, g, b) < 40:
                ink.add((x, y))
    # A group's frame runs up to its title's first and last glyph; its
    # lines (long, with nothing along them) are not text. Where something
    # crosses a line, that pixel is the other thing's.
    lines = set()
    for lengthwise, (ax, ay) in (((1, 0), (0, 1)), ((0, 1), (1, 0))):
        for x, y in ink:
            if (x - lengthwise[0], y - lengthwise[1]) in ink:
                continue  # not where a run starts
            run = []
            while (x, y) in ink:
                run.append((x, y))
                x, y = x + lengthwise[0], y + lengthwise[1]
            if len(run) >= 30:
                alone = [(x, y) for x, y in run
                         if (x - ax, y - ay) not in ink and (x + ax, y + ay) not in ink]
                if len(alone) > 0.9 * len(run):
                    lines.update(alone)
    ink -= lines
    boxes = 0
    seen = set()
    for start in ink:
        if start in seen:
            continue
        component = []
        stack = [start]
        seen.add(start)
        while stack:
            x, y = stack.pop()
            component.append((x, y))
            for dx in (-1, 0, 1):
                for dy in (-1, 0, 1):
                    p = (x + dx, y + dy)
                    if p in ink and p not in seen:
                        seen.add(p)
                        stack.append(p)
        xs = [p[0] for p in component]
        ys = [p[1] for p in component]
        left, right, top, bottom = min(xs), max(xs), min(ys), max(ys)
        w, h = right - left + 1, bottom - top + 1
        if not (3 <= w and 7 <= h <= 24):
            continue
        # One box, or a row of them side by side: bars along the top and
        # the bottom, each box's own sides full height, and hollow between
        # them but for what a font may draw inside (a cross).
        rows, columns = {}, {}
        for x, y in component:
            rows[y] = rows.get(y, 0) + 1
            columns[x] = columns.get(x, 0) + 1
        if rows.get(top, 0) < 0.7 * w or rows.get(bottom, 0) < 0.7 * w:
            continue
        sides = []
        for x in range(left, right + 1):
            if columns.get(x, 0) >= 0.9 * h:
                if sides and sides[-1][1] == x - 1:
                    sides[-1][1] = x
                else:
                    sides.append([x, x])
        inside = [x for a, b in zip(sides, sides[1:]) for x in range(a[1] + 1, b[0])]
        filled = sum(columns.get(x, 0) for x in inside) - 2 * len(inside)
        # A box is narrower than tall; a field's frame or a drop-down
        # button is not.
        gaps = [b[0] - a[1] for a, b in zip(sides, sides[1:])]
        if (gaps and all(2 <= gap <= 0.85 * h for gap in gaps)
                and filled < 0.5 * len(inside) * (h - 2)):
            boxes += len(gaps)
    return boxes


def wine_settings(wine_sh, state):
    """WINEPREFIX and DISPLAY of the tests' own wine (wine.sh STATE env)."""
    out = subprocess.run(["sh", wine_sh, state, "env"], capture_output=True, text=True,
                         check=True).stdout
    return dict(line.split("=", 1) for line in out.split())


def passed():
    print("1 passed, 0 failed")
    return 0


def failed(failure):
    print("FAILED:", failure, flush=True)
    print("0 passed, 1 failed")
    return 1


def write_panel_with_port(panel, label, path):
    """A copy of a panel file whose port ring lists `label` first."""
    with open(panel, encoding="utf-8") as f:
        text = f.read()
    anchor = '<widget class="QComboBox" name="portRing">\n'
    item = '<item><property name="text"><string>%s</string></property></item>\n' % label
    if anchor not in text:
        raise Failure("no port ring in " + panel)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text.replace(anchor, anchor + item))


def stop(app):
    """Ends a program started in a session of its own, and all it started."""
    if app is None:
        return
    if app.poll() is None:
        try:
            os.killpg(app.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    app.wait()
