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


def tank_toward(firing, run, toward=(0.0, 0.0)):
    """A tank that drives `run` units straight at `toward` and stops at `firing`. A shell leaves
    along the gun and only then turns to home, keeping the speed it has across: a tank whose gun
    is not laid on the player sends its shells past, so a tank meant to hit faces the player's
    ground when it stops."""
    dx, dz = firing[0] - toward[0], firing[1] - toward[1]
    d = math.hypot(dx, dz)
    at = (r(firing[0] + dx / d * run), r(firing[1] + dz / d * run))
    return tank(at, firing, yaw=r(math.degrees(math.atan2(-dx, -dz)) % 360))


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
# The player starts at (0, -10) facing +Z with cover beside it. Each level is laid out in depth:
# what can be shot from the start is only part of it, and the rest patrols behind buildings,
# walls and rocks until its alert delay runs out and it runs to a firing position that looks
# at the ground the player has to cross. A navigation-mesh soldier given `late(seconds)` keeps
# patrolling for that long (its `waitForWalk` clear); the others, and every alerted soldier, turn
# hostile after 4 to 5 s. Sandbags stand 1.1 high: a soldier behind them still shows its chest,
# and they stop nothing flying at the player's head; only walls, houses and rocks hide.


def late(seconds):
    """Fields of a navigation-mesh soldier that patrols for `seconds` before it turns hostile."""
    return {"waitForWalk": False, "randomTime": float(seconds)}


def wall(name, x, z, w, d, h=2.6, color=CONCRETE, yaw=0.0):
    return block(name, x, z, w, h, d, color, yaw=yaw)


def bounds(half_width, far, gap=None):
    """Rock walls round the level's ground (x from -half_width to half_width, z from -22 to
    `far`), so the fight stays on it; `gap` = (z from, z to) opens the west wall there."""
    h, t = 4.0, 2.0
    depth = far + 22
    walls = [block("BoundSouth", 0, -22 - t / 2, 2 * half_width + 2 * t, h, t, DARK_ROCK),
             block("BoundNorth", 0, far + t / 2, 2 * half_width + 2 * t, h, t, DARK_ROCK),
             block("BoundEast", half_width + t / 2, (far - 22) / 2, t, h, depth, DARK_ROCK)]
    if gap:
        a, b = gap
        walls.append(block("BoundWestNear", -half_width - t / 2, (-22 + a) / 2, t, h, a + 22, DARK_ROCK))
        walls.append(block("BoundWestFar", -half_width - t / 2, (b + far) / 2, t, h, far - b, DARK_ROCK))
    else:
        walls.append(block("BoundWest", -half_width - t / 2, (far - 22) / 2, t, h, depth, DARK_ROCK))
    return walls


def level1():
    # The lesson: two soldiers patrol behind the outpost, out of sight from the start, and stay
    # on their rounds for most of a minute; walk up the road and take them one at a time.
    scenery = bounds(24, 72) + [
        flat("Road", 0, 25, 6, 80, ROAD),
        house("Outpost", 0, 44, 12, 6, h=3.6),
        house("Shed", 13, 30, 4, 4, h=2.6),
        sandbags("CoverLeft", -3, -3), sandbags("CoverRight", 4, 2, yaw=20),
        wall("YardWall", -9, 18, 5, 0.6, h=2.2),
        sandbags("PostSandbags", 6, 34, w=3),
        tree("Tree1", -13, 8), tree("Tree2", 14, 5), tree("Tree3", -12, 36),
        block("Fence", 0, 66, 40, 1.4, 0.3, WOOD),
    ]
    enemies = [
        soldier("NavMeshSoldier", (-3, 52), [(-4, 54), (3, 54), (2, 51)], (-9, 50), **late(40)),
        soldier("NavMeshSoldier", (3, 56), [(4, 58), (-3, 58), (-2, 55)], (9, 50), **late(55)),
    ]
    return scenery, enemies


