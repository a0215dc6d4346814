#!/usr/bin/env python3
"""Writes assets/scenes/RenderBenchmark.json: 500 lit meshes, 40 texts and 20 images at 1280x720,
the scene that `freewheel --benchmark` times."""
import os

from scenegen import ui_rect, write_json

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "assets", "scenes", "RenderBenchmark.json")


def rect(x, y, w, h):
    return ui_rect((x, y), (w, h), anchor=(0, 0), pivot=(0, 0))


def main():
    texts = []
    for i in range(40):
        col, row = i % 5, i // 5
        texts.append({"name": "Text %d" % i, "components": [
            rect(20 + col * 250, 660 - row * 40, 240, 36),
            {"type": "UiText", "text": "骑手 Rider %d: %d 米" % (i, i * 37), "fontSize": 22,
             "color": [1, 1, 1, 1], "alignment": "MiddleLeft"}]})
    fills = ["None", "Horizontal", "Vertical", "Radial360"]
    images = []
    for i in range(20):
        images.append({"name": "Image %d" % i, "components": [
            rect(20 + i * 62, 20, 56, 56),
            {"type": "UiImage", "color": [1, 0.7 - i * 0.02, 0.2 + i * 0.03, 0.9], "sprite": "Circle",
             "fillMethod": fills[i % 4], "fillAmount": 0.5 + (i % 5) * 0.1, "raycastTarget": False}]})
    scene = {
        "comment": "Written by tools/make_render_benchmark.py: the scene `freewheel --benchmark` times.",
        "objects": [
            {"name": "Benchmark", "components": [{"type": "RenderBenchmark", "meshes": 500, "effects": False}]},
            {"name": "Canvas", "components": [
                {"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5}],
             "children": texts + images},
        ],
    }
    write_json(OUT, scene)


if __name__ == "__main__":
    main()
