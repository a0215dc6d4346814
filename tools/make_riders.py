#!/usr/bin/env python3
"""Writes the rider templates assets/templates/riders/Rider0..2.json.

The riders share one build (collider layout, wheel tuning, ride numbers) and differ in their
bicycle, jersey and helmet materials. Run from anywhere; the files are rewritten in place.
"""
import math
import os

from scenegen import mesh_renderer, transform, write_json

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "assets", "templates", "riders")

# Indexed like the rider selection menu: the bicycle material of rider i is CYCLES[i].
CYCLES = ["CycleRed", "CycleBlue", "CycleGreen"]
LOOKS = [
    {"name": "Rider0", "jersey": "Shirt", "helmet": "Helmet", "pants": "Pants"},
    {"name": "Rider1", "jersey": "CycleYellow", "helmet": "CycleBlue", "pants": "Pants"},
    {"name": "Rider2", "jersey": "CyclePink", "helmet": "CycleBlack", "pants": "Seat"},
]

WHEEL_RADIUS = 0.35
WHEEL_BASE = 0.55          # hubs at z = -0.55 and +0.55 (the rider's own forward is +z)


def obj(name, pos=(0, 0, 0), rot=(0, 0, 0), scale=None, components=None, children=None, active=True, tag=None):
    o = {"name": name, "transform": transform(pos, rot, scale)}
    if tag:
        o["tag"] = tag
    if not active:
        o["active"] = False
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def rod(name, a, b, diameter, material, x=0.0, shape="Cylinder"):
    """A cylinder (or capsule) from a to b, both (z, y) in the rider's side plane, at depth x."""
    dz, dy = b[0] - a[0], b[1] - a[1]
    length = math.hypot(dz, dy)
    # Turning about x by t takes the shape's +y to (0, cos t, sin t).
    tilt = math.degrees(math.atan2(dz, dy))
    mid = (x, (a[1] + b[1]) / 2, (a[0] + b[0]) / 2)
    half = length / 2 if shape == "Cylinder" else (length + diameter) / 2
    return obj(name, mid, (tilt, 0, 0), (diameter, half, diameter), [mesh_renderer(shape, [material])])


def ball(name, at, size, material, x=0.0):
    return obj(name, (x, at[1], at[0]), scale=size, components=[mesh_renderer("Sphere", [material])])


def block(name, at, size, material, x=0.0, rot=(0, 0, 0)):
    return obj(name, (x, at[1], at[0]), rot, size, [mesh_renderer("Box", [material])])


def knee(hip, foot, thigh, shin, forward=True):
    """The knee of a two-bone leg from hip to foot, bending towards +z."""
    dz, dy = foot[0] - hip[0], foot[1] - hip[1]
    d = min(math.hypot(dz, dy), thigh + shin - 1e-3)
    a = (thigh * thigh - shin * shin + d * d) / (2 * d)
    h = math.sqrt(max(thigh * thigh - a * a, 0))
    ux, uy = dz / d, dy / d
    px, py = hip[0] + a * ux, hip[1] + a * uy
    s = 1 if forward else -1
    # Perpendicular pointing forward-ish (+z) for a sitting rider.
    return (px - s * uy * h, py + s * ux * h)


