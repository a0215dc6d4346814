#!/usr/bin/env python3
# Writes meshes.json: the composite meshes (bicycle, wheel, trees, ...) built from the
# renderer's shapes. The bicycle's tubes are placed from the frame's joint points.
import json, math, os
def tube(p, q, d, slot):
    dx, dy = q[0]-p[0], q[1]-p[1]
    L = math.hypot(dx, dy)
    ang = math.degrees(math.atan2(-dx, dy))
    return {"mesh": "Cylinder", "position": [round((p[0]+q[0])/2,4), round((p[1]+q[1])/2,4), p[2] if len(p)>2 else 0],
            "rotation": [0, 0, round(ang,3)], "scale": [d, round(L/2,4), d], "slot": slot}
meshes = {}
# Wheel: tyre ring, hub, spokes (slot 0 tyre, 1 metal)
meshes["Wheel"] = {"parts": [
    {"mesh": "Torus", "scale": [0.7, 0.7, 0.9], "slot": 0},
    {"mesh": "Cylinder", "rotation": [90, 0, 0], "scale": [0.09, 0.05, 0.09], "slot": 1},
] + [{"mesh": "Box", "rotation": [0, 0, a], "scale": [0.64, 0.012, 0.012], "slot": 1} for a in (0, 45, 90, 135)]}
R=(-0.5,0.35); B=(-0.05,0.3); S=(-0.2,0.82); H=(0.36,0.8); H2=(0.4,0.66); F=(0.5,0.35)
d=0.05
frame = [tube(R,B,d,0), tube(R,S,d*0.8,0), tube(B,S,d,0), tube(S,H,d,0), tube(B,H2,d*1.1,0), tube(H,H2,d*1.2,0), tube(H2,F,d*0.9,0)]
bike = frame + [
    {"mesh": "Wheel", "position": [R[0], R[1], 0], "slot": 1},
    {"mesh": "Wheel", "position": [F[0], F[1], 0], "slot": 1},
    {"mesh": "Box", "position": [S[0]-0.01, S[1]+0.06, 0], "scale": [0.24, 0.05, 0.11], "slot": 3},
    tube((S[0],S[1]), (S[0]+0.0,S[1]+0.05), 0.03, 2),
    tube((H[0],H[1]), (H[0]-0.02,H[1]+0.12), 0.035, 2),
    {"mesh": "Cylinder", "position": [H[0]-0.02, H[1]+0.12, 0], "rotation": [90, 0, 0], "scale": [0.035, 0.22, 0.035], "slot": 2},
    {"mesh": "Cylinder", "position": [B[0], B[1], 0], "rotation": [90, 0, 0], "scale": [0.11, 0.06, 0.11], "slot": 2},
    {"mesh": "Box", "position": [B[0], B[1], -0.09], "rotation": [0, 0, 30], "scale": [0.2, 0.025, 0.02], "slot": 2},
    {"mesh": "Box", "position": [B[0], B[1], 0.09], "rotation": [0, 0, 210], "scale": [0.2, 0.025, 0.02], "slot": 2},
]
meshes["Bicycle"] = {"parts": bike}
meshes["Tree"] = {"parts": [
    {"mesh": "Cylinder", "position": [0, 0.5, 0], "scale": [0.22, 0.5, 0.22], "slot": 0},
    {"mesh": "Cone", "position": [0, 1.45, 0], "scale": [1.3, 1.3, 1.3], "slot": 1},
    {"mesh": "Cone", "position": [0, 2.2, 0], "scale": [0.95, 1.0, 0.95], "slot": 1}]}
meshes["PineTree"] = {"parts": [
    {"mesh": "Cylinder", "position": [0, 0.4, 0], "scale": [0.2, 0.4, 0.2], "slot": 0},
    {"mesh": "Cone", "position": [0, 1.2, 0], "scale": [1.4, 1.2, 1.4], "slot": 1},
    {"mesh": "Cone", "position": [0, 1.9, 0], "scale": [1.05, 1.0, 1.05], "slot": 1},
    {"mesh": "Cone", "position": [0, 2.55, 0], "scale": [0.7, 0.85, 0.7], "slot": 1}]}
meshes["RoundTree"] = {"parts": [
    {"mesh": "Cylinder", "position": [0, 0.55, 0], "scale": [0.24, 0.55, 0.24], "slot": 0},
    {"mesh": "Sphere", "position": [0, 1.6, 0], "scale": [1.5, 1.35, 1.5], "slot": 1},
    {"mesh": "Sphere", "position": [0.45, 1.3, 0.1], "scale": [0.9, 0.8, 0.9], "slot": 1}]}
meshes["Bush"] = {"parts": [
    {"mesh": "Sphere", "position": [0, 0.3, 0], "scale": [0.9, 0.7, 0.9]},
    {"mesh": "Sphere", "position": [0.45, 0.22, 0.1], "scale": [0.6, 0.5, 0.6]},
    {"mesh": "Sphere", "position": [-0.4, 0.2, -0.05], "scale": [0.55, 0.45, 0.55]}]}
meshes["Boulder"] = {"parts": [
    {"mesh": "Sphere", "position": [0, 0.35, 0], "rotation": [10, 20, 5], "scale": [1.2, 0.8, 1.0]},
    {"mesh": "Sphere", "position": [0.5, 0.2, 0.2], "rotation": [0, 40, 15], "scale": [0.6, 0.45, 0.6]}]}
meshes["Cloud"] = {"parts": [
    {"mesh": "Sphere", "position": [0, 0, 0], "scale": [2.0, 1.2, 1.2]},
    {"mesh": "Sphere", "position": [0.9, 0.25, 0], "scale": [1.5, 1.3, 1.1]},
    {"mesh": "Sphere", "position": [-0.9, -0.1, 0], "scale": [1.3, 0.9, 1.0]}]}
meshes["Coin"] = {"parts": [{"mesh": "Cylinder", "rotation": [90, 0, 0], "scale": [0.6, 0.05, 0.6]}]}
meshes["Fence"] = {"parts": [
    {"mesh": "Box", "position": [-0.9, 0.45, 0], "scale": [0.1, 0.9, 0.1]},
    {"mesh": "Box", "position": [0.9, 0.45, 0], "scale": [0.1, 0.9, 0.1]},
    {"mesh": "Box", "position": [0, 0.7, 0], "scale": [2.0, 0.1, 0.05]},
    {"mesh": "Box", "position": [0, 0.35, 0], "scale": [2.0, 0.1, 0.05]}]}
meshes["Flagpole"] = {"parts": [
    {"mesh": "Cylinder", "position": [0, 1.5, 0], "scale": [0.07, 1.5, 0.07], "slot": 0},
    {"mesh": "Box", "position": [0.4, 2.7, 0], "scale": [0.8, 0.5, 0.02], "slot": 1}]}
json.dump({"meshes": meshes}, open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "meshes.json"), "w"), indent=1)
