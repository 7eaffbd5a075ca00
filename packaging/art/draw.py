#!/usr/bin/env python3
"""Draws Pellandor's logo and icon: a white pawn on a dark square, as PNG and ICO files.

    packaging/art/draw.py    writes packaging/pellandor.png (the xboard logo, 100 x 50),
                             packaging/windows/logo.bmp (the same logo for WinBoard and Arena)
                             and packaging/windows/pellandor.ico (16, 24, 32, 48 and 256 pixels)

Plain Python (zlib and struct only); the output is the same bytes on every run.
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
PACKAGING = os.path.dirname(HERE)

DARK = (0x3b, 0x5b, 0x45)     # board square
LIGHT = (0xe8, 0xdc, 0xb8)    # board square
PAWN = (0xfa, 0xf7, 0xee)
OUTLINE = (0x1c, 0x1c, 0x1c)


def pawn_depth(x, y):
    """Signed distance-like value of the pawn shape in a unit square (x, y in 0..1, y down):
    > 0 inside. Head, neck, body and base, as circles and trapezoids."""
    def circle(cx, cy, r):
        return r - ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5

    def trapezoid(top, bottom, half_top, half_bottom):
        if not top <= y <= bottom:
            return -min(abs(y - top), abs(y - bottom))
        t = (y - top) / (bottom - top)
        half = half_top + (half_bottom - half_top) * t
        return min(half - abs(x - 0.5), y - top, bottom - y)

    return max(circle(0.5, 0.25, 0.13),
               trapezoid(0.36, 0.42, 0.12, 0.12),
               trapezoid(0.40, 0.74, 0.07, 0.20),
               trapezoid(0.72, 0.86, 0.27, 0.27))


def pawn_pixel(x, y, size):
    """The colour and coverage of the pawn (with its outline) at unit coordinates."""
    d = pawn_depth(x, y)
    line = max(1.2 / size, 0.025)
    if d > line:
        return PAWN, 1.0
    if d > 0:
        return OUTLINE, 1.0
    return None, 0.0


def render(width, height, paint):
    """RGBA rows, 4 x 4 supersampled: paint(u, v) gives ((r, g, b), alpha) at pixel coordinates."""
    rows = []
    n = 4
    for py in range(height):
        row = []
        for px in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(n):
                for sx in range(n):
                    colour, alpha = paint(px + (sx + 0.5) / n, py + (sy + 0.5) / n)
                    if alpha:
                        for i in range(3):
                            acc[i] += colour[i] * alpha
                        acc[3] += alpha
            a = acc[3] / (n * n)
            if acc[3]:
                row.append(tuple(round(acc[i] / acc[3]) for i in range(3)) + (round(a * 255),))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def icon_image(size):
    def paint(u, v):
        colour, alpha = pawn_pixel(u / size, v / size, size)
        if alpha:
            return colour, alpha
        # A rounded dark square behind the pawn.
        r = size * 0.16
        dx = max(r - u, 0, u - (size - r))
        dy = max(r - v, 0, v - (size - r))
        return (DARK, 1.0) if dx * dx + dy * dy <= r * r else (None, 0.0)
    return render(size, size, paint)


def logo_image():
    # Four board squares, light and dark, with the pawn on the middle two; opaque RGB.
    width, height = 100, 50

    def paint(u, v):
        if 25 <= u < 75:
            colour, alpha = pawn_pixel((u - 25) / 50, v / 50, 50)
            if alpha:
                return colour, alpha
        return (DARK if (int(u // 25) + int(v // 25)) % 2 else LIGHT), 1.0
    return render(width, height, paint)


def png(rows, alpha):
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(c for p in row for c in (p if alpha else p[:3])) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    header = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def bmp(rows):
    """A Windows bitmap file: 24-bit BGR rows, bottom-up, each padded to four bytes."""
    height, width = len(rows), len(rows[0])
    stride = (width * 3 + 3) // 4 * 4
    pixels = b"".join(bytes(c for p in row for c in (p[2], p[1], p[0])).ljust(stride, b"\0")
                      for row in reversed(rows))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    return header + info + pixels


def bmp_entry(rows):
    """An icon image in the classic form: BITMAPINFOHEADER, 32-bit BGRA rows bottom-up, AND mask."""
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes((p[2], p[1], p[0], p[3])) for row in reversed(rows) for p in row)
    stride = ((size + 31) // 32) * 4
    mask = b""
    for row in reversed(rows):
        bits = bytearray(stride)
        for x, p in enumerate(row):
            if p[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    return header + pixels + mask


def ico(sizes):
    images = []
    for size in sizes:
        rows = icon_image(size)
        images.append((size, png(rows, True) if size >= 256 else bmp_entry(rows)))
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(data for _, data in images)


if __name__ == "__main__":
    with open(os.path.join(PACKAGING, "pellandor.png"), "wb") as f:
        f.write(png(logo_image(), False))
    with open(os.path.join(PACKAGING, "windows", "logo.bmp"), "wb") as f:
        f.write(bmp(logo_image()))
    with open(os.path.join(PACKAGING, "windows", "pellandor.ico"), "wb") as f:
        f.write(ico([16, 24, 32, 48, 256]))
