#!/usr/bin/env python3
"""Writes the level scenes (assets/scenes/levelN.json) from the layouts assets/layouts/levelN.json, and the prefabs
every level instances: the screens and HUD (prefabs/level_ui.json) and the follow camera with its effects
(prefabs/camera_rig.json).

Each level: three rails along +z at x = -4, 0, 4 sharing one height profile (hills and dips), rails that end
before the finish where the player must change rail, walls, nitro pickups, boosters, teeter switches, rivals
with their start rules, a finish line across the rails and a rail-end trigger at the end of every rail.
docs/layouts.md describes the layout format. Run the tool after changing a layout: it checks every layout
first and writes nothing while one is broken. The scenes and those prefabs are committed, and a test checks that
they are what this tool writes. `--out DIR` writes them under DIR instead of the project's assets folder;
`--layouts DIR` reads the layouts from DIR.
"""
import argparse
import difflib
import json
import math
import os
import re
import sys

RAIL_X = {"Left": -4.0, "Middle": 0.0, "Right": 4.0}
RAILS = ("Left", "Middle", "Right")
NEIGHBOURS = {"Left": ("Middle",), "Middle": ("Left", "Right"), "Right": ("Middle",)}

# A rival's look-ahead sees a wall about 2 to 10 units ahead; its dodge needs the rail it moves to from a little
# before the wall until well after it, or it lands on a rail that ends under it.
DODGE_BEFORE = 15.0
DODGE_AFTER = 30.0
# A rail broken by a gap is laid for at least this long before and after it, and a rail beside it runs from
# GAP_ESCAPE before it, so the player who sees the warning has somewhere to go.
GAP_APART = 20.0
GAP_ESCAPE = 60.0
# Walls, pickups and teeters keep this clear of a gap: a racer who comes onto the rail just past a gap still meets
# them, and the validator's ride past a pickup starts and ends on laid rail.
GAP_CLEAR = 15.0
# A rival has at least this much laid rail ahead of its start, or it falls before it is seen racing.
RIVAL_RUN = 40.0

# How far a nitro pickup sits above its rail: its trigger sphere (radius 1, centred 1 above the pickup) must reach
# well into the trolley's box (0.8 high), also where the trolley tilts on a slope.
NITRO_LIFT = 0.4

# The rivals' trolley and cap colours, in the order the rivals are listed, so each keeps its own through the race.
RIVAL_PAINTS = ([0.25, 0.55, 1.0, 1.0], [0.62, 0.36, 0.95, 1.0], [0.25, 0.78, 0.4, 1.0], [0.98, 0.8, 0.18, 1.0], [0.2, 0.85, 0.85, 1.0])

# The looks a layout may pick ("theme"): the fields of the level's LevelTheme; the day look is the component's own.
THEMES = {
    "day": {},
    "sunset": {"skyZenith": [0.22, 0.2, 0.5], "skyHorizon": [1.0, 0.62, 0.38], "skyBelowHorizon": [0.85, 0.5, 0.35],
               "sunColour": [1.0, 0.62, 0.36], "sunGlow": 1.0, "cloudColour": [1.0, 0.76, 0.62], "skyAmbient": [0.56, 0.44, 0.5],
               "groundAmbient": [0.46, 0.33, 0.26], "groundColour": [0.45, 0.5, 0.2], "fogStart": 40.0, "fogEnd": 220.0},
    "night": {"skyZenith": [0.02, 0.03, 0.1], "skyHorizon": [0.14, 0.18, 0.36], "skyBelowHorizon": [0.08, 0.1, 0.2],
              "sunColour": [0.6, 0.68, 0.95], "sunGlow": 0.35, "cloudColour": [0.36, 0.4, 0.56], "skyAmbient": [0.34, 0.38, 0.6],
              "groundAmbient": [0.22, 0.24, 0.32], "groundColour": [0.12, 0.3, 0.22], "fogStart": 35.0, "fogEnd": 200.0},
    "mist": {"skyZenith": [0.6, 0.66, 0.74], "skyHorizon": [0.86, 0.88, 0.91], "skyBelowHorizon": [0.8, 0.82, 0.86],
             "sunColour": [0.95, 0.95, 0.97], "sunGlow": 0.3, "cloudColour": [0.96, 0.96, 0.98], "skyAmbient": [0.64, 0.67, 0.72],
             "groundAmbient": [0.52, 0.52, 0.55], "groundColour": [0.84, 0.87, 0.92], "fogStart": 25.0, "fogEnd": 170.0},
}

# The layouts: assets/layouts/levelN.json, one per level, numbered by the file name. docs/layouts.md
# describes the format; read_layout turns a file into the form the scene builder below works from.
LAYOUT_NAME = re.compile(r"^level([1-9][0-9]*)\.json$")
DELAY_TYPES = ("NoDelay", "DelayByTime", "DelayByTrigger")


def is_number(value):
    return isinstance(value, (int, float)) and not isinstance(value, bool) and math.isfinite(value)


def any_number(value):
    return None if is_number(value) else "must be a number"


def positive(value):
    return None if is_number(value) and value > 0 else "must be a number above 0"


def not_negative(value):
    return None if is_number(value) and value >= 0 else "must be a number of 0 or more"


