#!/usr/bin/env python3
"""Writes a valid 16384 x 16384 RGB PNG of one colour (about 1 MB): decoding
it takes more than 1 GiB, which a test's memory limit refuses."""
import struct
import sys
import zlib

SIDE = 16384


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def main(path):
    compressor = zlib.compressobj(9)
    row = b"\0" + b"\x33\x66\x99" * SIDE
    data = b"".join(compressor.compress(row) for _ in range(SIDE)) + compressor.flush()
    header = struct.pack(">IIBBBBB", SIDE, SIDE, 8, 2, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", data) + chunk(b"IEND", b""))


if __name__ == "__main__":
    main(sys.argv[1])
