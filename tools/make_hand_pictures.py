#!/usr/bin/env python3
"""Draws the pictures of the tutorials from scratch into resources/: the pointing hand that a
layout moves with a "TutorialHand" (its finger points left, at the widget it stands beside).

Both image sets get every picture ("1024x768" at full size, "512x384" at half size). Standard
library only; the output is the same on every run.

    python3 tools/make_hand_pictures.py [resources folder]
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_pictures import FULL, HALF, hex_colour  # noqa: E402
from make_menu_pictures import Picture, capsule, circle, rounded_box, union, write  # noqa: E402


def outline(shape, width):
    return lambda x, y: shape(x, y) - width


def pointing_hand(s):
    """A 64 x 64 white glove with a dark outline, its index finger pointing left."""
    p = Picture(64 * s, 64 * s)
    palm = rounded_box(26 * s, 20 * s, 56 * s, 50 * s, 9 * s)
    finger = capsule(6 * s, 24 * s, 34 * s, 24 * s, 5.5 * s)
    knuckles = union(capsule(30 * s, 34 * s, 40 * s, 34 * s, 5 * s),
                     capsule(30 * s, 43 * s, 40 * s, 43 * s, 5 * s))
    thumb = capsule(36 * s, 18 * s, 46 * s, 12 * s, 5 * s)
    cuff = rounded_box(52 * s, 18 * s, 62 * s, 52 * s, 3 * s)
    hand = union(palm, finger, knuckles, thumb)
    p.fill(outline(union(hand, cuff), 2.0 * s), hex_colour(0x20203A))
    p.fill(cuff, hex_colour(0x6FB7FF))
    p.fill(hand, hex_colour(0xFFFFFF))
    # A small shine on the back of the hand.
    p.fill(circle(46 * s, 30 * s, 3 * s), hex_colour(0xDDE6FF, 0.8))
    return p


PICTURES = {
    "play_menu/hand_point.png": pointing_hand,
}


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources")
    for folder, scale in ((FULL, 1.0), (HALF, 0.5)):
        base = os.path.join(root, "resolution", folder)
        for name, draw in PICTURES.items():
            write(os.path.join(base, name), draw(scale).to_png())


if __name__ == "__main__":
    main()
