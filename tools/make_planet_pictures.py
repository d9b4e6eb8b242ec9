#!/usr/bin/env python3
"""Draws the planet of planet mode from scratch and writes it into resources/.

Each image set ("1024x768", the half-size "512x384" and the portrait "768x1024") gets
"planet/planet.xml" (top-level Layer elements: two decorations, the four start elements and
about twenty elements of the main games, each a small recognisable picture standing on the
rim of the globe, floating above it or lying on its face), "planet/planet_meta.xml" and the
reveal effects "particles/planet_create_element_3.ps" (one burst) and "_2.ps" (a sparkle).
The full and half sets get the layer pictures, three clouds and two star fields under
"planet/images/"; the portrait set finds them through its fallback. Both aspect folders get
"planet/cloud_ani.xml", the slow drift of a cloud around the planet.

Shapes are drawn by Pillow four times larger and reduced; the same bytes on every run.

    /usr/bin/python3 tools/make_planet_pictures.py [resources folder]
"""

import math
import os
import sys

from PIL import Image, ImageDraw, ImageFilter

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_particles as particles  # noqa: E402
from make_pictures import FULL, HALF, PORTRAIT, write  # noqa: E402
from picture_canvas import png_bytes  # noqa: E402

SUPER = 4
# The root of the planet picture, in virtual units of the full set.
ROOT = 720
CENTRE = ROOT / 2.0
GLOBE_RADIUS = 200.0


