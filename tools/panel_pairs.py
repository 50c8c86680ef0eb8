#!/usr/bin/python3
"""Screenshot pairs, for a person to look at: each panel file an integrator
might draw (the test suite's good panels), shown by the Linux program and by
kelvadro.exe under wine on one display, saved as NAME.linux.png and
NAME.windows.png and side by side (Linux at the left) as NAME.pair.png.
Needs build/ and build-windows/ built. Not a test: the tests hold each
window to its rectangle; this shows what they cannot judge.

A panel either program refuses (its reason on stderr, and a box with the
panel's own title) gets no picture, only the reason; the pictures of an
earlier run are removed first, so a pair is always of one run.

  tools/panel_pairs.py [OUT_FOLDER [NAME_PART]]   (default build/panel-pairs, every panel)
"""
import glob
import os
import shutil
import subprocess
import sys
import struct
import tempfile
import zlib

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(root, "tests"))
import xsession  # noqa: E402



def read_png(path):
    """The RGB rows of a PNG as xsession writes them."""
    data = open(path, "rb").read()
    at, width, height, packed = 8, 0, 0, b""
    while at < len(data):
        size, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + size]
        at += 12 + size
        if kind == b"IHDR":
            width, height = struct.unpack(">II", body[:8])
        elif kind == b"IDAT":
            packed += body
    raw = zlib.decompress(packed)
    stride = width * 3 + 1
    return width, [raw[y * stride + 1:(y + 1) * stride] for y in range(height)]


def write_pair(left, right, path):
    (w1, rows1), (w2, rows2) = read_png(left), read_png(right)
    gap = b"\x80" * 30
    rows = [(rows1[y] if y < len(rows1) else b"\xff" * (w1 * 3)) + gap +
            (rows2[y] if y < len(rows2) else b"\xff" * (w2 * 3))
            for y in range(max(len(rows1), len(rows2)))]

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body
                + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n"
                  + chunk(b"IHDR", struct.pack(">IIBBBBB", w1 + 10 + w2, len(rows), 8, 2, 0, 0, 0))
                  + chunk(b"IDAT", zlib.compress(b"".join(b"\x00" + r for r in rows), 9))
                  + chunk(b"IEND", b""))


out = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build", "panel-pairs"))
os.makedirs(out, exist_ok=True)
wine_sh = ["sh", os.path.join(root, "tests", "windows", "wine.sh"),
           os.path.join(root, "build-windows", "wine-pairs")]

with tempfile.TemporaryDirectory() as work:
    panels = os.path.join(work, "panels")
    os.makedirs(panels)
    subprocess.run([os.path.join(root, "build", "tests", "kelvadro_tests"),
                    "--gtest_filter=Panels/LayoutMatch.The*"],
                   env=dict(os.environ, KELVADRO_KEEP_PANELS=panels, QT_QPA_PLATFORM="offscreen"),
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    subprocess.run(wine_sh + ["start"], check=True, stdout=subprocess.DEVNULL)
    try:
        display = open(os.path.join(root, "build-windows", "wine-pairs", "display")).read().strip()
        env = dict(os.environ, DISPLAY=display)
        env.pop("QT_QPA_PLATFORM", None)
        for panel in sorted(glob.glob(os.path.join(panels, "good-*.uir"))):
            name = os.path.basename(panel)[len("good-"):-len(".uir")]
            if len(sys.argv) > 2 and sys.argv[2] not in name:
                continue
            shots = [os.path.join(out, "%s.%s.png" % (name, system)) for system in ("linux", "windows")]
            for stale in shots + [os.path.join(out, name + ".pair.png")]:
                if os.path.exists(stale):
                    os.remove(stale)
            for system, program in (("linux", os.path.join(root, "build", "kelvadro")),
                                    ("windows", os.path.join(root, "build-windows", "kelvadro.exe"))):
                folder = os.path.join(work, system + "-" + name)
                os.makedirs(folder)
                shutil.copy(program, folder)
                shutil.copy(panel, os.path.join(folder, "Kelvadro.uir"))
                for dll in glob.glob(os.path.join(os.path.dirname(program), "*.dll")):
                    shutil.copy(dll, folder)
                command = [os.path.join(folder, os.path.basename(program))]
                if system == "windows":
                    command = wine_sh + ["run"] + command
                err = os.path.join(folder, "stderr")
                with open(err, "wb") as errors:
                    app = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                                           stderr=errors)
                try:
                    screen = xsession.Screen(display, env, app)
                    wid = screen.window("Kelvadro")
                    subprocess.run(["sleep", "1.5"])  # painted, ports listed
                    # A refused file shows a box of the same title: its
                    # reason is on stderr, and it is no picture of a panel.
                    reason = open(err, "rb").read().decode("utf-8", "replace").strip()
                    if reason:
                        print("%s on %s: refused: %s" % (name, system, reason))
                    else:
                        screen.screenshot(wid, os.path.join(out, "%s.%s.png" % (name, system)))
                except xsession.Failure as failure:
                    print("%s on %s: %s" % (name, system, failure))
                finally:
                    app.kill()
                    app.wait()
            if all(os.path.exists(shot) for shot in shots):
                write_pair(shots[0], shots[1], os.path.join(out, name + ".pair.png"))
            print(name)
    finally:
        subprocess.run(wine_sh + ["stop"], stdout=subprocess.DEVNULL)
print("pairs in", out)
