#!/usr/bin/env python3
"""kelvadro-check as an integrator runs it, from a shell or a CI job: one
line per file, in the form an editor jumps to, and an exit status that
tells loads (0), refused (1) and unreadable (2) apart; on Linux, or the
Windows console program under wine.

usage: check_test.py SOURCE_DIR CHECK [WINE_SH STATE]
"""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__))))
from xsession import Failure, check, failed, passed  # noqa: E402


def main():
    source, checker = sys.argv[1:3]
    wine = ["sh", sys.argv[3], sys.argv[4], "run"] if len(sys.argv) > 4 else []

    def run(*files):
        # Wine shows the machine's root as drive Z:.
        names = [("Z:" + f.replace("/", "\\")) if wine and f.startswith("/") else f for f in files]
        done = subprocess.run(wine + [checker] + names, capture_output=True, timeout=120)
        out = done.stdout.decode("utf-8").replace("\r\n", "\n")
        return done.returncode, out, names

    work = tempfile.mkdtemp()
    try:
        shipped = os.path.join(work, "Kelvadro.uir")
        shutil.copy(os.path.join(source, "resources", "Kelvadro.uir"), shipped)
        with open(shipped, encoding="utf-8") as f:
            text = f.read()
        refused = os.path.join(work, "note.uir")
        with open(refused, "w", encoding="utf-8") as f:
            f.write(text.replace('<layout class="QHBoxLayout" name="portLayout">',
                                 '<layout class="QHBoxLayout" name="portLayout">\n<item>'
                                 '<widget class="QLineEdit" name="noteEdit"/></item>', 1))
        large = os.path.join(work, "large.uir")
        with open(large, "w", encoding="utf-8") as f:
            f.write(text + " " * (4 * 1024 * 1024))
        missing = os.path.join(work, "missing.uir")
        folder = os.path.join(work, "folder.uir")
        os.mkdir(folder)

        status, out, names = run(shipped)
        check((status, out) == (0, names[0] + ": ok\n"), "a panel that loads: %d %r" % (status, out))

        status, out, names = run(refused)
        check((status, out) == (1, names[0] + ":25: widget 'noteEdit' (QLineEdit) is not shown by "
                                "the panel: use QLabel for text\n"),
              "a refused panel, with its line and whole reason: %d %r" % (status, out))

        status, out, names = run(large)
        check((status, out) == (1, names[0] + ": too large to be a panel file\n"),
              "a file larger than any panel, unread: %d %r" % (status, out))

        for path, reason in ((missing, "not found"), (folder, "not a regular file")):
            status, out, names = run(path)
            check((status, out) == (2, names[0] + ": " + reason + "\n"),
                  "a file that cannot be read: %d %r" % (status, out))

        # Every file is judged, and the worst status is the program's.
        status, out, names = run(shipped, refused, missing)
        check(status == 2 and out.count("\n") == 3 and out.startswith(names[0] + ": ok\n"),
              "one line per file, the worst status: %d %r" % (status, out))
        status, out, _ = run(shipped, refused)
        check(status == 1, "refused outweighs loads: %d" % status)

        status, out, _ = run()
        check(status == 2 and out == "", "no file named: %d %r" % (status, out))
    except Failure as failure:
        return failed(str(failure))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return passed()


if __name__ == "__main__":
    sys.exit(main())
