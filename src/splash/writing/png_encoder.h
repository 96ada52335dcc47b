#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>

#include "picture_memory.h"

#include <cstdint>
#include <memory>

struct libdeflate_compressor;

namespace quorrin {

// Encodes pictures as RGBA PNG files, 8 bits per channel, alpha not
// premultiplied, in one IDAT chunk. Tuned for launch pictures (smooth
// backgrounds, one logo): every row takes the "up" filter, and libdeflate
// compresses the rows at once. The encoder keeps its buffers from one
// picture to the next; use one encoder per thread.
class PngEncoder {
public:
    static constexpr int kDefaultLevel = 2; // the best speed for size measured on launch pictures

    explicit PngEncoder(int level = kDefaultLevel);
    ~PngEncoder();
    PngEncoder(const PngEncoder&) = delete;
    PngEncoder& operator=(const PngEncoder&) = delete;

    // The PNG data of a premultiplied ARGB32 picture, valid until the next
    // call; empty for a picture without pixels. Throws std::bad_alloc.
    QByteArrayView Encode(const QImage& picture);

    // The same, filtering the rows inside the picture's own memory, which
    // must have at least 4 * width + 1 bytes a line: no copy of the picture
    // is made, and the picture's pixels are lost.
    QByteArrayView EncodeInPlace(QImage& picture);

private:
    // Each row of the picture unpremultiplied, as straight RGBA after its
    // "up" filter byte, into out (which may be the picture's own memory).
    void FilterRows(const QImage& picture, std::uint8_t* out);
    QByteArrayView Compress(const std::uint8_t* filtered, std::size_t size, int width, int height);

    libdeflate_compressor* compressor_;
    PictureBuffer filtered_;
    PictureBuffer output_;
    PictureBuffer rows_; // the previous and current unfiltered rows
};

// The picture as PNG data (one-off encoder). Empty when it has no pixels.
QByteArray EncodeRgbaPng(const QImage& picture);

} // namespace quorrin
