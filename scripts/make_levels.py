#!/usr/bin/env python3
"""Writes the ten levels: assets/resources/Level1.json .. Level10.json (one template per level:
its scenery and its enemies, each enemy one instance of a unit template of
docs/enemy-templates.md), and the tail of assets/scenes/MainGameScene.json that places them
(the "Levels" groups, instances of those templates, and the "StartPoints"). Each level's
description stands beside it here; `--check` also verifies that the level selection shows the
same texts.

Coordinates of a level are its own: the player starts at (0, 0, -10) facing +Z, the level's
group sits at (0, 0, 100 × N) in the scene. Only the chosen level is active, so levels may
overlap.

  scripts/make_levels.py            # rewrites the files
  scripts/make_levels.py --check    # exit 1 when a file differs from what this would write
"""
import json
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from make_bodies import compact  # noqa: E402  (the same JSON layout as the enemy templates)

ROOT = Path(__file__).resolve().parent.parent
RESOURCES = ROOT / "assets" / "resources"
SCENE = ROOT / "assets" / "scenes" / "MainGameScene.json"
SELECTION = ROOT / "assets" / "scenes" / "LevelSelection.json"

PLAYER_HEIGHT = 0.92  # the player's pivot is the middle of its capsule
START = (0.0, -10.0)  # where the player starts in each level, facing +Z

# Colours.
CONCRETE = [0.55, 0.55, 0.52]
PLASTER = [0.78, 0.72, 0.6]
ROOF = [0.45, 0.22, 0.16]
WOOD = [0.45, 0.32, 0.2]
SANDBAG = [0.62, 0.56, 0.4]
ROCK = [0.42, 0.4, 0.38]
DARK_ROCK = [0.33, 0.31, 0.3]
WATER = [0.2, 0.38, 0.55]
ROAD = [0.3, 0.29, 0.27]
LEAF = [0.2, 0.38, 0.16]
METAL = [0.5, 0.52, 0.55]
RED = [0.6, 0.15, 0.12]
FUEL = [0.7, 0.7, 0.66]


def r(v):
    return round(v, 3)


def block(name, x, z, w, h, d, color, y=0.0, yaw=0.0, solid=True):
    """A box standing on the ground (or on `y`), `w` × `h` × `d`, turned by `yaw` degrees."""
    o = {"name": name, "position": [r(x), r(y + h / 2), r(z)], "scale": [r(w), r(h), r(d)],
         "components": [{"type": "MeshRenderer", "fields": {"mesh": "Box", "color": color}}]}
    if yaw:
        o["rotation"] = [0, r(yaw), 0]
    if solid:
        o["components"].insert(0, {"type": "BoxCollider"})
    return o


def flat(name, x, z, w, d, color, yaw=0.0, y=0.01):
    """Paint on the ground (roads, water): seen, not touched."""
    return block(name, x, z, w, 0.02, d, color, y=y - 0.01, yaw=yaw, solid=False)


def house(name, x, z, w, d, h=3.2, yaw=0.0, wall=PLASTER):
    return {"name": name, "position": [r(x), 0, r(z)], "rotation": [0, r(yaw), 0], "children": [
        block("Walls", 0, 0, w, h, d, wall),
        block("Roof", 0, 0, w + 0.4, 0.4, d + 0.4, ROOF, y=h),
        block("Door", 0, -d / 2 - 0.02, 1.0, 2.0, 0.06, WOOD, solid=False),
    ]}


def tree(name, x, z, h=5.0):
    return {"name": name, "position": [r(x), 0, r(z)], "children": [
        {"name": "Trunk", "position": [0, r(h * 0.3), 0], "scale": [0.35, r(h * 0.3), 0.35],
         "components": [{"type": "CapsuleCollider", "fields": {"radius": 0.5, "height": 2.0}},
                        {"type": "MeshRenderer", "fields": {"mesh": "Cylinder", "color": WOOD}}]},
        {"name": "Crown", "position": [0, r(h * 0.75), 0], "scale": [r(h * 0.5), r(h * 0.35), r(h * 0.5)],
         "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cone", "color": LEAF}}]},
    ]}


