#!/usr/bin/env python3
"""Draws the pictures of the play screen's status bar, the notification popup and the
episode widgets (the reset slider, the next-episode button, the game-over screen) from
scratch and writes them into resources/, in both image sets. The drawing helpers are those
of make_pictures.py. Pillow writes the PNGs; the output is the same on every run.

    python3 tools/make_statusbar_pictures.py [resources folder]
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from make_pictures import (FULL, HALF, Canvas, circle, hex_colour, mix, png_bytes, polygon,  # noqa: E402
                           ring, rounded_rect, star_points, write)


def strip(s):
    """The status bar's backdrop: a deep blue band with a lighter rim at the bottom."""
    w, h = int(1024 * s), int(96 * s)
    c = Canvas(w, h)
    top, bottom = hex_colour(0x1A2A5C), hex_colour(0x2C4590)
    c.shape(lambda x, y: True, lambda x, y: mix(top, bottom, y / h))
    c.shape(lambda x, y: y >= h - 4 * s, hex_colour(0x8FB4FF, 0.8), (0, h - 4 * s - 1, w, h))
    return c


def pentagram_points(cx, cy, r):
    """The five points of a star drawn in one stroke, in stroke order."""
    return [(cx + r * math.cos(-math.pi / 2 + k * 4 * math.pi / 5),
             cy + r * math.sin(-math.pi / 2 + k * 4 * math.pi / 5)) for k in range(5)]


def segment(x0, y0, x1, y1, half):
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        return (x - x0 - t * dx) ** 2 + (y - y0 - t * dy) ** 2 <= half * half
    return inside


def pentagram(s, disc, line):
    """The light button: a disc with a star drawn in one stroke inside a ring."""
    n = int(64 * s)
    c = Canvas(n, n)
    centre = n / 2
    c.shape(circle(centre, centre, n * 0.48), hex_colour(disc))
    c.shape(ring(centre, centre, n * 0.40, n * 0.36), hex_colour(line))
    points = pentagram_points(centre, centre, n * 0.36)
    for i in range(5):
        (xa, ya), (xb, yb) = points[i], points[(i + 1) % 5]
        c.shape(segment(xa, ya, xb, yb, n * 0.025), hex_colour(line))
    return c


def light_back(s):
    w, h = int(200 * s), int(20 * s)
    c = Canvas(w, h)
    c.shape(rounded_rect(0, 0, w, h, h / 2), hex_colour(0x0D1530, 0.9))
    return c


def light_fill(s):
    w, h = int(200 * s), int(20 * s)
    c = Canvas(w, h)
    left, right = hex_colour(0xFFF3A0), hex_colour(0xFFB51F)
    c.shape(rounded_rect(0, 0, w, h, h / 2), lambda x, y: mix(left, right, x / w))
    return c


def counter_icon(s, colour, kind):
    """The icons in front of the counters: elements (a flask), groups (tiles), progress (a flag)."""
    n = int(40 * s)
    c = Canvas(n, n)
    c.shape(circle(n / 2, n / 2, n * 0.48), hex_colour(colour))
    white = hex_colour(0xFFFFFF)
    u = n / 16
    if kind == "flask":
        c.shape(polygon([(6.5 * u, 3 * u), (9.5 * u, 3 * u), (9.5 * u, 7 * u), (12.5 * u, 13 * u),
                         (3.5 * u, 13 * u), (6.5 * u, 7 * u)]), white)
    elif kind == "tiles":
        for x in (4, 9):
            for y in (4, 9):
                c.shape(rounded_rect(x * u, y * u, (x + 3.5) * u, (y + 3.5) * u, 0.6 * u), white)
    elif kind == "flag":
        c.shape(rounded_rect(4 * u, 3 * u, 5.4 * u, 13.5 * u, 0.4 * u), white)
        c.shape(polygon([(5.4 * u, 3.2 * u), (12.5 * u, 5.5 * u), (5.4 * u, 8 * u)]), white)
    return c


