#!/usr/bin/env python3
"""Writes the enemy templates under assets/resources:

- HumanBody: a biped skeleton with bone colliders tagged for the body-hit rule, visible parts,
  a rifle with its muzzle and flash, and the soldiers' clips;
- NavMeshSoldier, AlertSoldier, PatrolSoldier: a soldier on the human body with its patrol
  points and firing position beside it (not under it: the soldier walks away from them);
- TankBody, TankWreck and Tank: the tank with its hull collider, gun, muzzle and burning effect,
  and beside it its firing position holding the wreck (outside the tank's tree), which takes the
  tank's place when it is revealed;
- Bullet, TankBullet, Explosion and HumanRagdoll.

A level places one instance per enemy and moves its points with overrides
(docs/enemy-templates.md). Run from anywhere; the output is checked in and `ridgeline check`
verifies it (bone depths, clip bones, the soldiers' references).

  scripts/make_bodies.py            # rewrites the files
  scripts/make_bodies.py --check    # exit 1 when a file differs from what this would write
"""
import json
import math
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
RESOURCES = ROOT / "assets" / "resources"

# Layers of assets/config/physics.json.
HITBOX_LAYER = 2   # "EnemyHitBox"
BULLET_LAYER = 3   # "EnemyBullet"
SHELL_LAYER = 4    # "TankShell"
EFFECTS_LAYER = 5  # "Effects"

UNIFORM = [0.28, 0.33, 0.22]
SKIN = [0.86, 0.68, 0.55]
BOOTS = [0.15, 0.13, 0.1]
GUNMETAL = [0.12, 0.12, 0.13]
HELMET = [0.24, 0.29, 0.2]


def mesh(name, mesh_kind, color, position, scale, rotation=None):
    o = {"name": name, "position": position, "scale": scale,
         "components": [{"type": "MeshRenderer", "fields": {"mesh": mesh_kind, "color": color}}]}
    if rotation:
        o["rotation"] = rotation
    return o


def bone(name, position, children=(), tag=None, collider=None, visual=None):
    o = {"name": name, "position": position}
    if tag:
        o["tag"] = tag
        o["layer"] = HITBOX_LAYER
    comps = []
    if collider:
        comps.append(collider)
    if comps:
        o["components"] = comps
    kids = list(children)
    if visual:
        kids.insert(0, visual)
    if kids:
        o["children"] = kids
    return o


def capsule(radius, height, center):
    return {"type": "CapsuleCollider", "fields": {"radius": radius, "height": height, "axis": "Y", "center": center}}


def box(size, center):
    return {"type": "BoxCollider", "fields": {"size": size, "center": center}}


def sphere(radius, center):
    return {"type": "SphereCollider", "fields": {"radius": radius, "center": center}}


def arm(side):
    s = -1 if side == "L" else 1
    forearm = bone(f"Forearm_{side}", [0, -0.29, 0], tag="Forearm",
                   collider=capsule(0.05, 0.3, [0, -0.13, 0]),
                   visual=mesh("Mesh", "Capsule", UNIFORM, [0, -0.13, 0], [0.09, 0.14, 0.09]),
                   children=[bone(f"Hand_{side}", [0, -0.27, 0],
                                  visual=mesh("Mesh", "Box", SKIN, [0, -0.05, 0], [0.07, 0.1, 0.04]))])
    upper = bone(f"UpperArm_{side}", [s * 0.05, 0, 0], tag="UpperArm",
                 collider=capsule(0.06, 0.32, [0, -0.14, 0]),
                 visual=mesh("Mesh", "Capsule", UNIFORM, [0, -0.14, 0], [0.11, 0.15, 0.11]),
                 children=[forearm])
    shoulder = bone(f"Shoulder_{side}", [s * 0.1, 0, 0], children=[upper])
    return bone(f"Clavicle_{side}", [s * 0.06, 0.2, 0], children=[shoulder])


