#!/usr/bin/env python3
"""Draws the pictures of the garden's cutscene from scratch and writes them into resources/:
a cloud, the sun with its rays, a hill and the skip button. Both image sets ("1024x768" and
its half-size fallback "512x384") get every picture. Uses the drawing helpers of
make_pictures.py; Pillow writes the PNGs; the output is the same on every run.

    python3 tools/make_teaser_pictures.py [resources folder]
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from make_pictures import (FULL, HALF, Canvas, hex_colour, mix, png_bytes, rounded_rect,  # noqa: E402
                           write)

# Colours the tests look for: the sun's disc and the hill's grass.
SUN = 0xFFC526
GRASS = 0x3FA34D


def cloud(s):
    w, h = int(220 * s), int(110 * s)
    c = Canvas(w, h)
    # Every puff stays inside the picture, so no edge cuts the cloud flat.
    puffs = [(60, 64, 38), (108, 50, 46), (158, 62, 38), (110, 72, 34)]

    def inside(x, y):
        return any((x - px * s) ** 2 + (y - py * s) ** 2 <= (r * s) ** 2 for px, py, r in puffs)
    c.shape(inside, lambda x, y: mix(hex_colour(0xFFFFFF), hex_colour(0xD8E4F0), y / h), samples=2)
    return c


def sun(s):
    size = int(200 * s)
    c = Canvas(size, size)
    r = size / 2

    def rays(x, y):
        d = math.hypot(x - r, y - r)
        if d > r - 2 or d < 60 * s:
            return False
        angle = math.atan2(y - r, x - r)
        return math.cos(angle * 12) > 0.55
    c.shape(rays, hex_colour(0xFFE38A), samples=2)
    c.shape(lambda x, y: (x - r) ** 2 + (y - r) ** 2 <= (58 * s) ** 2, hex_colour(SUN), samples=2)
    return c


def hill(s):
    w, h = int(1024 * s), int(220 * s)
    c = Canvas(w, h)

    def inside(x, y):
        top = h * 0.35 + math.sin(x / w * math.pi * 2.0) * h * 0.12
        return y >= top
    c.shape(inside, lambda x, y: mix(hex_colour(GRASS), hex_colour(0x2A7A36), y / h), samples=1)
    return c


def skip_button(s):
    w, h = int(160 * s), int(56 * s)
    c = Canvas(w, h)
    c.shape(rounded_rect(0, 0, w, h, 16 * s), hex_colour(0x000000, 0.45))
    edge = 3 * s

    def arrow(x, y, left):
        return left <= x <= left + 22 * s and abs(y - h / 2) <= 14 * s - (x - left) * 0.7

    c.shape(lambda x, y: arrow(x, y, 96 * s) or arrow(x, y, 118 * s), hex_colour(0xFFFFFF))
    c.shape(lambda x, y: 20 * s <= x <= 84 * s and abs(y - h / 2) <= 3 * s, hex_colour(0xFFFFFF, 0.8))
    c.shape(lambda x, y: not rounded_rect(edge, edge, w - edge, h - edge, 13 * s)(x, y)
            and rounded_rect(0, 0, w, h, 16 * s)(x, y), hex_colour(0xFFFFFF, 0.6))
    return c


PICTURES = {
    "teaser/cloud.png": cloud,
    "teaser/sun.png": sun,
    "teaser/hill.png": hill,
    "teaser/skip.png": skip_button,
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