def sandbags(name, x, z, w=3.0, yaw=0.0):
    return block(name, x, z, w, 1.1, 0.7, SANDBAG, yaw=yaw)


def crates(name, x, z, yaw=0.0):
    return {"name": name, "position": [r(x), 0, r(z)], "rotation": [0, r(yaw), 0], "children": [
        block("Crate1", 0, 0, 1.2, 1.2, 1.2, WOOD),
        block("Crate2", 1.3, 0.2, 1.2, 1.2, 1.2, WOOD),
        block("Crate3", 0.6, 0.1, 1.1, 1.1, 1.1, WOOD, y=1.2),
    ]}


def cylinder(name, x, z, radius, h, color, y=0.0):
    return {"name": name, "position": [r(x), r(y + h / 2), r(z)], "scale": [r(2 * radius), r(h / 2), r(2 * radius)],
            "components": [{"type": "CapsuleCollider", "fields": {"radius": 0.5, "height": 2.0}},
                           {"type": "MeshRenderer", "fields": {"mesh": "Cylinder", "color": color}}]}


# --- Enemies ---------------------------------------------------------------------------------
# Each is (kind, position, patrol points, firing position, extra fields); positions are the
# level's. A unit's points are written relative to the unit.

def rel(p, origin):
    return [r(p[0] - origin[0]), 0, r(p[1] - origin[1])]


def soldier(kind, at, patrol, firing=None, **fields):
    return {"kind": kind, "at": at, "patrol": patrol, "firing": firing, "fields": fields}


def tank(at, firing, yaw=180.0):
    return {"kind": "Tank", "at": at, "firing": firing, "yaw": yaw}


SOLDIER_TYPE = {"NavMeshSoldier": "EnemyAINavMesh", "AlertSoldier": "EnemyAINavMeshAlert1", "PatrolSoldier": "Patrolling"}


def enemy_object(name, e):
    at = e["at"]
    o = {"template": e["kind"], "name": name, "position": [r(at[0]), 0, r(at[1])]}
    overrides = {}
    if e["kind"] == "Tank":
        o["rotation"] = [0, r(e["yaw"]), 0]
        # The unit turns with its tank: its firing point is written in the unit's turned axes.
        yaw = math.radians(e["yaw"])
        dx, dz = e["firing"][0] - at[0], e["firing"][1] - at[1]
        lx = dx * math.cos(yaw) - dz * math.sin(yaw)
        lz = dx * math.sin(yaw) + dz * math.cos(yaw)
        overrides["FiringPoint"] = {"position": [r(lx), 0, r(lz)]}
    else:
        for i, p in enumerate(e["patrol"]):
            overrides[f"Waypoints/Point[{i}]"] = {"position": rel(p, at)}
        if e["firing"] is not None:
            overrides["FiringPoint"] = {"position": rel(e["firing"], at)}
        if e["fields"]:
            overrides["Soldier"] = {"components": [{"type": SOLDIER_TYPE[e["kind"]], "fields": e["fields"]}]}
    o["overrides"] = overrides
    return o


# --- The levels --------------------------------------------------------------------------------
# A soldier's firing position looks at the player's side of the level across open ground, with
# cover near it; the player has cover near its start. NavMesh soldiers draw their alert delay
# (5 or 6 s) unless the level gives one.

def level1():
    scenery = [
        flat("Road", 0, 20, 6, 70, ROAD),
        house("Outpost", 9, 22, 6, 5),
        house("Shed", -9, 30, 4, 4, h=2.6),
        sandbags("CoverLeft", -3, -3),
        sandbags("CoverRight", 4, 2, yaw=20),
        sandbags("PostSandbags", 2, 24, w=4),
        tree("Tree1", -12, 8), tree("Tree2", 13, 5), tree("Tree3", -6, 40),
        block("Fence", 0, 45, 30, 1.4, 0.3, WOOD),
    ]
    enemies = [
        soldier("NavMeshSoldier", (-4, 26), [(-4, 30), (4, 30), (4, 26)], (1, 27)),
        soldier("NavMeshSoldier", (5, 18), [(6, 16), (-2, 16), (-2, 20)], (-3, 21)),
    ]
    return scenery, enemies


