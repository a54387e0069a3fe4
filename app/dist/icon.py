#!/usr/bin/env python3
"""Draws Timberline's icon: a scope's view of a pine-covered hill at dusk,
crosshair over it. Writes a square PNG of the given size (standard library
only: the image is worked out per pixel, edges smoothed by coverage).

usage: icon.py SIZE OUT.png
"""
import math
import struct
import sys
import zlib


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def clamp01(v):
    return 0.0 if v < 0 else 1.0 if v > 1 else v


SKY_TOP, SKY_LOW = (0.20, 0.32, 0.55), (0.93, 0.62, 0.36)
HILL, PINE, RIM, RETICLE = (0.16, 0.30, 0.20), (0.06, 0.16, 0.10), (0.12, 0.12, 0.13), (0.85, 0.10, 0.08)
PINES = [(-0.42, 0.12, 0.30), (-0.18, 0.05, 0.42), (0.10, 0.10, 0.34), (0.36, 0.02, 0.46), (0.58, 0.14, 0.28)]


def pine_distance(x, y, px, base, height):
    """Signed distance (roughly) to a pine: a narrow triangle standing on `base`."""
    top = base - height
    if y < top or y > base:
        return min(abs(y - top), abs(y - base)) + max(0.0, abs(x - px) - 0.01)
    half = 0.11 * height / 0.4 * (y - top) / height
    return abs(x - px) - half


def colour(x, y, px):
    """Colour and alpha at (x, y) in -1..1, y down; `px` is one pixel's width."""
    r = math.hypot(x, y)
    alpha = clamp01((1.0 - r) / px + 0.5)
    if alpha == 0.0:
        return (0, 0, 0), 0.0
    c = mix(SKY_TOP, SKY_LOW, clamp01((y + 0.9) / 1.2))
    hill = 0.35 - 0.18 * math.cos(x * 2.2)
    c = mix(c, HILL, clamp01((y - hill) / px + 0.5))
    for pxl, base, height in PINES:
        d = pine_distance(x, y, pxl, hill + base * 0.3 + 0.02, height)
        c = mix(c, PINE, clamp01(0.5 - d / px))
    # The reticle: a thin cross with a gap in the middle, and a ring.
    arm = min(abs(x), abs(y))
    cross = clamp01(0.5 - (arm - 0.012) / px) * clamp01((max(abs(x), abs(y)) - 0.12) / px)
    ring = clamp01(0.5 - (abs(r - 0.55) - 0.010) / px)
    c = mix(c, RETICLE, max(cross, ring))
    c = mix(c, RIM, clamp01(0.5 - (0.90 - r) / px))
    return c, alpha


def draw(size):
    px = 2.0 / size
    rows = []
    for j in range(size):
        row = bytearray([0])
        y = (j + 0.5) * px - 1.0
        for i in range(size):
            x = (i + 0.5) * px - 1.0
            c, a = colour(x, y, px)
            row += bytes(int(round(clamp01(v) * 255)) for v in c) + bytes([int(round(a * 255))])
        rows.append(bytes(row))
    return b"".join(rows)


def png(size, pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b"")


def main():
    if len(sys.argv) != 3 or not sys.argv[1].isdigit() or not 16 <= int(sys.argv[1]) <= 1024:
        sys.exit(__doc__.strip().splitlines()[-1])
    size = int(sys.argv[1])
    with open(sys.argv[2], "wb") as out:
        out.write(png(size, draw(size)))


if __name__ == "__main__":
    main()