def did_you_mean(value, choices):
    """ ', did you mean "X"?' for a misspelt name close to one of `choices`, else nothing."""
    close = difflib.get_close_matches(value, choices, n=1) if isinstance(value, str) else []
    return ', did you mean "%s"?' % close[0] if close else ""


def one_of(choices):
    def check(value):
        return None if value in choices else "must be one of %s" % ", ".join(choices)
    check.choices = choices  # for the "did you mean" of a misspelt value
    return check


rail_name = one_of(RAILS)
delay_type = one_of(DELAY_TYPES)


def a_bool(value):
    return None if isinstance(value, bool) else "must be true or false"


theme_name = one_of(tuple(THEMES))


def a_string(value):
    return None if isinstance(value, str) else "must be a text"


RACER_FIELDS = {"start": (positive, True), "limit": (positive, True), "step": (positive, True)}
ON_RAIL_FIELDS = {"rail": (rail_name, True), "z": (not_negative, True)}
ITEM_FIELDS = {
    "walls": ON_RAIL_FIELDS,
    "nitros": ON_RAIL_FIELDS,
    "boosters": dict(ON_RAIL_FIELDS, length=(positive, True), speedBoost=(positive, False)),
    "teeters": ON_RAIL_FIELDS,
}
RIVAL_FIELDS = dict(ON_RAIL_FIELDS, delay=(delay_type, True), delayTime=(not_negative, False), zone=(not_negative, False),
                    **RACER_FIELDS)
HILL_FIELDS = {"amplitude": (any_number, True), "wavelength": (positive, True), "phase": (any_number, True)}
GAP_FIELDS = {"z": (positive, True), "length": (positive, True)}
BUMP_FIELDS = {"z": (not_negative, True), "halfWidth": (positive, True), "height": (any_number, True)}


class LayoutReader:
    """Reads one layout file, collecting every problem with the file and the item it is about."""

    def __init__(self, shown_path):
        self.shown_path = shown_path
        self.problems = []

    def problem(self, where, message):
        self.problems.append("%s: %s%s" % (self.shown_path, where + ": " if where else "", message))

    def fields(self, value, where, known):
        """The members of the object `value` that `known` names (key: (check, required)), or None if it is no
        object; unknown and missing members and bad values are problems."""
        if not isinstance(value, dict):
            self.problem(where, "must be an object with %s" % ", ".join(known))
            return None
        before = len(self.problems)
        for key in value:
            if key not in known:
                self.problem(where, 'unknown field "%s"%s (known: %s)' % (key, did_you_mean(key, list(known)), ", ".join(known)))
        found = {}
        for key, (check, required) in known.items():
            if key not in value:
                if required:
                    self.problem(where, 'missing field "%s"' % key)
                continue
            error = check(value[key])
            if error:
                self.problem(where, '"%s" %s, not %s%s' % (key, error, json.dumps(value[key]),
                                                          did_you_mean(value[key], getattr(check, "choices", ()))))
            else:
                found[key] = value[key]
        return found if len(self.problems) == before else None

    def items(self, value, where, known, required=True):
        """The objects of the list `value` whose members are all good (bad ones are left out as problems)."""
        if value is None and not required:
            return []
        if not isinstance(value, list):
            self.problem(where, "must be a list")
            return []
        good = []
        for i, item in enumerate(value):
            fields = self.fields(item, "%s[%d]" % (where, i), known)
            if fields is not None:
                good.append(fields)
        return good

    def read(self, number, doc):
        """The level the scene builder works from, or None when the layout has problems."""
        top = self.fields(doc, "", {
            "about": (a_string, False), "theme": (theme_name, False), "ground": (lambda v: None, True), "rails": (lambda v: None, True),
            "finish": (positive, True), "allowOneSidedWalls": (a_bool, False), "walls": (lambda v: None, True),
            "nitros": (lambda v: None, True), "boosters": (lambda v: None, True), "teeters": (lambda v: None, True),
            "player": (lambda v: None, True), "rivals": (lambda v: None, True)})
        if top is None or self.problems:
            return None
        level = {"number": number, "finish": top["finish"], "allow_one_sided": top.get("allowOneSidedWalls", False),
                 "theme": top.get("theme", "day")}
        ground = self.fields(top["ground"], "ground", {"spacing": (positive, False), "hills": (lambda v: None, True),
                                                       "bumps": (lambda v: None, False)})
        if ground is not None:
            if "spacing" in ground:
                level["spacing"] = ground["spacing"]
            level["hills"] = [(h["amplitude"], h["wavelength"], h["phase"])
                              for h in self.items(ground["hills"], "ground/hills", HILL_FIELDS)]
            level["bumps"] = [(b["z"], b["halfWidth"], b["height"])
                              for b in self.items(ground.get("bumps"), "ground/bumps", BUMP_FIELDS, required=False)]
        rails = self.fields(top["rails"], "rails", {name: (lambda v: None, True) for name in RAILS})
        level["rails"], level["gaps"] = {}, {}
        for name in RAILS if rails is not None else ():
            rail = self.fields(rails[name], "rails/" + name, {"end": (positive, True), "gaps": (lambda v: None, False)})
            if rail is not None:
                level["rails"][name] = rail["end"]
                level["gaps"][name] = sorted((g["z"], g["length"]) for g in
                                             self.items(rail.get("gaps"), "rails/%s/gaps" % name, GAP_FIELDS, required=False))
        for kind, known in ITEM_FIELDS.items():
            level[kind] = [tuple(item[key] for key in known if key in item) for item in self.items(top[kind], kind, known)]
        level["player"] = self.fields(top["player"], "player", RACER_FIELDS)
        level["rivals"] = self.items(top["rivals"], "rivals", RIVAL_FIELDS)
        return None if self.problems else level