def level2():
    # One soldier can be seen at the road block; the other two walk behind the depot and the barn
    # and come out later, one after the other.
    scenery = bounds(24, 70) + [
        flat("Road", 0, 25, 7, 90, ROAD),
        crates("CratesLeft", -5, 4), crates("CratesRight", 4, 10, yaw=30),
        block("Truck", -6, 22, 2.4, 2.6, 6, [0.3, 0.33, 0.24]),
        block("TruckCab", -6, 26, 2.4, 2.2, 2, [0.25, 0.28, 0.2]),
        house("Depot", 11, 34, 8, 6, h=3.6),
        house("Barn", -10, 50, 9, 6, h=4.0, wall=[0.55, 0.25, 0.2]),
        sandbags("RoadBlock", 0, 30, w=5),
        sandbags("StartCover", -2, -4),
        tree("Tree1", -15, 12), tree("Tree2", 16, 14), tree("Tree3", 12, 52),
    ]
    enemies = [
        soldier("NavMeshSoldier", (-2, 34), [(-3, 36), (3, 36), (2, 33)], (-1, 31.5), **late(9)),
        soldier("NavMeshSoldier", (10, 41), [(8, 40), (12, 40), (11, 42)], (4, 36.5), **late(20)),
        soldier("NavMeshSoldier", (-7, 57), [(-9, 56), (-5, 56), (-6, 58)], (-2.5, 51.5), **late(40)),
    ]
    return scenery, enemies


def level3():
    # Across the river: a soldier guards the far end of the bridge, two patrol the near bank, two
    # more wait behind the guard house and the boathouse and come to the bank to fire.
    scenery = bounds(26, 64) + [
        flat("River", 0, 22, 70, 8, WATER),
        block("Bridge", 0, 22, 4, 0.3, 10, WOOD),
        block("RailLeft", -2, 22, 0.2, 1.0, 10, WOOD, y=0.3),
        block("RailRight", 2, 22, 0.2, 1.0, 10, WOOD, y=0.3),
        house("GuardHouse", 9, 36, 6, 4),
        house("BoatHouse", -12, 33, 6, 4, h=3.0),
        sandbags("FarBank", -4, 29, w=4),
        sandbags("FarBankRight", 5, 29, w=3),
        wall("NearWall", 6, 10, 4, 0.6, h=2.2),
        sandbags("StartCover", -3, -3),
        tree("Tree1", -16, 6), tree("Tree2", 16, -1), tree("Tree3", -10, 44), tree("Tree4", 17, 30),
    ]
    enemies = [
        soldier("NavMeshSoldier", (-1, 34), [(-2, 36), (2, 36), (1, 33)], (-4, 30), **late(0)),
        soldier("NavMeshSoldier", (9, 42), [(7, 41), (11, 41), (12, 43)], (4, 38), **late(5)),
        soldier("NavMeshSoldier", (-12, 39), [(-14, 38), (-10, 38), (-11, 40)], (-7, 35.5), **late(10)),
        soldier("NavMeshSoldier", (14, 48), [(12, 48), (16, 48), (15, 50)], (14, 28), **late(16)),
        soldier("PatrolSoldier", (-9, 10), [(-9, 4), (-15, 10), (-9, 14)]),
        soldier("PatrolSoldier", (10, 4), [(13, 2), (9, 0), (12, 6)]),
    ]
    return scenery, enemies


def level4():
    # Four soldiers dig in on the hill behind sandbags, far enough that every shot is hard; they
    # take their places one after another and fire in bursts.
    scenery = bounds(26, 68) + [
        cylinder("Mast", 0, 44, 0.25, 18, METAL),
        block("MastBase", 0, 44, 2, 1, 2, CONCRETE),
        flat("HillTop", 0, 40, 30, 18, [0.4, 0.45, 0.3]),
        house("RadioHut", -8, 47, 6, 4),
        wall("Bunker", 9, 46, 6, 3, h=2.4),
        sandbags("Trench1", -5, 34, w=4), sandbags("Trench2", 4, 33, w=4, yaw=-15), sandbags("Trench3", 11, 37, w=3, yaw=70),
        sandbags("Trench4", -12, 38, w=3),
        sandbags("StartCover", 2, -4), crates("StartCrates", -6, 2),
        wall("MidWall", 7, 14, 4, 0.6, h=2.2), block("Rock1", -8, 18, 3, 2.2, 2.5, ROCK),
        tree("Tree1", -17, 10), tree("Tree2", 16, 12),
    ]
    enemies = [
        soldier("NavMeshSoldier", (-6, 52), [(-7, 51), (-5, 51), (-6, 53)], (-3.5, 48.5), **late(0)),
        soldier("NavMeshSoldier", (3, 50), [(2, 49), (5, 50), (4, 52)], (4, 34.5), **late(5)),
        soldier("NavMeshSoldier", (10, 51), [(12, 50), (8, 50), (10, 53)], (13.5, 48), **late(8)),
        soldier("NavMeshSoldier", (-13.5, 51), [(-14, 52), (-12.5, 50), (-15, 50)], (-13, 39.5), **late(12)),
        soldier("NavMeshSoldier", (3, 61), [(2, 60), (5, 60), (4, 62)], (3, 36), **late(18)),
    ]
    return scenery, enemies


