#!/usr/bin/env python3
"""Writes the block grid's art into resources/: block icons (normal and bypassed SVG overlays),
block backgrounds and menu icons (PNG), jack icons, the selector handle and the drag cursors.

Run from the repository root: python3 dev/art/grid_art.py
"""
import math
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "resources")
SVG = os.path.join(ROOT, "svg", "grid")
PNG = os.path.join(ROOT, "png", "grid")

# name, label, category
BLOCKS = [
    ("shunt", "", "shunt"),
    ("Amp", "AMP", "amp"), ("Cab", "CAB", "amp"),
    ("Chorus", "CHO", "mod"), ("Flanger", "FLG", "mod"), ("Phaser", "PHA", "mod"), ("Rotary", "ROT", "mod"),
    ("PanTrem", "TRM", "mod"), ("Formant", "FRM", "mod"), ("RingMod", "RNG", "mod"),
    ("Compressor", "CMP", "dyn"), ("GateExpander", "GTE", "dyn"), ("MultibandComp", "MBC", "dyn"),
    ("Crossover", "XVR", "route"), ("Mixer", "MIX", "route"), ("Multiplexer", "MUX", "route"),
    ("FeedbackSend", "SND", "route"), ("FeedbackReturn", "RTN", "route"), ("VolPan", "VOL", "route"),
    ("Delay", "DLY", "time"), ("MultiDelay", "MDL", "time"), ("MegaTap", "MTD", "time"),
    ("PlexDelay", "PLX", "time"), ("TenTapDelay", "TTD", "time"), ("Reverb", "REV", "time"),
    ("Looper", "LPR", "time"),
    ("Drive", "DRV", "drive"), ("Enhancer", "ENH", "drive"),
    ("Filter", "FIL", "filter"), ("GraphicEQ", "GEQ", "filter"), ("ParametricEQ", "PEQ", "filter"),
    ("Wah", "WAH", "filter"), ("Resonator", "RES", "filter"),
    ("Pitch", "PIT", "pitch"), ("Synth", "SYN", "pitch"),
    ("MidiBlock", "MID", "ctrl"), ("Controllers", "CTL", "ctrl"), ("Perform", "PRF", "ctrl"),
    ("Global", "GLB", "ctrl"),
    ("Input1", "IN1", "io"), ("Input2", "IN2", "io"), ("Input3", "IN3", "io"), ("Input4", "IN4", "io"),
    ("InputUSB", "USB", "io"),
    ("Output1", "OUT1", "io"), ("Output2", "OUT2", "io"), ("Output3", "OUT3", "io"), ("Output4", "OUT4", "io"),
]

# Category hues at one lightness (ARGB without alpha), each distinct from its neighbours.
CATEGORY = {
    "amp": (0xB0, 0x5A, 0x3C), "mod": (0x3C, 0x7C, 0xB0), "dyn": (0x8A, 0x8A, 0x3C),
    "route": (0x6A, 0x6E, 0x76), "time": (0x4E, 0x8A, 0x7A), "drive": (0xB0, 0x7A, 0x30),
    "filter": (0x7A, 0x5A, 0xA8), "pitch": (0xA8, 0x4E, 0x8A), "ctrl": (0x5A, 0x7A, 0x5A),
    "io": (0x4A, 0x52, 0x5E), "shunt": (0x3A, 0x3D, 0x41),
}

TEXT = "#E0E3E6"
BYPASSED = "#8A4A3C"
W, H = 72, 48


def png(path, width, height, pixel):
    """Writes an RGBA PNG whose pixel (x, y) -> (r, g, b, a)."""
    rows = b""
    for y in range(height):
        rows += b"\x00" + b"".join(struct.pack("4B", *pixel(x, y)) for x in range(width))

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def rounded_inside(x, y, w, h, r):
    """Coverage 0..1 of pixel (x, y) in the rounded rectangle (0, 0, w, h)."""
    cx = min(max(x + 0.5, r), w - r)
    cy = min(max(y + 0.5, r), h - r)
    d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
    return max(0.0, min(1.0, r - d + 0.5))


