#!/usr/bin/env python3
"""Draws the pictures of the first hint's screen from scratch and writes them into
resources/, in both image sets: the glow that turns behind the hinted element
("hint/hint1_glow.png", nine soft rays of uneven length, so that its turning shows) and the
spark that pulses beside it ("hint/hint1_spark.png"). The drawing helpers are those of
make_pictures.py. Pillow writes the PNGs; the output is the same on every run.

    python3 tools/make_hint_screen_pictures.py [resources folder]
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from make_pictures import FULL, HALF, Canvas, circle, hex_colour, png_bytes, polygon, star_points, write  # noqa: E402

RAYS = 9


def glow(s):
    """Warm wedges around a bright middle, fading outwards; every third ray is shorter."""
    n = int(320 * s)
    c = Canvas(n, n)
    centre = n / 2
    sector = 2 * math.pi / RAYS

    def reach(angle):
        return 0.5 if int(angle // sector) % 3 else 0.36

    def inside(x, y):
        dx, dy = x - centre, y - centre
        d = math.hypot(dx, dy)
        angle = math.atan2(dy, dx) % (2 * math.pi)
        if d < n * 0.16:
            return True
        return d <= n * reach(angle) and angle % sector < sector * 0.45

    def colour(x, y):
        d = math.hypot(x - centre, y - centre) / (n * 0.5)
        return hex_colour(0xFFD75E, max(0.0, 0.9 * (1.0 - d)))

    c.shape(inside, colour)
    return c


def spark(s):
    """A four-pointed star with a round white heart."""
    n = int(64 * s)
    c = Canvas(n, n)
    c.shape(polygon(star_points(n / 2, n / 2, n * 0.48, n * 0.12, 4)), hex_colour(0xBFE9FF))
    c.shape(circle(n / 2, n / 2, n * 0.12), hex_colour(0xFFFFFF))
    return c


PICTURES = {"hint/hint1_glow.png": glow, "hint/hint1_spark.png": spark}


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources")
    for folder, scale in {FULL: 1.0, HALF: 0.5}.items():
        base = os.path.join(root, "resolution", folder)
        for name, draw in PICTURES.items():
            canvas = draw(scale)
            write(os.path.join(base, name), png_bytes(canvas.width, canvas.height, canvas.to_bytes()))


if __name__ == "__main__":
    main()