def repeat_icon(s, on):
    """The good that keeps pairs from being tried twice: two arrows in a circle, struck through when off."""
    n = int(48 * s)
    c = Canvas(n, n)
    centre = n / 2
    c.shape(circle(centre, centre, n * 0.48), hex_colour(0x3C9A5B if on else 0x5A5F6E))
    white = hex_colour(0xFFFFFF, 1.0 if on else 0.6)
    c.shape(lambda x, y: ring(centre, centre, n * 0.32, n * 0.22)(x, y) and abs(y - centre) > n * 0.08, white)
    c.shape(polygon([(centre + n * 0.20, centre - n * 0.16), (centre + n * 0.40, centre - n * 0.16),
                     (centre + n * 0.30, centre - n * 0.02)]), white)
    c.shape(polygon([(centre - n * 0.20, centre + n * 0.16), (centre - n * 0.40, centre + n * 0.16),
                     (centre - n * 0.30, centre + n * 0.02)]), white)
    if not on:
        c.shape(segment(n * 0.2, n * 0.2, n * 0.8, n * 0.8, n * 0.05), hex_colour(0xE8412C))
    return c


def log_button(s, open_):
    """The log button: a scroll of three lines on a disc, lighter while the log is open."""
    n = int(48 * s)
    c = Canvas(n, n)
    c.shape(circle(n / 2, n / 2, n * 0.48), hex_colour(0x4C63B8 if open_ else 0x2F3F86))
    c.shape(rounded_rect(n * 0.26, n * 0.20, n * 0.74, n * 0.80, n * 0.06), hex_colour(0xF3E6C0))
    for k in range(3):
        y = n * (0.34 + 0.14 * k)
        c.shape(rounded_rect(n * 0.33, y, n * 0.67, y + n * 0.05, n * 0.02), hex_colour(0x6B4A2A))
    return c


def log_panel(s):
    """The back of the open log: a dark blue sheet with a golden rim."""
    w, h = int(620 * s), int(456 * s)
    c = Canvas(w, h)
    c.shape(rounded_rect(0, 0, w, h, 18 * s), hex_colour(0xE9B949))
    c.shape(rounded_rect(4 * s, 4 * s, w - 4 * s, h - 4 * s, 14 * s),
            lambda x, y: mix(hex_colour(0x1D2F66), hex_colour(0x101A3E), y / h))
    return c


def offer_box(s):
    w, h = int(180 * s), int(72 * s)
    c = Canvas(w, h)
    c.shape(rounded_rect(0, 0, w, h, 14 * s), lambda x, y: mix(hex_colour(0xE8412C), hex_colour(0xA81E3C), y / h))
    c.shape(polygon(star_points(30 * s, h / 2, 20 * s, 9 * s)), hex_colour(0xFFD34A))
    return c


def popup_back(s):
    w, h = int(440 * s), int(96 * s)
    c = Canvas(w, h)
    c.shape(rounded_rect(0, 0, w, h, 20 * s), hex_colour(0xE9B949))
    c.shape(rounded_rect(4 * s, 4 * s, w - 4 * s, h - 4 * s, 16 * s),
            lambda x, y: mix(hex_colour(0x283C7A), hex_colour(0x172452), y / h))
    return c


def slider_track(s):
    """The slider's groove, narrow enough to end left of the toolbar: the text takes its
    middle, two chevrons between the text and the target point the way to drag."""
    w, h = int(300 * s), int(64 * s)
    c = Canvas(w, h)
    c.shape(rounded_rect(0, 0, w, h, h / 2), hex_colour(0x0D1530, 0.85))
    for i in range(2):
        x = w * (0.70 + i * 0.04)
        c.shape(polygon([(x, h * 0.3), (x + h * 0.2, h / 2), (x, h * 0.7), (x - h * 0.08, h * 0.7),
                         (x + h * 0.12, h / 2), (x - h * 0.08, h * 0.3)]), hex_colour(0xFFFFFF, 0.35 + 0.15 * i))
    return c


