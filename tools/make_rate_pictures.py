#!/usr/bin/env python3
"""Draws the pictures of the rate box and its complaint box and writes them into resources/.

The two image sets of tools/make_dialog_pictures.py: the full "1024x768" set and the
half-size "512x384" set. A gold star and an empty star for the five ratings, the rate button
grey (no star chosen) and red (a rating chosen), and the like (a heart) and dislike (a heart
with a crack) buttons. Pillow writes the PNGs; the output is the same on every run.

    python3 tools/make_rate_pictures.py [resources folder]
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from picture_canvas import (Canvas, hex_colour, mix, polygon, rounded_rect, star_points,  # noqa: E402
                            write_image_sets)


def star(s, full):
    """A five-pointed star: gold with a light upper half, or a pale outline on a dim fill."""
    n = int(80 * s)
    c = Canvas(n, n)
    centre, outer, inner = n / 2, n * 0.47, n * 0.19
    outline = polygon(star_points(centre, centre + n * 0.03, outer, inner))
    if full:
        c.shape(outline, hex_colour(0xB8741A))
        face = polygon(star_points(centre, centre + n * 0.03, outer - 4 * s, inner - 1.6 * s))
        c.shape(face, lambda x, y: mix(hex_colour(0xFFE47A), hex_colour(0xF2A81D), y / n))
    else:
        c.shape(outline, hex_colour(0x9C8C70))
        face = polygon(star_points(centre, centre + n * 0.03, outer - 4 * s, inner - 1.6 * s))
        c.shape(face, hex_colour(0xE9E0CC))
    return c


def wide_button(s, top, bottom, width=200, height=64):
    """A rounded button face with a shade under it and a gloss on its upper half."""
    w, h = int(width * s), int(height * s)
    c = Canvas(w, h)
    radius = 18 * s
    c.shape(rounded_rect(0, 3 * s, w, h, radius), hex_colour(0x000000, 0.3))
    face_bottom = h - 5 * s
    c.shape(rounded_rect(0, 0, w, face_bottom, radius),
            lambda x, y: mix(hex_colour(top), hex_colour(bottom), y / face_bottom))
    c.shape(rounded_rect(6 * s, 4 * s, w - 6 * s, face_bottom * 0.48, radius * 0.7), hex_colour(0xFFFFFF, 0.2))
    return c


def heart_inside(cx, cy, size):
    """The classic heart curve (x² + y² − 1)³ ≤ x² y³, scaled to size and upright."""
    def inside(x, y):
        u = (x - cx) / size
        v = -(y - cy) / size
        return (u * u + v * v - 1) ** 3 - u * u * v ** 3 <= 0
    return inside


def heart_button(s, cracked):
    """A round-cornered button with a heart: red for like, grey and cracked for dislike."""
    c = wide_button(s, 0xF6EFD9, 0xD8C79A, 120, 64)
    cx, cy, size = c.width / 2, c.height * 0.46, 20 * s
    heart = heart_inside(cx, cy, size)
    colour = (lambda x, y: mix(hex_colour(0xF0574A), hex_colour(0xB5231A), (y - cy + size) / (2 * size))) \
        if not cracked else hex_colour(0x7D7A74)
    c.shape(heart, colour, (cx - 1.3 * size, cy - 1.3 * size, cx + 1.3 * size, cy + 1.3 * size))
    if cracked:
        # A zigzag down the middle of the heart.
        points = [(cx - 1.5 * s, cy - 1.2 * size), (cx + 4 * s, cy - 0.3 * size), (cx - 3 * s, cy + 0.2 * size),
                  (cx + 2 * s, cy + 1.1 * size), (cx - 1 * s, cy + 1.1 * size), (cx - 7 * s, cy + 0.2 * size),
                  (cx, cy - 0.3 * size), (cx - 4.5 * s, cy - 1.2 * size)]
        c.shape(polygon(points), hex_colour(0xF6EFD9), (cx - size, cy - 1.3 * size, cx + size, cy + 1.3 * size))
    return c


PICTURES = {
    "message_box/rate_star_full.png": lambda s: star(s, True),
    "message_box/rate_star_empty.png": lambda s: star(s, False),
    "message_box/rate_gray.png": lambda s: wide_button(s, 0xB9B5AE, 0x85817A),
    "message_box/rate_red.png": lambda s: wide_button(s, 0xEE5C4A, 0xB02818),
    "message_box/rate_like.png": lambda s: heart_button(s, False),
    "message_box/rate_dislike.png": lambda s: heart_button(s, True),
}


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources")
    write_image_sets(PICTURES, root)


if __name__ == "__main__":
    main()