def rgba(value, alpha=255):
    return ((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF, alpha)


class Picture:
    """A w x h picture in virtual units, drawn SUPER times larger."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.image = Image.new("RGBA", (int(w * SUPER), int(h * SUPER)), (0, 0, 0, 0))
        self.draw = ImageDraw.Draw(self.image)

    def p(self, *values):
        return [v * SUPER for v in values]

    def ellipse(self, x0, y0, x1, y1, colour, alpha=255):
        self.draw.ellipse(self.p(x0, y0, x1, y1), fill=rgba(colour, alpha))

    def circle(self, cx, cy, r, colour, alpha=255):
        self.ellipse(cx - r, cy - r, cx + r, cy + r, colour, alpha)

    def rect(self, x0, y0, x1, y1, colour, alpha=255):
        self.draw.rectangle(self.p(x0, y0, x1, y1), fill=rgba(colour, alpha))

    def polygon(self, points, colour, alpha=255):
        self.draw.polygon([(x * SUPER, y * SUPER) for x, y in points], fill=rgba(colour, alpha))

    def line(self, points, colour, width, alpha=255):
        self.draw.line([(x * SUPER, y * SUPER) for x, y in points], fill=rgba(colour, alpha), width=int(width * SUPER),
                       joint="curve")

    def arc(self, box, start, end, colour, width):
        self.draw.arc(self.p(*box), start, end, fill=rgba(colour), width=int(width * SUPER))


# ---------------------------------------------------------------- standing and floating pictures
# Each draws itself upright in a w x h box; the ground is the bottom edge.


def mountain():
    p = Picture(96, 80)
    p.polygon([(0, 80), (46, 4), (96, 80)], 0x7A7F8C)
    p.polygon([(46, 4), (62, 30), (52, 26), (44, 34), (34, 24)], 0xF6F8FF)
    p.polygon([(46, 4), (96, 80), (70, 80)], 0x5E6270)
    return p


def volcano():
    p = Picture(100, 84)
    p.polygon([(0, 84), (36, 20), (64, 20), (100, 84)], 0x6B4A35)
    p.polygon([(36, 20), (64, 20), (58, 30), (42, 30)], 0xFF4A10)
    p.polygon([(46, 26), (54, 26), (62, 70), (50, 60), (40, 72)], 0xFF7A18)
    p.circle(50, 10, 9, 0xFFB030)
    p.circle(40, 4, 5, 0xFF8020)
    return p


def stone():
    p = Picture(70, 40)
    p.ellipse(0, 8, 44, 40, 0x8E8E96)
    p.ellipse(30, 0, 70, 40, 0xA4A4AC)
    p.ellipse(38, 6, 52, 16, 0xC8C8D0)
    return p


def tree():
    p = Picture(64, 100)
    p.rect(26, 56, 38, 100, 0x7A4E26)
    p.circle(32, 36, 30, 0x2E9E3A)
    p.circle(20, 46, 16, 0x27882F)
    p.circle(44, 22, 12, 0x52C45A)
    return p


def grass():
    p = Picture(72, 34)
    for i in range(9):
        x = 4 + i * 8
        p.polygon([(x - 4, 34), (x + 2 * (i % 3 - 1), 2 + (i % 2) * 10), (x + 4, 34)], 0x5CD040 if i % 2 else 0x3FAF2E)
    return p


def plant():
    p = Picture(48, 64)
    p.line([(24, 64), (24, 16)], 0x3C9A2C, 4)
    p.ellipse(2, 22, 24, 36, 0x4CC23A)
    p.ellipse(24, 34, 46, 48, 0x4CC23A)
    p.circle(24, 12, 10, 0xFF6FB0)
    p.circle(24, 12, 4, 0xFFE040)
    return p


def island():
    p = Picture(96, 72)
    p.ellipse(6, 52, 90, 72, 0xF0D890)
    p.line([(50, 60), (54, 30), (48, 10)], 0x8A5A2A, 5)
    for dx, dy in ((-22, 6), (22, 4), (-14, -8), (16, -10)):
        p.polygon([(48, 10), (48 + dx, 10 + dy), (48 + dx * 0.5, 10 + dy + 6)], 0x2FA84A)
    return p


def lighthouse():
    p = Picture(40, 110)
    p.polygon([(8, 110), (14, 24), (26, 24), (32, 110)], 0xF4F4F4)
    for y in (40, 70, 96):
        p.polygon([(9 + (110 - y) * 0.0, y), (31, y), (31, y + 10), (9, y + 10)], 0xE0302A)
    p.rect(10, 12, 30, 24, 0x30343C)
    p.rect(13, 14, 27, 22, 0xFFE860)
    p.polygon([(8, 12), (20, 0), (32, 12)], 0xE0302A)
    return p


def boat():
    p = Picture(84, 80)
    p.polygon([(0, 56), (84, 56), (70, 80), (14, 80)], 0x8A4E22)
    p.line([(42, 56), (42, 4)], 0x5A3414, 4)
    p.polygon([(44, 6), (44, 52), (80, 52)], 0xFFFFFF)
    p.polygon([(40, 12), (40, 52), (10, 52)], 0xF2E6C8)
    return p


def whale():
    p = Picture(100, 56)
    p.ellipse(0, 16, 84, 56, 0x3E6AC8)
    p.ellipse(8, 36, 76, 56, 0xA8C4F0)
    p.polygon([(78, 34), (100, 16), (96, 40)], 0x3E6AC8)
    p.circle(20, 30, 3, 0x10142A)
    p.line([(36, 16), (32, 2)], 0x9ED8FF, 3)
    p.line([(36, 16), (42, 2)], 0x9ED8FF, 3)
    return p


def glacier():
    p = Picture(96, 64)
    p.polygon([(0, 64), (14, 18), (40, 2), (62, 14), (84, 8), (96, 64)], 0xCDEBFF)
    p.polygon([(40, 2), (52, 64), (30, 64)], 0xA6D4F6)
    p.polygon([(84, 8), (96, 64), (78, 64)], 0x8EC4EE)
    return p


def snowman():
    p = Picture(56, 96)
    p.circle(28, 72, 24, 0xFFFFFF)
    p.circle(28, 36, 17, 0xF4F8FF)
    p.circle(28, 12, 12, 0xFFFFFF)
    p.polygon([(28, 12), (44, 15), (28, 17)], 0xFF8A20)
    p.rect(16, -2, 40, 2, 0x202020)
    p.circle(24, 9, 2, 0x202020)
    p.circle(32, 9, 2, 0x202020)
    return p


def tavern():
    p = Picture(88, 80)
    p.rect(8, 34, 80, 80, 0xC8904A)
    p.polygon([(0, 36), (44, 2), (88, 36)], 0xA0342A)
    p.rect(36, 52, 52, 80, 0x5A3414)
    p.rect(14, 44, 28, 58, 0xFFE070)
    p.rect(60, 44, 74, 58, 0xFFE070)
    p.rect(62, 12, 72, 26, 0x7A7A7A)
    return p


def fire():
    p = Picture(48, 60)
    p.rect(4, 52, 44, 60, 0x6A3A1A)
    p.polygon([(6, 54), (16, 20), (24, 34), (30, 6), (42, 54)], 0xFF5A10)
    p.polygon([(14, 54), (22, 32), (28, 40), (32, 24), (36, 54)], 0xFFC020)
    return p


def cloud_shape(p, x, y, s, colour, alpha=255):
    p.ellipse(x, y + 14 * s, x + 70 * s, y + 40 * s, colour, alpha)
    p.circle(x + 24 * s, y + 18 * s, 16 * s, colour, alpha)
    p.circle(x + 44 * s, y + 14 * s, 14 * s, colour, alpha)


def cloud():
    p = Picture(76, 44)
    cloud_shape(p, 2, 2, 1.0, 0xFFFFFF)
    return p


def rain():
    p = Picture(76, 76)
    cloud_shape(p, 2, 2, 1.0, 0x9AA6B8)
    for i in range(5):
        x = 14 + i * 12
        p.line([(x, 46), (x - 4, 62 + (i % 2) * 8)], 0x3C8CFF, 3)
    return p


def bird():
    p = Picture(64, 30)
    p.arc((2, 8, 34, 40), 200, 330, 0xF0F0FF, 4)
    p.arc((30, 8, 62, 40), 210, 340, 0xF0F0FF, 4)
    p.circle(32, 16, 3, 0xF0F0FF)
    return p


def air():
    p = Picture(110, 50)
    p.arc((0, 0, 60, 40), 200, 360, 0xE8F6FF, 4)
    p.line([(60, 20), (108, 20)], 0xE8F6FF, 4)
    p.arc((40, 16, 90, 50), 180, 330, 0xCFEAFF, 4)
    p.line([(10, 33), (44, 33)], 0xCFEAFF, 4)
    return p


def rainbow():
    p = Picture(140, 74)
    for i, colour in enumerate((0xFF3030, 0xFF9A20, 0xFFE830, 0x40C840, 0x3090FF, 0x8040D0)):
        inset = i * 6
        p.arc((inset, inset, 140 - inset, 148 - inset), 180, 360, colour, 6)
    return p


# ---------------------------------------------------------------- pictures on the globe's face


def patch(w, h, draw):
    p = Picture(w, h)
    draw(p)
    return p


def lava(p):
    p.ellipse(0, 6, 90, 50, 0xC8260A)
    p.ellipse(8, 12, 80, 42, 0xFF6A10)
    p.ellipse(22, 18, 62, 34, 0xFFC43A)


def swamp(p):
    p.ellipse(0, 0, 90, 40, 0x4E6A2A)
    p.ellipse(10, 8, 70, 30, 0x6E8A3A)
    p.ellipse(56, 16, 70, 24, 0x98C060)
    p.ellipse(18, 20, 30, 28, 0x98C060)


def sand(p):
    p.ellipse(0, 8, 100, 44, 0xE8C878)
    p.arc((10, 14, 60, 40), 200, 340, 0xC8A050, 3)
    p.arc((44, 20, 94, 46), 200, 340, 0xC8A050, 3)


def sea(p):
    p.ellipse(0, 0, 110, 60, 0x1E64C8)
    for row in range(3):
        y = 14 + row * 14
        p.arc((14 + row * 6, y, 44 + row * 6, y + 12), 200, 340, 0xBFE6FF, 3)
        p.arc((50 + row * 6, y, 80 + row * 6, y + 12), 200, 340, 0xBFE6FF, 3)


def fish(p):
    p.ellipse(4, 6, 44, 30, 0xFF9A1E)
    p.polygon([(40, 18), (60, 4), (60, 32)], 0xFF7A10)
    p.circle(14, 16, 3, 0x101010)


def moss(p):
    for x, y, r in ((14, 20, 12), (30, 14, 12), (44, 22, 11), (24, 28, 10)):
        p.circle(x, y, r, 0x5E9A3A)
        p.circle(x - 2, y - 3, r * 0.5, 0x86C25A)


def globe():
    size = GLOBE_RADIUS * 2
    p = Picture(size, size)
    r = GLOBE_RADIUS
    steps = 24
    # Lit from the upper left: rings from the dark rim to the pale centre of the light.
    for i in range(steps):
        t = i / (steps - 1)
        radius = r * (1.0 - 0.9 * t)
        shift = 0.25 * r * t
        colour = (int(20 + 60 * t) << 16) | (int(60 + 100 * t) << 8) | int(140 + 90 * t)
        p.circle(r - shift, r - shift, radius, colour)
    return p


def earth():
    size = GLOBE_RADIUS * 2
    p = Picture(size, size)
    for x, y, w, h, colour in ((60, 80, 150, 110, 0x4E9A3A), (90, 110, 80, 50, 0x6DB04A),
                               (220, 60, 110, 80, 0x8A7040), (250, 220, 100, 120, 0x4E9A3A),
                               (80, 240, 120, 80, 0x8A7040), (150, 300, 90, 60, 0x4E9A3A)):
        p.ellipse(x, y, x + w, y + h, colour)
    # Keeps the land inside the disc.
    mask = Image.new("L", p.image.size, 0)
    ImageDraw.Draw(mask).ellipse([6 * SUPER, 6 * SUPER, (size - 6) * SUPER, (size - 6) * SUPER], fill=255)
    clipped = Image.new("RGBA", p.image.size, (0, 0, 0, 0))
    clipped.paste(p.image, (0, 0), mask)
    p.image = clipped
    return p


def water():
    size = GLOBE_RADIUS * 2
    p = Picture(size, size)
    p.arc((40, 40, size - 40, size - 40), 200, 250, 0xE8F8FF, 6)
    p.arc((70, 70, size - 70, size - 70), 205, 240, 0xE8F8FF, 4)
    return p


def halo():
    size = ROOT - 40
    image = Image.new("RGBA", (int(size), int(size)), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    centre = size / 2.0
    for i in range(16):
        radius = GLOBE_RADIUS + 22 - i
        alpha = int(10 + 8 * i)
        draw.ellipse([centre - radius, centre - radius, centre + radius, centre + radius],
                     fill=(120, 200, 255, min(alpha, 140)))
    image = image.filter(ImageFilter.GaussianBlur(6))
    p = Picture(size, size)
    p.image = image.resize(p.image.size, Image.LANCZOS)
    return p


# ---------------------------------------------------------------- the layers
# (element name or "" for a decoration, file, picture, where): where is ("rim", degrees
# clockwise from the top, height above the ground), ("face", dx, dy) of the picture's centre
# from the globe's, ("globe",) for the globe's own size or ("centre",) for a larger halo.

LAYERS = [
    ("", "halo", halo, ("centre",)),
    ("", "globe", globe, ("globe",)),
    ("water", "water", water, ("globe",)),
    ("earth", "earth", earth, ("globe",)),
    ("sea", "sea", lambda: patch(110, 60, sea), ("face", -70, 100)),
    ("fish", "fish", lambda: patch(62, 36, fish), ("face", -58, 60)),
    ("lava", "lava", lambda: patch(90, 50, lava), ("face", 80, -70)),
    ("swamp", "swamp", lambda: patch(90, 40, swamp), ("face", -100, -60)),
    ("sand", "sand", lambda: patch(100, 50, sand), ("face", 100, 80)),
    ("moss", "moss", lambda: patch(58, 40, moss), ("face", 10, 10)),
    ("fire", "fire", fire, ("rim", 0, 0)),
    ("mountain", "mountain", mountain, ("rim", 25, 0)),
    ("volcano", "volcano", volcano, ("rim", 52, 0)),
    ("stone", "stone", stone, ("rim", 76, 0)),
    ("tavern", "tavern", tavern, ("rim", 98, 0)),
    ("tree", "tree", tree, ("rim", 122, 0)),
    ("grass", "grass", grass, ("rim", 142, 0)),
    ("plant", "plant", plant, ("rim", 158, 0)),
    ("island", "island", island, ("rim", 182, 0)),
    ("lighthouse", "lighthouse", lighthouse, ("rim", 204, 0)),
    ("boat", "boat", boat, ("rim", 226, 0)),
    ("whale", "whale", whale, ("rim", 250, 0)),
    ("glacier", "glacier", glacier, ("rim", 288, 0)),
    ("snowman", "snowman", snowman, ("rim", 312, 0)),
    ("air", "air", air, ("rim", 336, 30)),
    ("cloud", "cloud", cloud, ("rim", 12, 90)),
    ("rain", "rain", rain, ("rim", 64, 84)),
    ("bird", "bird", bird, ("rim", 132, 100)),
    ("rainbow", "rainbow", rainbow, ("rim", 268, 60)),
]


def placed(picture, where):
    """The picture turned to its place, and its rect (x, y, w, h) in root units."""
    if where[0] == "centre":
        return picture.image, (CENTRE - picture.w / 2, CENTRE - picture.h / 2, picture.w, picture.h)
    if where[0] == "globe":
        return picture.image, (CENTRE - GLOBE_RADIUS, CENTRE - GLOBE_RADIUS, picture.w, picture.h)
    if where[0] == "face":
        return picture.image, (CENTRE + where[1] - picture.w / 2, CENTRE + where[2] - picture.h / 2, picture.w, picture.h)
    degrees, lift = where[1], where[2]
    a = math.radians(degrees)
    # The ground sinks a little into the globe.
    radius = GLOBE_RADIUS - 4 + lift
    ground = (CENTRE + radius * math.sin(a), CENTRE - radius * math.cos(a))
    image = picture.image.rotate(-degrees, resample=Image.BICUBIC, expand=True)
    w, h = image.size[0] / SUPER, image.size[1] / SUPER
    # The bottom centre of the upright picture, turned clockwise on the screen.
    centre = (ground[0] + picture.h / 2 * math.sin(a), ground[1] - picture.h / 2 * math.cos(a))
    return image, (centre[0] - w / 2, centre[1] - h / 2, w, h)


def reduced(image, scale):
    w = max(1, int(round(image.size[0] / SUPER * scale)))
    h = max(1, int(round(image.size[1] / SUPER * scale)))
    return image.resize((w, h), Image.LANCZOS)


def png(image):
    return png_bytes(image.size[0], image.size[1], image.tobytes())


def star_field(scale, seed, count, size):
    """A wide dark field of stars (a parallax layer larger than both screens)."""
    w = int(1400 * scale)
    image = Image.new("RGBA", (w, w), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    state = seed
    for _ in range(count):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        x = state % w
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        y = state % w
        r = max(1.0, size * scale * (0.5 + (state % 100) / 100.0))
        draw.ellipse([x - r, y - r, x + r, y + r], fill=(255, 250, 230, 200 + state % 56))
    return image


def big_cloud(index):
    p = Picture(150, 80)
    s = 2.0
    cloud_shape(p, 2, 2 + index * 2, s, 0xFFFFFF, 220)
    return p


def planet_xml(rects):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             "<!-- The planet of planet mode: one picture per layer, drawn in this order; a named layer",
             "     shows once its element is opened in a main game. Written by tools/make_planet_pictures.py. -->"]
    for (name, file, _draw, _where), (x, y, w, h) in zip(LAYERS, rects):
        attrs = 'path="/planet/%s"' % file
        if name:
            attrs += ' name="%s"' % name
        attrs += ' x="%d" y="%d" width="%d" height="%d"' % (round(x), round(y), round(w), round(h))
        lines.append("<Layer %s/>" % attrs)
    return ("\n".join(lines) + "\n").encode()


META_XML = b'<?xml version="1.0" encoding="UTF-8"?>\n<PlanetMeta scale="1.0"/>\n'

# A cloud drifts once round the planet in four minutes while it breathes.
CLOUD_ANI_XML = b"""<?xml version="1.0" encoding="UTF-8"?>
<!-- The drift of a planet cloud: written by tools/make_planet_pictures.py. -->
<Cloud>
  <AnimController name="drift" autoPlay="1">
    <ActionGroup>
      <ActionRepeat repeat="-1">
        <EfxRotateBy path=".." angle="360" duration="240" />
      </ActionRepeat>
      <ActionRepeat repeat="-1">
        <ActionChain>
          <EfxAlpha path=".." from="1" to="0.6" duration="3" />
          <EfxAlpha path=".." from="0.6" to="1" duration="3" />
        </ActionChain>
      </ActionRepeat>
    </ActionGroup>
  </AnimController>
</Cloud>
"""

GOLD = (1.0, 0.9, 0.4, 1.0)
WHITE = (1.0, 1.0, 1.0, 1.0)

EFFECTS = {
    # One burst where an element appears: a ring of golden sparks.
    "planet_create_element_3.ps": particles.emitter(
        "appear", dict(maxParticles=60, timeForGenerate=0.001, numGenerateParticle=40, minLifeTime=0.5,
                       maxLifeTime=0.9),
        dict(particles.visual(1, 1, 1, size=(16, 28), end=4, sphereRespRad=20),
             **particles.colours(WHITE, GOLD, (1.0, 0.5, 0.1, 0.0))),
        particles.moving(angle=0.0, spread=6.28, speed=140, speed_spread=60), particles.physics()),
    # A second of soft sparkle over the revealed picture.
    "planet_create_element_2.ps": particles.emitter(
        "show", dict(maxParticles=80, timeForGenerate=0.03, numGenerateParticle=3, minLifeTime=0.5,
                     maxLifeTime=1.0),
        dict(particles.visual(1, 1, 0, size=(10, 18), end=2, quadRespSizeX=60, quadRespSizeY=40),
             **particles.colours(WHITE, (0.7, 0.9, 1.0, 0.9), (0.4, 0.7, 1.0, 0.0))),
        particles.moving(angle=-1.5708, spread=0.8, speed=30, speed_spread=20), particles.physics()),
}


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources")
    drawn = [placed(draw(), where) for _name, _file, draw, where in LAYERS]
    rects = [rect for _image, rect in drawn]
    for folder, scale in ((FULL, 1.0), (HALF, 0.5)):
        base = os.path.join(root, "resolution", folder, "planet", "images")
        for (_name, file, _draw, _where), (image, _rect) in zip(LAYERS, drawn):
            write(os.path.join(base, file + ".png"), png(reduced(image, scale)))
        for i in range(3):
            write(os.path.join(base, "cloud_%d.png" % (i + 1)), png(reduced(big_cloud(i).image, scale)))
        write(os.path.join(base, "stars_far.png"), png(star_field(scale, 7, 260, 1.2)))
        write(os.path.join(base, "stars_near.png"), png(star_field(scale, 29, 90, 2.2)))
    for folder in (FULL, HALF, PORTRAIT):
        base = os.path.join(root, "resolution", folder)
        write(os.path.join(base, "planet", "planet.xml"), planet_xml(rects))
        write(os.path.join(base, "planet", "planet_meta.xml"), META_XML)
        for name, body in EFFECTS.items():
            text = '<?xml version="1.0" encoding="UTF-8"?>\n<ParticleEffect>\n%s</ParticleEffect>\n' % body
            write(os.path.join(base, "particles", name), text.encode())
    for aspect in ("1024x768", "768x1024"):
        write(os.path.join(root, "aspect", aspect, "planet", "cloud_ani.xml"), CLOUD_ANI_XML)


if __name__ == "__main__":
    main()
