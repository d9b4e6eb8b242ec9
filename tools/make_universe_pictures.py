#!/usr/bin/env python3
"""Draws the pictures of the universe (our other games shown inside this one) and writes them
into resources/: per game a banner, two logos, an icon and three screenshots; the store and
platform buttons shared by the games. All three games are our own inventions. The two image
sets of tools/picture_canvas.py: "1024x768" and its half-size fallback "512x384". Pillow
draws and writes the PNGs; the output is the same on every run.

    python3 tools/make_universe_pictures.py [resources folder]
"""

import os
import sys

from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from picture_canvas import png_bytes, write  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")

# Our three invented games: key part of the file names, title, two colours, a motif.
GAMES = {
    "nokket": ("Vimble Nokket", (0x2E, 0x86, 0xC1), (0x85, 0xC1, 0xE9), "waves"),
    "skarn": ("Vimble Skarn", (0xCA, 0x6F, 0x1E), (0xF8, 0xC4, 0x71), "peaks"),
    "thrund": ("Vimble Thrund", (0x7D, 0x3C, 0x98), (0xD2, 0xB4, 0xDE), "rings"),
}

# Platform marks: a letter on a coloured tile.
PLATFORMS = {
    "desk": ("D", (0x27, 0xAE, 0x60)),
    "tab": ("T", (0x29, 0x80, 0xB9)),
    "pocket": ("P", (0xC0, 0x39, 0x2B)),
    "web": ("W", (0xF3, 0x9C, 0x12)),
    "box": ("B", (0x16, 0xA0, 0x85)),
}


def font(size, bold=True):
    name = "DejaVuSans-Bold.ttf" if bold else "DejaVuSans.ttf"
    return ImageFont.truetype(os.path.join(ROOT, "fonts", name), max(6, int(size)))


def gradient(w, h, top, bottom):
    image = Image.new("RGBA", (w, h))
    draw = ImageDraw.Draw(image)
    for y in range(h):
        t = y / max(1, h - 1)
        draw.line([(0, y), (w, y)], fill=tuple(int(a + (b - a) * t) for a, b in zip(top, bottom)) + (255,))
    return image


def motif(draw, kind, w, h, colour, s):
    for i in range(6):
        x = (i * 97 * s) % w
        if kind == "waves":
            draw.arc([x - 40 * s, h * 0.55, x + 40 * s, h * 0.95], 180, 360, fill=colour, width=max(1, int(5 * s)))
        elif kind == "peaks":
            draw.polygon([(x - 45 * s, h), (x, h * 0.45), (x + 45 * s, h)], fill=colour)
        else:
            r = (18 + 6 * i) * s
            draw.ellipse([x - r, h * 0.7 - r, x + r, h * 0.7 + r], outline=colour, width=max(1, int(4 * s)))


def centred_text(draw, box, text, size, fill):
    f = font(size)
    left, top, right, bottom = draw.textbbox((0, 0), text, font=f)
    x = box[0] + (box[2] - box[0] - (right - left)) / 2 - left
    y = box[1] + (box[3] - box[1] - (bottom - top)) / 2 - top
    draw.text((x + 2, y + 2), text, font=f, fill=(0, 0, 0, 120))
    draw.text((x, y), text, font=f, fill=fill)


def banner(game, s):
    title, dark, light, kind = GAMES[game]
    w, h = int(560 * s), int(150 * s)
    image = gradient(w, h, light, dark)
    draw = ImageDraw.Draw(image)
    motif(draw, kind, w, h, dark + (255,), s)
    draw.rectangle([0, 0, w - 1, h - 1], outline=(255, 255, 255, 255), width=max(1, int(4 * s)))
    centred_text(draw, (0, 0, w, h * 0.7), title, 40 * s, (255, 255, 255, 255))
    return image


def logo(game, s, lower):
    title, dark, light, _ = GAMES[game]
    w, h = int(420 * s), int(90 * s)
    image = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle([0, 0, w - 1, h - 1], radius=int(20 * s), fill=(light if lower else dark) + (255,))
    text = "our puzzle world" if lower else title
    centred_text(draw, (0, 0, w, h), text, (26 if lower else 40) * s, (255, 255, 255, 255))
    return image


def icon(game, s):
    title, dark, light, kind = GAMES[game]
    n = int(128 * s)
    image = gradient(n, n, light, dark)
    draw = ImageDraw.Draw(image)
    motif(draw, kind, n, n, dark + (255,), s * 0.5)
    centred_text(draw, (0, 0, n, n), title.split()[1][0], 70 * s, (255, 255, 255, 255))
    return image