def leg(side):
    s = -1 if side == "L" else 1
    toe = bone(f"Toe_{side}", [0, -0.04, 0.1], tag="Toe", collider=box([0.1, 0.07, 0.12], [0, 0, 0.03]),
               visual=mesh("Mesh", "Box", BOOTS, [0, 0, 0.03], [0.1, 0.07, 0.12]))
    foot = bone(f"Foot_{side}", [0, -0.43, 0], visual=mesh("Mesh", "Box", BOOTS, [0, -0.03, 0.02], [0.11, 0.09, 0.14]),
                children=[toe])
    calf = bone(f"Calf_{side}", [0, -0.44, 0], tag="Calf", collider=capsule(0.065, 0.44, [0, -0.21, 0]),
                visual=mesh("Mesh", "Capsule", UNIFORM, [0, -0.21, 0], [0.12, 0.21, 0.12]), children=[foot])
    thigh = bone(f"Thigh_{side}", [0, 0, 0], tag="Thigh", collider=capsule(0.08, 0.46, [0, -0.22, 0]),
                 visual=mesh("Mesh", "Capsule", UNIFORM, [0, -0.22, 0], [0.15, 0.22, 0.15]), children=[calf])
    return bone(f"Hip_{side}", [s * 0.1, -0.04, 0], children=[thigh])


def rifle():
    flash = {"name": "MuzzleFlash", "active": False, "children": [
        mesh("Flare", "Sphere", [1.0, 0.85, 0.3], [0, 0, 0.05], [0.12, 0.12, 0.2])],
        "components": [{"type": "ParticleBurst", "fields": {
            "count": 8, "lifetime": 0.08, "speed": 3.0, "color": [1.0, 0.8, 0.3], "size": 0.04, "playOnAwake": True}}]}
    muzzle = {"name": "Muzzle", "position": [0, 0.02, 0.42], "children": [flash]}
    return {"name": "Rifle", "position": RIFLE_AT, "children": [
        mesh("Body", "Box", GUNMETAL, [0, 0, 0], [0.05, 0.08, 0.5]),
        mesh("Barrel", "Cylinder", GUNMETAL, [0, 0.02, 0.3], [0.025, 0.06, 0.025], rotation=[90, 0, 0]),
        mesh("Stock", "Box", GUNMETAL, [0, -0.02, -0.3], [0.04, 0.1, 0.14]),
        muzzle]}


def skeleton():
    head = bone("Head", [0, 0.08, 0], tag="Head", collider=sphere(0.12, [0, 0.11, 0.01]),
                visual=mesh("Mesh", "Sphere", SKIN, [0, 0.11, 0.01], [0.22, 0.25, 0.23]),
                children=[mesh("Helmet", "Sphere", HELMET, [0, 0.17, 0], [0.26, 0.16, 0.28])])
    neck = bone("Neck", [0, 0.24, 0], children=[head])
    chest = bone("Chest", [0, 0.18, 0], visual=mesh("Mesh", "Box", UNIFORM, [0, 0.08, 0], [0.38, 0.26, 0.22]),
                 children=[neck, arm("L"), arm("R"), rifle()])
    spine = bone("Spine", [0, 0.1, 0], tag="Spine", collider=box([0.34, 0.34, 0.22], [0, 0.14, 0]),
                 visual=mesh("Mesh", "Box", UNIFORM, [0, 0.06, 0], [0.32, 0.2, 0.2]), children=[chest])
    pelvis = bone("Pelvis", [0, 0.98, 0], tag="Pelvis", collider=box([0.32, 0.18, 0.2], [0, 0, 0]),
                  visual=mesh("Mesh", "Box", UNIFORM, [0, 0, 0], [0.32, 0.18, 0.2]),
                  children=[spine, leg("L"), leg("R")])
    return {"name": "Model", "children": [{"name": "Armature", "children": [pelvis]}]}


# --- Clips -------------------------------------------------------------------------------------
# Bone paths below the body's root.
P = "Model/Armature/Pelvis"
BONES = {
    "Pelvis": P,
    "Spine": f"{P}/Spine",
    "Chest": f"{P}/Spine/Chest",
    "Neck": f"{P}/Spine/Chest/Neck",
    "Head": f"{P}/Spine/Chest/Neck/Head",
}
for side in "LR":
    BONES[f"UpperArm_{side}"] = f"{P}/Spine/Chest/Clavicle_{side}/Shoulder_{side}/UpperArm_{side}"
    BONES[f"Forearm_{side}"] = BONES[f"UpperArm_{side}"] + f"/Forearm_{side}"
    BONES[f"Thigh_{side}"] = f"{P}/Hip_{side}/Thigh_{side}"
    BONES[f"Calf_{side}"] = BONES[f"Thigh_{side}"] + f"/Calf_{side}"
    BONES[f"Foot_{side}"] = BONES[f"Calf_{side}"] + f"/Foot_{side}"

PELVIS_HEIGHT = 0.98


