#!/usr/bin/env python3
"""Draws the pictures of the message boxes and writes them into resources/.

The same two image sets as tools/make_pictures.py (whose drawing helpers it uses): the full
"1024x768" set and the half-size "512x384" set. A light parchment panel with a gold rim, a
bonus panel with a ribbon, answer buttons (normal and pressed) and a close button. The dark
cover laid over the screen behind a box ("message_box/semiblack.png") is drawn by
tools/make_pictures.py. Pillow writes the PNGs; the output is the same on every run.

    python3 tools/make_dialog_pictures.py [resources folder]
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from make_pictures import (FULL, HALF, Canvas, hex_colour, mix, png_bytes, polygon,  # noqa: E402
                           rounded_rect, star_points, write)


def parchment_panel(s, width, height, ribbon=False):
    """A cream panel with a warm gradient, a gold rim, a thin inner line and small stars in
    the corners; with ribbon, a red band across the top for a title."""
    w, h = int(width * s), int(height * s)
    c = Canvas(w, h)
    radius = 26 * s
    gold_light, gold_dark = hex_colour(0xF3D37A), hex_colour(0xB8862B)
    c.shape(rounded_rect(0, 0, w, h, radius), lambda x, y: mix(gold_light, gold_dark, y / h))
    rim = 7 * s
    top, bottom = hex_colour(0xFBF4E2), hex_colour(0xE8D9B5)
    centre_x, centre_y = w / 2, h * 0.42

    def paper(x, y):
        # A soft light in the upper middle, darker towards the edges.
        d = math.hypot((x - centre_x) / w, (y - centre_y) / h)
        return mix(mix(top, bottom, y / h), hex_colour(0xD9C392), min(1.0, d * 0.9))
    c.shape(rounded_rect(rim, rim, w - rim, h - rim, radius - rim * 0.6), paper)
    inner = rounded_rect(rim + 6 * s, rim + 6 * s, w - rim - 6 * s, h - rim - 6 * s, radius - rim)
    inner_cut = rounded_rect(rim + 8 * s, rim + 8 * s, w - rim - 8 * s, h - rim - 8 * s, radius - rim - 2 * s)
    c.shape(lambda x, y: inner(x, y) and not inner_cut(x, y), hex_colour(0xC9A24A, 0.7))
    for cx in (rim + 22 * s, w - rim - 22 * s):
        for cy in (rim + 22 * s, h - rim - 22 * s):
            c.shape(polygon(star_points(cx, cy, 9 * s, 3.6 * s)), hex_colour(0xD9A520),
                    (cx - 10 * s, cy - 10 * s, cx + 10 * s, cy + 10 * s))
    if ribbon:
        band_top, band_bottom = 18 * s, 74 * s
        red_top, red_bottom = hex_colour(0xD9483B), hex_colour(0x9E2B22)
        points = [(-1, band_top), (w + 1, band_top), (w - 26 * s, (band_top + band_bottom) / 2),
                  (w + 1, band_bottom), (-1, band_bottom), (26 * s, (band_top + band_bottom) / 2)]
        c.shape(polygon(points), lambda x, y: mix(red_top, red_bottom, (y - band_top) / (band_bottom - band_top)),
                (0, band_top, w, band_bottom + 1))
    return c


def answer_button(s, pressed):
    """A rounded green button with a glossy upper half; pressed, it is darker and flatter."""
    w, h = int(140 * s), int(60 * s)
    c = Canvas(w, h)
    radius = 18 * s
    c.shape(rounded_rect(0, 2 * s, w, h, radius), hex_colour(0x1E5E2A, 0.55))
    top, bottom = (hex_colour(0x5CCB5F), hex_colour(0x2E8B3A)) if not pressed else \
        (hex_colour(0x3C9A44), hex_colour(0x22692C))
    face_bottom = h - (5 * s if not pressed else 2 * s)
    c.shape(rounded_rect(0, 0, w, face_bottom, radius), lambda x, y: mix(top, bottom, y / face_bottom))
    if not pressed:
        c.shape(rounded_rect(6 * s, 4 * s, w - 6 * s, face_bottom * 0.48, radius * 0.7),
                hex_colour(0xFFFFFF, 0.22))
    return c


def close_button(s):
    """A red disc with a white cross and a gold ring."""
    n = int(40 * s)
    c = Canvas(n, n)
    r = n / 2
    c.shape(lambda x, y: (x - r) ** 2 + (y - r) ** 2 <= (r - 0.5) ** 2, hex_colour(0xE9B949))
    red_top, red_bottom = hex_colour(0xE2573F), hex_colour(0xA8281C)
    c.shape(lambda x, y: (x - r) ** 2 + (y - r) ** 2 <= (r - 3 * s) ** 2, lambda x, y: mix(red_top, red_bottom, y / n))
    arm, half = r * 0.45, 2.4 * s

    def cross(x, y):
        dx, dy = x - r, y - r
        along1, across1 = (dx + dy) / math.sqrt(2), (dx - dy) / math.sqrt(2)
        return (abs(along1) <= arm and abs(across1) <= half) or (abs(across1) <= arm and abs(along1) <= half)
    c.shape(cross, hex_colour(0xFFFFFF))
    return c


def sale_tape(s, top, bottom):
    """A coloured band with notched ends for a sale box's title."""
    w, h = int(600 * s), int(60 * s)
    c = Canvas(w, h)
    notch = 26 * s
    points = [(-1, 0), (w + 1, 0), (w - notch, h / 2), (w + 1, h), (-1, h), (notch, h / 2)]
    c.shape(polygon(points), lambda x, y: mix(hex_colour(top), hex_colour(bottom), y / h))
    c.shape(lambda x, y: 4 * s <= y <= 6 * s, hex_colour(0xFFFFFF, 0.35))
    return c


def sale_arrow(s):
    """A green arrow pointing right, from the old amount to the new one."""
    w, h = int(60 * s), int(40 * s)
    c = Canvas(w, h)
    points = [(0, h * 0.32), (w * 0.55, h * 0.32), (w * 0.55, 0), (w, h / 2), (w * 0.55, h),
              (w * 0.55, h * 0.68), (0, h * 0.68)]
    c.shape(polygon(points), lambda x, y: mix(hex_colour(0x5CCB5F), hex_colour(0x2E8B3A), y / h))
    return c


PICTURES = {
    "message_box/panel.png": lambda s: parchment_panel(s, 500, 300),
    "message_box/panel_bonus.png": lambda s: parchment_panel(s, 600, 400, ribbon=True),
    "message_box/button.png": lambda s: answer_button(s, False),
    "message_box/button_pressed.png": lambda s: answer_button(s, True),
    "message_box/button_close.png": close_button,
    "message_box/tape_blue.png": lambda s: sale_tape(s, 0x4A8FE0, 0x1F5FBF),
    "message_box/tape_red.png": lambda s: sale_tape(s, 0xD9483B, 0x9E2B22),
    "message_box/sale_arrow.png": sale_arrow,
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
