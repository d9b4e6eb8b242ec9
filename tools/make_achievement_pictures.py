#!/usr/bin/python3
"""Draws the achievements' pictures from scratch and writes them into resources/: one medal per
achievement of "data/achievements.xml" (a gold rim around a disc in the achievement's own colour,
with a white star) and the grey lock shown while one is not unlocked. Both image sets
("1024x768" and its half-size fallback "512x384") get every picture. Pillow writes the PNG
files, the same bytes on every run.

    /usr/bin/python3 tools/make_achievement_pictures.py [resources folder]
"""

import colorsys
import os
import sys
import xml.etree.ElementTree as ElementTree
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from picture_canvas import (Canvas, circle, hex_colour, mix, polygon, ring, rounded_rect,  # noqa: E402
                            star_points, write_image_sets)

SIZE = 96
GOLD = 0xF4D03F
GOLD_DARK = 0xB7950B


def own_colour(achievement_id):
    """A bright colour of the id's own, the same on every run."""
    hue = (zlib.crc32(achievement_id.encode("utf-8")) % 360) / 360.0
    r, g, b = colorsys.hsv_to_rgb(hue, 0.65, 0.85)
    return (r, g, b, 1.0)


def medal(achievement_id):
    def draw(s):
        n = int(SIZE * s)
        c = n / 2
        canvas = Canvas(n, n)
        base = own_colour(achievement_id)
        canvas.shape(circle(c, c, c - 1), hex_colour(GOLD))
        canvas.shape(ring(c, c, c - 1, c * 0.86), hex_colour(GOLD_DARK))
        canvas.shape(circle(c, c, c * 0.8),
                     lambda x, y: mix(base, hex_colour(0xFFFFFF), 0.3 * max(0.0, 1.0 - ((x - c) ** 2 + (y - c) ** 2) ** 0.5 / c)))
        canvas.shape(polygon(star_points(c, c * 1.03, c * 0.55, c * 0.24)), hex_colour(0xFFFFFF))
        return canvas
    return draw


def lock(s):
    n = int(SIZE * s)
    c = n / 2
    canvas = Canvas(n, n)
    canvas.shape(circle(c, c, c - 1), hex_colour(0x7F8C8D))
    canvas.shape(ring(c, c, c - 1, c * 0.86), hex_colour(0x566573))
    canvas.shape(ring(c, c * 0.8, c * 0.34, c * 0.2), hex_colour(0xECF0F1))
    canvas.shape(rounded_rect(c * 0.55, c * 0.8, c * 1.45, c * 1.5, c * 0.08), hex_colour(0xECF0F1))
    canvas.shape(circle(c, c * 1.12, c * 0.09), hex_colour(0x566573))
    return canvas


def pictures(root):
    tree = ElementTree.parse(os.path.join(root, "data", "achievements.xml"))
    found = {"achievements/lock_achievement.png": lock}
    for entry in tree.getroot().iter("Achievement"):
        image = entry.get("image", "").lstrip("/")
        if image:
            found[image] = medal(entry.get("openfeintid", ""))
    return found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources")
    write_image_sets(pictures(root), root)


if __name__ == "__main__":
    main()
