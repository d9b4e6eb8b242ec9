#!/usr/bin/env python3
"""Draws the pictures of the options, PIN-code, language and credits screens from scratch
and writes them into resources/: the on and off toggles, button plates, the on and off
marks of the language buttons, the PIN digit plate and entry slot, and the credits frame.
Both image sets ("1024x768" and its half-size fallback "512x384") get every picture.
Uses the drawing helpers of make_pictures.py; Pillow writes the PNGs; the output is the
same on every run.

    python3 tools/make_options_pictures.py [resources folder]
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from make_pictures import (FULL, HALF, Canvas, hex_colour, mix, png_bytes, ring,  # noqa: E402
                           rounded_rect, write)

# Colours the tests look for: the pill of a toggle that is on, and of one that is off.
TOGGLE_ON = 0x2FA84F
TOGGLE_OFF = 0x8A8F98
KNOB = 0xFFFFFF


def toggle(s, on):
    """A pill with a white knob: right and green when on, left and grey when off."""
    w, h = int(140 * s), int(56 * s)
    c = Canvas(w, h)
    r = h / 2
    c.shape(rounded_rect(0, 0, w, h, r), hex_colour(TOGGLE_ON if on else TOGGLE_OFF))
    cx = w - r if on else r
    knob = r - 5 * s
    c.shape(lambda x, y: (x - cx) ** 2 + (y - r) ** 2 <= knob * knob, hex_colour(KNOB),
            (cx - knob - 1, r - knob - 1, cx + knob + 1, r + knob + 1))
    return c


def plate(s, width, height, colour, border):
    """A rounded button plate with a lighter top half and a darker border."""
    w, h = int(width * s), int(height * s)
    c = Canvas(w, h)
    radius = 14 * s
    top = hex_colour(colour)
    bottom = mix(top, hex_colour(0x000000), 0.25)
    c.shape(rounded_rect(0, 0, w, h, radius), hex_colour(border))
    edge = 3 * s
    c.shape(rounded_rect(edge, edge, w - edge, h - edge, radius - edge),
            lambda x, y: mix(top, bottom, y / h))
    return c


def button(s):
    return plate(s, 280, 64, 0xE8A33D, 0x7A4A0E)


def language_plate(s):
    return plate(s, 200, 64, 0x3C6FB4, 0x1B3558)


def mark(s, on, width, height):
    """The look of a language button: a bright frame with a tick when on, a dim frame when off."""
    w, h = int(width * s), int(height * s)
    c = Canvas(w, h)
    radius = 14 * s
    width = 5 * s
    outer = rounded_rect(0, 0, w, h, radius)
    inner = rounded_rect(width, width, w - width, h - width, radius - width)
    colour = hex_colour(0xFFD23F) if on else hex_colour(0x000000, 0.35)
    c.shape(lambda x, y: outer(x, y) and not inner(x, y), colour)
    if on:
        r = min(13 * s, h * 0.27)
        cx, cy = w - r - 9 * s, r + 9 * s
        c.shape(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, hex_colour(0xFFD23F),
                (cx - r - 1, cy - r - 1, cx + r + 1, cy + r + 1))
        stroke = 2.6 * s

        def tick(x, y):
            def near(ax, ay, bx, by):
                dx, dy = bx - ax, by - ay
                t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
                return math.hypot(x - ax - t * dx, y - ay - t * dy) <= stroke
            return (near(cx - 7 * s, cy, cx - 2 * s, cy + 5 * s) or
                    near(cx - 2 * s, cy + 5 * s, cx + 7 * s, cy - 5 * s))
        c.shape(tick, hex_colour(0x1B3558), (cx - r, cy - r, cx + r, cy + r))
    else:
        c.shape(inner, hex_colour(0x000000, 0.25))
    return c


def digit_plate(s):
    """The plate under a PIN digit's element picture."""
    size = int(96 * s)
    c = Canvas(size, size)
    c.shape(rounded_rect(0, 0, size, size, 18 * s), hex_colour(0x2A3F66))
    edge = 4 * s
    c.shape(rounded_rect(edge, edge, size - edge, size - edge, 14 * s),
            lambda x, y: mix(hex_colour(0x4B6FA8), hex_colour(0x30507E), y / size))
    return c


def slot(s):
    """A place of the PIN entry: a dashed ring on a dark disc."""
    size = int(110 * s)
    c = Canvas(size, size)
    r = size / 2
    c.shape(lambda x, y: (x - r) ** 2 + (y - r) ** 2 <= (r - 2) ** 2, hex_colour(0x0E1A2E, 0.85))
    outer, inner = r - 2, r - 2 - 4 * s
    dashes = 16

    def dashed(x, y):
        angle = math.atan2(y - r, x - r)
        return ring(r, r, outer, inner)(x, y) and int((angle + math.pi) / (2 * math.pi) * dashes * 2) % 2 == 0
    c.shape(dashed, hex_colour(0xB8C8E8))
    return c


def credits_frame(s):
    """The frame around the credits' stage: a soft gold border on clear ground."""
    w, h = int(720 * s), int(440 * s)
    c = Canvas(w, h)
    radius = 24 * s
    width = 6 * s
    outer = rounded_rect(0, 0, w, h, radius)
    inner = rounded_rect(width, width, w - width, h - width, radius - width)
    c.shape(lambda x, y: outer(x, y) and not inner(x, y), hex_colour(0xD9A514), samples=2)
    return c


PICTURES = {
    "options/toggle_on.png": lambda s: toggle(s, True),
    "options/toggle_off.png": lambda s: toggle(s, False),
    "options/button.png": button,
    "options/language_plate.png": language_plate,
    # The marks of the language screen's buttons, of the options' two language buttons and of
    # the options' own-language button.
    "options/mark_on.png": lambda s: mark(s, True, 400, 72),
    "options/mark_off.png": lambda s: mark(s, False, 400, 72),
    "options/mark_on_small.png": lambda s: mark(s, True, 130, 64),
    "options/mark_off_small.png": lambda s: mark(s, False, 130, 64),
    "options/mark_on_wide.png": lambda s: mark(s, True, 270, 48),
    "options/mark_off_wide.png": lambda s: mark(s, False, 270, 48),
    "pincode/digit_plate.png": digit_plate,
    "pincode/slot.png": slot,
    "credits/frame.png": credits_frame,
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
