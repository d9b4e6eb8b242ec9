#!/usr/bin/env python3
"""Draws the toolbar and search buttons of the landscape play screen from scratch and writes
them into resources/, in both image sets. The drawing helpers are those of make_pictures.py.
Pillow writes the PNGs; the output is the same on every run.

    python3 tools/make_play_screen_pictures.py [resources folder]
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from make_pictures import (FULL, HALF, Canvas, bar, circle, hex_colour, png_bytes, polygon,  # noqa: E402
                           ring, rounded_rect, write)


def button(s, colour, kind):
    """A round button of 64 units with a white symbol."""
    n = int(64 * s)
    c = Canvas(n, n)
    c.shape(circle(n / 2, n / 2, n * 0.48), hex_colour(colour))
    c.shape(ring(n / 2, n / 2, n * 0.48, n * 0.44), hex_colour(0xFFFFFF, 0.6))
    white = hex_colour(0xFFFFFF)
    u = n / 16
    if kind == "pause":
        for x in (5, 9):
            c.shape(rounded_rect(x * u, 4.5 * u, (x + 2) * u, 11.5 * u, 0.4 * u), white)
    elif kind == "close":
        c.shape(bar(5 * u, 5 * u, 11 * u, 11 * u, 0.9 * u), white)
        c.shape(bar(11 * u, 5 * u, 5 * u, 11 * u, 0.9 * u), white)
    elif kind == "next":
        c.shape(polygon([(5.5 * u, 4 * u), (11.5 * u, 8 * u), (5.5 * u, 12 * u)]), white)
    elif kind == "search":
        c.shape(ring(7 * u, 7 * u, 3.6 * u, 2.2 * u), white)
        c.shape(bar(9.6 * u, 9.6 * u, 12.5 * u, 12.5 * u, 0.9 * u), white)
    elif kind == "log":
        for y in (5, 8, 11):
            c.shape(rounded_rect(4.5 * u, (y - 0.6) * u, 11.5 * u, (y + 0.6) * u, 0.4 * u), white)
    elif kind == "planet":
        # A globe with a tilted-looking orbit passing in front of its lower half.
        c.shape(circle(8 * u, 8 * u, 3.4 * u), white)

        def orbit(x, y):
            e = ((x - 8 * u) / (6.2 * u)) ** 2 + ((y - 8.6 * u) / (1.9 * u)) ** 2
            return 0.62 <= e <= 1.0 and (y > 8.6 * u or (x - 8 * u) ** 2 + (y - 8 * u) ** 2 > (3.9 * u) ** 2)
        c.shape(orbit, white)
    return c


PICTURES = {
    "toolbar/pause.png": lambda s: button(s, 0x2C4590, "pause"),
    "toolbar/close_groups.png": lambda s: button(s, 0x8A3A3A, "close"),
    "toolbar/next_episode.png": lambda s: button(s, 0x3C9A5B, "next"),
    "toolbar/log.png": lambda s: button(s, 0x5B2A86, "log"),
    "toolbar/search.png": lambda s: button(s, 0x1E6B5A, "search"),
    "toolbar/search_close.png": lambda s: button(s, 0x1E6B5A, "close"),
    "toolbar/planet.png": lambda s: button(s, 0x2F7FC1, "planet"),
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
