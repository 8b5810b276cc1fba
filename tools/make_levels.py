#!/usr/bin/env python3
"""Writes the level scenes (assets/scenes/levelN.json) from the compact layouts below.

Each level: three rails along +z at x = -4, 0, 4 sharing one height profile (hills and dips), rails that end
before the finish where the player must change rail, walls, nitro pickups, boosters, teeter switches, rivals
with their start rules, a finish line across the rails and a rail-end trigger at the end of every rail.
Run it after changing a layout; the scenes are committed.
"""
import json
import math
import os
import sys

RAIL_X = {"Left": -4.0, "Middle": 0.0, "Right": 4.0}
RAIL_INDEX = {"Left": 0, "Middle": 1, "Right": 2}

LEVELS = [
    # A gentle first race: the middle rail ends at 260, the left one reaches the finish.
    dict(
        number=1,
        hills=[(2.5, 160.0, 0.0), (1.0, 55.0, 1.0)],
        rails={"Left": 760, "Middle": 300, "Right": 560},
        finish=720,
        walls=[("Middle", 200), ("Right", 330), ("Left", 470)],
        nitros=[("Left", 130), ("Right", 250), ("Left", 600)],
        boosters=[("Left", 380, 24)],
        teeters=[("Left", 540)],
        player=dict(start=8, limit=24, step=0.6),
        rivals=[
            dict(rail="Left", percent=0.02, start=9, limit=22, step=0.5, delay="NoDelay"),
            dict(rail="Right", percent=0.03, start=9, limit=23, step=0.5, delay="DelayByTime", delayTime=2.0),
            dict(rail="Left", percent=0.25, start=8, limit=21, step=0.4, delay="DelayByTrigger", zone=("Left", 150)),
        ],
    ),
]


def height(level, z):
    h = 0.0
    for amplitude, wavelength, phase in level["hills"]:
        # Flat at the start so every racer begins level.
        ramp = min(1.0, z / 60.0)
        h += amplitude * ramp * math.sin(2 * math.pi * z / wavelength + phase)
    return round(h, 3)


def rail_points(level, rail, end):
    x = RAIL_X[rail]
    points = []
    z = 0.0
    while z < end:
        points.append([x, height(level, z), round(z, 2)])
        z += 20.0
    points.append([x, height(level, end), float(end)])
    return points


def place(level, rail, z, dy=0.0):
    return [RAIL_X[rail], round(height(level, z) + dy, 3), float(z)]


