#!/usr/bin/env python3
"""The whole job in a real window, driven as a person drives it.

Starts its own Xvfb and a copy of the program beside a copy of the panel file
whose port ring lists a pseudo-terminal; the test holds the pty's master as
the far end of the line. X input goes through XTEST (xdotool), the close
request as a window manager sends it (WM_DELETE_WINDOW).

usage: real_window.py KELVADRO PANEL_FILE SCREENSHOT.png
"""
import os
import pty
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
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

        with open(panel, encoding="utf-8") as f:
            text = f.read()
        anchor = '<widget class="QComboBox" name="portRing">\n'
        item = '<item><property name="text"><string>%s</string></property></item>\n' % link
        with open(os.path.join(work, "Kelvadro.uir"), "w", encoding="utf-8") as f:
            f.write(text.replace(anchor, anchor + item))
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
        print("1 passed, 0 failed")
        return 0
    except (Failure, subprocess.SubprocessError) as failure:
        print("FAILED:", failure, flush=True)
        print("0 passed, 1 failed")
        return 1
    finally:
        if app is not None:
            try:
                os.killpg(app.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        for process in reversed(started):
            if process.poll() is None:
                process.kill()
            process.wait()
        if master is not None:
            os.close(master)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
