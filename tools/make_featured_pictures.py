#!/usr/bin/env python3
"""Draws the shipped featured banner and writes it into resources/.

One banner of a made-up game, "Comet Garden": a teal plate with a gold rim, a comet with its
tail and three white bars standing for the title. Written into the full image set "1024x768"
(200 by 72), its half-size fallback "512x384" and the portrait set "768x1024": the banner is
loaded by its path in the first set, without the sets' fallbacks. The teal of the plate's left part is the
colour the main-menu replays look for. Pillow draws at four times the size and scales down;
the output is the same on every run.

    python3 tools/make_featured_pictures.py [resources folder]
"""

import io
import os
import sys

from PIL import Image, ImageDraw

WIDTH, HEIGHT = 200, 72
SCALE = 4
PLATE = (20, 158, 143)
RIM = (240, 190, 60)


def banner(width, height):
    w, h = width * SCALE, height * SCALE
    image = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    radius = h * 0.2
    draw.rounded_rectangle((0, 0, w - 1, h - 1), radius=radius, fill=RIM)
    inset = h * 0.06
    draw.rounded_rectangle((inset, inset, w - 1 - inset, h - 1 - inset), radius=radius * 0.8, fill=PLATE)
    # The comet: a tail of fading discs towards the lower left, the head upper right of the plate's left half.
    head_x, head_y, head_r = w * 0.34, h * 0.36, h * 0.13
    for i in range(8, 0, -1):
        t = i / 8
        r = head_r * (1 - 0.1 * i)
        x = head_x - t * w * 0.16
        y = head_y + t * h * 0.32
        shade = tuple(int(PLATE[k] + (255 - PLATE[k]) * (1 - t) * 0.8) for k in range(3))
        draw.ellipse((x - r, y - r, x + r, y + r), fill=shade)
    draw.ellipse((head_x - head_r, head_y - head_r, head_x + head_r, head_y + head_r), fill=(255, 240, 170))
    # The title bars on the right half.
    for i, length in enumerate((0.42, 0.34, 0.24)):
        top = h * (0.22 + i * 0.22)
        draw.rounded_rectangle((w * 0.5, top, w * (0.5 + length), top + h * 0.12), radius=h * 0.06,
                               fill=(255, 255, 255))
    return image.resize((width, height), Image.LANCZOS)


def png(image):
    out = io.BytesIO()
    image.save(out, "PNG", optimize=False)
    return out.getvalue()


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                                                              "resources")
    for folder, factor in (("1024x768", 1), ("512x384", 2), ("768x1024", 1)):
        target = os.path.join(root, "resolution", folder, "featured")
        os.makedirs(target, exist_ok=True)
        with open(os.path.join(target, "banner_comet.png"), "wb") as out:
            out.write(png(banner(WIDTH // factor, HEIGHT // factor)))


if __name__ == "__main__":
    main()
