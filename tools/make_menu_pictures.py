#!/usr/bin/env python3
"""Draws the pictures of the main menu and the play menus from scratch into resources/.

Both image sets get every picture ("1024x768" at full size, "512x384" at half size). The
two menu backgrounds are soft enough to ship at half size only: the full set carries them
as the reduced variant "_2", drawn twice as large, like "backgrounds/menu". Shapes are
signed distance fields with a one-pixel antialiased edge; scenes are painted pixel by
pixel. Pillow writes the PNGs; the output is the same on every run.

    python3 tools/make_menu_pictures.py [resources folder]
"""

import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_pictures import FULL, HALF, hex_colour, mix, png_bytes, write  # noqa: E402

# ---------------------------------------------------------------- painting


class Picture:
    """RGBA floats in 0-1, composited over."""

    def __init__(self, width, height):
        self.width = max(1, int(round(width)))
        self.height = max(1, int(round(height)))
        self.data = [0.0] * (self.width * self.height * 4)

    def over(self, i, r, g, b, a):
        if a <= 0.0:
            return
        d = self.data
        da = d[i + 3]
        out = a + da * (1.0 - a)
        if out <= 0.0:
            return
        k = da * (1.0 - a)
        d[i] = (r * a + d[i] * k) / out
        d[i + 1] = (g * a + d[i + 1] * k) / out
        d[i + 2] = (b * a + d[i + 2] * k) / out
        d[i + 3] = out

    def fill(self, sdf, colour, box=None, soft=1.0):
        """Covers where the signed distance (pixels, negative inside) is below 0, with an
        edge `soft` pixels wide; colour is a tuple or a function of (x, y)."""
        x0, y0, x1, y1 = box or (0, 0, self.width, self.height)
        x0, y0 = max(0, int(x0) - 1), max(0, int(y0) - 1)
        x1, y1 = min(self.width, int(math.ceil(x1)) + 1), min(self.height, int(math.ceil(y1)) + 1)
        for y in range(y0, y1):
            py = y + 0.5
            row = y * self.width
            for x in range(x0, x1):
                px = x + 0.5
                d = sdf(px, py)
                cover = 0.5 - d / soft
                if cover <= 0.0:
                    continue
                if cover > 1.0:
                    cover = 1.0
                r, g, b, a = colour(px, py) if callable(colour) else colour
                self.over((row + x) * 4, r, g, b, a * cover)

    def paint(self, shader):
        """shader(x, y) -> (r, g, b, a) for every pixel, composited over."""
        for y in range(self.height):
            py = y + 0.5
            row = y * self.width
            for x in range(self.width):
                r, g, b, a = shader(x + 0.5, py)
                self.over((row + x) * 4, r, g, b, a)

    def to_png(self):
        out = bytearray()
        for v in self.data:
            out.append(int(round(max(0.0, min(1.0, v)) * 255)))
        return png_bytes(self.width, self.height, out)


def clamp01(v):
    return 0.0 if v < 0.0 else 1.0 if v > 1.0 else v


def smooth(e0, e1, v):
    t = clamp01((v - e0) / (e1 - e0))
    return t * t * (3 - 2 * t)