def level2():
    scenery = [
        flat("Road", 0, 15, 7, 80, ROAD),
        crates("CratesLeft", -5, 4), crates("CratesRight", 4, 10, yaw=30),
        block("Truck", -6, 22, 2.4, 2.6, 6, [0.3, 0.33, 0.24]),
        block("TruckCab", -6, 26, 2.4, 2.2, 2, [0.25, 0.28, 0.2]),
        house("Depot", 10, 30, 8, 6, h=3.6),
        sandbags("RoadBlock", 0, 28, w=5),
        sandbags("StartCover", -2, -4),
        tree("Tree1", -14, 12), tree("Tree2", 14, 14), tree("Tree3", -12, 34),
    ]
    enemies = [
        soldier("NavMeshSoldier", (-3, 30), [(-3, 34), (3, 34), (3, 30)], (-2, 31)),
        soldier("NavMeshSoldier", (6, 24), [(7, 20), (2, 20), (2, 24)], (3, 26)),
        soldier("NavMeshSoldier", (-9, 18), [(-10, 14), (-10, 18), (-8, 22)], (-8, 25)),
    ]
    return scenery, enemies


def level3():
    scenery = [
        flat("River", 0, 18, 60, 8, WATER),
        block("Bridge", 0, 18, 4, 0.3, 10, WOOD),
        block("RailLeft", -2, 18, 0.2, 1.0, 10, WOOD, y=0.3),
        block("RailRight", 2, 18, 0.2, 1.0, 10, WOOD, y=0.3),
        house("GuardHouse", 8, 30, 5, 4),
        sandbags("FarBank", -4, 26, w=4),
        sandbags("NearBank", 3, 8, w=4),
        sandbags("StartCover", -3, -3),
        tree("Tree1", -15, 6), tree("Tree2", 15, -1), tree("Tree3", -10, 32), tree("Tree4", 16, 28),
    ]
    enemies = [
        soldier("NavMeshSoldier", (-6, 30), [(-6, 34), (-1, 34), (-1, 30)], (-3, 28)),
        soldier("NavMeshSoldier", (6, 25), [(5, 24), (10, 24), (10, 26)], (5, 27)),
        soldier("PatrolSoldier", (-8, 10), [(-8, 4), (-14, 10), (-8, 12)]),
        soldier("PatrolSoldier", (9, 10), [(12, 4), (6, 2), (9, 12)]),
    ]
    return scenery, enemies


def level4():
    scenery = [
        cylinder("Mast", 0, 34, 0.25, 18, METAL),
        block("MastBase", 0, 34, 2, 1, 2, CONCRETE),
        flat("HillTop", 0, 32, 22, 14, [0.4, 0.45, 0.3]),
        house("RadioHut", -7, 36, 5, 4),
        sandbags("Trench1", -4, 27, w=4), sandbags("Trench2", 4, 26, w=4, yaw=-15), sandbags("Trench3", 9, 30, w=3, yaw=70),
        sandbags("StartCover", 2, -4), crates("StartCrates", -6, 2),
        tree("Tree1", -16, 10), tree("Tree2", 15, 12),
    ]
    enemies = [
        soldier("NavMeshSoldier", (-5, 33), [(-4, 31), (-8, 30), (-6, 33)], (-4, 29)),
        soldier("NavMeshSoldier", (3, 33), [(2, 30), (6, 31), (4, 34)], (4, 28)),
        soldier("NavMeshSoldier", (10, 34), [(11, 33), (8, 36), (10, 36)], (8, 31)),
    ]
    return scenery, enemies


