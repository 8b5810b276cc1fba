#!/usr/bin/env python3
"""Writes the level scenes (assets/scenes/levelN.json) from the compact layouts below, and the prefabs every level
instances: the screens and HUD (prefabs/level_ui.json) and the follow camera with its effects (prefabs/camera_rig.json).

Each level: three rails along +z at x = -4, 0, 4 sharing one height profile (hills and dips), rails that end
before the finish where the player must change rail, walls, nitro pickups, boosters, teeter switches, rivals
with their start rules, a finish line across the rails and a rail-end trigger at the end of every rail.
Run it after changing a layout; the scenes and those prefabs are committed, and a test checks that they are what
this tool writes. `--out DIR` writes them under DIR instead of the project's assets folder.
"""
import argparse
import json
import math
import os
import sys

RAIL_X = {"Left": -4.0, "Middle": 0.0, "Right": 4.0}
RAILS = ("Left", "Middle", "Right")
NEIGHBOURS = {"Left": ("Middle",), "Middle": ("Left", "Right"), "Right": ("Middle",)}

# A rival's look-ahead sees a wall about 2 to 10 units ahead; its dodge needs the rail it moves to from a little
# before the wall until well after it, or it lands on a rail that ends under it.
DODGE_BEFORE = 15.0
DODGE_AFTER = 30.0

# The rivals' trolley and cap colours, in the order the rivals are listed, so each keeps its own through the race.
RIVAL_PAINTS = ([0.25, 0.55, 1.0, 1.0], [0.62, 0.36, 0.95, 1.0], [0.25, 0.78, 0.4, 1.0], [0.98, 0.8, 0.18, 1.0], [0.2, 0.85, 0.85, 1.0])

