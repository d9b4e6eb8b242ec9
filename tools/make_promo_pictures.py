#!/usr/bin/env python3
"""Draws the shipped pictures of the promotions, made-up games: moths gliding between lanterns
at night (the main menu, the fullscreen box's background and logo), kites over a harbour (the
reaction result button and the artifacts menu's promo cell). Each is written into
resources/promo_local/ under the content path the shipped answer names
(promo_resources/<id>/<version>/<filename>). Pillow writes the PNGs; the output is the same on
every run.

    python3 tools/make_promo_pictures.py [resources folder]
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from picture_canvas import (Canvas, circle, hex_colour, mix, png_bytes, polygon, rounded_rect, text,  # noqa: E402
                            text_width, write)

WIDTH, HEIGHT = 240, 120
PICTURE = "promo_local/promo_resources/101/1/lantern_moth_main_menu.png"
RESULT_PICTURE = "promo_local/promo_resources/102/1/kite_harbor_result.png"
ARTEFACT_PICTURE = "promo_local/promo_resources/103/1/kite_harbor_artefact.png"
# The flat colours the game's binary tests look for.
CORAL = 0xFF6F59
MINT = 0x7BD389
FULLSCREEN_WIDTH, FULLSCREEN_HEIGHT = 400, 300
LOGO_SIZE = 160
FULLSCREEN_BACKGROUND = "promo_local/promo_resources/104/1/lantern_moth_fullscreen_background.png"
FULLSCREEN_LOGO = "promo_local/promo_resources/104/1/lantern_moth_fullscreen_logo.png"


def lantern(c, cx, cy, r):
    c.shape(circle(cx, cy, r * 1.8), hex_colour(0xFFD966, 0.25))
    c.shape(rounded_rect(cx - r * 0.7, cy - r, cx + r * 0.7, cy + r, r * 0.4), hex_colour(0xFFB347))
    c.shape(rounded_rect(cx - r * 0.35, cy - r * 1.3, cx + r * 0.35, cy - r * 0.9, 2), hex_colour(0x5D4037))


def moth(c, cx, cy, span):
    wing = hex_colour(0xE8E1F5)
    for side in (-1, 1):
        c.shape(polygon([(cx, cy), (cx + side * span, cy - span * 0.7), (cx + side * span * 0.9, cy + span * 0.2)]),
                wing)
        c.shape(polygon([(cx, cy), (cx + side * span * 0.6, cy + span * 0.3), (cx + side * span * 0.3, cy + span * 0.7)]),
                wing)
    c.shape(rounded_rect(cx - 2, cy - span * 0.3, cx + 2, cy + span * 0.5, 2), hex_colour(0x6D4C41))


def banner():
    c = Canvas(WIDTH, HEIGHT)
    top, bottom = hex_colour(0x1B2A6B), hex_colour(0x0B1033)
    c.shape(rounded_rect(0, 0, WIDTH, HEIGHT, 14), lambda x, y: mix(top, bottom, y / HEIGHT))
    for i in range(14):
        x = (i * 37) % WIDTH
        y = (i * 53) % (HEIGHT // 2)
        c.shape(circle(x + 4, y + 4, 1.2), hex_colour(0xFFFFFF, 0.8))
    lantern(c, 44, 72, 14)
    lantern(c, 196, 58, 11)
    moth(c, 120, 56, 30)
    label = "NEW"
    cell = 4
    text(c, label, (WIDTH - text_width(label, cell)) / 2, HEIGHT - 36, cell, hex_colour(0xFFD966))
    return c


def kite(c, cx, cy, size, colour):
    c.shape(polygon([(cx, cy - size), (cx + size * 0.6, cy), (cx, cy + size * 0.9), (cx - size * 0.6, cy)]),
            hex_colour(colour))
    c.shape(polygon([(cx - 1, cy + size * 0.9), (cx + 1, cy + size * 0.9), (cx + 3, cy + size * 1.8),
                     (cx + 1, cy + size * 1.8)]), hex_colour(0x3E2723))


def waves(c, width, height, top, colour):
    c.shape(polygon([(0, top), (width, top - 4), (width, height), (0, height)]), hex_colour(colour))
    for x in range(0, width, 24):
        c.shape(circle(x + 12, top + 2, 5), hex_colour(0xFFFFFF, 0.5))


def result_button():
    """The reaction result's promo button: a coral evening over the harbour, kites, "NEW"."""
    width, height = 200, 72
    c = Canvas(width, height)
    c.shape(rounded_rect(0, 0, width, height, 12), hex_colour(CORAL))
    waves(c, width, height, 54, 0x1E6091)
    kite(c, 30, 24, 14, 0xFFE066)
    kite(c, 172, 20, 11, 0x5E60CE)
    label = "NEW"
    cell = 4
    text(c, label, (width - text_width(label, cell)) / 2, 14, cell, hex_colour(0xFFFFFF))
    return c


def artefact_cell():
    """The artifacts menu's promo cell: a mint sky over the harbour with one big kite."""
    size = 120
    c = Canvas(size, size)
    c.shape(rounded_rect(0, 0, size, size, 12), hex_colour(MINT))
    waves(c, size, size, 92, 0x1E6091)
    kite(c, 60, 42, 26, CORAL)
    return c


def night_sky(c, width, height, stars):
    top, bottom = hex_colour(0x1B2A6B), hex_colour(0x0B1033)
    c.shape(lambda x, y: 1.0, lambda x, y: mix(top, bottom, y / height))
    for i in range(stars):
        x = (i * 37) % width
        y = (i * 53) % (height * 2 // 3)
        c.shape(circle(x + 4, y + 4, 1.4), hex_colour(0xFFFFFF, 0.8))


def fullscreen_background():
    c = Canvas(FULLSCREEN_WIDTH, FULLSCREEN_HEIGHT)
    night_sky(c, FULLSCREEN_WIDTH, FULLSCREEN_HEIGHT, 40)
    # A row of hills with lanterns along it, under the logo's place.
    c.shape(lambda x, y: 1.0 if y > FULLSCREEN_HEIGHT * 0.78 + 12 * math.sin(x / 40.0) else 0.0,
            hex_colour(0x0F3D2E))
    for i, x in enumerate((40, 120, 280, 360)):
        lantern(c, x, 200 - (i % 2) * 16, 12)
    return c


def fullscreen_logo():
    c = Canvas(LOGO_SIZE, LOGO_SIZE)
    half = LOGO_SIZE / 2
    c.shape(circle(half, half, half - 2), hex_colour(0xFFB347))
    c.shape(circle(half, half, half - 14), hex_colour(0x1B2A6B))
    moth(c, half, half - 6, 46)
    return c


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources")
    for path, canvas in ((PICTURE, banner()), (RESULT_PICTURE, result_button()), (ARTEFACT_PICTURE, artefact_cell()),
                         (FULLSCREEN_BACKGROUND, fullscreen_background()), (FULLSCREEN_LOGO, fullscreen_logo())):
        write(os.path.join(root, path), png_bytes(canvas.width, canvas.height, canvas.to_bytes()))


if __name__ == "__main__":
    main()
