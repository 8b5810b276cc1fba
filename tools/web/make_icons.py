#!/usr/bin/env python3
"""Draws the web app's icons: three rails running to the horizon under a blue sky, a stickman on his trolley.

Usage: make_icons.py OUT_DIR   (writes icon-192.png and icon-512.png)
The drawing keeps to the middle 80 % so that it survives a phone's round or squircle mask.
"""
import math
import struct
import sys
import zlib
from pathlib import Path

SKY_TOP = (58, 140, 214)
SKY_LOW = (150, 210, 245)
GROUND = (92, 170, 80)
RAIL = (70, 70, 78)
TROLLEY = (206, 52, 46)
STICKMAN = (25, 25, 30)


def draw(size):
    px = [[None] * size for _ in range(size)]
    horizon = 0.44
    for y in range(size):
        v = y / size
        if v < horizon:
            t = v / horizon
            c = tuple(round(a + (b - a) * t) for a, b in zip(SKY_TOP, SKY_LOW))
        else:
            c = GROUND
        row = px[y]
        for x in range(size):
            row[x] = c

    def blend(x, y, colour, alpha):
        if 0 <= x < size and 0 <= y < size and alpha > 0:
            a = min(alpha, 1.0)
            old = px[y][x]
            px[y][x] = tuple(round(o + (n - o) * a) for o, n in zip(old, colour))

    def line(x0, y0, x1, y1, width, colour):
        x0, y0, x1, y1, r = x0 * size, y0 * size, x1 * size, y1 * size, width * size / 2
        dx, dy = x1 - x0, y1 - y0
        length2 = dx * dx + dy * dy or 1.0
        for y in range(int(min(y0, y1) - r - 1), int(max(y0, y1) + r + 2)):
            for x in range(int(min(x0, x1) - r - 1), int(max(x0, x1) + r + 2)):
                t = max(0.0, min(1.0, ((x + 0.5 - x0) * dx + (y + 0.5 - y0) * dy) / length2))
                d = math.hypot(x + 0.5 - (x0 + t * dx), y + 0.5 - (y0 + t * dy))
                blend(x, y, colour, r - d + 0.5)

    def disc(cx, cy, radius, colour):
        cx, cy, r = cx * size, cy * size, radius * size
        for y in range(int(cy - r - 1), int(cy + r + 2)):
            for x in range(int(cx - r - 1), int(cx + r + 2)):
                blend(x, y, colour, r - math.hypot(x + 0.5 - cx, y + 0.5 - cy) + 0.5)

    def rect(x0, y0, x1, y1, colour):
        for y in range(int(y0 * size), int(y1 * size)):
            for x in range(int(x0 * size), int(x1 * size)):
                blend(x, y, colour, 1.0)

    # Three rails from the bottom edge of the safe zone to one point on the horizon.
    vanish = (0.5, horizon)
    for foot in (0.16, 0.5, 0.84):
        for side in (-0.035, 0.035):
            line(foot + side, 0.92, vanish[0] + side * 0.08, vanish[1], 0.018, RAIL)
    # The trolley on the middle rail, the stickman riding it with his arms up.
    rect(0.40, 0.70, 0.60, 0.80, TROLLEY)
    disc(0.44, 0.81, 0.025, STICKMAN)
    disc(0.56, 0.81, 0.025, STICKMAN)
    disc(0.5, 0.44, 0.045, STICKMAN)
    line(0.5, 0.48, 0.5, 0.62, 0.03, STICKMAN)
    line(0.5, 0.62, 0.45, 0.70, 0.03, STICKMAN)
    line(0.5, 0.62, 0.55, 0.70, 0.03, STICKMAN)
    line(0.5, 0.52, 0.40, 0.42, 0.028, STICKMAN)
    line(0.5, 0.52, 0.60, 0.42, 0.028, STICKMAN)
    return px


def png(px):
    height, width = len(px), len(px[0])
    raw = b"".join(b"\x00" + bytes(c for p in row for c in p) for row in px)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    out.mkdir(parents=True, exist_ok=True)
    for size in (192, 512):
        (out / f"icon-{size}.png").write_bytes(png(draw(size)))


if __name__ == "__main__":
    main()
