#!/usr/bin/python3
"""Draws the pictures of the wheel of fortune from scratch and writes them into resources/: the
wheel with its eight coloured slots, rim and pins, the glow over a winning slot, the arrow,
the full and empty jackpot stars, the prizes of their own (jackpot, chest, free spin), the
main menu's wheel button and the grey spin button. Both image sets ("1024x768" and its
half-size fallback "512x384") get every picture. Pillow writes the PNG files, the same bytes on every run.

    /usr/bin/python3 tools/make_fortune_pictures.py [resources folder]
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from picture_canvas import (Canvas, circle, hex_colour, mix, polygon, ring, rounded_rect,  # noqa: E402
                            star_points, write_image_sets)

SLOT_COLOURS = [0xC0392B, 0xF39C12, 0x27AE60, 0x2980B9, 0x8E44AD, 0x16A085, 0xD35400, 0x2C3E90]
GOLD = 0xF4D03F
GOLD_DARK = 0xB7950B
WHEEL = 440


def slot_of(x, y, c):
    """The slot (0 at the top, clockwise on screen) under a point, and its distance from c."""
    angle = math.degrees(math.atan2(x - c, c - y)) % 360.0
    return int(((angle + 22.5) % 360.0) // 45.0), math.hypot(x - c, y - c)


def wheel(s):
    n = int(WHEEL * s)
    c = n / 2
    canvas = Canvas(n, n)
    inner = c * 0.9

    def colour(x, y):
        slot, dist = slot_of(x, y, c)
        base = hex_colour(SLOT_COLOURS[slot])
        return mix(base, hex_colour(0xFFFFFF), 0.25 * max(0.0, 1.0 - dist / inner))

    canvas.shape(lambda x, y: math.hypot(x - c, y - c) <= inner, colour, samples=2)
    canvas.shape(ring(c, c, c - 1, inner), hex_colour(GOLD), samples=2)
    canvas.shape(ring(c, c, c * 0.93, inner), hex_colour(GOLD_DARK), samples=2)
    for k in range(8):
        angle = math.radians(22.5 + 45 * k)
        # the line between two slots and its pin on the rim
        ex, ey = c + inner * math.sin(angle), c - inner * math.cos(angle)
        w = max(1.0, 2.5 * s)
        nx, ny = math.cos(angle) * w, math.sin(angle) * w
        canvas.shape(polygon([(c + nx, c + ny), (ex + nx, ey + ny), (ex - nx, ey - ny), (c - nx, c - ny)]),
                     hex_colour(0xFFFFFF, 0.8))
        px, py = c + c * 0.95 * math.sin(angle), c - c * 0.95 * math.cos(angle)
        canvas.shape(circle(px, py, 7 * s), hex_colour(0xFFFFFF), box=(px - 8 * s, py - 8 * s, px + 8 * s, py + 8 * s))
    canvas.shape(circle(c, c, 34 * s), hex_colour(GOLD), box=(c - 35 * s, c - 35 * s, c + 35 * s, c + 35 * s))
    canvas.shape(circle(c, c, 22 * s), hex_colour(GOLD_DARK), box=(c - 23 * s, c - 23 * s, c + 23 * s, c + 23 * s))
    return canvas


def slot_glow(s):
    """A light over the top slot; the layout turns a copy onto each slot."""
    n = int(WHEEL * s)
    c = n / 2
    canvas = Canvas(n, n)

    def inside(x, y):
        slot, dist = slot_of(x, y, c)
        return slot == 0 and 36 * s < dist <= c * 0.9

    canvas.shape(inside, hex_colour(0xFFFFFF, 0.55), box=(c - c * 0.4, 0, c + c * 0.4, c), samples=2)
    return canvas


def arrow(s):
    """The pointer above the wheel, a red wedge pointing down at the slots."""
    w, h = int(44 * s), int(64 * s)
    canvas = Canvas(w, h)
    canvas.shape(polygon([(2 * s, 4 * s), (w - 2 * s, 4 * s), (w / 2, h - 2 * s)]), hex_colour(0x7B241C))
    canvas.shape(polygon([(8 * s, 8 * s), (w - 8 * s, 8 * s), (w / 2, h - 12 * s)]), hex_colour(0xE74C3C))
    canvas.shape(circle(w / 2, 16 * s, 6 * s), hex_colour(GOLD))
    return canvas


def star(s, full):
    n = int(48 * s)
    canvas = Canvas(n, n)
    points = star_points(n / 2, n / 2 + 2 * s, n * 0.48, n * 0.2)
    if full:
        canvas.shape(polygon(points), lambda x, y: mix(hex_colour(0xFFF3B0), hex_colour(GOLD_DARK), y / n))
    else:
        canvas.shape(polygon(points), hex_colour(0x1B1B3A, 0.8))
        inner = star_points(n / 2, n / 2 + 2 * s, n * 0.36, n * 0.15)
        canvas.shape(lambda x, y: polygon(points)(x, y) and not polygon(inner)(x, y), hex_colour(0x9A8F5A))
    return canvas


def jackpot(s):
    n = int(56 * s)
    canvas = Canvas(n, n)
    canvas.shape(circle(n / 2, n / 2, n * 0.48), hex_colour(0x5B2C6F))
    canvas.shape(polygon(star_points(n / 2, n / 2 + 2 * s, n * 0.42, n * 0.18)),
                 lambda x, y: mix(hex_colour(0xFFF3B0), hex_colour(GOLD), y / n))
    return canvas


def chest(s):
    n = int(56 * s)
    canvas = Canvas(n, n)
    canvas.shape(rounded_rect(6 * s, 22 * s, n - 6 * s, n - 6 * s, 4 * s), hex_colour(0x8B5A2B))
    canvas.shape(rounded_rect(6 * s, 10 * s, n - 6 * s, 26 * s, 8 * s), hex_colour(0xA0522D))
    canvas.shape(rounded_rect(4 * s, 22 * s, n - 4 * s, 27 * s, 1 * s), hex_colour(GOLD))
    canvas.shape(rounded_rect(n / 2 - 5 * s, 20 * s, n / 2 + 5 * s, 34 * s, 2 * s), hex_colour(GOLD))
    return canvas


def free_spin(s):
    """Two arrows chasing each other round."""
    n = int(56 * s)
    canvas = Canvas(n, n)
    c = n / 2
    canvas.shape(circle(c, c, n * 0.48), hex_colour(0x117A65))
    for turn in (0.0, math.pi):
        def inside(x, y, turn=turn):
            angle = (math.atan2(y - c, x - c) - turn) % (2 * math.pi)
            return angle < 2.3 and n * 0.22 < math.hypot(x - c, y - c) < n * 0.32
        canvas.shape(inside, hex_colour(0xFFFFFF))
        tip = turn + 2.3
        tx, ty = c + n * 0.27 * math.cos(tip), c + n * 0.27 * math.sin(tip)
        dx, dy = math.cos(tip + math.pi / 2), math.sin(tip + math.pi / 2)
        ox, oy = math.cos(tip), math.sin(tip)
        canvas.shape(polygon([(tx + ox * n * 0.11, ty + oy * n * 0.11), (tx - ox * n * 0.11, ty - oy * n * 0.11),
                              (tx + dx * n * 0.12, ty + dy * n * 0.12)]), hex_colour(0xFFFFFF))
    return canvas


def menu_button(s):
    """The main menu's round wheel button."""
    n = int(96 * s)
    canvas = Canvas(n, n)
    c = n / 2
    canvas.shape(circle(c, c, n * 0.48), hex_colour(GOLD))

    def colour(x, y):
        return hex_colour(SLOT_COLOURS[slot_of(x, y, c)[0]])

    canvas.shape(circle(c, c, n * 0.42), colour)
    canvas.shape(circle(c, c, n * 0.1), hex_colour(GOLD))
    return canvas