def r(x):
    return round(x, 4)


def wave(length, keys, fn):
    """Keys at `keys` even steps over `length` seconds (both ends), fn(phase 0..1) -> [x, y, z]."""
    out = []
    for i in range(keys + 1):
        ph = i / keys
        v = fn(ph)
        out.append([r(length * ph)] + [r(c) for c in v])
    return out


def cycle_clip(name, length, stride, knee, arm_swing, lean, bob, speed=1.0, keys=8):
    """A walking or running cycle: legs and arms swing in opposite phase, knees bend on the way
    forward, the pelvis bobs twice a cycle."""
    tr = []
    sin = lambda ph, shift=0.0: math.sin(2 * math.pi * (ph + shift))
    for side, shift in (("L", 0.0), ("R", 0.5)):
        # Negative X swings a hanging limb forward.
        tr.append({"bone": BONES[f"Thigh_{side}"], "rotation": wave(length, keys, lambda ph, s=shift: [-stride * sin(ph, s), 0, 0])})
        tr.append({"bone": BONES[f"Calf_{side}"], "rotation": wave(length, keys, lambda ph, s=shift: [knee * max(0.0, sin(ph, s + 0.25)) + 4, 0, 0])})
        tr.append({"bone": BONES[f"Foot_{side}"], "rotation": wave(length, keys, lambda ph, s=shift: [-0.3 * stride * sin(ph, s), 0, 0])})
        # The hands stay on the rifle; the arms sway with the stride.
        upper, fore = RIGHT_ON_GRIP if side == "R" else LEFT_ON_FOREGRIP
        tr.append({"bone": BONES[f"UpperArm_{side}"], "rotation": wave(length, keys, lambda ph, u=upper: [u[0] + 0.15 * arm_swing * sin(ph, 0.25), u[1], u[2]])})
        tr.append({"bone": BONES[f"Forearm_{side}"], "rotation": wave(length, keys, lambda ph, f=fore: f)})
    tr.append({"bone": BONES["Spine"], "rotation": wave(length, keys, lambda ph: [lean, 4 * sin(ph), 0])})
    tr.append({"bone": BONES["Pelvis"], "position": wave(length, keys, lambda ph: [0, PELVIS_HEIGHT - bob * abs(math.cos(math.pi * 2 * ph)), 0]),
               "rotation": wave(length, keys, lambda ph: [0, -5 * sin(ph), 0])})
    return {"name": name, "speed": speed, "wrap": "Loop", "length": length, "tracks": tr}


# Arm angles that put the hands on the rifle hanging at the chest (found by a two-bone search
# over the skeleton's arm lengths): the right hand on the grip, the left under the fore-end, the
# left again on the magazine when reloading.
RIGHT_ON_GRIP = ([-32, 0, 26], [-116, -58, 0])
LEFT_ON_FOREGRIP = ([-71, 0, 30], [-7, 38, 0])
LEFT_ON_MAGAZINE = ([-39, 0, 10], [-59, 71, 0])


def mix(a, b, t):
    return [x + (y - x) * t for x, y in zip(a, b)]


def held_rifle_arms(recoil_fn, length, keys):
    """Both hands on the rifle; `recoil_fn(phase)` kicks the arms up a little."""
    kick = lambda ph, pose: [pose[0] + recoil_fn(ph) * 6, pose[1], pose[2]]
    return [
        {"bone": BONES["UpperArm_R"], "rotation": wave(length, keys, lambda ph: kick(ph, RIGHT_ON_GRIP[0]))},
        {"bone": BONES["Forearm_R"], "rotation": wave(length, keys, lambda ph: RIGHT_ON_GRIP[1])},
        {"bone": BONES["UpperArm_L"], "rotation": wave(length, keys, lambda ph: kick(ph, LEFT_ON_FOREGRIP[0]))},
        {"bone": BONES["Forearm_L"], "rotation": wave(length, keys, lambda ph: LEFT_ON_FOREGRIP[1])},
    ]


