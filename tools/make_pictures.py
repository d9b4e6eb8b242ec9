#!/usr/bin/python3
"""Draws the game's first pictures from scratch and writes them into resources/.

Two image sets of the same aspect: "1024x768" (the full set) and "512x384" (half size,
the full set's fallback, enlarged twice when used); and the portrait set "768x1024", which
describes the element atlas and the group pictures, draws the portrait play background and
falls back to the other two for the sheets and everything else. Each set gets the group
picture sheets with their description, "groups/groups.xml" (one cell and one colour per
group of the game data), a sketch of each group, and the element atlas
"elements/elements.xml" (one cell per element of our episodes and screens): the element and
group pictures are those of element_art.py, drawn with pycairo. The interface pictures are
shapes on the Canvas below. Pillow writes every PNG; the output is the same on every run.
Needs Debian's python3 with python3-pil, python3-cairo and fonts-noto-color-emoji
(tools/packages.txt).

    /usr/bin/python3 tools/make_pictures.py [resources folder]
"""

import math
import os
import sys

import cairo

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import element_art  # noqa: E402

FULL = "1024x768"
HALF = "512x384"
PORTRAIT = "768x1024"

# The canvas, its shapes, the PNG writer and write() live in picture_canvas; the other
# picture generators import them from here too.
from picture_canvas import (Canvas, any_of, bar, circle, hex_colour, mix, png_bytes,  # noqa: E402,F401
                            polygon, ring, rounded_rect, star_points, text, text_width, write)


# ---------------------------------------------------------------- the pictures
# Each takes the scale s (1 for the full set, 0.5 for the half set) and returns a canvas.


def logo(s):
    w, h = int(320 * s), int(160 * s)
    c = Canvas(w, h)
    top, bottom = hex_colour(0x3B6FD8), hex_colour(0x1E2E7A)
    c.shape(rounded_rect(0, 0, w, h, 24 * s), lambda x, y: mix(top, bottom, y / h))
    cell = 14 * s
    tw = text_width("VY", cell)
    text(c, "VY", (w - tw) / 2, (h - 7 * cell) / 2, cell, hex_colour(0xFFD34A))
    return c


def waiting(s):
    size = int(96 * s)
    c = Canvas(size, size)
    centre = size / 2
    for i in range(12):
        angle = i * math.pi / 6
        fade = 0.25 + 0.75 * i / 11
        x = centre + math.cos(angle) * size * 0.36
        y = centre + math.sin(angle) * size * 0.36
        r = size * 0.075
        c.shape(lambda px, py, x=x, y=y, r=r: (px - x) ** 2 + (py - y) ** 2 <= r * r,
                hex_colour(0xFFFFFF, fade), (x - r - 1, y - r - 1, x + r + 1, y + r + 1))
    return c


def new_element(s):
    size = int(96 * s)
    c = Canvas(size, size)
    c.shape(polygon(star_points(size / 2, size / 2, size * 0.48, size * 0.3, 12)), hex_colour(0xE8412C))
    cell = 3.4 * s
    tw = text_width("NEW", cell)
    text(c, "NEW", (size - tw) / 2, (size - 7 * cell) / 2, cell, hex_colour(0xFFFFFF))
    return c


def badge(s, count):
    """A counter badge: a red disc with one white dot per step (the last step stands for more)."""
    size = int(40 * s)
    c = Canvas(size, size)
    r = size / 2
    c.shape(lambda x, y: (x - r) ** 2 + (y - r) ** 2 <= (r - 1) ** 2, hex_colour(0xE8412C))
    dot = size * 0.09
    step = size * 0.24
    first = r - step * (count - 1) / 2
    for i in range(count):
        cx = first + i * step
        c.shape(lambda x, y, cx=cx: (x - cx) ** 2 + (y - r) ** 2 <= dot * dot, hex_colour(0xFFFFFF),
                (cx - dot - 1, r - dot - 1, cx + dot + 1, r + dot + 1))
    return c