def ui_rect(anchor_min, anchor_max, pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def text(value, size, color=(1, 1, 1, 1), bold=True, align="Center"):
    return {"type": "Text", "text": value, "fontSize": size, "color": list(color), "bold": bold, "alignment": align}


def image(color, sprite="", **extra):
    c = {"type": "Image", "color": list(color), "sprite": sprite}
    c.update(extra)
    return c


def button(name, rect, label, color, method):
    return {"name": name, "components": [rect, image(color, "rounded"),
                                         {"type": "Button", "onClick": [{"target": "Canvas", "component": "UIManager", "method": method}]}],
            "children": [{"name": "Label", "components": [ui_rect((0, 0), (1, 1)), text(label, 84)]}]}


def canvas(level):
    full = ui_rect((0, 0), (1, 1))
    main_menu = {"name": "MainMenu", "components": [ui_rect((0, 0), (1, 1), (0, 0))], "children": [
        {"name": "Title", "components": [ui_rect((0.5, 0.7), (0.5, 0.7), (0, 0), (1000, 200)), text("STICKRAIL", 150, (1, 0.85, 0.2, 1))]},
        {"name": "Subtitle", "components": [ui_rect((0.5, 0.62), (0.5, 0.62), (0, 0), (1000, 120)), text("level %d" % level["number"], 70)]},
        button("StartButton", ui_rect((0.5, 0.35), (0.5, 0.35), (0, 0), (720, 220)), "TAP TO PLAY", (0.15, 0.75, 0.3, 1), "StartGame"),
        {"name": "Hint", "components": [ui_rect((0.5, 0.22), (0.5, 0.22), (0, 0), (1000, 100)), text("swipe to change rail", 56, (1, 1, 1, 0.9), False)]},
    ]}
    game_play = {"name": "GamePlay", "active": False, "components": [full], "children": [
        {"name": "ProgressBack", "components": [ui_rect((0.5, 1), (0.5, 1), (0, -110), (900, 56)), image((0.15, 0.15, 0.2, 0.55), "rounded")]},
        {"name": "ProgressFill", "components": [ui_rect((0.5, 1), (0.5, 1), (0, -110), (880, 40)),
                                                image((1, 0.78, 0.1, 1), "rounded", imageType="Filled", fillMethod="Horizontal", fillOrigin="Left", fillAmount=0.0)]},
        {"name": "PlaceNumber", "components": [ui_rect((0, 1), (0, 1), (150, -260), (260, 200)), text("1", 170, (1, 0.85, 0.1, 1))]},
        {"name": "PlaceSuffix", "components": [ui_rect((0, 1), (0, 1), (310, -230), (140, 120)), text("st", 80, (1, 0.85, 0.1, 1), True, "Left")]},
        {"name": "Score", "components": [ui_rect((1, 1), (1, 1), (-140, -240), (260, 100)), text("0", 64, (1, 1, 1, 0.9))]},
    ]}
    win = {"name": "WinPanel", "active": False, "components": [ui_rect((0, 0), (1, 1), (0, 2200))], "children": [
        {"name": "Shade", "components": [full, image((0.05, 0.1, 0.2, 0.45))]},
        {"name": "Title", "components": [ui_rect((0.5, 0.66), (0.5, 0.66), (0, 0), (1000, 200)), text("LEVEL COMPLETE!", 110, (1, 0.85, 0.2, 1))]},
        {"name": "LevelText", "components": [ui_rect((0.5, 0.57), (0.5, 0.57), (0, 0), (1000, 120)), text("level", 80), {"type": "EndPanelLevelText", "levelText": "Canvas/WinPanel/LevelText"}]},
        button("NextLevelButton", ui_rect((0.5, 0.36), (0.5, 0.36), (0, 0), (720, 220)), "NEXT LEVEL", (0.15, 0.75, 0.3, 1), "LoadNextLevel"),
    ]}
    lose = {"name": "LosePanel", "active": False, "components": [ui_rect((0, 0), (1, 1), (1400, 0))], "children": [
        {"name": "Shade", "components": [full, image((0.25, 0.05, 0.05, 0.45))]},
        {"name": "Title", "components": [ui_rect((0.5, 0.64), (0.5, 0.64), (0, 0), (1000, 200)), text("YOU FELL!", 130, (1, 0.35, 0.3, 1))]},
        button("RestartButton", ui_rect((0.5, 0.38), (0.5, 0.38), (0, 0), (720, 220)), "TRY AGAIN", (0.95, 0.45, 0.15, 1), "RestartGame"),
    ]}
    stimul = {"name": "StimulText", "components": [ui_rect((0.5, 0.6), (0.5, 0.6), (0, 0), (900, 200)), text("", 120, (1, 0.9, 0.2, 1)),
                                                   {"type": "Animator", "controller": "stimulation_text"},
                                                   {"type": "StimulationText", "animations": {"GoodAnimStateClip": "GoodAnim", "PerfectAnimStateClip": "PerfectAnim", "InsaneAnimStateClip": "InsaneAnim"}}]}
    return {"name": "Canvas", "components": [
        {"type": "Canvas"},
        {"type": "UIManager", "mainMenuPanel": "Canvas/MainMenu", "gamePlayPanel": "Canvas/GamePlay", "losePanel": "Canvas/LosePanel", "winPanel": "Canvas/WinPanel"},
        {"type": "UIAnimationManager", "uiManager": "Canvas", "effectsHolder": "Effects"},
        {"type": "PlayerUI", "playerPositionNumberText": "Canvas/GamePlay/PlaceNumber", "playerPositionNumberLetter": "Canvas/GamePlay/PlaceSuffix"},
        {"type": "ProgressBarManager", "bar": "Canvas/GamePlay/ProgressFill"},
        {"type": "ScoreManager", "scoreText": "Canvas/GamePlay/Score"},
    ], "children": [main_menu, game_play, win, lose, stimul]}


def racer_overrides(rail, percent, spec):
    return {
        ".": {
            "SplineFollower": {"spline": "Rails/" + rail, "percent": percent},
            "SplineProjector": {"spline": "Rails/" + rail},
            "StickmanMovement": {"startMovementSpeed": spec["start"], "limitMovementSpeed": spec["limit"], "forwardSpeedStep": spec["step"]},
        }
    }


def level_scene(level):
    entities = []
    entities.append({"name": "Game", "components": [
        {"type": "Observer"}, {"type": "GameStarter"}, {"type": "LevelManager"}, {"type": "DebugTools", "levelNumberToSet": 1},
        {"type": "PositionSystem"}, {"type": "EventTriggers"}]})
    entities.append({"name": "Input", "components": [{"type": "SwipeDetector"}, {"type": "SwipeLogger"}]})
    rails = {"name": "Rails", "components": [{"type": "RailwaysManager", "allRailways": ["Rails/Left", "Rails/Middle", "Rails/Right"]}], "children": []}
    for name in ("Left", "Middle", "Right"):
        rails["children"].append({"name": name, "components": [{"type": "RailSpline", "points": rail_points(level, name, level["rails"][name])}]})
    entities.append(rails)
    entities.append({"name": "MainProjector", "tag": "MainProjector", "components": [{"type": "SplineProjector"}, {"type": "MainProjector"}]})

    p = level["player"]
    entities.append({"prefab": "player", "name": "Player", "position": place(level, "Middle", 0), "overrides": racer_overrides("Middle", 0.0, p)})
    for i, r in enumerate(level["rivals"], 1):
        over = racer_overrides(r["rail"], r["percent"], r)
        over["."]["EnemyActivation"] = {"delayType": r["delay"], "delayTime": r.get("delayTime", 0.0)}
        z = r["percent"] * level["rails"][r["rail"]]
        entities.append({"prefab": "rival", "name": "Rival%d" % i, "position": place(level, r["rail"], z), "overrides": over})
        if r["delay"] == "DelayByTrigger":
            zr, zz = r["zone"]
            entities.append({"prefab": "activation_zone", "name": "ActivationZone%d" % i, "position": place(level, zr, zz),
                             "overrides": {".": {"EnemyActivationTrigger": {"stickmanEvents": "Rival%d" % i}}}})

    track = {"name": "Track", "children": []}
    for i, (rail, z) in enumerate(level["walls"], 1):
        track["children"].append({"prefab": "wall", "name": "Wall%d" % i, "position": place(level, rail, z)})
    for i, (rail, z) in enumerate(level["nitros"], 1):
        track["children"].append({"prefab": "nitro", "name": "Nitro%d" % i, "position": place(level, rail, z, 0.8)})
    for i, (rail, z, length) in enumerate(level["boosters"], 1):
        track["children"].append({"prefab": "booster", "name": "Booster%d" % i, "position": place(level, rail, z),
                                  "overrides": {".": {"BoxCollider": {"size": [2.5, 3, float(length)]}}}})
    for i, (rail, z) in enumerate(level["teeters"], 1):
        track["children"].append({"prefab": "teeter_switch", "name": "Teeter%d" % i, "position": place(level, rail, z)})
    track["children"].append({"prefab": "finish", "name": "Finish", "position": [0.0, height(level, level["finish"]), float(level["finish"])]})
    for name in ("Left", "Middle", "Right"):
        track["children"].append({"prefab": "rail_end", "name": "End" + name, "position": place(level, name, level["rails"][name])})
    entities.append(track)

    entities.append({"name": "Camera", "position": [0, 6, -10], "components": [
        {"type": "VirtualCamera", "follow": "Player", "lookAt": "Player", "offset": [0, 5.5, -9.5], "damping": 0.15, "fieldOfView": 40},
        {"type": "CameraController"}]})
    entities.append({"name": "Effects", "components": [
        {"type": "EffectsHolder", "confettiVFX": "Effects/Confetti", "fireworkVFX": "Effects/Firework", "stimulText": "Canvas/StimulText", "warpVFX": "Effects/Warp"}],
        "children": [
            {"name": "Confetti", "active": False, "components": [{"type": "ParticleSystem", "effect": "confetti", "playOnAwake": True}]},
            {"name": "Firework", "active": False, "components": [{"type": "ParticleSystem", "effect": "firework", "playOnAwake": True}]},
            {"name": "Warp", "components": [{"type": "ParticleSystem", "effect": "warp", "playOnAwake": False}]},
        ]})
    entities.append(canvas(level))
    return {"entities": entities}


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
    for level in LEVELS:
        path = os.path.join(root, "scenes", "level%d.json" % level["number"])
        with open(path, "w") as f:
            json.dump(level_scene(level), f, indent=1)
            f.write("\n")
        print("wrote", os.path.relpath(path, root))
    return 0


if __name__ == "__main__":
    sys.exit(main())
