#!/usr/bin/env python3
"""Writes the images of the firmware utility's backup panel into resources/utility/:
the spin control's step buttons (plus.png, plus-down.png, minus.png, minus-down.png; 24 x 14)
and the panel's OK and Cancel buttons (btn-ok.png, btn-ok-over.png, btn-ok-down.png, btn-cancel.png,
btn-cancel-over.png, btn-cancel-down.png; 80 x 26) in the program's button look, their captions in
DejaVu Sans 13 px, rasterised by ImageMagick's convert.

Run from the repository root: python3 dev/art/backup_art.py
"""
import os
import subprocess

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


FONT_FILE = os.path.join(os.path.dirname(__file__), "..", "..", "resources", "Fonts", "DejaVuSans.ttf")


def caption(text, width, height, size=13):
    """The text in DejaVu Sans at the size in pixels, centred in (0, 0, width, height): a function
    (x, y) -> bool read from a rendering at SAMPLES times the size."""
    w, h = width * SAMPLES, height * SAMPLES
    pgm = subprocess.run(["convert", "-size", f"{w}x{h}", "xc:black", "-font", FONT_FILE,
                          "-pointsize", str(size * SAMPLES), "-density", "72", "-fill", "white",
                          "-gravity", "center", "-annotate", "+0+0", text, "-compress", "none", "pgm:-"],
                         check=True, capture_output=True, text=True).stdout.split()
    assert pgm[0] == "P2" and (int(pgm[1]), int(pgm[2])) == (w, h)
    values = [int(v) for v in pgm[4:]]
    threshold = int(pgm[3]) // 2

    def inside(x, y):
        px, py = int(x * SAMPLES), int(y * SAMPLES)
        return 0 <= px < w and 0 <= py < h and values[py * w + px] > threshold

    return inside


def plus(x, y):
    return (abs(y - 7) <= 1 and abs(x - 12) <= 4) or (abs(x - 12) <= 1 and abs(y - 7) <= 4)


def minus(x, y):
    return abs(y - 7) <= 1 and abs(x - 12) <= 4


LIGHT = ((0xF4, 0xF4, 0xF4), (0xD0, 0xD0, 0xD0))
PRESSED = ((0xB8, 0xB8, 0xB8), (0xD8, 0xD8, 0xD8))
EDGE = (0x50, 0x50, 0x50)
# The program's buttons: the raised surface, one step lighter under the pointer, the accent border
# while pressed, the text colour.
SURFACE, SURFACE_OVER = (0x3A, 0x3D, 0x41), (0x4A, 0x4E, 0x54)
BORDER, ACCENT, TEXT = (0x5A, 0x5E, 0x64), (0xE0, 0xA0, 0x30), (0xE0, 0xE3, 0xE6)
OK, CANCEL = caption("OK", 80, 26), caption("Cancel", 80, 26)
IMAGES = {
    "plus.png": face(24, 14, 2, *LIGHT, EDGE, plus),
    "plus-down.png": face(24, 14, 2, *PRESSED, EDGE, plus),
    "minus.png": face(24, 14, 2, *LIGHT, EDGE, minus),
    "minus-down.png": face(24, 14, 2, *PRESSED, EDGE, minus),
}

for name, glyph in (("btn-ok", OK), ("btn-cancel", CANCEL)):
    IMAGES[name + ".png"] = face(80, 26, 3, SURFACE, SURFACE, BORDER, glyph, TEXT)
    IMAGES[name + "-over.png"] = face(80, 26, 3, SURFACE_OVER, SURFACE_OVER, BORDER, glyph, TEXT)
    IMAGES[name + "-down.png"] = face(80, 26, 3, SURFACE, SURFACE, ACCENT, glyph, TEXT)

for name, data in IMAGES.items():
    with open(os.path.join(OUT, name), "wb") as out:
        out.write(data)