def read_layouts(folder, project_root):
    """Every layout of `folder` in level order, or None after printing the problems of the broken ones."""
    try:
        names = sorted(os.listdir(folder))
    except OSError as e:
        print("%s: cannot list the layouts: %s" % (folder, e.strerror), file=sys.stderr)
        return None
    levels, problems = [], []
    for name in names:
        path = os.path.join(folder, name)
        shown = os.path.relpath(path, project_root) if os.path.abspath(path).startswith(project_root + os.sep) else path
        if not name.endswith(".json"):
            continue
        match = LAYOUT_NAME.match(name)
        if not match:
            problems.append("%s: a layout is named levelN.json, N being its level number" % shown)
            continue
        try:
            with open(path, encoding="utf-8") as f:
                doc = json.load(f)
        except OSError as e:
            problems.append("%s: cannot read it: %s" % (shown, e.strerror))
            continue
        except (ValueError, UnicodeDecodeError) as e:
            problems.append("%s: not valid JSON: %s" % (shown, e))
            continue
        reader = LayoutReader(shown)
        level = reader.read(int(match.group(1)), doc)
        if level is not None:
            level["path"] = shown
            problems += check_layout(level)
            levels.append(level)
        problems += reader.problems
    if not levels and not problems:
        problems.append("%s: no layouts (levelN.json) found" % folder)
    numbers = [level["number"] for level in sorted(levels, key=lambda l: l["number"])]
    if not problems and numbers != list(range(1, len(numbers) + 1)):
        missing = sorted(set(range(1, max(numbers) + 1)) - set(numbers))
        problems.append("%s: the levels must be numbered 1 to %d without holes; missing: %s"
                        % (folder, len(numbers) + len(missing), ", ".join("level%d.json" % n for n in missing)))
    for p in problems:
        print(p, file=sys.stderr)
    return None if problems else sorted(levels, key=lambda l: l["number"])


def height(level, z):
    h = 0.0
    ramp = min(1.0, z / 60.0)  # flat at the start so every racer begins level
    for amplitude, wavelength, phase in level["hills"]:
        h += amplitude * ramp * math.sin(2 * math.pi * z / wavelength + phase)
    for centre, half_width, rise in level.get("bumps", []):
        d = abs(z - centre) / half_width
        if d < 1.0:
            h += rise * 0.5 * (1.0 + math.cos(math.pi * d))
    return round(h, 3)


def rail_points(level, rail, end):
    x = RAIL_X[rail]
    step = level.get("spacing", 20.0)
    points = []
    z = 0.0
    while z < end - step * 0.25:
        points.append([x, height(level, z), round(z, 2)])
        z += step
    points.append([x, height(level, end), float(end)])
    return points


class RailShape:
    """The curve the game lays through a rail's control points (a centripetal Catmull-Rom spline, its ends
    mirrored, as the engine's rail curve does), so that what sits on a rail sits at the height the trolley
    really rides at, which between control points is not the ground profile's."""

    SAMPLES_PER_SPAN = 64

    def __init__(self, points):
        p = [(y, z) for _, y, z in points]
        p = [(2 * p[0][0] - p[1][0], 2 * p[0][1] - p[1][1])] + p + [(2 * p[-1][0] - p[-2][0], 2 * p[-1][1] - p[-2][1])]
        self.spans = []
        for p0, p1, p2, p3 in zip(p, p[1:], p[2:], p[3:]):
            d01, d12, d23 = (math.dist(a, b) ** 0.5 for a, b in ((p0, p1), (p1, p2), (p2, p3)))
            m1 = tuple(d12 * ((b - a) / d01 - (c - a) / (d01 + d12) + (c - b) / d12) for a, b, c in zip(p0, p1, p2))
            m2 = tuple(d12 * ((c - b) / d12 - (d - b) / (d12 + d23) + (d - c) / d23) for b, c, d in zip(p1, p2, p3))
            self.spans.append((p1, p2, m1, m2))
        # Arc length at each sample of each span, for the percent of a point along the rail.
        self.lengths = [0.0]
        for span in self.spans:
            previous = self.position(span, 0.0)
            for i in range(1, self.SAMPLES_PER_SPAN + 1):
                here = self.position(span, i / self.SAMPLES_PER_SPAN)
                self.lengths.append(self.lengths[-1] + math.dist(previous, here))
                previous = here

    @staticmethod
    def position(span, u):
        (a, b, ma, mb), u2 = span, u * u
        u3 = u2 * u
        return tuple((2 * u3 - 3 * u2 + 1) * pa + (u3 - 2 * u2 + u) * ta + (3 * u2 - 2 * u3) * pb + (u3 - u2) * tb
                     for pa, pb, ta, tb in zip(a, b, ma, mb))

    def locate(self, z):
        """(span index, parameter) of the point of the rail at z; z is clamped to the rail."""
        index = 0
        while index + 1 < len(self.spans) and self.spans[index][1][1] < z:
            index += 1
        low, high = 0.0, 1.0
        for _ in range(50):  # z grows along a span: halve the parameter range down to well under a millimetre
            mid = 0.5 * (low + high)
            if self.position(self.spans[index], mid)[1] < z:
                low = mid
            else:
                high = mid
        return index, 0.5 * (low + high)

    def height_at(self, z):
        index, u = self.locate(z)
        return self.position(self.spans[index], u)[0]

    def distance_at(self, z):
        return self.percent_at(z) * self.lengths[-1]

    def percent_at(self, z):
        index, u = self.locate(z)
        k = index * self.SAMPLES_PER_SPAN + u * self.SAMPLES_PER_SPAN
        i = min(int(k), len(self.lengths) - 2)
        return (self.lengths[i] + (k - i) * (self.lengths[i + 1] - self.lengths[i])) / self.lengths[-1]


