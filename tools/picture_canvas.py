"""The raster canvas of the interface pictures and the PNG writer every picture generator in
tools/ shares: shapes are inside tests (x, y in pixels) filled with supersampled coverage;
Pillow writes the PNG files, so the same pictures give the same bytes on every run.
"""

import io
import math
import os

from PIL import Image

# ---------------------------------------------------------------- PNG writing


def png_bytes(width, height, pixels):
    """PNG bytes of RGBA rows (top first), written by Pillow: the same bytes on every run."""
    out = io.BytesIO()
    Image.frombytes("RGBA", (width, height), bytes(pixels)).save(out, "PNG", compress_level=9)
    return out.getvalue()


# ---------------------------------------------------------------- drawing


class Canvas:
    """RGBA floats in 0-1, drawn with coverage-based antialiasing."""

    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.data = [[0.0, 0.0, 0.0, 0.0] for _ in range(width * height)]

    def blend(self, x, y, colour, coverage):
        if coverage <= 0 or not (0 <= x < self.width and 0 <= y < self.height):
            return
        r, g, b, a = colour
        a *= min(coverage, 1.0)
        d = self.data[y * self.width + x]
        out_a = a + d[3] * (1 - a)
        if out_a <= 0:
            return
        for i, c in enumerate((r, g, b)):
            d[i] = (c * a + d[i] * d[3] * (1 - a)) / out_a
        d[3] = out_a

    def shape(self, inside, colour, box=None, samples=4):
        """Fills where inside(x, y) holds, x and y in pixels; samples² points per pixel."""
        x0, y0, x1, y1 = box or (0, 0, self.width, self.height)
        x0, y0 = max(0, int(x0)), max(0, int(y0))
        x1, y1 = min(self.width, int(math.ceil(x1))), min(self.height, int(math.ceil(y1)))
        step = 1.0 / samples
        for y in range(y0, y1):
            for x in range(x0, x1):
                hits = 0
                for sy in range(samples):
                    for sx in range(samples):
                        if inside(x + (sx + 0.5) * step, y + (sy + 0.5) * step):
                            hits += 1
                if hits:
                    c = colour(x + 0.5, y + 0.5) if callable(colour) else colour
                    self.blend(x, y, c, hits / (samples * samples))

    def to_bytes(self):
        out = bytearray()
        for r, g, b, a in self.data:
            out += bytes(int(round(max(0.0, min(1.0, v)) * 255)) for v in (r, g, b, a))
        return out


def hex_colour(value, alpha=1.0):
    return ((value >> 16 & 0xFF) / 255, (value >> 8 & 0xFF) / 255, (value & 0xFF) / 255, alpha)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(4))


def rounded_rect(x0, y0, x1, y1, radius):
    def inside(x, y):
        cx = min(max(x, x0 + radius), x1 - radius)
        cy = min(max(y, y0 + radius), y1 - radius)
        return x0 <= x <= x1 and y0 <= y <= y1 and (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius
    return inside


def ring(cx, cy, outer, inner):
    def inside(x, y):
        d = (x - cx) ** 2 + (y - cy) ** 2
        return inner * inner <= d <= outer * outer
    return inside


def polygon(points):
    def inside(x, y):
        hit = False
        n = len(points)
        for i in range(n):
            (xa, ya), (xb, yb) = points[i], points[(i + 1) % n]
            if (ya > y) != (yb > y) and x < (xb - xa) * (y - ya) / (yb - ya) + xa:
                hit = not hit
        return hit
    return inside


def star_points(cx, cy, outer, inner, count=5):
    points = []
    for i in range(count * 2):
        radius = outer if i % 2 == 0 else inner
        angle = -math.pi / 2 + i * math.pi / count
        points.append((cx + radius * math.cos(angle), cy + radius * math.sin(angle)))
    return points


# Block letters, 5 wide and 7 high.
GLYPHS = {
    "V": ["10001", "10001", "10001", "10001", "01010", "01010", "00100"],
    "Y": ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "W": ["10001", "10001", "10001", "10101", "10101", "11011", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "2": ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    "3": ["11110", "00001", "00001", "01110", "00001", "00001", "11110"],
    "+": ["00000", "00100", "00100", "11111", "00100", "00100", "00000"],
}


def text(canvas, letters, x, y, cell, colour):
    """Block letters with rounded cells, cell pixels per dot."""
    for index, letter in enumerate(letters):
        rows = GLYPHS[letter]
        for ry, row in enumerate(rows):
            for rx, bit in enumerate(row):
                if bit == "1":
                    left = x + (index * 6 + rx) * cell
                    top = y + ry * cell
                    canvas.shape(rounded_rect(left, top, left + cell, top + cell, cell * 0.3), colour,
                                 (left, top, left + cell, top + cell))


def text_width(letters, cell):
    return (len(letters) * 6 - 1) * cell


def bar(x0, y0, x1, y1, half_width):
    """A thick segment."""
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        px, py = x0 + t * dx, y0 + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= half_width ** 2
    return inside


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def any_of(*shapes):
    return lambda x, y: any(f(x, y) for f in shapes)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def write_image_sets(pictures, root):
    """Draws each picture (name: draw(scale)) into the full image set "1024x768" at scale 1 and
    its half-size fallback "512x384" at scale 0.5, under root/resolution."""
    for folder, scale in {"1024x768": 1.0, "512x384": 0.5}.items():
        base = os.path.join(root, "resolution", folder)
        for name, draw in pictures.items():
            canvas = draw(scale)
            write(os.path.join(base, name), png_bytes(canvas.width, canvas.height, canvas.to_bytes()))
