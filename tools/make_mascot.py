#!/usr/bin/env python3
"""Draws our mascot, packs one atlas page per image set and writes the atlas and skeleton.

Pictures are drawn as in make_pictures.py (its canvas, and Pillow's PNG
writer). Writes, below the resource folder:
    resolution/<set>/mascot/mascot.png    the packed page of that image set
    resolution/<set>/mascot/mascot.atlas  its regions (text form, src/Spine/README.md)
    mascot/mascot.json                    the skeleton: bones, slots (an additive glow),
                                          a weighted body mesh, animations "idle", "wave"
                                          and "jump" (with the keyed event "mascot_landed")

    python3 tools/make_mascot.py [resources folder]
"""

import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_pictures import Canvas, FULL, HALF, hex_colour, mix, png_bytes, rounded_rect, write  # noqa: E402

# Picture sizes in skeleton units (pixels of the full set).
SIZES = {"glow": (160, 160), "head": (90, 80), "body": (80, 100), "arm": (56, 22)}
BODY = hex_colour(0x3FA7D6)
DARK = hex_colour(0x1D5F80)
WHITE = hex_colour(0xFFFFFF)
INK = hex_colour(0x202030)
SKIN = hex_colour(0xFFD27F)


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def draw_glow(s):
    w, h = (int(v * s) for v in SIZES["glow"])
    c = Canvas(w, h)
    r = w / 2

    def colour(x, y):
        d = math.hypot(x - r, y - r) / r
        return (1.0, 0.95, 0.6, max(0.0, 1.0 - d) ** 1.5)
    c.shape(circle(r, r, r), colour, samples=1)
    return c


def draw_head(s):
    w, h = (int(v * s) for v in SIZES["head"])
    c = Canvas(w, h)
    c.shape(rounded_rect(1, 1, w - 1, h - 1, 30 * s), lambda x, y: mix(BODY, DARK, y / h * 0.4))
    for ex in (0.33, 0.67):
        c.shape(circle(w * ex, h * 0.45, 11 * s), WHITE)
        c.shape(circle(w * ex + 2 * s, h * 0.47, 5 * s), INK)
    c.shape(lambda x, y: (x - w / 2) ** 2 / (16 * s) ** 2 + (y - h * 0.72) ** 2 / (6 * s) ** 2 <= 1
            and y > h * 0.72, INK)
    return c


def draw_body(s):
    w, h = (int(v * s) for v in SIZES["body"])
    c = Canvas(w, h)
    c.shape(rounded_rect(1, 1, w - 1, h - 1, 26 * s), lambda x, y: mix(BODY, DARK, y / h * 0.6))
    c.shape(circle(w / 2, h * 0.55, 18 * s), hex_colour(0xFFFFFF, 0.5))
    return c


def draw_arm(s):
    w, h = (int(v * s) for v in SIZES["arm"])
    c = Canvas(w, h)
    c.shape(rounded_rect(1, h * 0.25, w - h * 0.6, h * 0.75, h * 0.25), DARK)
    c.shape(circle(w - h / 2, h / 2, h / 2 - 1), SKIN)  # the hand
    return c


PICTURES = {"glow": draw_glow, "head": draw_head, "body": draw_body, "arm": draw_arm}


def pack(canvases, page_width):
    """Shelf packing, tallest first, 2 pixels apart. Returns regions and the page size."""
    regions = {}
    x = y = shelf = 0
    for name in sorted(canvases, key=lambda n: (-canvases[n].height, n)):
        c = canvases[name]
        if x + c.width > page_width:
            x, y, shelf = 0, y + shelf + 2, 0
        regions[name] = (x, y, c.width, c.height)
        x += c.width + 2
        shelf = max(shelf, c.height)
    height = 1
    while height < y + shelf:
        height *= 2
    return regions, height


def page_bytes(canvases, regions, width, height):
    page = Canvas(width, height)
    for name, (x0, y0, w, h) in regions.items():
        src = canvases[name].data
        for y in range(h):
            page.data[(y0 + y) * width + x0:(y0 + y) * width + x0 + w] = [list(p) for p in src[y * w:(y + 1) * w]]
    return png_bytes(width, height, page.to_bytes())


def atlas_text(regions, width, height):
    lines = ["# mascot atlas, written by tools/make_mascot.py", "page mascot.png %d %d" % (width, height)]
    for name in sorted(regions):
        lines.append("region %s %d %d %d %d" % ((name,) + regions[name]))
    return "\n".join(lines) + "\n"


def key(time, **values):
    values["time"] = time
    return values


