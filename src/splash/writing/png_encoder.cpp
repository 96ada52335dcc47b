#include "png_encoder.h"

#include <libdeflate.h>

#include <QtEndian>

#include <cstring>
#include <new>

namespace quorrin {

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t kHeaderBytes = 8 + 25 + 8; // signature, IHDR chunk, IDAT length and type
constexpr std::size_t kTrailerBytes = 4 + 12;    // IDAT CRC, IEND chunk
constexpr std::uint8_t kFilterUp = 2;

std::uint8_t* PutChunkStart(std::uint8_t* out, std::uint32_t length, const char* type)
{
    qToBigEndian(length, out);
    std::memcpy(out + 4, type, 4);
    return out + 8;
}

std::uint8_t* PutCrc(std::uint8_t* out, const std::uint8_t* typeAndData, std::size_t size)
{
    qToBigEndian(std::uint32_t(libdeflate_crc32(0, typeAndData, size)), out);
    return out + 4;
}

// One row of premultiplied ARGB32 as straight RGBA bytes.
void Unpremultiply(const QRgb* in, int width, std::uint8_t* out)
{
    for (int x = 0; x < width; ++x) {
        QRgb p = in[x];
        const unsigned alpha = qAlpha(p);
        if (alpha != 255)
            p = alpha == 0 ? 0 : qUnpremultiply(p);
        out[0] = std::uint8_t(qRed(p));
        out[1] = std::uint8_t(qGreen(p));
        out[2] = std::uint8_t(qBlue(p));
        out[3] = std::uint8_t(alpha);
        out += 4;
    }
}

} // namespace

PngEncoder::PngEncoder(int level)
    : compressor_(libdeflate_alloc_compressor(level))
{
    if (!compressor_)
        throw std::bad_alloc();
}

PngEncoder::~PngEncoder()
{
    libdeflate_free_compressor(compressor_);
}

QByteArrayView PngEncoder::Encode(const QImage& picture)
{
    if (picture.isNull())
        return {};
    if (picture.format() != QImage::Format_ARGB32_Premultiplied)
        return Encode(ToWorkingFormat(picture));
    const std::size_t size = (std::size_t(picture.width()) * 4 + 1) * std::size_t(picture.height());
    std::uint8_t* filtered = filtered_.Bytes(size);
    FilterRows(picture, filtered);
    return Compress(filtered, size, picture.width(), picture.height());
}

QByteArrayView PngEncoder::EncodeInPlace(QImage& picture)
{
    const std::size_t rowBytes = std::size_t(picture.width()) * 4 + 1;
    if (picture.isNull() || picture.format() != QImage::Format_ARGB32_Premultiplied
        || std::size_t(picture.bytesPerLine()) < rowBytes)
        return Encode(picture);
    // Row y of the result starts at y * rowBytes, never past row y of the
    // picture, which is read whole before it is overwritten.
    std::uint8_t* base = picture.bits();
    FilterRows(picture, base);
    return Compress(base, rowBytes * std::size_t(picture.height()), picture.width(), picture.height());
}

void PngEncoder::FilterRows(const QImage& picture, std::uint8_t* out)
{
    const std::size_t rowBytes = std::size_t(picture.width()) * 4 + 1;
    std::uint8_t* previous = rows_.Bytes(rowBytes * 2);
    std::uint8_t* current = previous + rowBytes;
    std::memset(previous, 0, rowBytes);
    for (int y = 0; y < picture.height(); ++y) {
        Unpremultiply(reinterpret_cast<const QRgb*>(picture.constScanLine(y)), picture.width(), current);
        std::uint8_t* row = out + std::size_t(y) * rowBytes;
        row[0] = kFilterUp;
        for (std::size_t i = 0; i + 1 < rowBytes; ++i)
            row[1 + i] = std::uint8_t(current[i] - previous[i]);
        std::swap(previous, current);
    }
}

QByteArrayView PngEncoder::Compress(const std::uint8_t* filtered, std::size_t size, int width, int height)
{
    const std::size_t bound = libdeflate_zlib_compress_bound(compressor_, size);
    std::uint8_t* out = output_.Bytes(kHeaderBytes + bound + kTrailerBytes);

    std::memcpy(out, kSignature, 8);
    std::uint8_t* header = PutChunkStart(out + 8, 13, "IHDR");
    qToBigEndian(std::uint32_t(width), header);
    qToBigEndian(std::uint32_t(height), header + 4);
    header[8] = 8;  // bits per channel
    header[9] = 6;  // RGBA
    header[10] = 0; // deflate
    header[11] = 0; // adaptive filtering, with filter types per row
    header[12] = 0; // not interlaced
    PutCrc(header + 13, out + 12, 17);

    std::uint8_t* idat = out + 8 + 25;
    std::uint8_t* data = idat + 8;
    const std::size_t compressed = libdeflate_zlib_compress(compressor_, filtered, size, data, bound);
    if (compressed == 0)
        throw std::bad_alloc();
    PutChunkStart(idat, std::uint32_t(compressed), "IDAT");
    std::uint8_t* end = PutCrc(data + compressed, idat + 4, compressed + 4);
    std::uint8_t* iend = PutChunkStart(end, 0, "IEND");
    end = PutCrc(iend, end + 4, 4);
    return QByteArrayView(out, end - out);
}

QByteArray EncodeRgbaPng(const QImage& picture)
{
    PngEncoder encoder;
    return encoder.Encode(picture).toByteArray();
}

} // namespace quorrin