def disabled_button(s):
    """The spin button's grey look while the wheel turns."""
    w, h = int(300 * s), int(80 * s)
    canvas = Canvas(w, h)
    canvas.shape(rounded_rect(2 * s, 6 * s, w - 2 * s, h - 2 * s, 22 * s), hex_colour(0x4A4A5A))
    canvas.shape(rounded_rect(2 * s, 2 * s, w - 2 * s, h - 8 * s, 22 * s),
                 lambda x, y: mix(hex_colour(0xA8A8B8), hex_colour(0x70707E), y / h))
    return canvas


def pressed(draw):
    def darker(s):
        canvas = draw(s)
        for pixel in canvas.data:
            for i in range(3):
                pixel[i] *= 0.75
        return canvas
    return darker


PICTURES = {
    "fortune/wheel.png": wheel,
    "fortune/slot_glow.png": slot_glow,
    "fortune/arrow.png": arrow,
    "fortune/star_full.png": lambda s: star(s, True),
    "fortune/star_empty.png": lambda s: star(s, False),
    "fortune/prize_jackpot.png": jackpot,
    "fortune/prize_chest.png": chest,
    "fortune/prize_spin.png": free_spin,
    "fortune/menu_button.png": menu_button,
    "fortune/menu_button_pressed.png": pressed(menu_button),
    "fortune/button_disabled.png": disabled_button,
}


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources")
    write_image_sets(PICTURES, root)


if __name__ == "__main__":
    main()
