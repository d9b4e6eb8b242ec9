"""The second launch view's content: its launch pictures for both layouts, the frames of its
progress animation (load_anim_01.png ...), the progress position for the landscape layout
(coordinates.txt) and the description of where the animation sits on each model (data/ios.json).

Run from the project root: python3 tools/make_splash_frames.py
"""

import json
import math
import os

from PIL import Image, ImageDraw

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")
FRAMES = 8
FRAME_SIZE = 64
# Where the animation's top-left corner sits, in window pixels: centred, low on the window.
LANDSCAPE_PROGRESS = (512 - FRAME_SIZE // 2, 600)
PORTRAIT_PROGRESS = (384 - FRAME_SIZE // 2, 820)


def save(image, *parts):
    path = os.path.join(ROOT, *parts)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    image.save(path, "PNG", optimize=True)


def launch_picture(width, height):
    """A night sky from deep blue to violet with a ringed planet above the middle; drawn at
    half the window's size and stretched over it."""
    top, bottom = (12, 20, 58), (82, 44, 110)
    image = Image.new("RGBA", (width, height))
    draw = ImageDraw.Draw(image)
    for y in range(height):
        t = y / (height - 1)
        colour = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom)) + (255,)
        draw.line([(0, y), (width, y)], fill=colour)
    # Stars at fixed places, so the picture is the same on every run.
    for i in range(40):
        x = (i * 97 + 13) % width
        y = (i * 53 + 29) % (height // 2)
        r = 1 if i % 3 else 2
        draw.ellipse([x - r, y - r, x + r, y + r], fill=(255, 246, 214, 255))
    cx, cy, r = width // 2, int(height * 0.42), min(width, height) // 7
    draw.ellipse([cx - r, cy - r, cx + r, cy + r], fill=(236, 170, 74, 255))
    draw.ellipse([cx - r // 2, cy - r + 6, cx + r // 3, cy - r // 3], fill=(248, 204, 120, 255))
    draw.ellipse([cx - 2 * r, cy - r // 3, cx + 2 * r, cy + r // 3], outline=(250, 236, 200, 255), width=3)
    return image


def progress_frame(index):
    """Eight dots on a ring; the dot of this frame is brightest and the ones before it fade."""
    scale = 4  # drawn large and reduced, for smooth edges
    size = FRAME_SIZE * scale
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    centre, ring, dot = size / 2, size * 0.36, size * 0.09
    for i in range(FRAMES):
        behind = (index - i) % FRAMES
        alpha = max(60, 255 - behind * 40)
        angle = 2 * math.pi * i / FRAMES - math.pi / 2
        x, y = centre + ring * math.cos(angle), centre + ring * math.sin(angle)
        draw.ellipse([x - dot, y - dot, x + dot, y + dot], fill=(255, 238, 190, alpha))
    return image.resize((FRAME_SIZE, FRAME_SIZE), Image.LANCZOS)


def main():
    save(launch_picture(512, 384), "splash", "LaunchImage-700-Landscape~ipad.png")
    save(launch_picture(384, 512), "splash", "LaunchImage-700-Portrait~ipad.png")
    for i in range(FRAMES):
        save(progress_frame(i), "splash", "load_anim_%02d.png" % (i + 1))
    with open(os.path.join(ROOT, "splash", "coordinates.txt"), "w", encoding="utf-8") as out:
        out.write("%d,%d\n" % LANDSCAPE_PROGRESS)
    # Our host reports no model of this list, so the model is chosen by the screen's shape.
    portrait = {"launch": ["LaunchImage-700-Portrait@2x~ipad.png", "LaunchImage-700-Portrait~ipad"],
                "progress": list(PORTRAIT_PROGRESS)}
    description = {"iPhone1,1": portrait, "iPhone5,1": portrait}
    with open(os.path.join(ROOT, "data", "ios.json"), "w", encoding="utf-8") as out:
        json.dump(description, out, indent=2)
        out.write("\n")


if __name__ == "__main__":
    main()