def background(path, rgb, bypassed):
    def pixel(x, y):
        t = y / (H - 1)
        shade = 1.12 - 0.3 * t
        r, g, b = (min(255, int(c * shade)) for c in rgb)
        if bypassed:
            grey = (r + g + b) // 3
            r, g, b = (grey * 2 + 0x8A) // 3, (grey * 2 + 0x4A) // 3, (grey * 2 + 0x3C) // 3
            r, g, b = int(r * 0.6), int(g * 0.6), int(b * 0.6)
        a = int(255 * rounded_inside(x, y, W, H, 5))
        return (r, g, b, a)

    png(path, W, H, pixel)


def menu_icon(path, rgb):
    png(path, 16, 16, lambda x, y: (*rgb, int(255 * rounded_inside(x, y, 16, 16, 3))))


def glyph(category):
    """A small pictogram for the category, in the upper part of the cell."""
    if category == "amp":
        return '<rect x="26" y="8" width="20" height="14" rx="2" fill="none" stroke="%s" stroke-width="2"/>' \
               '<circle cx="31" cy="15" r="2" fill="%s"/><circle cx="41" cy="15" r="2" fill="%s"/>' % (TEXT, TEXT, TEXT)
    if category == "mod":
        return '<path d="M22 15 Q27 7 32 15 T42 15 T52 15" fill="none" stroke="%s" stroke-width="2"/>' % TEXT
    if category == "dyn":
        return '<path d="M24 22 L36 14 L48 14" fill="none" stroke="%s" stroke-width="2"/>' % TEXT
    if category == "route":
        return '<path d="M24 10 L36 15 L24 20 M36 15 L48 15" fill="none" stroke="%s" stroke-width="2"/>' % TEXT
    if category == "time":
        return '<rect x="24" y="13" width="4" height="6" fill="%s"/><rect x="33" y="14" width="4" height="5" fill="%s" opacity="0.75"/>' \
               '<rect x="42" y="15" width="4" height="4" fill="%s" opacity="0.5"/>' % (TEXT, TEXT, TEXT)
    if category == "drive":
        return '<path d="M22 15 L28 9 L28 21 L34 9 L34 21 L40 9 L40 21 L46 9 L50 15" fill="none" stroke="%s" stroke-width="1.5"/>' % TEXT
    if category == "filter":
        return '<path d="M22 20 L30 20 Q36 20 38 10 Q40 20 50 20" fill="none" stroke="%s" stroke-width="2"/>' % TEXT
    if category == "pitch":
        return '<path d="M30 20 L30 10 L42 8 L42 18" fill="none" stroke="%s" stroke-width="2"/>' \
               '<circle cx="28" cy="20" r="2.5" fill="%s"/><circle cx="40" cy="18" r="2.5" fill="%s"/>' % (TEXT, TEXT, TEXT)
    if category == "ctrl":
        return '<circle cx="36" cy="15" r="6" fill="none" stroke="%s" stroke-width="2"/><path d="M36 15 L36 9" stroke="%s" stroke-width="2"/>' % (TEXT, TEXT)
    if category == "io":
        return '<path d="M26 15 L44 15 M38 9 L44 15 L38 21" fill="none" stroke="%s" stroke-width="2"/>' % TEXT
    return ""


def svg(path, body):
    with open(path, "w") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n%s\n</svg>\n'
                % (W, H, W, H, body))


def block_icons(name, label, category):
    stem = name.lower()
    if category == "shunt":
        normal = '<rect x="0" y="0" width="72" height="48" fill="none"/>' \
                 '<path d="M0 24 L72 24" stroke="#B8BDC2" stroke-width="3"/>'
        bypassed = '<rect x="0" y="0" width="72" height="48" fill="none"/>'
    else:
        normal = '<rect x="0" y="0" width="72" height="48" fill="none"/>' + glyph(category) + \
                 '<text x="36" y="40" font-family="DejaVu Sans" font-weight="bold" font-size="12" ' \
                 'text-anchor="middle" fill="%s">%s</text>' % (TEXT, label)
        bypassed = '<rect x="0" y="0" width="72" height="48" fill="none"/>' \
                   '<path d="M14 40 L58 8" stroke="%s" stroke-width="3" stroke-linecap="round"/>' % BYPASSED
    svg(os.path.join(SVG, stem + ".svg"), normal)
    svg(os.path.join(SVG, stem + "_bypassed.svg"), bypassed)
    rgb = CATEGORY[category]
    background(os.path.join(PNG, stem + "_bg.png"), rgb, False)
    background(os.path.join(PNG, stem + "_bg_bypassed.png"), rgb, True)
    menu_icon(os.path.join(PNG, stem + "_menu.png"), rgb)


