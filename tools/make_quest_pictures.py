#!/usr/bin/env python3
"""Draws the pictures of the picture quests' progress screens and writes them into
resources/: the castaway's marker and endings, the ten figures of the gifts quest before and
after their presents, the tower's open and crossed marks, the angel and the demon, the
decade medals, the day-and-night arrow and the play screens' progress button. Both image
sets ("1024x768" and its half-size fallback "512x384") get every picture. Uses the drawing
helpers of make_pictures.py; Pillow writes the PNGs; the output is the same on every run.

    python3 tools/make_quest_pictures.py [resources folder]
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from make_pictures import (FULL, HALF, Canvas, bar, circle, hex_colour, mix, png_bytes, polygon,  # noqa: E402
                           ring, rounded_rect, star_points, write)

# Colours the tests look for.
MARKER = 0xE8412C
CROSSED = 0x3DBE5A
MEDAL = 0xF2C230
ARROW = 0xF5F0E0
GREY = 0x8A8F9C

# The gifts quest's characters and their colours once they have their presents.
FIGURES = {
    "zombie": 0x6FA35A, "dragon": 0xC0392B, "drakula": 0x5B2A6E, "cthulhu": 0x2E8B8B, "emperor": 0x3A3F55,
    "robot": 0x9FB4C8, "alchemist": 0x8A5A2B, "seer": 0x7E57C2, "bard": 0xE08A2E, "hero": 0x2F6FD0,
}


def marker(s):
    size = int(48 * s)
    c = Canvas(size, size)
    r = size / 2
    c.shape(circle(r, r, r - 1), hex_colour(MARKER), samples=2)
    c.shape(ring(r, r, r * 0.6, r * 0.4), hex_colour(0xFFFFFF), samples=2)
    return c


def path_dot(s):
    size = int(20 * s)
    c = Canvas(size, size)
    c.shape(circle(size / 2, size / 2, size / 2 - 1), hex_colour(0xF4E3B5, 0.8), samples=2)
    return c


def ending(s, kind):
    size = int(160 * s)
    c = Canvas(size, size)
    r = size / 2
    back = {"success": 0x3DBE5A, "killed": 0x1E3A6E, "torture": 0xE07A1F}[kind]
    c.shape(circle(r, r, r - 2), hex_colour(back), samples=2)
    if kind == "success":
        c.shape(lambda x, y: bar(size * 0.26, size * 0.52, size * 0.43, size * 0.68, 8 * s)(x, y) or
                bar(size * 0.43, size * 0.68, size * 0.74, size * 0.32, 8 * s)(x, y), hex_colour(0xFFFFFF), samples=2)
    elif kind == "killed":
        def waves(x, y):
            return any(abs(y - (base * s + math.sin(x / (8 * s)) * 6 * s)) <= 5 * s and 24 * s <= x <= 136 * s
                       for base in (60, 85, 110))
        c.shape(waves, hex_colour(0xBFD8F5), samples=2)
    else:
        c.shape(circle(r, r, r * 0.35), hex_colour(0xFFE27A), samples=2)
        for i in range(8):
            a = i * math.pi / 4
            c.shape(bar(r + math.cos(a) * r * 0.48, r + math.sin(a) * r * 0.48, r + math.cos(a) * r * 0.8,
                        r + math.sin(a) * r * 0.8, 5 * s), hex_colour(0xFFE27A), samples=2)
    return c


def figure(s, colour, happy):
    """A plain figure; with its present it is in colour and holds a box, without it is grey."""
    w, h = int(80 * s), int(110 * s)
    c = Canvas(w, h)
    body = hex_colour(colour) if happy else hex_colour(GREY, 0.85)
    c.shape(circle(40 * s, 24 * s, 18 * s), body, samples=2)
    c.shape(polygon([(22 * s, 46 * s), (58 * s, 46 * s), (70 * s, 108 * s), (10 * s, 108 * s)]), body, samples=2)
    if happy:
        c.shape(rounded_rect(26 * s, 60 * s, 54 * s, 88 * s, 3 * s), hex_colour(0xF2C230), samples=2)
        c.shape(lambda x, y: 37 * s <= x <= 43 * s and 60 * s <= y <= 88 * s, hex_colour(0xD0443E), samples=2)
    return c


def mark(s, crossed):
    size = int(40 * s)
    c = Canvas(size, size)
    outer = rounded_rect(2 * s, 2 * s, size - 2 * s, size - 2 * s, 5 * s)
    inner = rounded_rect(6 * s, 6 * s, size - 6 * s, size - 6 * s, 2 * s)
    if crossed:
        c.shape(outer, hex_colour(CROSSED), samples=2)
        c.shape(lambda x, y: bar(10 * s, 20 * s, 17 * s, 28 * s, 3 * s)(x, y) or
                bar(17 * s, 28 * s, 30 * s, 11 * s, 3 * s)(x, y), hex_colour(0xFFFFFF), samples=2)
    else:
        c.shape(lambda x, y: outer(x, y) and not inner(x, y), hex_colour(0xFFFFFF), samples=2)
    return c


def angel(s):
    w, h = int(80 * s), int(100 * s)
    c = Canvas(w, h)
    c.shape(ring(40 * s, 12 * s, 14 * s, 9 * s), hex_colour(0xFFD34A), samples=2)
    c.shape(polygon([(4 * s, 40 * s), (30 * s, 50 * s), (20 * s, 70 * s)]), hex_colour(0xE8F0FF), samples=2)
    c.shape(polygon([(76 * s, 40 * s), (50 * s, 50 * s), (60 * s, 70 * s)]), hex_colour(0xE8F0FF), samples=2)
    c.shape(circle(40 * s, 34 * s, 12 * s), hex_colour(0xFFFFFF), samples=2)
    c.shape(polygon([(28 * s, 48 * s), (52 * s, 48 * s), (62 * s, 98 * s), (18 * s, 98 * s)]), hex_colour(0xFFFFFF),
            samples=2)
    return c


def demon(s):
    w, h = int(80 * s), int(100 * s)
    c = Canvas(w, h)
    red = hex_colour(0xC62828)
    c.shape(polygon([(24 * s, 24 * s), (20 * s, 2 * s), (34 * s, 20 * s)]), red, samples=2)
    c.shape(polygon([(56 * s, 24 * s), (60 * s, 2 * s), (46 * s, 20 * s)]), red, samples=2)
    c.shape(circle(40 * s, 34 * s, 12 * s), red, samples=2)
    c.shape(polygon([(28 * s, 48 * s), (52 * s, 48 * s), (62 * s, 98 * s), (18 * s, 98 * s)]), red, samples=2)
    return c


def medal(s, complete):
    size = int(72 * s)
    c = Canvas(size, size)
    r = size / 2
    if complete:
        c.shape(circle(r, r, r - 2), hex_colour(MEDAL), samples=2)
        c.shape(polygon(star_points(r, r, r * 0.6, r * 0.26)), hex_colour(0xFFFFFF), samples=2)
    else:
        c.shape(ring(r, r, r - 2, r - 6 * s), hex_colour(0xFFFFFF, 0.6), samples=2)
        c.shape(circle(r, r, r - 6 * s), hex_colour(0x2A3550, 0.8), samples=2)
    return c


def arrow(s):
    """Points up; it turns around the middle of its foot."""
    w, h = int(60 * s), int(260 * s)
    c = Canvas(w, h)
    c.shape(polygon([(30 * s, 0), (58 * s, 50 * s), (40 * s, 50 * s), (40 * s, 260 * s), (20 * s, 260 * s),
                     (20 * s, 50 * s), (2 * s, 50 * s)]), hex_colour(ARROW), samples=2)
    return c


def progress_button(s):
    size = int(64 * s)
    c = Canvas(size, size)
    c.shape(rounded_rect(2 * s, 2 * s, size - 2 * s, size - 2 * s, 12 * s),
            lambda x, y: mix(hex_colour(0x4F7FD0), hex_colour(0x2A4E8F), y / size), samples=2)
    for i, top in enumerate((44, 32, 20)):
        c.shape(rounded_rect((14 + i * 13) * s, top * s, (24 + i * 13) * s, 52 * s, 2 * s), hex_colour(0xFFFFFF),
                samples=2)
    return c


PICTURES = {
    "quests/marker.png": marker,
    "quests/path_dot.png": path_dot,
    **{f"quests/ending_{kind}.png": (lambda s, k=kind: ending(s, k)) for kind in ("success", "killed", "torture")},
    **{f"quests/{key}_01.png": (lambda s, v=colour: figure(s, v, False)) for key, colour in FIGURES.items()},
    **{f"quests/{key}_02.png": (lambda s, v=colour: figure(s, v, True)) for key, colour in FIGURES.items()},
    "quests/mark_open.png": lambda s: mark(s, False),
    "quests/mark_crossed.png": lambda s: mark(s, True),
    "quests/angel.png": angel,
    "quests/demon.png": demon,
    "quests/medal.png": lambda s: medal(s, False),
    "quests/medal_complete.png": lambda s: medal(s, True),
    "quests/arrow.png": arrow,
    "toolbar/progress.png": progress_button,
}


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources")
    for folder, scale in ((FULL, 1.0), (HALF, 0.5)):
        base = os.path.join(root, "resolution", folder)
        for name, draw in PICTURES.items():
            canvas = draw(scale)
            write(os.path.join(base, name), png_bytes(canvas.width, canvas.height, canvas.to_bytes()))


if __name__ == "__main__":
    main()