def rail_shape(level, rail):
    shapes = level.setdefault("shapes", {})
    if rail not in shapes:
        shapes[rail] = RailShape(rail_points(level, rail, level["rails"][rail]))
    return shapes[rail]


def place(level, rail, z, dy=0.0):
    """On the rail at z, `dy` above it; past the rail's end (an activation zone spanning all rails), on the ground."""
    ground = rail_shape(level, rail).height_at(z) if z <= level["rails"][rail] else height(level, z)
    return [RAIL_X[rail], round(ground + dy, 3), float(z)]


def runs(level, rail, start, stop):
    """Whether the rail is laid all the way from z = start to z = stop: not ended, no gap in between."""
    return level["rails"][rail] >= stop and not any(z < stop and z + length > start for z, length in level["gaps"][rail])


def check_layout(level):
    """The rules every layout keeps beyond its format: the problems, each naming the file and the item."""
    rails, finish = level["rails"], level["finish"]
    problems = []

    def problem(where, message):
        problems.append("%s: %s%s" % (level["path"], where + ": " if where else "", message))

    if rails["Middle"] >= finish:
        problem("rails/Middle", "the middle rail must end before the finish")
    if not [r for r in ("Left", "Right") if rails[r] > finish]:
        problem("rails", "no outer rail reaches the finish")
    for r in ("Left", "Right"):
        if rails[r] < finish and rails[r] > rails["Middle"] - 60:
            problem("rails/" + r, "the %s rail ends too close to or after the middle one: a player on it could not get back" % r)
    for rail in RAILS:
        previous_end = 0.0
        for i, (z, length) in enumerate(level["gaps"][rail]):
            where = "rails/%s/gaps[%d]" % (rail, i)
            if z < previous_end + GAP_APART:
                problem(where, "a gap starts %g units or less after the rail's start or the gap before it" % GAP_APART)
            if z + length > rails[rail] - GAP_APART:
                problem(where, "the rail must run on for more than %g units after a gap, or end there" % GAP_APART)
            # Whoever sees the gap coming needs a rail beside it to get away to, and to come back from.
            if not any(runs(level, other, z - GAP_ESCAPE, z + length + GAP_APART) for other in NEIGHBOURS[rail]):
                problem(where, "no neighbouring rail runs beside the gap from %g units before it, to get away to" % GAP_ESCAPE)
            previous_end = z + length
    for i, (rail, z) in enumerate(level["walls"]):
        where = "walls[%d]" % i
        if z > rails[rail] - DODGE_AFTER:
            problem(where, "wall on %s at %g is too close to the rail's end" % (rail, z))
        # A rival on the middle rail picks its side at random; where one side has ended only the other takes it,
        # so such walls are for the hard levels (allowOneSidedWalls) and need the other side to carry on.
        missing = [other for other in NEIGHBOURS[rail] if not runs(level, other, z - DODGE_BEFORE, z + DODGE_AFTER)]
        if len(missing) == len(NEIGHBOURS[rail]) or (missing and not level["allow_one_sided"]):
            problem(where, "wall on %s at %g: no %s rail to dodge to" % (rail, z, " or ".join(missing)))
    for kind in ("walls", "nitros", "boosters", "teeters"):
        for i, item in enumerate(level[kind]):
            rail, z = item[0], item[1]
            reach = item[2] / 2 if kind == "boosters" else 1.0
            if z >= rails[rail]:
                problem("%s[%d]" % (kind, i), "on %s at %g it lies past the rail's end" % (rail, z))
            elif not runs(level, rail, z - reach - GAP_CLEAR, z + reach + GAP_CLEAR):
                problem("%s[%d]" % (kind, i), "on %s at %g it lies in a gap or within %g units of one" % (rail, z, GAP_CLEAR))
    # The race standing ranks at most ten path projectors: the main projector's, the player's and the rivals'.
    if not 3 <= len(level["rivals"]) <= 8:
        problem("rivals", "a level has 3 to 8 rivals, not %d" % len(level["rivals"]))
    for i, r in enumerate(level["rivals"]):
        where = "rivals[%d]" % i
        if r["z"] >= rails[r["rail"]]:
            problem(where, "the rival starts past the end of the %s rail" % r["rail"])
        elif not runs(level, r["rail"], r["z"] - 2, r["z"] + RIVAL_RUN):
            problem(where, "the rival starts in or less than %g units before a gap of the %s rail" % (RIVAL_RUN, r["rail"]))
        if r["delay"] == "DelayByTrigger":
            if "zone" not in r:
                problem(where, 'a rival started by a trigger needs the "zone" where its activation zone lies')
            elif r["zone"] >= r["z"]:
                problem(where, "its activation zone lies past the rival")
        if r["delay"] == "DelayByTime" and "delayTime" not in r:
            problem(where, 'a rival started after a time needs its "delayTime"')
    if len(level["teeters"]) % 2:
        problem("teeters", "teeter switches come in pairs")
    return problems


