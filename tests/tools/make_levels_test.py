#!/usr/bin/env python3
"""The committed level scenes, and the prefabs the level tool writes, are byte for byte what tools/make_levels.py
writes now: a layout edited without running the tool, or a level file edited by hand, fails here.

Usage: make_levels_test.py [SOURCE_DIR]
"""
import difflib
import os
import subprocess
import sys
import tempfile

DIFF_LINES = 30  # enough to see what changed without flooding the test log


def files_under(root):
    found = []
    for folder, _, names in os.walk(root):
        found += [os.path.relpath(os.path.join(folder, n), root) for n in names]
    return sorted(found)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def main():
    source = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
    assets = os.path.join(source, "assets")
    problems = []
    with tempfile.TemporaryDirectory(prefix="stickrail-make-levels-") as out:
        run = subprocess.run([sys.executable, os.path.join(source, "tools", "make_levels.py"), "--out", out],
                             capture_output=True, text=True)
        if run.returncode != 0:
            print("make_levels.py failed (status %d):\n%s%s" % (run.returncode, run.stdout, run.stderr))
            return 1
        written = files_under(out)
        if not any(rel.startswith("scenes" + os.sep) for rel in written):
            problems.append("the tool wrote no level scenes")
        for rel in written:
            committed = os.path.join(assets, rel)
            fresh = read(os.path.join(out, rel))
            if not os.path.exists(committed):
                problems.append("assets/%s is written by the tool but not committed" % rel)
                continue
            old = read(committed)
            if old != fresh:
                diff = list(difflib.unified_diff(old.decode(errors="replace").splitlines(), fresh.decode(errors="replace").splitlines(),
                                                 "assets/" + rel + " (committed)", rel + " (from the tool)", lineterm=""))
                problems.append("assets/%s differs from what the tool writes:\n%s" % (rel, "\n".join(diff[:DIFF_LINES])))
        # A level the tool no longer writes would still be played from a stale file.
        for name in sorted(os.listdir(os.path.join(assets, "scenes"))):
            rel = os.path.join("scenes", name)
            if name.startswith("level") and rel not in written:
                problems.append("assets/%s is not written by the tool" % rel)
    for p in problems:
        print(p)
    if problems:
        print("run tools/make_levels.py and commit what it writes (never edit those files by hand)")
        return 1
    print("%d files match what tools/make_levels.py writes" % len(written))
    return 0


if __name__ == "__main__":
    sys.exit(main())