def firing_clip():
    length, keys = 0.8, 8
    kick = lambda ph: max(0.0, 1.0 - ph * 6.0)  # a kick at the start of each cycle, then still
    tr = held_rifle_arms(kick, length, keys)
    # The spine stays still: the rifle hangs on the chest, and its muzzle must point straight ahead.
    tr.append({"bone": BONES["Spine"], "rotation": wave(length, 1, lambda ph: [0, 0, 0])})
    tr.append({"bone": BONES["Head"], "rotation": wave(length, keys, lambda ph: [4, 0, 0])})
    for side, sx in (("L", -1), ("R", 1)):
        tr.append({"bone": BONES[f"Thigh_{side}"], "rotation": wave(length, 1, lambda ph, s=sx: [-10 if s < 0 else 8, 0, 0])})
        tr.append({"bone": BONES[f"Calf_{side}"], "rotation": wave(length, 1, lambda ph: [12, 0, 0])})
    tr.append({"bone": BONES["Pelvis"], "position": wave(length, 1, lambda ph: [0, PELVIS_HEIGHT - 0.03, 0])})
    return {"name": "@-firing_01_standing", "speed": 0.9, "wrap": "Loop", "length": length, "tracks": tr}


def reload_clip():
    length, keys = 2.5, 10
    # The left hand drops to the magazine, swaps it and returns; the right arm keeps the rifle.
    reach = lambda ph: math.sin(math.pi * min(1.0, ph * 1.25)) if ph < 0.8 else 0.0
    tr = [
        {"bone": BONES["UpperArm_R"], "rotation": wave(length, keys, lambda ph: RIGHT_ON_GRIP[0])},
        {"bone": BONES["Forearm_R"], "rotation": wave(length, keys, lambda ph: RIGHT_ON_GRIP[1])},
        {"bone": BONES["UpperArm_L"], "rotation": wave(length, keys, lambda ph: mix(LEFT_ON_FOREGRIP[0], LEFT_ON_MAGAZINE[0], reach(ph)))},
        {"bone": BONES["Forearm_L"], "rotation": wave(length, keys, lambda ph: mix(LEFT_ON_FOREGRIP[1], LEFT_ON_MAGAZINE[1], reach(ph)))},
        {"bone": BONES["Head"], "rotation": wave(length, keys, lambda ph: [25 * reach(ph), -15 * reach(ph), 0])},
        {"bone": BONES["Spine"], "rotation": wave(length, keys, lambda ph: [8 * reach(ph), 0, 0])},
    ]
    return {"name": "@-reload_rifle", "speed": 1.0, "wrap": "Loop", "length": length, "tracks": tr}


# --- Rotations, for placing the dropped rifle -----------------------------------------------------
# Euler degrees are applied Z, then X, then Y, as scene data gives them; matrices act on columns.

def euler_matrix(deg):
    x, y, z = (math.radians(a) for a in deg)
    rx = [[1, 0, 0], [0, math.cos(x), -math.sin(x)], [0, math.sin(x), math.cos(x)]]
    ry = [[math.cos(y), 0, math.sin(y)], [0, 1, 0], [-math.sin(y), 0, math.cos(y)]]
    rz = [[math.cos(z), -math.sin(z), 0], [math.sin(z), math.cos(z), 0], [0, 0, 1]]
    return matmul(ry, matmul(rx, rz))


def matrix_euler(m):
    x = math.asin(max(-1.0, min(1.0, -m[1][2])))
    return [math.degrees(x), math.degrees(math.atan2(m[0][2], m[2][2])), math.degrees(math.atan2(m[1][0], m[1][1]))]


def matmul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]


def apply(m, v):
    return [sum(m[i][k] * v[k] for k in range(3)) for i in range(3)]


def transpose(m):
    return [list(row) for row in zip(*m)]


def normalized(v):
    n = math.sqrt(sum(c * c for c in v))
    return [c / n for c in v]


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def matrix_quat(m):
    """The unit quaternion [w, x, y, z] of a rotation matrix."""
    w = math.sqrt(max(0.0, 1 + m[0][0] + m[1][1] + m[2][2])) / 2
    x = math.copysign(math.sqrt(max(0.0, 1 + m[0][0] - m[1][1] - m[2][2])) / 2, m[2][1] - m[1][2])
    y = math.copysign(math.sqrt(max(0.0, 1 - m[0][0] + m[1][1] - m[2][2])) / 2, m[0][2] - m[2][0])
    z = math.copysign(math.sqrt(max(0.0, 1 - m[0][0] - m[1][1] + m[2][2])) / 2, m[1][0] - m[0][1])
    return [w, x, y, z]


def quat_matrix(q):
    w, x, y, z = q
    return [[1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)],
            [2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)],
            [2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)]]