def level5():
    scenery = [
        block("WallNorth", 0, 42, 40, 8, 3, ROCK),
        block("WallWest", -20, 22, 3, 7, 40, DARK_ROCK),
        block("WallEast", 20, 22, 3, 7, 40, DARK_ROCK),
        block("Boulder1", -7, 14, 3, 2.2, 3, ROCK, yaw=20),
        block("Boulder2", 6, 20, 4, 2.6, 3, ROCK, yaw=-30),
        block("Boulder3", -14, 20, 3, 1.8, 2.5, ROCK),
        block("Conveyor", 12, 32, 2, 1.5, 10, METAL),
        crates("Crates", -16, 28),
        sandbags("StartCover", 0, -4),
    ]
    enemies = [
        soldier("NavMeshSoldier", (-10, 34), [(-12, 36), (-6, 36), (-8, 32)], (-9, 25)),
        soldier("NavMeshSoldier", (9, 36), [(8, 38), (4, 36), (6, 33)], (8, 25)),
        soldier("AlertSoldier", (-3, 36), [(-4, 38), (0, 38), (-1, 35)], (-4, 28)),
        soldier("AlertSoldier", (3, 28), [(2, 30), (5, 30), (4, 27)], (4, 23)),
        soldier("PatrolSoldier", (0, 12), [(-5, 10), (5, 10), (0, 16)]),
    ]
    return scenery, enemies


def level6():
    scenery = [
        flat("Road", 0, 25, 8, 100, ROAD),
        house("Farm", -12, 18, 7, 5), house("Barn", 12, 28, 8, 6, h=4.0, wall=[0.55, 0.25, 0.2]),
        sandbags("Ditch1", -4, 14, w=4), sandbags("Ditch2", 5, 18, w=4),
        block("Wreck", 3, 6, 2.4, 1.6, 4.5, [0.2, 0.2, 0.2], yaw=30),
        sandbags("StartCover", -2, -4),
        tree("Tree1", -16, 5), tree("Tree2", 16, 8), tree("Tree3", -16, 34), tree("Tree4", 17, 42),
    ]
    enemies = [
        soldier("NavMeshSoldier", (-6, 24), [(-7, 22), (-2, 22), (-4, 26)], (-4, 17)),
        soldier("NavMeshSoldier", (6, 26), [(7, 24), (3, 24), (5, 28)], (5, 21)),
        soldier("NavMeshSoldier", (0, 32), [(-2, 34), (2, 34), (0, 30)], (-1, 24)),
        tank((0, 55), (0, 36)),
    ]
    return scenery, enemies


def level7():
    scenery = [
        flat("Road", 0, 25, 8, 100, ROAD),
        block("GateLeft", -14.5, 24, 3, 3, 3, CONCRETE), block("GateRight", 14.5, 24, 3, 3, 3, CONCRETE),
        block("Barrier", 0, 24, 26, 0.25, 0.25, RED, y=1.0, solid=False),
        house("Booth", -17, 30, 4, 3, h=2.8), house("Barracks", 11, 33, 9, 5),
        sandbags("Blocks1", -4, 14, w=4), sandbags("Blocks2", 4, 12, w=4, yaw=15),
        block("Concrete1", -8, 6, 2, 1.3, 1, CONCRETE), block("Concrete2", 7, 4, 2, 1.3, 1, CONCRETE),
        sandbags("StartCover", 0, -4),
    ]
    enemies = [
        soldier("NavMeshSoldier", (-8, 30), [(-8, 32), (-3, 32), (-4, 28)], (-6, 21)),
        soldier("NavMeshSoldier", (8, 28), [(7, 29), (3, 29), (4, 27)], (6, 21)),
        soldier("NavMeshSoldier", (0, 36), [(-3, 38), (3, 38), (0, 34)], (0, 28)),
        soldier("AlertSoldier", (-12, 36), [(-13, 38), (-9, 38), (-10, 35)], (-9, 19)),
        tank((0, 62), (0, 42)),
    ]
    return scenery, enemies


