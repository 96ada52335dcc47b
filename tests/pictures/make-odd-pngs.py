#!/usr/bin/env python3
"""Writes png-odd/: small PNG files that are valid but unusual in how they
are put together (split and empty data chunks, every row filter, ancillary
chunks, stored deflate blocks, data after the rows or after the end). Every
reader must show the same pixels for each."""
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "png-odd")


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def pixels(width, height, channels):
    return [[bytes(((x * 37 + y * 91 + c * 53) ^ (x * y)) & 0xFF for c in range(channels)) for x in range(width)]
            for y in range(height)]


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else (b if pb <= pc else c)


def filtered(rows, channels, filters):
    out = b""
    previous = bytes(len(rows[0]) * channels)
    for y, row in enumerate(rows):
        raw = b"".join(row)
        kind = filters[y % len(filters)]
        line = bytearray()
        for i, value in enumerate(raw):
            left = raw[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            predictor = [0, left, up, (left + up) // 2, paeth(left, up, corner)][kind]
            line.append((value - predictor) & 0xFF)
        out += bytes([kind]) + bytes(line)
        previous = raw
    return out


def png(width, height, channels, idat_chunks, before=b"", after=b"", tail=b"", depth=8):
    colour = 6 if channels == 4 else 2
    header = chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, 0))
    return (b"\x89PNG\r\n\x1a\n" + header + before + b"".join(chunk(b"IDAT", c) for c in idat_chunks) + after
            + chunk(b"IEND", b"") + tail)


def write(name, data):
    with open(os.path.join(OUT, name), "wb") as out:
        out.write(data)


def main():
    os.makedirs(OUT, exist_ok=True)
    rgba = pixels(13, 7, 4)
    data = zlib.compress(filtered(rgba, 4, [0, 1, 2, 3, 4]))
    write("every-filter.png", png(13, 7, 4, [data]))
    pieces = [data[i:i + 5] for i in range(0, len(data), 5)]
    write("split-data.png", png(13, 7, 4, pieces[:2] + [b""] + pieces[2:]))
    text = chunk(b"tEXt", b"Comment\x00odd but valid") + chunk(b"pHYs", struct.pack(">IIB", 2835, 2835, 1))
    write("ancillary-chunks.png", png(13, 7, 4, [data], before=text, after=chunk(b"tIME", struct.pack(">HBBBBB", 2026, 12, 14, 12, 0, 0))))
    write("stored-blocks.png", png(13, 7, 4, [zlib.compress(filtered(rgba, 4, [4, 3]), 0)]))
    write("data-after-rows.png", png(13, 7, 4, [zlib.compress(filtered(rgba, 4, [2]) + bytes(40))]))
    write("bytes-after-end.png", png(13, 7, 4, [data], tail=b"trailing bytes"))
    # RGB rows are shorter than the pixels they become: a reader that
    # unfilters in the pixels' memory must not overwrite rows still to come.
    write("every-filter-rgb.png", png(13, 7, 3, [zlib.compress(filtered(pixels(13, 7, 3), 3, [0, 1, 2, 3, 4]))]))
    write("wide-rgb.png", png(257, 33, 3, [zlib.compress(filtered(pixels(257, 33, 3), 3, [4, 2, 3, 1]))]))
    # 16 bits a channel: every filter over 8- and 6-byte pixels, and alphas
    # from 0 to 65535, reduced to 8 bits as Qt reduces them.
    rgba16 = pixels(61, 9, 8)
    rgba16[0][0] = bytes([0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xFF, 0xFF])
    rgba16[0][1] = bytes([0xFF, 0xFF, 0x80, 0x00, 0x00, 0x01, 0x00, 0x00])
    write("every-filter-rgba16.png", png(61, 9, 4, [zlib.compress(filtered(rgba16, 8, [0, 1, 2, 3, 4]))], depth=16))
    write("every-filter-rgb16.png",
          png(61, 9, 3, [zlib.compress(filtered(pixels(61, 9, 6), 6, [4, 3, 2, 1, 0]))], depth=16))
    rgb = pixels(1, 300, 3)
    write("one-column-rgb.png", png(1, 300, 3, [zlib.compress(filtered(rgb, 3, [1, 2, 3, 4, 0]), 9)]))
    write("one-pixel.png", png(1, 1, 4, [zlib.compress(b"\x00\x10\x20\x30\x40")]))


if __name__ == "__main__":
    main()