def slerp_from_identity(q, t):
    """The rotation a fraction t of the way from none to q."""
    angle = math.acos(max(-1.0, min(1.0, q[0])))
    if angle < 1e-6:
        return [1, 0, 0, 0]
    k = math.sin(t * angle) / math.sin(angle)
    return normalized([math.cos(t * angle)] + [c * k for c in q[1:]])


RIFLE_AT = [0.1, 0.1, 0.32]  # the rifle's place on the chest, where it hangs in every other clip


def dropped_rifle(pelvis_at, pelvis_turn, spine_turn):
    """The rifle's place under the chest (position, Euler degrees) that lays it on its side on the
    ground beside the fallen body's right hip, its muzzle toward the head and a little outward,
    for the body's final pose (pelvis position and rotation, spine rotation)."""
    rp = euler_matrix(pelvis_turn)
    rc = matmul(rp, euler_matrix(spine_turn))  # the chest itself does not turn
    chest = [a + b + c for a, b, c in zip(pelvis_at, apply(rp, [0, 0.1, 0]), apply(rc, [0, 0.18, 0]))]
    flat = lambda v: normalized([v[0], 0, v[2]])
    head, side = flat(apply(rc, [0, 1, 0])), flat(apply(rc, [1, 0, 0]))
    at = [chest[0] + 0.42 * side[0] - 0.12 * head[0], 0.03, chest[2] + 0.42 * side[2] - 0.12 * head[2]]
    muzzle = normalized([h * math.cos(math.radians(25)) + s * math.sin(math.radians(25)) for h, s in zip(head, side)])
    up = [0, 1, 0]
    # On its side: the rifle's own X axis points up, its barrel (Z) along the ground.
    world = transpose([up, cross(muzzle, up), muzzle])
    local = matmul(transpose(rc), world)
    position = apply(transpose(rc), [a - b for a, b in zip(at, chest)])
    return position, local


def rifle_drop_track(length, keys, fall, pelvis_at, pelvis_turn, spine_turn):
    """The rifle slips from the hands as the body goes down and lies beside it when it lands."""
    to, turn = dropped_rifle(pelvis_at, pelvis_turn, spine_turn)
    q = matrix_quat(turn)
    drop = lambda ph: min(1.0, max(0.0, (fall(ph) - 0.15) / 0.85))
    return {"bone": RIFLE,
            "position": wave(length, keys, lambda ph: mix(RIFLE_AT, to, drop(ph))),
            "rotation": wave(length, keys, lambda ph: matrix_euler(quat_matrix(slerp_from_identity(q, drop(ph)))))}


def death_clip(name, length, backwards):
    """Knees give, the body tips over (backwards or forwards) and lies still: held at the end. The
    rifle drops from the hands and lies on the ground beside the body."""
    keys = 8
    sign = -1 if backwards else 1
    ease = lambda ph: 1 - (1 - ph) ** 2
    fall = lambda ph: ease(min(1.0, ph / 0.8))
    pelvis_at = lambda ph: [0, PELVIS_HEIGHT - (PELVIS_HEIGHT - 0.14) * fall(ph), -sign * 0.35 * fall(ph)]
    pelvis_turn = lambda ph: [sign * 84 * fall(ph), 0, 6 * fall(ph)]
    spine_turn = lambda ph: [sign * 6 * fall(ph), 0, 0]
    tr = [
        {"bone": BONES["Pelvis"], "position": wave(length, keys, pelvis_at), "rotation": wave(length, keys, pelvis_turn)},
        {"bone": BONES["Spine"], "rotation": wave(length, keys, spine_turn)},
        {"bone": BONES["Head"], "rotation": wave(length, keys, lambda ph: [sign * 20 * fall(ph), 25 * fall(ph), 0])},
    ]
    for side, sx in (("L", -1), ("R", 1)):
        tr.append({"bone": BONES[f"Thigh_{side}"], "rotation": wave(length, keys, lambda ph, s=sx: [-sign * 25 * math.sin(math.pi * fall(ph)) - 10 * fall(ph), 0, s * 10 * fall(ph)])})
        tr.append({"bone": BONES[f"Calf_{side}"], "rotation": wave(length, keys, lambda ph: [50 * math.sin(math.pi * fall(ph)) + 5 * fall(ph), 0, 0])})
        tr.append({"bone": BONES[f"UpperArm_{side}"], "rotation": wave(length, keys, lambda ph, s=sx: [sign * 40 * fall(ph), 0, s * 70 * fall(ph)])})
        tr.append({"bone": BONES[f"Forearm_{side}"], "rotation": wave(length, keys, lambda ph: [-15 * fall(ph), 0, 0])})
    tr.append(rifle_drop_track(length, keys, fall, pelvis_at(1.0), pelvis_turn(1.0), spine_turn(1.0)))
    return {"name": name, "speed": 1.0, "wrap": "ClampForever", "length": length, "tracks": tr}