def level8():
    scenery = [
        cylinder("FuelTank1", -10, 34, 3, 5, FUEL), cylinder("FuelTank2", 10, 36, 3, 5, FUEL),
        cylinder("FuelTank3", 0, 44, 3.5, 6, FUEL),
        block("Pipe", 0, 36, 20, 0.5, 0.5, METAL, y=1.5, solid=False),
        house("Office", -14, 18, 6, 5, h=3.4), house("Pumps", 13, 16, 5, 4, h=2.8),
        crates("Drums", -3, 14), sandbags("Sandbags1", 4, 17.5, w=4), sandbags("Sandbags2", -6, 21.5, w=4),
        block("Fence", 0, 75, 44, 2.2, 0.3, METAL), sandbags("StartCover", 0, -4), crates("StartCrates", 6, 0),
    ]
    enemies = [
        soldier("NavMeshSoldier", (-6, 30), [(-5, 32), (-2, 30), (-4, 28)], (-6, 23)),
        soldier("NavMeshSoldier", (6, 30), [(5, 28), (2, 30), (4, 32)], (4, 19)),
        soldier("AlertSoldier", (-12, 26), [(-12, 28), (-9, 28), (-10, 25)], (-10, 21)),
        soldier("AlertSoldier", (12, 26), [(12, 28), (9, 28), (10, 25)], (9, 20)),
        tank((-8, 64), (-6, 46), yaw=170),
        tank((10, 66), (7, 48), yaw=190),
    ]
    return scenery, enemies


def level9():
    scenery = [
        block("CliffWest", -14, 25, 8, 12, 70, DARK_ROCK), block("CliffEast", 14, 25, 8, 12, 70, DARK_ROCK),
        block("LedgeWest", -8.5, 30, 3, 1.2, 12, ROCK), block("LedgeEast", 8.5, 26, 3, 1.2, 12, ROCK),
        block("Rock1", -4, 12, 2.5, 1.6, 2, ROCK, yaw=30), block("Rock2", 4, 18, 3, 1.8, 2, ROCK, yaw=-20),
        block("Rock3", -2, 26, 2.5, 1.4, 2, ROCK), block("Rock4", -8, 40, 3, 2, 2.5, ROCK),
        flat("Snow", 0, 30, 20, 60, [0.85, 0.87, 0.9]),
        sandbags("StartCover", 0, -4),
    ]
    enemies = [
        soldier("NavMeshSoldier", (-6, 30), [(-6, 33), (-3, 33), (-4, 30)], (-5, 22)),
        soldier("NavMeshSoldier", (6, 34), [(6, 36), (3, 36), (4, 33)], (5, 26)),
        soldier("AlertSoldier", (-3, 40), [(-4, 42), (0, 42), (-2, 39)], (-3, 31)),
        soldier("AlertSoldier", (3, 42), [(2, 44), (6, 44), (4, 41)], (3, 31)),
        soldier("AlertSoldier", (0, 46), [(-2, 48), (2, 48), (0, 45)], (1, 36)),
        tank((-3, 70), (-3, 50)),
        tank((4, 74), (4, 54)),
    ]
    return scenery, enemies