def small_svg(path, w, h, body):
    with open(path, "w") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n%s\n</svg>\n'
                % (w, h, w, h, body))


def cursor(path, shape):
    def pixel(x, y):
        inside, edge = shape(x + 0.5, y + 0.5)
        if inside:
            return (0xE0, 0xE3, 0xE6, 255)
        if edge:
            return (0x1E, 0x1F, 0x22, 255)
        return (0, 0, 0, 0)

    png(path, 24, 24, pixel)


def arrows(x, y, directions):
    """A plus of arrows from the centre (12, 12) in the directions, with a dark outline."""
    def hit(px, py, grow):
        for dx, dy in directions:
            # the shaft
            along = (px - 12) * dx + (py - 12) * dy
            across = abs((px - 12) * dy - (py - 12) * dx)
            if 0 <= along <= 9 + grow and across <= 1 + grow:
                return True
            # the head
            if 5 - grow <= along <= 11 + grow and across <= (11 - along) * 0.8 + grow:
                return True
        return False

    return hit(x, y, 0), hit(x, y, 1.2)


def main():
    os.makedirs(SVG, exist_ok=True)
    os.makedirs(PNG, exist_ok=True)
    for name, label, category in BLOCKS:
        block_icons(name, label, category)

    # Jacks: an idle dot, a make (+) and a break (x) icon, 12 x 16.
    small_svg(os.path.join(SVG, "jack.svg"), 12, 16, '<circle cx="6" cy="8" r="3" fill="#E0E3E6"/>')
    small_svg(os.path.join(SVG, "jack_make.svg"), 12, 16,
              '<path d="M6 3 L6 13 M1 8 L11 8" stroke="#1E1F22" stroke-width="2.5"/>')
    small_svg(os.path.join(SVG, "jack_break.svg"), 12, 16,
              '<path d="M2 4 L10 12 M10 4 L2 12" stroke="#1E1F22" stroke-width="2.5"/>')

    # Selector handle: a raised grip, 28 x 14.
    small_svg(os.path.join(SVG, "selector_handle.svg"), 28, 14,
              '<rect x="0.5" y="0.5" width="27" height="13" rx="3" fill="#3A3D41" stroke="#5A5E64"/>'
              '<path d="M9 4 L9 10 M14 4 L14 10 M19 4 L19 10" stroke="#B8BDC2" stroke-width="1.5"/>')

    cursor(os.path.join(PNG, "cursor_move.png"), lambda x, y: arrows(x, y, [(1, 0), (-1, 0), (0, 1), (0, -1)]))
    cursor(os.path.join(PNG, "cursor_swap.png"), lambda x, y: arrows(x, y, [(1, 0), (-1, 0)]))
    cursor(os.path.join(PNG, "cursor_copy.png"),
           lambda x, y: ((abs(x - 12) <= 1.5 and abs(y - 12) <= 8) or (abs(y - 12) <= 1.5 and abs(x - 12) <= 8),
                         (abs(x - 12) <= 2.7 and abs(y - 12) <= 9.2) or (abs(y - 12) <= 2.7 and abs(x - 12) <= 9.2)))

    def not_allowed(x, y):
        d = math.hypot(x - 12, y - 12)
        slash = abs((x - 12) - (y - 12)) / math.sqrt(2)
        ring = 7 <= d <= 9.5
        bar = slash <= 1.5 and d <= 9
        return ring or bar, (6 <= d <= 10.7) or (slash <= 2.7 and d <= 10)

    cursor(os.path.join(PNG, "cursor_notallowed.png"), not_allowed)

    # The skin block, to paste into __components.xml.
    lines = []
    for name, label, category in BLOCKS:
        stem = name.lower()
        lines.append('      <BlockIcon name="%s" iconMenu="png/grid/%s_menu.png" bgNormal="png/grid/%s_bg.png"\n'
                     '                 bgBypasssed="png/grid/%s_bg_bypassed.png" svgNormal="svg/grid/%s.svg"\n'
                     '                 svgBypassed="svg/grid/%s_bypassed.svg"/>' % (name, stem, stem, stem, stem, stem))
    print("\n".join(lines))


if __name__ == "__main__":
    main()
