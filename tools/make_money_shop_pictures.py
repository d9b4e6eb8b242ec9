#!/usr/bin/env python3
"""Draws the pictures of the money shop from scratch and writes them into resources/: the
mana packs of the seven offer rows (a heap of mana coins, the bolt of the mana icon, that grows
with the pack, the last one an endless loop), the starter kit's gift, the sale badge behind the percentage, the bought mark
and the restore arrow. Both image sets ("1024x768" and its half-size fallback "512x384") get
every picture. Uses the drawing helpers of make_pictures.py; the output is the same on every
run.

    python3 tools/make_money_shop_pictures.py [resources folder]
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from make_pictures import (FULL, HALF, Canvas, circle, hex_colour, mix, png_bytes, polygon,  # noqa: E402
                           rounded_rect, star_points, write)

MANA = 0x3498DB
MANA_DARK = 0x1B4F72
GOLD = 0xF4D03F


BOLT = [(0.58, 0.18), (0.30, 0.55), (0.47, 0.55), (0.40, 0.84), (0.70, 0.45), (0.53, 0.45), (0.64, 0.18)]


def mana_coin(c, cx, cy, r):
    """The game's one mana picture (the goods icon's white bolt on a blue disc), as a coin."""
    c.shape(circle(cx, cy, r), lambda x, y: mix(hex_colour(0x4F8FEA), hex_colour(0x1E56B0), (y - cy + r) / (2 * r)))
    c.shape(lambda x, y: r * 0.86 <= math.hypot(x - cx, y - cy) <= r, hex_colour(0xFFFFFF, 0.6))
    c.shape(polygon([(cx + (bx - 0.5) * 2 * r, cy + (by - 0.5) * 2 * r) for bx, by in BOLT]), hex_colour(0xFFFFFF))


def pack(s, level):
    """Drops in rows, more for the bigger packs; level 7 is the unlimited loop."""
    n = int(72 * s)
    c = Canvas(n, n)
    if level == 7:
        for side in (-1, 1):
            cx = n / 2 + side * n * 0.2
            c.shape(lambda x, y, cx=cx: 0 < math.hypot(x - cx, y - n / 2) - n * 0.13 < n * 0.07,
                    hex_colour(MANA))
        mana_coin(c, n / 2, n * 0.5, n * 0.16)
        return c
    counts = [1, 2, 3, 4, 5, 6][level - 1]
    rows = [[1], [2], [2, 1], [3, 1], [3, 2], [3, 2, 1]][level - 1]
    r = n * (0.22 if counts == 1 else 0.15)
    y = n * 0.96 - r
    for row in rows:
        for i in range(row):
            x = n / 2 + (i - (row - 1) / 2) * r * 2.1
            mana_coin(c, x, y, r)
        y -= r * 1.7
    return c


def gift(s):
    n = int(72 * s)
    c = Canvas(n, n)
    u = n / 72
    c.shape(rounded_rect(10 * u, 30 * u, 62 * u, 66 * u, 5 * u),
            lambda x, y: mix(hex_colour(0x8E44AD), hex_colour(0x4A235A), (y - 30 * u) / (36 * u)))
    c.shape(rounded_rect(6 * u, 22 * u, 66 * u, 34 * u, 4 * u), hex_colour(0xA569BD))
    c.shape(lambda x, y: abs(x - 36 * u) <= 4 * u and 22 * u <= y <= 66 * u, hex_colour(GOLD))
    for side in (-1, 1):
        cx = 36 * u + side * 10 * u
        c.shape(lambda x, y, cx=cx: ((x - cx) / (10 * u)) ** 2 + ((y - 17 * u) / (6 * u)) ** 2 <= 1, hex_colour(GOLD))
    mana_coin(c, 36 * u, 48 * u, 9 * u)
    return c


def sale_badge(s):
    n = int(96 * s)
    c = Canvas(n, n)
    c.shape(polygon(star_points(n / 2, n / 2, n * 0.49, n * 0.36, 12)), hex_colour(0xE74C3C))
    c.shape(circle(n / 2, n / 2, n * 0.33), hex_colour(0xC0392B))
    return c


def bought(s):
    n = int(48 * s)
    c = Canvas(n, n)
    c.shape(circle(n / 2, n / 2, n * 0.47), hex_colour(0x27AE60))
    u = n / 48
    tick = [(12, 25), (20, 33), (37, 15), (40, 19), (20, 40), (9, 29)]
    c.shape(polygon([(x * u, y * u) for x, y in tick]), hex_colour(0xFFFFFF))
    return c


def restore(s):
    n = int(48 * s)
    c = Canvas(n, n)
    c.shape(circle(n / 2, n / 2, n * 0.47), hex_colour(0x5D6D7E))
    c.shape(lambda x, y: 0 < math.hypot(x - n / 2, y - n / 2) - n * 0.22 < n * 0.08 and
            not (x > n / 2 and y < n / 2), hex_colour(0xFFFFFF))
    u = n / 48
    c.shape(polygon([(24 * u, 6 * u), (34 * u, 13 * u), (24 * u, 20 * u)]), hex_colour(0xFFFFFF))
    return c


PICTURES = {"shop/money_pack_%d.png" % level: (lambda s, level=level: pack(s, level)) for level in range(1, 8)}
PICTURES.update({
    "shop/money_kit.png": gift,
    "shop/money_sale.png": sale_badge,
    "shop/money_bought.png": bought,
    "shop/money_restore.png": restore,
})


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources")
    for folder, scale in {FULL: 1.0, HALF: 0.5}.items():
        base = os.path.join(root, "resolution", folder)
        for name, draw in PICTURES.items():
            canvas = draw(scale)
            write(os.path.join(base, name), png_bytes(canvas.width, canvas.height, canvas.to_bytes()))


if __name__ == "__main__":
    main()
