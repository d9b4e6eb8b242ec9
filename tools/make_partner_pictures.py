#!/usr/bin/env python3
"""Draws the gift pictures of the partner app's offers from scratch and writes them into
resources/: a wrapped gift box with the gift's mark (a mana coin with the mana icon's bolt, a question
mark of a hint, a pentagram, a heap of mana coins). Both image sets ("1024x768" and its half-size fallback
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


BOLT = [(0.58, 0.18), (0.30, 0.55), (0.47, 0.55), (0.40, 0.84), (0.70, 0.45), (0.53, 0.45), (0.64, 0.18)]


def mana_coin(c, cx, cy, r):
    """The game's one mana picture (the goods icon's white bolt on a blue disc), as a coin."""
    c.shape(lambda x, y: math.hypot(x - cx, y - cy) <= r,
            lambda x, y: mix(hex_colour(0x4F8FEA), hex_colour(0x1E56B0), (y - cy + r) / (2 * r)))
    c.shape(lambda x, y: r * 0.86 <= math.hypot(x - cx, y - cy) <= r, hex_colour(0xFFFFFF, 0.6))
    c.shape(polygon([(cx + (bx - 0.5) * 2 * r, cy + (by - 0.5) * 2 * r) for bx, by in BOLT]), hex_colour(0xFFFFFF))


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
    if mark == "mana":
        mana_coin(c, 80 * s, 110 * s, 18 * s)
    elif mark == "hint":
        c.shape(lambda x, y: 0 < math.hypot(x - 80 * s, y - 100 * s) - 10 * s < 6 * s and y < 106 * s,
                hex_colour(0xFFFFFF))
        c.shape(lambda x, y: abs(x - 80 * s) < 3 * s and 104 * s < y < 122 * s, hex_colour(0xFFFFFF))
        c.shape(lambda x, y: (x - 80 * s) ** 2 + (y - 131 * s) ** 2 < (4 * s) ** 2, hex_colour(0xFFFFFF))
    elif mark == "glow":
        c.shape(polygon(star_points(80 * s, 110 * s, 26 * s, 11 * s)), hex_colour(0xFFE066))
    else:
        for dx, dy in ((-20, 10), (20, 10), (0, -8)):
            mana_coin(c, (80 + dx) * s, (118 + dy) * s, 14 * s)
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
