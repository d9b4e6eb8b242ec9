#!/usr/bin/env python3
"""Draws the pictures of the daily bonus box and writes them into resources/.

The box wears the other message boxes' parchment panel with its red ribbon (drawn by the
helpers of tools/make_dialog_pictures.py), one panel per window shape; each day is a card
with a coloured band for its day number over a light face for its goods: violet while the
day is still closed, green with a tick once it is taken; a gold arrow points down at today's
card. The full "1024x768" set and the half-size "512x384" set; Pillow writes the PNGs, the
same bytes on every run.

    python3 tools/make_daily_bonus_pictures.py [resources folder]
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from make_dialog_pictures import parchment_panel  # noqa: E402
from picture_canvas import Canvas, hex_colour, mix, polygon, rounded_rect, write_image_sets  # noqa: E402

TILE_W, TILE_H, BAND_H = 130, 170, 30


def day_tile(s, band_top, band_bottom, face_top, face_bottom, rim, tick):
    """A rounded card: a rim, a band at the top for the day number, a light face below."""
    w, h = int(TILE_W * s), int(TILE_H * s)
    c = Canvas(w, h)
    radius = 14 * s
    c.shape(rounded_rect(0, 2 * s, w, h, radius), hex_colour(0x000000, 0.25))
    c.shape(rounded_rect(0, 0, w, h - 2 * s, radius), hex_colour(rim))
    border = 3 * s
    inner = rounded_rect(border, border, w - border, h - 2 * s - border, radius - border)
    band = BAND_H * s
    c.shape(lambda x, y: inner(x, y) and y < band,
            lambda x, y: mix(hex_colour(band_top), hex_colour(band_bottom), y / band))
    c.shape(lambda x, y: inner(x, y) and y >= band,
            lambda x, y: mix(hex_colour(face_top), hex_colour(face_bottom), (y - band) / (h - band)))
    c.shape(lambda x, y: inner(x, y) and band <= y < band + 1.5 * s, hex_colour(rim, 0.8))
    if tick:
        # A round green seal with a white tick in the lower right corner of a taken day.
        cx, cy, r = w - 22 * s, h - 24 * s, 14 * s
        c.shape(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r ** 2, hex_colour(0x2E8B3A))
        c.shape(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= (r - 2 * s) ** 2, hex_colour(0x4DB350))

        def tick_mark(x, y):
            for (x0, y0), (x1, y1) in (((cx - 7 * s, cy), (cx - 2 * s, cy + 5 * s)),
                                       ((cx - 2 * s, cy + 5 * s), (cx + 7 * s, cy - 6 * s))):
                dx, dy = x1 - x0, y1 - y0
                t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
                if math.hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= 2.2 * s:
                    return True
            return False
        c.shape(tick_mark, hex_colour(0xFFFFFF))
    return c


def arrow(s):
    """A gold arrow pointing down, with a dark rim, that marks today's card. The box centres the
    picture on the card's top edge, so the arrow fills its upper half and stays above the card."""
    w, h = int(40 * s), int(72 * s)
    c = Canvas(w, h)
    tip = 36 * s

    def outline(pad):
        return [(w * 0.3 + pad, pad), (w * 0.7 - pad, pad), (w * 0.7 - pad, tip * 0.45 + pad * 0.4),
                (w - pad * 2.2, tip * 0.45 + pad * 0.4), (w / 2, tip - pad * 2.2),
                (pad * 2.2, tip * 0.45 + pad * 0.4), (w * 0.3 + pad, tip * 0.45 + pad * 0.4)]
    c.shape(polygon(outline(0)), hex_colour(0x8A4B0F), (0, 0, w, tip + 1))
    c.shape(polygon(outline(2.5 * s)), lambda x, y: mix(hex_colour(0xFFE07A), hex_colour(0xF08A1C), y / tip),
            (0, 0, w, tip + 1))
    return c


PICTURES = {
    "message_box/daily_panel.png": lambda s: parchment_panel(s, 800, 540, ribbon=True),
    "message_box/daily_panel_portrait.png": lambda s: parchment_panel(s, 720, 540, ribbon=True),
    "message_box/daily_day_closed.png": lambda s: day_tile(s, 0x8E5BE8, 0x5B2DB5, 0xF6F0FF, 0xDCCFF5, 0x3F1F80,
                                                           False),
    "message_box/daily_day_open.png": lambda s: day_tile(s, 0x5CCB5F, 0x2E8B3A, 0xFBF6E6, 0xEDE2C2, 0x1E5E2A,
                                                         True),
    "message_box/daily_arrow.png": arrow,
}


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources")
    write_image_sets(PICTURES, root)


if __name__ == "__main__":
    main()
