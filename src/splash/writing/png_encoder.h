#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>

#include "picture_memory.h"

#include <cstdint>
#include <memory>

struct libdeflate_compressor;

namespace quorrin {

// Encodes pictures as PNG files, 8 bits per channel: RGB when the picture
// is opaque, else RGBA with alpha not premultiplied; an sRGB chunk says what
// the numbers are; one IDAT chunk. Tuned for launch pictures (smooth
// backgrounds, one logo): every row takes the "up" filter, and libdeflate
// compresses the rows at once. The encoder keeps its buffers from one
// picture to the next; use one encoder per thread.
class PngEncoder {
public:
    // The compression level chosen for each picture from a trial on a sample
    // of its rows: launch pictures are either smooth (a logo on a gradient or
    // a colour), where more effort makes much smaller files at little cost,
    // or photographic, where it costs much and buys little. Against RGBA at
    // level 2 on the 37 built-in targets: a 3000 px logo on a gradient
    // encodes 23 % smaller at level 6, in 11 % fewer instructions (callgrind)
    // and about the same time (level 5: 17 % smaller, 8 % faster; level 7:
    // 28 % smaller, as many instructions as before); a logo on a photograph
    // 11 % smaller at level 1, in 47 % fewer instructions.
    static constexpr int kChosenLevel = 0;
    static constexpr int kSmoothLevel = 6;
    static constexpr int kPhotoLevel = 1;

    explicit PngEncoder(int level = kChosenLevel);
    ~PngEncoder();
    PngEncoder(const PngEncoder&) = delete;
    PngEncoder& operator=(const PngEncoder&) = delete;

    enum class Alpha {
        Auto, // RGB for an opaque picture
        Keep, // always RGBA (nine-patch pictures, whose ring Android's tools read as RGBA)
        Drop, // RGB: the picture is known to be opaque, and is not scanned for it
    };

    // The PNG data of a premultiplied ARGB32 picture, valid until the next
    // call; empty for a picture without pixels. Throws std::bad_alloc.
    QByteArrayView Encode(const QImage& picture, Alpha alpha = Alpha::Auto);

    // The same, filtering the rows inside the picture's own memory, which
    // must have at least 4 * width + 1 bytes a line: no copy of the picture
    // is made, and the picture's pixels are lost.
    QByteArrayView EncodeInPlace(QImage& picture, Alpha alpha = Alpha::Auto);

private:
    // Each row of the picture, as RGB (channels 3) or unpremultiplied RGBA
    // (4) after its "up" filter byte, into out (which may be the picture's
    // own memory).
    void FilterRows(const QImage& picture, int channels, std::uint8_t* out);
    QByteArrayView Compress(const std::uint8_t* filtered, std::size_t size, int width, int height, int channels);

    libdeflate_compressor* Compressor(int level);
    int ChooseLevel(const std::uint8_t* filtered, std::size_t rowBytes, int height);

    int level_;
    libdeflate_compressor* compressors_[13] = {}; // by level, made when first used
    PictureBuffer sample_;
    PictureBuffer filtered_;
    PictureBuffer output_;
    PictureBuffer rows_; // the previous and current unfiltered rows
};

// The picture as RGBA PNG data (one-off encoder). Empty when it has no pixels.
QByteArray EncodeRgbaPng(const QImage& picture);

} // namespace quorrin
