#!/usr/bin/env python3
"""Draws the pictures of the hint dialog and writes them into resources/, in both image sets
(the portrait screen falls back to them): the panel and its tail, one icon per hint (also the
hints' icons of the shop, in two sizes, and of the recharge notice), the overlay of a
recharging hint, the count badge, the recharge bar and the row buttons. The drawing helpers are those of make_pictures.py. Pillow writes the PNGs; the output is the same
on every run.

    python3 tools/make_hint_pictures.py [resources folder]
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from make_pictures import (FULL, HALF, Canvas, circle, hex_colour, mix, png_bytes, polygon,  # noqa: E402
                           ring, rounded_rect, star_points, write)


def panel(s):
    """A deep blue panel with a lighter rim, darker towards the bottom."""
    w, h = int(480 * s), int(384 * s)
    c = Canvas(w, h)
    c.shape(rounded_rect(0, 0, w, h, 24 * s), hex_colour(0x8FA6D8))
    top, bottom = hex_colour(0x1C2A4E), hex_colour(0x111A33)
    rim = 4 * s
    c.shape(rounded_rect(rim, rim, w - rim, h - rim, 21 * s), lambda x, y: mix(top, bottom, y / h))
    return c


def tail(s):
    """The pointer under the panel: its rim colour outside, the panel's inside."""
    w, h = int(40 * s), int(32 * s)
    c = Canvas(w, h)
    c.shape(polygon([(0, 0), (w, 0), (w / 2, h)]), hex_colour(0x8FA6D8))
    c.shape(polygon([(4 * s, 0), (w - 4 * s, 0), (w / 2, h - 6 * s)]), hex_colour(0x111A33))
    return c


def hint_icon(s, n, side=80):
    """A round lamp of the hint's colour with n stars on it: the one picture of the good, in the
    hint panel, the shop, the reward box and the notices alike."""
    size = int(side * s)
    c = Canvas(size, size)
    colours = {1: (0xF2C14E, 0xB07A12), 2: (0x6FD08C, 0x2E8A4A), 3: (0xE07A9A, 0x9A2E52)}
    light, dark = (hex_colour(v) for v in colours[n])
    r = size * 0.46
    centre = size / 2
    c.shape(circle(centre, centre, r),
            lambda x, y: mix(light, dark, min(1.0, math.hypot(x - centre * 0.8, y - centre * 0.7) / (r * 1.4))))
    c.shape(ring(centre, centre, r, r - 3 * size / 80), hex_colour(0xFFFFFF, 0.7))
    spots = {1: [(0.5, 0.5)], 2: [(0.34, 0.5), (0.66, 0.5)], 3: [(0.5, 0.32), (0.32, 0.64), (0.68, 0.64)]}
    star = (15 if n == 1 else 11) * size / 80
    for fx, fy in spots[n]:
        c.shape(polygon(star_points(size * fx, size * fy, star, star * 0.45)), hex_colour(0xFFFFFF))
    return c


def hint_recharged(s, n):
    """The notice of a recharged hint: its lamp in a green ring."""
    c = hint_icon(s, n, 48)
    side = c.width
    c.shape(ring(side / 2, side / 2, side * 0.5, side * 0.44), hex_colour(0x6FE34B))
    return c


def recharging(s):
    """Laid over a used-up hint: a dark veil with a clock."""
    size = int(80 * s)
    c = Canvas(size, size)
    centre = size / 2
    c.shape(circle(centre, centre, size * 0.46), hex_colour(0x0A0F1E, 0.65))
    c.shape(ring(centre, centre, size * 0.26, size * 0.21), hex_colour(0xFFFFFF, 0.9))
    hand = 2.2 * s
    c.shape(rounded_rect(centre - hand, centre - size * 0.18, centre + hand, centre + hand, hand),
            hex_colour(0xFFFFFF, 0.9))
    c.shape(rounded_rect(centre - hand, centre - hand, centre + size * 0.13, centre + hand, hand),
            hex_colour(0xFFFFFF, 0.9))
    return c


def badge(s):
    size = int(36 * s)
    c = Canvas(size, size)
    c.shape(circle(size / 2, size / 2, size * 0.48), hex_colour(0xC8372D))
    c.shape(ring(size / 2, size / 2, size * 0.48, size * 0.40), hex_colour(0xFFFFFF, 0.85))
    return c


def bar_part(s, colour, alpha):
    w, h = int(196 * s), max(2, int(14 * s))
    c = Canvas(w, h)
    c.shape(rounded_rect(0, 0, w, h, h / 2), hex_colour(colour, alpha))
    return c


def button(s, width, height, top, bottom, rim=0xFFFFFF):
    w, h = int(width * s), int(height * s)
    c = Canvas(w, h)
    c.shape(rounded_rect(0, 0, w, h, 12 * s), hex_colour(rim, 0.75))
    upper, lower = hex_colour(top), hex_colour(bottom)
    c.shape(rounded_rect(2 * s, 2 * s, w - 2 * s, h - 2 * s, 10 * s), lambda x, y: mix(upper, lower, y / h))
    return c


PICTURES = {
    "hint/dialog_bkg.png": panel,
    "hint/dialog_tail.png": tail,
    "hint/hint_1.png": lambda s: hint_icon(s, 1),
    "hint/hint_2.png": lambda s: hint_icon(s, 2),
    "hint/hint_3.png": lambda s: hint_icon(s, 3),
    **{"hint/hint_%d_recharged.png" % n: (lambda s, n=n: hint_recharged(s, n)) for n in (1, 2, 3)},
    **{"shop/icon_hint%d.png" % n: (lambda s, n=n: hint_icon(s, n, 64)) for n in (1, 2, 3)},
    **{"shop/icon_hint%d_big.png" % n: (lambda s, n=n: hint_icon(s, n, 128)) for n in (1, 2, 3)},
    "hint/hint_off.png": recharging,
    "hint/badge.png": badge,
    "hint/bar_back.png": lambda s: bar_part(s, 0x0A0F1E, 0.8),
    "hint/bar_fill.png": lambda s: bar_part(s, 0x5FC4F0, 1.0),
    "hint/button_use.png": lambda s: button(s, 120, 46, 0x4FB86A, 0x2E7A42),
    "hint/button_use_pressed.png": lambda s: button(s, 120, 46, 0x2E7A42, 0x1E5230),
    "hint/button_off.png": lambda s: button(s, 120, 46, 0x4A5266, 0x343A4A, 0x9098A8),
    "hint/button_video.png": lambda s: button(s, 120, 46, 0xE39A3B, 0xA8641A),
    "hint/button_buy.png": lambda s: button(s, 120, 40, 0x4F7BD8, 0x2C4A9A),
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
