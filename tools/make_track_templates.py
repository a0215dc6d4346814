#!/usr/bin/env python3
"""Writes the track templates (assets/templates/track/*.json).

Conventions: a piece's root sits where the piece begins, on the road's top (y = 0); the rider
rides along +x at z = 0; the camera looks from negative z. The world's grass lies at y = G
(the ground slabs of the TrackSystem). Scenery blocks are 40 units long and stand behind the
road (z > 10). Everything the rider must clear is written down in OBSTACLE_RULES below and
checked by tests/track/TrackTemplatesTest.cpp.
"""
import math
import os
import random
import sys

from scenegen import mesh_renderer, r3, transform, write_json

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "templates", "track")

# The colours the track asks for -> material names of assets/materials/materials.json.
MAT = {
    "Road": "Track", "Dirt": "TrackEdge", "Grass": "Grass", "Meadow": "Grass", "MeadowDark": "GrassDark",
    "Field": "Track", "Sand": "Track", "Hill": "Hill", "HillDark": "GrassDark", "HillLight": "HillFar",
    "Mountain": "Rock", "Snow": "Snow", "Trunk": "Wood", "Leaves": "Leaves", "LeavesLight": "LeavesLight",
    "Pine": "Pine", "PineLight": "Pine", "Autumn": "LeavesAutumn", "AutumnLight": "Ramp",
    "FlowerPink": "Tinted", "FlowerYellow": "Coin", "Rock": "Rock", "RockLight": "Default", "Stone": "Rock",
    "Wood": "Wood", "WoodLight": "Ramp", "WoodDark": "Seat", "Wall": "Default", "WallWhite": "Snow",
    "WallBlue": "Shirt", "Barn": "Helmet", "Roof": "Flag", "RoofDark": "Pants", "RoofBlue": "Shirt",
    "Window": "Gem", "Hay": "Ramp", "Gold": "Coin", "GoldLight": "Glow", "White": "Snow", "Red": "Flag",
    "Yellow": "Ramp", "Metal": "Metal", "Flag": "Flag", "Stripes": "Flag", "Glow": "Glow", "Water": "Water",
    "Cloud": "Cloud", "GrassTuft": "GrassDark", "Chequer": "FinishWhite",
    "FlagRed": "CycleRed", "FlagBlue": "CycleBlue", "FlagYellow": "CycleYellow", "FlagGreen": "CycleGreen",
}


def m(name):
    return MAT.get(name, name)


# ---- object helpers -------------------------------------------------------------------------

