#!/usr/bin/env python3
"""Writes the engine's system font (system.rfn, made by our own tools) as a
LÖVE image font: one strip of the printable characters, each followed by a
separator column of the strip's first pixel colour.

    make_image_font.py build/stage/system/system.rfn font.png
"""
import struct
import sys
import zlib

SEPARATOR = (255, 0, 255, 255)


def read_rfn(path):
    data = open(path, "rb").read()
    assert data[:4] == b".rfn"
    version, count = struct.unpack_from("<HH", data, 4)
    offset = 256
    characters = []
    for _ in range(count):
        width, height = struct.unpack_from("<HH", data, offset)
        offset += 32
        size = width * height * (4 if version == 2 else 1)
        raw = data[offset:offset + size]
        offset += size
        if version == 2:
            pixels = [tuple(raw[i:i + 4]) for i in range(0, size, 4)]
        else:
            pixels = [(255, 255, 255, a) for a in raw]
        characters.append((width, height, pixels))
    return characters


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff)
    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in rows)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")
    open(path, "wb").write(png)


def main():
    characters = read_rfn(sys.argv[1])
    glyphs = list(range(32, 127))
    height = max(characters[c][1] for c in glyphs)
    width = 1 + sum(characters[c][0] + 1 for c in glyphs)
    rows = [[SEPARATOR] * width for _ in range(height)]
    x = 1
    for c in glyphs:
        w, h, pixels = characters[c]
        for y in range(height):
            for i in range(w):
                rows[y][x + i] = pixels[y * w + i] if y < h else (0, 0, 0, 0)
        x += w + 1
    write_png(sys.argv[2], width, height, rows)
    print("".join(chr(c) for c in glyphs))


if __name__ == "__main__":
    main()
