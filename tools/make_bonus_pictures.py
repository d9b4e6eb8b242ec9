#!/usr/bin/env python3
"""Draws the icons of the bonus boxes and writes them into resources/.

Four round icons for the boxes of the free bonuses, in the message boxes' folder of the full
"1024x768" set and at half size in the "512x384" set: the offer wall (stacked coins), the
video offer (a play sign), and the two social connections (a person, a plus); and, in the
"shop_money" folder, the icons of the shop's free-bonus rows: the default row icon, the empty
picture box, the site link and the Twitter follow. Drawn four
times larger and scaled down for smooth edges; Pillow writes the PNGs, the same bytes on
every run.

    /usr/bin/python3 tools/make_bonus_pictures.py [resources folder]
"""

import io
import os
import sys

from PIL import Image, ImageDraw

SIZE = 96
SCALE = 4


def disc(draw, size, fill, rim):
    pad = size * 0.04
    draw.ellipse((pad, pad, size - pad, size - pad), fill=rim)
    inner = size * 0.1
    draw.ellipse((inner, inner, size - inner, size - inner), fill=fill)


def coins(draw, s):
    for i in range(3):
        top = s * (0.55 - i * 0.12)
        draw.ellipse((s * 0.3, top, s * 0.7, top + s * 0.16), fill=(255, 214, 74), outline=(168, 110, 20),
                     width=int(s * 0.02))


def play(draw, s):
    draw.polygon([(s * 0.4, s * 0.3), (s * 0.4, s * 0.7), (s * 0.72, s * 0.5)], fill=(255, 255, 255))


def person(draw, s):
    draw.ellipse((s * 0.4, s * 0.24, s * 0.6, s * 0.44), fill=(255, 255, 255))
    draw.pieslice((s * 0.28, s * 0.48, s * 0.72, s * 0.92), 180, 360, fill=(255, 255, 255))


def plus(draw, s):
    w = s * 0.08
    draw.rectangle((s * 0.5 - w, s * 0.3, s * 0.5 + w, s * 0.7), fill=(255, 255, 255))
    draw.rectangle((s * 0.3, s * 0.5 - w, s * 0.7, s * 0.5 + w), fill=(255, 255, 255))


ICONS = {
    "icon_offer_wall.png": ((46, 125, 50), (27, 94, 32), coins),
    "icon_video_offer.png": ((230, 120, 30), (170, 80, 10), play),
    "icon_connect_facebook.png": ((59, 89, 182), (36, 58, 130), person),
    "icon_connect_googleplus.png": ((211, 72, 54), (150, 40, 30), plus),
}

SHOP_ICONS = {
    "sign_viewads.png": ((46, 125, 50), (27, 94, 32), coins),
    "energy_slot_free.png": ((90, 90, 110), (60, 60, 80), plus),
    "icon_free_site.png": ((230, 120, 30), (170, 80, 10), play),
    "icon_free_twitter.png": ((29, 161, 242), (14, 110, 180), person),
}


def icon(fill, rim, symbol, size):
    big = size * SCALE
    image = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    disc(draw, big, fill, rim)
    symbol(draw, big)
    return image.resize((size, size), Image.LANCZOS)


def png(image):
    out = io.BytesIO()
    image.save(out, "PNG", optimize=False)
    return out.getvalue()


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                                                              "resources")
    for folder, size in (("1024x768", SIZE), ("512x384", SIZE // 2)):
        for sub, icons in (("message_box", ICONS), ("shop_money", SHOP_ICONS)):
            target = os.path.join(root, "resolution", folder, sub)
            os.makedirs(target, exist_ok=True)
            for name, (fill, rim, symbol) in icons.items():
                with open(os.path.join(target, name), "wb") as out:
                    out.write(png(icon(fill, rim, symbol, size)))


if __name__ == "__main__":
    main()