def obj(name, pos=None, rot=None, scale=None, tag=None, comps=None, children=None, active=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if active is not None:
        o["active"] = active
    t = transform(pos, rot, scale)
    if t:
        o["transform"] = t
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def inst(template, name=None, pos=None, rot=None, scale=None, tag=None):
    o = {"template": "track/" + template}
    if name:
        o["name"] = name
    t = transform(pos, rot, scale)
    if t:
        o["transform"] = t
    if tag:
        o["tag"] = tag
    return o


def renderer(mesh, mat, shadows=True):
    mats = mat if isinstance(mat, (list, tuple)) else [mat]
    return mesh_renderer(mesh, [m(x) for x in mats], shadows)


def shape(name, mesh, mat, pos, size, rot=None, shadows=True, comps=None, children=None):
    """A visible built-in shape; size is the world size for Box/Sphere/Wedge/Cone, and
    (diameter, height, diameter) for Cylinder."""
    scale = list(size)
    if mesh == "Cylinder":
        scale = [size[0], size[1] / 2.0, size[2]]
    cs = [renderer(mesh, mat, shadows)] + (comps or [])
    return obj(name, pos=pos, rot=rot, scale=scale, comps=cs, children=children)


def box_collider(size, center=(0, 0, 0), trigger=False):
    c = {"type": "BoxCollider", "size": r3(size)}
    if any(center):
        c["center"] = r3(center)
    if trigger:
        c["isTrigger"] = True
    return c


def write(name, root, comment):
    write_json(os.path.join(OUT, name + ".json"), {"comment": comment, "objects": [root]})


# ---- small props ------------------------------------------------------------------------------

def props():
    write("Coin", obj("Coin", comps=[
        {"type": "SphereCollider", "isTrigger": True, "radius": 0.45},
        {"type": "ObjectRotate", "speedVector": [0, 160, 0], "space": "World"}],
        children=[shape("Disc", "Coin", "Gold", (0, 0, 0), (1.2, 1.2, 1.2))]),
          "A coin: a trigger the rider collects (the name holds \"Coin\"), spinning about the world's up.")

    write("BobbingCoin", obj("BigCoin", comps=[
        {"type": "SphereCollider", "isTrigger": True, "radius": 0.55},
        {"type": "TrignometricMovement", "movementMode": "Vertical", "Frequency": [0, 3, 0],
         "Distance": [0, 0.3, 0]}],
        children=[obj("Spin", comps=[{"type": "ObjectRotate", "speedVector": [0, 220, 0], "space": "World"}],
                      children=[shape("Disc", "Coin", "Gold", (0, 0, 0), (1.7, 1.7, 1.7)),
                                shape("Gleam", "Coin", "GoldLight", (0, 0, 0), (0.9, 0.9, 2.2), shadows=False)])]),
          "A big coin that hovers up and down over its place.")

    # The save point: where the rider comes back after a crash (its position), a tall trigger
    # across the road, and a checkpoint flag behind the road that waves.
    write("SavePoint", obj("SavePoint", tag="sevePoint", comps=[
        box_collider((0.6, 7, 4.4), center=(0, 1.5, 0), trigger=True)],
        children=[
            shape("Base", "Cylinder", "Stone", (0, G - 0.95, 2.6), (0.7, 0.1, 0.7)),
            shape("Pole", "Cylinder", "White", (0, (G - 1 + 2.3) / 2, 2.6), (0.1, 2.3 - (G - 1), 0.1)),
            obj("FlagPivot", pos=(0, 2.1, 2.6), comps=[
                {"type": "pingPongRotate", "InvokeTime": [1, 1.4], "rotateSpeed": 14, "catchUpSpeed": 2}],
                children=[shape("Flag", "Box", "Flag", (0.55, 0, 0), (1.1, 0.65, 0.04))]),
            obj("Lamp", pos=(0, 2.35, 2.6), comps=[
                {"type": "TrignometricScale", "Speed": [0.06, 0.06, 0.06], "Frequency": [4, 4, 4]}],
                children=[shape("Bulb", "Sphere", "Glow", (0, 0, 0), (0.28, 0.28, 0.28), shadows=False)]),
            shape("Stripe", "Box", "Flag", (0, -0.995, 0), (0.35, 0.01, 3.0), shadows=False)]),
          "A save point (tag sevePoint): the rider is moved to its position after a crash.")

    # Obstacles: a solid collider tagged Obstacle, sized as the rules below say.
    for tname, h in (("HurdleLow", 0.5), ("HurdleMid", 0.62), ("HurdleHigh", 0.75)):
        write(tname, obj("Hurdle", tag="Obstacle", comps=[box_collider((0.3, h, 3.2), center=(0, h / 2, 0))],
                         children=[
                             shape("PostNear", "Box", "White", (0, h / 2, -1.45), (0.12, h, 0.12)),
                             shape("PostFar", "Box", "White", (0, h / 2, 1.45), (0.12, h, 0.12)),
                             shape("Bar", "Box", "Stripes", (0, h - 0.12, 0), (0.16, 0.24, 3.0)),
                             shape("Rail", "Box", "Red", (0, h * 0.45, 0), (0.1, 0.1, 2.9))]),
              "A hurdle %.2f high; a jump clears it." % h)

    write("DuckBar", obj("DuckBar", tag="Obstacle", comps=[box_collider((0.4, 0.6, 3.2), center=(0, DUCK_BOTTOM + 0.3, 0))],
                         children=[
                             shape("PostNear", "Box", "Metal", (0, (DUCK_BOTTOM + 0.7) / 2, -2.0), (0.18, DUCK_BOTTOM + 0.7, 0.18)),
                             shape("PostFar", "Box", "Metal", (0, (DUCK_BOTTOM + 0.7) / 2, 2.0), (0.18, DUCK_BOTTOM + 0.7, 0.18)),
                             shape("Bar", "Box", "Stripes", (0, DUCK_BOTTOM + 0.3, 0), (0.4, 0.6, 4.2)),
                             shape("Sign", "Box", "Yellow", (-0.21, DUCK_BOTTOM + 0.3, 0), (0.02, 0.4, 1.2), shadows=False)]),
          "An overhead bar whose underside is %.2f above the road; ducking passes under it." % DUCK_BOTTOM)

    write("Log", obj("Log", tag="Obstacle", comps=[box_collider((0.45, 0.45, 3.2), center=(0, 0.225, 0))],
                     children=[shape("Trunk", "Cylinder", "Trunk", (0, 0.225, 0), (0.45, 3.4, 0.45), rot=(90, 0, 0)),
                               shape("CutNear", "Cylinder", "WoodLight", (0, 0.225, -1.7), (0.36, 0.02, 0.36), rot=(90, 0, 0))]),
          "A fallen log 0.45 high; a jump clears it.")

    write("Crates", obj("Crates", tag="Obstacle", comps=[box_collider((0.55, 0.6, 3.0), center=(0, 0.3, 0))],
                        children=[shape("CrateA", "Box", "Wood", (0, 0.3, -0.75), (0.55, 0.6, 1.4)),
                                  shape("CrateB", "Box", "WoodLight", (0, 0.3, 0.75), (0.55, 0.6, 1.4)),
                                  shape("Band", "Box", "WoodDark", (-0.28, 0.3, 0), (0.02, 0.12, 3.0), shadows=False)]),
          "Two crates 0.6 high across the road; a jump clears them.")

    # Trees and smaller scenery pieces, used by the pieces and the scenery blocks.
    write("TreePine", obj("TreePine", comps=[renderer("PineTree", ["Trunk", "Pine"])], scale=(1.35, 1.4, 1.35)),
          "A pine.")
    write("TreeRound", obj("TreeRound", scale=(1.3, 1.3, 1.3), comps=[
        renderer("RoundTree", ["Trunk", "Leaves"]),
        {"type": "TrignometricRotation", "Speed": [0, 0, 0.015], "Frequency": [0, 0, 1.3]}]),
          "A round leafy tree that sways a little in the wind.")
    write("TreeAutumn", obj("TreeAutumn", scale=(1.3, 1.3, 1.3), comps=[
        renderer("RoundTree", ["Trunk", "Autumn"]),
        {"type": "TrignometricRotation", "Speed": [0, 0, 0.015], "Frequency": [0, 0, 1.1]}]),
          "An autumn tree, orange and swaying.")
    write("Bush", obj("Bush", comps=[renderer("Bush", "Leaves")], scale=(1.1, 1.0, 1.1)), "A low bush.")
    write("Flowers", obj("Flowers", children=[
        shape("Leaf", "Sphere", "Leaves", (0, 0.05, 0), (0.9, 0.2, 0.6), shadows=False),
        shape("F1", "Sphere", "FlowerPink", (-0.25, 0.16, 0), (0.18, 0.18, 0.18), shadows=False),
        shape("F2", "Sphere", "FlowerYellow", (0.1, 0.18, 0.12), (0.18, 0.18, 0.18), shadows=False),
        shape("F3", "Sphere", "White", (0.3, 0.15, -0.1), (0.16, 0.16, 0.16), shadows=False)]),
          "A tuft of flowers.")
    write("Rock", obj("Rock", comps=[renderer("Boulder", "Rock")]), "A rock.")
    write("Fence", obj("Fence", children=[
        shape("P0", "Box", "Wood", (0, 0.45, 0), (0.12, 0.9, 0.12)),
        shape("P1", "Box", "Wood", (2, 0.45, 0), (0.12, 0.9, 0.12)),
        shape("P2", "Box", "Wood", (4, 0.45, 0), (0.12, 0.9, 0.12)),
        shape("RailHigh", "Box", "WoodLight", (2, 0.72, 0), (4.1, 0.1, 0.06)),
        shape("RailLow", "Box", "WoodLight", (2, 0.38, 0), (4.1, 0.1, 0.06))]),
          "A fence section 4 long, from its origin along +x.")
    write("LampPost", obj("LampPost", children=[
        shape("Pole", "Cylinder", "Metal", (0, 1.5, 0), (0.12, 3.0, 0.12)),
        shape("Arm", "Box", "Metal", (0, 3.0, -0.35), (0.08, 0.08, 0.8)),
        obj("Light", pos=(0, 2.88, -0.7), comps=[
            {"type": "TrignometricScale", "Speed": [0.04, 0.04, 0.04], "Frequency": [2.5, 2.5, 2.5]}],
            children=[shape("Bulb", "Sphere", "Glow", (0, 0, 0), (0.3, 0.22, 0.3), shadows=False)])]),
          "A street lamp leaning over the road.")
    write("Sign", obj("Sign", children=[
        shape("Post", "Box", "Wood", (0, 0.6, 0), (0.1, 1.2, 0.1)),
        obj("Board", pos=(0, 1.25, -0.06), comps=[
            {"type": "TrignometricRotation", "Speed": [0, 0, 0.05], "Frequency": [0, 0, 2.2]}],
            children=[shape("Plank", "Box", "Yellow", (0, 0, 0), (0.9, 0.45, 0.05)),
                      shape("Arrow", "Wedge", "Red", (0.05, 0, -0.03), (0.4, 0.25, 0.02))])]),
          "A warning sign whose board rocks on its post.")


# ---- the road --------------------------------------------------------------------------------

ROAD_HALF = 1.5       # road strip half width (z)
BANK_HALF = 2.2       # embankment half width (z)
DUCK_BOTTOM = 1.45    # underside of an overhead bar above the road
G = -0.35             # the grass of the world, below the road's top

# Every obstacle a piece holds, checked by the test: kind, height limits.
OBSTACLE_RULES = {
    "HurdleLow": 0.5, "HurdleMid": 0.62, "HurdleHigh": 0.75, "Log": 0.45, "Crates": 0.6,
}


class Road:
    """Builds a piece's road from a profile of segments."""

    def __init__(self):
        self.colliders = []
        self.visuals = []
        self.x = 0.0
        self.y = 0.0
        self.n = 0

    def _name(self, base):
        self.n += 1
        return "%s%d" % (base, self.n)

    def _earth(self, xm, length, top):
        """The embankment under the road, from top down into the grass."""
        bottom = G - 0.02
        return shape(self._name("Bank"), "Box", "Dirt", (xm, (top + bottom) / 2, 0),
                     (length, top - bottom, 2 * BANK_HALF - 0.04))

    def flat(self, length):
        x0, x1, y = self.x, self.x + length, self.y
        xm = (x0 + x1) / 2
        self.colliders.append(obj(self._name("Ground"), pos=(xm, y - 0.5, 0), tag="GroundColliders",
                                  comps=[box_collider((length, 1.0, 2 * BANK_HALF))]))
        self.visuals.append(shape(self._name("Road"), "Box", "Road", (xm, y - 0.03, 0), (length, 0.06, 2 * ROAD_HALF)))
        self.visuals.append(shape(self._name("Verge"), "Box", "Grass", (xm, y - 0.075, 0), (length, 0.07, 2 * BANK_HALF)))
        self.visuals.append(self._earth(xm, length, y - 0.11))
        self.x = x1

    def slope(self, length, rise):
        x0, y0 = self.x, self.y
        x1, y1 = x0 + length, y0 + rise
        ang = math.degrees(math.atan2(rise, length))
        hyp = math.hypot(length, rise)
        xm, ym = (x0 + x1) / 2, (y0 + y1) / 2
        nx, ny = -math.sin(math.radians(ang)), math.cos(math.radians(ang))
        # The collider: a slab under the slope, its top on the slope line.
        self.colliders.append(obj(self._name("Slope"), pos=(xm - nx * 0.25, ym - ny * 0.25, 0), rot=(0, 0, ang),
                                  tag="GroundColliders", comps=[box_collider((hyp + 0.02, 0.5, 2 * BANK_HALF))]))
        self.visuals.append(shape(self._name("RoadSlope"), "Box", "Road", (xm - nx * 0.03, ym - ny * 0.03, 0),
                                  (hyp + 0.02, 0.06, 2 * ROAD_HALF), rot=(0, 0, ang)))
        self.visuals.append(shape(self._name("VergeSlope"), "Box", "Grass", (xm - nx * 0.075, ym - ny * 0.075, 0),
                                  (hyp + 0.02, 0.07, 2 * BANK_HALF), rot=(0, 0, ang)))
        # The earth under it: a wedge from the lower end's height up to the slope, on a box.
        lo, hi = min(y0, y1), max(y0, y1)
        wedge_rot = (0, 0, 0) if rise > 0 else (0, 180, 0)
        self.visuals.append(shape(self._name("Fill"), "Wedge", "Dirt", (xm, (lo + hi) / 2 - 0.1, 0),
                                  (length, hi - lo, 2 * BANK_HALF - 0.04), rot=wedge_rot))
        self.visuals.append(self._earth(xm, length, lo - 0.1))
        self.x, self.y = x1, y1

    def drop(self, to_y):
        """A sheer step down (or up) to another height, no length."""
        self.y = to_y

    def creek(self, width):
        """A short gap in the road: shallow water on a solid bed and a bank to climb out on,
        so a rider who rolls in is slowed, not lost."""
        x0, y = self.x, self.y
        x1 = x0 + width
        bed = G
        climb = min(0.8, width * 0.5)
        self.colliders.append(obj(self._name("Bed"), pos=((x0 + x1 - climb) / 2, bed - 0.25, 0), tag="GroundColliders",
                                  comps=[box_collider((width - climb + 0.02, 0.5, 2 * BANK_HALF))]))
        depth = y - bed
        ang = math.degrees(math.atan2(depth, climb))
        hyp = math.hypot(climb, depth)
        nx, ny = -math.sin(math.radians(ang)), math.cos(math.radians(ang))
        xm, ym = x1 - climb / 2, bed + depth / 2
        self.colliders.append(obj(self._name("Climb"), pos=(xm - nx * 0.25, ym - ny * 0.25, 0), rot=(0, 0, ang),
                                  tag="GroundColliders", comps=[box_collider((hyp, 0.5, 2 * BANK_HALF))]))
        self.visuals.append(shape(self._name("Water"), "Box", "Water", ((x0 + x1) / 2, bed + 0.01, 0),
                                  (width, 0.04, 2 * BANK_HALF + 1.0), shadows=False))
        self.visuals.append(shape(self._name("ClimbFill"), "Wedge", "Dirt", (xm, ym - 0.02, 0), (climb, depth, 2 * BANK_HALF - 0.04)))
        self.x = x1


def front_decor(name, length):
    """Low things on the grass in front of the road (towards the camera), never tall enough to hide
    the rider; placed the same way every time for a given piece."""
    rnd = random.Random(name)
    items = []
    x = rnd.uniform(0.5, 3.0)
    i = 0
    while x < length - 0.5:
        kind = rnd.choice(["Flowers", "Flowers", "Bush", "Rock", "Tuft", "Tuft"])
        z = rnd.uniform(-2.9, -5.6)
        i += 1
        if kind == "Tuft":
            items.append(shape("Tuft%d" % i, "Cone", "GrassTuft", (x, G + 0.15, z), (0.35, 0.35, 0.35), shadows=False))
        elif kind == "Bush":
            k = rnd.uniform(0.45, 0.7)
            items.append(inst("Bush", "Bush%d" % i, pos=(x, G, z), scale=(k, k, k)))
        elif kind == "Rock":
            k = rnd.uniform(0.35, 0.6)
            items.append(inst("Rock", "Rock%d" % i, pos=(x, G, z), scale=(k, k, k)))
        else:
            items.append(inst("Flowers", "Flowers%d" % i, pos=(x, G, z)))
        x += rnd.uniform(1.5, 3.5)
    return obj("FrontDecor", children=items)


# Road in front of every piece that holds a save point: a rider revived there, standing, gets up
# to speed and sees the obstacle coming before he must jump or duck.
RUN_UP = 16.0


def piece(name, build, comment):
    """A track piece: road, colliders, what build() adds, and the "End" marker. A save point that
    build() asks for moves to the start of a run-up laid in front of the rest."""
    road = Road()
    extra = build(road)
    assert abs(road.y) < 1e-6, name + " must end at the height it starts"
    hurdles = sorted(e["transform"]["position"][0] for e in extra
                     if e.get("template", "").removeprefix("track/") in OBSTACLE_RULES and "tag" not in e)
    for a, b in zip(hurdles, hurdles[1:]):
        assert b - a >= JUMP_GAP, "%s: hurdles %g apart, a rider needs %d to land and answer" % (name, b - a, JUMP_GAP)
    saves = [e for e in extra if e.get("name") == "SavePoint"]
    extra = [e for e in extra if e.get("name") != "SavePoint"]
    body = [obj("Colliders", children=road.colliders), obj("Road", children=road.visuals)] + extra
    body.append(front_decor(name, road.x))
    if not saves:
        write(name, obj(name, children=body + [obj("End", pos=(road.x, 0, 0))]), comment)
        return name
    lead = Road()
    lead.n = 100  # names apart from the body's
    lead.flat(RUN_UP)
    children = [obj("RunUp", children=[obj("Colliders", children=lead.colliders), obj("Road", children=lead.visuals),
                                       front_decor(name + "RunUp", RUN_UP)]),
                save(1),
                obj("Body", pos=(RUN_UP, 0, 0), children=body),
                obj("End", pos=(RUN_UP + road.x, 0, 0))]
    write(name, obj(name, children=children), comment)
    return name


def coins_line(x0, x1, y, n, prefix="Coin"):
    out = []
    for i in range(n):
        x = x0 + (x1 - x0) * (i / (n - 1) if n > 1 else 0)
        out.append(inst("Coin", "%s%d" % (prefix, i + 1), pos=(x, y, 0)))
    return obj("CoinRow", children=out)


# The riders' jump: upward speed jumpHeight, forward speed JumpMovingSpeed while airborne at
# the speed cap, rising under normal gravity (it falls under a heavier one).
JUMP_UP = 7.5
JUMP_FORWARD = 11.0
GRAVITY = 9.81
BODY = 0.9            # a coin this far above the rider's root meets his body


# The riders' own jump (jumpHeight 6.5 up under 9.81, down under 29.81) at JUMP_FORWARD: how far
# one jump carries. A player jumps about JUMP_LEAD before a hurdle and, once down, needs
# ANSWER_TIME at the speed cap to take the next one in: two hurdles are at least JUMP_GAP apart.
RIDER_JUMP_UP = 6.5
FALL_GRAVITY = 29.81
SPEED = 15.0
JUMP_LEAD = 3.0
ANSWER_TIME = 0.6
_apex = RIDER_JUMP_UP ** 2 / (2 * GRAVITY)
JUMP_CARRY = JUMP_FORWARD * (RIDER_JUMP_UP / GRAVITY + math.sqrt(2 * _apex / FALL_GRAVITY))
JUMP_GAP = math.ceil(JUMP_CARRY - JUMP_LEAD + ANSWER_TIME * SPEED)


def jump_height(s):
    """Height of the rider's root above the take-off point after s units of a jump."""
    t = s / JUMP_FORWARD
    return JUMP_UP * t - 0.5 * GRAVITY * t * t


def coins_arc(xc, base, n=5, lead=4.0, prefix="Coin"):
    """Coins along the rising arc of a jump taken `lead` units before an obstacle at xc."""
    out = []
    for i in range(n):
        s_ = 1.5 * (i + 1)
        out.append(inst("Coin", "%s%d" % (prefix, i + 1), pos=(xc - lead + s_, base + jump_height(s_) + BODY, 0)))
    return obj("CoinArc%d" % int(xc), children=out)


def save(x, y=0.0):
    return inst("SavePoint", "SavePoint", pos=(x, y + 1.0, 0))


def deco_far(items):
    """Scenery behind the road (z > 2.4) and low things in front of it."""
    return obj("Decor", children=items)


# ---- the pieces -------------------------------------------------------------------------------

def easy_pieces():
    names = []

    def meadow(r):
        r.flat(30)
        return [save(3), coins_line(10, 20, 0.75, 6),
                deco_far([inst("TreeRound", "Tree1", pos=(6, G, 5)), inst("Flowers", "Fl1", pos=(12, G, -3.2)),
                          inst("Bush", "Bush1", pos=(17, G, 3.6)), inst("TreePine", "Pine1", pos=(24, G, 7)),
                          inst("Flowers", "Fl2", pos=(27, G, -3.6)), inst("Fence", "Fence1", pos=(8, G, 3.1)),
                          inst("Fence", "Fence2", pos=(12, G, 3.1))])]
    names.append(piece("EasyMeadow", meadow, "Easy: a flat meadow road with a row of coins and a save point."))

    def lamps(r):
        r.flat(26)
        zig = [inst("Coin", "Coin%d" % (i + 1), pos=(6 + i * 2.0, 0.75 if i % 2 == 0 else 1.3, 0)) for i in range(7)]
        return [obj("CoinZigzag", children=zig),
                deco_far([inst("LampPost", "Lamp1", pos=(4, G, 2.7)), inst("LampPost", "Lamp2", pos=(16, G, 2.7)),
                          inst("Bush", "Bush1", pos=(10, G, 4.2)), inst("TreeRound", "Tree1", pos=(21, G, 6.5)),
                          inst("Flowers", "Fl1", pos=(8, G, -3.4))])]
    names.append(piece("EasyLampRoad", lamps, "Easy: a flat lit road with a zigzag of coins."))

    def hump(r):
        r.flat(6)
        r.slope(6, 1.0)
        r.flat(6)
        r.slope(6, -1.0)
        r.flat(6)
        return [coins_line(12.5, 17.5, 1.75, 4),
                deco_far([inst("TreePine", "Pine1", pos=(3, G, 6)), inst("TreePine", "Pine2", pos=(15, G, 8)),
                          inst("Rock", "Rock1", pos=(20, G, 3.5)), inst("Flowers", "Fl1", pos=(26, G, -3.3))])]
    names.append(piece("EasyHump", hump, "Easy: a gentle hill in the road with coins over the top."))

    def kicker(r):
        r.flat(9)
        r.slope(4, 0.6)
        r.flat(1)
        r.drop(0.0)
        r.flat(16)
        arc = [inst("Coin", "Coin%d" % (i + 1), pos=(14.6 + i * 1.1, 1.5 - 0.12 * i * i, 0)) for i in range(4)]
        return [save(3), obj("CoinDrop", children=arc),
                deco_far([inst("Sign", "Sign1", pos=(7, G, 2.8)), inst("Bush", "Bush1", pos=(12, G, 4)),
                          inst("TreeRound", "Tree1", pos=(20, G, 5.5)), inst("Flowers", "Fl1", pos=(24, G, -3.5))])]
    names.append(piece("EasyKicker", kicker, "Easy: a small kicker ramp that drops back to the road."))

    def hurdle(r):
        r.flat(30)
        return [save(3), inst("HurdleLow", "Hurdle", pos=(18, 0, 0)), coins_arc(18, 0),
                inst("Sign", "Warn", pos=(12, G, 2.8)),
                deco_far([inst("TreeRound", "Tree1", pos=(5, G, 6)), inst("Fence", "Fence1", pos=(20, G, 3.2)),
                          inst("Fence", "Fence2", pos=(24, G, 3.2)), inst("Flowers", "Fl1", pos=(9, G, -3.2))])]
    names.append(piece("EasyHurdle", hurdle, "Easy: one low hurdle (0.5) to jump, coins along the jump."))

    def duck(r):
        r.flat(30)
        return [save(3), inst("DuckBar", "Bar", pos=(18, 0, 0)),
                coins_line(16.5, 19.5, 0.6, 3),
                deco_far([inst("TreePine", "Pine1", pos=(8, G, 6)), inst("Bush", "Bush1", pos=(24, G, 4)),
                          inst("Flowers", "Fl1", pos=(13, G, -3.4))])]
    names.append(piece("EasyDuck", duck, "Easy: one overhead bar to duck under, coins beneath it."))

    def creek(r):
        r.flat(14)
        r.creek(1.4)
        r.flat(14.6)
        return [coins_line(12.5, 16.5, 1.2, 4),
                deco_far([inst("Rock", "Rock1", pos=(13, G, 3.2)), inst("Rock", "Rock2", pos=(16.5, G, -3.2)),
                          inst("TreeRound", "Tree1", pos=(5, G, 5.5)), inst("Bush", "Bush1", pos=(22, G, 4)),
                          shape("Stream", "Box", "Water", (14.7, G + 0.02, 8), (1.4, 0.04, 12), shadows=False)])]
    names.append(piece("EasyCreek", creek, "Easy: a narrow creek across the road, rolled or hopped over."))

    def bridge(r):
        r.flat(28)
        rails = []
        for i in range(8):
            rails.append(shape("PostFar%d" % i, "Box", "WoodDark", (2 + i * 3.4, 0.35, 2.1), (0.12, 0.7, 0.12)))
        rails.append(shape("RailFar", "Box", "Wood", (14, 0.62, 2.1), (24.5, 0.1, 0.08)))
        return [coins_line(7, 21, 0.75, 8), obj("Railing", children=rails),
                deco_far([shape("Pond", "Box", "Water", (14, G + 0.03, 6), (26, 0.04, 8), shadows=False),
                          shape("PondFront", "Box", "Water", (14, G + 0.03, -3.4), (24, 0.04, 2.2), shadows=False),
                          inst("Rock", "Rock1", pos=(2, G, 4)), inst("Bush", "Reeds", pos=(25, G, 3))])]
    names.append(piece("EasyBridge", bridge, "Easy: a road over a pond with a long coin row."))

    def log(r):
        r.flat(28)
        return [save(3), inst("Log", "FallenLog", pos=(16, 0, 0)), coins_arc(16, 0),
                deco_far([inst("TreePine", "Pine1", pos=(10, G, 5)), inst("TreePine", "Pine2", pos=(13, G, 8)),
                          inst("TreePine", "Pine3", pos=(21, G, 6)), inst("Rock", "Rock1", pos=(4, G, -3.4))])]
    names.append(piece("EasyLog", log, "Easy: a fallen log (0.45) to jump in a pine wood."))

    def coin_hill(r):
        r.flat(5)
        r.slope(5, 0.7)
        r.flat(8)
        r.slope(5, -0.7)
        r.flat(5)
        return [coins_line(6, 22, 1.1, 9), inst("BobbingCoin", "BigCoin", pos=(14, 2.3, 0)),
                deco_far([inst("TreeRound", "Tree1", pos=(4, G, 5)), inst("TreeRound", "Tree2", pos=(19, G, 7)),
                          inst("Flowers", "Fl1", pos=(9, G, -3.2)), inst("Flowers", "Fl2", pos=(21, G, -3.5))])]
    names.append(piece("EasyCoinHill", coin_hill, "Easy: a low hill lined with coins and a big hovering coin."))
    return names


def hard_pieces():
    names = []

    def double_hurdle(r):
        r.flat(40)
        return [save(3), inst("HurdleMid", "Hurdle1", pos=(14, 0, 0)), coins_arc(14, 0, prefix="CoinA"),
                inst("HurdleMid", "Hurdle2", pos=(14 + JUMP_GAP, 0, 0)), coins_arc(14 + JUMP_GAP, 0, prefix="CoinB"),
                deco_far([inst("Fence", "Fence1", pos=(4, G, 3.2)), inst("Fence", "Fence2", pos=(8, G, 3.2)),
                          inst("TreeAutumn", "Tree1", pos=(22, G, 6)), inst("Flowers", "Fl1", pos=(36, G, -3.3))])]
    names.append(piece("HardDoubleHurdle", double_hurdle, "Hard: two hurdles (0.62), a jump each."))

    def hurdle_duck(r):
        r.flat(34)
        return [save(3), inst("HurdleMid", "Hurdle", pos=(14, 0, 0)), coins_arc(14, 0),
                inst("DuckBar", "Bar", pos=(27, 0, 0)), coins_line(25.5, 28.5, 0.6, 3, prefix="CoinLow"),
                deco_far([inst("LampPost", "Lamp1", pos=(8, G, 2.7)), inst("LampPost", "Lamp2", pos=(22, G, 2.7)),
                          inst("Bush", "Bush1", pos=(31, G, 4))])]
    names.append(piece("HardHurdleDuck", hurdle_duck, "Hard: a hurdle, then an overhead bar."))

    def double_duck(r):
        r.flat(30)
        return [save(3), inst("DuckBar", "Bar1", pos=(15, 0, 0)), inst("DuckBar", "Bar2", pos=(19, 0, 0)),
                coins_line(14, 20, 0.6, 5),
                deco_far([inst("TreePine", "Pine1", pos=(6, G, 6)), inst("TreePine", "Pine2", pos=(25, G, 7)),
                          inst("Sign", "Warn", pos=(10, G, 2.8))])]
    names.append(piece("HardDoubleDuck", double_duck, "Hard: two overhead bars close together; one long duck."))

    def creek_hurdle(r):
        r.flat(12)
        r.creek(1.8)
        r.flat(20.2)
        return [save(3), coins_line(11, 15, 1.3, 4, prefix="CoinCreek"),
                inst("HurdleLow", "Hurdle", pos=(25, 0, 0)), coins_arc(25, 0),
                deco_far([inst("Rock", "Rock1", pos=(12.5, G, 3.3)), inst("TreeAutumn", "Tree1", pos=(20, G, 6)),
                          shape("Stream", "Box", "Water", (12.9, G + 0.02, 8), (1.8, 0.04, 12), shadows=False)])]
    names.append(piece("HardCreekHurdle", creek_hurdle, "Hard: a wider creek, then a low hurdle."))

    def ramp_gap(r):
        r.flat(8)
        r.slope(5, 0.8)
        r.flat(2)
        r.drop(0.0)
        r.creek(1.5)
        r.flat(17.5)
        arc = [inst("Coin", "Coin%d" % (i + 1), pos=(15.2 + i * 0.9, 1.9 - 0.15 * i * i, 0)) for i in range(4)]
        return [save(3), obj("CoinFlight", children=arc),
                deco_far([inst("Sign", "Warn", pos=(6, G, 2.8)), inst("Rock", "Rock1", pos=(16, G, 3.3)),
                          inst("TreeRound", "Tree1", pos=(25, G, 6))])]
    names.append(piece("HardRampGap", ramp_gap, "Hard: a ramp up, then a drop over a creek."))

    def crates(r):
        r.flat(30)
        return [save(3), inst("Crates", "Crates", pos=(17, 0, 0)), coins_arc(17, 0),
                deco_far([inst("Crates", "Spare", pos=(9, G, 4.5), tag="Untagged"), inst("Fence", "Fence1", pos=(20, G, 3.2)),
                          inst("TreeAutumn", "Tree1", pos=(26, G, 6))])]
    names.append(piece("HardCrates", crates, "Hard: crates (0.6) across the road."))

    def step_hurdle(r):
        # The bike comes off the crest light on its wheels: the hurdle stands well beyond it.
        r.flat(7)
        r.slope(5, 0.6)
        r.flat(16)
        r.slope(5, -0.6)
        r.flat(5)
        return [save(3), inst("HurdleLow", "Hurdle", pos=(22, 0.6, 0)), coins_arc(22, 0.6),
                deco_far([inst("TreePine", "Pine1", pos=(9, G, 6)), inst("Bush", "Bush1", pos=(22, G, 4)),
                          inst("Flowers", "Fl1", pos=(30, G, -3.3))])]
    names.append(piece("HardStepHurdle", step_hurdle, "Hard: a raised stretch with a hurdle on top."))

    def log_duck(r):
        r.flat(30)
        return [save(3), inst("Log", "FallenLog", pos=(12, 0, 0)), coins_arc(12, 0),
                inst("DuckBar", "Bar", pos=(23, 0, 0)), coins_line(21.5, 24.5, 0.6, 3, prefix="CoinLow"),
                deco_far([inst("TreePine", "Pine1", pos=(6, G, 5)), inst("TreePine", "Pine2", pos=(17, G, 7)),
                          inst("Rock", "Rock1", pos=(27, G, -3.4))])]
    names.append(piece("HardLogDuck", log_duck, "Hard: a log to jump, then a bar to duck."))

    def triple(r):
        r.flat(13 + 2 * JUMP_GAP + 5)
        h2, h3 = 13 + JUMP_GAP, 13 + 2 * JUMP_GAP
        return [save(3), inst("HurdleLow", "Hurdle1", pos=(13, 0, 0)), inst("HurdleLow", "Hurdle2", pos=(h2, 0, 0)),
                inst("HurdleHigh", "Hurdle3", pos=(h3, 0, 0)), coins_arc(h2, 0), coins_arc(h3, 0, prefix="CoinHigh"),
                deco_far([inst("Fence", "Fence1", pos=(15, G, 3.2)), inst("Fence", "Fence2", pos=(19, G, 3.2)),
                          inst("TreeAutumn", "Tree1", pos=(40, G, 6)), inst("Flowers", "Fl1", pos=(24, G, -3.4))])]
    names.append(piece("HardTripleHurdle", triple, "Hard: two low hurdles and a high one (0.75), a jump each."))
    return names


# ---- scenery blocks (40 long, behind the road) --------------------------------------------------

WALL_LOOKS = ["Wall", "WallWhite", "WallBlue", "Field"]


def house(name, x, z, wall, roof, w=4.0, d=3.5, h=2.6, rot=0):
    """A cottage; its walls take one of the wall looks at random when the block first appears."""
    return obj(name, pos=(x, G, z), rot=(0, rot, 0), children=[
        shape("Walls", "Box", wall, (0, h / 2, 0), (w, h, d),
              comps=[{"type": "MaterialRandomChanger", "materials": [m(x_) for x_ in WALL_LOOKS]}]),
        shape("Roof", "Wedge", roof, (-w / 4 - 0.1, h + 0.6, 0), (w / 2 + 0.2, 1.2, d + 0.3)),
        shape("Roof2", "Wedge", roof, (w / 4 + 0.1, h + 0.6, 0), (w / 2 + 0.2, 1.2, d + 0.3), rot=(0, 180, 0)),
        shape("Door", "Box", "WoodDark", (0.6, 0.75, -d / 2 - 0.01), (0.8, 1.5, 0.04), shadows=False),
        shape("Window", "Box", "Window", (-0.9, 1.6, -d / 2 - 0.01), (0.8, 0.7, 0.04), shadows=False)])


def block(name, items, comment):
    write(name, obj(name, children=items), comment)
    return name


def scenery():
    easy, hard = [], []
    easy.append(block("SceneryFarm", [
        house("Barn", 12, 22, "Barn", "RoofDark", w=6, d=5, h=3.2),
        inst("Fence", "F1", pos=(2, G, 15)), inst("Fence", "F2", pos=(6, G, 15)), inst("Fence", "F3", pos=(18, G, 15)),
        inst("Fence", "F4", pos=(22, G, 15)),
        shape("Hay1", "Cylinder", "Hay", (22, G + 0.55, 19), (1.1, 1.1, 1.1), rot=(90, 0, 0)),
        shape("Hay2", "Cylinder", "Hay", (24, G + 0.55, 20), (1.1, 1.1, 1.1), rot=(90, 0, 0)),
        shape("Field", "Box", "Field", (30, G + 0.02, 26), (16, 0.05, 18), shadows=False),
        inst("TreeRound", "T1", pos=(36, G, 16)), inst("TreePine", "T2", pos=(4, G, 30))],
        "Scenery: a red barn with fences, hay bales and a field."))
    easy.append(block("SceneryHouses", [
        house("House1", 8, 18, "Wall", "Roof"), house("House2", 22, 24, "WallBlue", "RoofDark", w=5, h=3.0),
        house("House3", 34, 18, "Wall", "RoofBlue", w=3.5, h=2.4),
        inst("TreeRound", "T1", pos=(15, G, 16)), inst("Bush", "B1", pos=(28, G, 15)), inst("Bush", "B2", pos=(3, G, 15)),
        shape("Path", "Box", "Sand", (8.6, G + 0.02, 14), (1.2, 0.04, 6), shadows=False)],
        "Scenery: a row of cottages with gardens."))
    easy.append(block("SceneryForest", [
        inst("TreePine", "T%d" % i, pos=(2 + i * 4.1 + (i % 3), G, 14 + (i * 7) % 13),
             scale=(1 + 0.15 * (i % 3), 1 + 0.2 * (i % 4), 1 + 0.15 * (i % 3))) for i in range(9)] + [
        inst("Rock", "R1", pos=(12, G, 13)), inst("Bush", "B1", pos=(30, G, 13))],
        "Scenery: a pine wood."))
    blades = obj("Rotor", pos=(0, 6.2, -1.6), comps=[{"type": "ObjectRotate", "speedVector": [0, 0, 45]}],
                 children=[shape("Blade%d" % k, "Box", "WoodLight", (0, 0, 0), (0.5, 7, 0.1), rot=(0, 0, k * 90))
                           for k in range(2)] + [shape("Hub", "Sphere", "WoodDark", (0, 0, -0.1), (0.6, 0.6, 0.6))])
    easy.append(block("SceneryWindmill", [
        obj("Windmill", pos=(20, G, 24), children=[
            shape("Tower", "Cylinder", "WallWhite", (0, 3, 0), (3, 6, 3)),
            shape("Cap", "Cone", "Roof", (0, 7.0, 0), (3.6, 2.0, 3.6)),
            blades]),
        inst("Bush", "B1", pos=(6, G, 16)), inst("Bush", "B2", pos=(32, G, 17)), inst("Flowers", "F1", pos=(12, G, 15)),
        shape("Field", "Box", "Field", (8, G + 0.02, 28), (14, 0.05, 14), shadows=False)],
        "Scenery: a windmill whose sails turn."))
    easy.append(block("SceneryPond", [
        shape("Pond", "Cylinder", "Water", (18, G + 0.01, 22), (16, 0.04, 9), shadows=False),
        obj("Duck", pos=(16, G + 0.1, 21), children=[obj("Bob", comps=[{"type": "smoothRandomNoise"}], children=[
            shape("Body", "Sphere", "White", (0, 0.2, 0), (0.6, 0.35, 0.4)),
            shape("Head", "Sphere", "White", (0.3, 0.45, 0), (0.25, 0.25, 0.25)),
            shape("Beak", "Cone", "Yellow", (0.47, 0.45, 0), (0.12, 0.15, 0.12), rot=(0, 0, -90))])]),
        inst("Rock", "R1", pos=(10, G, 19)), inst("Bush", "Reeds1", pos=(26, G, 20)), inst("TreeRound", "T1", pos=(32, G, 27)),
        inst("TreeRound", "T2", pos=(5, G, 28))],
        "Scenery: a pond with a bobbing duck."))
    easy.append(block("SceneryOrchard", [
        inst("TreeRound", "T%d" % i, pos=(4 + (i % 5) * 7.5, G, 16 + (i // 5) * 7)) for i in range(10)] + [
        inst("Fence", "F%d" % i, pos=(1 + i * 4, G, 13.5)) for i in range(9)],
        "Scenery: an orchard behind a fence."))
    easy.append(block("SceneryChurch", [
        house("Nave", 18, 22, "WallWhite", "RoofDark", w=7, d=4.5, h=3.4),
        obj("Tower", pos=(13.5, G, 22), children=[
            shape("Shaft", "Box", "WallWhite", (0, 3.5, 0), (2.2, 7, 2.2)),
            shape("Spire", "Cone", "RoofDark", (0, 8.3, 0), (2.6, 2.6, 2.6)),
            shape("Clock", "Cylinder", "White", (0, 5.5, -1.11), (1.0, 0.04, 1.0), rot=(90, 0, 0), shadows=False)]),
        inst("TreePine", "T1", pos=(28, G, 18)), inst("TreePine", "T2", pos=(31, G, 24)), inst("Bush", "B1", pos=(6, G, 16))],
        "Scenery: a white village church with a spire."))
    easy.append(block("SceneryRocks", [
        inst("Rock", "R%d" % i, pos=(3 + i * 5.5, G, 14 + (i * 5) % 11), scale=(1.5 + (i % 3) * 0.8,) * 3) for i in range(7)] + [
        inst("TreePine", "T1", pos=(9, G, 24)), inst("TreePine", "T2", pos=(27, G, 21)),
        shape("Boulder", "Sphere", "Rock", (20, 0.2, 27), (6, 4.5, 5))],
        "Scenery: boulders and pines."))

    hard.append(block("SceneryAutumnWood", [
        inst("TreeAutumn", "T%d" % i, pos=(3 + i * 4.6, G, 14 + (i * 5) % 12)) for i in range(8)] + [
        inst("Bush", "B1", pos=(20, G, 13))],
        "Scenery: an autumn wood (joins after the switch to hard pieces)."))
    hard.append(block("SceneryWaterTower", [
        obj("WaterTower", pos=(20, G, 22), children=[
            shape("LegA", "Box", "Metal", (-1.2, 2.5, -1.2), (0.2, 5, 0.2)),
            shape("LegB", "Box", "Metal", (1.2, 2.5, -1.2), (0.2, 5, 0.2)),
            shape("LegC", "Box", "Metal", (-1.2, 2.5, 1.2), (0.2, 5, 0.2)),
            shape("LegD", "Box", "Metal", (1.2, 2.5, 1.2), (0.2, 5, 0.2)),
            shape("Tank", "Cylinder", "RoofBlue", (0, 6.2, 0), (3.4, 2.6, 3.4)),
            shape("Lid", "Cone", "Metal", (0, 8.0, 0), (3.6, 1.0, 3.6))]),
        house("Shed", 8, 18, "Barn", "RoofDark", w=3, d=3, h=2.2), inst("TreeRound", "T1", pos=(32, G, 17))],
        "Scenery: a water tower and a shed."))
    hard.append(block("SceneryCamp", [
        obj("Tent1", pos=(12, G, 18), children=[shape("Canvas", "Wedge", "Flag", (-0.8, 0.9, 0), (1.6, 1.8, 2.4)),
                                                 shape("Canvas2", "Wedge", "Flag", (0.8, 0.9, 0), (1.6, 1.8, 2.4), rot=(0, 180, 0))]),
        obj("Tent2", pos=(22, G, 22), children=[shape("Canvas", "Wedge", "RoofBlue", (-0.8, 0.9, 0), (1.6, 1.8, 2.4)),
                                                 shape("Canvas2", "Wedge", "RoofBlue", (0.8, 0.9, 0), (1.6, 1.8, 2.4), rot=(0, 180, 0))]),
        obj("Fire", pos=(17, G, 19), children=[
            shape("Logs", "Cylinder", "Trunk", (0, 0.15, 0), (0.9, 0.3, 0.9)),
            obj("Flame", pos=(0, 0.5, 0), comps=[{"type": "TrignometricScale", "Speed": [0.12, 0.25, 0.12],
                                                    "Frequency": [9, 7, 9]}],
                children=[shape("Core", "Cone", "Glow", (0, 0, 0), (0.6, 0.8, 0.6), shadows=False)])]),
        inst("TreePine", "T1", pos=(5, G, 24)), inst("TreePine", "T2", pos=(30, G, 19)), inst("TreePine", "T3", pos=(35, G, 27))],
        "Scenery: a campsite with a flickering fire."))
    hard.append(block("SceneryFlags", [
        obj("Mast%d" % i, pos=(6 + i * 9, G, 16 + (i % 2) * 5), children=[
            shape("Pole", "Cylinder", "White", (0, 2.5, 0), (0.14, 5, 0.14)),
            obj("Pivot", pos=(0, 4.5, 0), comps=[{"type": "pingPongRotate", "InvokeTime": [0.6 + 0.2 * i, 1.2],
                                                   "rotateSpeed": 18, "catchUpSpeed": 2}],
                children=[shape("Flag", "Box", ["FlagRed", "FlagBlue", "FlagYellow", "FlagGreen"][i], (0.7, 0, 0),
                                (1.4, 0.8, 0.04))]),
            obj("Pattern", comps=[{"type": "SetRandomTextureToMaterial", "Tex": ["MaskStripes", "MaskChecker", "MaskSpots"],
                                   "render": "SceneryFlags/Mast%d/Pivot/Flag" % i, "TextureName": "_mask3"}])])
        for i in range(4)] + [inst("Bush", "B1", pos=(20, G, 14))],
        "Scenery: a row of waving flags."))
    return easy, hard


# ---- the far layers ---------------------------------------------------------------------------

def clouds():
    easy, hard = [], []
    shapes_ = [
        [((0, 0, 0), (9, 3.2, 4)), ((3, 1, 0.5), (6, 3.5, 4)), ((-3.5, 0.4, -0.3), (5, 2.6, 3.5))],
        [((0, 0, 0), (12, 3.0, 5)), ((4, 0.9, 0), (6, 3.2, 4)), ((-2, 1.2, 0.6), (6, 3.4, 4))],
        [((0, 0, 0), (7, 2.6, 3.5)), ((2.4, 0.8, 0), (4.5, 2.8, 3))],
        [((0, 0, 0), (14, 3.4, 6)), ((-4, 1.2, 0), (7, 3.6, 5)), ((4.5, 0.8, 0.3), (6, 3.0, 4)), ((0.5, 1.9, 0), (5, 3.2, 4))],
        [((0, 0, 0), (8, 2.4, 3.5)), ((-2.6, 0.7, 0), (5, 2.5, 3))],
    ]
    for k, parts in enumerate(shapes_):
        name = "Clouds%s" % "ABCDE"[k]
        groups = []
        for g, (gx, gy) in enumerate(((0, 26), (38, 33), (-36, 21))):
            drift = {"type": "AutoMoveAndRotate", "moveUnitsPerSecond.value": [0.6 + 0.2 * g, 0, 0],
                     "moveUnitsPerSecond.space": "World"}
            groups.append(obj("Cloud%d" % (g + 1), pos=(gx, gy + k, (g - 1) * 6), comps=[drift],
                              children=[shape("Puff%d" % i, "Cloud", "Cloud", p, (s[0] / 2, s[1] / 1.3, s[2] / 1.2), shadows=False)
                                        for i, (p, s) in enumerate(parts)]))
        easy.append(block(name, groups, "Far sky: a band of clouds drifting slowly, laid around the rider."))
    birds = []
    for g in range(3):
        wing = [shape("WingL", "Wedge", "WoodDark", (-0.35, 0, 0), (0.7, 0.15, 0.2), shadows=False),
                shape("WingR", "Wedge", "WoodDark", (0.35, 0, 0), (0.7, 0.15, 0.2), rot=(0, 180, 0), shadows=False)]
        birds.append(obj("Bird%d" % (g + 1), pos=(-20 + g * 15, 14 + g * 2.5, -10 + g * 4), comps=[
            {"type": "AutoMoveAndRotate", "moveUnitsPerSecond.value": [5 + g, 0, 0], "moveUnitsPerSecond.space": "World",
             "ignoreTimescale": True}],
            children=[obj("Flap", comps=[{"type": "TrignometricRotation", "Speed": [0, 0, 1.2], "Frequency": [0, 0, 10]}],
                          children=wing)]))
    hard.append(block("Birds", birds, "Far sky: birds flying ahead (on real time, so they fly on while paused)."))
    balloon = obj("Balloon", pos=(10, 24, 10), comps=[
        {"type": "TrignometricMovement", "movementMode": "Diagonal", "Frequency": [0.3, 0.5, 0], "Distance": [6, 2, 0]}],
        children=[shape("Envelope", "Sphere", "Red", (0, 0, 0), (5, 6, 5)),
                  shape("Band", "Cylinder", "Yellow", (0, -0.5, 0), (5.05, 1.0, 5.05), shadows=False),
                  shape("Basket", "Box", "Wood", (0, -4.2, 0), (1.2, 1.0, 1.2))])
    hard.append(block("Balloon", [balloon], "Far sky: a hot-air balloon drifting about its place."))
    return easy, hard


def hills():
    names = []
    greens = ["Hill", "HillDark", "HillLight"]
    for k in range(3):
        items = []
        for i in range(6):
            x = -100 + i * 36 + (k * 13 + i * 7) % 11
            w = 50 + ((i * 17 + k * 5) % 30)
            h = 14 + ((i * 11 + k * 7) % 12)
            items.append(shape("Hill%d" % i, "Sphere", greens[(i + k) % 3], (x, G - h * 0.1, 70 + (i % 2) * 14),
                               (w, h, 34), shadows=False))
        for i in range(3):
            items.append(inst("TreePine", "Pine%d" % i, pos=(-80 + i * 70 + k * 9, G, 52), scale=(1.8, 1.8, 1.8)))
        names.append(block("Hills%s" % "ABC"[k], items, "Background: a 200-long range of rolling hills (leapfrogs)."))
    for k in range(3):
        items = []
        for i in range(4):
            x = -90 + i * 55 + (k * 19) % 23
            h = 45 + ((i * 13 + k * 11) % 30)
            items.append(shape("Peak%d" % i, "Cone", "Mountain", (x, G + h / 2 - 2, 150 + (i % 2) * 25), (60, h, 40),
                               shadows=False))
            items.append(shape("Snow%d" % i, "Cone", "Snow", (x, G + h - 2 - h * 0.12, 150 + (i % 2) * 25 - 0.5),
                               (60 * 0.26, h * 0.26, 40 * 0.26), shadows=False))
        names.append(block("Mountains%s" % "ABC"[k], items, "Background: a 200-long range of far mountains (leapfrogs)."))
    for k in range(3):
        names.append(block("GroundSlab%s" % "ABC"[k], [
            shape("Grass", "Box", ["Meadow", "MeadowDark", "Meadow"][k], (0, G - 1, 75), (200.2, 2, 250), shadows=False)],
            "The world's grass, 200 long, its top %.2f below the road (leapfrogs)." % -G))
    return names


def track_system(easy, hard, scen_easy, scen_hard, cloud_easy, cloud_hard):
    t = lambda names: ["track/" + n for n in names]
    start = Road()
    start.x = -40
    start.flat(52)
    start_area = obj("StartArea", children=[
        obj("Colliders", children=start.colliders), obj("Road", children=start.visuals),
        inst("SavePoint", "StartSavePoint", pos=(1, 1, 0)),
        obj("Decor", children=[
            inst("TreeRound", "Tree1", pos=(-12, G, 5)), inst("TreePine", "Pine1", pos=(-4, G, 7)),
            inst("Flowers", "Fl1", pos=(-2, G, -3.3)), inst("Fence", "Fence1", pos=(4, G, 3.1)),
            inst("LampPost", "Lamp1", pos=(-8, G, 2.7))]),
        obj("StartBoard", pos=(-2, G, 3.4), children=[
            shape("PostLeft", "Box", "Wood", (-1.6, 1.3, 0), (0.2, 2.6, 0.2)),
            shape("PostRight", "Box", "Wood", (1.6, 1.3, 0), (0.2, 2.6, 0.2)),
            shape("Board", "Box", "Chequer", (0, 2.4, -0.12), (3.6, 0.9, 0.08)),
            shape("Trim", "Box", "Red", (0, 1.9, -0.12), (3.6, 0.12, 0.1))]),
        obj("SkyNearStart", children=[inst("CloudsA", "CloudsStart", pos=(-20, 0, 90))]),
        obj("FrontDecorStart", pos=(-40, 0, 0), children=[front_decor("StartArea", 52)])])

    def creator(name, cfg):
        base = {"type": "ObjectCreatorOnScene", "OwerTag": "Player", "ObjectName": name}
        base.update(cfg)
        return base

    track = obj("TrackCursor", pos=(12, 0, 0), children=[obj("TrackCreator", comps=[creator("Track", {
        "EasyObjects": t(easy), "HardObjects": t(hard), "SwitchObjectTime": 50,
        "SelectedGenType": "NewObjectEveryTime", "currentSelection": "EndObjectPosition",
        "DistanceToCreate": 5, "DistanceToStopCreating": 110, "CreateObjectsOnStartCount": 6,
        "DestroyCountLimit": 14, "DestroyDelayTime": 4})])])
    scenery_ = obj("SceneryCursor", pos=(-80, 0, 0), children=[obj("SceneryCreator", comps=[creator("Scenery", {
        "EasyObjects": t(scen_easy), "HardObjects": t(scen_hard), "SwitchObjectTime": 50,
        "SelectedGenType": "poolBased", "currentSelection": "lastObjectPostion",
        "DistanceToCreate": 8, "DistanceToStopCreating": 170, "CreateObjectsOnStartCount": 6,
        "OffsetPosition_X": 40})])])
    sky = obj("SkyCreator", comps=[creator("Clouds", {
        "EasyObjects": t(cloud_easy), "HardObjects": t(cloud_hard), "SwitchObjectTime": 50,
        "SelectedGenType": "NewObjectEveryTime", "currentSelection": "FromPlayer",
        "DistanceToCreate": 270, "CreateObjectsOnStartCount": 1,
        "OffsetPosition_X": 240, "OffsetPosition_Z": -20,
        "RandomizeLastValueForX_negative": -15, "RandomizeLastValueForX_positive": 15,
        "RandomizeLastValueForZ_negative": 0, "RandomizeLastValueForZ_positive": 30,
        "DestroyCountLimit": 6, "DestroyDelayTime": 4})])

    def repeater(name, prefix, z=0):
        kids = [inst("%s%s" % (prefix, "ABC"[k]), "%s%d" % (prefix, k + 1), pos=(-100 + 200 * k, 0, z)) for k in range(3)]
        return obj(name, children=kids, comps=[{
            "type": "TripleTransformRepeater", "ChangeTrackingDistance": 200, "DistanceToChange": 600,
            "transforms": ["TrackSystem/%s/%s%d" % (name, prefix, k + 1) for k in range(3)]}])

    tint = obj("LookOfTheDay", comps=[{
        "type": "MeterialcolorChange", "materials": [m("FlowerPink")],
        "Colors": [{"color": "#f07aa8"}, {"color": "#b57cf0"}, {"color": "#f0a05a"}, {"color": "#ffffff"}]}])
    root = obj("TrackSystem", children=[
        start_area, track, scenery_, sky,
        repeater("GroundLayer", "GroundSlab"), repeater("HillLayer", "Hills"), repeater("MountainLayer", "Mountains"),
        tint, obj("DevKeys", comps=[{"type": "RestartLevel"}])])
    write("TrackSystem", root,
          "The whole track: the start area, the track creator (pieces end to end), the scenery creator "
          "(fixed steps), the sky creator (around the rider), three leapfrogging background layers.")


def main():
    os.makedirs(OUT, exist_ok=True)
    for f in os.listdir(OUT):
        if f.endswith(".json"):
            os.remove(os.path.join(OUT, f))
    props()
    easy = easy_pieces()
    hard = hard_pieces()
    se, sh = scenery()
    ce, ch = clouds()
    hills()
    track_system(easy, hard, se, sh, ce, ch)


if __name__ == "__main__":
    main()
