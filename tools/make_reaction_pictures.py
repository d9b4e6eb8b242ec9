#!/usr/bin/env python3
"""Draws the pictures of the reaction screens from scratch and writes them into resources/,
in both image sets: the pentagram of the light level ("interface/pentagram_0T_L.png", light
type T 1 to 3, level L 1 full to 3 low) and the rays behind new results. The drawing helpers
are those of make_pictures.py. Pillow writes the PNGs; the output is the same on every run.

    python3 tools/make_reaction_pictures.py [resources folder]
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from make_pictures import FULL, HALF, Canvas, circle, hex_colour, mix, png_bytes, ring, write  # noqa: E402
from make_statusbar_pictures import pentagram_points, segment  # noqa: E402

# The light of each type: regular gold, advanced violet, unlimited cyan.
TYPE_COLOURS = {1: 0xFFC83D, 2: 0xB57BFF, 3: 0x5FE3FF}
# How many of the five points burn at each level (1 full, 2 half, 3 low).
LEVEL_POINTS = {1: 5, 2: 3, 3: 1}


def pentagram(s, light_type, level):
    """A dark disc with a ring and a star drawn in one stroke; the burning points glow."""
    n = int(160 * s)
    c = Canvas(n, n)
    centre = n / 2
    colour = TYPE_COLOURS[light_type]
    dim = mix(hex_colour(colour), hex_colour(0x20243A), 0.7)
    c.shape(circle(centre, centre, n * 0.48), hex_colour(0x141A33, 0.92))
    ring_colour = hex_colour(0xE8412C) if level == 3 else hex_colour(colour)
    c.shape(ring(centre, centre, n * 0.44, n * 0.40), ring_colour)
    points = pentagram_points(centre, centre, n * 0.38)
    for i in range(5):
        (xa, ya), (xb, yb) = points[i], points[(i + 1) % 5]
        c.shape(segment(xa, ya, xb, yb, n * 0.02), dim)
    lit = LEVEL_POINTS[level]
    for k in range(5):
        x = centre + n * 0.38 * math.cos(-math.pi / 2 + k * 2 * math.pi / 5)
        y = centre + n * 0.38 * math.sin(-math.pi / 2 + k * 2 * math.pi / 5)
        r = n * (0.075 if k < lit else 0.045)
        c.shape(circle(x, y, r), hex_colour(colour) if k < lit else dim, (x - r - 1, y - r - 1, x + r + 1, y + r + 1))
    return c


def rays(s):
    """Twelve soft wedges of warm light around a bright middle, fading outwards."""
    n = int(192 * s)
    c = Canvas(n, n)
    centre = n / 2

    def inside(x, y):
        dx, dy = x - centre, y - centre
        d = math.hypot(dx, dy)
        if d > n * 0.5:
            return False
        angle = math.atan2(dy, dx) % (2 * math.pi / 12)
        return angle < math.pi / 12 or d < n * 0.18

    def colour(x, y):
        d = math.hypot(x - centre, y - centre) / (n * 0.5)
        return hex_colour(0xFFE27A, max(0.0, 0.85 * (1.0 - d)))

    c.shape(inside, colour)
    return c


PICTURES = {"interface/reaction_rays.png": rays}
for t in (1, 2, 3):
    for lv in (1, 2, 3):
        PICTURES["interface/pentagram_0%d_%d.png" % (t, lv)] = (lambda s, t=t, lv=lv: pentagram(s, t, lv))


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources")
    for folder, scale in {FULL: 1.0, HALF: 0.5}.items():
        base = os.path.join(root, "resolution", folder)
        for name, draw in PICTURES.items():
            canvas = draw(scale)
            write(os.path.join(base, name), png_bytes(canvas.width, canvas.height, canvas.to_bytes()))


if __name__ == "__main__":
    main()
