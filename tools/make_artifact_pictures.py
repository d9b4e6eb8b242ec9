#!/usr/bin/python3
"""Draws the artifact pictures from scratch and writes them into resources/: each artifact
assembled (a clay pot, a lava lamp, an hourglass, a weather vane, a rain drum, a seed box, a
mountain bell, a rainbow prism) and as a dark silhouette while it waits to be assembled; the
plate of a menu button, the lock and the notice icon. Both image sets ("1024x768" and its
half-size fallback "512x384") get every picture. Pillow writes the PNG files, the same bytes
on every run.

    /usr/bin/python3 tools/make_artifact_pictures.py [resources folder]
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from picture_canvas import (Canvas, any_of, circle, hex_colour, polygon, rounded_rect,  # noqa: E402
                            write_image_sets)

SIZE = 160


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def art(draw):
    """A picture of SIZE² drawn by draw(canvas, s, k) with k the pixels of one design unit."""
    def picture(s):
        n = int(SIZE * s)
        canvas = Canvas(n, n)
        draw(canvas, s, n / 100.0)
        return canvas
    return picture


def fill(canvas, shape, colour):
    canvas.shape(shape, hex_colour(colour), samples=2)


def clay_pot(c, s, k):
    fill(c, ellipse(50 * k, 62 * k, 32 * k, 28 * k), 0x8E4A24)
    fill(c, rect(36 * k, 20 * k, 64 * k, 42 * k), 0x8E4A24)
    fill(c, ellipse(50 * k, 20 * k, 18 * k, 6 * k), 0x5B2C12)
    fill(c, rect(22 * k, 58 * k, 78 * k, 62 * k), 0xD98C4A)
    fill(c, ellipse(38 * k, 52 * k, 6 * k, 10 * k), 0xB86A38)


def lava_lamp(c, s, k):
    fill(c, polygon([(38 * k, 10 * k), (62 * k, 10 * k), (72 * k, 78 * k), (28 * k, 78 * k)]), 0x9FD3E6)
    fill(c, ellipse(48 * k, 62 * k, 12 * k, 10 * k), 0xFF6A00)
    fill(c, ellipse(55 * k, 38 * k, 8 * k, 9 * k), 0xFF8C1A)
    fill(c, ellipse(45 * k, 22 * k, 5 * k, 6 * k), 0xFFB000)
    fill(c, polygon([(24 * k, 78 * k), (76 * k, 78 * k), (68 * k, 94 * k), (32 * k, 94 * k)]), 0x3C3C46)
    fill(c, rect(36 * k, 4 * k, 64 * k, 10 * k), 0x3C3C46)


def hourglass(c, s, k):
    fill(c, rect(20 * k, 6 * k, 80 * k, 14 * k), 0x7A7A7A)
    fill(c, rect(20 * k, 86 * k, 80 * k, 94 * k), 0x7A7A7A)
    fill(c, polygon([(28 * k, 14 * k), (72 * k, 14 * k), (52 * k, 50 * k), (48 * k, 50 * k)]), 0xCDEBF5)
    fill(c, polygon([(48 * k, 50 * k), (52 * k, 50 * k), (72 * k, 86 * k), (28 * k, 86 * k)]), 0xCDEBF5)
    fill(c, polygon([(40 * k, 30 * k), (60 * k, 30 * k), (51 * k, 48 * k), (49 * k, 48 * k)]), 0xE8C070)
    fill(c, polygon([(50 * k, 62 * k), (68 * k, 86 * k), (32 * k, 86 * k)]), 0xE8C070)
    fill(c, rect(49 * k, 48 * k, 51 * k, 70 * k), 0xE8C070)


def weather_vane(c, s, k):
    fill(c, rect(48 * k, 30 * k, 52 * k, 96 * k), 0x4A4A4A)
    fill(c, polygon([(10 * k, 40 * k), (90 * k, 40 * k), (90 * k, 44 * k), (10 * k, 44 * k)]), 0x4A4A4A)
    fill(c, polygon([(84 * k, 34 * k), (96 * k, 42 * k), (84 * k, 50 * k)]), 0x4A4A4A)
    fill(c, ellipse(44 * k, 24 * k, 20 * k, 10 * k), 0x2E6FB0)
    fill(c, circle(62 * k, 16 * k, 7 * k), 0x2E6FB0)
    fill(c, polygon([(68 * k, 14 * k), (78 * k, 17 * k), (68 * k, 20 * k)]), 0xF2A900)
    fill(c, polygon([(24 * k, 22 * k), (12 * k, 10 * k), (16 * k, 28 * k)]), 0x2E6FB0)
    fill(c, polygon([(30 * k, 80 * k), (70 * k, 80 * k), (50 * k, 96 * k)]), 0x7A7A7A)


def rain_drum(c, s, k):
    fill(c, rect(20 * k, 40 * k, 80 * k, 84 * k), 0xA0522D)
    fill(c, ellipse(50 * k, 84 * k, 30 * k, 8 * k), 0xA0522D)
    fill(c, ellipse(50 * k, 40 * k, 30 * k, 8 * k), 0xF1E3C8)
    for i in range(5):
        x = (24 + i * 13) * k
        fill(c, polygon([(x, 48 * k), (x + 6 * k, 48 * k), (x + 10 * k, 80 * k), (x + 4 * k, 80 * k)]), 0xE0B040)
    for x, y in ((30, 12), (50, 6), (70, 14)):
        fill(c, any_of(circle(x * k, (y + 8) * k, 5 * k),
                       polygon([(x * k - 5 * k, (y + 7) * k), (x * k, y * k - 2 * k), (x * k + 5 * k, (y + 7) * k)])),
             0x3A8EE6)


def seed_box(c, s, k):
    fill(c, polygon([(14 * k, 44 * k), (86 * k, 44 * k), (80 * k, 90 * k), (20 * k, 90 * k)]), 0x9C6B30)
    fill(c, rect(14 * k, 40 * k, 86 * k, 48 * k), 0x6E4A1E)
    for x, y in ((30, 34), (44, 30), (58, 33), (70, 36), (38, 38), (52, 38)):
        fill(c, ellipse(x * k, y * k, 5 * k, 7 * k), 0x6B8E23)
    fill(c, rect(48 * k, 8 * k, 52 * k, 30 * k), 0x2E8B57)
    fill(c, ellipse(40 * k, 12 * k, 10 * k, 5 * k), 0x3CB371)
    fill(c, ellipse(60 * k, 16 * k, 10 * k, 5 * k), 0x3CB371)


def mountain_bell(c, s, k):
    fill(c, polygon([(10 * k, 70 * k), (40 * k, 20 * k), (70 * k, 70 * k)]), 0x9AA5B1)
    fill(c, polygon([(32 * k, 34 * k), (40 * k, 20 * k), (48 * k, 34 * k)]), 0xFFFFFF)
    bell = any_of(ellipse(62 * k, 46 * k, 18 * k, 22 * k),
                  polygon([(40 * k, 50 * k), (84 * k, 50 * k), (92 * k, 80 * k), (32 * k, 80 * k)]))
    fill(c, bell, 0xD4A017)
    fill(c, rect(58 * k, 18 * k, 66 * k, 26 * k), 0x8B6914)
    fill(c, circle(62 * k, 86 * k, 6 * k), 0x8B6914)


def rainbow_prism(c, s, k):
    colours = [0xE53935, 0xFB8C00, 0xFDD835, 0x43A047, 0x1E88E5, 0x5E35B1]
    for i, colour in enumerate(colours):
        y0 = (40 + i * 6) * k
        fill(c, polygon([(50 * k, y0), (98 * k, y0 - 14 * k + i * 5 * k), (98 * k, y0 - 8 * k + i * 5 * k),
                         (50 * k, y0 + 6 * k)]), colour)
    fill(c, polygon([(2 * k, 52 * k), (50 * k, 50 * k), (50 * k, 53 * k), (2 * k, 55 * k)]), 0xFFF59D)
    fill(c, polygon([(50 * k, 14 * k), (84 * k, 84 * k), (16 * k, 84 * k)]), 0xB3E5FC)
    fill(c, polygon([(50 * k, 26 * k), (74 * k, 78 * k), (26 * k, 78 * k)]), 0xE1F5FE)


ARTIFACTS = {
    "clay_pot": clay_pot,
    "lava_lamp": lava_lamp,
    "hourglass": hourglass,
    "weather_vane": weather_vane,
    "rain_drum": rain_drum,
    "seed_box": seed_box,
    "mountain_bell": mountain_bell,
    "rainbow_prism": rainbow_prism,
}


def silhouette(draw):
    """The artifact waiting to be assembled: its shape in a dark blue-grey."""
    def picture(s):
        canvas = draw(s)
        for pixel in canvas.data:
            grey = 0.25 + 0.15 * (pixel[0] + pixel[1] + pixel[2]) / 3
            pixel[0], pixel[1], pixel[2] = grey * 0.8, grey * 0.85, grey
        return canvas
    return picture


def plate(s):
    """The round-cornered plate behind an artifact on its menu button."""
    n = int(180 * s)
    canvas = Canvas(n, n)
    canvas.shape(rounded_rect(0, 0, n, n, 18 * s), hex_colour(0x5A3E1B), samples=2)
    canvas.shape(rounded_rect(5 * s, 5 * s, n - 5 * s, n - 5 * s, 14 * s), hex_colour(0xF3E2B3), samples=2)
    return canvas


def lock(s, size=64):
    n = int(size * s)
    k = n / 64.0
    canvas = Canvas(n, n)
    canvas.shape(lambda x, y: 14 * k <= math.hypot(x - 32 * k, y - 26 * k) <= 20 * k and y <= 30 * k,
                 hex_colour(0x8A8A8A), samples=2)
    canvas.shape(rounded_rect(8 * k, 28 * k, 56 * k, 60 * k, 6 * k), hex_colour(0xC9A227), samples=2)
    canvas.shape(circle(32 * k, 40 * k, 5 * k), hex_colour(0x3A2A00), samples=2)
    canvas.shape(rect(30 * k, 40 * k, 34 * k, 52 * k), hex_colour(0x3A2A00), samples=2)
    return canvas


def check(s):
    """The green tick on an assembled artifact."""
    n = int(40 * s)
    k = n / 40.0
    canvas = Canvas(n, n)
    canvas.shape(circle(20 * k, 20 * k, 19 * k), hex_colour(0x2E7D32), samples=2)
    canvas.shape(polygon([(9 * k, 20 * k), (13 * k, 16 * k), (18 * k, 22 * k), (28 * k, 10 * k), (32 * k, 14 * k),
                          (18 * k, 30 * k)]), hex_colour(0xFFFFFF), samples=2)
    return canvas


PICTURES = {"artifacts/plate.png": plate, "artifacts/check.png": check, "artifacts/lock.png": lock,
            "artifacts_menu/lock_notif.png": lambda s: lock(s, 48)}
for name, draw in ARTIFACTS.items():
    PICTURES["artifacts/%s.png" % name] = art(draw)
    PICTURES["artifacts/%s_closed.png" % name] = silhouette(art(draw))


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources")
    write_image_sets(PICTURES, root)


if __name__ == "__main__":
    main()