def clips():
    return [
        cycle_clip("@-walk_03", 1.1, stride=26, knee=35, arm_swing=18, lean=4, bob=0.03),
        cycle_clip("@-run_03", 0.66, stride=42, knee=70, arm_swing=35, lean=14, bob=0.06),
        firing_clip(),
        reload_clip(),
        death_clip("@-death_03", 1.3, backwards=True),
        cycle_clip("@-walk_02", 1.2, stride=22, knee=30, arm_swing=14, lean=2, bob=0.025),
        death_clip("@-death_01", 1.1, backwards=False),
    ]


def body():
    return {
        "template": "HumanBody",
        "object": {
            "name": "HumanBody",
            "components": [
                {"type": "Animation", "fields": {"clip": "@-walk_03", "clips": clips()}},
                {"type": "BoneTagCheck"},
            ],
            "children": [skeleton()],
        },
    }


# Paths below a soldier's root (the HumanBody instance).
RIFLE = f"{P}/Spine/Chest/Rifle"
MUZZLE = f"{RIFLE}/Muzzle"
FLASH = f"{MUZZLE}/MuzzleFlash"
TAGGED_BONES = [BONES["Pelvis"], BONES["Spine"], BONES["Head"]] + [
    BONES[f"{part}_{side}"] + suffix
    for side in "LR"
    for part, suffix in (("UpperArm", ""), ("Forearm", ""), ("Thigh", ""), ("Calf", ""), ("Foot", f"/Toe_{side}"))]


def points(first_positions):
    return [{"name": "Point", "position": p, "components": [{"type": "TPSA_AI_WayPoint"}]} for p in first_positions]


PATROL = [[0, 0, 4], [4, 0, 4], [4, 0, 0]]


def soldier_unit(name, soldier_type, fields):
    """A soldier and its points, side by side under an untagged unit root."""
    soldier_fields = {
        "waypoints": ["Waypoints/Point[0]", "Waypoints/Point[1]", "Waypoints/Point[2]"],
        "FiringPositionWayPoint": ["FiringPoint"],
        "bulletPoint": f"Soldier/{MUZZLE}",
        "muzzleFlash": f"Soldier/{FLASH}",
    }
    soldier_fields.update(fields)
    return {
        "template": name,
        "object": {
            "name": name,
            "children": [
                {"template": "HumanBody", "name": "Soldier", "tag": "Enemy",
                 "components": [{"type": "AudioSource"}, {"type": "NavMeshAgent"},
                                {"type": soldier_type, "fields": soldier_fields}],
                 "overrides": {bone: {"components": [{"type": "Hit_Body"}]} for bone in TAGGED_BONES}},
                {"name": "Waypoints", "children": points(PATROL)},
                {"name": "FiringPoint", "position": [0, 0, 8], "components": [{"type": "DrawGizmosScript"}]},
            ],
        },
    }


def patrol_unit():
    """The patrolling soldier takes the player's hits on one body capsule (its hit-point
    receiver sits on its root), so its bone colliders are switched off."""
    off = {}
    for bone in TAGGED_BONES:
        leaf = bone.rsplit("/", 1)[1]
        kind = "SphereCollider" if leaf == "Head" else "BoxCollider" if leaf in ("Pelvis", "Spine") or leaf.startswith("Toe") else "CapsuleCollider"
        off[bone] = {"components": [{"type": kind, "enabled": False}]}
    return {
        "template": "PatrolSoldier",
        "object": {
            "name": "PatrolSoldier",
            "children": [
                {"template": "HumanBody", "name": "Soldier", "tag": "Enemy", "layer": HITBOX_LAYER,
                 "components": [
                     {"type": "Animation", "fields": {"clip": "@-walk_02"}},
                     {"type": "CapsuleCollider", "fields": {"radius": 0.3, "height": 1.8, "center": [0, 0.9, 0]}},
                     {"type": "Patrolling", "fields": {"waypoints": ["Waypoints/Point[0]", "Waypoints/Point[1]", "Waypoints/Point[2]"]}},
                     {"type": "SoldierDamageManager", "fields": {"hp": 100, "deadbody": ["HumanRagdoll"]}},
                 ],
                 "overrides": off},
                {"name": "Waypoints", "children": points([[0, 0, 6], [6, 0, 6], [6, 0, 0]])},
            ],
        },
    }


