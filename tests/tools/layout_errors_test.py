#!/usr/bin/env python3
"""The level tool refuses a broken layout with a message naming the file and the item, no traceback, and writes
nothing. Each case breaks one copy of the shipped level 1 layout.

Usage: layout_errors_test.py [SOURCE_DIR]
"""
import json
import os
import subprocess
import sys
import tempfile


def break_rail_name(layout):
    layout["walls"][0]["rail"] = "Rigth"


def drop_trigger_zone(layout):
    layout["rivals"][0]["delay"] = "DelayByTrigger"
    layout["rivals"][0].pop("zone", None)


def misspell_field(layout):
    layout["boosters"][0]["speedBost"] = 1.5


def nitro_past_rail_end(layout):
    layout["nitros"].append({"rail": "Middle", "z": layout["rails"]["Middle"]["end"] + 10})


def negative_speed(layout):
    layout["player"]["limit"] = -50


def gap_with_no_way_round(layout):
    # The middle rail has ended by then: a player on the left rail could not get away.
    layout["rails"]["Left"]["gaps"] = [{"z": layout["rails"]["Middle"]["end"] + 40, "length": 10}]


# (what is broken, expected text in the message)
CASES = [
    (break_rail_name, 'level1.json: walls[0]: "rail" must be one of Left, Middle, Right, not "Rigth", did you mean "Right"?'),
    (drop_trigger_zone, 'level1.json: rivals[0]: a rival started by a trigger needs the "zone"'),
    (misspell_field, 'level1.json: boosters[0]: unknown field "speedBost", did you mean "speedBoost"?'),
    (nitro_past_rail_end, "on Middle at %d it lies past the rail's end"),
    (negative_speed, 'level1.json: player: "limit" must be a number above 0, not -50'),
    (gap_with_no_way_round, "level1.json: rails/Left/gaps[0]: no neighbouring rail runs beside the gap"),
    (None, "level1.json: not valid JSON"),
]


def main():
    source = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
    with open(os.path.join(source, "assets", "layouts", "level1.json")) as f:
        shipped = f.read()
    failures = []
    for breaker, expected in CASES:
        with tempfile.TemporaryDirectory(prefix="stickrail-layouts-") as work:
            layouts, out = os.path.join(work, "layouts"), os.path.join(work, "out")
            os.mkdir(layouts)
            with open(os.path.join(layouts, "level1.json"), "w") as f:
                if breaker:
                    layout = json.loads(shipped)
                    breaker(layout)
                    json.dump(layout, f)
                else:
                    f.write(shipped[: len(shipped) // 2])
            run = subprocess.run([sys.executable, os.path.join(source, "tools", "make_levels.py"), "--layouts", layouts,
                                  "--out", out], capture_output=True, text=True)
            name = breaker.__name__ if breaker else "truncated_file"
            if "%d" in expected:
                expected = expected % (json.loads(shipped)["rails"]["Middle"]["end"] + 10)
            if run.returncode != 1:
                failures.append("%s: exit status %d, expected 1" % (name, run.returncode))
            if expected not in run.stderr or "Traceback" in run.stderr:
                failures.append("%s: expected %r in the messages, got:\n%s" % (name, expected, run.stderr))
            if os.path.exists(out):
                failures.append("%s: the tool wrote files despite the error" % name)
    for f in failures:
        print(f)
    print("%d of %d broken layouts refused as expected" % (len(CASES) - len(failures), len(CASES)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