def figure(name, look, pose):
    """The rider's body in a pose: hips, shoulders, head and hands given as (z, y)."""
    hip, shoulder, head, hand = pose["hip"], pose["shoulder"], pose["head"], pose["hand"]
    parts = [
        rod("Torso", hip, shoulder, 0.3, look["jersey"], shape="Capsule"),
        ball("Head", head, (0.24, 0.26, 0.25), "Skin"),
        ball("Helmet", (head[0] - 0.01, head[1] + 0.06), (0.28, 0.2, 0.32), look["helmet"]),
        block("Visor", (head[0] + 0.13, head[1] + 0.07), (0.2, 0.03, 0.1), look["helmet"]),
        ball("Hips", hip, (0.3, 0.2, 0.26), look["pants"]),
    ]
    crank_centre = (-0.05, 0.33)
    for side, x, angle in (("Right", 0.13, 20), ("Left", -0.13, 200)):
        a = math.radians(angle)
        pedal = (crank_centre[0] + 0.17 * math.cos(a), crank_centre[1] + 0.17 * math.sin(a))
        k = knee(hip, pedal, 0.44, 0.42)
        parts += [
            rod("Thigh" + side, hip, k, 0.15, look["pants"], x, "Capsule"),
            rod("Shin" + side, k, pedal, 0.11, look["pants"], x, "Capsule"),
            block("Shoe" + side, (pedal[0] + 0.04, pedal[1] + 0.02), (0.1, 0.08, 0.2), "Shoe", x),
        ]
        elbow = pose["elbow"]
        parts += [
            rod("UpperArm" + side, shoulder, elbow, 0.1, look["jersey"], x * 1.25, "Capsule"),
            rod("Forearm" + side, elbow, hand, 0.085, "Skin", x * 1.35, "Capsule"),
        ]
    return obj(name, children=parts, active=(name == "PedalPose"))


PEDAL = {"hip": (-0.24, 1.02), "shoulder": (0.06, 1.5), "head": (0.16, 1.74), "elbow": (0.2, 1.28), "hand": (0.33, 1.1)}
DUCK = {"hip": (-0.3, 0.98), "shoulder": (0.2, 1.2), "head": (0.38, 1.3), "elbow": (0.16, 1.0), "hand": (0.33, 1.08)}


def bicycle(cycle):
    R, F = (-WHEEL_BASE, WHEEL_RADIUS), (WHEEL_BASE, WHEEL_RADIUS)
    B = (-0.05, 0.33)            # bottom bracket
    S = (-0.24, 0.9)             # seat cluster
    H1, H2 = (0.36, 0.92), (0.41, 0.74)
    parts = [
        rod("DownTube", B, H2, 0.075, cycle),
        rod("SeatTube", B, S, 0.06, cycle),
        rod("TopTube", S, H1, 0.055, cycle),
        rod("HeadTube", H2, H1, 0.08, cycle),
    ]
    for side, x in (("R", 0.05), ("L", -0.05)):
        parts += [
            rod("ChainStay" + side, B, R, 0.035, cycle, x),
            rod("SeatStay" + side, S, R, 0.03, cycle, x),
            rod("Fork" + side, H2, F, 0.035, cycle, x),
        ]
    parts += [
        rod("SeatPost", S, (-0.26, 1.0), 0.035, "Metal"),
        block("Saddle", (-0.25, 1.02), (0.13, 0.05, 0.26), "Seat"),
        rod("Stem", H1, (0.33, 1.07), 0.035, "Metal"),
        obj("Handlebar", (0, 1.08, 0.34), (0, 0, 90), (0.035, 0.27, 0.035), [mesh_renderer("Cylinder", ["Metal"])]),
        obj("GripR", (0.25, 1.08, 0.34), (0, 0, 90), (0.05, 0.05, 0.05), [mesh_renderer("Cylinder", ["Seat"])]),
        obj("GripL", (-0.25, 1.08, 0.34), (0, 0, 90), (0.05, 0.05, 0.05), [mesh_renderer("Cylinder", ["Seat"])]),
        obj("Chainring", (0.07, B[1], B[0]), (0, 0, 90), (0.19, 0.012, 0.19), [mesh_renderer("Cylinder", ["Seat"])]),
        rod("CrankR", B, (B[0] + 0.16, B[1] + 0.06), 0.03, "Metal", 0.1),
        rod("CrankL", B, (B[0] - 0.16, B[1] - 0.06), 0.03, "Metal", -0.1),
        rod("ChainTop", (B[0], B[1] + 0.1), (R[0], R[1] + 0.04), 0.012, "Tyre", 0.075),
        rod("ChainBottom", (B[0], B[1] - 0.1), (R[0], R[1] - 0.04), 0.012, "Tyre", 0.075),
    ]
    return parts


