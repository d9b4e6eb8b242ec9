#!/usr/bin/env python3
"""Draws the falling game's pictures from scratch and writes them into both image sets of
resources/ ("minigames/..."): two smoke puffs of a merge, the trace of a dropped element, the
frame of a queue slot, the well of both games' fields, the swap button, the play menu's button into the game and its button to the mini-games menu; and its help frames ("tutorial/dialog_help_*"): the
tutorial arrows, smaller, and a small bubble that the game stretches as a nine-part frame. The drawing helpers are those of make_pictures.py;
Pillow writes the PNGs, the same bytes on every run.

    python3 tools/make_minigame_pictures.py [resources folder]
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from make_pictures import FULL, HALF, Canvas, circle, hex_colour, mix, png_bytes, polygon, rounded_rect, write  # noqa: E402
from make_tutorial_pictures import arrow, bubble  # noqa: E402

# The help frames' arrows are 48 × 48; the box's thirds are corners of 30 × 20.
HELP_ARROW_SCALE = 0.75
HELP_BOX = (90, 60)

PUFF = 96
# Each puff: (x, y, radius) of its round lobes in units of the picture.
PUFFS = {
    "smoke01": [(0.5, 0.55, 0.3), (0.32, 0.45, 0.2), (0.68, 0.42, 0.22), (0.5, 0.3, 0.2)],
    "smoke02": [(0.45, 0.52, 0.28), (0.66, 0.58, 0.22), (0.3, 0.62, 0.17), (0.58, 0.32, 0.21)],
}


def puff(s, lobes):
    """A soft grey-white cloud: lobes that fade out toward their rims."""
    n = int(PUFF * s)
    c = Canvas(n, n)
    light, grey = hex_colour(0xF4F4F0, 0.9), hex_colour(0xB8B8BC, 0.0)
    for x, y, r in lobes:
        cx, cy, radius = x * n, y * n, r * n

        def colour(px, py, cx=cx, cy=cy, radius=radius):
            return mix(light, grey, min(1.0, math.hypot(px - cx, py - cy) / radius) ** 2)
        c.shape(circle(cx, cy, radius), colour, (cx - radius, cy - radius, cx + radius + 1, cy + radius + 1), 2)
    return c


def fall_trace(s):
    """A white streak, clear at its top and full at its bottom; stretched to the drop."""
    w, h = int(32 * s), int(128 * s)
    c = Canvas(w, h)
    c.shape(rounded_rect(w * 0.2, 0, w * 0.8, h, w * 0.3),
            lambda x, y: mix(hex_colour(0xFFFFFF, 0.0), hex_colour(0xFFFFFF, 0.85), y / h), samples=2)
    return c


def slot(s):
    """The frame of a queue slot: a dark glass plate with a light rim."""
    n = int(80 * s)
    c = Canvas(n, n)
    c.shape(rounded_rect(0, 0, n, n, 14 * s), hex_colour(0xE8DDB8))
    c.shape(rounded_rect(3 * s, 3 * s, n - 3 * s, n - 3 * s, 11 * s), hex_colour(0x1C2438, 0.85))
    return c


def field_well(s):
    """The well the mini-games' fields lie in: a dark glass plate, lighter toward its top, with
    a light rim and a thin inner shadow; stretched to each field's size."""
    w, h = int(300 * s), int(350 * s)
    c = Canvas(w, h)
    c.shape(rounded_rect(0, 0, w, h, 18 * s), hex_colour(0xE8DDB8))
    c.shape(rounded_rect(4 * s, 4 * s, w - 4 * s, h - 4 * s, 15 * s), hex_colour(0x0A0E18, 0.95))
    c.shape(rounded_rect(7 * s, 7 * s, w - 7 * s, h - 7 * s, 12 * s),
            lambda x, y: mix(hex_colour(0x2A3656, 0.92), hex_colour(0x141A2C, 0.92), y / h), samples=2)
    return c