def level5():
    # The quarry: two soldiers on alert come running down to the boulders a few seconds in; three
    # more hold the quarry floor and come later; a worker walks the floor.
    scenery = bounds(20, 60) + [
        block("WallNorth", 0, 56, 44, 8, 3, ROCK),
        block("WallWest", -22, 28, 3, 7, 56, DARK_ROCK),
        block("WallEast", 22, 28, 3, 7, 56, DARK_ROCK),
        block("Boulder1", -7, 16, 3, 2.2, 3, ROCK, yaw=20),
        block("Boulder2", 6, 22, 4, 2.6, 3, ROCK, yaw=-30),
        block("Boulder3", -14, 24, 3, 1.8, 2.5, ROCK),
        block("Conveyor", 13, 38, 2, 1.5, 10, METAL),
        block("Crusher", -4, 42, 6, 3.5, 4, METAL),
        crates("Crates", -17, 34),
        sandbags("StartCover", 0, -4), block("StartRock", -5, -2, 2.5, 2.2, 2, ROCK),
    ]
    enemies = [
        soldier("NavMeshSoldier", (-10, 48), [(-13, 49), (-9, 49), (-10, 46)], (-10, 30), **late(0)),
        soldier("NavMeshSoldier", (9, 48), [(8, 50), (4, 48), (6, 46)], (8, 29), **late(6)),
        soldier("NavMeshSoldier", (-3, 50), [(-5, 51), (0, 51), (-1, 48)], (3, 40), **late(12)),
        soldier("AlertSoldier", (4, 44), [(2, 45), (6, 45), (5, 43)], (2.5, 18)),
        soldier("AlertSoldier", (-12, 42), [(-13, 44), (-9, 44), (-10, 41)], (-10, 21)),
        soldier("AlertSoldier", (8, 50), [(6, 51), (10, 51), (9, 49)], (12, 24)),
        soldier("AlertSoldier", (-19, 48), [(-19, 48), (-18.5, 50), (-19.5, 46)], (-19, 18)),
        soldier("PatrolSoldier", (0, 12), [(-5, 10), (5, 10), (0, 16)]),
    ]
    return scenery, enemies


def level6():
    # The first tank comes down the road from behind the ridge and stops in the open, where its
    # shells reach the whole road; three soldiers hold the farm and the barn.
    scenery = bounds(24, 80) + [
        flat("Road", 0, 40, 8, 110, ROAD),
        house("Farm", -12, 22, 7, 5), house("Barn", 12, 32, 8, 6, h=4.0, wall=[0.55, 0.25, 0.2]),
        sandbags("Ditch1", -4, 16, w=4), sandbags("Ditch2", 5, 20, w=4),
        block("Wreck", 3, 6, 2.4, 1.6, 4.5, [0.2, 0.2, 0.2], yaw=30),
        wall("RidgeLeft", -16, 78, 24, 3, h=3.5, color=ROCK), wall("RidgeRight", 16, 78, 24, 3, h=3.5, color=ROCK),
        sandbags("StartCover", -6, -7, yaw=90), block("StartRock", 5, -3, 2.5, 2.2, 2, ROCK),
        tree("Tree1", -17, 5), tree("Tree2", 17, 8), tree("Tree3", -17, 40), tree("Tree4", 18, 48),
    ]
    enemies = [
        soldier("NavMeshSoldier", (-12, 29), [(-14, 28), (-9, 28), (-11, 31)], (-6.5, 24), **late(0)),
        soldier("NavMeshSoldier", (12, 39), [(14, 38), (9, 38), (11, 41)], (6, 35.5), **late(5)),
        soldier("NavMeshSoldier", (2, 44), [(0, 45), (4, 45), (3, 42)], (-2, 30), **late(10)),
        soldier("NavMeshSoldier", (-4, 60), [(-6, 60), (-2, 60), (-3, 62)], (-8, 40), **late(18)),
        soldier("NavMeshSoldier", (-20, 62), [(-20, 62), (-19, 64), (-21, 61)], (-20, 16), **late(14)),
        tank_toward((0, 54), 10),
    ]
    return scenery, enemies