def slider_handle(s):
    n = int(64 * s)
    c = Canvas(n, n)
    c.shape(circle(n / 2, n / 2, n * 0.46), lambda x, y: mix(hex_colour(0xFFE680), hex_colour(0xE79A17), y / n))
    c.shape(ring(n / 2, n / 2, n * 0.46, n * 0.40), hex_colour(0xFFFFFF, 0.7))
    return c


def slider_target(s):
    """Where the handle restarts the episode: a circular arrow."""
    n = int(64 * s)
    c = Canvas(n, n)
    centre = n / 2
    c.shape(ring(centre, centre, n * 0.46, n * 0.40), hex_colour(0xE8412C))
    c.shape(lambda x, y: ring(centre, centre, n * 0.28, n * 0.20)(x, y) and not (x > centre and y < centre),
            hex_colour(0xFFFFFF))
    c.shape(polygon([(centre, centre - n * 0.36), (centre + n * 0.14, centre - n * 0.24), (centre, centre - n * 0.12)]),
            hex_colour(0xFFFFFF))
    return c


def next_episode(s):
    w, h = int(200 * s), int(72 * s)
    c = Canvas(w, h)
    c.shape(rounded_rect(0, 0, w, h, 18 * s), lambda x, y: mix(hex_colour(0x6FE34B), hex_colour(0x2E8B2E), y / h))
    tip = w - 24 * s
    c.shape(polygon([(tip - 36 * s, h * 0.25), (tip, h / 2), (tip - 36 * s, h * 0.75)]), hex_colour(0xFFFFFF))
    return c


def game_over(s):
    """The end of the main chain: a night sky with a ring of stars."""
    w, h = int(512 * s), int(384 * s)
    c = Canvas(w, h)
    c.shape(lambda x, y: True, lambda x, y: mix(hex_colour(0x0B1638), hex_colour(0x3A1A5C), y / h))
    for i in range(12):
        angle = i * math.pi / 6
        x, y = w / 2 + math.cos(angle) * h * 0.32, h / 2 + math.sin(angle) * h * 0.32
        c.shape(polygon(star_points(x, y, 14 * s, 6 * s)), hex_colour(0xFFD34A))
    return c


PICTURES = {
    "statusbar/strip.png": strip,
    "statusbar/pentagram_1.png": lambda s: pentagram(s, 0x2A3F86, 0xFFD34A),
    "statusbar/pentagram_2.png": lambda s: pentagram(s, 0x5B2A86, 0xF5A8FF),
    "statusbar/pentagram_3.png": lambda s: pentagram(s, 0x1E6B5A, 0x9CFFE0),
    "statusbar/light_back.png": light_back,
    "statusbar/light_fill.png": light_fill,
    "statusbar/icon_elements.png": lambda s: counter_icon(s, 0x3B6FD8, "flask"),
    "statusbar/icon_groups.png": lambda s: counter_icon(s, 0xC0762A, "tiles"),
    "statusbar/icon_progress.png": lambda s: counter_icon(s, 0x3C9A5B, "flag"),
    "statusbar/repeat_on.png": lambda s: repeat_icon(s, True),
    "statusbar/repeat_off.png": lambda s: repeat_icon(s, False),
    "statusbar/offer.png": offer_box,
    "statusbar/log_button.png": lambda s: log_button(s, False),
    "statusbar/log_button_open.png": lambda s: log_button(s, True),
    "statusbar/log_panel.png": log_panel,
    "notification/popup.png": popup_back,
    "episode/slider_track.png": slider_track,
    "episode/slider_handle.png": slider_handle,
    "episode/slider_target.png": slider_target,
    "episode/next_episode.png": next_episode,
    "episode/game_over.png": game_over,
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
