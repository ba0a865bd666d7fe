#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the page's icons at the sizes an installed page asks for, from the program's scalable
icon. That icon is pixel art traced into rectangles, so it is drawn here pixel by pixel, each
pixel taking the colour under its centre: the edges stay as sharp as the drawn icons'.

    icons.py ICON.svg SIZE:OUT.png...
"""
import os
import re
import struct
import sys
import zlib

RECT = re.compile(r'<rect x="(\d+)" y="(\d+)" width="(\d+)" height="(\d+)" fill="#([0-9A-Fa-f]{6})"/>')
VIEW = re.compile(r'viewBox="0 0 (\d+) (\d+)"')


def read_svg(path):
    """The icon as rows of RGBA byte strings, one source pixel a cell (None: transparent)."""
    with open(path) as f:
        text = f.read()
    m = VIEW.search(text)
    if not m:
        raise SystemExit(path + ": no viewBox")
    w, h = int(m.group(1)), int(m.group(2))
    grid = [[None] * w for _ in range(h)]
    rects = RECT.findall(text)
    if not rects:
        raise SystemExit(path + ": no rectangles")
    for x, y, rw, rh, colour in rects:
        x, y, rw, rh = int(x), int(y), int(rw), int(rh)
        if x + rw > w or y + rh > h:
            raise SystemExit(path + ": a rectangle outside the picture")
        px = bytes.fromhex(colour) + b"\xff"
        for yy in range(y, y + rh):
            grid[yy][x:x + rw] = [px] * rw
    return w, h, grid


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + \
        struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


def write_png(path, size, w, h, grid):
    clear = b"\0\0\0\0"
    rows = []
    for y in range(size):
        src = grid[(2 * y + 1) * h // (2 * size)]
        rows.append(b"\0" + b"".join(src[(2 * x + 1) * w // (2 * size)] or clear
                                     for x in range(size)))
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    w, h, grid = read_svg(sys.argv[1])
    for arg in sys.argv[2:]:
        size, out = arg.split(":", 1)
        write_png(out, int(size), w, h, grid)


if __name__ == "__main__":
    main()