def level7():
    # The checkpoint: a tank arms behind the gate early and covers the road with homing shells;
    # soldiers come out of the barracks and the booth in turn, one of them on alert.
    scenery = bounds(26, 76) + [
        flat("Road", 0, 30, 8, 100, ROAD),
        block("GateLeft", -14.5, 30, 3, 3, 3, CONCRETE), block("GateRight", 14.5, 30, 3, 3, 3, CONCRETE),
        block("Barrier", 0, 30, 26, 0.25, 0.25, RED, y=1.0, solid=False),
        house("Booth", -17, 38, 4, 3, h=2.8), house("Barracks", 12, 42, 9, 5),
        sandbags("Blocks1", -4, 18, w=4), sandbags("Blocks2", 4, 16, w=4, yaw=15),
        block("Concrete1", -8, 6, 2, 1.3, 1, CONCRETE), block("Concrete2", 7, 4, 2, 1.3, 1, CONCRETE),
        wall("Blast1", -6, 10, 3, 0.8, h=2.4), wall("Blast2", 8, 22, 3, 0.8, h=2.4),
        sandbags("StartCover", 5, -7, yaw=90), block("StartWall", -4, -2, 3, 2.4, 0.8, CONCRETE),
    ]
    enemies = [
        soldier("NavMeshSoldier", (12, 48), [(10, 48), (15, 48), (14, 50)], (5.5, 45), **late(0)),
        soldier("NavMeshSoldier", (-17, 44), [(-19, 43), (-15, 43), (-16, 45)], (-13.5, 39), **late(5)),
        soldier("NavMeshSoldier", (3, 50), [(1, 51), (5, 51), (4, 49)], (0, 34), **late(10)),
        soldier("NavMeshSoldier", (-6, 52), [(-8, 52), (-4, 52), (-5, 54)], (-3, 36), **late(16)),
        soldier("AlertSoldier", (-10, 46), [(-11, 48), (-8, 48), (-9, 45)], (-9, 20)),
        soldier("AlertSoldier", (-22, 56), [(-22, 56), (-23, 58), (-21, 55)], (-22, 14)),
        tank_toward((4, 52), 8),
    ]
    return scenery, enemies


def level8():
    # The depot: two tanks, one arming early behind the fuel tanks, one coming in late from the
    # far fence; alerted soldiers rush the pumps while others fire from the office and drums.
    scenery = bounds(28, 100) + [
        cylinder("FuelTank1", -10, 40, 3, 5, FUEL), cylinder("FuelTank2", 10, 42, 3, 5, FUEL),
        cylinder("FuelTank3", 0, 52, 3.5, 6, FUEL),
        block("Pipe", 0, 42, 20, 0.5, 0.5, METAL, y=1.5, solid=False),
        house("Office", -14, 22, 6, 5, h=3.4), house("Pumps", 13, 20, 5, 4, h=2.8),
        crates("Drums", -3, 16), sandbags("Sandbags1", 4, 20.5, w=4), sandbags("Sandbags2", -6, 25.5, w=4),
        block("Fence", 0, 135, 50, 2.2, 0.3, METAL), sandbags("StartCover", -7, -7, yaw=90), crates("StartCrates", 6, 0),
        wall("StartWall", -5, -1, 3, 0.8, h=2.4), wall("MidWall", 5, 9, 3, 0.8, h=2.4),
    ]
    enemies = [
        soldier("NavMeshSoldier", (-14, 28), [(-16, 28), (-12, 28), (-13, 30)], (-10, 24.5), **late(0)),
        soldier("NavMeshSoldier", (6, 36), [(5, 34), (2, 36), (4, 37)], (4, 22), **late(5)),
        soldier("NavMeshSoldier", (-4, 46), [(-6, 46), (-2, 46), (-3, 48)], (-5, 30), **late(10)),
        soldier("AlertSoldier", (-12, 32), [(-12, 34), (-9, 34), (-10, 31)], (-8, 18)),
        soldier("AlertSoldier", (12, 30), [(12, 32), (9, 32), (10, 29)], (8.5, 14)),
        soldier("AlertSoldier", (-22, 62), [(-22, 62), (-21, 64), (-23, 61)], (-22, 12)),
        tank_toward((6, 55), 4),
        tank_toward((8, 60), 30),
    ]
    return scenery, enemies


