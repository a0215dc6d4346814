#!/usr/bin/env python3
"""Writes assets/templates/ride/GhostRider.json: the first rider's bike and pedalling body, every
part in the translucent "Ghost" material, driven by GhostRider instead of physics; and
assets/templates/ride/GhostLabel.json, the word "最佳" that GhostRider keeps above it on screen."""
import copy
import json
import pathlib

import scenegen

ROOT = pathlib.Path(__file__).resolve().parent.parent
RIDER = ROOT / "assets/templates/riders/Rider0.json"
OUT = ROOT / "assets/templates/ride/GhostRider.json"
LABEL = ROOT / "assets/templates/ride/GhostLabel.json"


def ghostly(obj):
    obj["components"] = [c for c in obj.get("components", []) if c["type"] == "MeshRenderer"]
    for c in obj["components"]:
        c["materials"] = ["Ghost"] * len(c.get("materials", ["Ghost"]))
        c["castShadows"] = False
    obj["children"] = [ghostly(ch) for ch in obj.get("children", []) if ch["name"] != "DuckPose"]
    return obj


def main():
    rider = json.loads(RIDER.read_text())["objects"][0]
    pivot = next(ch for ch in rider["children"] if ch["name"] == "MeshPivot")
    ghost = {
        "name": "GhostRider",
        "tag": "Untagged",
        "transform": copy.deepcopy(rider["transform"]),
        "components": [{"type": "GhostRider", "model": "GhostRider/MeshPivot", "offset": [0, 0, 1.4],
                        "label": "ride/GhostLabel"}],
        "children": [ghostly(copy.deepcopy(pivot))],
    }
    OUT.parent.mkdir(parents=True, exist_ok=True)
    OUT.write_text(json.dumps({"objects": [ghost]}, indent=1) + "\n")
    # Under the HUD's canvases, so that the ride's own screens cover it.
    label = {
        "name": "GhostLabel",
        "components": [{"type": "Canvas", "sortOrder": -1, "textOutline": 2}],
        "children": [{
            "name": "Best",
            "components": [scenegen.ui_rect(size=(120, 44)),
                           scenegen.ui_text("最佳", 26, [0.8, 0.92, 1.0, 1.0])],
        }],
    }
    scenegen.write_json(LABEL, {"objects": [label]})


if __name__ == "__main__":
    main()