def skeleton():
    # World setup (y up, feet at 0): hips at 40, chest at 90, head at 130.
    bones = [
        {"name": "root"},
        {"name": "hips", "parent": "root", "y": 40},
        {"name": "chest", "parent": "hips", "y": 50},
        {"name": "head", "parent": "chest", "y": 40},
        {"name": "arm_l", "parent": "chest", "x": -34, "y": 10, "rotation": 210, "length": 50},
        {"name": "arm_r", "parent": "chest", "x": 34, "y": 10, "rotation": -30, "length": 50},
    ]
    slots = [
        {"name": "glow", "bone": "root", "attachment": "glow", "blend": "additive", "color": "ffee88cc"},
        {"name": "arm_l", "bone": "arm_l", "attachment": "arm"},
        {"name": "body", "bone": "hips", "attachment": "body"},
        {"name": "head", "bone": "head", "attachment": "head"},
        {"name": "arm_r", "bone": "arm_r", "attachment": "arm"},
    ]
    # Body mesh: rows at world y 10, 60 and 110; the bottom row follows the hips, the top
    # row the chest, the middle row both by half. Bone indices: hips 1, chest 2.
    vertices = []
    for x in (-40, 40):
        vertices += [1, 1, x, -30, 1]
    for x in (-40, 40):
        vertices += [2, 1, x, 20, 0.5, 2, x, -30, 0.5]
    for x in (-40, 40):
        vertices += [1, 2, x, 20, 1]
    body = {
        "type": "mesh",
        "uvs": [0, 1, 1, 1, 0, 0.5, 1, 0.5, 0, 0, 1, 0],
        "triangles": [0, 1, 2, 1, 3, 2, 2, 3, 4, 3, 5, 4],
        "vertices": vertices,
    }
    arm = {"x": 25, "width": SIZES["arm"][0], "height": SIZES["arm"][1]}
    skin = {
        "glow": {"glow": {"y": 80, "width": 180, "height": 180}},
        "arm_l": {"arm": dict(arm)},
        "body": {"body": body},
        "head": {"head": {"y": 36, "width": SIZES["head"][0], "height": SIZES["head"][1]}},
        "arm_r": {"arm": dict(arm)},
    }
    ease = [0.25, 0.0, 0.75, 1.0]
    animations = {
        "idle": {
            "bones": {
                "chest": {"rotate": [key(0, angle=0, curve=ease), key(1, angle=3, curve=ease), key(2, angle=0)]},
                "head": {"translate": [key(0, x=0, y=0, curve=ease), key(1, x=0, y=3, curve=ease), key(2, x=0, y=0)]},
            },
            "slots": {"glow": {"color": [key(0, color="ffee88cc"), key(1, color="ffee8866"), key(2, color="ffee88cc")]}},
        },
        "wave": {
            "bones": {
                "arm_r": {"rotate": [key(0, angle=0, curve=ease), key(0.3, angle=110), key(0.6, angle=80),
                                     key(0.9, angle=110), key(1.2, angle=80, curve=ease), key(1.5, angle=0)]},
                "head": {"rotate": [key(0, angle=0), key(0.75, angle=-6), key(1.5, angle=0)]},
            },
        },
        "jump": {
            "bones": {
                "root": {"translate": [key(0, x=0, y=0), key(0.2, x=0, y=0, curve=[0.2, 0.6, 0.5, 1.0]),
                                       key(0.5, x=0, y=70, curve=[0.5, 0.0, 0.8, 0.4]), key(0.8, x=0, y=0)]},
                "hips": {"scale": [key(0, x=1, y=1), key(0.2, x=1.15, y=0.85), key(0.3, x=1, y=1),
                                   key(0.8, x=1.15, y=0.85), key(1.0, x=1, y=1)]},
                "arm_l": {"rotate": [key(0.2, angle=0, curve="stepped"), key(0.3, angle=-60), key(0.8, angle=0)]},
                "arm_r": {"rotate": [key(0.2, angle=0, curve="stepped"), key(0.3, angle=60), key(0.8, angle=0)]},
            },
            "slots": {"glow": {"attachment": [key(0.3, name=None), key(0.8, name="glow")]}},
            "drawOrder": [key(0.3, offsets=[{"slot": "arm_l", "offset": 3}]), key(0.8)],
            "events": [key(0.8, name="mascot_landed")],
        },
    }
    return {
        "bones": bones,
        "slots": slots,
        "skin": skin,
        "events": {"mascot_landed": {"string": "thump"}},
        "animations": animations,
    }


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources")
    for folder, scale, width in ((FULL, 1.0, 256), (HALF, 0.5, 128)):
        canvases = {name: draw(scale) for name, draw in PICTURES.items()}
        regions, height = pack(canvases, width)
        base = os.path.join(root, "resolution", folder, "mascot")
        write(os.path.join(base, "mascot.png"), page_bytes(canvases, regions, width, height))
        write(os.path.join(base, "mascot.atlas"), atlas_text(regions, width, height).encode())
    text = json.dumps(skeleton(), indent=1, sort_keys=True) + "\n"
    write(os.path.join(root, "mascot", "mascot.json"), text.encode())


if __name__ == "__main__":
    main()
