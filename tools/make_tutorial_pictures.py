#!/usr/bin/env python3
"""Draws the tutorial arrows and their text bubble from scratch and writes them into
resources/, in both image sets, together with the twelve arrow layouts
"tutorial/tutorial_arrow_<direction>.xml" of both aspect folders. The drawing helpers are
those of make_pictures.py. Pillow writes the PNGs; the output is the same on every run.

Each layout puts the arrow's tip on the widget's origin, so the tip is the point the arrow
swings around; the bubble with the "text" label sits behind the tail (above it for the sideways
arrows), on the screen side the placement leaves free. The swing runs along the arrow.

    python3 tools/make_tutorial_pictures.py [resources folder]
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from make_pictures import (FULL, HALF, PORTRAIT, Canvas, hex_colour, mix, png_bytes, polygon,  # noqa: E402
                           rounded_rect, write)

ARROW = 64
MARGIN = 3
BUBBLE_W, BUBBLE_H = 240, 64

# Pointing vectors of the eight pictures (y down).
POINTING = {
    "left": (-1, 0), "right": (1, 0), "up": (0, -1), "down": (0, 1),
    "down_left": (-1, 1), "down_right": (1, 1), "up_left": (-1, -1), "up_right": (1, -1),
}

# Direction name: (picture, bubble x, bubble y) with the bubble's top left in arrow units.
# A sideways arrow points at a tile in a row of tiles: its bubble stands above the row (clear
# of tiles up to 120 high), not over the target's neighbours.
LAYOUTS = {
    "up": ("up", -120, 66),
    "left": ("left", -179, -132),
    "right": ("right", -61, -132),
    "down": ("down", -120, -130),
    "down_left": ("down_left", 20, -130),
    "down_right": ("down_right", -260, -130),
    "up_left": ("up_left", 20, 66),
    "up_right": ("up_right", -260, 66),
    "left_up": ("up_left", 66, 20),
    "left_down": ("down_left", 66, -84),
    "right_up": ("up_right", -306, 20),
    "right_down": ("down_right", -306, -84),
}

# Arrows named by a widget's "tutorial_file" alone. A sideways arrow that points at a tile in a
# column of tiles (the planet's mission slots): its bubble stands level with it beyond the tail,
# not over the tiles above and below.
EXTRA_LAYOUTS = {
    "left_beside": ("left", 66, -32),
}


def tip_of(picture):
    """The tip's place in the picture, in arrow units: on the edge or corner it points to; a
    diagonal tip a little further in, so the head's wings fit."""
    px, py = POINTING[picture]
    inset = MARGIN if px == 0 or py == 0 else MARGIN + 8
    return ((ARROW - inset) if px > 0 else inset if px < 0 else ARROW / 2,
            (ARROW - inset) if py > 0 else inset if py < 0 else ARROW / 2)


def arrow_points(picture, s, grow=0.0):
    """The arrow outline pointing along +x with its tip at 0, turned and moved onto the tip;
    grow widens it for the rim."""
    px, py = POINTING[picture]
    angle = math.atan2(py, px)
    length = 58 if px == 0 or py == 0 else 60
    head, half_head, half_shaft = 26, 19 + grow, 8 + grow
    shape = [(grow * 1.6, 0), (-head, -half_head), (-head, -half_shaft), (-length - grow, -half_shaft),
             (-length - grow, half_shaft), (-head, half_shaft), (-head, half_head)]
    tx, ty = tip_of(picture)
    cos, sin = math.cos(angle), math.sin(angle)
    return [((tx + x * cos - y * sin) * s, (ty + x * sin + y * cos) * s) for x, y in shape]


def arrow(s, picture):
    """A bold orange arrow with a dark brown rim and a light stripe along its shaft."""
    n = int(ARROW * s)
    c = Canvas(n, n)
    c.shape(polygon(arrow_points(picture, s, grow=2.5)), hex_colour(0x4A2408))
    light, dark = hex_colour(0xFFD24A), hex_colour(0xF07A12)
    px, py = POINTING[picture]
    norm = math.hypot(px, py)

    def fill(x, y):
        # Lighter towards the tip.
        tx, ty = tip_of(picture)
        along = ((x / s - tx) * px + (y / s - ty) * py) / norm
        return mix(light, dark, min(1.0, max(0.0, -along / 70)))
    c.shape(polygon(arrow_points(picture, s)), fill)
    return c


def bubble(s, width=BUBBLE_W, height=BUBBLE_H):
    """A pale parchment bubble with a brown rim for the arrow's text."""
    w, h = int(width * s), int(height * s)
    c = Canvas(w, h)
    radius = 16 * s
    c.shape(rounded_rect(0, 0, w, h, radius), hex_colour(0x6B3A12))
    top, bottom = hex_colour(0xFFF6DA), hex_colour(0xF2DFA6)
    rim = 3 * s
    c.shape(rounded_rect(rim, rim, w - rim, h - rim, radius - rim), lambda x, y: mix(top, bottom, y / h))
    return c


def layout_xml(direction):
    picture, bx, by = {**LAYOUTS, **EXTRA_LAYOUTS}[direction]
    tx, ty = tip_of(picture)
    px, py = POINTING[picture]
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<!-- A tutorial arrow pointing {direction.replace('_', ' then ')}: the tip on the origin, the text in a
     bubble behind the tail. Written by tools/make_tutorial_pictures.py. -->
<TutorialArrow speed="{px:g} {py:g} 0" amp="6">
  <Image name="arrow" x="{-tx:g}" y="{-ty:g}" width="{ARROW}" height="{ARROW}" image="arrow_{picture}.png" z="2" />
  <Image name="bubble" x="{bx}" y="{by}" width="{BUBBLE_W}" height="{BUBBLE_H}" image="bubble.png" z="1" />
  <Text name="text" x="{bx + 10}" y="{by + 4}" width="{BUBBLE_W - 20}" height="{BUBBLE_H - 8}" font="Body" color="FF4A2408" align="C" z="3" />
</TutorialArrow>
"""


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources")
    for folder, scale in {FULL: 1.0, HALF: 0.5}.items():
        base = os.path.join(root, "resolution", folder, "tutorial")
        for picture in POINTING:
            canvas = arrow(scale, picture)
            write(os.path.join(base, f"arrow_{picture}.png"), png_bytes(canvas.width, canvas.height, canvas.to_bytes()))
        canvas = bubble(scale)
        write(os.path.join(base, "bubble.png"), png_bytes(canvas.width, canvas.height, canvas.to_bytes()))
    for aspect in (FULL, PORTRAIT):
        for direction in [*LAYOUTS, *EXTRA_LAYOUTS]:
            path = os.path.join(root, "aspect", aspect, "tutorial", f"tutorial_arrow_{direction}.xml")
            write(path, layout_xml(direction).encode())


if __name__ == "__main__":
    main()
