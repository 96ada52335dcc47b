// The common PNG files, RGB or RGBA at 8 or 16 bits a channel without
// interlacing, decoded straight into the compositor's premultiplied format
// with libdeflate: a large logo loads several times faster than through a
// general decoder and a conversion. Other PNG files go to Qt's reader.
#include "byte_reader.h"
#include "picture_decoder.h"
#include "picture_memory.h"
#include "words.h"

#include <QBuffer>
#include <QImageReader>
#include <QRgba64>
#include <QtEndian>

#include <libdeflate.h>

#include <algorithm>
#include <cstdlib>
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
    int compression = 0;
    int filter = 0;
    int interlace = 0;
    int channels() const { return colourType == 6 ? 4 : 3; }
    int bytesPerPixel() const { return channels() * (bitDepth / 8); }
};

PngHeader ReadHeader(QByteArrayView data)
{
    ByteReader in(data, 8);
    in.Skip(4);
    if (std::memcmp(in.Take(4), "IHDR", 4) != 0)
        throw SplashError(Words("The PNG file has no header."));
    PngHeader h;
    h.width = int(std::min<std::uint32_t>(in.U32BE(), 0x7FFFFFFF));
    h.height = int(std::min<std::uint32_t>(in.U32BE(), 0x7FFFFFFF));
    h.bitDepth = in.U8();
    h.colourType = in.U8();
    h.compression = in.U8();
    h.filter = in.U8();
    h.interlace = in.U8();
    return h;
}

[[noreturn]] void Damaged(const QString& what)
{
    throw SplashError(Words("The PNG file is damaged: %1.").arg(what));
}

QString ChunkName(const std::uint8_t* type)
{
    QString name;
    for (int i = 0; i < 4; ++i)
        name += (type[i] >= 0x20 && type[i] < 0x7F) ? QChar(type[i]) : QChar(u'?');
    return name;
}

// The compressed data of every IDAT chunk, in order, checked as libpng checks
// them: a damaged critical chunk or one of an unknown kind is an error; a
// damaged ancillary chunk is passed over, as any ancillary chunk is here.
std::vector<std::uint8_t> PictureData(QByteArrayView data)
{
    std::vector<std::uint8_t> compressed;
    ByteReader in(data, 8);
    for (bool first = true;; first = false) {
        const std::uint32_t length = in.U32BE();
        if (length > 0x7FFFFFFFu)
            Damaged(Words("a chunk is longer than PNG allows"));
        const std::uint8_t* type = in.Take(4);
        const std::uint8_t* body = in.Take(length);
        const std::uint32_t crc = in.U32BE();
        const bool critical = !(type[0] & 0x20);
        const bool isIhdr = std::memcmp(type, "IHDR", 4) == 0;
        if (first != isIhdr)
            Damaged(Words("the header is not the first chunk"));
        if (critical && libdeflate_crc32(libdeflate_crc32(0, type, 4), body, length) != crc)
            Damaged(Words("the %1 chunk fails its check").arg(ChunkName(type)));
        if (isIhdr) {
            if (length != 13)
                Damaged(Words("the header has the wrong length"));
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            compressed.insert(compressed.end(), body, body + length);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            return compressed;
        } else if (critical && std::memcmp(type, "PLTE", 4) != 0) {
            Damaged(Words("it holds a critical chunk of an unknown kind (%1)").arg(ChunkName(type)));
        }
    }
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
        throw SplashError(Words("The PNG data are damaged (unknown filter %1).").arg(type));
    }
}

std::uint16_t Sample16(const std::uint8_t* p)
{
    return std::uint16_t(p[0] << 8 | p[1]);
}