# Layout of a level:
#   hills     (amplitude, wavelength, phase) sine waves, faded in over the first 60 units
#   bumps     (centre z, half width, height) single hills (height > 0) or dips (height < 0), raised-cosine shaped
#   rails     where each rail ends; every rail starts at z = 0. The middle rail ends before the finish, one outer
#             rail reaches past it, and the other outer rail (if it ends early) ends well before the middle one,
#             so a player on it can still get back.
#   walls, nitros   (rail, z)
#   boosters  (rail, z, length[, boost])
#   teeters   (rail, z): they toggle the player's balancing pose, so they come in pairs
#   rivals    rail, z, speeds, and the start rule; DelayByTrigger takes the z of its activation zone
LEVELS = [
    # Gentle rolling hills. The middle rail ends at 340 behind a wall; both outer rails run to the finish, so
    # either escape works. Three easy-going rivals, one of each start rule.
    dict(
        number=1,
        hills=[(2.5, 160.0, 0.0), (1.0, 55.0, 1.0)],
        rails={"Left": 760, "Middle": 340, "Right": 750},
        finish=720,
        walls=[("Right", 120), ("Middle", 180)],
        nitros=[("Left", 130), ("Right", 220), ("Left", 450), ("Left", 600)],
        boosters=[("Left", 380, 24)],
        teeters=[("Left", 500), ("Left", 560)],
        player=dict(start=8, limit=24, step=0.6),
        rivals=[
            dict(rail="Left", z=10, start=9, limit=22, step=0.5, delay="NoDelay"),
            dict(rail="Right", z=14, start=9, limit=23, step=0.5, delay="DelayByTime", delayTime=2.0),
            dict(rail="Left", z=190, start=8, limit=21, step=0.4, delay="DelayByTrigger", zone=150),
        ],
    ),
    # One long hill in the middle of the race after an early dip. The left rail ends at 300, the middle one at 480:
    # a player who dodged left has to come back in time, then leave the middle for the right rail.
    dict(
        number=2,
        hills=[(0.8, 70.0, 0.5)],
        bumps=[(230, 70, -3.5), (560, 130, 6.5), (800, 50, -2.0)],
        rails={"Left": 300, "Middle": 480, "Right": 920},
        finish=880,
        walls=[("Middle", 140), ("Left", 200), ("Right", 240), ("Middle", 260), ("Right", 380)],
        nitros=[("Left", 110), ("Left", 170), ("Right", 300), ("Right", 620), ("Right", 760)],
        boosters=[("Right", 520, 30)],
        teeters=[("Right", 660), ("Right", 700)],
        player=dict(start=8, limit=25, step=0.6),
        rivals=[
            dict(rail="Right", z=10, start=9, limit=23, step=0.5, delay="NoDelay"),
            dict(rail="Left", z=12, start=9, limit=23, step=0.5, delay="NoDelay"),
            dict(rail="Right", z=4, start=8, limit=24, step=0.5, delay="DelayByTime", delayTime=3.0),
            dict(rail="Right", z=330, start=10, limit=22, step=0.5, delay="DelayByTrigger", zone=290),
        ],
    ),
    # Choppy ground: short steep bumps on a long wave. The right rail ends at 260, the middle one at 620,
    # the left rail runs to the finish. Five rivals.
    dict(
        number=3,
        spacing=10.0,
        hills=[(1.6, 45.0, 0.0), (2.5, 300.0, 2.0)],
        rails={"Left": 1100, "Middle": 620, "Right": 260},
        finish=1050,
        walls=[("Middle", 100), ("Right", 130), ("Middle", 200), ("Left", 280), ("Left", 420), ("Middle", 230)],
        nitros=[("Right", 90), ("Right", 180), ("Middle", 330), ("Left", 500), ("Left", 760), ("Left", 900)],
        boosters=[("Middle", 400, 30), ("Left", 680, 36)],
        teeters=[("Left", 820), ("Left", 860)],
        player=dict(start=8, limit=26, step=0.6),
        rivals=[
            dict(rail="Left", z=10, start=9, limit=24, step=0.5, delay="NoDelay"),
            dict(rail="Middle", z=30, start=9, limit=24, step=0.5, delay="NoDelay"),
            dict(rail="Left", z=4, start=8, limit=25, step=0.6, delay="DelayByTime", delayTime=2.5),
            dict(rail="Right", z=12, start=9, limit=23, step=0.5, delay="DelayByTime", delayTime=1.0),
            dict(rail="Left", z=560, start=10, limit=25, step=0.5, delay="DelayByTrigger", zone=500),
        ],
    ),
    # Deep valleys. The right rail ends early, at 240; the middle one at 800 after a long stretch of walls on the
    # left rail. Seven rivals, faster than before.
    dict(
        number=4,
        hills=[(0.7, 60.0, 1.5)],
        bumps=[(330, 80, -5.0), (520, 90, 5.0), (720, 70, -4.5), (960, 120, 6.0), (1150, 60, -3.0)],
        rails={"Left": 1290, "Middle": 800, "Right": 240},
        finish=1250,
        walls=[("Right", 110), ("Middle", 150), ("Middle", 200), ("Left", 260), ("Left", 400), ("Left", 560),
               ("Left", 690), ("Left", 760)],
        nitros=[("Right", 80), ("Middle", 300), ("Middle", 470), ("Left", 630), ("Left", 880), ("Left", 1080)],
        boosters=[("Middle", 580, 30), ("Left", 940, 40, 1.8)],
        teeters=[("Left", 1000), ("Left", 1040)],
        player=dict(start=8, limit=27, step=0.6),
        rivals=[
            dict(rail="Left", z=10, start=10, limit=26, step=0.6, delay="NoDelay"),
            dict(rail="Middle", z=25, start=10, limit=25, step=0.6, delay="NoDelay"),
            dict(rail="Right", z=10, start=10, limit=25, step=0.6, delay="NoDelay"),
            dict(rail="Left", z=3, start=9, limit=27, step=0.6, delay="DelayByTime", delayTime=2.0),
            dict(rail="Middle", z=60, start=9, limit=26, step=0.6, delay="DelayByTime", delayTime=4.0),
            dict(rail="Left", z=480, start=11, limit=26, step=0.6, delay="DelayByTrigger", zone=420),
            dict(rail="Left", z=880, start=12, limit=27, step=0.6, delay="DelayByTrigger", zone=820),
        ],
    ),
    # The mountain: a long climb to a summit at 600, a fast descent, then a last rise before the finish. The left
    # rail ends at 200, the middle one at 900; walls all the way up. Eight rivals (with the player and
    # the main projector that is all the ten path projectors a level may hold), some as fast as the player.
    dict(
        number=5,
        hills=[(0.9, 50.0, 0.0)],
        bumps=[(150, 60, -2.5), (600, 280, 9.0), (1150, 90, -4.0), (1340, 70, 3.5)],
        rails={"Left": 200, "Middle": 900, "Right": 1480},
        finish=1440,
        # Past the left rail's end the middle walls send rivals back to the right rail, or through the bricks.
        allow_one_sided=True,
        walls=[("Middle", 90), ("Left", 110), ("Middle", 160), ("Right", 140), ("Right", 300), ("Middle", 360),
               ("Right", 420), ("Right", 540), ("Middle", 600), ("Right", 660), ("Middle", 760), ("Right", 860)],
        nitros=[("Left", 70), ("Left", 140), ("Middle", 360), ("Middle", 600), ("Right", 720), ("Right", 980),
                ("Right", 1200)],
        boosters=[("Middle", 480, 30), ("Right", 1050, 40, 1.8), ("Right", 1300, 30)],
        teeters=[("Right", 1000), ("Right", 1100)],
        player=dict(start=8, limit=28, step=0.7),
        rivals=[
            dict(rail="Right", z=10, start=10, limit=27, step=0.7, delay="NoDelay"),
            dict(rail="Middle", z=30, start=10, limit=26, step=0.6, delay="NoDelay"),
            dict(rail="Left", z=10, start=10, limit=26, step=0.6, delay="NoDelay"),
            dict(rail="Right", z=3, start=9, limit=28, step=0.7, delay="DelayByTime", delayTime=1.5),
            dict(rail="Right", z=50, start=9, limit=28, step=0.6, delay="DelayByTime", delayTime=5.0),
            dict(rail="Right", z=400, start=12, limit=27, step=0.6, delay="DelayByTrigger", zone=340),
            dict(rail="Middle", z=700, start=12, limit=28, step=0.7, delay="DelayByTrigger", zone=640),
            dict(rail="Right", z=1000, start=14, limit=28, step=0.7, delay="DelayByTrigger", zone=940),
        ],
    ),
]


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


