#!/usr/bin/env python3
"""The table of the generated levels --generate-level made into a folder (one SEED.txt each), and a PNG of
histograms per difficulty: the race's seconds, the longest idle stretch and the fewest swipes."""
import re
import struct
import sys
import zlib
from pathlib import Path

LINE = re.compile(r"seed (\d+) difficulty (\d+) try (\d+): level \d+: ok, won in ([\d.]+) s, place (\w+), "
                  r"fewest swipes (\d+)( or more)?.*?longest idle ([\d.]+) s")


def png(path, width, height, pixels):
    raw = b"".join(b"\0" + bytes(pixels[y * width * 3:(y + 1) * width * 3]) for y in range(height))
    chunk = lambda kind, data: struct.pack(">I", len(data)) + kind + data + struct.pack(
        ">I", zlib.crc32(kind + data) & 0xffffffff)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                     + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def main():
    folder = Path(sys.argv[1])
    rows, failed = [], []
    for f in sorted(folder.glob("*.txt"), key=lambda p: int(p.stem)):
        m = LINE.search(f.read_text())
        (rows.append(m.groups()) if m else failed.append(f.stem))
    print("| seed | difficulty | try | race s | place | fewest swipes | longest idle s |")
    print("|---|---|---|---|---|---|---|")
    for seed, d, tries, race, place, fewest, more, idle in rows:
        print(f"| {seed} | {d} | {tries} | {race} | {place} | {fewest}{'+' if more else ''} | {idle} |")
    first = sum(1 for r in rows if r[2] == "1")
    print(f"\n{len(rows)} made, {len(failed)} not made {failed}; {first} on the first try")
    # One row of three histograms per difficulty: race 25-45 s, idle 0-4 s, fewest swipes 1-11.
    measures = [(3, 25, 45, 20), (7, 0, 4, 16), (5, 1, 12, 11)]
    difficulties = sorted({int(r[1]) for r in rows})
    cell_w, cell_h, pad = 220, 60, 10
    width, height = 3 * (cell_w + pad) + pad, len(difficulties) * (cell_h + pad) + pad
    pixels = [255] * (width * height * 3)
    for row, d in enumerate(difficulties):
        picked = [r for r in rows if int(r[1]) == d]
        for col, (index, low, high, bins) in enumerate(measures):
            counts = [0] * bins
            for r in picked:
                b = int((float(r[index]) - low) / (high - low) * bins)
                counts[min(max(b, 0), bins - 1)] += 1
            top = max(counts) or 1
            x0, y0 = pad + col * (cell_w + pad), pad + row * (cell_h + pad)
            for b, count in enumerate(counts):
                bar = int(count / top * (cell_h - 2))
                for x in range(x0 + b * cell_w // bins, x0 + (b + 1) * cell_w // bins - 1):
                    for y in range(y0 + cell_h - bar, y0 + cell_h):
                        pixels[(y * width + x) * 3:(y * width + x) * 3 + 3] = [40 + 10 * col, 90, 200 - 12 * row]
            for x in range(x0, x0 + cell_w):  # the axis
                pixels[((y0 + cell_h) * width + x) * 3:((y0 + cell_h) * width + x) * 3 + 3] = [0, 0, 0]
    png(folder / "histograms.png", width, height, pixels)
    print(f"histograms: {folder / 'histograms.png'} (rows: difficulty {difficulties}; columns: race 25-45 s, "
          "longest idle 0-4 s, fewest swipes 1-11)")


main()
