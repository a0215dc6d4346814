"""What the scene and template generators under tools/ share: the JSON of transforms, mesh
renderers and UI components as the scene files write them, and the writing of a file.

The generators import it as `import scenegen` (run them from anywhere: Python puts the script's
folder first on the import path)."""
import json
import os


def r3(v):
    """A vector rounded to four places, as the files keep positions, turns and sizes."""
    return [round(float(x), 4) for x in v]


def transform(pos=None, rot=None, scale=None):
    """An object's "transform" entry with only the parts that are given."""
    t = {}
    if pos is not None:
        t["position"] = r3(pos)
    if rot is not None:
        t["rotation"] = r3(rot)
    if scale is not None:
        t["scale"] = r3(scale)
    return t


def mesh_renderer(mesh, materials, shadows=True):
    """A MeshRenderer drawing a mesh with a list of materials."""
    c = {"type": "MeshRenderer", "mesh": mesh, "materials": materials}
    if not shadows:
        c["castShadows"] = False
    return c


def ui_rect(pos=(0, 0), size=(100, 100), anchor=(0.5, 0.5), pivot=(0.5, 0.5), stretch=False):
    """A UiRect at pos from its anchor, or stretched over its parent."""
    if stretch:
        return {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                "anchoredPosition": [0, 0], "sizeDelta": [0, 0]}
    return {"type": "UiRect", "anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def ui_image(color, sprite="RoundedRect", touch=False, **extra):
    """A UiImage; touch: it catches pointer presses."""
    c = {"type": "UiImage", "color": color, "sprite": sprite, "raycastTarget": touch}
    c.update(extra)
    return c


def ui_text(s, size, color, align="MiddleCenter"):
    """A UiText that lets pointer presses through."""
    return {"type": "UiText", "text": s, "fontSize": size, "color": color, "alignment": align,
            "raycastTarget": False}


def write_json(path, data):
    """Writes a scene or template file as the checked-in assets hold them."""
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, ensure_ascii=False, indent=1)
        f.write("\n")