def level10():
    scenery = [
        flat("Crest1", 0, 30, 40, 10, [0.4, 0.45, 0.3]),
        flat("Crest2", 0, 38, 40, 8, [0.38, 0.43, 0.28]),
        block("Bunker", -10, 44, 6, 2.2, 3, CONCRETE), block("BunkerSlit", -10, 42.45, 4, 0.3, 0.1, [0.1, 0.1, 0.1], y=1.4, solid=False),
        block("Bunker2", 11, 44, 6, 2.2, 3, CONCRETE),
        house("CommandPost", 0, 46, 8, 5, h=3.6),
        sandbags("Line1", -4, 22, w=4), sandbags("Line2", 5, 20, w=4, yaw=15), sandbags("Line3", -12, 18, w=3),
        block("Rock1", 15, 4, 3, 1.8, 2.5, ROCK), block("Rock2", -9, 8, 3, 1.6, 2, ROCK),
        sandbags("StartCover", 0, -4), crates("StartCrates", -5, 0),
        tree("Tree1", -18, 6), tree("Tree2", 18, 4), tree("Tree3", -18, 40), tree("Tree4", 19, 44),
    ]
    enemies = [
        soldier("NavMeshSoldier", (-6, 30), [(-6, 32), (-2, 32), (-3, 29)], (-5, 25)),
        soldier("NavMeshSoldier", (6, 30), [(6, 32), (2, 32), (3, 29)], (5, 24)),
        soldier("AlertSoldier", (-12, 34), [(-12, 36), (-9, 36), (-10, 33)], (-11, 22)),
        soldier("AlertSoldier", (12, 34), [(12, 36), (9, 36), (10, 33)], (10, 24)),
        soldier("AlertSoldier", (0, 40), [(-2, 41), (2, 41), (0, 39)], (0, 28)),
        soldier("PatrolSoldier", (-10, 12), [(-14, 12), (-6, 14), (-10, 16)]),
        soldier("PatrolSoldier", (10, 14), [(14, 12), (6, 14), (10, 10)]),
        tank((-10, 72), (-8, 50), yaw=170),
        tank((0, 76), (0, 54)),
        tank((10, 72), (8, 50), yaw=190),
    ]
    return scenery, enemies


LEVELS = [
    (level1, "Level 1: Outpost",
     "A two-man patrol walks the old outpost on the ridge road. Get to know your rifle: aim for the body and clear them both."),
    (level2, "Level 2: Supply Road",
     "Soldiers guard the supply road below the outpost. Sooner or later they turn on you, so strike before they reach their firing positions."),
    (level3, "Level 3: River Crossing",
     "A larger patrol holds the river crossing. Watch their routes between the posts and take them one at a time."),
    (level4, "Level 4: Radio Hill",
     "Three soldiers dig in around the radio mast. They fire in bursts: move and answer while they reload."),
    (level5, "Level 5: Quarry",
     "The quarry is full of soldiers, and some are already on alert: they run for their firing positions the moment you arrive."),
    (level6, "Level 6: Tank Road",
     "The first tank rolls in behind the infantry. Keep hitting its hull until it burns out, and do not forget the soldiers."),
    (level7, "Level 7: Checkpoint",
     "An armed tank covers the checkpoint with homing shells. Keep moving, silence the soldiers, then bring the tank down."),
    (level8, "Level 8: Fuel Depot",
     "Alerted soldiers and armed tanks defend the fuel depot. Every shell costs you dearly: pick your moment."),
    (level9, "Level 9: Mountain Pass",
     "Armed tanks hold the mountain pass while alerted squads fire from the slopes. One wrong step ends the run."),
    (level10, "Level 10: The Ridge",
     "The last stand. Every kind of enemy holds the ridge: patrols, alerted soldiers and several armed tanks. Take it and the campaign is yours."),
]


def level_template(n, build):
    scenery, enemies = build()
    children = [{"name": "Scenery", "children": scenery}]
    soldiers = [e for e in enemies if e["kind"] != "Tank"]
    tanks = [e for e in enemies if e["kind"] == "Tank"]
    children += [enemy_object(f"Soldier{i + 1}", e) for i, e in enumerate(soldiers)]
    children += [enemy_object(f"Tank{i + 1}", e) for i, e in enumerate(tanks)]
    return {"template": f"Level{n}", "object": {"name": f"Level{n}", "children": children}}


def scene_tail():
    """The "Levels" and "StartPoints" objects, as the scene's last two entries."""
    levels = {"name": "Levels", "children": [
        {"template": f"Level{n}", "name": f"Level{n}", "active": False, "position": [0, 0, 100 * n]}
        for n in range(1, len(LEVELS) + 1)]}
    starts = {"name": "StartPoints", "children": [
        {"name": f"Start{n}", "active": False, "position": [int(START[0]), PLAYER_HEIGHT, int(100 * n + START[1])]}
        for n in range(1, len(LEVELS) + 1)]}
    # One entry a line, as the rest of the scene writes its short objects.
    def group(o):
        rows = ",\n".join("        " + json.dumps(c) for c in o["children"])
        return f'    {{\n      "name": "{o["name"]}",\n      "children": [\n{rows}\n      ]\n    }}'
    return ",\n".join(group(o) for o in (levels, starts)) + "\n  ]\n}\n"