# Signed distances, negative inside.

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ring(cx, cy, r, half_width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - half_width


def rounded_box(x0, y0, x1, y1, radius):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - radius, (y1 - y0) / 2 - radius

    def d(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - radius
    return d


def capsule(ax, ay, bx, by, r):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy or 1e-9

    def d(x, y):
        t = clamp01(((x - ax) * dx + (y - ay) * dy) / length2)
        return math.hypot(x - ax - t * dx, y - ay - t * dy) - r
    return d


def polygon(points):
    n = len(points)

    def d(x, y):
        best = float("inf")
        inside = False
        for i in range(n):
            (xa, ya), (xb, yb) = points[i], points[(i + 1) % n]
            ex, ey = xb - xa, yb - ya
            wx, wy = x - xa, y - ya
            t = clamp01((wx * ex + wy * ey) / (ex * ex + ey * ey or 1e-9))
            best = min(best, math.hypot(wx - ex * t, wy - ey * t))
            if (ya > y) != (yb > y) and x < ex * (y - ya) / (yb - ya) + xa:
                inside = not inside
        return -best if inside else best
    return d


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def subtract(shape, cut):
    return lambda x, y: max(shape(x, y), -cut(x, y))


def star_points(cx, cy, outer, inner, count, turn=-math.pi / 2):
    points = []
    for i in range(count * 2):
        radius = outer if i % 2 == 0 else inner
        angle = turn + i * math.pi / count
        points.append((cx + radius * math.cos(angle), cy + radius * math.sin(angle)))
    return points


def vertical(top, bottom, y0, y1):
    return lambda x, y: mix(top, bottom, clamp01((y - y0) / ((y1 - y0) or 1)))


def shade(colour, amount):
    """Towards white for amount > 0, towards black for amount < 0."""
    target = (1.0, 1.0, 1.0, colour[3]) if amount > 0 else (0.0, 0.0, 0.0, colour[3])
    return mix(colour, target, abs(amount))


# ---------------------------------------------------------------- block letters

GLYPHS = {
    "V": ["10001", "10001", "10001", "10001", "01010", "01010", "00100"],
    "I": ["11111", "00100", "00100", "00100", "00100", "00100", "11111"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "Y": ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    " ": ["00000"] * 7,
}


def letter_cells(text, x, y, cell):
    """The rounded cells of block letters as (x0, y0, x1, y1) boxes."""
    boxes = []
    for index, letter in enumerate(text):
        for ry, row in enumerate(GLYPHS[letter]):
            for rx, bit in enumerate(row):
                if bit == "1":
                    left = x + (index * 6 + rx) * cell
                    top = y + ry * cell
                    boxes.append((left, top, left + cell, top + cell))
    return boxes


def title(s):
    """"VIMBLE YORN" in golden block letters with a dark rim and a soft shadow."""
    text = "VIMBLE YORN"
    cell = 9 * s
    w = (len(text) * 6 - 1) * cell + 24 * s
    h = 7 * cell + 30 * s
    p = Picture(w, h)
    x0, y0 = 12 * s, 10 * s
    gold_top, gold_bottom = hex_colour(0xFFF1A8), hex_colour(0xE99A1C)
    rim = hex_colour(0x4A2508)
    face = vertical(gold_top, gold_bottom, y0, y0 + 7 * cell)
    # One field per letter, the union of its cells, so that the strokes join without seams.
    letters = []
    for index, letter in enumerate(text):
        boxes = letter_cells(letter, x0 + index * 6 * cell, y0, cell)
        if not boxes:
            continue
        field = union(*(rounded_box(bx0, by0, bx1, by1, 0.0) for bx0, by0, bx1, by1 in boxes))
        box = (min(b[0] for b in boxes), min(b[1] for b in boxes), max(b[2] for b in boxes), max(b[3] for b in boxes))
        letters.append((field, box))
    margin = 8 * s
    for field, (bx0, by0, bx1, by1) in letters:
        p.fill(lambda x, y, f=field: f(x - 3 * s, y - 6 * s) - 1.5 * s, (0, 0, 0, 0.35),
               (bx0, by0, bx1 + margin, by1 + margin), soft=3 * s + 1)
    for field, (bx0, by0, bx1, by1) in letters:
        p.fill(lambda x, y, f=field: f(x, y) - 1.8 * s, rim, (bx0 - margin, by0 - margin, bx1 + margin, by1 + margin))
    for field, (bx0, by0, bx1, by1) in letters:
        p.fill(field, face, (bx0 - 1, by0 - 1, bx1 + 1, by1 + 1))
        # A glint along the top of the letter.
        p.fill(lambda x, y, f=field: max(f(x, y) + 2 * s, y - (by0 + cell * 1.1)), (1, 1, 1, 0.4),
               (bx0, by0, bx1, by0 + cell * 1.2))
    return p


# ---------------------------------------------------------------- buttons


def pill_button(s, w, h, top, bottom, pressed=False):
    w, h = w * s, h * s
    p = Picture(w, h)
    r = h / 2 - 3 * s
    if pressed:
        top, bottom = shade(top, -0.25), shade(bottom, -0.25)
    p.fill(rounded_box(2 * s, 5 * s, w - 2 * s, h - 1 * s, r), (0, 0, 0, 0.35), soft=2 * s + 1)
    p.fill(rounded_box(2 * s, 2 * s, w - 2 * s, h - 4 * s, r), shade(bottom, -0.45))
    p.fill(rounded_box(4 * s, 4 * s, w - 4 * s, h - 6 * s, r - 2 * s), vertical(top, bottom, 4 * s, h - 6 * s))
    if not pressed:
        p.fill(rounded_box(12 * s, 7 * s, w - 12 * s, h * 0.45, (h * 0.45 - 7 * s) / 2), (1, 1, 1, 0.28))
    return p


def play_button(s, pressed=False):
    p = pill_button(s, 300, 96, hex_colour(0x8CF064), hex_colour(0x23912A), pressed)
    h = 96 * s
    cx, cy = 58 * s, h / 2 - 1 * s
    p.fill(circle(cx, cy, 27 * s), (1, 1, 1, 0.22))
    p.fill(polygon([(cx - 9 * s, cy - 15 * s), (cx + 16 * s, cy), (cx - 9 * s, cy + 15 * s)]), (1, 1, 1, 0.95))
    return p


def menu_button(s, pressed=False):
    return pill_button(s, 240, 72, hex_colour(0x7FB6FF), hex_colour(0x2A55C2), pressed)


def back_button(s, pressed=False):
    n = 88 * s
    p = Picture(n, n)
    c = n / 2
    top, bottom = hex_colour(0xFFD36A), hex_colour(0xD9761A)
    if pressed:
        top, bottom = shade(top, -0.25), shade(bottom, -0.25)
    p.fill(circle(c + 2 * s, c + 4 * s, c - 4 * s), (0, 0, 0, 0.35), soft=2 * s + 1)
    p.fill(circle(c, c, c - 4 * s), shade(bottom, -0.45))
    p.fill(circle(c, c, c - 7 * s), vertical(top, bottom, 7 * s, n - 7 * s))
    arrow = union(polygon([(c - 20 * s, c), (c - 2 * s, c - 17 * s), (c - 2 * s, c + 17 * s)]),
                  rounded_box(c - 6 * s, c - 6 * s, c + 20 * s, c + 6 * s, 3 * s))
    p.fill(arrow, (1, 1, 1, 0.95))
    return p


def exit_button(s, pressed=False):
    n = 72 * s
    p = Picture(n, n)
    c = n / 2
    top, bottom = hex_colour(0xFF8A7A), hex_colour(0xB81E2A)
    if pressed:
        top, bottom = shade(top, -0.25), shade(bottom, -0.25)
    p.fill(circle(c + 2 * s, c + 3 * s, c - 3 * s), (0, 0, 0, 0.35), soft=2 * s + 1)
    p.fill(circle(c, c, c - 3 * s), shade(bottom, -0.45))
    p.fill(circle(c, c, c - 6 * s), vertical(top, bottom, 6 * s, n - 6 * s))
    d = 12 * s
    cross = union(capsule(c - d, c - d, c + d, c + d, 4 * s), capsule(c - d, c + d, c + d, c - d, 4 * s))
    p.fill(cross, (1, 1, 1, 0.95))
    return p


def entry_button(s, selected):
    w, h = 300 * s, 84 * s
    p = Picture(w, h)
    rim = hex_colour(0xF2C14E) if selected else hex_colour(0x8E7BC8)
    fill_top = hex_colour(0x6A4CB8, 0.95) if selected else hex_colour(0x2C2258, 0.85)
    fill_bottom = hex_colour(0x3A2478, 0.95) if selected else hex_colour(0x1A1438, 0.85)
    p.fill(rounded_box(2 * s, 2 * s, w - 2 * s, h - 2 * s, 18 * s), rim)
    p.fill(rounded_box(5 * s, 5 * s, w - 5 * s, h - 5 * s, 15 * s), vertical(fill_top, fill_bottom, 5 * s, h - 5 * s))
    if selected:
        p.fill(rounded_box(14 * s, 9 * s, w - 14 * s, h * 0.42, 10 * s), (1, 1, 1, 0.18))
        p.fill(polygon(star_points(w - 34 * s, h / 2, 14 * s, 6 * s, 5)), hex_colour(0xFFE27A))
    return p


def panel(s):
    """A nine-patch panel: a dark glassy middle and a gold rim, corners a third of the picture."""
    n = 96 * s
    p = Picture(n, n)
    p.fill(rounded_box(1 * s, 1 * s, n - 1 * s, n - 1 * s, 26 * s), hex_colour(0xF2C14E, 0.9))
    p.fill(rounded_box(4 * s, 4 * s, n - 4 * s, n - 4 * s, 23 * s),
           vertical(hex_colour(0x2A2060, 0.88), hex_colour(0x140E30, 0.88), 4 * s, n - 4 * s))
    return p


def arrow_button(s, forward):
    n = 64 * s
    p = Picture(n, n)
    c = n / 2
    p.fill(circle(c, c, c - 2 * s), hex_colour(0x1A1438, 0.75))
    p.fill(ring(c, c, c - 4 * s, 1.6 * s), hex_colour(0xF2C14E))
    k = 1 if forward else -1
    p.fill(polygon([(c + k * 13 * s, c), (c - k * 8 * s, c - 14 * s), (c - k * 8 * s, c + 14 * s)]),
           hex_colour(0xFFE9A8))
    return p


def dot(s, lit):
    n = 24 * s
    p = Picture(n, n)
    c = n / 2
    if lit:
        p.fill(circle(c, c, c - 4 * s), hex_colour(0xFFD34A, 0.35), soft=3 * s + 1)
        p.fill(circle(c, c, 7 * s), hex_colour(0xFFE27A))
    else:
        p.fill(circle(c, c, 6 * s), hex_colour(0xFFFFFF, 0.35))
    return p


# ---------------------------------------------------------------- stars of the gallery


def star_sprite(s, kind):
    """White sprites, tinted when drawn: a soft core and a shape that fades outwards."""
    n = 14 * s
    p = Picture(n, n)
    c = n / 2
    glow_r = c - 0.5

    def glow(x, y):
        d = math.hypot(x - c, y - c) / glow_r
        return (1, 1, 1, 0.45 * (1 - smooth(0.0, 1.0, d)))
    p.paint(glow)
    white = (1, 1, 1, 1)
    if kind == 1:
        p.fill(polygon(star_points(c, c, c * 0.95, c * 0.18, 4)), white)
    elif kind == 2:
        p.fill(polygon(star_points(c, c + c * 0.05, c * 0.85, c * 0.36, 5)), white)
    elif kind == 3:
        p.fill(circle(c, c, c * 0.35), white, soft=max(1.0, c * 0.3))
    elif kind == 4:
        p.fill(polygon(star_points(c, c, c * 0.85, c * 0.42, 6)), white)
    elif kind == 5:
        p.fill(union(capsule(c, c * 0.1, c, n - c * 0.1, c * 0.08), capsule(c * 0.1, c, n - c * 0.1, c, c * 0.08)),
               white)
        p.fill(circle(c, c, c * 0.22), white)
    else:
        p.fill(polygon(star_points(c, c, c * 0.8, c * 0.25, 8, 0.0)), white)
    return p


# ---------------------------------------------------------------- element medallions


def medallion(s, colour, draw_symbol):
    n = 200 * s
    p = Picture(n, n)
    c = n / 2
    base = hex_colour(colour)

    def halo(x, y):
        d = math.hypot(x - c, y - c) / c
        return (base[0], base[1], base[2], 0.55 * (1 - smooth(0.62, 1.0, d)))
    p.paint(halo)
    p.fill(circle(c, c, 74 * s), hex_colour(0xF6E3A8))
    light, dark = shade(base, 0.45), shade(base, -0.35)
    p.fill(circle(c, c, 68 * s), lambda x, y: mix(light, dark, clamp01(math.hypot(x - c * 0.75, y - c * 0.7) / (120 * s))))
    draw_symbol(p, s, c)
    p.fill(rounded_box(c - 40 * s, c - 60 * s, c + 40 * s, c - 46 * s, 7 * s), (1, 1, 1, 0.22))
    return p


def air_symbol(p, s, c):
    white = (1, 1, 1, 0.95)
    for dy, length, r in ((-22, 60, 14), (4, 76, 18), (30, 50, 11)):
        y = c + dy * s
        x0 = c - length * s / 2
        x1 = x0 + length * s
        p.fill(capsule(x0, y, x1 - r * s, y, 4 * s), white)
        # The curl at the end of each gust.
        xc, curl = x1 - r * s, ring(x1 - r * s, y - r * s, r * s, 4 * s)
        p.fill(lambda x, yy, xc=xc, curl=curl: max(curl(x, yy), xc - x), white)


def water_symbol(p, s, c):
    drop = union(circle(c, c + 14 * s, 30 * s), polygon([(c, c - 46 * s), (c - 27 * s, c + 2 * s), (c + 27 * s, c + 2 * s)]))
    p.fill(drop, vertical(hex_colour(0xE8FBFF), hex_colour(0x9FDDF5), c - 46 * s, c + 44 * s))
    p.fill(capsule(c - 12 * s, c + 4 * s, c - 16 * s, c + 22 * s, 4 * s), (1, 1, 1, 0.9))


def fire_symbol(p, s, c):
    outer = union(circle(c, c + 16 * s, 30 * s),
                  polygon([(c - 30 * s, c + 14 * s), (c - 18 * s, c - 22 * s), (c - 6 * s, c - 6 * s),
                           (c + 2 * s, c - 50 * s), (c + 18 * s, c - 14 * s), (c + 26 * s, c - 28 * s),
                           (c + 30 * s, c + 14 * s)]))
    p.fill(outer, vertical(hex_colour(0xFFE066), hex_colour(0xFF7A1A), c - 50 * s, c + 46 * s))
    inner = union(circle(c, c + 24 * s, 15 * s), polygon([(c - 15 * s, c + 22 * s), (c + 2 * s, c - 14 * s),
                                                          (c + 15 * s, c + 22 * s)]))
    p.fill(inner, hex_colour(0xFFF6C8))


def earth_symbol(p, s, c):
    p.fill(polygon([(c - 48 * s, c + 30 * s), (c - 14 * s, c - 30 * s), (c + 6 * s, c + 4 * s),
                    (c + 20 * s, c - 14 * s), (c + 48 * s, c + 30 * s)]),
           vertical(hex_colour(0xF3E0C0), hex_colour(0xB98A55), c - 30 * s, c + 30 * s))
    p.fill(polygon([(c - 24 * s, c - 13 * s), (c - 14 * s, c - 30 * s), (c - 5 * s, c - 14 * s)]), (1, 1, 1, 0.95))
    p.fill(rounded_box(c - 50 * s, c + 28 * s, c + 50 * s, c + 40 * s, 6 * s), hex_colour(0x6FBF4A))


def rainbow_symbol(p, s, c):
    colours = [0xFF5A5A, 0xFFB347, 0xFFE35A, 0x7ED957, 0x5AB8FF, 0x9B7BFF]
    for i, colour in enumerate(colours):
        r = (46 - i * 6) * s
        p.fill(lambda x, y, r=r: max(abs(math.hypot(x - c, y - c - 18 * s) - r) - 3.2 * s, y - c - 18 * s),
               hex_colour(colour))
    p.fill(union(circle(c - 40 * s, c + 22 * s, 11 * s), circle(c - 28 * s, c + 20 * s, 13 * s),
                 circle(c + 30 * s, c + 22 * s, 12 * s), circle(c + 42 * s, c + 24 * s, 10 * s)), (1, 1, 1, 0.95))


ELEMENTS = {
    "air": (0x7FB9E0, air_symbol),
    "water": (0x2E7FD9, water_symbol),
    "fire": (0xE8512C, fire_symbol),
    "earth": (0x8A6A3A, earth_symbol),
    "rainbow": (0x9B59B6, rainbow_symbol),
}


# ---------------------------------------------------------------- episode cards


def card_frame(p, s, w, h):
    """A gold rim over the scene and rounded transparent corners outside it."""
    inside = rounded_box(8 * s, 8 * s, w - 8 * s, h - 8 * s, 22 * s)
    d = p.data
    for y in range(p.height):
        for x in range(p.width):
            cover = clamp01(0.5 - inside(x + 0.5, y + 0.5))
            i = (y * p.width + x) * 4
            d[i + 3] *= cover
    p.fill(lambda x, y: abs(inside(x, y)) - 3.5 * s, hex_colour(0xF2C14E))


def garden_card(s):
    w, h = 420 * s, 300 * s
    p = Picture(w, h)
    sky_top, sky_bottom = hex_colour(0x58A8F0), hex_colour(0xD6F0FF)
    sun_x, sun_y = 0.75 * w, 0.26 * h
    far, near = hex_colour(0x6FBF5A), hex_colour(0x3E9A3A)
    rng = random.Random(11)
    flowers = [(rng.uniform(0.05, 0.95) * w, rng.uniform(0.78, 0.95) * h, rng.choice([0xFF6FA0, 0xFFE35A, 0xFFFFFF]))
               for _ in range(40)]

    def scene(x, y):
        col = mix(sky_bottom, sky_top, clamp01(1 - y / (0.7 * h)))
        glow = 1 - smooth(0.0, 0.35 * h, math.hypot(x - sun_x, y - sun_y))
        col = mix(col, hex_colour(0xFFF3B0), glow * 0.6)
        if math.hypot(x - sun_x, y - sun_y) < 0.09 * h:
            col = hex_colour(0xFFE066)
        if y > h * (0.58 + 0.07 * math.sin(x / w * 5.0 + 0.4)):
            col = mix(far, shade(far, -0.2), (y / h - 0.58) * 2)
        if y > h * (0.72 + 0.05 * math.sin(x / w * 7.0 + 2.0)):
            col = mix(near, shade(near, -0.3), (y / h - 0.72) * 2.5)
        return col
    p.paint(scene)
    # A tree on the far hill.
    tx, ty = 0.24 * w, 0.56 * h
    p.fill(rounded_box(tx - 5 * s, ty - 10 * s, tx + 5 * s, ty + 30 * s, 3 * s), hex_colour(0x7A4E2A))
    p.fill(union(circle(tx, ty - 22 * s, 26 * s), circle(tx - 20 * s, ty - 8 * s, 18 * s),
                 circle(tx + 20 * s, ty - 8 * s, 18 * s)), hex_colour(0x2F7F32))
    for fx, fy, colour in flowers:
        p.fill(circle(fx, fy, 3.2 * s), hex_colour(colour))
    card_frame(p, s, w, h)
    return p


def frost_card(s):
    w, h = 420 * s, 300 * s
    p = Picture(w, h)
    sky_top, sky_bottom = hex_colour(0x2A4F8F), hex_colour(0xBFE3F7)
    sea_top, sea_bottom = hex_colour(0x2F8CC0), hex_colour(0x0F3F6A)

    def scene(x, y):
        col = mix(sky_bottom, sky_top, clamp01(1 - y / (0.62 * h)))
        aurora = math.exp(-((y - h * (0.22 + 0.05 * math.sin(x / w * 6.0))) / (0.05 * h)) ** 2)
        col = mix(col, hex_colour(0x8FF5D0), aurora * 0.45)
        horizon = h * 0.62
        if y > horizon:
            col = mix(sea_top, sea_bottom, (y - horizon) / (h - horizon))
            wave = math.sin(x / (14 * s) + y / (6 * s)) * math.sin(y / (9 * s))
            col = mix(col, hex_colour(0xFFFFFF), max(0.0, wave) * 0.18)
        return col
    p.paint(scene)
    ice = vertical(hex_colour(0xFFFFFF), hex_colour(0xA8D8F0), 0.4 * h, 0.66 * h)
    p.fill(polygon([(0.12 * w, 0.66 * h), (0.2 * w, 0.44 * h), (0.27 * w, 0.5 * h), (0.33 * w, 0.38 * h),
                    (0.42 * w, 0.66 * h)]), ice)
    p.fill(polygon([(0.62 * w, 0.66 * h), (0.7 * w, 0.52 * h), (0.8 * w, 0.66 * h)]), ice)
    rng = random.Random(5)
    for _ in range(26):
        fx, fy, r = rng.uniform(0.05, 0.95) * w, rng.uniform(0.06, 0.9) * h, rng.uniform(1.5, 3.5) * s
        p.fill(circle(fx, fy, r), (1, 1, 1, 0.85))
    card_frame(p, s, w, h)
    return p


def episode_glow(s):
    """The warm halo that pulses around the card of the episode to take next."""
    w, h = 432 * s, 312 * s
    p = Picture(w, h)
    p.fill(rounded_box(1 * s, 1 * s, w - 1 * s, h - 1 * s, 28 * s), hex_colour(0xFFE080), soft=5 * s)
    return p


def episode_veil(s):
    """The dark veil over the card of a locked episode, in the card's rounded shape."""
    w, h = 420 * s, 300 * s
    p = Picture(w, h)
    p.fill(rounded_box(8 * s, 8 * s, w - 8 * s, h - 8 * s, 22 * s), (16 / 255, 16 / 255, 32 / 255, 0.75))
    return p


# ---------------------------------------------------------------- backgrounds (half size)


def night_sky(w, h):
    p = Picture(w, h)
    top, middle, horizon = hex_colour(0x070B24), hex_colour(0x1C1D55), hex_colour(0x5B2F74)
    moon_x, moon_y, moon_r = 0.83 * w, 0.17 * h, 0.045 * h
    rng = random.Random(7)
    stars = [(rng.random() * w, rng.random() * 0.7 * h, rng.uniform(0.3, 1.0), rng.uniform(0.5, 1.3)) for _ in range(260)]
    star_grid = {}
    for sx, sy, bright, size in stars:
        star_grid.setdefault((int(sx) // 8, int(sy) // 8), []).append((sx, sy, bright, size))

    def sky(x, y):
        t = y / h
        col = mix(top, middle, clamp01(t / 0.45)) if t < 0.45 else mix(middle, horizon, clamp01((t - 0.45) / 0.35))
        # Two bands of aurora, green into cyan.
        for base, amp, freq, phase, colour, strength in ((0.26, 0.05, 1.3, 0.5, 0x3CE0A0, 0.42),
                                                         (0.34, 0.04, 2.1, 2.0, 0x4FB8FF, 0.28)):
            centre = h * (base + amp * math.sin(x / w * 2 * math.pi * freq + phase) +
                          0.015 * math.sin(x / w * 2 * math.pi * 5.3))
            band = math.exp(-((y - centre) / (0.045 * h)) ** 2)
            curtain = 0.55 + 0.45 * math.sin(x * 0.09 + math.sin(x * 0.013) * 3)
            col = mix(col, hex_colour(colour), band * curtain * strength)
        d = math.hypot(x - moon_x, y - moon_y)
        col = mix(col, hex_colour(0xC9D6FF), (1 - smooth(0, moon_r * 5, d)) * 0.35)
        if d < moon_r:
            col = mix(hex_colour(0xFFF8E0), hex_colour(0xE8E0C8), d / moon_r)
        for sx, sy, bright, size in star_grid.get((int(x) // 8, int(y) // 8), ()):
            k = 1 - smooth(0.0, size, math.hypot(x - sx, y - sy))
            col = mix(col, hex_colour(0xFFFFFF), k * bright)
        return col
    p.paint(sky)
    return p


def main_menu_background():
    w, h = 512, 384
    p = night_sky(w, h)
    back, front = hex_colour(0x1E2C55), hex_colour(0x111A36)

    def hills(x, y):
        if y > h * (0.74 + 0.05 * math.sin(x / w * 2 * math.pi * 1.4 + 1.0) + 0.02 * math.sin(x / w * 19)):
            if y > h * (0.84 + 0.035 * math.sin(x / w * 2 * math.pi * 2.2 + 2.4)):
                return mix(front, hex_colour(0x080C1C), (y / h - 0.84) * 4)
            return mix(back, front, (y / h - 0.74) * 3)
        return (0, 0, 0, 0)
    p.paint(hills)
    # Warm windows of a far village on the back hill.
    rng = random.Random(3)
    for _ in range(14):
        x = rng.uniform(0.08, 0.92) * w
        y = h * (0.76 + 0.05 * math.sin(x / w * 2 * math.pi * 1.4 + 1.0)) + rng.uniform(2, 10)
        p.fill(rounded_box(x - 1.2, y - 1.2, x + 1.2, y + 1.2, 0.4), hex_colour(0xFFD27A, 0.9))
    return p


def play_menu_background():
    w, h = 512, 384
    p = Picture(w, h)
    top, bottom = hex_colour(0x120C2E), hex_colour(0x3A1C50)
    cx, cy = 0.62 * w, 0.48 * h
    rng = random.Random(9)
    stars = [(rng.random() * w, rng.random() * h, rng.uniform(0.2, 0.8)) for _ in range(180)]
    grid = {}
    for sx, sy, b in stars:
        grid.setdefault((int(sx) // 8, int(sy) // 8), []).append((sx, sy, b))

    def shader(x, y):
        col = mix(top, bottom, y / h)
        # A nebula of two soft clouds.
        for nx, ny, r, colour, k in ((0.7, 0.35, 0.35, 0xD45AA8, 0.30), (0.45, 0.7, 0.4, 0x4A6FE0, 0.25)):
            d = math.hypot(x - nx * w, (y - ny * h) * 1.4) / (r * w)
            col = mix(col, hex_colour(colour), k * (1 - smooth(0.0, 1.0, d)) *
                      (0.7 + 0.3 * math.sin(x * 0.05 + y * 0.03)))
        # The rings of an astrolabe.
        d = math.hypot(x - cx, y - cy)
        for r in (0.22, 0.3, 0.38):
            col = mix(col, hex_colour(0xF2C14E), 0.16 * (1 - smooth(0.0, 1.2, abs(d - r * w))))
        angle = math.atan2(y - cy, x - cx)
        if 0.22 * w < d < 0.38 * w and abs(math.sin(angle * 12)) < 0.03:
            col = mix(col, hex_colour(0xF2C14E), 0.12)
        for sx, sy, b in grid.get((int(x) // 8, int(y) // 8), ()):
            col = mix(col, hex_colour(0xFFFFFF), b * (1 - smooth(0.0, 1.0, math.hypot(x - sx, y - sy))))
        return col
    p.paint(shader)
    return p


def mountains_strip(s):
    """A wide strip of far mountains that drifts behind the episode pages."""
    w, h = 1400 * s, 220 * s
    p = Picture(w, h)
    far, near = hex_colour(0x3B2A6A, 0.9), hex_colour(0x24184A, 0.95)

    def shader(x, y):
        u = x / w
        ridge_far = h * (0.35 + 0.18 * math.sin(u * 2 * math.pi * 3.0 + 0.3) + 0.08 * math.sin(u * 2 * math.pi * 11))
        ridge_near = h * (0.6 + 0.12 * math.sin(u * 2 * math.pi * 4.5 + 2.0) + 0.05 * math.sin(u * 2 * math.pi * 17))
        if y > ridge_near:
            return near
        if y > ridge_far:
            snow = 1 - smooth(0.0, 10 * s, y - ridge_far)
            return mix(far, hex_colour(0xE8E0FF, 0.9), snow * 0.6)
        return (0, 0, 0, 0)
    p.paint(shader)
    return p


# ---------------------------------------------------------------- the list

PICTURES = {
    "main_menu/title.png": title,
    "main_menu/button_play.png": play_button,
    "main_menu/button_play_pressed.png": lambda s: play_button(s, True),
    "main_menu/button.png": menu_button,
    "main_menu/button_pressed.png": lambda s: menu_button(s, True),
    "main_menu/button_exit.png": exit_button,
    "main_menu/button_exit_pressed.png": lambda s: exit_button(s, True),
    **{"main_menu/element_%s.png" % name: (lambda s, v=value: medallion(s, *v)) for name, value in ELEMENTS.items()},
    **{"play_menu/star_%02d.png" % n: (lambda s, n=n: star_sprite(s, n)) for n in range(1, 7)},
    "play_menu/panel.png": panel,
    "play_menu/item.png": lambda s: entry_button(s, False),
    "play_menu/item_selected.png": lambda s: entry_button(s, True),
    "play_menu/button_back.png": back_button,
    "play_menu/button_back_pressed.png": lambda s: back_button(s, True),
    "play_menu/arrow_prev.png": lambda s: arrow_button(s, False),
    "play_menu/arrow_next.png": lambda s: arrow_button(s, True),
    "play_menu/dot_on.png": lambda s: dot(s, True),
    "play_menu/dot_off.png": lambda s: dot(s, False),
    "play_menu/episode_main_game_1.png": garden_card,
    "play_menu/episode_main_game_2.png": frost_card,
    "play_menu/episode_glow.png": episode_glow,
    "play_menu/episode_veil.png": episode_veil,
    "play_menu/mountains.png": mountains_strip,
}

BACKGROUNDS = {
    "backgrounds/main_menu": main_menu_background,
    "backgrounds/play_menu": play_menu_background,
}


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources")
    for folder, scale in ((FULL, 1.0), (HALF, 0.5)):
        base = os.path.join(root, "resolution", folder)
        for name, draw in PICTURES.items():
            write(os.path.join(base, name), draw(scale).to_png())
    for name, draw in BACKGROUNDS.items():
        data = draw().to_png()
        write(os.path.join(root, "resolution", FULL, name + "_2.png"), data)
        write(os.path.join(root, "resolution", HALF, name + ".png"), data)


if __name__ == "__main__":
    main()
