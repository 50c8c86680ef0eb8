#!/usr/bin/python3
"""Keeps a small, varied part of the fuzzer's corpus as a test of both
engines (tests/corpus_test.cpp): to what is kept already, for each kind of
reason the Linux engine gives that none of it gets, the smallest file that
gets it, and the smallest files that load (ten in all).
The verdicts written beside them are the Linux engine's; the Windows
engine's tests must give the same.

  fuzz/keep.py [FUZZ_CORPUS]   (default build-fuzz/fuzz/corpus)
"""
import os
import re
import shutil
import subprocess
import sys

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
source = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                         os.path.join(root, "build-fuzz", "fuzz", "corpus"))
kept = os.path.join(root, "tests", "panel-corpus")
tests = os.path.join(root, "build", "tests", "kelvadro_tests")


def verdicts(folder):
    env = dict(os.environ, KELVADRO_PANEL_CORPUS=folder, KELVADRO_WRITE_VERDICTS="1",
               QT_QPA_PLATFORM="offscreen")
    subprocess.run([tests, "--gtest_filter=PanelCorpus.*"], env=env, check=False,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    out = {}
    with open(os.path.join(folder, "verdicts.txt"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            name, rest = line.rstrip("\n").split("\t", 1)
            out[name] = rest
    return out


def kind(verdict):
    # Names, numbers and quoted values vary from file to file; what the
    # reason says of them does not.
    if verdict.startswith("1\t"):
        return "loaded"
    verdict = re.sub(r"the file is in .*; the panel reads", "the file is in E; the panel reads",
                     verdict)
    verdict = re.sub(r"'[^']*'", "''", verdict)
    verdict = re.sub(r"\([^)]*\)", "()", verdict)
    return re.sub(r"\d+", "N", verdict)


# What is kept already stays (each file there once found a fault or a kind
# of its own); the fuzzer's corpus adds the kinds not yet kept.
have = verdicts(kept) if os.path.isdir(kept) else {}
kinds_kept = {kind(v) for v in have.values()}
loaded_kept = sum(1 for v in have.values() if kind(v) == "loaded")
found = verdicts(source)
groups = {}
for name, verdict in found.items():
    size = os.path.getsize(os.path.join(source, name))
    groups.setdefault(kind(verdict), []).append((size, name))
chosen = set()
for key, files in groups.items():
    files.sort()
    if key == "loaded":
        chosen.update(name for _, name in files[:max(0, 10 - loaded_kept)])
    elif key not in kinds_kept:
        chosen.add(files[0][1])

os.makedirs(kept, exist_ok=True)
for name in sorted(chosen):
    shutil.copy(os.path.join(source, name), os.path.join(kept, name))
now = verdicts(kept)
total = sum(os.path.getsize(os.path.join(kept, n)) for n in now)
print(f"fuzz/keep.py: {len(chosen)} new of {len(found)} files ({len(groups)} kinds of verdict); "
      f"{len(now)} files, {total // 1024} KiB, in {kept}")
