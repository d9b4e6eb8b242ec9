#!/usr/bin/env python3
"""Draws the gift pictures of the partner app's offers from scratch and writes them into
resources/: a wrapped gift box with the gift's mark (a mana drop, a question mark of a hint,
a pentagram, a heap of drops). Both image sets ("1024x768" and its half-size fallback
"512x384") get every picture. Uses the drawing helpers of make_pictures.py; Pillow writes
the PNGs; the output is the same on every run.

    python3 tools/make_partner_pictures.py [resources folder]
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from make_pictures import (FULL, HALF, Canvas, hex_colour, mix, png_bytes, polygon,  # noqa: E402
                           rounded_rect, star_points, write)

BOX = 0x8E44AD
RIBBON = 0xF4D03F


def drop(cx, cy, r):
    def inside(x, y):
        if y >= cy:
            return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
        return abs(x - cx) <= (y - (cy - 2 * r)) * 0.5 and y >= cy - 2 * r
    return inside


def gift(s, mark):
    size = int(160 * s)
    c = Canvas(size, size)
    top = hex_colour(BOX)
    c.shape(rounded_rect(16 * s, 70 * s, 144 * s, 150 * s, 10 * s),
            lambda x, y: mix(top, hex_colour(0x4A235A), (y - 70 * s) / (80 * s)))
    c.shape(rounded_rect(10 * s, 52 * s, 150 * s, 76 * s, 8 * s), hex_colour(0xA569BD))
    c.shape(lambda x, y: abs(x - 80 * s) <= 9 * s and 52 * s <= y <= 150 * s, hex_colour(RIBBON))
    for side in (-1, 1):
        cx = 80 * s + side * 22 * s
        c.shape(lambda x, y, cx=cx: ((x - cx) / (22 * s)) ** 2 + ((y - 40 * s) / (12 * s)) ** 2 <= 1,
                hex_colour(RIBBON))
    colour = hex_colour(0x3498DB)
    if mark == "mana":
        c.shape(drop(80 * s, 112 * s, 14 * s), colour)
    elif mark == "hint":
        c.shape(lambda x, y: 0 < math.hypot(x - 80 * s, y - 100 * s) - 10 * s < 6 * s and y < 106 * s,
                hex_colour(0xFFFFFF))
        c.shape(lambda x, y: abs(x - 80 * s) < 3 * s and 104 * s < y < 122 * s, hex_colour(0xFFFFFF))
        c.shape(lambda x, y: (x - 80 * s) ** 2 + (y - 131 * s) ** 2 < (4 * s) ** 2, hex_colour(0xFFFFFF))
    elif mark == "glow":
        c.shape(polygon(star_points(80 * s, 110 * s, 26 * s, 11 * s)), hex_colour(0xFFE066))
    else:
        for dx, dy in ((-20, 6), (20, 6), (0, -6)):
            c.shape(drop((80 + dx) * s, (118 + dy) * s, 11 * s), colour)
    return c


PICTURES = {
    "message_box/digital_star_gift_01.png": lambda s: gift(s, "mana"),
    "message_box/digital_star_gift_02.png": lambda s: gift(s, "hint"),
    "message_box/digital_star_gift_03.png": lambda s: gift(s, "glow"),
    "message_box/digital_star_gift_04.png": lambda s: gift(s, "heap"),
}


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources")
    for folder, scale in {FULL: 1.0, HALF: 0.5}.items():
        base = os.path.join(root, "resolution", folder)
        for name, draw in PICTURES.items():
            canvas = draw(scale)
            write(os.path.join(base, name), png_bytes(canvas.width, canvas.height, canvas.to_bytes()))


if __name__ == "__main__":
    main()