def arc_length(level, z_to):
    length, z, dz = 0.0, 0.0, 0.5
    while z < z_to:
        step = min(dz, z_to - z)
        length += math.hypot(step, height(level, z + step) - height(level, z))
        z += step
    return length


def place(level, rail, z, dy=0.0):
    return [RAIL_X[rail], round(height(level, z) + dy, 3), float(z)]


def check_layout(level):
    """The rules every layout keeps; a broken one stops the generator before it writes anything."""
    n, rails, finish = level["number"], level["rails"], level["finish"]
    problems = []
    if rails["Middle"] >= finish:
        problems.append("the middle rail must end before the finish")
    finishing = [r for r in ("Left", "Right") if rails[r] > finish]
    if len(finishing) < 1:
        problems.append("no outer rail reaches the finish")
    for r in ("Left", "Right"):
        if rails[r] < finish and rails[r] > rails["Middle"] - 60:
            problems.append("the %s rail ends too close to or after the middle one: a player on it could not get back" % r)
    for rail, z in level["walls"]:
        if z > rails[rail] - DODGE_AFTER:
            problems.append("wall on %s at %d is too close to the rail's end" % (rail, z))
        # A rival on the middle rail picks its side at random; where one side has ended only the other takes it,
        # so such walls are for the hard levels (allow_one_sided) and need the other side to carry on.
        missing = [other for other in NEIGHBOURS[rail] if rails[other] < z + DODGE_AFTER]
        if len(missing) == len(NEIGHBOURS[rail]) or (missing and not level.get("allow_one_sided")):
            problems.append("wall on %s at %d: no %s rail to dodge to" % (rail, z, " or ".join(missing)))
    for kind in ("nitros", "boosters", "teeters"):
        for item in level[kind]:
            if item[1] >= rails[item[0]]:
                problems.append("%s on %s at %d lies past the rail's end" % (kind, item[0], item[1]))
    # The race standing ranks at most ten path projectors: the main projector's, the player's and the rivals'.
    if not 3 <= len(level["rivals"]) <= 8:
        problems.append("a level has 3 to 8 rivals")
    for r in level["rivals"]:
        if r["z"] >= rails[r["rail"]]:
            problems.append("a rival starts past the end of the %s rail" % r["rail"])
        if r["delay"] == "DelayByTrigger" and r["zone"] >= r["z"]:
            problems.append("an activation zone lies past its rival")
    if len(level["teeters"]) % 2:
        problems.append("teeter switches come in pairs")
    for p in problems:
        print("level %d: %s" % (n, p), file=sys.stderr)
    return not problems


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
        rails["children"].append({"name": name, "components": [{"type": "RailSpline", "points": rail_points(level, name, level["rails"][name])}]})
    entities.append(rails)
    entities.append({"name": "MainProjector", "tag": "MainProjector", "components": [{"type": "SplineProjector"}, {"type": "MainProjector"}]})

    p = level["player"]
    entities.append({"prefab": "player", "name": "Player", "position": place(level, "Middle", 0), "overrides": racer_overrides("Middle", 0.0, p)})
    for i, r in enumerate(level["rivals"], 1):
        percent = round(arc_length(level, r["z"]) / arc_length(level, level["rails"][r["rail"]]), 5)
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
        track["children"].append({"prefab": "nitro", "name": "Nitro%d" % i, "position": place(level, rail, z, 0.8)})
    for i, (rail, z, length, *boost) in enumerate(level["boosters"], 1):
        # On a slope the rail climbs or drops along the booster; the box grows by that much up and down so the
        # trolley stays inside it from one end to the other.
        drop = max(abs(height(level, z - length / 2) - height(level, z)), abs(height(level, z + length / 2) - height(level, z)))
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
    entities.append(track)

    # The shared rigs: a level sets only what differs (its caption) and their links to the racers and each other.
    entities.append({"prefab": "camera_rig", "name": "Camera", "overrides": {
        ".": {"VirtualCamera": {"follow": "Player", "lookAt": "Player/CameraTarget"}},
        "Effects": {"EffectsHolder": {"stimulText": "Canvas/StimulText"}}}})
    entities.append({"prefab": "level_ui", "name": "Canvas", "overrides": {
        ".": {"UIAnimationManager": {"effectsHolder": "Camera/Effects"}},
        "MainMenu/Subtitle": {"Text": {"text": "LEVEL %d" % level["number"]}}}})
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
    default_root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets"))
    parser = argparse.ArgumentParser(description="Writes the level scenes and the prefabs they share.")
    parser.add_argument("--out", default=default_root, help="asset folder to write into (default: the project's)")
    args = parser.parse_args()
    if not all([check_layout(level) for level in LEVELS]):
        return 1
    for name, build in PREFABS.items():
        write_json(args.out, os.path.join("prefabs", name + ".json"), build())
    for level in LEVELS:
        write_json(args.out, os.path.join("scenes", "level%d.json" % level["number"]), level_scene(level))
    return 0


if __name__ == "__main__":
    sys.exit(main())
