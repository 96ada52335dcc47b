#!/usr/bin/env bash
# Remakes the small test pictures of this folder from one 32 x 24 picture:
# red, green and blue quadrants at the top left, top right and bottom left;
# at the bottom right half-transparent red, then fully transparent (white
# where a format holds no transparency). Needs Debian's python3-pil,
# imagemagick, libopenjp2-tools and libimage-exiftool-perl.
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

/usr/bin/python3 - "$tmp" <<'PY'
import sys
from PIL import Image
tmp = sys.argv[1]

def quadrants(w, h, alpha=True):
    im = Image.new("RGBA", (w, h))
    px = im.load()
    for y in range(h):
        for x in range(w):
            if y < h // 2:
                px[x, y] = (255, 0, 0, 255) if x < w // 2 else (0, 255, 0, 255)
            elif x < w // 2:
                px[x, y] = (0, 0, 255, 255)
            elif not alpha:
                px[x, y] = (255, 255, 255, 255)
            else:
                px[x, y] = (255, 0, 0, 128) if x < w * 3 // 4 else (0, 0, 0, 0)
    return im

rgba = quadrants(32, 24)
rgb = quadrants(32, 24, alpha=False).convert("RGB")
rgba.save(f"{tmp}/rgba.png")
rgb.save(f"{tmp}/rgb.png")
rgba.save("png.png", optimize=True)
rgb.save("jpeg.jpg", quality=95, subsampling=0)
# Stored lying on its side; EXIF orientation 6 tells viewers to turn it upright.
exif = Image.Exif()
exif[0x0112] = 6
rgb.rotate(90, expand=True).save("jpeg-exif-rotated.jpg", quality=95, subsampling=0, exif=exif)
rgb.save("bmp.bmp")
rgba.save("tiff.tif", compression="tiff_deflate")
rgba.save("tga-footer.tga")                       # TGA 2.0, with its footer
rgba.save("tga-rle.tga", compression="tga_rle")   # run-length encoded
# Apple icon: one 16 x 16 PNG entry ("icp4") of the picture.
import io, struct
png = io.BytesIO()
quadrants(16, 16).save(png, "PNG")
entry = b"icp4" + struct.pack(">I", 8 + len(png.getvalue())) + png.getvalue()
open("icns.icns", "wb").write(b"icns" + struct.pack(">I", 8 + len(entry)) + entry)
PY

# GIF with one transparent colour.
convert "$tmp/rgba.png" -channel A -threshold 50% +channel gif.gif
# TGA without a footer, as many programs write it: the footer cut off.
head -c -26 tga-footer.tga > tga-plain.tga
# Photoshop documents: raw RGB, RLE with transparency, 16 bits per channel.
convert "$tmp/rgb.png" -compress none psd-raw.psd
convert "$tmp/rgba.png" -compress RLE psd-rle-alpha.psd
convert "$tmp/rgba.png" -evaluate multiply 1 -depth 16 -compress RLE psd-16bit.psd
# JPEG 2000, lossless, as a JP2 file and as a raw codestream.
opj_compress -n 3 -i "$tmp/rgba.png" -o jp2.jp2 >/dev/null
opj_compress -n 3 -i "$tmp/rgb.png" -o j2k.j2k >/dev/null
# JPEG 2000 wider than the largest bitmap with a single resolution level, so
# that it cannot be reduced while it is decoded.
/usr/bin/python3 -c 'import sys; sys.stdout.buffer.write(b"P5\n16400 1\n255\n" + bytes([128]) * 16400)' > "$tmp/wide.pgm"
opj_compress -n 1 -i "$tmp/wide.pgm" -o j2k-wide-one-level.j2k >/dev/null
ls -l
# svg.svg is written by hand: the same picture as four rectangles.
