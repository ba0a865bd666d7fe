# SPDX-License-Identifier: GPL-3.0-or-later
"""The little of PNG the browser test needs: reading the program's screenshots (8-bit, indexed
or RGB(A), not interlaced) as rows of 0xRRGGBB, and writing such rows, for a failing case."""
import struct
import zlib


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def read(path):
    """Returns (width, height, [0xRRGGBB, ...] row by row)."""
    with open(path, "rb") as f:
        return read_bytes(f.read(), path)


def read_bytes(data, path="the image"):
    """As read, of the PNG file's bytes."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + ": not a PNG")
    pos, idat, palette = 8, b"", None
    w = h = depth = ctype = interlace = None
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        pos += 12 + n
        if kind == b"IHDR":
            w, h, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = [(body[i] << 16) | (body[i + 1] << 8) | body[i + 2]
                       for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    channels = {3: 1, 2: 3, 6: 4}.get(ctype)
    if depth != 8 or interlace or channels is None or (ctype == 3 and not palette):
        raise ValueError(path + ": a kind of PNG this reader does not take")
    raw = zlib.decompress(idat)
    stride = w * channels
    prev = bytearray(stride)
    pixels = []
    for y in range(h):
        filt = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if filt == 1:
                line[i] = (line[i] + a) & 255
            elif filt == 2:
                line[i] = (line[i] + b) & 255
            elif filt == 3:
                line[i] = (line[i] + ((a + b) >> 1)) & 255
            elif filt == 4:
                line[i] = (line[i] + _paeth(a, b, c)) & 255
        prev = line
        if ctype == 3:
            pixels.extend(palette[v] for v in line)
        else:
            pixels.extend((line[i] << 16) | (line[i + 1] << 8) | line[i + 2]
                          for i in range(0, stride, channels))
    return w, h, pixels


def write(path, w, h, pixels):
    """Writes 0xRRGGBB pixels as an RGB PNG."""
    rows = bytearray()
    for y in range(h):
        rows.append(0)
        for p in pixels[y * w:(y + 1) * w]:
            rows += bytes(((p >> 16) & 255, (p >> 8) & 255, p & 255))

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + chunk(b"IEND", b""))