def level9():
    # The pass: cliffs on both sides and only rocks between; squads on alert fire from the
    # ledges while two tanks grind up the pass, the second far behind the first.
    scenery = bounds(13, 108) + [
        block("CliffWest", -16, 35, 8, 12, 90, DARK_ROCK), block("CliffEast", 16, 35, 8, 12, 90, DARK_ROCK),
        block("LedgeWest", -10.5, 36, 3, 1.2, 12, ROCK), block("LedgeEast", 10.5, 32, 3, 1.2, 12, ROCK),
        block("Rock1", -4, 12, 2.5, 2.0, 2, ROCK, yaw=30), block("Rock2", 4, 20, 3, 2.2, 2, ROCK, yaw=-20),
        block("Rock3", -2, 30, 2.5, 1.4, 2, ROCK), block("Rock4", -8, 46, 3, 2.4, 2.5, ROCK),
        block("Rock5", 6, 50, 3, 2.4, 2.5, ROCK),
        flat("Snow", 0, 35, 24, 80, [0.85, 0.87, 0.9]),
        sandbags("StartCover", 5, -7, yaw=90), block("StartRock", -4, -2, 2.5, 1.2, 2, ROCK),
    ]
    enemies = [
        soldier("NavMeshSoldier", (-6, 40), [(-6, 43), (-3, 43), (-4, 40)], (-5, 27), **late(0)),
        soldier("NavMeshSoldier", (6, 44), [(6, 46), (3, 46), (4, 43)], (5, 31), **late(5)),
        soldier("NavMeshSoldier", (2, 58), [(0, 58), (4, 58), (3, 60)], (2, 44), **late(12)),
        soldier("AlertSoldier", (-3, 50), [(-4, 52), (0, 52), (-2, 49)], (-5, 24)),
        soldier("AlertSoldier", (2, 53), [(1, 54), (4, 55), (3, 52)], (3, 28)),
        soldier("AlertSoldier", (0, 56), [(-2, 58), (2, 56), (0, 55)], (1, 38)),
        soldier("NavMeshSoldier", (-4, 65), [(-5, 64), (-2, 64), (-3, 66)], (-6.5, 36), **late(24)),
        soldier("AlertSoldier", (8, 72), [(8, 72), (8.3, 74), (8.2, 70)], (8, 22)),
        tank_toward((8.5, 56), 4),
        tank_toward((4, 64), 36),
        tank_toward((-4, 70), 20),
    ]
    return scenery, enemies


def level10():
    # The ridge: every kind of enemy, in waves. Alerted soldiers rush the lines at once, the
    # bunkers' soldiers follow, two tanks arm on the crest early and a third comes over the far
    # slope a minute in; patrols walk the low ground.
    scenery = bounds(28, 100, gap=(60, 76)) + [
        flat("Crest1", 0, 36, 44, 10, [0.4, 0.45, 0.3]),
        flat("Crest2", 0, 44, 44, 8, [0.38, 0.43, 0.28]),
        block("Bunker", -11, 50, 6, 2.4, 3, CONCRETE), block("BunkerSlit", -11, 48.45, 4, 0.3, 0.1, [0.1, 0.1, 0.1], y=1.4, solid=False),
        block("Bunker2", 12, 50, 6, 2.4, 3, CONCRETE),
        house("CommandPost", 0, 54, 8, 5, h=3.6),
        sandbags("Line1", -4, 26, w=4), sandbags("Line2", 5, 24, w=4, yaw=15), sandbags("Line3", -12, 22, w=3),
        block("Rock1", 15, 4, 3, 2.2, 2.5, ROCK), block("Rock2", -9, 8, 3, 2.2, 2, ROCK),
        wall("MidWall", 4, 14, 3, 0.8, h=2.4),
        sandbags("StartCover", 6, -7, yaw=90), crates("StartCrates", -5, 0),
        tree("Tree1", -19, 6), tree("Tree2", 19, 4), tree("Tree3", -19, 44), tree("Tree4", 20, 48),
    ]
    enemies = [
        soldier("NavMeshSoldier", (-11, 56), [(-13, 56), (-9, 56), (-10, 58)], (-6.5, 51), **late(0)),
        soldier("NavMeshSoldier", (12, 56), [(14, 56), (10, 56), (11, 58)], (7.5, 51), **late(0)),
        soldier("NavMeshSoldier", (-3, 60), [(-5, 60), (-1, 60), (-2, 62)], (-5.5, 56), **late(8)),
        soldier("NavMeshSoldier", (4, 61), [(2, 61), (6, 61), (5, 63)], (5.5, 56), **late(30)),
        soldier("AlertSoldier", (-12, 40), [(-12, 42), (-9, 42), (-10, 39)], (-9, 18)),
        soldier("AlertSoldier", (12, 40), [(12, 42), (9, 42), (10, 39)], (10, 20)),
        soldier("AlertSoldier", (0, 46), [(-2, 47), (2, 47), (0, 45)], (0, 30)),
        soldier("PatrolSoldier", (-10, 14), [(-14, 14), (-6, 16), (-10, 18)]),
        soldier("PatrolSoldier", (12, 16), [(16, 14), (8, 16), (12, 12)]),
        tank_toward((-8, 58), 8),
        tank_toward((8, 58), 8),
        soldier("NavMeshSoldier", (-21, 80), [(-21, 80), (-22, 82), (-20.5, 79)], (-21, 30), **late(45)),
        tank((-200, 70), (-2, 64), yaw=90),
    ]
    return scenery, enemies


