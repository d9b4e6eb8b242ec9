#!/usr/bin/env python3
"""Draws the pictures of the encyclopedia from scratch and writes them into resources/: the
round link button (an open book), the two share buttons (three joined dots, dark and light),
the plate of the letter tabs and the frame of the quotes. Both image sets ("1024x768" and
its half-size fallback "512x384") get every picture. Uses the drawing helpers of
make_pictures.py; Pillow writes the PNGs; the output is the same on every run.

    python3 tools/make_encyclopedia_pictures.py [resources folder]
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from make_pictures import (FULL, HALF, Canvas, hex_colour, mix, png_bytes, polygon,  # noqa: E402
                           rounded_rect, write)

# Colours the tests look for: the link button's plate and the share buttons' plates.
WIKI = 0xD98A1C
SHARE = 0x3558A8
POST = 0x2E9FD8
TAB = 0x35507E


def disc(s, colour):
    size = int(64 * s)
    c = Canvas(size, size)
    r = size / 2
    c.shape(lambda x, y: (x - r) ** 2 + (y - r) ** 2 <= (r - 1) ** 2, hex_colour(0xFFFFFF))
    top = hex_colour(colour)
    bottom = mix(top, hex_colour(0x000000), 0.3)
    c.shape(lambda x, y: (x - r) ** 2 + (y - r) ** 2 <= (r - 4 * s) ** 2, lambda x, y: mix(top, bottom, y / size))
    return c


def wiki_button(s):
    """An open book: two white pages with a fold."""
    c = disc(s, WIKI)
    size = c.width
    mid = size / 2
    c.shape(polygon([(mid, 22 * s), (16 * s, 18 * s), (16 * s, 44 * s), (mid, 48 * s)]), hex_colour(0xFFFFFF))
    c.shape(polygon([(mid, 22 * s), (48 * s, 18 * s), (48 * s, 44 * s), (mid, 48 * s)]), hex_colour(0xF0F0F0))
    c.shape(lambda x, y: abs(x - mid) <= 1.2 * s and 22 * s <= y <= 48 * s, hex_colour(0x7A4A0E))
    return c


def share_button(s, colour):
    """Three dots joined by two lines, the usual sign of sharing."""
    c = disc(s, colour)
    dots = [(42 * s, 20 * s), (22 * s, 32 * s), (42 * s, 44 * s)]
    stroke = 2.2 * s

    def line(x, y):
        for (ax, ay), (bx, by) in ((dots[0], dots[1]), (dots[1], dots[2])):
            dx, dy = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
            if math.hypot(x - ax - t * dx, y - ay - t * dy) <= stroke:
                return True
        return False
    c.shape(line, hex_colour(0xFFFFFF))
    for cx, cy in dots:
        r = 6 * s
        c.shape(lambda x, y, cx=cx, cy=cy, r=r: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, hex_colour(0xFFFFFF),
                (cx - r - 1, cy - r - 1, cx + r + 1, cy + r + 1))
    return c


def tab(s):
    """The plate of a letter tab of the list."""
    size = int(40 * s)
    c = Canvas(size, size)
    c.shape(rounded_rect(0, 0, size, size, 8 * s), hex_colour(0x1B2A44))
    edge = 2 * s
    c.shape(rounded_rect(edge, edge, size - edge, size - edge, 6 * s),
            lambda x, y: mix(hex_colour(TAB), hex_colour(0x22365A), y / size))
    return c


PICTURES = {
    "encyclopedia/button_wiki.png": wiki_button,
    "encyclopedia/button_share.png": lambda s: share_button(s, SHARE),
    "encyclopedia/button_post.png": lambda s: share_button(s, POST),
    "encyclopedia/tab.png": tab,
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