def swap_button(s, pressed=False):
    """A round orange button with two arrows chasing each other."""
    n = int(88 * s)
    c = Canvas(n, n)
    c.shape(circle(n / 2, n / 2, n / 2 - 1), hex_colour(0x5A2A08))
    face = hex_colour(0xD86A12 if pressed else 0xF0901E)
    c.shape(circle(n / 2, n / 2, n / 2 - 4 * s), face)
    white = hex_colour(0xFFFFFF)
    u = n / 88
    # upper arrow pointing right, lower arrow pointing left
    c.shape(polygon([(22 * u, 30 * u), (52 * u, 30 * u), (52 * u, 20 * u), (68 * u, 36 * u), (52 * u, 52 * u),
                     (52 * u, 42 * u), (22 * u, 42 * u)]), white)
    c.shape(polygon([(66 * u, 48 * u), (36 * u, 48 * u), (36 * u, 38 * u), (20 * u, 54 * u), (36 * u, 70 * u),
                     (36 * u, 60 * u), (66 * u, 60 * u)]), white)
    return c


def play_button(s, pressed=False):
    """The play menu's way into the game: a round button with a falling element over a row of
    landed ones."""
    n = int(88 * s)
    c = Canvas(n, n)
    c.shape(circle(n / 2, n / 2, n / 2 - 1), hex_colour(0x1C2438))
    c.shape(circle(n / 2, n / 2, n / 2 - 4 * s), hex_colour(0x2E4A7A if pressed else 0x3C6AA8))
    u = n / 88
    for x, y, colour in ((20, 54, 0x8AB86A), (36, 54, 0xD9431E), (52, 54, 0x2E7FD9), (36, 22, 0xE09A1A)):
        c.shape(rounded_rect(x * u, y * u, (x + 15) * u, (y + 15) * u, 3 * u), hex_colour(colour))
    c.shape(polygon([(40 * u, 39 * u), (47 * u, 39 * u), (47 * u, 44 * u), (51 * u, 44 * u), (43.5 * u, 51 * u),
                     (36 * u, 44 * u), (40 * u, 44 * u)]), hex_colour(0xFFFFFF))
    return c


def menu_button(s, pressed=False):
    """The play menu's way to the mini-games menu: a round green button with four tiles, one
    of them falling into the gap."""
    n = int(88 * s)
    c = Canvas(n, n)
    c.shape(circle(n / 2, n / 2, n / 2 - 1), hex_colour(0x143818))
    c.shape(circle(n / 2, n / 2, n / 2 - 4 * s), hex_colour(0x2E7A3A if pressed else 0x3C9A4A))
    u = n / 88
    for x, y, colour in ((24, 46, 0xD9431E), (46, 46, 0x2E7FD9), (24, 24, 0xE09A1A), (46, 18, 0xF4F4F0)):
        c.shape(rounded_rect(x * u, y * u, (x + 18) * u, (y + 18) * u, 4 * u), hex_colour(colour))
    return c


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources")
    for folder, scale in {FULL: 1.0, HALF: 0.5}.items():
        base = os.path.join(root, "resolution", folder, "minigames")
        pictures = {name + ".png": puff(scale, lobes) for name, lobes in PUFFS.items()}
        pictures["fall_trace.png"] = fall_trace(scale)
        pictures["slot.png"] = slot(scale)
        pictures["field.png"] = field_well(scale)
        pictures["button_swap.png"] = swap_button(scale)
        pictures["button_swap_pressed.png"] = swap_button(scale, True)
        pictures["button_play.png"] = play_button(scale)
        pictures["button_play_pressed.png"] = play_button(scale, True)
        pictures["button_menu.png"] = menu_button(scale)
        pictures["button_menu_pressed.png"] = menu_button(scale, True)
        for name, canvas in pictures.items():
            write(os.path.join(base, name), png_bytes(canvas.width, canvas.height, canvas.to_bytes()))
        help_pictures = {f"dialog_help_arrow_{side}.png": arrow(scale * HELP_ARROW_SCALE, side)
                         for side in ("left", "right", "up", "down")}
        help_pictures["dialog_help_small.png"] = bubble(scale, *HELP_BOX)
        for name, canvas in help_pictures.items():
            write(os.path.join(root, "resolution", folder, "tutorial", name),
                  png_bytes(canvas.width, canvas.height, canvas.to_bytes()))


if __name__ == "__main__":
    main()