def wheel_visual(name, z):
    # The visual's own z is the axle (the rider's x), so the per-frame spin about z rolls it.
    return obj(name, (0, WHEEL_RADIUS, z), (0, 90, 0), components=[mesh_renderer("Wheel", ["Tyre", "Metal"])])


def wheel_collider(name, z):
    return obj(name, (0, 0.68, z), components=[{
        "type": "WheelCollider", "radius": WHEEL_RADIUS, "suspensionDistance": 0.4,
        "spring": 50000, "damper": 15000, "forceAppPointDistance": 0.5,
        "forwardFriction": 1.8, "sidewaysFriction": 1}])


def rider(index, look):
    name = look["name"]
    cycle = CYCLES[index]
    p = name + "/"
    model = obj("Model", rot=(0, 90, 0), children=
                bicycle(cycle) + [wheel_visual("WheelBack", -WHEEL_BASE), wheel_visual("WheelFront", WHEEL_BASE),
                                  figure("PedalPose", look, PEDAL), figure("DuckPose", look, DUCK)])
    mesh_path = p + "MeshPivot/BikeMesh"
    root = obj(name, (0, 0.05, 0), (0, 90, 0), tag="Player", components=[
        {"type": "RigidBody", "mass": 700, "angularDrag": 0.01, "centerOfMass": [0, 0.5, 0],
         "freezePositionZ": True, "freezeRotationX": True, "freezeRotationY": True},
        {"type": "Animator"},
        {"type": "RiderPose", "pedalPose": mesh_path + "/Model/PedalPose", "duckPose": mesh_path + "/Model/DuckPose",
         "duckSeconds": 0.9},
        {"type": "PlayerController",
         "backWheel": p + "BackWheel", "frontWheel": p + "FrontWheel",
         "maxSpeed": 15, "deathHeight": -3, "MovingSpeed": 5, "JumpMovingSpeed": 11, "jumpHeight": 6.5,
         "onAirAngularDrag": 10, "onAirRestRotationSpeed": 6,
         "PlayerAnim": name, "CharacterCollider": p + "CharacterCollider",
         "CycleMaterials": CYCLES, "CycleRenderer": mesh_path + "/Model/DownTube",
         "wheels": [mesh_path + "/Model/WheelBack", mesh_path + "/Model/WheelFront"],
         "bikeMeshTrans": mesh_path, "PlayerBody": mesh_path + "/Model/PedalPose"},
        {"type": "PlayerCollisions", "CycleCollider": p + "CycleCollider",
         "CharacterCollider": p + "CharacterCollider", "PlayerAnim": name},
    ], children=[
        obj("CycleCollider", components=[{"type": "BoxCollider", "size": [0.3, 0.5, 1.5], "center": [0, 0.6, 0]}]),
        obj("CharacterCollider", components=[{"type": "CapsuleCollider", "radius": 0.25, "height": 1.0,
                                              "center": [0, 1.35, -0.1]}]),
        wheel_collider("BackWheel", -WHEEL_BASE),
        wheel_collider("FrontWheel", WHEEL_BASE),
        # The wobble turns the mesh about its own x: under this pivot that is the bike's
        # forward axis, so the bike rocks from side to side while it is pedalled.
        # The rider is drawn between physics ticks (the body moves on ticks only).
        obj("MeshPivot", rot=(0, -90, 0), components=[{"type": "TickSmoothing"}],
            children=[obj("BikeMesh", children=[model])]),
    ])
    return {"objects": [root]}


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for i, look in enumerate(LOOKS):
        path = os.path.join(OUT, look["name"] + ".json")
        write_json(path, rider(i, look))
        print("wrote", os.path.normpath(path))