def group_select(s):
    size = int(128 * s)
    c = Canvas(size, size)
    outer = rounded_rect(0, 0, size, size, 20 * s)
    inner = rounded_rect(8 * s, 8 * s, size - 8 * s, size - 8 * s, 14 * s)
    c.shape(lambda x, y: outer(x, y) and not inner(x, y), hex_colour(0xFFC21A))
    return c


def scroller(s):
    w, h = max(2, int(12 * s)), int(64 * s)
    c = Canvas(w, h)
    c.shape(rounded_rect(0, 0, w, h, w / 2), hex_colour(0xFFFFFF, 0.7))
    return c


def arrow(s, up):
    w, h = int(48 * s), int(32 * s)
    c = Canvas(w, h)
    tip, base = (1 * s, h - 1 * s) if up else (h - 1 * s, 1 * s)
    c.shape(polygon([(w / 2, tip), (w - 2 * s, base), (2 * s, base)]), hex_colour(0x7AD14B))
    return c


def semiblack(s):
    size = int(4 * s)
    c = Canvas(size, size)
    c.shape(lambda x, y: True, (0, 0, 0, 0.6))
    return c


def substrate(s):
    size = int(128 * s)
    c = Canvas(size, size)
    centre = size / 2
    light, dark = hex_colour(0xF4EBD0), hex_colour(0xB59E6A)

    def shade(x, y):
        return mix(light, dark, min(1.0, math.hypot(x - centre * 0.8, y - centre * 0.8) / size))
    c.shape(lambda x, y: (x - centre) ** 2 + (y - centre) ** 2 <= (size * 0.47) ** 2, shade)
    return c




def lightning(s):
    w, h = int(64 * s), int(96 * s)
    c = Canvas(w, h)
    bolt = [(0.62, 0.0), (0.12, 0.55), (0.45, 0.55), (0.30, 1.0), (0.88, 0.38), (0.55, 0.38), (0.78, 0.0)]
    c.shape(polygon([(x * w, y * h) for x, y in bolt]), hex_colour(0xFFE14D))
    return c


def loading_bar(s):
    w, h = int(400 * s), int(24 * s)
    c = Canvas(w, h)
    left, right = hex_colour(0x49C1F2), hex_colour(0x2A6FD6)
    c.shape(rounded_rect(0, 0, w, h, h / 2), lambda x, y: mix(left, right, x / w))
    return c


def loading_star(s):
    size = int(64 * s)
    c = Canvas(size, size)
    c.shape(polygon(star_points(size / 2, size / 2 + size * 0.04, size * 0.48, size * 0.2)), hex_colour(0xFFD34A))
    return c


def menu_background(s):
    w, h = int(1024 * s), int(768 * s)
    top, bottom = hex_colour(0x10204A), hex_colour(0x3A1A5C)
    data = bytearray()
    for y in range(h):
        r, g, b, a = mix(top, bottom, y / (h - 1))
        data += bytes((int(r * 255), int(g * 255), int(b * 255), 255)) * w
    return w, h, data


def portrait_background():
    """The portrait play field: a deep green-blue, lighter towards the bottom."""
    w, h = 768, 1024
    top, bottom = hex_colour(0x0E2A3A), hex_colour(0x1E5A52)
    data = bytearray()
    for y in range(h):
        r, g, b, a = mix(top, bottom, y / (h - 1))
        data += bytes((int(r * 255), int(g * 255), int(b * 255), 255)) * w
    return w, h, data


def launch_image():
    """The launch splash: a dawn-coloured sky with the logo, stretched to the window."""
    w, h = 512, 384
    top, bottom = hex_colour(0x0B1638), hex_colour(0x6A3C8C)
    logo_canvas = logo(1.0)
    lw, lh = logo_canvas.width, logo_canvas.height
    lx, ly = (w - lw) // 2, (h - lh) // 2 - 40
    logo_bytes = logo_canvas.to_bytes()
    data = bytearray()
    for y in range(h):
        r, g, b, a = mix(top, bottom, y / (h - 1))
        row = bytearray(bytes((int(r * 255), int(g * 255), int(b * 255), 255)) * w)
        if ly <= y < ly + lh:
            for x in range(lw):
                i = ((y - ly) * lw + x) * 4
                alpha = logo_bytes[i + 3] / 255
                if alpha == 0:
                    continue
                o = (lx + x) * 4
                for c in range(3):
                    row[o + c] = int(logo_bytes[i + c] * alpha + row[o + c] * (1 - alpha))
        data += row
    return w, h, data