OLIVE = [0.3, 0.34, 0.22]
DARK_OLIVE = [0.22, 0.25, 0.16]
TRACKS = [0.1, 0.1, 0.1]
BURNT = [0.08, 0.07, 0.06]


def tank_parts(hull, turret, tracks):
    return [
        mesh("Hull", "Box", hull, [0, 0.7, 0], [2.6, 0.9, 4.6]),
        mesh("TrackL", "Box", tracks, [-1.35, 0.45, 0], [0.5, 0.9, 4.8]),
        mesh("TrackR", "Box", tracks, [1.35, 0.45, 0], [0.5, 0.9, 4.8]),
        {"name": "Turret", "position": [0, 1.35, -0.2], "children": [
            mesh("Dome", "Box", turret, [0, 0.2, 0], [1.7, 0.5, 2.0]),
            {"name": "Gun", "position": [0, 0.25, 1.0], "children": [
                mesh("Barrel", "Cylinder", turret, [0, 0, 1.3], [0.18, 1.3, 0.18], rotation=[90, 0, 0]),
                {"name": "Muzzle", "position": [0, 0, 2.7], "components": [{"type": "DrawGizmosScript"}]},
            ]},
        ]},
    ]


def tank_body():
    return {
        "template": "TankBody",
        "object": {
            "name": "TankBody", "layer": HITBOX_LAYER,
            "components": [{"type": "BoxCollider", "fields": {"size": [2.8, 2.0, 4.8], "center": [0, 1.0, 0]}}],
            "children": tank_parts(OLIVE, DARK_OLIVE, TRACKS),
        },
    }


def tank_wreck():
    smoke = {"name": "Smoke", "position": [0, 2.0, 0], "components": [{"type": "ParticleBurst", "fields": {
        "count": 25, "lifetime": 2.5, "speed": 1.2, "color": [0.2, 0.2, 0.2, 0.8], "size": 0.6, "gravity": -0.8, "loop": True}}]}
    return {"template": "TankWreck", "object": {
        "name": "TankWreck", "layer": 0,
        "components": [{"type": "BoxCollider", "fields": {"size": [2.8, 1.8, 4.8], "center": [0, 0.9, 0]}}],
        "children": tank_parts(BURNT, BURNT, BURNT) + [smoke]}}


def tank_unit():
    fire = {"name": "Fire", "active": False, "position": [0, 1.6, -0.6], "components": [{"type": "ParticleBurst", "fields": {
        "count": 30, "lifetime": 0.9, "speed": 1.5, "color": [1.0, 0.45, 0.1], "size": 0.35, "gravity": -3.0, "loop": True}}]}
    return {
        "template": "Tank",
        "object": {
            "name": "Tank",
            "children": [
                {"template": "TankBody", "name": "Tank", "tag": "Enemy",
                 "components": [
                     {"type": "Hit_Body"},
                     {"type": "TankScript", "fields": {"waypoints": ["FiringPoint"], "fireObject": "Tank/Fire", "destroyedTank": "FiringPoint/Wreck"}},
                     {"type": "TankFireManager", "fields": {"tankBulletPoint": "Tank/Turret/Gun/Muzzle"}},
                 ],
                 "children": [fire]},
                {"name": "FiringPoint", "position": [0, 0, 10], "components": [{"type": "DrawGizmosScript"}],
                 "children": [{"template": "TankWreck", "name": "Wreck", "active": False,
                               "components": [{"type": "WreckPlacement", "fields": {"tank": "Tank"}}]}]},
            ],
        },
    }


def bullet():
    return {"template": "Bullet", "object": {
        "name": "Bullet", "layer": BULLET_LAYER,
        "components": [
            {"type": "Rigidbody", "fields": {"mass": 1, "useGravity": False}},
            {"type": "SphereCollider", "fields": {"radius": 0.05}},
            {"type": "BulletScript"},
        ],
        "children": [mesh("Tracer", "Capsule", [1.0, 0.9, 0.5], [0, 0, 0], [0.04, 0.15, 0.04], rotation=[90, 0, 0])]}}