// One unfiltered row as premultiplied pixels. 16-bit samples are reduced as
// Qt converts its 16-bit pictures (premultiplied at 16 bits, then rounded),
// so that a logo shows the same pixels whichever reader takes it.
void ToPixels(const std::uint8_t* p, const PngHeader& h, QRgb* out)
{
    const int width = h.width;
    if (h.bitDepth == 16 && h.colourType == 6) {
        for (int x = 0; x < width; ++x, p += 8)
            out[x] = QRgba64::fromRgba64(Sample16(p), Sample16(p + 2), Sample16(p + 4), Sample16(p + 6))
                         .premultiplied()
                         .toArgb32();
    } else if (h.bitDepth == 16) {
        for (int x = 0; x < width; ++x, p += 6)
            out[x] = QRgba64::fromRgba64(Sample16(p), Sample16(p + 2), Sample16(p + 4), 65535).toArgb32();
    } else if (h.colourType == 6) {
        for (int x = 0; x < width; ++x, p += 4)
            out[x] = qPremultiply(qRgba(p[0], p[1], p[2], p[3]));
    } else {
        for (int x = 0; x < width; ++x, p += 3)
            out[x] = qRgb(p[0], p[1], p[2]);
    }
}

// What the chunks before the picture data say about reading its colours:
// PNG keeps them all there. Damage is left for Read to report.
struct ColourChunks {
    bool transparency = false; // tRNS
    bool profile = false;      // iCCP
    bool srgb = false;         // sRGB
    qint64 gamma = -1;         // gAMA, 100000 times the gamma
    QByteArrayView chromaticities; // cHRM
};

ColourChunks ReadColourChunks(QByteArrayView data)
{
    ColourChunks found;
    qsizetype at = 8;
    while (at + 8 <= data.size()) {
        const auto* head = reinterpret_cast<const std::uint8_t*>(data.data()) + at;
        const qint64 length = qint64(head[0]) << 24 | head[1] << 16 | head[2] << 8 | head[3];
        const QByteArrayView type = data.sliced(at + 4, 4);
        if (type == "IDAT" || type == "IEND" || length > data.size() - at - 12)
            break;
        const QByteArrayView body = data.sliced(at + 8, qsizetype(length));
        if (type == "tRNS")
            found.transparency = true;
        else if (type == "iCCP")
            found.profile = true;
        else if (type == "sRGB")
            found.srgb = true;
        else if (type == "gAMA" && length == 4)
            found.gamma = qFromBigEndian<quint32>(body.data());
        else if (type == "cHRM" && length == 32)
            found.chromaticities = body;
        at += 12 + qsizetype(length);
    }
    return found;
}

// Whether the colours are sRGB: said so, or left unsaid, or given as sRGB's
// gamma (1 / 2.2) and primaries, as many programs write sRGB pictures.
bool SrgbColours(const ColourChunks& chunks)
{
    if (chunks.profile)
        return false;
    if (chunks.srgb)
        return true;
    if (chunks.gamma >= 0 && chunks.gamma != 45455)
        return false;
    if (!chunks.chromaticities.isEmpty()) {
        constexpr qint64 kSrgb[8] = {31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000};
        for (int i = 0; i < 8; ++i)
            if (std::abs(qint64(qFromBigEndian<quint32>(chunks.chromaticities.data() + 4 * i)) - kSrgb[i]) > 10)
                return false;
    }
    return true;
}

