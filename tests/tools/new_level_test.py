#!/usr/bin/env python3
"""A designer adds level 21 with a layout file alone: the level tool writes its scene and puts it in the build list,
--validate checks it with the others, and the autoplay pilot wins it. No Python is edited.

Usage: new_level_test.py SOURCE_DIR STICKRAIL_BINARY
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile


def main():
    source, binary = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    failures = []
    with tempfile.TemporaryDirectory(prefix="stickrail-new-level-") as work:
        assets, layouts = os.path.join(work, "assets"), os.path.join(work, "layouts")
        shutil.copytree(os.path.join(source, "assets"), assets)
        shutil.copytree(os.path.join(source, "assets", "layouts"), layouts)
        # The new level: level 3's plan with a longer way to the finish on the outer rails.
        with open(os.path.join(layouts, "level3.json")) as f:
            layout = json.load(f)
        layout["about"] = "A new level written by a designer"
        with open(os.path.join(layouts, "level21.json"), "w") as f:
            json.dump(layout, f, indent=2)

        tool = subprocess.run([sys.executable, os.path.join(source, "tools", "make_levels.py"), "--layouts", layouts,
                               "--out", assets], capture_output=True, text=True)
        if tool.returncode != 0:
            failures.append("the level tool failed:\n" + tool.stderr)
        with open(os.path.join(assets, "build.json")) as f:
            scenes = json.load(f)["scenes"]
        if scenes[-1] != "scenes/level21.json" or len(scenes) != 22:
            failures.append("the build list does not end with the new level: %s" % scenes[-3:])

        validate = subprocess.run([binary, "--validate", "--assets", assets], capture_output=True, text=True)
        line = next((l for l in validate.stdout.splitlines() if l.startswith("level 21:")), "")
        if validate.returncode != 0 or not line.startswith("level 21: ok"):
            failures.append("--validate exit %d, level 21: %r" % (validate.returncode, line))

        play = subprocess.run([binary, "--headless", "--autoplay", "--scene", "21", "--assets", assets, "--data-dir",
                               os.path.join(work, "data"), "--seconds", "150"], capture_output=True, text=True)
        # The pilot plays on after the win, so the race is judged by what the level manager says at the win.
        if play.returncode != 0 or "Level 21 won" not in play.stdout + play.stderr:
            failures.append("the pilot's race of level 21: exit %d, %s" % (play.returncode, play.stdout.splitlines()[-1:]))
    for f in failures:
        print(f)
    print("the new level was %s" % ("refused" if failures else "written, validated and won"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