LEVELS = [
    (level1, "Level 1: Outpost",
     "Two soldiers walk their rounds behind the outpost at the end of the road, out of sight from "
     "where you start. Walk up the road and find them: one hit drops a man. They keep to their "
     "rounds for most of a minute, then fire from the outpost's corners."),
    (level2, "Level 2: Supply Road",
     "Three soldiers guard the supply road: one at the road block, one behind the depot, one behind "
     "the barn. From about ten seconds in they leave their rounds one by one and fire from the road "
     "block and the corners of the buildings. Push up the road and clear the yard."),
    (level3, "Level 3: River Crossing",
     "A soldier fires from the far end of the bridge as soon as you arrive, and three more come out "
     "from behind the guard house, the boathouse and the far bank within twenty seconds. Two "
     "unarmed guards walk the near bank. Cross under fire and take them all."),
    (level4, "Level 4: Radio Hill",
     "Five soldiers hold the hill round the radio mast: one fires from the trenches at once, the "
     "others take their places beside the hut, the bunker and the mast over the next twenty seconds. "
     "From that far every shot is a hard one: close in from cover to cover."),
    (level5, "Level 5: Quarry",
     "The quarry is awake: one soldier runs for the rocks the moment you arrive, four on alert follow "
     "five seconds later, one of them down the west wall to your flank, and two more come down from "
     "the far wall after that. A worker walks the floor. Keep the rocks between you."),
    (level6, "Level 6: Tank Road",
     "The first tank rolls out from behind the ridge within seconds and stops on the road with its "
     "gun laid on you: each homing shell takes 10 or more. Five soldiers fight from the farm, the "
     "barn and the fields. Five hits on the hull burn the tank out."),
    (level7, "Level 7: Checkpoint",
     "A tank drives up behind the gate and shells the road within seconds. Four soldiers come "
     "through the gate and out of the barracks and the booth one after another, and two on alert "
     "run at you, one down the west side to your flank. Silence the tank or keep moving."),
    (level8, "Level 8: Fuel Depot",
     "Two tanks: one arms between the fuel tanks at once, the other comes in from the far fence a "
     "quarter of a minute later. Three soldiers on alert rush the pumps, the office and the west "
     "fence, and three more fire from behind the office and the sandbags. Every shell costs you dearly."),
    (level9, "Level 9: Mountain Pass",
     "Cliffs close the pass and the rocks at its foot stop little. Four soldiers on alert fire from "
     "the ledges and the snow, four more come down the pass in turn, and three tanks grind up it, "
     "the last well behind the first. One wrong step ends the run."),
    (level10, "Level 10: The Ridge",
     "The last stand, in waves: three soldiers on alert rush the sandbag lines, two open fire from "
     "the bunkers at once and three more follow over the next minute. Two tanks arm on the crest "
     "early; a third comes from the west a minute and a half in. Patrols walk the low ground."),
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