def frame_nine(s):
    """A panel for nine-patch drawing: corners, edges and centre each a third of the picture."""
    size = int(96 * s)
    c = Canvas(size, size)
    third = size / 3
    gold, dark = hex_colour(0xE9B949), hex_colour(0x1B2340, 0.85)
    outer = rounded_rect(0, 0, size, size, third * 0.8)
    inner = rounded_rect(6 * s, 6 * s, size - 6 * s, size - 6 * s, third * 0.6)
    c.shape(outer, gold)
    c.shape(inner, dark)
    # A gem in each corner cell, so stretched edges and kept corners are told apart.
    for cx in (third / 2, size - third / 2):
        for cy in (third / 2, size - third / 2):
            r = third * 0.22
            c.shape(lambda x, y, cx=cx, cy=cy, r=r: abs(x - cx) + abs(y - cy) <= r, hex_colour(0xE8412C),
                    (cx - r - 1, cy - r - 1, cx + r + 1, cy + r + 1))
    return c


def landscape(s):
    """A wide scene, sun on the left, so content modes and mirroring show."""
    w, h = int(240 * s), int(120 * s)
    c = Canvas(w, h)
    sky_top, sky_bottom = hex_colour(0x2F6BD1), hex_colour(0xA8D8F5)
    c.shape(lambda x, y: True, lambda x, y: mix(sky_top, sky_bottom, y / h))
    sun_x, sun_y, sun_r = w * 0.18, h * 0.3, h * 0.16
    c.shape(lambda x, y: (x - sun_x) ** 2 + (y - sun_y) ** 2 <= sun_r ** 2, hex_colour(0xFFD34A))
    far, near = hex_colour(0x3E8E41), hex_colour(0x2B6A2E)
    c.shape(lambda x, y: y >= h * (0.62 + 0.12 * math.sin(x / w * math.pi * 2 + 0.6)), far)
    c.shape(lambda x, y: y >= h * (0.78 + 0.08 * math.sin(x / w * math.pi * 3 + 2.0)), near)
    return c


# ---------------------------------------------------------------- group pictures
# One tile per group of the game data: its colour and a white symbol (element_art). The
# tiles sit in sheets described by "groups/groups.xml"; each group's colour is its bgcolor.

GROUPS = [
    # (name, colour)
    ("Basics", 0x5B8DEF),
    ("Weather", 0x4FA3D9),
    ("Land", 0x9C6B3A),
    ("Living", 0x4CAF50),
    ("Craft", 0x8A8F9C),
    ("Food", 0xE8A33D),
    ("Frosty", 0x7FB9E0),
    ("Harbour", 0x2E6F9E),
    ("KeeperHouse", 0xB5523B),
    ("KeeperLight", 0xD9A514),
    ("Seaside", 0x3FB8AF),
    ("Taproom", 0x8E5A9B),
    ("Winter", 0xA8D8F0),
    ("Festival", 0xC0392B),
    # the picture quests
    ("Castaway", 0x2A8C9E),
    ("Gifts", 0xD0443E),
    ("Spirits", 0x9A6B2F),
    ("Tower", 0x7D7F8C),
    ("Heaven", 0x8FB8E8),
    ("Underworld", 0x8E2A1E),
    ("DayNight", 0xE0A526),
] + [(f"19{d}0s", 0x3C5A8A + d * 0x0A0806) for d in range(10)]
# Sheet file (below "groups/") → the groups it holds, four columns to a row.
GROUP_SHEETS = [
    ("groups_main.png", [g[0] for g in GROUPS[:8]]),
    ("groups_quest.png", [g[0] for g in GROUPS[8:14]]),
    ("groups_quests.png", [g[0] for g in GROUPS[14:]]),
]
GROUP_COLUMNS = 4


