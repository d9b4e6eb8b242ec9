#!/usr/bin/env python3
"""Draws the puzzles' pictures from scratch and writes them into both image sets of
resources/ ("puzzles/..."): the play menu's round button to the puzzles menu (a jigsaw piece),
the rainbow of the first puzzle's win box and the stone of the second's. The drawing helpers
are those of picture_canvas.py; Pillow writes the PNGs, the same bytes on every run.

    python3 tools/make_puzzle_pictures.py [resources folder]
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from picture_canvas import Canvas, circle, hex_colour, rounded_rect, write_image_sets  # noqa: E402

RAINBOW = (0xE23B2E, 0xF08A24, 0xF5D235, 0x4DB34A, 0x2F7FD6, 0x6A48B8)


def menu_button(s, pressed=False):
    """A round violet button with a jigsaw piece: a square with a knob on two sides."""
    n = int(88 * s)
    u = n / 88
    c = Canvas(n, n)
    c.shape(circle(n / 2, n / 2, n / 2 - 1), hex_colour(0x2A1440))
    c.shape(circle(n / 2, n / 2, n / 2 - 4 * s), hex_colour(0x6A3A9A if pressed else 0x8A4CC4))
    piece = hex_colour(0xF5D235)
    c.shape(rounded_rect(24 * u, 30 * u, 58 * u, 64 * u, 4 * u), piece)
    c.shape(circle(41 * u, 26 * u, 8 * u), piece)
    c.shape(circle(62 * u, 47 * u, 8 * u), piece)
    return c


def arc_band(cx, cy, outer, inner):
    """A half ring above the centre."""
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        return y <= cy and inner <= d < outer
    return inside


def rainbow(s):
    """The first puzzle's win icon: a rainbow over a small cloud."""
    n = int(128 * s)
    u = n / 128
    c = Canvas(n, n)
    width = 8 * u
    for i, colour in enumerate(RAINBOW):
        outer = 60 * u - i * width
        c.shape(arc_band(64 * u, 88 * u, outer, outer - width), hex_colour(colour))
    cloud = hex_colour(0xF4F4F0)
    for x, y, r in ((20, 92, 14), (36, 86, 16), (52, 94, 12), (100, 92, 12), (112, 88, 13)):
        c.shape(circle(x * u, y * u, r * u), cloud)
    return c


def stone(s):
    """The second puzzle's win icon: a grey rock with a lighter face."""
    n = int(128 * s)
    u = n / 128
    c = Canvas(n, n)
    c.shape(rounded_rect(16 * u, 40 * u, 112 * u, 104 * u, 26 * u), hex_colour(0x5E636B))
    c.shape(rounded_rect(28 * u, 46 * u, 84 * u, 80 * u, 16 * u), hex_colour(0x8A9099))
    c.shape(circle(92 * u, 88 * u, 6 * u), hex_colour(0x474B52))
    return c


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources")
    write_image_sets({
        "puzzles/button_menu.png": menu_button,
        "puzzles/button_menu_pressed.png": lambda s: menu_button(s, True),
        "puzzles/win_rainbow.png": rainbow,
        "puzzles/win_stone.png": stone,
    }, root)


if __name__ == "__main__":
    main()