def screenshot(game, s, k):
    _, dark, light, kind = GAMES[game]
    w, h = int(200 * s), int(150 * s)
    image = gradient(w, h, dark, light)
    draw = ImageDraw.Draw(image)
    for i in range(3 + k):
        x = (20 + 47 * i) * s % w
        y = (30 + 23 * (i * k % 5)) * s
        draw.ellipse([x, y, x + 34 * s, y + 34 * s], fill=(255, 255, 255, 200), outline=dark + (255,))
    draw.rectangle([0, 0, w - 1, h - 1], outline=(255, 255, 255, 255), width=max(1, int(3 * s)))
    return image


def store_button(s, pressed=False):
    w, h = int(240 * s), int(72 * s)
    image = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    fill = (0x1E, 0x84, 0x49, 255) if not pressed else (0x14, 0x5A, 0x32, 255)
    draw.rounded_rectangle([0, 0, w - 1, h - 1], radius=int(18 * s), fill=fill, outline=(255, 255, 255, 255),
                           width=max(1, int(3 * s)))
    centred_text(draw, (0, 0, w, h), "GET IT", 30 * s, (255, 255, 255, 255))
    return image


def small_button(s, text):
    w, h = int(150 * s), int(48 * s)
    image = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle([0, 0, w - 1, h - 1], radius=int(12 * s), fill=(0xF1, 0xC4, 0x0F, 255),
                           outline=(0x7E, 0x51, 0x09, 255), width=max(1, int(3 * s)))
    centred_text(draw, (0, 0, w, h), text, 20 * s, (0x3A, 0x22, 0x05, 255))
    return image


def platform(name, s, big):
    letter, colour = PLATFORMS[name]
    n = int((72 if big else 40) * s)
    image = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle([0, 0, n - 1, n - 1], radius=int(n * 0.2), fill=colour + (255,),
                           outline=(255, 255, 255, 255), width=max(1, int(3 * s)))
    centred_text(draw, (0, 0, n, n), letter, n * 0.55, (255, 255, 255, 255))
    return image


def entry_button(s):
    """The main menu's way into the universe: three small planets on a round button."""
    n = int(96 * s)
    image = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.ellipse([0, 0, n - 1, n - 1], fill=(0x1B, 0x26, 0x3B, 255), outline=(0xF7, 0xDC, 0x6F, 255),
                 width=max(1, int(4 * s)))
    for (cx, cy, r), colour in zip(((0.35, 0.38, 0.16), (0.66, 0.42, 0.12), (0.5, 0.7, 0.14)),
                                   (GAMES["nokket"][1], GAMES["skarn"][1], GAMES["thrund"][1])):
        draw.ellipse([(cx - r) * n, (cy - r) * n, (cx + r) * n, (cy + r) * n], fill=colour + (255,),
                     outline=(255, 255, 255, 255))
    return image


def pictures():
    made = {}
    for game in GAMES:
        made["universe/%s_banner.png" % game] = lambda s, g=game: banner(g, s)
        made["universe/%s_logo.png" % game] = lambda s, g=game: logo(g, s, False)
        made["universe/%s_logo2.png" % game] = lambda s, g=game: logo(g, s, True)
        made["universe/%s_icon.png" % game] = lambda s, g=game: icon(g, s)
        for k in (1, 2, 3):
            made["universe/%s_shot%d.png" % (game, k)] = lambda s, g=game, k=k: screenshot(g, s, k)
    made["universe/store_button.png"] = lambda s: store_button(s)
    made["universe/store_button_pressed.png"] = lambda s: store_button(s, True)
    made["universe/button_more.png"] = lambda s: small_button(s, "MORE")
    made["universe/button_news.png"] = lambda s: small_button(s, "NEWS")
    for name in PLATFORMS:
        made["universe/platform_%s.png" % name] = lambda s, n=name: platform(n, s, True)
        made["universe/platform_%s_small.png" % name] = lambda s, n=name: platform(n, s, False)
    made["universe/entry_button.png"] = lambda s: entry_button(s)
    return made


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else ROOT
    for folder, scale in {"1024x768": 1.0, "512x384": 0.5}.items():
        base = os.path.join(root, "resolution", folder)
        for name, draw in pictures().items():
            image = draw(scale)
            write(os.path.join(base, name), png_bytes(image.width, image.height, image.tobytes()))


if __name__ == "__main__":
    main()
