#!/usr/bin/env python3
"""Writes the images of the firmware utility's backup panel into resources/utility/:
the spin control's step buttons (plus.png, plus-down.png, minus.png, minus-down.png; 24 x 14)
and the panel's OK and Cancel buttons (btn-ok.png, btn-ok-down.png, btn-cancel.png,
btn-cancel-down.png; 80 x 26) with their captions in a small pixel font.

Run from the repository root: python3 dev/art/backup_art.py
"""
import os

from png_file import png

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "resources", "utility")
SAMPLES = 4




def inside_rounded(x, y, w, h, r):
    """Whether (x, y) lies inside the rectangle (0, 0, w, h) with corners of radius r."""
    if x < 0 or y < 0 or x > w or y > h:
        return False
    cx = min(max(x, r), w - r)
    cy = min(max(y, r), h - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def face(width, height, radius, top, bottom, border, glyph=None, glyph_colour=(0x20, 0x22, 0x25)):
    """A rounded face with a vertical gradient, a one-pixel border and an optional glyph, a
    function (x, y) -> bool in pixel coordinates."""
    rows = []
    for py in range(height):
        row = []
        for px in range(width):
            outer = inner = mark = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = px + (sx + 0.5) / SAMPLES
                    y = py + (sy + 0.5) / SAMPLES
                    outer += inside_rounded(x, y, width, height, radius)
                    inner += inside_rounded(x - 1, y - 1, width - 2, height - 2, max(radius - 1, 0))
                    mark += bool(glyph and glyph(x, y))
            n = SAMPLES * SAMPLES
            t = py / max(height - 1, 1)
            fill = [round(top[i] + (bottom[i] - top[i]) * t) for i in range(3)]
            colour = [fill[i] * inner / n + border[i] * (outer - inner) / n for i in range(3)]
            if outer:
                colour = [c * n / outer for c in colour]
            m = mark / n
            colour = [round(colour[i] * (1 - m) + glyph_colour[i] * m) for i in range(3)]
            row += colour + [round(255 * outer / n)]
        rows.append(row)
    return png(width, height, rows)


# A 5 x 7 pixel font of the captions' letters, one text row per pixel row.
FONT = {
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "K": ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
    "C": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    "a": [".....", ".....", ".###.", "....#", ".####", "#...#", ".####"],
    "n": [".....", ".....", "####.", "#...#", "#...#", "#...#", "#...#"],
    "c": [".....", ".....", ".####", "#....", "#....", "#....", ".####"],
    "e": [".....", ".....", ".###.", "#...#", "#####", "#....", ".###."],
    "l": [".##..", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."],
}
SCALE, GAP = 2, 2


def caption(text, width, height):
    """The text in the pixel font at twice its size, centred in (0, 0, width, height)."""
    text_width = len(text) * (5 * SCALE + GAP) - GAP
    left, top = (width - text_width) / 2, (height - 7 * SCALE) / 2

    def inside(x, y):
        column, row = int((x - left) // SCALE), int((y - top) // SCALE)
        if x < left or y < top or row >= 7:
            return False
        letter, offset = divmod(column * SCALE, 5 * SCALE + GAP)
        offset //= SCALE
        return letter < len(text) and offset < 5 and FONT[text[letter]][row][offset] == "#"

    return inside


def plus(x, y):
    return (abs(y - 7) <= 1 and abs(x - 12) <= 4) or (abs(x - 12) <= 1 and abs(y - 7) <= 4)


def minus(x, y):
    return abs(y - 7) <= 1 and abs(x - 12) <= 4


LIGHT = ((0xF4, 0xF4, 0xF4), (0xD0, 0xD0, 0xD0))
PRESSED = ((0xB8, 0xB8, 0xB8), (0xD8, 0xD8, 0xD8))
EDGE = (0x50, 0x50, 0x50)
WHITE = (0xFF, 0xFF, 0xFF)
OK, CANCEL = caption("OK", 80, 26), caption("Cancel", 80, 26)
IMAGES = {
    "plus.png": face(24, 14, 2, *LIGHT, EDGE, plus),
    "plus-down.png": face(24, 14, 2, *PRESSED, EDGE, plus),
    "minus.png": face(24, 14, 2, *LIGHT, EDGE, minus),
    "minus-down.png": face(24, 14, 2, *PRESSED, EDGE, minus),
    "btn-ok.png": face(80, 26, 4, (0x4A, 0x7F, 0xC1), (0x2F, 0x68, 0xAF), (0x1E, 0x45, 0x75), OK, WHITE),
    "btn-ok-down.png": face(80, 26, 4, (0x25, 0x52, 0x8A), (0x2F, 0x68, 0xAF), (0x1E, 0x45, 0x75), OK, WHITE),
    "btn-cancel.png": face(80, 26, 4, (0x80, 0x80, 0x80), (0x65, 0x65, 0x65), (0x40, 0x40, 0x40), CANCEL, WHITE),
    "btn-cancel-down.png": face(80, 26, 4, (0x50, 0x50, 0x50), (0x65, 0x65, 0x65), (0x40, 0x40, 0x40), CANCEL, WHITE),
}

for name, data in IMAGES.items():
    with open(os.path.join(OUT, name), "wb") as out:
        out.write(data)
