#!/usr/bin/env python3
"""Draws the toolbar and search buttons of the landscape play screen, the play screens' planet
button and the buttons of the planet screen from scratch and writes them into resources/, in
both image sets. The drawing helpers are those of make_pictures.py.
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
        c.shape(circle(8 * u, 8 * u, 3.6 * u), white)
        c.shape(lambda x, y: abs((y - 8 * u) + 0.35 * (x - 8 * u)) < 0.55 * u and abs(x - 8 * u) < 5.8 * u, white)
    elif kind in ("turn_left", "turn_right"):
        c.shape(ring(8 * u, 8 * u, 4.4 * u, 3.0 * u), white)
        tip = 3.7 * u if kind == "turn_left" else 12.3 * u
        c.shape(polygon([(tip - 2 * u, 7.5 * u), (tip + 2 * u, 7.5 * u), (tip, 10.5 * u)]), white)
    elif kind == "film":
        c.shape(rounded_rect(4 * u, 5 * u, 12 * u, 11 * u, 0.6 * u), white)
        for x in (5, 7, 9, 11):
            c.shape(rounded_rect((x - 0.4) * u, 5.6 * u, (x + 0.4) * u, 6.4 * u, 0.1 * u), hex_colour(colour))
            c.shape(rounded_rect((x - 0.4) * u, 9.6 * u, (x + 0.4) * u, 10.4 * u, 0.1 * u), hex_colour(colour))
    elif kind == "play":
        c.shape(polygon([(6 * u, 4.5 * u), (11.5 * u, 8 * u), (6 * u, 11.5 * u)]), white)
    return c


PICTURES = {
    "toolbar/pause.png": lambda s: button(s, 0x2C4590, "pause"),
    "toolbar/close_groups.png": lambda s: button(s, 0x8A3A3A, "close"),
    "toolbar/next_episode.png": lambda s: button(s, 0x3C9A5B, "next"),
    "toolbar/log.png": lambda s: button(s, 0x5B2A86, "log"),
    "toolbar/search.png": lambda s: button(s, 0x1E6B5A, "search"),
    "toolbar/search_close.png": lambda s: button(s, 0x1E6B5A, "close"),
    "toolbar/planet.png": lambda s: button(s, 0x1F7FA8, "planet"),
    "planet_screen/rot_left.png": lambda s: button(s, 0x2C4590, "turn_left"),
    "planet_screen/rot_right.png": lambda s: button(s, 0x2C4590, "turn_right"),
    "planet_screen/cinema.png": lambda s: button(s, 0x7A3C8A, "film"),
    "planet_screen/pause.png": lambda s: button(s, 0x7A3C8A, "pause"),
    "planet_screen/play.png": lambda s: button(s, 0x7A3C8A, "play"),
    "planet_screen/back.png": lambda s: button(s, 0x8A3A3A, "close"),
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