def ui_rect(anchor_min, anchor_max, pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def text(value, size, color=(1, 1, 1, 1), bold=True, align="Center"):
    return {"type": "Text", "text": value, "fontSize": size, "color": list(color), "bold": bold, "alignment": align}


def image(color, sprite="", **extra):
    c = {"type": "Image", "color": list(color), "sprite": sprite}
    c.update(extra)
    return c


def button(name, rect, label, color, method, label_size=84, pulse=False):
    # "." is the prefab's root, the canvas with the UIManager.
    return {"name": name, "components": [rect, image(color, "rounded"),
                                         {"type": "Button", "onClick": [{"target": ".", "component": "UIManager", "method": method}],
                                          **({"pulse": True} if pulse else {})}],
            "children": [{"name": "Label", "components": [ui_rect((0, 0), (1, 1)), text(label, label_size)]}]}


def card(name, y, size, color=(0.09, 0.14, 0.3, 0.97)):
    """A rounded panel the words and buttons of a screen sit on; listed first so it draws under them."""
    return {"name": name, "components": [ui_rect((0.5, y), (0.5, y), (0, 0), size), image(color, "rounded")]}


def level_ui():
    """The canvas with the four screens, the HUD and the encouragement text: prefabs/level_ui.json. References are
    paths from the canvas; the level fills in its caption and the effects holder on the camera rig."""
    full = ui_rect((0, 0), (1, 1))
    gold = (1, 0.82, 0.18, 1)
    main_menu = {"name": "MainMenu", "components": [ui_rect((0, 0), (1, 1), (0, 0))], "children": [
        # First, so that everything drawn over it (the start button, the settings gear) takes its own taps: a tap
        # anywhere else on the title screen starts the race as well. Like the start button it leaves the touch to the
        # swipe detector too.
        {"name": "TapToStart", "components": [full, {"type": "Button", "onClick": [{"target": ".", "component": "UIManager", "method": "StartGame"}]}]},
        card("TitleCard", 0.76, (940, 420)),
        {"name": "Title", "components": [ui_rect((0.5, 0.79), (0.5, 0.79), (0, 0), (1000, 200)), text("STICKRAIL", 148, gold)]},
        {"name": "Subtitle", "components": [ui_rect((0.5, 0.715), (0.5, 0.715), (0, 0), (1000, 120)), text("LEVEL", 72)]},
        # Over the track ahead, clear of the rider in the lower third.
        button("StartButton", ui_rect((0.5, 0.54), (0.5, 0.54), (0, 0), (760, 220)), "TAP TO PLAY", (0.18, 0.78, 0.32, 1), "StartGame", 96, pulse=True),
        {"name": "HintPill", "components": [ui_rect((0.5, 0.445), (0.5, 0.445), (0, 0), (920, 100)), image((0.05, 0.08, 0.2, 0.45), "rounded")]},
        {"name": "Hint", "components": [ui_rect((0.5, 0.445), (0.5, 0.445), (0, 0), (1000, 100)), text("tap anywhere \u2022 swipe to change rail", 50, (1, 1, 1, 0.95), False)]},
    ]}
    game_play = {"name": "GamePlay", "active": False, "components": [full], "children": [
        {"name": "ProgressBack", "components": [ui_rect((0.5, 1), (0.5, 1), (0, -110), (900, 56)), image((0.1, 0.12, 0.22, 0.55), "rounded")]},
        {"name": "ProgressFill", "components": [ui_rect((0.5, 1), (0.5, 1), (0, -110), (880, 40)),
                                                image((1, 0.78, 0.1, 1), "rounded", imageType="Filled", fillMethod="Horizontal", fillOrigin="Left", fillAmount=0.0)]},
        {"name": "PlaceNumber", "components": [ui_rect((0, 1), (0, 1), (150, -260), (260, 200)), text("1", 170, (1, 0.85, 0.1, 1))]},
        {"name": "PlaceSuffix", "components": [ui_rect((0, 1), (0, 1), (310, -230), (140, 120)), text("st", 80, (1, 0.85, 0.1, 1), True, "Left")]},
        {"name": "Score", "components": [ui_rect((1, 1), (1, 1), (-140, -240), (260, 100)), text("0", 64, (1, 1, 1, 0.9))]},
    ]}
    dim_star = (0.35, 0.38, 0.5, 1)
    win = {"name": "WinPanel", "active": False, "components": [ui_rect((0, 0), (1, 1), (0, 2200))], "children": [
        {"name": "Shade", "components": [full, image((0.03, 0.07, 0.18, 0.5))]},
        card("Card", 0.47, (940, 900)),
        {"name": "Title", "components": [ui_rect((0.5, 0.66), (0.5, 0.66), (0, 0), (1000, 160)), text("LEVEL COMPLETE!", 80, gold)]},
        {"name": "LevelText", "components": [ui_rect((0.5, 0.61), (0.5, 0.61), (0, 0), (1000, 90)), text("level", 60, (1, 1, 1, 0.85))]},
        # The middle star stands a little higher and larger, as on a podium.
        {"name": "Star1", "components": [ui_rect((0.5, 0.535), (0.5, 0.535), (-230, 0), (200, 200)), text("\u2605", 170, dim_star)]},
        {"name": "Star2", "components": [ui_rect((0.5, 0.535), (0.5, 0.535), (0, 30), (240, 240)), text("\u2605", 210, dim_star)]},
        {"name": "Star3", "components": [ui_rect((0.5, 0.535), (0.5, 0.535), (230, 0), (200, 200)), text("\u2605", 170, dim_star)]},
        {"name": "PlaceText", "components": [ui_rect((0.5, 0.45), (0.5, 0.45), (0, 0), (1000, 120)), text("", 100, gold)]},
        {"name": "ScoreText", "components": [ui_rect((0.5, 0.395), (0.5, 0.395), (0, 0), (1000, 90)), text("", 68)]},
        button("NextLevelButton", ui_rect((0.5, 0.305), (0.5, 0.305), (0, 0), (720, 200)), "NEXT LEVEL", (0.18, 0.78, 0.32, 1), "LoadNextLevel"),
        # Shown once, when the last level is won for the first time.
        {"name": "AllLevelsBanner", "active": False, "components": [ui_rect((0.5, 0.875), (0.5, 0.875), (0, 0), (980, 260)),
                                                                    image((1, 0.78, 0.12, 0.97), "rounded")],
         "children": [
            {"name": "Title", "components": [ui_rect((0, 0.5), (1, 1), (0, -10)), text("ALL LEVELS BEATEN!", 76, (0.25, 0.1, 0.02, 1)) | {"outline": False}]},
            {"name": "Subtitle", "components": [ui_rect((0, 0), (1, 0.5), (0, 20)), text("champion! the tracks start again", 50, (0.25, 0.1, 0.02, 1), False) | {"outline": False}]},
        ]},
    ]}
    lose = {"name": "LosePanel", "active": False, "components": [ui_rect((0, 0), (1, 1), (1400, 0))], "children": [
        {"name": "Shade", "components": [full, image((0.2, 0.04, 0.06, 0.5))]},
        card("Card", 0.53, (940, 720), (0.22, 0.08, 0.12, 0.97)),
        {"name": "Title", "components": [ui_rect((0.5, 0.64), (0.5, 0.64), (0, 0), (1000, 200)), text("YOU FELL!", 130, (1, 0.42, 0.36, 1))]},
        # The one way a ride ends short of the finish: the rail ran out under the trolley.
        {"name": "Reason", "components": [ui_rect((0.5, 0.575), (0.5, 0.575), (0, 0), (1000, 90)), text("Your rail ran out", 68)]},
        {"name": "Hint", "components": [ui_rect((0.5, 0.53), (0.5, 0.53), (0, 0), (1000, 80)),
                                        text("watch for the flashing pink sign", 48, (1, 1, 1, 0.8), False)]},
        button("RestartButton", ui_rect((0.5, 0.44), (0.5, 0.44), (0, 0), (720, 200)), "TRY AGAIN", (0.98, 0.5, 0.16, 1), "RestartGame"),
    ]}
    # High in the sky, clear of the track ahead and its warning signs, and above the win card.
    stimul = {"name": "StimulText", "components": [ui_rect((0.5, 0.76), (0.5, 0.76), (0, 0), (900, 200)), text("", 120, (1, 0.9, 0.2, 1)),
                                                   {"type": "Animator", "controller": "stimulation_text"},
                                                   {"type": "StimulationText", "animations": {"GoodAnimStateClip": "GoodAnim", "PerfectAnimStateClip": "PerfectAnim", "InsaneAnimStateClip": "InsaneAnim"}}]}
    return {"name": "Canvas", "components": [
        {"type": "Canvas"},
        {"type": "UIManager", "mainMenuPanel": "MainMenu", "gamePlayPanel": "GamePlay", "losePanel": "LosePanel", "winPanel": "WinPanel"},
        {"type": "UIAnimationManager", "uiManager": "."},
        {"type": "PlayerUI", "playerPositionNumberText": "GamePlay/PlaceNumber", "playerPositionNumberLetter": "GamePlay/PlaceSuffix"},
        {"type": "ProgressBarManager", "bar": "GamePlay/ProgressFill"},
        {"type": "ScoreManager", "scoreText": "GamePlay/Score"},
        # On the always-active canvas: a caption component on the hidden win panel would miss the level-loaded signal.
        {"type": "EndPanelLevelText", "levelText": "WinPanel/LevelText"},
        {"type": "RaceResultPanel", "placeText": "WinPanel/PlaceText", "scoreText": "WinPanel/ScoreText",
         "stars": ["WinPanel/Star1", "WinPanel/Star2", "WinPanel/Star3"], "litStarColor": list(gold), "unlitStarColor": list(dim_star)},
        {"type": "ProgressKeeper", "celebration": "WinPanel/AllLevelsBanner"},
    ], "children": [main_menu, game_play, win, lose, stimul,
                    # Last, so that it draws over the panels above and its buttons take the touches first.
                    {"prefab": "pause_menu", "name": "PauseMenu"}]}


def camera_rig():
    """The follow camera and the effects that ride with it: prefabs/camera_rig.json. The level tells it whom to
    follow and where the encouragement text is."""
    # The effects ride with the camera so that they show wherever the race is: the warp lines and the
    # confetti just ahead of it, the firework further up.
    effects = {"name": "Effects", "components": [
        {"type": "EffectsHolder", "confettiVFX": "Effects/Confetti", "fireworkVFX": "Effects/Firework", "warpVFX": "Effects/Warp"}],
        "children": [
            {"name": "Confetti", "active": False, "position": [0, 1.5, 9], "components": [{"type": "ParticleSystem", "effect": "confetti", "playOnAwake": True}]},
            {"name": "Firework", "active": False, "position": [0, 5, 18], "components": [{"type": "ParticleSystem", "effect": "firework", "playOnAwake": True}]},
            {"name": "Warp", "position": [0, 0, 7], "components": [{"type": "ParticleSystem", "effect": "warp", "playOnAwake": False}]},
        ]}
    # High and far back, looking down the track: the rider sits in the lower third, the own rail shows ahead over
    # its head, and at the rider's depth the view is wide enough for the racers on the neighbouring rails.
    return {"name": "Camera", "position": [0, 11, -25], "components": [
        {"type": "VirtualCamera", "offset": [0, 11.0, -25.0], "damping": 0.15, "fieldOfView": 40},
        {"type": "CameraController"}], "children": [effects]}


PREFABS = {"level_ui": level_ui, "camera_rig": camera_rig}


def racer_overrides(rail, percent, racer):
    return {
        ".": {
            "SplineFollower": {"spline": "Rails/" + rail, "percent": percent},
            "SplineProjector": {"spline": "Rails/" + rail},
            "StickmanMovement": {"startMovementSpeed": racer["start"], "limitMovementSpeed": racer["limit"], "forwardSpeedStep": racer["step"]},
        }
    }


def level_scene(level):
    entities = []
    entities.append({"name": "Game", "components": [
        {"type": "Observer"}, {"type": "GameStarter"}, {"type": "LevelManager"}, {"type": "DebugTools", "levelNumberToSet": level["number"]},
        {"type": "PositionSystem"}, {"type": "EventTriggers"}]})
    entities.append({"name": "Input", "components": [{"type": "SwipeDetector"}, {"type": "SwipeLogger"}]})
    rails = {"name": "Rails", "components": [{"type": "RailwaysManager", "allRailways": ["Rails/Left", "Rails/Middle", "Rails/Right"]}], "children": []}
    for name in RAILS:
        spline = {"type": "RailSpline", "points": rail_points(level, name, level["rails"][name])}
        if level["gaps"][name]:
            shape = rail_shape(level, name)
            spline["gaps"] = [[round(shape.distance_at(z), 2), round(shape.distance_at(z + length), 2)]
                              for z, length in level["gaps"][name]]
        rails["children"].append({"name": name, "components": [spline]})
    entities.append(rails)
    entities.append({"name": "MainProjector", "tag": "MainProjector", "components": [{"type": "SplineProjector"}, {"type": "MainProjector"}]})

    p = level["player"]
    entities.append({"prefab": "player", "name": "Player", "position": place(level, "Middle", 0), "overrides": racer_overrides("Middle", 0.0, p)})
    for i, r in enumerate(level["rivals"], 1):
        percent = round(rail_shape(level, r["rail"]).percent_at(r["z"]), 5)
        over = racer_overrides(r["rail"], percent, r)
        over["."]["EnemyActivation"] = {"delayType": r["delay"], "delayTime": r.get("delayTime", 0.0)}
        over["."]["Appearance"] = {"paint": RIVAL_PAINTS[(i - 1) % len(RIVAL_PAINTS)]}
        entities.append({"prefab": "rival", "name": "Rival%d" % i, "position": place(level, r["rail"], r["z"]), "overrides": over})
        if r["delay"] == "DelayByTrigger":
            # The zone spans all three rails, so the player starts the rival whichever rail it rides.
            entities.append({"prefab": "activation_zone", "name": "ActivationZone%d" % i, "position": place(level, "Middle", r["zone"]),
                             "overrides": {".": {"EnemyActivationTrigger": {"stickmanEvents": "Rival%d" % i}}}})

    track = {"name": "Track", "children": []}
    for i, (rail, z) in enumerate(level["walls"], 1):
        track["children"].append({"prefab": "wall", "name": "Wall%d" % i, "position": place(level, rail, z)})
    for i, (rail, z) in enumerate(level["nitros"], 1):
        track["children"].append({"prefab": "nitro", "name": "Nitro%d" % i, "position": place(level, rail, z, NITRO_LIFT)})
    for i, (rail, z, length, *boost) in enumerate(level["boosters"], 1):
        # On a slope the rail climbs or drops along the booster; the box grows by that much up and down so the
        # trolley stays inside it from one end to the other.
        shape = rail_shape(level, rail)
        drop = max(abs(shape.height_at(z + d) - shape.height_at(z)) for d in (-length / 2, length / 2))
        booster = {"BoxCollider": {"size": [2.5, round(3 + 2 * drop, 1), float(length)]}}
        if boost:
            booster["SpeedBooster"] = {"speedBoost": boost[0]}
        track["children"].append({"prefab": "booster", "name": "Booster%d" % i, "position": place(level, rail, z),
                                  "overrides": {".": booster}})
    for i, (rail, z) in enumerate(level["teeters"], 1):
        track["children"].append({"prefab": "teeter_switch", "name": "Teeter%d" % i, "position": place(level, rail, z)})
    track["children"].append({"prefab": "finish", "name": "Finish", "position": [0.0, height(level, level["finish"]), float(level["finish"])]})
    for name in RAILS:
        track["children"].append({"prefab": "rail_end", "name": "End" + name, "position": place(level, name, level["rails"][name])})
        for i, (z, length) in enumerate(level["gaps"][name], 1):
            # The barrier stands where the rail breaks; its trigger reaches over the whole gap, so that switching
            # onto the rail in the middle of the gap ends the ride too. It grows by the rail's climb or drop there.
            shape = rail_shape(level, name)
            drop = max(abs(shape.height_at(z + d) - shape.height_at(z)) for d in (length / 2, length))
            track["children"].append({"prefab": "rail_end", "name": "Gap%s%d" % (name, i), "position": place(level, name, z),
                                      "overrides": {".": {"BoxCollider": {"center": [0.0, 2.0, round(length / 2, 2)],
                                                                          "size": [2.0, round(4 + 2 * drop, 1), float(round(length + 1, 2))]}}}})
    entities.append(track)

    # The shared rigs: a level sets only what differs (its caption) and their links to the racers and each other.
    entities.append({"prefab": "camera_rig", "name": "Camera", "overrides": {
        ".": {"VirtualCamera": {"follow": "Player", "lookAt": "Player/CameraTarget"}},
        "Effects": {"EffectsHolder": {"stimulText": "Canvas/StimulText"}}}})
    entities.append({"prefab": "level_ui", "name": "Canvas", "overrides": {
        ".": {"UIAnimationManager": {"effectsHolder": "Camera/Effects"}},
        "MainMenu/Subtitle": {"Text": {"text": "LEVEL %d" % level["number"]}}}})
    # Last, so that the entities before it keep their places in the file.
    entities.append({"name": "Theme", "components": [dict({"type": "LevelTheme"}, **THEMES[level["theme"]])]})
    return {"entities": entities}


# The files are for designers to read and diff: two-space indents, a list of plain values (a vector, a colour, a
# list of paths) always on one line, and an object or list of such values on one line when it stays within
# LINE_WIDTH.
LINE_WIDTH = 120


def is_scalar(value):
    return not isinstance(value, (dict, list, tuple))


def is_flat(value):
    """Scalars and lists of scalars: what a one-line object may hold."""
    return is_scalar(value) or (isinstance(value, (list, tuple)) and all(is_scalar(v) for v in value))


def to_json(value, indent="", prefix_width=0):
    """`value` as JSON text starting after `prefix_width` characters of a line indented by `indent`."""
    one_line = json.dumps(value)
    if is_flat(value):
        return one_line
    members = value.values() if isinstance(value, dict) else value
    if all(is_flat(m) for m in members) and len(indent) + prefix_width + len(one_line) + 1 <= LINE_WIDTH:
        return one_line
    inner = indent + "  "
    if isinstance(value, dict):
        if not value:
            return "{}"
        lines = []
        for key, member in value.items():
            head = json.dumps(key) + ": "
            lines.append(inner + head + to_json(member, inner, len(head)))
        return "{\n" + ",\n".join(lines) + "\n" + indent + "}"
    if not value:
        return "[]"
    return "[\n" + ",\n".join(inner + to_json(member, inner) for member in value) + "\n" + indent + "]"


def write_json(root, relative, doc):
    path = os.path.join(root, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(to_json(doc) + "\n")
    print("wrote", relative)


def main():
    project_root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    parser = argparse.ArgumentParser(description="Writes the level scenes and the prefabs they share.")
    parser.add_argument("--out", default=os.path.join(project_root, "assets"),
                        help="asset folder to write into (default: the project's)")
    parser.add_argument("--layouts", default=os.path.join(project_root, "assets", "layouts"),
                        help="folder of the level layouts (default: the project's)")
    args = parser.parse_args()
    levels = read_layouts(args.layouts, project_root)
    if levels is None:
        return 1
    for name, build in PREFABS.items():
        write_json(args.out, os.path.join("prefabs", name + ".json"), build())
    for level in levels:
        write_json(args.out, os.path.join("scenes", "level%d.json" % level["number"]), level_scene(level))
    # The build list follows the layouts: the boot scene, then every level in order.
    write_json(args.out, "build.json", {"scenes": ["scenes/boot.json"] +
                                        ["scenes/level%d.json" % level["number"] for level in levels]})
    return 0


if __name__ == "__main__":
    sys.exit(main())