def tank_bullet():
    return {"template": "TankBullet", "object": {
        "name": "TankBullet", "layer": SHELL_LAYER,
        "components": [
            {"type": "Rigidbody", "fields": {"mass": 5, "useGravity": False}},
            {"type": "SphereCollider", "fields": {"radius": 0.15}},
            {"type": "TankFireScript"},
        ],
        "children": [
            mesh("Shell", "Capsule", [0.35, 0.3, 0.2], [0, 0, 0], [0.2, 0.3, 0.2], rotation=[90, 0, 0]),
            {"name": "Trail", "components": [{"type": "ParticleBurst", "fields": {
                "count": 6, "lifetime": 0.25, "speed": 0.5, "color": [0.8, 0.8, 0.8, 0.6], "size": 0.2, "loop": True}}]},
        ]}}


def explosion():
    return {"template": "Explosion", "object": {
        "name": "Explosion", "layer": EFFECTS_LAYER,
        "components": [
            {"type": "ParticleBurst", "fields": {"count": 80, "lifetime": 0.9, "speed": 7, "color": [1.0, 0.55, 0.15], "size": 0.35, "gravity": 2}},
            {"type": "AudioSource", "fields": {"clip": "ExplosionSound", "playOnAwake": True}},
            {"type": "AutoDestroy", "fields": {"timeToDestroy": 2.0}},
        ],
        "children": [{"name": "Smoke", "components": [{"type": "ParticleBurst", "fields": {
            "count": 30, "lifetime": 1.6, "speed": 2.5, "color": [0.25, 0.25, 0.25, 0.8], "size": 0.7, "gravity": -1}}]}]}}


def human_ragdoll():
    """The fallen body of a dead-body entry: the human body lying as its forward fall ends, its
    bones switched off for shots, removed after a while."""
    off = {}
    for bone in TAGGED_BONES:
        leaf = bone.rsplit("/", 1)[1]
        kind = "SphereCollider" if leaf == "Head" else "BoxCollider" if leaf in ("Pelvis", "Spine") or leaf.startswith("Toe") else "CapsuleCollider"
        off[bone] = {"components": [{"type": kind, "enabled": False}]}
    return {"template": "HumanRagdoll", "object": {
        "template": "HumanBody", "name": "HumanRagdoll",
        "components": [{"type": "Animation", "fields": {"clip": "@-death_01"}},
                       {"type": "AutoDestroy", "fields": {"timeToDestroy": 10.0}}],
        "overrides": off}}


def templates():
    return {
        "HumanBody": body(),
        "NavMeshSoldier": soldier_unit("NavMeshSoldier", "EnemyAINavMesh", {"waitForWalk": True}),
        "AlertSoldier": soldier_unit("AlertSoldier", "EnemyAINavMeshAlert1", {}),
        "PatrolSoldier": patrol_unit(),
        "TankBody": tank_body(),
        "TankWreck": tank_wreck(),
        "Tank": tank_unit(),
        "Bullet": bullet(),
        "TankBullet": tank_bullet(),
        "Explosion": explosion(),
        "HumanRagdoll": human_ragdoll(),
    }


def compact(value, indent=0):
    """JSON with short lists (keys, vectors) kept on one line."""
    pad = "  " * indent
    if isinstance(value, dict):
        if not value:
            return "{}"
        items = [f'{pad}  {json.dumps(k)}: {compact(v, indent + 1)}' for k, v in value.items()]
        return "{\n" + ",\n".join(items) + f"\n{pad}}}"
    if isinstance(value, list):
        if all(not isinstance(v, (dict, list)) for v in value):
            return json.dumps(value)
        if all(isinstance(v, list) and all(not isinstance(x, (dict, list)) for x in v) for v in value):
            return "[" + ", ".join(json.dumps(v) for v in value) + "]"
        items = [f"{pad}  {compact(v, indent + 1)}" for v in value]
        return "[\n" + ",\n".join(items) + f"\n{pad}]"
    return json.dumps(value)


def main():
    check = "--check" in sys.argv[1:]
    stale = []
    for name, data in templates().items():
        out = RESOURCES / f"{name}.json"
        text = compact(data) + "\n"
        if check:
            if not out.exists() or out.read_text() != text:
                stale.append(out)
            continue
        out.parent.mkdir(parents=True, exist_ok=True)
        out.write_text(text)
    for out in stale:
        print(f"{out} is not what {Path(__file__).name} writes; run it", file=sys.stderr)
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
