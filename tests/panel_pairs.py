#!/usr/bin/python3
"""Screenshot pairs: each panel file an integrator might draw (the test
suite's good panels), shown by the Linux program and by kelvadro.exe under
wine on one display, saved as NAME.linux.png and NAME.windows.png, to be
looked at side by side. Needs build/ and build-windows/ built.

  tests/panel_pairs.py [OUT_FOLDER]      (default build/panel-pairs)
"""
import glob
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xsession  # noqa: E402

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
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
                app = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
                try:
                    screen = xsession.Screen(display, env, app)
                    wid = screen.window("Kelvadro")
                    subprocess.run(["sleep", "1.5"])  # painted, ports listed
                    screen.screenshot(wid, os.path.join(out, "%s.%s.png" % (name, system)))
                except xsession.Failure as failure:
                    print("%s on %s: %s" % (name, system, failure))
                finally:
                    app.kill()
                    app.wait()
            print(name)
    finally:
        subprocess.run(wine_sh + ["stop"], stdout=subprocess.DEVNULL)
print("pairs in", out)
