"""The PNG writer of the art scripts: 8-bit RGBA rows into the bytes of a PNG file."""
import struct
import zlib


def png(width, height, rows):
    """The PNG file of the rows, each a sequence of width x 4 bytes (R, G, B, A)."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