def group_sheet(s, names):
    n = int(128 * s)
    rows = (len(names) + GROUP_COLUMNS - 1) // GROUP_COLUMNS
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, n * GROUP_COLUMNS, n * rows)
    ctx = cairo.Context(surface)
    colours = dict(GROUPS)
    for index, name in enumerate(names):
        element_art.group_tile(ctx, name, (index % GROUP_COLUMNS) * n, (index // GROUP_COLUMNS) * n, n, colours[name])
    return element_art.surface_png(surface)


def groups_xml(s):
    n = int(128 * s)
    colours = dict(GROUPS)
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<Background>", f'\t<Size width="{n}" height="{n}"/>']
    for path, names in GROUP_SHEETS:
        for index, name in enumerate(names):
            lines.append(f'\t<Layer name="{name}" path="{path}" x="{index % GROUP_COLUMNS}" '
                         f'y="{index // GROUP_COLUMNS}" bgcolor="FF{colours[name]:06X}"/>')
    lines.append("</Background>")
    return ("\n".join(lines) + "\n").encode()


# ---------------------------------------------------------------- element pictures
# Every element of our episodes gets one cell of an atlas sheet: its picture (element_art) on
# a plate in its key colour, a colour of its own that fits its nature. The key colours are
# listed as the layers' "bgcolor" in "elements/elements.xml" (the game does not read it for
# elements; tests find elements on screen by it). The border pictures of the states frame a
# 128 × 128 tile.

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_game_data  # noqa: E402  (the episodes' element tables)

ELEMENT_CELL = (88, 64)
ELEMENT_COLUMNS = 8
TILE = 128
QUEST_ADDITION = "quest_addition.png"
# Elements of no episode that screens show: the credits' reaction and the PIN pad's digits.
SCREEN_ELEMENTS = ["Book", "Human"]


def element_names():
    """(main names, other names, picture quest names): the main episodes' elements, the
    other quests', the seasons' and the screens' own, then those only the picture quests have."""
    main, other, pictured = [], [], []
    picture_quests = {quest[0] for quest in make_game_data.PICTURE_QUESTS}
    for name, _, elements, _, _, _ in make_game_data.EPISODES:
        if name in picture_quests:
            continue
        target = main if name.startswith("main_game") else other
        for element, _, _ in elements:
            if element not in main and element not in other:
                target.append(element)
    other += [element for element in SCREEN_ELEMENTS if element not in main and element not in other]
    for name, _, elements, _, _, _ in make_game_data.EPISODES:
        if name in picture_quests:
            for element, _, _ in elements:
                if element not in main and element not in other and element not in pictured:
                    pictured.append(element)
    return sorted(main), sorted(other), sorted(pictured)


def quest_elements():
    return sorted({element for _, _, elements, _, _, _ in make_game_data.EPISODES
                   for element, _, attributes in elements if attributes.get("quest") == "true"})


def key_colours():
    """The key colours; the mini-games' own elements choose theirs last, so that adding them
    leaves every other element's colour as it was."""
    main, other, pictured = element_names()
    own = {element for episode, _, elements, _, _, _ in make_game_data.EPISODES if episode != "matchtrix"
           for element, _, _ in elements} | set(SCREEN_ELEMENTS)
    names = main + other + pictured
    return element_art.key_colours([name for name in names if name in own] +
                                    [name for name in names if name not in own])


ELEMENT_SHEETS = [("elements_main.png", 0), ("elements_extra.png", 1), ("elements_quests.png", 2)]


def element_sheet(s, names):
    w, h = int(ELEMENT_CELL[0] * s), int(ELEMENT_CELL[1] * s)
    rows = (len(names) + ELEMENT_COLUMNS - 1) // ELEMENT_COLUMNS
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, w * ELEMENT_COLUMNS, h * rows)
    ctx = cairo.Context(surface)
    colours = key_colours()
    for index, name in enumerate(names):
        element_art.element(ctx, name, (index % ELEMENT_COLUMNS) * w, (index // ELEMENT_COLUMNS) * h, w, h,
                            colours[name])
    return element_art.surface_png(surface)


def elements_xml(s):
    w, h = int(ELEMENT_CELL[0] * s), int(ELEMENT_CELL[1] * s)
    colours = key_colours()
    quests = set(quest_elements())
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             "<!-- The element atlas: one cell per element; bgcolor is the element's key colour. -->",
             "<Background>", f'\t<Size width="{w}" height="{h}"/>']
    for (path, which), names in zip(ELEMENT_SHEETS, element_names()):
        for index, name in enumerate(names):
            r, g, b = colours[name] >> 16, colours[name] >> 8 & 0xFF, colours[name] & 0xFF
            addition = f' addition="{QUEST_ADDITION}"' if name in quests else ""
            lines.append(f'\t<Layer name="{name}" path="{path}" x="{index % ELEMENT_COLUMNS}" '
                         f'y="{index // ELEMENT_COLUMNS}" bgcolor="FF{r:02X}{g:02X}{b:02X}"{addition}/>')
    lines += ["</Background>",
              '<Layout color="FFFFFFFF">',
              '\t<Solid image="elements/border_solid.png"/>',
              '\t<Dublicate image="elements/border_gray.png" color="FFC8C8C8"/>',
              '\t<Substrate image="elements/substrate.png"/>',
              '\t<NoPair image="elements/border_dotted.png" color="FFB4DCFF"/>',
              '\t<Final image="elements/border_gray.png" color="FFC8C8C8"/>',
              '\t<Ghost image="elements/border_orange.png" color="FFFFB84D"/>',
              '\t<Shadow image="elements/border_shadow.png"/>',
              '\t<SelectBorder image="elements/border_select.png"/>',
              "\t<Transparency/>",
              '\t<Overflow image="elements/border_overflow.png"/>',
              "</Layout>"]
    return ("\n".join(lines) + "\n").encode()


def tile_frame(s, colour, width, alpha=1.0, dotted=False):
    """A rounded square frame around the 128 × 128 element tile."""
    size = int(TILE * s)
    c = Canvas(size, size)
    m = 3 * s
    outer = rounded_rect(m, m, size - m, size - m, 18 * s)
    inner = rounded_rect(m + width * s, m + width * s, size - m - width * s, size - m - width * s,
                         max(1.0, (18 - width) * s))

    def inside(x, y):
        if not outer(x, y) or inner(x, y):
            return False
        if dotted:
            # Dashes along the frame: on for 8 units of the perimeter, off for 6.
            t = (x + y) / s
            return int(t) % 14 < 8
        return True
    c.shape(inside, hex_colour(colour, alpha))
    return c


def tile_shadow(s):
    size = int(TILE * s)
    c = Canvas(size, size)
    c.shape(rounded_rect(6 * s, 7 * s, size - 1 * s, size - 0 * s, 20 * s), (0.0, 0.0, 0.0, 0.45))
    c.shape(rounded_rect(3 * s, 3 * s, size - 3 * s, size - 3 * s, 18 * s), hex_colour(0x1C2233, 0.92))
    return c


def tile_overflow(s):
    """A thin gloss along the top of the frame, clear of the element's plate."""
    size = int(TILE * s)
    c = Canvas(size, size)
    c.shape(rounded_rect(14 * s, 8 * s, size - 14 * s, 13 * s, 2.5 * s), (1.0, 1.0, 1.0, 0.35))
    return c


def quest_addition(s):
    size = int(TILE * s)
    c = Canvas(size, size)
    c.shape(polygon(star_points(size - 20 * s, 20 * s, 15 * s, 6.5 * s)), hex_colour(0xFFD34A))
    return c


def element_empty(s):
    """The picture of an element place whose element is not held yet."""
    w, h = int(ELEMENT_CELL[0] * s), int(ELEMENT_CELL[1] * s)
    c = Canvas(w, h)
    outer = rounded_rect(0, 0, w, h, h * 0.18)
    inner = rounded_rect(2 * s, 2 * s, w - 2 * s, h - 2 * s, h * 0.18 - 2 * s)
    c.shape(lambda x, y: outer(x, y) and not inner(x, y), (1.0, 1.0, 1.0, 0.35))
    c.shape(inner, (1.0, 1.0, 1.0, 0.08))
    return c


def new_badge(s, count):
    """The badge of a group with new elements: a red disc with 1, 2 or 3+."""
    size = int(44 * s)
    c = Canvas(size, size)
    r = size / 2
    c.shape(lambda x, y: (x - r) ** 2 + (y - r) ** 2 <= (r - 1) ** 2, hex_colour(0xE8412C))
    c.shape(ring(r, r, r - 1, r - 3.5 * s), hex_colour(0xFFFFFF))
    label = str(min(count, 3)) + ("+" if count >= 3 else "")
    cell = (3.2 if len(label) == 1 else 2.4) * s
    text(c, label, (size - text_width(label, cell)) / 2, (size - 7 * cell) / 2, cell, hex_colour(0xFFFFFF))
    return c


def lock(s):
    w, h = int(56 * s), int(64 * s)
    c = Canvas(w, h)
    c.shape(ring(w / 2, h * 0.42, w * 0.3, w * 0.18), hex_colour(0xD8DCE6), (0, 0, w, h * 0.45))
    c.shape(rounded_rect(w * 0.1, h * 0.4, w * 0.9, h * 0.98, 6 * s), hex_colour(0xD8DCE6))
    c.shape(lambda x, y: (x - w / 2) ** 2 + (y - h * 0.65) ** 2 <= (5 * s) ** 2, hex_colour(0x3A4256))
    return c


def episode_ready(s):
    """The completion mark of an episode tile: a green disc with a tick."""
    size = int(48 * s)
    c = Canvas(size, size)
    r = size / 2
    c.shape(lambda x, y: (x - r) ** 2 + (y - r) ** 2 <= (r - 1) ** 2, hex_colour(0x3DBE5A))
    c.shape(any_of(bar(size * 0.26, size * 0.52, size * 0.43, size * 0.68, 3 * s),
                   bar(size * 0.43, size * 0.68, size * 0.74, size * 0.32, 3 * s)), hex_colour(0xFFFFFF))
    return c


def group_sketch(s, name):
    """The big pale drawing of a group behind its open elements: its symbol in its colour."""
    w, h = int(256 * s), int(192 * s)
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    ctx = cairo.Context(surface)
    colour = dict(GROUPS)[name]
    n = h * 1.5
    element_art.group_symbol(ctx, name, (w - n) / 2 + 3 * s, (h - n) / 2 + 3 * s, n, (1, 1, 1, 0.25))
    element_art.group_symbol(ctx, name, (w - n) / 2, (h - n) / 2, n, element_art.rgb(colour, 0.45))
    return element_art.surface_png(surface)


def element_pictures(base, scale):
    """The atlas sheets, their description and the quest addition of one image set."""
    for (path, _), names in zip(ELEMENT_SHEETS, element_names()):
        write(os.path.join(base, "elements", path), element_sheet(scale, names))
    canvas = quest_addition(scale)
    write(os.path.join(base, "elements", QUEST_ADDITION), png_bytes(canvas.width, canvas.height, canvas.to_bytes()))
    write(os.path.join(base, "elements", "elements.xml"), elements_xml(scale))
    for name, _ in GROUPS:
        write(os.path.join(base, "groups", "sketch", name + ".png"), group_sketch(scale, name))


# ---------------------------------------------------------------- goods icons
# A coloured disc per good with a white mark. The hints' icons are their lamps, drawn by
# make_hint_pictures.py.
GOODS_ICONS = {
    "mana": (0x2A6FD6, "bolt"),
    "ha_fifty_fifty": (0x7B61FF, 2), "ha_show_group": (0x7B61FF, "square"), "ha_show_ele": (0x7B61FF, 1),
    "undo1": (0x2B9348, "arrow"), "key": (0xB08900, "key"), "spin_fortune": (0xE63946, "ring"),
    "dotted": (0x6C757D, "dotted_frame"), "gray": (0x9A9A9A, "gray_frame"),
    "disable_repetitions": (0x495057, "no_pair"), "disable_repetitions_frame": (0x495057, "no_pair"),
    "luck": (0x2B9348, "star"),
    "light1": (0xFFB703, "star"), "light2": (0xFB8500, "star"), "light3": (0xE85D04, "star"),
    "pentagram_power": (0x9D4EDD, "star"), "noads_com": (0xD62828, "bar"), "bonuspack": (0x8338EC, "square"),
}


def goods_icon(s, colour, mark, size=64):
    n = int(size * s)
    c = Canvas(n, n)
    c.shape(circle(n / 2, n / 2, n * 0.47), hex_colour(colour))
    c.shape(ring(n / 2, n / 2, n * 0.47, n * 0.41), hex_colour(0xFFFFFF, 0.6))
    white = hex_colour(0xFFFFFF)
    u = n / 16
    if isinstance(mark, int):
        for i in range(mark):
            x = n / 2 + (i - (mark - 1) / 2) * 4 * u
            c.shape(circle(x, n / 2, 1.6 * u), white)
    elif mark == "bolt":
        bolt = [(0.58, 0.18), (0.30, 0.55), (0.47, 0.55), (0.40, 0.84), (0.70, 0.45), (0.53, 0.45), (0.64, 0.18)]
        c.shape(polygon([(x * n, y * n) for x, y in bolt]), white)
    elif mark == "star":
        c.shape(polygon(star_points(n / 2, n / 2, 5.5 * u, 2.4 * u)), white)
    elif mark == "ring":
        c.shape(ring(n / 2, n / 2, 5 * u, 3.4 * u), white)
    elif mark == "square":
        c.shape(rounded_rect(5 * u, 5 * u, 11 * u, 11 * u, u), white)
    elif mark == "dotted_frame":
        # A tile inside a frame of dots, as the dotted frames mark the elements on the field.
        c.shape(rounded_rect(6.6 * u, 6.6 * u, 9.4 * u, 9.4 * u, 0.5 * u), white)
        for i in range(4):
            along = 4 * u + i * (8 * u / 3)
            for x, y in ((along, 4 * u), (along, 12 * u), (4 * u, along), (12 * u, along)):
                c.shape(circle(x, y, 0.8 * u), white)
    elif mark == "gray_frame":
        # A tile inside a solid grey frame.
        c.shape(lambda x, y: 3.6 * u <= x <= 12.4 * u and 3.6 * u <= y <= 12.4 * u and
                not (5.1 * u < x < 10.9 * u and 5.1 * u < y < 10.9 * u), hex_colour(0x4A4A4A))
        c.shape(rounded_rect(6.6 * u, 6.6 * u, 9.4 * u, 9.4 * u, 0.5 * u), white)
    elif mark == "no_pair":
        # Two tiles of a pair, struck through: a pair made before is not offered again.
        c.shape(rounded_rect(3.5 * u, 6 * u, 7.5 * u, 10 * u, 0.6 * u), white)
        c.shape(rounded_rect(8.5 * u, 6 * u, 12.5 * u, 10 * u, 0.6 * u), white)

        def strike(x, y):
            return abs((x - n / 2) + (y - n / 2)) <= 0.9 * u * math.sqrt(2) and abs(x - n / 2) <= 4.4 * u
        c.shape(strike, hex_colour(0xE63946))
    elif mark == "bar":
        c.shape(rounded_rect(4 * u, 7 * u, 12 * u, 9 * u, u * 0.8), white)
    elif mark == "arrow":
        c.shape(polygon([(4 * u, 8 * u), (8 * u, 4.5 * u), (8 * u, 11.5 * u)]), white)
        c.shape(rounded_rect(7 * u, 7 * u, 12 * u, 9 * u, 0.5 * u), white)
    elif mark == "key":
        c.shape(ring(6 * u, 8 * u, 2.6 * u, 1.3 * u), white)
        c.shape(rounded_rect(8 * u, 7.3 * u, 13 * u, 8.7 * u, 0.4 * u), white)
        c.shape(rounded_rect(11 * u, 8 * u, 12.2 * u, 10.5 * u, 0.3 * u), white)
    return c


PICTURES = {
    "interface/logo.png": logo,
    "interface/waiting.png": waiting,
    "interface/new_element.png": new_element,
    "interface/group_select.png": group_select,
    "interface/scroller.png": scroller,
    "interface/arrow_shop_up.png": lambda s: arrow(s, True),
    "interface/arrow_shop_down.png": lambda s: arrow(s, False),
    "interface/frame_nine.png": frame_nine,
    "interface/badge_1.png": lambda s: badge(s, 1),
    "interface/badge_2.png": lambda s: badge(s, 2),
    "interface/badge_3.png": lambda s: badge(s, 3),
    "interface/landscape.png": landscape,
    "message_box/semiblack.png": semiblack,
    "elements/substrate.png": substrate,
    "elements/border_gray.png": lambda s: tile_frame(s, 0x9A9A9A, 5),
    "elements/border_solid.png": lambda s: tile_frame(s, 0xFFFFFF, 5),
    "elements/border_select.png": lambda s: tile_frame(s, 0x6FE34B, 8),
    "elements/border_orange.png": lambda s: tile_frame(s, 0xFF9A1F, 5),
    "elements/border_dotted.png": lambda s: tile_frame(s, 0x8CC8FF, 5, dotted=True),
    "elements/border_shadow.png": tile_shadow,
    "elements/border_overflow.png": tile_overflow,
    "interface/element_empty.png": element_empty,
    "interface/new1.png": lambda s: new_badge(s, 1),
    "interface/new2.png": lambda s: new_badge(s, 2),
    "interface/new3.png": lambda s: new_badge(s, 3),
    "interface/lock.png": lock,
    "interface/episode_ready.png": episode_ready,
    "shop/lightning.png": lightning,
    **{"shop/icon_%s.png" % name: (lambda s, v=value: goods_icon(s, *v)) for name, value in GOODS_ICONS.items()},
    **{"shop/icon_%s_big.png" % name: (lambda s, v=value: goods_icon(s, *v, size=128))
       for name, value in GOODS_ICONS.items()},
    "loading_bar.png": loading_bar,
    "loading_star.png": loading_star,
}

FALLBACK_XML = """<?xml version="1.0" encoding="UTF-8"?>
<Fallback>
\t<Resolution value="512x384" upscale="2"/>
</Fallback>
"""

PORTRAIT_FALLBACK_XML = """<?xml version="1.0" encoding="UTF-8"?>
<Fallback>
\t<Resolution value="1024x768" upscale="1"/>
\t<Resolution value="512x384" upscale="2"/>
</Fallback>
"""


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources")
    sets = {FULL: 1.0, HALF: 0.5}
    for folder, scale in sets.items():
        base = os.path.join(root, "resolution", folder)
        for name, draw in PICTURES.items():
            canvas = draw(scale)
            write(os.path.join(base, name), png_bytes(canvas.width, canvas.height, canvas.to_bytes()))
        for path, names in GROUP_SHEETS:
            write(os.path.join(base, "groups", path), group_sheet(scale, names))
        write(os.path.join(base, "groups", "groups.xml"), groups_xml(scale))
        element_pictures(base, scale)
    # The menu background is soft enough to ship at half size only: the full set carries it
    # as the reduced variant "_2", drawn twice as large.
    w, h, data = menu_background(0.5)
    write(os.path.join(root, "resolution", FULL, "backgrounds", "menu_2.png"), png_bytes(w, h, data))
    write(os.path.join(root, "resolution", HALF, "backgrounds", "menu.png"), png_bytes(w, h, data))
    write(os.path.join(root, "resolution", FULL, "fallback.xml"), FALLBACK_XML.encode())
    # The portrait set describes the full set's sheets, which it finds through its fallback.
    portrait = os.path.join(root, "resolution", PORTRAIT)
    write(os.path.join(portrait, "groups", "groups.xml"), groups_xml(1.0))
    write(os.path.join(portrait, "elements", "elements.xml"), elements_xml(1.0))
    w, h, data = portrait_background()
    write(os.path.join(portrait, "backgrounds", "groups_portrait.png"), png_bytes(w, h, data))
    write(os.path.join(portrait, "fallback.xml"), PORTRAIT_FALLBACK_XML.encode())
    w, h, data = launch_image()
    write(os.path.join(root, "splash", "launch.png"), png_bytes(w, h, data))


if __name__ == "__main__":
    main()
