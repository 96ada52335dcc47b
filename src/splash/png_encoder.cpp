/*
 * Encodes a picture as PNG into a byte array through libpng. EncodeRgbaPng owns the array and the
 * libpng structures, WriteRows makes the calls that can fail, and WriteData appends the output. An
 * error jumps back into WriteRows, which returns false, so the structures are destroyed on one
 * path and partial data are dropped.
 */
#include "png_encoder.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <new>

namespace quorrin {

namespace {

struct Output {
    QByteArray* data;
    bool failed = false;
};

void WriteData(png_structp png, png_bytep bytes, png_size_t length)
{
    auto* output = static_cast<Output*>(png_get_io_ptr(png));
    try {
        // An exception must not pass through libpng's C code, so it is turned into a flag.
        // png_error is called after the catch block has ended, since its longjmp would skip the
        // exception's cleanup.
        output->data->append(reinterpret_cast<const char*>(bytes), qsizetype(length));
    } catch (const std::bad_alloc&) {
        output->failed = true;
    }
    if (output->failed)
        png_error(png, "out of memory");
}

// Passed because libpng would otherwise use its default flush, which takes the io pointer for a
// FILE.
void Flush(png_structp) {}

// Kept free of objects with destructors: libpng reports errors by longjmp.
bool WriteRows(png_structp png, png_infop info, const QImage& rgba)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, png_uint_32(rgba.width()), png_uint_32(rgba.height()), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Storing the difference from the row above turns areas that are constant downwards into runs
    // of zeros, which Z_RLE packs quickly.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_compression_level(png, 1);
    png_set_compression_strategy(png, Z_RLE);
    png_write_info(png, info);
    for (int y = 0; y < rgba.height(); ++y)
        png_write_row(png, rgba.constScanLine(y));
    png_write_end(png, info);
    return true;
}

} // namespace

QByteArray EncodeRgbaPng(const QImage& picture)
{
    if (picture.isNull())
        return QByteArray();
    const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
    if (rgba.isNull())
        return QByteArray();

    QByteArray data;
    // A first guess of one byte for eight pixels: 480 x 320 reserves 19200 + 1024 = 20224 bytes.
    // The array still grows when needed.
    data.reserve(qsizetype(rgba.width()) * rgba.height() / 8 + 1024);
    Output output{&data};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return QByteArray();
    png_infop info = png_create_info_struct(png);
    bool written = false;
    if (info) {
        png_set_write_fn(png, &output, WriteData, Flush);
        written = WriteRows(png, info, rgba);
    }
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return written && !output.failed ? data : QByteArray();
}

} // namespace quorrin
