"""The pictures of the elements and groups, drawn with pycairo.

An element's picture is a plate in the element's key colour (a colour that fits its nature,
its own among all elements) with the element's symbol in the middle. The symbols of the
elements a player meets first are drawn here as vector shapes, in the style of the main
menu's medallions (pale gradients, a white glint); the others are glyphs of the Noto Color
Emoji font (SIL Open Font License, licence text in resources/fonts/), some with a second,
smaller glyph in the corner that tells apart elements of one kind. A group's picture is a
tile in the group's colour with a white symbol.
"""

import io
import math

import cairo
from PIL import Image, ImageDraw, ImageFont

EMOJI_FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"
EMOJI_SIZE = 109  # the font's only bitmap size

# ---------------------------------------------------------------- colours


def rgb(value, alpha=1.0):
    return ((value >> 16 & 0xFF) / 255, (value >> 8 & 0xFF) / 255, (value & 0xFF) / 255, alpha)


def shade(value, amount):
    """Lighter towards white for amount > 0, darker towards black below."""
    r, g, b, _ = rgb(value)
    target = 1.0 if amount > 0 else 0.0
    t = abs(amount)
    return (r + (target - r) * t, g + (target - g) * t, b + (target - b) * t, 1.0)


def vertical(ctx, y0, y1, top, bottom):
    gradient = cairo.LinearGradient(0, y0, 0, y1)
    gradient.add_color_stop_rgba(0, *(rgb(top) if isinstance(top, int) else top))
    gradient.add_color_stop_rgba(1, *(rgb(bottom) if isinstance(bottom, int) else bottom))
    ctx.set_source(gradient)


def radial(ctx, cx, cy, r, inner, outer):
    gradient = cairo.RadialGradient(cx, cy, 0, cx, cy, r)
    gradient.add_color_stop_rgba(0, *(rgb(inner) if isinstance(inner, int) else inner))
    gradient.add_color_stop_rgba(1, *(rgb(outer) if isinstance(outer, int) else outer))
    ctx.set_source(gradient)


def fill(ctx, colour):
    ctx.set_source_rgba(*(rgb(colour) if isinstance(colour, int) else colour))
    ctx.fill()


# ---------------------------------------------------------------- paths (a symbol spans -1..1)


def circle(ctx, x, y, r):
    ctx.new_sub_path()
    ctx.arc(x, y, r, 0, 2 * math.pi)


def ellipse(ctx, x, y, rx, ry):
    ctx.save()
    ctx.translate(x, y)
    ctx.scale(rx, ry)
    ctx.new_sub_path()
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()


def poly(ctx, points):
    ctx.move_to(*points[0])
    for p in points[1:]:
        ctx.line_to(*p)
    ctx.close_path()


