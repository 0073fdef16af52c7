#!/usr/bin/env python3
"""Writes the file browser's favourite mark, resources/png/browser/like.png: a red heart on a
transparent ground, 16 x 16, drawn with 4 x 4 supersampling.

Run from the repository root: python3 dev/art/browser_art.py
"""
import os

from png_file import png

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "resources", "png", "browser", "like.png")
SIZE, SAMPLES = 16, 4
RED = (0xD8, 0x2A, 0x3C)


def inside_heart(x, y):
    """The heart curve (x^2 + y^2 - 1)^3 - x^2 y^3 <= 0, in a square of about -1.3 to 1.3."""
    return (x * x + y * y - 1) ** 3 - x * x * y ** 3 <= 0


def coverage(px, py):
    hits = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            x = ((px + (sx + 0.5) / SAMPLES) / SIZE - 0.5) * 2.7
            y = (0.5 - (py + (sy + 0.5) / SAMPLES) / SIZE) * 2.7 + 0.15
            hits += inside_heart(x, y)
    return hits / (SAMPLES * SAMPLES)




def main():
    rows = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            row += [*RED, round(255 * coverage(px, py))]
        rows.append(row)
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "wb") as out:
        out.write(png(SIZE, SIZE, rows))


if __name__ == "__main__":
    main()
