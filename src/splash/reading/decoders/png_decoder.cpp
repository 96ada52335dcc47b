// The common PNG files, 8 bits per channel RGB or RGBA without interlacing,
// decoded straight into the compositor's premultiplied format with
// libdeflate: a large logo loads several times faster than through a
// general decoder and a conversion. Other PNG files go to Qt's reader.
#include "byte_reader.h"
#include "picture_decoder.h"
#include "picture_memory.h"

#include <libdeflate.h>

#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace quorrin {

namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

struct PngHeader {
    int width = 0;
    int height = 0;
    int bitDepth = 0;
    int colourType = 0;
    int interlace = 0;
    int channels() const { return colourType == 6 ? 4 : 3; }
};

PngHeader ReadHeader(QByteArrayView data)
{
    ByteReader in(data, 8);
    in.Skip(4);
    if (std::memcmp(in.Take(4), "IHDR", 4) != 0)
        throw PictureFormatError{QStringLiteral("The PNG file has no header.")};
    PngHeader h;
    h.width = int(std::min<std::uint32_t>(in.U32BE(), 0x7FFFFFFF));
    h.height = int(std::min<std::uint32_t>(in.U32BE(), 0x7FFFFFFF));
    h.bitDepth = in.U8();
    h.colourType = in.U8();
    in.Skip(2);
    h.interlace = in.U8();
    return h;
}

int Paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
}

// Undoes the filter of one row in place; previous is the row above,
// unfiltered (zeros for the first row).
void Unfilter(int type, std::uint8_t* row, const std::uint8_t* previous, std::size_t size, int bpp)
{
    switch (type) {
    case 0:
        break;
    case 1:
        for (std::size_t i = std::size_t(bpp); i < size; ++i)
            row[i] = std::uint8_t(row[i] + row[i - bpp]);
        break;
    case 2:
        for (std::size_t i = 0; i < size; ++i)
            row[i] = std::uint8_t(row[i] + previous[i]);
        break;
    case 3:
        for (std::size_t i = 0; i < size; ++i) {
            const int left = i >= std::size_t(bpp) ? row[i - bpp] : 0;
            row[i] = std::uint8_t(row[i] + ((left + previous[i]) >> 1));
        }
        break;
    case 4:
        for (std::size_t i = 0; i < size; ++i) {
            const bool first = i < std::size_t(bpp);
            row[i] = std::uint8_t(row[i] + Paeth(first ? 0 : row[i - bpp], previous[i], first ? 0 : previous[i - bpp]));
        }
        break;
    default:
        throw PictureFormatError{QStringLiteral("The PNG data are damaged (unknown filter %1).").arg(type)};
    }
}

class PngDecoder final : public PictureDecoder {
public:
    const char* Name() const override { return "png"; }

    bool TakesExtension(QStringView extension) const override { return extension == u"png"; }

    bool CanRead(QByteArrayView data, bool) const override
    {
        if (data.size() < 33 || std::memcmp(data.data(), kSignature, 8) != 0)
            return false;
        const PngHeader h = ReadHeader(data);
        // Palettes, grey, 16 bits, interlacing and colour keys are Qt's.
        return h.bitDepth == 8 && (h.colourType == 2 || h.colourType == 6) && h.interlace == 0
               && !data.contains(QByteArrayView("tRNS")) && h.width > 0 && h.height > 0;
    }

    QSize Size(QByteArrayView data) const override
    {
        const PngHeader h = ReadHeader(data);
        return QSize(h.width, h.height);
    }

    QImage Read(QByteArrayView data, QSize) const override
    {
        const PngHeader h = ReadHeader(data);
        const int bpp = h.channels();
        const std::size_t rowBytes = std::size_t(h.width) * std::size_t(bpp);

        // The compressed data of every IDAT chunk, in order.
        std::vector<std::uint8_t> compressed;
        ByteReader in(data, 8);
        bool ended = false;
        while (!ended) {
            const std::uint32_t length = in.U32BE();
            const std::uint8_t* type = in.Take(4);
            const std::uint8_t* body = in.Take(length);
            in.Skip(4); // CRC; the zlib checksum guards the picture data
            if (std::memcmp(type, "IDAT", 4) == 0)
                compressed.insert(compressed.end(), body, body + length);
            else if (std::memcmp(type, "IEND", 4) == 0)
                ended = true;
        }

        const std::size_t filteredSize = (rowBytes + 1) * std::size_t(h.height);
        const PictureMemory filtered = AllocatePictureMemory(filteredSize);
        libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
        if (!decompressor)
            throw std::bad_alloc();
        std::size_t actual = 0;
        const libdeflate_result result = libdeflate_zlib_decompress(decompressor, compressed.data(), compressed.size(),
                                                                    filtered.get(), filteredSize, &actual);
        libdeflate_free_decompressor(decompressor);
        if (result != LIBDEFLATE_SUCCESS || actual != filteredSize)
            throw PictureFormatError{QStringLiteral("The PNG picture data are damaged or cut short.")};

        QImage image = NewPicture(QSize(h.width, h.height));
        std::vector<std::uint8_t> zeros(rowBytes, 0);
        const std::uint8_t* previous = zeros.data();
        for (int y = 0; y < h.height; ++y) {
            std::uint8_t* row = filtered.get() + std::size_t(y) * (rowBytes + 1);
            Unfilter(row[0], row + 1, previous, rowBytes, bpp);
            const std::uint8_t* p = row + 1;
            auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
            if (bpp == 4) {
                for (int x = 0; x < h.width; ++x, p += 4)
                    out[x] = qPremultiply(qRgba(p[0], p[1], p[2], p[3]));
            } else {
                for (int x = 0; x < h.width; ++x, p += 3)
                    out[x] = qRgb(p[0], p[1], p[2]);
            }
            previous = row + 1;
        }
        return image;
    }
};

} // namespace

std::unique_ptr<PictureDecoder> MakePngDecoder()
{
    return std::make_unique<PngDecoder>();
}

} // namespace quorrin