def rounded(ctx, x0, y0, x1, y1, r):
    ctx.new_sub_path()
    ctx.arc(x1 - r, y0 + r, r, -math.pi / 2, 0)
    ctx.arc(x1 - r, y1 - r, r, 0, math.pi / 2)
    ctx.arc(x0 + r, y1 - r, r, math.pi / 2, math.pi)
    ctx.arc(x0 + r, y0 + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def stroke(ctx, colour, width):
    ctx.set_source_rgba(*(rgb(colour) if isinstance(colour, int) else colour))
    ctx.set_line_width(width)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.stroke()


def glint(ctx, x0, y0, x1, y1, width=0.09):
    ctx.move_to(x0, y0)
    ctx.line_to(x1, y1)
    stroke(ctx, (1, 1, 1, 0.85), width)


def drop_path(ctx, x=0.0, y=0.0, k=1.0):
    ctx.move_to(x, y - 1.0 * k)
    ctx.curve_to(x + 0.35 * k, y - 0.45 * k, x + 0.68 * k, y - 0.1 * k, x + 0.68 * k, y + 0.3 * k)
    ctx.arc(x, y + 0.3 * k, 0.68 * k, 0, math.pi)
    ctx.curve_to(x - 0.68 * k, y - 0.1 * k, x - 0.35 * k, y - 0.45 * k, x, y - 1.0 * k)
    ctx.close_path()


def cloud_path(ctx, x=0.0, y=0.0, k=1.0):
    for cx, cy, r in ((-0.48, 0.12, 0.36), (-0.05, -0.12, 0.5), (0.45, 0.08, 0.4)):
        circle(ctx, x + cx * k, y + cy * k, r * k)
    rounded(ctx, x - 0.84 * k, y + 0.05 * k, x + 0.85 * k, y + 0.48 * k, 0.2 * k)


def flame_path(ctx, x=0.0, y=0.0, k=1.0):
    ctx.move_to(x + 0.02 * k, y - 1.05 * k)
    ctx.curve_to(x + 0.3 * k, y - 0.6 * k, x + 0.7 * k, y - 0.35 * k, x + 0.66 * k, y + 0.28 * k)
    ctx.curve_to(x + 0.64 * k, y + 0.7 * k, x + 0.34 * k, y + 1.0 * k, x, y + 1.0 * k)
    ctx.curve_to(x - 0.34 * k, y + 1.0 * k, x - 0.66 * k, y + 0.7 * k, x - 0.66 * k, y + 0.3 * k)
    ctx.curve_to(x - 0.66 * k, y - 0.05 * k, x - 0.46 * k, y - 0.3 * k, x - 0.36 * k, y - 0.5 * k)
    ctx.curve_to(x - 0.3 * k, y - 0.2 * k, x - 0.2 * k, y - 0.05 * k, x - 0.1 * k, y + 0.0 * k)
    ctx.curve_to(x - 0.2 * k, y - 0.5 * k, x - 0.1 * k, y - 0.8 * k, x + 0.02 * k, y - 1.05 * k)
    ctx.close_path()


def wave_line(ctx, y, x0=-0.9, x1=0.9, amplitude=0.09, waves=2.0):
    steps = 24
    for i in range(steps + 1):
        x = x0 + (x1 - x0) * i / steps
        yy = y + math.sin(i / steps * waves * 2 * math.pi) * amplitude
        (ctx.move_to if i == 0 else ctx.line_to)(x, yy)


# ---------------------------------------------------------------- drawn symbols


def water(ctx):
    drop_path(ctx, 0, 0.02, 0.95)
    vertical(ctx, -0.95, 0.95, 0xE8FBFF, 0x9FDDF5)
    ctx.fill()
    glint(ctx, -0.3, 0.15, -0.36, 0.5, 0.1)


def fire(ctx):
    flame_path(ctx, 0, 0, 0.95)
    vertical(ctx, -1, 1, 0xFFE066, 0xFF7A1A)
    ctx.fill()
    flame_path(ctx, 0.02, 0.38, 0.5)
    fill(ctx, 0xFFF6C8)


def earth(ctx):
    # A clod of soil: dark earth with pebbles, grass on top.
    ctx.move_to(-0.95, -0.1)
    ctx.curve_to(-0.6, -0.35, 0.6, -0.35, 0.95, -0.1)
    ctx.curve_to(1.0, 0.4, 0.6, 0.85, 0.0, 0.85)
    ctx.curve_to(-0.6, 0.85, -1.0, 0.4, -0.95, -0.1)
    ctx.close_path()
    vertical(ctx, -0.3, 0.85, 0xB07A45, 0x6B4422)
    ctx.fill()
    for x, y, r in ((-0.45, 0.25, 0.1), (0.2, 0.45, 0.12), (0.5, 0.1, 0.08), (-0.1, 0.6, 0.07)):
        circle(ctx, x, y, r)
    fill(ctx, 0xD8B48A)
    for i in range(9):
        x = -0.8 + i * 0.2
        ctx.move_to(x - 0.06, -0.14 - 0.02 * math.sin(i))
        ctx.line_to(x + 0.02 * (i % 3 - 1), -0.55 - 0.12 * (i % 2))
        ctx.line_to(x + 0.06, -0.16)
        ctx.close_path()
    fill(ctx, 0x7ED957)


def air(ctx):
    for dy, length, r in ((-0.45, 1.3, 0.3), (0.05, 1.65, 0.38), (0.55, 1.1, 0.24)):
        x0 = -length / 2
        x1 = x0 + length - r
        ctx.move_to(x0, dy)
        ctx.line_to(x1, dy)
        ctx.arc_negative(x1, dy - r, r, math.pi / 2, -math.pi * 0.1)
        stroke(ctx, (1, 1, 1, 0.95), 0.13)


def lava(ctx):
    # Molten rock: a glowing pool under plates of dark crust, with splashes above.
    ellipse(ctx, 0, 0.35, 0.98, 0.55)
    radial(ctx, 0, 0.3, 1.0, 0xFFE680, 0xFF4A10)
    ctx.fill()
    plates = [[(-0.85, 0.25), (-0.45, 0.0), (-0.2, 0.2), (-0.35, 0.55), (-0.75, 0.55)],
              [(-0.1, 0.0), (0.35, -0.08), (0.55, 0.25), (0.2, 0.42), (-0.05, 0.3)],
              [(0.62, 0.38), (0.88, 0.3), (0.85, 0.55), (0.55, 0.7)],
              [(-0.2, 0.55), (0.3, 0.55), (0.1, 0.82), (-0.3, 0.8)]]
    for p in plates:
        poly(ctx, p)
    vertical(ctx, -0.1, 0.8, 0x4A2A22, 0x2A1410)
    ctx.fill()
    for x, y, r in ((-0.25, -0.45, 0.13), (0.3, -0.65, 0.1), (0.05, -0.25, 0.09), (0.55, -0.3, 0.07)):
        circle(ctx, x, y, r)
    fill(ctx, 0xFFB03A)


def steam(ctx):
    # Steam rising from hot water.
    ellipse(ctx, 0, 0.78, 0.9, 0.2)
    vertical(ctx, 0.58, 0.98, 0x9FDDF5, 0x4A9AD8)
    ctx.fill()
    for x in (-0.45, 0.0, 0.45):
        ctx.move_to(x, 0.5)
        ctx.curve_to(x - 0.3, 0.2, x + 0.3, -0.05, x, -0.35)
        ctx.curve_to(x - 0.3, -0.6, x + 0.25, -0.8, x, -1.0)
        stroke(ctx, (1, 1, 1, 0.92), 0.16)


def mud(ctx):
    ctx.move_to(-0.95, 0.45)
    ctx.curve_to(-0.9, 0.05, -0.45, 0.1, -0.25, -0.05)
    ctx.curve_to(0.0, -0.25, 0.35, -0.05, 0.55, 0.05)
    ctx.curve_to(0.95, 0.15, 1.0, 0.5, 0.8, 0.7)
    ctx.curve_to(0.3, 0.9, -0.5, 0.9, -0.95, 0.45)
    ctx.close_path()
    vertical(ctx, -0.2, 0.9, 0x9A6A3A, 0x5A3616)
    ctx.fill()
    for x, y, rx, ry in ((-0.35, 0.4, 0.22, 0.08), (0.3, 0.3, 0.18, 0.07), (0.05, 0.62, 0.2, 0.06)):
        ellipse(ctx, x, y, rx, ry)
    fill(ctx, (1, 1, 1, 0.3))
    drop_path(ctx, -0.3, -0.55, 0.3)
    drop_path(ctx, 0.35, -0.7, 0.24)
    fill(ctx, 0x8A5A2C)


def stone(ctx):
    poly(ctx, [(-0.9, 0.7), (-0.8, 0.0), (-0.4, -0.55), (0.25, -0.7), (0.8, -0.3), (0.95, 0.35), (0.7, 0.75)])
    vertical(ctx, -0.7, 0.75, 0xE2E2E6, 0x80828C)
    ctx.fill()
    poly(ctx, [(-0.4, -0.55), (0.25, -0.7), (0.8, -0.3), (0.2, -0.2), (-0.3, -0.1)])
    fill(ctx, (1, 1, 1, 0.35))
    ctx.move_to(-0.2, 0.1)
    ctx.line_to(0.1, 0.3)
    ctx.line_to(0.05, 0.6)
    stroke(ctx, (0.25, 0.25, 0.3, 0.6), 0.06)


def sand(ctx):
    ctx.move_to(-1.1, 0.8)
    ctx.curve_to(-0.7, -0.75, 0.5, -0.85, 1.1, 0.8)
    ctx.close_path()
    vertical(ctx, -0.5, 0.8, 0xFFF3C8, 0xC8963E)
    ctx.fill()
    for i in range(18):
        x = -0.6 + (i * 0.37) % 1.2
        y = -0.1 + (i * 0.23) % 0.8
        circle(ctx, x, y, 0.035)
    fill(ctx, 0xA8803A)


def dust(ctx):
    # A cloud of dust whirled up from the ground: pale puffs with specks around them.
    for x, y, r in ((-0.45, 0.45, 0.38), (0.05, 0.3, 0.45), (0.5, 0.5, 0.34), (-0.15, -0.1, 0.32)):
        circle(ctx, x, y, r)
    vertical(ctx, -0.45, 0.9, (0.98, 0.92, 0.8, 0.95), (0.82, 0.7, 0.52, 0.95))
    ctx.fill()
    for i in range(16):
        a = i * 2.4
        r = 0.55 + 0.4 * ((i * 0.37) % 1.0)
        circle(ctx, math.cos(a) * r * 1.05, math.sin(a) * r * 0.75 - 0.1, 0.045 + 0.04 * ((i * 0.61) % 1.0))
    fill(ctx, 0xF6EAD2)
    ctx.move_to(-0.95, 0.9)
    ctx.line_to(0.95, 0.9)
    stroke(ctx, (0.45, 0.32, 0.18, 0.8), 0.08)


def smoke(ctx):
    # Puffs of smoke rising from a smouldering log, paler and larger as they rise.
    rounded(ctx, -0.55, 0.68, 0.55, 0.95, 0.12)
    fill(ctx, 0x6A4A2E)
    ellipse(ctx, 0, 0.7, 0.3, 0.08)
    fill(ctx, 0xFF8A2A)
    for x, y, r, grey in ((0.0, 0.42, 0.22, 0.55), (-0.2, 0.05, 0.3, 0.68), (0.15, -0.35, 0.38, 0.8),
                          (-0.1, -0.75, 0.28, 0.9)):
        circle(ctx, x, y, r)
        radial(ctx, x - r * 0.3, y - r * 0.3, r * 1.3, (grey + 0.1, grey + 0.1, grey + 0.1, 1), (grey, grey, grey, 1))
        ctx.fill()


def clay(ctx):
    ctx.move_to(-0.8, 0.7)
    ctx.curve_to(-0.9, 0.1, -0.7, -0.5, -0.1, -0.55)
    ctx.curve_to(0.5, -0.6, 0.9, -0.1, 0.85, 0.7)
    ctx.close_path()
    vertical(ctx, -0.6, 0.7, 0xE8A070, 0xA85A2C)
    ctx.fill()
    for x in (-0.3, 0.1, 0.45):
        ctx.move_to(x, -0.35)
        ctx.curve_to(x - 0.05, 0.0, x + 0.05, 0.3, x, 0.55)
        stroke(ctx, (0.45, 0.2, 0.08, 0.45), 0.08)


def glass(ctx):
    rounded(ctx, -0.7, -0.85, 0.7, 0.85, 0.12)
    ctx.set_source_rgba(0.85, 0.97, 1.0, 0.55)
    ctx.fill_preserve()
    stroke(ctx, 0xFFFFFF, 0.09)
    glint(ctx, -0.45, 0.1, 0.1, -0.55, 0.1)
    glint(ctx, -0.3, 0.5, 0.35, -0.2, 0.06)


def metal(ctx):
    for x0, y0 in ((-0.9, 0.35), (0.02, 0.35), (-0.45, -0.25)):
        poly(ctx, [(x0, y0 + 0.45), (x0 + 0.88, y0 + 0.45), (x0 + 0.74, y0), (x0 + 0.14, y0)])
        vertical(ctx, y0, y0 + 0.45, 0xF4F6FA, 0x8C96A8)
        ctx.fill()
        poly(ctx, [(x0 + 0.14, y0), (x0 + 0.74, y0), (x0 + 0.7, y0 + 0.08), (x0 + 0.18, y0 + 0.08)])
        fill(ctx, (1, 1, 1, 0.9))


def swamp(ctx):
    ellipse(ctx, 0, 0.6, 0.95, 0.3)
    vertical(ctx, 0.3, 0.9, 0x7FA86A, 0x3E6A3A)
    ctx.fill()
    for x, h in ((-0.55, 1.1), (-0.25, 1.5), (0.2, 1.3), (0.55, 0.9)):
        ctx.move_to(x, 0.6)
        ctx.line_to(x + 0.05, 0.6 - h)
        stroke(ctx, 0x9BD46A, 0.06)
        ellipse(ctx, x + 0.05, 0.6 - h + 0.22, 0.07, 0.2)
        fill(ctx, 0x7A4A24)
    ellipse(ctx, 0.3, 0.6, 0.2, 0.06)
    fill(ctx, (1, 1, 1, 0.35))


def iceberg(ctx):
    poly(ctx, [(-0.7, 0.2), (-0.3, -0.55), (-0.05, -0.25), (0.2, -0.85), (0.7, 0.2)])
    vertical(ctx, -0.85, 0.2, 0xFFFFFF, 0xBFE8FA)
    ctx.fill()
    poly(ctx, [(-0.55, 0.2), (0.55, 0.2), (0.3, 0.8), (-0.25, 0.75)])
    fill(ctx, (0.75, 0.9, 1.0, 0.45))
    wave_line(ctx, 0.2, -1.0, 1.0, 0.05, 3)
    stroke(ctx, (1, 1, 1, 0.9), 0.08)


def lighthouse(ctx):
    poly(ctx, [(-0.28, 0.9), (0.28, 0.9), (0.18, -0.45), (-0.18, -0.45)])
    fill(ctx, 0xFFFFFF)
    for y0, y1 in ((0.55, 0.9), (-0.1, 0.2)):
        w0, w1 = 0.18 + 0.1 * (y0 + 0.45) / 1.35, 0.18 + 0.1 * (y1 + 0.45) / 1.35
        poly(ctx, [(-w1, y1), (w1, y1), (w0, y0), (-w0, y0)])
        fill(ctx, 0xE0453A)
    rounded(ctx, -0.2, -0.75, 0.2, -0.45, 0.04)
    fill(ctx, 0xFFE066)
    poly(ctx, [(-0.25, -0.75), (0.25, -0.75), (0.0, -0.98)])
    fill(ctx, 0xE0453A)
    for side in (-1, 1):
        poly(ctx, [(side * 0.2, -0.62), (side * 1.0, -0.9), (side * 1.0, -0.3)])
        ctx.set_source_rgba(1, 0.95, 0.55, 0.55)
        ctx.fill()


def frost(ctx):
    # Frost ferns growing from a corner of a window pane.
    for angle, length in ((-0.9, 1.6), (-0.35, 1.7), (0.2, 1.4), (-1.3, 1.2)):
        dx, dy = math.cos(angle), math.sin(angle)
        x0, y0 = -0.85, 0.85
        ctx.move_to(x0, y0)
        ctx.line_to(x0 + dx * length, y0 + dy * length)
        for t in (0.35, 0.6, 0.85):
            bx, by = x0 + dx * length * t, y0 + dy * length * t
            for turn in (0.6, -0.6):
                ax, ay = math.cos(angle + turn), math.sin(angle + turn)
                ctx.move_to(bx, by)
                ctx.line_to(bx + ax * 0.28 * (1.1 - t), by + ay * 0.28 * (1.1 - t))
        stroke(ctx, (1, 1, 1, 0.95), 0.07)


def moss(ctx):
    poly(ctx, [(-0.9, 0.75), (-0.75, 0.05), (-0.2, -0.35), (0.5, -0.3), (0.95, 0.2), (0.85, 0.75)])
    vertical(ctx, -0.35, 0.75, 0xB8BCC4, 0x6E7280)
    ctx.fill()
    for x, y, r in ((-0.6, -0.02, 0.22), (-0.25, -0.3, 0.26), (0.15, -0.32, 0.24), (0.5, -0.2, 0.22),
                    (0.78, 0.12, 0.18), (-0.05, 0.1, 0.2), (-0.5, 0.3, 0.16)):
        circle(ctx, x, y, r)
    vertical(ctx, -0.6, 0.45, 0xA6E06A, 0x4E9A2E)
    ctx.fill()


def energy(ctx):
    # A glowing core with the orbits of what whirls around it.
    circle(ctx, 0, 0, 0.95)
    radial(ctx, 0, 0, 0.95, (1, 1, 0.85, 0.9), (1, 0.85, 0.2, 0))
    ctx.fill()
    for turn in (0, math.pi / 3, -math.pi / 3):
        ctx.save()
        ctx.rotate(turn)
        ellipse(ctx, 0, 0, 0.92, 0.32)
        ctx.restore()
        stroke(ctx, 0xFFF6C8, 0.08)
    circle(ctx, 0, 0, 0.26)
    radial(ctx, -0.08, -0.08, 0.3, 0xFFFFFF, 0xFFC23A)
    ctx.fill()


def grass(ctx):
    for i in range(11):
        x = -0.85 + i * 0.17
        h = 1.0 + 0.45 * math.sin(i * 1.7)
        lean = 0.25 * math.sin(i * 2.3)
        ctx.move_to(x - 0.08, 0.85)
        ctx.curve_to(x - 0.04, 0.4, x + lean, 0.2, x + lean * 1.6, 0.85 - h * 1.3)
        ctx.curve_to(x + lean * 0.8, 0.2, x + 0.06, 0.4, x + 0.08, 0.85)
        ctx.close_path()
    vertical(ctx, -0.9, 0.85, 0xC6F28A, 0x4FA82E)
    ctx.fill()


def cloud(ctx):
    cloud_path(ctx, 0, -0.05, 1.25)
    vertical(ctx, -0.8, 0.6, 0xFFFFFF, 0xC9D6E6)
    ctx.fill()


def rain(ctx):
    cloud_path(ctx, 0, -0.3, 0.85)
    vertical(ctx, -0.9, 0.15, 0xF4F8FC, 0xB4C2D4)
    ctx.fill()
    for x, y in ((-0.45, 0.55), (0.05, 0.75), (0.5, 0.55)):
        drop_path(ctx, x, y, 0.22)
    fill(ctx, 0xCFF0FF)


def sea(ctx):
    for i, y in enumerate((-0.45, 0.05, 0.55)):
        wave_line(ctx, y, -0.95, 0.95, 0.12, 2.5)
        stroke(ctx, (1, 1, 1, 0.95 - i * 0.15), 0.15)


def fog(ctx):
    cloud_path(ctx, 0.1, -0.35, 0.7)
    fill(ctx, (1, 1, 1, 0.55))
    for i, (x0, x1) in enumerate(((-0.9, 0.5), (-0.5, 0.9), (-0.85, 0.7), (-0.6, 0.85))):
        y = -0.05 + i * 0.27
        ctx.move_to(x0, y)
        ctx.line_to(x1, y)
        stroke(ctx, (1, 1, 1, 0.92 - i * 0.1), 0.13)


def ember(ctx):
    for x, y, rx, ry in ((-0.45, 0.45, 0.45, 0.32), (0.35, 0.5, 0.5, 0.3), (-0.05, 0.05, 0.42, 0.32)):
        ellipse(ctx, x, y, rx, ry)
        radial(ctx, x, y, max(rx, ry), 0xFFC04A, 0x7A1E0A)
        ctx.fill()
    for x, y in ((-0.3, -0.55), (0.25, -0.75), (0.5, -0.35)):
        circle(ctx, x, y, 0.07)
    fill(ctx, 0xFFE066)


def pearl(ctx):
    ctx.move_to(-0.95, 0.35)
    ctx.curve_to(-0.8, 0.95, 0.8, 0.95, 0.95, 0.35)
    ctx.close_path()
    vertical(ctx, 0.35, 0.85, 0xF6D6E0, 0xC48FA0)
    ctx.fill()
    circle(ctx, 0, 0.05, 0.5)
    radial(ctx, -0.18, -0.15, 0.7, 0xFFFFFF, 0xD8D2E8)
    ctx.fill()


DRAWN = {
    "Water": water, "Fire": fire, "Earth": earth, "Air": air, "Lava": lava, "Steam": steam, "Mud": mud,
    "Stone": stone, "Sand": sand, "Dust": dust, "Smoke": smoke, "Clay": clay, "Glass": glass,
    "Metal": metal, "Swamp": swamp, "Iceberg": iceberg, "Lighthouse": lighthouse, "Frost": frost,
    "Moss": moss, "Energy": energy, "Grass": grass, "Cloud": cloud, "Rain": rain, "Sea": sea,
    "Ember": ember, "Pearl": pearl, "Fog": fog,
}

# ---------------------------------------------------------------- glyph symbols
# (glyph, corner glyph or None); a "present" element is what it holds with a gift in the corner.
GIFT = "\U0001F381"
GLYPHS = {
    "Ale": ("\U0001F37A", None), "Anchor": ("\u2693", None), "Beach": ("\U0001F3D6", None),
    "Bird": ("\U0001F426", None), "Boat": ("\U0001F6A3", None), "Brick": ("\U0001F9F1", None),
    "Coral": ("\U0001FAB8", None), "Fish": ("\U0001F41F", None),
    "Glacier": ("\U0001F3D4", None), "Grape": ("\U0001F347", None), "Ice": ("\U0001F9CA", None),
    "Island": ("\U0001F3DD", None), "Life": ("\U0001F493", None), "Lightning": ("\u26A1", None),
    "Mountain": ("\u26F0", None), "Penguin": ("\U0001F427", None), "Plant": ("\U0001FAB4", None),
    "Pottery": ("\U0001F3FA", None), "Rainbow": ("\U0001F308", None), "Sail": ("\u26F5", None),
    "Salt": ("\U0001F9C2", None), "Seed": ("\U0001F331", None), "Shell": ("\U0001F41A", None),
    "Snow": ("\U0001F328", None), "Snowman": ("\u26C4", None), "Storm": ("\u26C8", None),
    "Tavern": ("\U0001F37B", None), "Tool": ("\U0001F6E0", None), "Tree": ("\U0001F333", None),
    "Volcano": ("\U0001F30B", None), "Wave": ("\U0001F30A", None), "Whale": ("\U0001F40B", None),
    "Wind": ("\U0001F4A8", None), "Wine": ("\U0001F377", None),
    "Beacon": ("\U0001F6A8", None), "Candle": ("\U0001F56F", None), "Fir": ("\U0001F332", None),
    "Firework": ("\U0001F386", None), "Flame": ("\U0001F525", None), "Lamp": ("\U0001F3EE", None),
    "Net": ("\U0001F945", None), "Oil": ("\U0001F6E2", None), "Rocket": ("\U0001F680", None),
    "Rope": ("\U0001FAA2", None), "Sledge": ("\U0001F6F7", None), "Snowflake": ("\u2744", None),
    "Spark": ("\u2728", None), "Supper": ("\U0001F372", None), "Wick": ("\U0001F9F5", None),
    "Xmas tree": ("\U0001F384", None),
    "Absinthe present": ("\U0001F9DA", GIFT), "Beer present": ("\U0001F37A", GIFT),
    "Brains present": ("\U0001F9E0", GIFT), "Crystall ball present": ("\U0001F52E", GIFT),
    "Death star present": ("\U0001F320", GIFT), "Gold present": ("\U0001FA99", GIFT),
    "Guitar present": ("\U0001F3B8", GIFT), "Joker present": ("\U0001F0CF", GIFT),
    "Philosophers stone present": ("\U0001F48E", GIFT), "Rum present": ("\U0001F943", GIFT),
    "Sacrifice present": ("\U0001F410", GIFT), "Sunglasses present": ("\U0001F576", GIFT),
    "Tequila present": ("\U0001F335", GIFT), "Vodka present": ("\U0001F378", GIFT),
    "Aeroplane": ("\u2708", None), "Computer": ("\U0001F5A5", None), "Dawn": ("\U0001F305", None),
    "Day": ("\U0001F324", None), "Death": ("\U0001F480", None), "Driftwood": ("\U0001FAB5", None),
    "Feather": ("\U0001FAB6", None), "Freedom": ("\U0001F54A", None), "Grain": ("\U0001F33E", None),
    "Halo": ("\U0001F607", None), "Harp": ("\U0001F3B6", None), "Horn": ("\U0001F4EF", None),
    "Key": ("\U0001F511", None), "Ladder": ("\U0001FA9C", None), "Light": ("\U0001F4A1", None),
    "Mobile phone": ("\U0001F4F1", None), "Moon landing": ("\U0001F315", "\U0001F6A9"),
    "Pitchfork": ("\U0001F531", None), "Radio": ("\U0001F4FB", None), "Raft": ("\U0001F6F6", None),
    "Rescue": ("\U0001F6DF", None), "Satellite": ("\U0001F6F0", None), "Signal fire": ("\U0001FAB5", "\U0001F525"),
    "Still": ("\u2697", None), "Sun": ("\u2600", None), "Television": ("\U0001F4FA", None),
    "Torture": ("\u26D3", None), "Tower": ("\U0001F5FC", None), "Video game": ("\U0001F3AE", None),
    "Web": ("\U0001F578", None), "Wing": ("\U0001FABD", None), "Wrapping": ("\U0001F380", None),
    "Zip": ("\U0001F910", None),
    "Human": ("\U0001F9D1", None), "Book": ("\U0001F4D6", None),
    # the coast's later finds: a die, the spirits (each its own glass, bottle or what sets it
    # apart), the dark, and a stone that sparkles
    "Games": ("\U0001F3B2", None), "Beer": ("\U0001F33E", "\U0001F37A"), "Vodka": ("\U0001F378", "\u2744"),
    "Rum": ("\U0001F379", "\U0001F334"), "Tequila": ("\U0001F34B", "\U0001F335"),
    "Absinthe": ("\U0001F378", "\U0001F9DA"), "White russian": ("\U0001F95B", "\U0001F943"),
    "B52": ("\U0001F943", "\U0001F525"), "Darkness": ("\U0001F311", None), "Chaos": ("\U0001F300", None),
    "Philosophers stone": ("\U0001FAA8", "\u2728"),
    # the mini-games' own elements
    "Egg": ("\U0001F95A", None), "Chicken": ("\U0001F414", None), "Dinosaur": ("\U0001F995", None),
    "Turtle": ("\U0001F422", None), "Frog": ("\U0001F438", None), "Snake": ("\U0001F40D", None),
    "Lizard": ("\U0001F98E", None), "Butterfly": ("\U0001F98B", None), "Bee": ("\U0001F41D", None),
    "Honey": ("\U0001F36F", None), "Flower": ("\U0001F338", None), "Mushroom": ("\U0001F344", None),
    "Cactus": ("\U0001F335", None), "Forest": ("\U0001F333", "\U0001F332"), "Wheat": ("\U0001F33E", None),
    "Bread": ("\U0001F35E", None), "Cow": ("\U0001F404", None), "Milk": ("\U0001F95B", None),
    "Cheese": ("\U0001F9C0", None), "Apple": ("\U0001F34E", None), "Cake": ("\U0001F382", None),
    "Sword": ("\U0001F5E1", None), "House": ("\U0001F3E0", None), "Castle": ("\U0001F3F0", None),
    "Car": ("\U0001F697", None), "Clock": ("\U0001F570", None), "Star": ("\u2B50", None),
    "Moon": ("\U0001F319", None), "Comet": ("\u2604", None), "Planet": ("\U0001FA90", None),
    "Robot": ("\U0001F916", None), "Music": ("\U0001F3B5", None), "Paper": ("\U0001F4DC", None),
    "Ghost": ("\U0001F47B", None), "Dragon": ("\U0001F409", None), "Unicorn": ("\U0001F984", None),
    "Crystal": ("\U0001F48E", None), "Gold": ("\U0001FA99", None), "Magnet": ("\U0001F9F2", None),
    "Battery": ("\U0001F50B", None), "Soap": ("\U0001F9FC", None), "Tornado": ("\U0001F32A", None),
    "Desert": ("\U0001F3DC", None), "Oasis": ("\U0001F334", None), "Camel": ("\U0001F42B", None),
    "Void": ("\U0001F573", None),
}

# ---------------------------------------------------------------- key colours: the plate of each element
NATURE = {
    # elements of the gardens
    "Air": 0x6FB4E6, "Water": 0x2E7FD9, "Fire": 0xD9431E, "Earth": 0x8A6A3A, "Steam": 0x8FA8BC,
    "Cloud": 0x5C9AD6, "Rain": 0x4A6F9A, "Storm": 0x3C4660, "Lightning": 0x2E3560, "Wind": 0x9CCCE8,
    "Rainbow": 0x7EC4F0, "Fog": 0xA4AEB8, "Mud": 0xC8A478, "Lava": 0x5A1E14, "Stone": 0x5E6470,
    "Sand": 0xD9A85A, "Glass": 0x3E8C9A, "Dust": 0xB08A5E, "Clay": 0xE6C49A, "Brick": 0xC86A4A,
    "Pottery": 0xD8B48A, "Metal": 0x4A5468, "Tool": 0x6E7888, "Energy": 0xE09A1A, "Seed": 0x9A7A4A,
    "Grass": 0x3E8A3A, "Plant": 0x8AB86A, "Tree": 0x5E9A48, "Moss": 0x4A6A3A, "Swamp": 0x4E6A4A,
    "Life": 0xE85A8A, "Bird": 0x7CC0F0, "Fish": 0x3A9AC8, "Volcano": 0x7A3A2A, "Mountain": 0x8AA0C0,
    "Smoke": 0x4A4E5E, "Grape": 0x9A6AC8, "Wine": 0x8A2A4A, "Ale": 0xC8922E, "Tavern": 0x9A6A3A,
    "Sea": 0x1E6AA8, "Wave": 0x2A90C0, "Beach": 0xE8C47A, "Island": 0x3AB8C0, "Shell": 0xF0C8A8,
    "Pearl": 0x6A8AB0, "Coral": 0x48B8C8, "Whale": 0x24508A, "Boat": 0x4A8AC8, "Sail": 0x5AA8E0,
    "Anchor": 0x2F4F7A, "Lighthouse": 0x28406E, "Salt": 0x8C9CB4, "Frost": 0x7FB0DA, "Ice": 0x9AD4EA,
    "Snow": 0x8AB4D8, "Snowman": 0xA8CCE8, "Iceberg": 0x3E78B0, "Glacier": 0xB4DCF0, "Penguin": 0x86C4E4,
    # the quests' and seasons' elements
    "Beacon": 0x4A3A6A, "Candle": 0x5A3A2E, "Fir": 0x2E6A3E, "Firework": 0x22204A, "Flame": 0xE0601E,
    "Lamp": 0x7A2A2A, "Net": 0x5A8A9A, "Oil": 0x3A3A3A, "Rocket": 0x303A6A, "Rope": 0xB89A6A,
    "Sledge": 0xC4DCEE, "Snowflake": 0x5A8AC0, "Spark": 0x3A2A5A, "Supper": 0xC87A3A, "Wick": 0xD8C8A8,
    "Xmas tree": 0x8A2A2A,
    "Absinthe present": 0x5AA84A, "Beer present": 0xD8A83A, "Brains present": 0xE8A8B8,
    "Crystall ball present": 0x6A4AA8, "Death star present": 0x2A2A3A, "Gold present": 0xE8C24A,
    "Guitar present": 0xB8683A, "Joker present": 0x8A4AB8, "Philosophers stone present": 0x3AA88A,
    "Rum present": 0x8A5A2A, "Sacrifice present": 0x6A3A3A, "Sunglasses present": 0xF0D870,
    "Tequila present": 0x9AC86A, "Vodka present": 0xC8D8E8,
    "Aeroplane": 0x6AA8E0, "Computer": 0x4A5A7A, "Dawn": 0xF0A870, "Day": 0x7AC8F8, "Death": 0x202028,
    "Driftwood": 0x7AB0C0, "Ember": 0x3A1A14, "Feather": 0xD8D0E8, "Freedom": 0x9AD0F0, "Grain": 0xD8B850,
    "Halo": 0xF8E8A8, "Harp": 0xC8A86A, "Horn": 0xA86A3A, "Key": 0x6A5A3A, "Ladder": 0x9A8A7A,
    "Light": 0xF8D848, "Mobile phone": 0x3A4A5A, "Moon landing": 0x141E3A, "Pitchfork": 0x7A1A1A,
    "Radio": 0x8A6A5A, "Raft": 0x3A8AB0, "Rescue": 0x2A7AA8, "Satellite": 0x0E1A3A, "Signal fire": 0x2A2A4A,
    "Still": 0x9A7A5A, "Sun": 0x58B8F0, "Television": 0x5A4A6A, "Torture": 0x4A3A3A, "Tower": 0x6A7A9A,
    "Video game": 0x5A3A8A, "Web": 0x9AB4CC, "Wing": 0xB0C8E8, "Wrapping": 0xE85A6A, "Zip": 0xE8D070,
    "Human": 0xE8B890, "Book": 0x6A4A2A,
    "Games": 0x3A7AB8, "Beer": 0x7A4A1A, "Vodka": 0x3A5A8A, "Rum": 0xC8A070, "Tequila": 0x6A9A3A,
    "Absinthe": 0x2A5A2A, "White russian": 0x5A3A2A, "B52": 0x2A1A3A, "Darkness": 0x3A3A5A,
    "Chaos": 0xB83A8A, "Philosophers stone": 0xD87A7A,
    # the mini-games' own elements
    "Egg": 0xB8A890, "Chicken": 0x9AB07A, "Dinosaur": 0x2E5A2E, "Turtle": 0x6AA870, "Frog": 0xC8E0A0,
    "Snake": 0xC8C070, "Lizard": 0x7A6A2A, "Butterfly": 0xB898D8, "Bee": 0x3A3020, "Honey": 0x8A4A1A,
    "Flower": 0x6AB8A0, "Mushroom": 0xE0D0B8, "Cactus": 0xD8B8A0, "Forest": 0x1E4A2A, "Wheat": 0x7A9A48,
    "Bread": 0x5A7AA8, "Cow": 0x98C888, "Milk": 0x4A78C8, "Cheese": 0x6A58A8, "Apple": 0xA8D898,
    "Cake": 0xF0B8D0, "Sword": 0x2A3A5A, "House": 0x8AC0A8, "Castle": 0x7AA0D0, "Car": 0xA0A8B8,
    "Clock": 0x5A5A3A, "Star": 0x1A2A5A, "Moon": 0x183060, "Comet": 0x101A2A, "Planet": 0x2A1A4A,
    "Robot": 0x9AA8A0, "Music": 0xE8E0A0, "Paper": 0x7A5A4A, "Ghost": 0x2A2438, "Dragon": 0xD8C890,
    "Unicorn": 0xD0A8E8, "Crystal": 0xE0F0E8, "Gold": 0x4A3A1A, "Magnet": 0xB0B8C8, "Battery": 0x3A5A3A,
    "Soap": 0xA8E0E0, "Tornado": 0x6A7A6A, "Desert": 0xF0D8A0, "Oasis": 0xE8D0B0, "Camel": 0xC89A60,
    "Void": 0x0A0A0E,
}


def key_colours(names):
    """Each name's plate colour: its colour of nature, nudged lighter step by step while another
    element holds a colour too close to it, so that tests tell every element apart."""
    chosen = {}
    for name in names:
        base = NATURE.get(name)
        if base is None:
            raise SystemExit(f"element {name!r} has no colour: add it to element_art.NATURE")
        colour = base
        step = 0
        while any(max(abs((colour >> s & 0xFF) - (other >> s & 0xFF)) for s in (16, 8, 0)) < 12
                  for other in chosen.values()):
            step += 1
            sign = 1 if step % 2 else -1
            amount = sign * 0.08 * ((step + 1) // 2)
            r, g, b, _ = shade(base, amount)
            colour = (int(round(r * 255)) << 16) | (int(round(g * 255)) << 8) | int(round(b * 255))
        chosen[name] = colour
    return chosen


# ---------------------------------------------------------------- drawing on a surface


_glyph_cache = {}


def glyph_image(text, size):
    """The font's colour glyph scaled into a size × size square (Pillow renders the bitmap)."""
    key = (text, size)
    if key not in _glyph_cache:
        font = ImageFont.truetype(EMOJI_FONT, EMOJI_SIZE)
        canvas = Image.new("RGBA", (EMOJI_SIZE * 2, EMOJI_SIZE * 2), (0, 0, 0, 0))
        ImageDraw.Draw(canvas).text((EMOJI_SIZE // 2, EMOJI_SIZE // 2), text, font=font, embedded_color=True)
        box = canvas.getbbox()
        if box is None:
            raise SystemExit(f"no glyph for {text!r}")
        glyph = canvas.crop(box)
        side = max(glyph.width, glyph.height)
        square = Image.new("RGBA", (side, side), (0, 0, 0, 0))
        square.paste(glyph, ((side - glyph.width) // 2, (side - glyph.height) // 2))
        _glyph_cache[key] = square.resize((size, size), Image.LANCZOS)
    return _glyph_cache[key]


def image_surface(image):
    """A cairo surface (premultiplied BGRA) holding a Pillow RGBA picture."""
    image = image.convert("RGBA")
    w, h = image.size
    data = bytearray(w * h * 4)
    pixels = image.tobytes()
    for i in range(0, len(pixels), 4):
        r, g, b, a = pixels[i:i + 4]
        data[i] = b * a // 255
        data[i + 1] = g * a // 255
        data[i + 2] = r * a // 255
        data[i + 3] = a
    return cairo.ImageSurface.create_for_data(data, cairo.FORMAT_ARGB32, w, h, w * 4)


def paint_glyph(ctx, text, x, y, size, shadow):
    side = max(1, int(round(size)))
    surface = image_surface(glyph_image(text, side))
    if shadow:
        ctx.save()
        ctx.set_source_rgba(0, 0, 0, 0.3)
        ctx.mask_surface(surface, x + size * 0.03, y + size * 0.05)
        ctx.restore()
    ctx.set_source_surface(surface, x, y)
    ctx.paint()


def plate(ctx, x, y, w, h, colour):
    """The element's plate: its key colour with a darker rim and the medallions' glint."""
    r = h * 0.18
    rounded(ctx, x, y, x + w, y + h, r)
    ctx.set_source_rgba(*shade(colour, -0.35))
    ctx.fill()
    inset = max(1.0, h * 0.05)
    rounded(ctx, x + inset, y + inset, x + w - inset, y + h - inset, r - inset)
    ctx.set_source_rgba(*rgb(colour))
    ctx.fill()


def element(ctx, name, x, y, w, h, colour):
    """One element's picture in the cell at (x, y) of w × h pixels."""
    plate(ctx, x, y, w, h, colour)
    side = h * 0.86
    cx, cy = x + w / 2, y + h / 2
    if name in DRAWN:
        ctx.save()
        ctx.translate(cx, cy)
        ctx.scale(side / 2, side / 2)
        # A soft shadow under the symbol, as under the menus' medallion symbols.
        ctx.push_group()
        DRAWN[name](ctx)
        symbol = ctx.pop_group()
        ctx.save()
        ctx.translate(0.03, 0.05)
        ctx.set_source_rgba(0, 0, 0, 0.28)
        ctx.mask(symbol)
        ctx.restore()
        ctx.set_source(symbol)
        ctx.paint()
        ctx.restore()
        return
    glyph, corner = GLYPHS[name]
    if corner is None:
        paint_glyph(ctx, glyph, cx - side / 2, cy - side / 2, side, True)
    else:
        paint_glyph(ctx, glyph, cx - side / 2 - w * 0.1, cy - side / 2, side, True)
        small = side * 0.55
        paint_glyph(ctx, corner, x + w - small - h * 0.06, y + h - small - h * 0.04, small, True)


def has_picture(name):
    return name in DRAWN or name in GLYPHS


# ---------------------------------------------------------------- group symbols
# A white symbol: a glyph's shape filled white, or block text for the decades.
GROUP_GLYPHS = {
    "Weather": "\u26C5", "Land": "\u26F0", "Living": "\U0001F33F", "Craft": "\u2699",
    "Food": "\U0001F34E", "Frosty": "\u2744", "Harbour": "\u2693", "KeeperHouse": "\U0001F3E0",
    "Seaside": "\U0001F30A", "Taproom": "\U0001F37A", "Winter": "\u26C4",
    "Castaway": "\U0001F3DD", "Gifts": "\U0001F381", "Spirits": "\U0001F37E",
    "Tower": "\U0001F3F0", "Underworld": "\U0001F525",
}


def basics_symbol(ctx):
    for x, y, draw in ((-0.5, -0.5, water), (0.5, -0.5, fire), (-0.5, 0.5, air), (0.5, 0.5, stone)):
        ctx.save()
        ctx.translate(x, y)
        ctx.scale(0.45, 0.45)
        draw(ctx)
        ctx.restore()


def festival_symbol(ctx):
    for i in range(12):
        a = i * math.pi / 6
        ctx.move_to(math.cos(a) * 0.3, math.sin(a) * 0.3 - 0.1)
        ctx.line_to(math.cos(a) * 0.8, math.sin(a) * 0.8 - 0.1)
        circle(ctx, math.cos(a) * 0.95, math.sin(a) * 0.95 - 0.1, 0.001)
    stroke(ctx, 0xFFFFFF, 0.12)
    ctx.move_to(0, 0.15)
    ctx.line_to(0, 1.0)
    stroke(ctx, (1, 1, 1, 0.7), 0.08)


def day_night_symbol(ctx):
    circle(ctx, -0.35, -0.3, 0.38)
    fill(ctx, 0xFFFFFF)
    for i in range(8):
        a = i * math.pi / 4
        ctx.move_to(-0.35 + math.cos(a) * 0.5, -0.3 + math.sin(a) * 0.5)
        ctx.line_to(-0.35 + math.cos(a) * 0.68, -0.3 + math.sin(a) * 0.68)
    stroke(ctx, 0xFFFFFF, 0.1)
    # A crescent: the moon's disc less a disc beside it.
    ctx.save()
    ctx.rectangle(-2, -2, 4, 4)
    circle(ctx, 0.62, 0.22, 0.42)
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    ctx.clip()
    circle(ctx, 0.42, 0.45, 0.5)
    fill(ctx, 0xFFFFFF)
    ctx.restore()


def heaven_symbol(ctx):
    cloud_path(ctx, 0, 0.35, 0.95)
    fill(ctx, 0xFFFFFF)
    ellipse(ctx, 0, -0.6, 0.5, 0.16)
    stroke(ctx, 0xFFFFFF, 0.12)


GROUP_DRAWN = {"Basics": basics_symbol, "Festival": festival_symbol, "DayNight": day_night_symbol,
               "Heaven": heaven_symbol, "KeeperLight": lighthouse}


def white_glyph(ctx, text, x, y, size, colour=(1, 1, 1, 1)):
    side = max(1, int(round(size)))
    mask = image_surface(glyph_image(text, side))
    ctx.set_source_rgba(*colour)
    ctx.mask_surface(mask, x, y)


def decade_label(ctx, label, cx, cy, size, colour=(1, 1, 1, 1)):
    ctx.select_font_face("DejaVu Sans", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    ctx.set_font_size(size)
    extents = ctx.text_extents(label)
    ctx.move_to(cx - extents.x_advance / 2, cy + extents.height / 2)
    ctx.set_source_rgba(*colour)
    ctx.show_text(label)


def group_symbol(ctx, name, x, y, n, colour=(1, 1, 1, 1)):
    """The white symbol of a group in the n × n square at (x, y)."""
    if name in GROUP_DRAWN:
        ctx.save()
        ctx.translate(x + n / 2, y + n / 2)
        ctx.scale(n * 0.3, n * 0.3)
        ctx.push_group()
        GROUP_DRAWN[name](ctx)
        shape = ctx.pop_group()
        ctx.set_source_rgba(*colour)
        ctx.mask(shape)
        ctx.restore()
        return
    if name in GROUP_GLYPHS:
        side = n * 0.62
        white_glyph(ctx, GROUP_GLYPHS[name], x + (n - side) / 2, y + (n - side) / 2, side, colour)
        return
    if len(name) == 5 and name.endswith("s") and name[:4].isdigit():
        # A decade: a clock face over its years, "'20s".
        cx, cy = x + n / 2, y + n / 2
        ctx.set_line_width(n * 0.05)
        ctx.arc(cx, cy - n * 0.14, n * 0.2, 0, 2 * math.pi)
        ctx.move_to(cx, cy - n * 0.26)
        ctx.line_to(cx, cy - n * 0.14)
        ctx.line_to(cx + n * 0.09, cy - n * 0.1)
        ctx.set_source_rgba(*colour)
        ctx.stroke()
        decade_label(ctx, "\u2019" + name[2:], cx, cy + n * 0.24, n * 0.24, colour)
        return
    raise SystemExit(f"group {name!r} has no symbol: add it to element_art.GROUP_GLYPHS")


def group_tile(ctx, name, x, y, n, colour):
    rounded(ctx, x + n * 0.04, y + n * 0.04, x + n * 0.96, y + n * 0.96, n * 0.16)
    vertical(ctx, y, y + n, shade(colour, 0.35), shade(colour, -0.25))
    ctx.fill()
    group_symbol(ctx, name, x, y, n)


def surface_png(surface):
    """PNG bytes of a cairo surface, written by Pillow: the same bytes on every run."""
    w, h = surface.get_width(), surface.get_height()
    surface.flush()
    data = bytes(surface.get_data())
    image = Image.frombuffer("RGBA", (w, h), data, "raw", "BGRa", surface.get_stride(), 1)
    out = io.BytesIO()
    image.save(out, "PNG", compress_level=9)
    return out.getvalue()