TAIL_MARK = '    {\n      "name": "Levels",'


def scene_text(current):
    at = current.find(TAIL_MARK)
    if at < 0:
        raise SystemExit(f"{SCENE}: no \"Levels\" object to replace")
    return current[:at] + scene_tail()


def selection_problems():
    """The level selection's headings and texts must be the levels' own."""
    doc = json.loads(SELECTION.read_text())
    shown = {}

    def walk(o):
        if o.get("name", "").startswith("Description") and o.get("name")[11:].isdigit():
            texts = {}
            for c in o.get("children", []):
                for comp in c.get("components", []):
                    if comp.get("type") == "Text":
                        texts[c["name"]] = comp["fields"]["text"]
            shown[int(o["name"][11:])] = (texts.get("Heading"), texts.get("Text"))
        for c in o.get("children", []):
            walk(c)
    for o in doc["objects"]:
        walk(o)
    out = []
    for n, (_, heading, text) in enumerate(LEVELS, start=1):
        if shown.get(n) != (heading, text):
            out.append(f"{SELECTION}: Description{n} does not show level {n}'s heading and text")
    return out


def solid_footprints(objects, ox=0.0, oz=0.0):
    """(name, x, z, half width, half depth) of the colliders standing on the ground, turns ignored."""
    out = []
    for o in objects:
        pos = o.get("position", [0, 0, 0])
        x, z = ox + pos[0], oz + pos[2]
        kinds = [c["type"] for c in o.get("components", [])]
        if "BoxCollider" in kinds or "CapsuleCollider" in kinds:
            sx, sy, sz = o.get("scale", [1, 1, 1])
            if pos[1] - sy / 2 < 1.5:
                out.append((o["name"], x, z, sx / 2, sz / 2))
        out += solid_footprints(o.get("children", []), x, z)
    return out


def route_problems(n, build):
    """Enemies move their transforms straight at their points: a route through a building would
    walk them through it. Every leg an enemy can take (its patrol cycle, and from any patrol
    point to its firing position) must keep clear of the solid scenery."""
    scenery, enemies = build()
    solids = solid_footprints(scenery)
    out = []
    for e in enemies:
        if e["kind"] == "Tank":
            legs, clearance = [(e["at"], e["firing"])], 1.8
        else:
            p = e["patrol"]
            legs = [(e["at"], p[0]), (p[0], p[1]), (p[1], p[2]), (p[2], p[0])]
            legs += [(q, e["firing"]) for q in p] if e["firing"] else []
            clearance = 0.3
        hit = None
        for a, b in legs:
            for i in range(41):
                t = i / 40
                x, z = a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t
                hit = next((f for f in solids if abs(x - f[1]) < f[3] + clearance and abs(z - f[2]) < f[4] + clearance), None)
                if hit:
                    break
            if hit:
                break
        if hit:
            out.append(f"Level{n}: the {e['kind']} at {e['at']} walks through {hit[0]}")
    return out


def main():
    check = "--check" in sys.argv[1:]
    files = {RESOURCES / f"Level{n}.json": compact(level_template(n, build)) + "\n"
             for n, (build, _, _) in enumerate(LEVELS, start=1)}
    files[SCENE] = scene_text(SCENE.read_text())
    stale = []
    for path, text in files.items():
        if check:
            if not path.exists() or path.read_text() != text:
                stale.append(f"{path} is not what {Path(__file__).name} writes; run it")
        else:
            path.write_text(text)
    stale += selection_problems()
    for n, (build, _, _) in enumerate(LEVELS, start=1):
        stale += route_problems(n, build)
    for line in stale:
        print(line, file=sys.stderr)
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
