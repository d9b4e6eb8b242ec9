#!/usr/bin/env python3
"""Writes the particle effects and the exported frame animation of the game, with their
pictures, into resources/.

Each image set ("1024x768", the half-size "512x384" and the portrait "768x1024") gets
"particles/" (effects are read from the chosen set only, without fallbacks): a soft spot, a
four-frame star strip, a spawn mask and the effect files (box, circle and mask spawns,
collision lines, a strip, each blend type). The aspect folder gets the exported animation
"layouts/screens/swf/menu_export.xml" (nested, turned, scaled and tinted nodes) and the
image sets its pictures under "layouts/screens/swf/". Pillow writes the PNGs; the same
output on every run.

    python3 tools/make_particles.py [resources folder]
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_pictures as mp  # noqa: E402

SETS = {mp.FULL: 1.0, mp.HALF: 0.5, mp.PORTRAIT: 1.0}
ASPECT = "1024x768"


def soft_spot(scale):
    size = max(4, int(32 * scale))
    c = mp.Canvas(size, size)
    r = size / 2.0
    for y in range(size):
        for x in range(size):
            d = math.hypot(x + 0.5 - r, y + 0.5 - r) / r
            if d < 1.0:
                c.blend(x, y, (1.0, 1.0, 1.0, (1.0 - d) ** 1.5), 1.0)
    return c


def star_strip(scale):
    h = max(4, int(16 * scale))
    c = mp.Canvas(h * 4, h)
    for frame in range(4):
        cx = frame * h + h / 2.0
        turn = frame * math.pi / 10
        points = []
        for i in range(10):
            radius = h * 0.48 if i % 2 == 0 else h * 0.2
            a = turn + i * math.pi / 5 - math.pi / 2
            points.append((cx + math.cos(a) * radius, h / 2.0 + math.sin(a) * radius))
        c.shape(mp.polygon(points), (1.0, 1.0, 1.0, 1.0), box=(frame * h, 0, frame * h + h, h), samples=3)
    return c


def spawn_mask(scale):
    size = max(8, int(64 * scale))
    c = mp.Canvas(size, size)
    c.shape(mp.ring(size / 2.0, size / 2.0, size * 0.48, size * 0.3), (1.0, 1.0, 1.0, 1.0), samples=2)
    return c


def swf_part(scale, colour, shape):
    size = max(4, int(24 * scale))
    c = mp.Canvas(size, size)
    if shape == "round":
        inside = mp.ring(size / 2.0, size / 2.0, size * 0.5, 0.0)
    else:
        inside = mp.rounded_rect(0, 0, size, size, size * 0.2)
    c.shape(inside, mp.hex_colour(colour), samples=2)
    return c


def emitter(name, general, visual, moving, physics, lines=None):
    def attrs(d):
        return " ".join('%s="%s"' % (k, v) for k, v in d.items())
    inner = ""
    if lines:
        inner = '<collisionList size="%d">' % len(lines)
        for line in lines:
            inner += '<line size="%d">' % len(line)
            inner += "".join('<p x="%g" y="%g"/>' % p for p in line)
            inner += "</line>"
        inner += "</collisionList>"
    general = dict(name=name, **general)
    return ('  <ParticleEmitter>\n    <GeneralSettings %s/>\n    <VisualParams %s/>\n'
            '    <MovingAandDynamic %s/>\n    <GravityAndPhisic %s>%s</GravityAndPhisic>\n  </ParticleEmitter>\n'
            % (attrs(general), attrs(visual), attrs(moving), attrs(physics), inner))


def colours(c1, c2, c3, dt_color=0.5, dt_alpha=0.3):
    out = {}
    for i, key in enumerate((c1, c2, c3)):
        for ch, v in zip("RGBA", key):
            out["color%d%s" % (i + 1, ch)] = v
    out["dtColor"] = dt_color
    out["dtAlpha"] = dt_alpha
    return out


def visual(part_type, blend, resp, size=(6, 12), end=2, sprite="data/particles/gfx_spot_01.png", **extra):
    v = dict(partType=part_type, posX=0, posY=0, startSize0=size[0], startSize1=size[1], endSize=end,
             typeResp=resp, spriteName=sprite, blendType=blend)
    v.update(extra)
    return v


def moving(angle=1.5708, spread=0.0, speed=40, speed_spread=20, rot=0.0, rotate_vector=0):
    return dict(startAngleMove0=angle, startAngleMove1=spread, startSpeed0=speed, startSpeed1=speed_spread,
                acceleration0=0, acceleration1=0, posType=0, speedRotation=rot, bRotateMoveVector=rotate_vector)


def physics(gravity=0.0, wind=(0, 0, 0), destroy=0):
    return dict(gravityForce=gravity, windDirX=wind[0], windDirY=wind[1], windForce=wind[2],
                bDestroyForCollision=destroy)


GOLD = (1.0, 0.9, 0.4, 1.0)
WHITE = (1.0, 1.0, 1.0, 1.0)
FADE = (1.0, 0.6, 0.2, 0.0)

EFFECTS = {
    # The main menu sparkle: a box spawn, glowing (blend 2).
    "menu_sparkle.ps": emitter(
        "sparkle", dict(maxParticles=120, timeForGenerate=0.03, numGenerateParticle=2, minLifeTime=0.6,
                        maxLifeTime=1.2),
        dict(visual(1, 2, 0, size=(14, 24), end=4, quadRespSizeX=80, quadRespSizeY=24), **colours(WHITE, GOLD, FADE)),
        moving(spread=0.6, speed=50, speed_spread=40, rot=2.0), physics()),
    # A ring burst: circle spawn, additive, animated star strip.
    "ring_burst.ps": emitter(
        "burst", dict(maxParticles=80, timeForGenerate=0.05, numGenerateParticle=4, minLifeTime=0.5,
                      maxLifeTime=1.0),
        dict(visual(2, 1, 1, size=(10, 16), end=4, sprite="data/particles/gfx_star_strip.png",
                    sphereRespRad=30, numAnimFrame=4, animSpeed=8, bRndStartFrame=1),
             **colours(WHITE, (0.6, 0.8, 1.0, 0.8), (0.2, 0.4, 1.0, 0.0))),
        moving(angle=0.0, spread=6.28, speed=30, speed_spread=30), physics()),
    # A glow over the opaque pixels of a mask, plain alpha blending.
    "mask_glow.ps": emitter(
        "glow", dict(maxParticles=150, timeForGenerate=0.02, numGenerateParticle=3, minLifeTime=0.4,
                     maxLifeTime=0.8),
        dict(visual(1, 0, 2, size=(4, 8), end=1, respMaskName="data/particles/gfx_mask_ring.png"),
             **colours((0.5, 1.0, 0.5, 1.0), GOLD, FADE)),
        moving(speed=5, speed_spread=10), physics()),
    # Falling sparks that bounce off two collision lines, rectangles and a sprite emitter.
    "bounce_rain.ps": emitter(
        "rain", dict(maxParticles=200, timeForGenerate=0.04, numGenerateParticle=3, minLifeTime=1.5,
                     maxLifeTime=2.5),
        dict(visual(0, 0, 0, size=(3, 5), end=3, sprite="", quadRespSizeX=120, quadRespSizeY=4),
             **colours((0.7, 0.9, 1.0, 1.0), WHITE, (0.7, 0.9, 1.0, 0.0))),
        moving(angle=-1.5708, spread=0.3, speed=20, speed_spread=10), physics(gravity=8.0, wind=(1, 0, 5)),
        lines=[[(-80, 60), (0, 80), (80, 60)], [(-100, 120), (100, 120)]])
    + emitter(
        "splash", dict(maxParticles=60, timeForGenerate=0.1, numGenerateParticle=2, minLifeTime=0.5,
                       maxLifeTime=1.0),
        dict(visual(1, 2, 0, size=(6, 10), end=0, quadRespSizeX=120, quadRespSizeY=4),
             **colours(WHITE, WHITE, (1, 1, 1, 0))),
        moving(angle=-1.5708, speed=30, speed_spread=10), physics(gravity=5.0, destroy=1),
        lines=[[(-100, 100), (100, 100)]]),
    # The sparkle of a shop purchase over the bought entry's icon: a short golden burst.
    "shop/win8_buy_in_shop.ps": emitter(
        "buy", dict(maxParticles=60, timeForGenerate=0.02, numGenerateParticle=6, minLifeTime=0.4,
                    maxLifeTime=0.8),
        dict(visual(1, 1, 1, size=(8, 14), end=2, sphereRespRad=20), **colours(WHITE, GOLD, FADE)),
        moving(angle=0.0, spread=6.28, speed=60, speed_spread=30), physics()),
}

EXPORT_FRAMES = 24


def export_xml():
    """Nested, turned, scaled and tinted nodes; the outer node circles, the inner one spins."""
    out = ['<?xml version="1.0" encoding="UTF-8"?>', "<Animation>", "  <FPS>24</FPS>", "  <Frames>"]
    for f in range(EXPORT_FRAMES):
        t = f / EXPORT_FRAMES * 2 * math.pi
        x, y = 40 + 30 * math.cos(t), 40 + 30 * math.sin(t)
        s = 1.0 + 0.5 * math.sin(t)
        a, b, c, d = s * math.cos(t), s * math.sin(t), -s * math.sin(t), s * math.cos(t)
        tint = "ff%02x%02x%02x" % (255, int(128 + 127 * math.cos(t)), int(128 + 127 * math.sin(t)))
        out.append('    <Frame id="frame_%02d">' % f)
        out.append('      <Node name="body" texture="swf/body.png" color="%s" matrix="%.4f %.4f %.4f %.4f %.2f %.2f">'
                   % (tint, a, b, c, d, x, y))
        out.append('        <Node name="spark" texture="swf/spark.png" color="c0ffffff" '
                   'matrix="0.5 0 0 0.5 24 24"/>')
        out.append("      </Node>")
        out.append('      <Node name="shadow" texture="swf/body.png" color="40000000" matrix="1 0 0 0.3 %.2f 90"/>' % x)
        out.append("    </Frame>")
    out += ["  </Frames>", "</Animation>", ""]
    return "\n".join(out)


def write_png(path, canvas):
    mp.write(path, mp.png_bytes(canvas.width, canvas.height, canvas.to_bytes()))


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources")
    for folder, scale in SETS.items():
        base = os.path.join(root, "resolution", folder)
        write_png(os.path.join(base, "particles", "gfx_spot_01.png"), soft_spot(scale))
        write_png(os.path.join(base, "particles", "gfx_star_strip.png"), star_strip(scale))
        write_png(os.path.join(base, "particles", "gfx_mask_ring.png"), spawn_mask(scale))
        for name, body in EFFECTS.items():
            mandatory = ' mandatory="1"' if name == "menu_sparkle.ps" else ""
            text = '<?xml version="1.0" encoding="UTF-8"?>\n<ParticleEffect%s>\n%s</ParticleEffect>\n' % (
                mandatory, body)
            # Effects named with a folder live in that folder of the image set.
            folder_path = os.path.join(base, name) if "/" in name else os.path.join(base, "particles", name)
            mp.write(folder_path, text.encode())
        if folder == mp.PORTRAIT:
            continue  # the exported animation belongs to the landscape menu
        swf = os.path.join(base, "layouts", "screens", "swf")
        write_png(os.path.join(swf, "body.png"), swf_part(scale, 0xFFFFFF, "round"))
        write_png(os.path.join(swf, "spark.png"), swf_part(scale, 0xFFE060, "round"))
    mp.write(os.path.join(root, "aspect", ASPECT, "layouts", "screens", "swf", "menu_export.xml"),
             export_xml().encode())


if __name__ == "__main__":
    main()