QImage ReadWithQt(QByteArrayView data)
{
    QByteArray bytes = QByteArray::fromRawData(data.data(), data.size());
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    reader.setAllocationLimit(int(kDecodeMemoryLimit >> 20));
    const QSize size = reader.size();
    QImage image = reader.read();
    // A reader that could not get memory says only that it failed.
    if (image.isNull() && size.isValid() && QImage(size, QImage::Format_ARGB32).isNull())
        throw std::bad_alloc();
    if (image.isNull())
        throw SplashError(Words("The PNG picture data are damaged: %1").arg(reader.errorString()));
    return image;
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
        // Palettes, grey, interlacing and colour keys are Qt's, and
        // so are pictures in a colour space of their own (an ICC profile, or
        // primaries or a gamma without an sRGB chunk), which are converted.
        const ColourChunks chunks = ReadColourChunks(data);
        return (h.bitDepth == 8 || h.bitDepth == 16) && (h.colourType == 2 || h.colourType == 6) && h.interlace == 0
               && !chunks.transparency && SrgbColours(chunks) && h.width > 0 && h.height > 0;
    }

    QSize Size(QByteArrayView data) const override
    {
        const PngHeader h = ReadHeader(data);
        return QSize(h.width, h.height);
    }

    QImage Read(QByteArrayView data, QSize) const override
    {
        const PngHeader h = ReadHeader(data);
        const int bpp = h.bytesPerPixel();
        const std::size_t rowBytes = std::size_t(h.width) * std::size_t(bpp);

        if (h.compression != 0)
            Damaged(Words("unknown compression method %1").arg(h.compression));
        if (h.filter != 0)
            Damaged(Words("unknown filter method %1").arg(h.filter));
        const std::vector<std::uint8_t> compressed = PictureData(data);

        const std::size_t lineBytes = rowBytes + 1; // with the filter byte
        const std::size_t filteredSize = lineBytes * std::size_t(h.height);
        // Deflate packs at most 1032 bytes into one: data that cannot hold
        // the rows are refused before the rows are allocated.
        if (compressed.size() < filteredSize / 1032)
            throw SplashError(Words("The PNG picture data are damaged or cut short."));
        // The rows are inflated into the picture's own memory, at its end,
        // and unfiltered from the top: row y of the pixels never reaches the
        // rows after y, which are still to be read (an 8-bit RGB row is
        // shorter than its pixels, and the slack at the start is exactly
        // enough). A large logo takes its size in fresh memory once, not twice.
        const std::size_t pictureBytes = std::size_t(h.width) * 4 * std::size_t(h.height);
        const std::size_t memoryBytes = std::max(filteredSize, pictureBytes);
        if (qint64(memoryBytes) > kDecodeMemoryLimit)
            return ReadWithQt(data);
        PictureMemory memory = AllocatePictureMemory(memoryBytes);
        std::uint8_t* filtered = memory.get() + (memoryBytes - filteredSize);
        libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
        if (!decompressor)
            throw std::bad_alloc();
        std::size_t actual = 0;
        const libdeflate_result result = libdeflate_zlib_decompress(decompressor, compressed.data(), compressed.size(),
                                                                    filtered, filteredSize, &actual);
        libdeflate_free_decompressor(decompressor);
        // A stream that holds more than the rows need is valid PNG; the
        // general decoder reads it, as libpng does.
        if (result == LIBDEFLATE_INSUFFICIENT_SPACE)
            return ReadWithQt(data);
        if (result != LIBDEFLATE_SUCCESS || actual != filteredSize)
            throw SplashError(Words("The PNG picture data are damaged or cut short."));

        // The row being unfiltered and the one above it, unfiltered.
        std::vector<std::uint8_t> lines(2 * lineBytes, 0);
        std::uint8_t* current = lines.data();
        std::uint8_t* previous = current + lineBytes;
        for (int y = 0; y < h.height; ++y) {
            std::memcpy(current, filtered + std::size_t(y) * lineBytes, lineBytes);
            Unfilter(current[0], current + 1, previous + 1, rowBytes, bpp);
            ToPixels(current + 1, h, reinterpret_cast<QRgb*>(memory.get() + std::size_t(y) * std::size_t(h.width) * 4));
            std::swap(current, previous);
        }
        ShrinkPictureMemory(memory, pictureBytes); // 16-bit rows took twice the picture
        return PictureOver(std::move(memory), QSize(h.width, h.height));
    }
};

} // namespace

std::unique_ptr<PictureDecoder> MakePngDecoder()
{
    return std::make_unique<PngDecoder>();
}

} // namespace quorrin
