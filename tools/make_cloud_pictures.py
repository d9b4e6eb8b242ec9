#!/usr/bin/env python3
"""Draws the pictures of the cloud saves and writes them into resources/.

The two image sets of tools/make_dialog_pictures.py: the full "1024x768" set and the
half-size "512x384" set. The main menu's cloud button (a white cloud on a sky-blue disc,
normal and pressed) with its red badge, and in the cloud dialog the upload and download
buttons (an arrow over a cloud, green, and grey when the choice cannot be made), the
Facebook login button (plain blue) and the two column headers, a tablet for the device and
a cloud for the copy in the cloud. Pillow writes the PNGs; the output is the same on every run.

    python3 tools/make_cloud_pictures.py [resources folder]
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from make_rate_pictures import wide_button  # noqa: E402
from picture_canvas import (Canvas, any_of, circle, hex_colour, mix, polygon, rounded_rect,  # noqa: E402
                            write_image_sets)


def cloud_shape(cx, cy, size):
    """A cloud of three bumps on a flat base, size wide."""
    r = size / 4.6
    base = rounded_rect(cx - size / 2, cy - r * 0.2, cx + size / 2, cy + r * 1.2, r * 0.7)
    return any_of(base, circle(cx - size * 0.22, cy, r), circle(cx + size * 0.02, cy - r * 0.75, r * 1.35),
                  circle(cx + size * 0.26, cy + r * 0.05, r * 0.95))


def arrow_shape(cx, top, bottom, half, up):
    """A thick vertical arrow between top and bottom; its head at the top when up."""
    head = (bottom - top) * 0.5
    shaft = half * 0.45
    if up:
        points = [(cx, top), (cx + half, top + head), (cx + shaft, top + head), (cx + shaft, bottom),
                  (cx - shaft, bottom), (cx - shaft, top + head), (cx - half, top + head)]
    else:
        points = [(cx, bottom), (cx + half, bottom - head), (cx + shaft, bottom - head), (cx + shaft, top),
                  (cx - shaft, top), (cx - shaft, bottom - head), (cx - half, bottom - head)]
    return polygon(points)


def menu_button(s, pressed):
    """A sky-blue disc with a gold ring and a white cloud; pressed, darker."""
    n = int(72 * s)
    c = Canvas(n, n)
    r = n / 2
    c.shape(circle(r, r, r - 0.5), hex_colour(0xE9B949))
    top, bottom = (0x7CC4F4, 0x2F7FCF) if not pressed else (0x4E9BD6, 0x1F5FA3)
    c.shape(circle(r, r, r - 4 * s), lambda x, y: mix(hex_colour(top), hex_colour(bottom), y / n))
    c.shape(cloud_shape(r, r + 4 * s, n * 0.58), hex_colour(0xFFFFFF))
    return c


def badge(s):
    """A red disc with a white exclamation mark."""
    n = int(28 * s)
    c = Canvas(n, n)
    r = n / 2
    c.shape(circle(r, r, r - 0.5), hex_colour(0xFFFFFF))
    c.shape(circle(r, r, r - 2.5 * s), lambda x, y: mix(hex_colour(0xF0574A), hex_colour(0xB5231A), y / n))
    c.shape(rounded_rect(r - 2 * s, 5 * s, r + 2 * s, n - 11 * s, 2 * s), hex_colour(0xFFFFFF))
    c.shape(circle(r, n - 7 * s, 2.2 * s), hex_colour(0xFFFFFF))
    return c


def choice_button(s, top, bottom, up):
    """The rate box's rounded button face with a cloud and an arrow out of it (up) or into it (down)."""
    c = wide_button(s, top, bottom, 160, 64)
    c.shape(cloud_shape(36 * s, 32 * s, 50 * s), hex_colour(0xFFFFFF))
    c.shape(arrow_shape(36 * s, 12 * s, 46 * s, 10 * s, up), hex_colour(bottom))
    return c


def facebook_button(s):
    """A plain blue rounded button for the login; its text comes from the strings."""
    w, h = int(200 * s), int(56 * s)
    c = Canvas(w, h)
    radius = 14 * s
    c.shape(rounded_rect(0, 3 * s, w, h, radius), hex_colour(0x000000, 0.3))
    face_bottom = h - 4 * s
    c.shape(rounded_rect(0, 0, w, face_bottom, radius),
            lambda x, y: mix(hex_colour(0x5B7BC8), hex_colour(0x34509A), y / face_bottom))
    return c


def device_icon(s):
    """A tablet: a dark frame round a light blue screen."""
    w, h = int(48 * s), int(64 * s)
    c = Canvas(w, h)
    c.shape(rounded_rect(0, 0, w, h, 7 * s), hex_colour(0x3A3F4A))
    c.shape(rounded_rect(5 * s, 7 * s, w - 5 * s, h - 11 * s, 2 * s),
            lambda x, y: mix(hex_colour(0xBFE4FF), hex_colour(0x6FB3E8), y / h))
    c.shape(circle(w / 2, h - 5.5 * s, 2.5 * s), hex_colour(0x8A909C))
    return c


def cloud_icon(s):
    """A white cloud with a blue rim."""
    w, h = int(72 * s), int(56 * s)
    c = Canvas(w, h)
    c.shape(cloud_shape(w / 2, h * 0.55, w - 2 * s), hex_colour(0x2F7FCF))
    c.shape(cloud_shape(w / 2, h * 0.55, w - 8 * s), hex_colour(0xFFFFFF))
    return c


PICTURES = {
    "main_menu/button_cloud.png": lambda s: menu_button(s, False),
    "main_menu/button_cloud_pressed.png": lambda s: menu_button(s, True),
    "main_menu/cloud_badge.png": badge,
    "message_box/cloud_upload.png": lambda s: choice_button(s, 0x5CCB5F, 0x2E8B3A, True),
    "message_box/cloud_upload_gray.png": lambda s: choice_button(s, 0xB9B5AE, 0x85817A, True),
    "message_box/cloud_download.png": lambda s: choice_button(s, 0x5CCB5F, 0x2E8B3A, False),
    "message_box/cloud_download_gray.png": lambda s: choice_button(s, 0xB9B5AE, 0x85817A, False),
    "message_box/cloud_facebook.png": facebook_button,
    "message_box/cloud_device.png": device_icon,
    "message_box/cloud_icon.png": cloud_icon,
}


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources")
    write_image_sets(PICTURES, root)


if __name__ == "__main__":
    main()
