#!/usr/bin/env python3
"""The Windows installer and the portable zip, as an IT department uses them.

Makes both packages with CPack, then under the tests' wine: the silent
install (/S) puts the files in 64-bit Program Files with a Start-menu entry
and an entry in Apps & features; the installed program starts and shows its
panel; the silent uninstall removes every file, the shortcut and the entry.
The zip holds the program, its panel, a README and the licence.

usage: install_test.py WINE_SH STATE CPACK_CONFIG VERSION
"""
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from xsession import Failure, Screen, check, failed, passed, stop, wine_settings  # noqa: E402

UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kelvadro"


def main():
    wine_sh, state, config, version = sys.argv[1:5]
    wine = ["sh", wine_sh, state]
    settings = wine_settings(wine_sh, state)
    env = dict(os.environ, **settings)
    prefix = settings["WINEPREFIX"]
    folder = os.path.join(prefix, "drive_c", "Program Files", "Kelvadro")
    work = tempfile.mkdtemp(prefix="kelvadro-packages-")
    app = None
    try:
        subprocess.run(["cpack", "-G", "ZIP;NSIS", "--config", config, "-B", work], check=True,
                       stdout=subprocess.DEVNULL)
        name = "kelvadro-%s-win64" % version
        with zipfile.ZipFile(os.path.join(work, name + ".zip")) as archive:
            files = sorted(archive.namelist())
        check(files == [name + "/" + f for f in
                        ("Kelvadro.uir", "LICENSE.txt", "README.txt", "kelvadro-check.exe",
                         "kelvadro-monitor.exe", "kelvadro-send.exe", "kelvadro.exe")],
              "the zip holds the program, its panel, the checker, the monitor, the sender, a "
              "README and the licence: %s"
              % files)

        # A run stopped half-way may have left an installation behind.
        if os.path.exists(os.path.join(folder, "Uninstall.exe")):
            subprocess.run(wine + ["run", os.path.join(folder, "Uninstall.exe"), "/S"], env=env,
                           timeout=120)
            time.sleep(2)
        installer = os.path.join(work, name + ".exe")
        status = subprocess.run(wine + ["run", installer, "/S"], env=env, timeout=120).returncode
        check(status == 0, "the silent install succeeds (%d)" % status)
        for f in ("kelvadro.exe", "Kelvadro.uir", "kelvadro-check.exe", "kelvadro-monitor.exe",
                  "kelvadro-send.exe", "README.txt",
                  "LICENSE.txt", "Uninstall.exe"):
            check(os.path.isfile(os.path.join(folder, f)), "installed: Program Files\\Kelvadro\\" + f)
        links = glob.glob(os.path.join(prefix, "drive_c", "**", "Start Menu", "Programs",
                                       "Kelvadro", "Kelvadro.lnk"), recursive=True)
        check(len(links) == 1, "a Start-menu entry: %s" % links)
        entry = subprocess.run(wine + ["run", "reg", "query", UNINSTALL_KEY], env=env,
                               capture_output=True, text=True).stdout
        check("DisplayName" in entry and "Kelvadro" in entry and version in entry
              and "Kelvadro" in entry.split("Publisher", 1)[-1],
              "an entry in Apps & features with version and publisher")

        app = subprocess.Popen(wine + ["run", os.path.join(folder, "kelvadro.exe")], env=env,
                               cwd=work, start_new_session=True, stderr=subprocess.PIPE)
        screen = Screen(settings["DISPLAY"], env, app)
        window = screen.window("Kelvadro")
        # The box that says the panel cannot be loaded is titled "Kelvadro"
        # too: the panel is the window of the panel's size, from a program
        # still running that said nothing on stderr.
        time.sleep(1.0)
        width, height = screen.size(window)
        check(app.poll() is None, "the installed program keeps running")
        check(width >= 300 and height >= 200,
              "the installed program shows its panel, not a box (%dx%d)" % (width, height))
        stop(app)
        said = app.stderr.read().decode("utf-8", "replace")
        check("kelvadro:" not in said, "the installed program reports no failure: %r" % said)
        app = None
        time.sleep(0.5)

        uninstaller = os.path.join(folder, "Uninstall.exe")
        subprocess.run(wine + ["run", uninstaller, "/S"], env=env, timeout=120)
        # The uninstaller goes on from a copy of itself after it returns,
        # and takes the Start-menu folder away after the program's folder.
        def start_menu():
            return glob.glob(os.path.join(prefix, "drive_c", "**", "Start Menu", "Programs",
                                          "Kelvadro*"), recursive=True)
        end = time.monotonic() + 30
        while (os.path.exists(folder) or start_menu()) and time.monotonic() < end:
            time.sleep(0.2)
        check(not os.path.exists(folder), "the silent uninstall removes every file and the folder")
        links = start_menu()
        check(links == [], "and the Start-menu entry: %s" % links)
        entry = subprocess.run(wine + ["run", "reg", "query", UNINSTALL_KEY], env=env,
                               capture_output=True, text=True).stdout
        check("DisplayName" not in entry, "and the Apps & features entry")
        return passed()
    except (Failure, subprocess.SubprocessError, OSError) as failure:
        return failed(failure)
    finally:
        stop(app)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
