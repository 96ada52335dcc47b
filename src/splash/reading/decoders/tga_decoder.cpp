// Truevision TGA: colour-mapped, true-colour and greyscale pictures, raw or
// run-length encoded (image types 1, 2, 3, 9, 10, 11), with or without the
// TGA 2.0 footer.
#include "byte_reader.h"
#include "picture_decoder.h"
#include "words.h"

#include <array>
#include <cstring>
#include <vector>

namespace quorrin {

namespace {

// Decodes TGA pictures into unpremultiplied ARGB32 images. CanRead, Size and Read each parse the
// 18-byte header afresh, so the decoder keeps no state between calls. Read then goes through the
// file in order: identification field, colour map, pixel data. One lambda turns a stored pixel
// into a colour and another places it by its position in the file, so raw and run-length data
// share both.
constexpr char kFooterSignature[] = "TRUEVISION-XFILE.";
constexpr qsizetype kFooterSize = 26;

struct TgaHeader {
    int idLength = 0;
    int colorMapType = 0;
    int imageType = 0;
    int mapFirst = 0;
    int mapLength = 0;
    int mapEntryBits = 0;
    int width = 0;
    int height = 0;
    int pixelBits = 0;
    int descriptor = 0;

    // The low three bits make 9, 10 and 11 the same kinds as 1, 2 and 3; bit 3 alone marks
    // run-length encoding.
    int Kind() const { return imageType & 7; } // 1 mapped, 2 true colour, 3 grey
    bool Rle() const { return imageType & 8; }
    int AlphaBits() const { return descriptor & 0x0F; }
    bool RightToLeft() const { return descriptor & 0x10; }
    bool TopToBottom() const { return descriptor & 0x20; }
};

// Fields are read strictly in file order, since each read moves the reader on. CanRead checks that
// 18 bytes are there before it calls this.
TgaHeader ReadHeader(QByteArrayView data)
{
    ByteReader in(data);
    TgaHeader h;
    h.idLength = in.U8();
    h.colorMapType = in.U8();
    h.imageType = in.U8();
    h.mapFirst = in.U16LE();
    h.mapLength = in.U16LE();
    h.mapEntryBits = in.U8();
    in.Skip(4); // origin
    h.width = in.U16LE();
    h.height = in.U16LE();
    h.pixelBits = in.U8();
    h.descriptor = in.U8();
    return h;
}

bool Plausible(const TgaHeader& h)
{
    if (h.width == 0 || h.height == 0 || h.colorMapType > 1)
        return false;
    switch (h.imageType) {
    case 1:
    case 9:
        // A mapped picture needs its map, and its pixels are indices, so the colour depth to check
        // is that of the map entries.
        return h.colorMapType == 1 && (h.pixelBits == 8 || h.pixelBits == 16)
               && (h.mapEntryBits == 15 || h.mapEntryBits == 16 || h.mapEntryBits == 24 || h.mapEntryBits == 32);
    case 2:
    case 10:
        return h.pixelBits == 15 || h.pixelBits == 16 || h.pixelBits == 24 || h.pixelBits == 32;
    case 3:
    case 11:
        return h.pixelBits == 8 || h.pixelBits == 16;
    default:
        return false;
    }
}

bool HasFooter(QByteArrayView data)
{
    // The 18 bytes compared are the 17 characters and the terminating zero that ends the footer.
    // The size test also keeps the footer from overlapping the header.
    return data.size() >= 18 + kFooterSize
           && std::memcmp(data.data() + data.size() - 18, kFooterSignature, 18) == 0;
}

// One pixel of bits depth from little-endian bytes as ARGB.
QRgb TrueColour(const std::uint8_t* p, int bits, bool useAlpha)
{
    switch (bits) {
    case 15:
    case 16: {
        const int v = p[0] | p[1] << 8;
        // Five bits a channel, stretched so that 31 becomes 255; 16 becomes 16 * 255 / 31 = 131.
        const int r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
        const int a = bits == 16 && useAlpha ? ((v & 0x8000) ? 255 : 0) : 255;
        return qRgba(r * 255 / 31, g * 255 / 31, b * 255 / 31, a);
    }
    case 24:
        return qRgb(p[2], p[1], p[0]);
    default:
        // Only 32 bits get here, as Plausible admits no other depth. The bytes are stored blue,
        // green, red, alpha.
        return qRgba(p[2], p[1], p[0], useAlpha ? p[3] : 255);
    }
}

class TgaDecoder final : public PictureDecoder {
public:
    const char* Name() const override { return "tga"; }

    bool TakesExtension(QStringView extension) const override
    {
        // The comparison is exact, so the caller passes the extension in lower case and without
        // its dot.
        return extension == u"tga" || extension == u"icb" || extension == u"vda" || extension == u"vst";
    }

    bool CanRead(QByteArrayView data, bool byName) const override
    {
        if (data.size() < 18)
            return false;
        const TgaHeader header = ReadHeader(data);
        // The header has no signature, and other data could pass for one. Without a matching
        // extension the footer is therefore required.
        return Plausible(header) && (byName || HasFooter(data));
    }

    QSize Size(QByteArrayView data) const override
    {
        const TgaHeader header = ReadHeader(data);
        return QSize(header.width, header.height);
    }

    // The size limit is ignored: the picture is decoded whole, and Finished reduces it afterwards.
    QImage Read(QByteArrayView data, QSize) const override
    {
        const TgaHeader h = ReadHeader(data);
        if (!Plausible(h))
            throw SplashError(Words("The file is not a TGA picture of a kind that can be read."));

        ByteReader in(data, 18);
        in.Skip(h.idLength);

        // Colour map, as ARGB. A true-colour or grey picture may carry one
        // too, of any entry size; it is passed over.
        std::vector<QRgb> palette;
        if (h.colorMapType == 1 && h.Kind() != 1) {
            in.Skip(qint64(h.mapLength) * ((h.mapEntryBits + 7) / 8));
        } else if (h.colorMapType == 1) {
            const int entryBytes = (h.mapEntryBits + 7) / 8;
            const bool mapAlpha = h.mapEntryBits == 32 || (h.mapEntryBits == 16 && h.AlphaBits() == 1);
            // Slots below mapFirst stay opaque black. With mapFirst 16 and mapLength 240 there are
            // 256 slots: index 5 gives black, index 256 is refused.
            palette.resize(std::size_t(h.mapFirst) + h.mapLength, qRgb(0, 0, 0));
            for (int i = 0; i < h.mapLength; ++i)
                palette[std::size_t(h.mapFirst) + i] = TrueColour(in.Take(entryBytes), h.mapEntryBits, mapAlpha);
        }

        const int pixelBytes = (h.pixelBits + 7) / 8;
        // A 32-bit picture that declares no alpha bits is read as opaque, whatever its fourth
        // bytes hold.
        const bool useAlpha = (h.pixelBits == 32 && h.AlphaBits() > 0) || (h.pixelBits == 16 && h.AlphaBits() == 1);
        const auto decode = [&](const std::uint8_t* p) -> QRgb {
            switch (h.Kind()) {
            case 1: {
                const std::size_t index = h.pixelBits == 8 ? p[0] : std::size_t(p[0] | p[1] << 8);
                if (index >= palette.size())
                    throw SplashError(Words("A pixel names a colour the colour map does not hold."));
                return palette[index];
            }
            case 2:
                return TrueColour(p, h.pixelBits, useAlpha);
            default: // grey, with alpha in the second byte of a 16-bit pixel
                return qRgba(p[0], p[0], p[0], h.pixelBits == 16 && h.AlphaBits() > 0 ? p[1] : 255);
            }
        };

        // The file must be able to hold every pixel before they are allocated:
        // raw, all of them; compressed, at least one packet per 128.
        const qint64 count = qint64(h.width) * h.height;
        // For 640 x 480 at 24 bits, raw data need 921600 bytes, but run-length data may need only
        // 2400 packets of 4 bytes, 9600 in all.
        const qint64 leastBytes = h.Rle() ? (count + 127) / 128 * (1 + pixelBytes) : count * pixelBytes;
        if (leastBytes > in.Remaining())
            ByteReader::Truncated();
        CheckDecodeMemory(count * 4, QStringLiteral("%1 x %2 pixels").arg(h.width).arg(h.height));
        QImage image(h.width, h.height, QImage::Format_ARGB32);
        if (image.isNull())
            throw std::bad_alloc();
        image.fill(0);
        // Pixels come in file order; each goes straight to its place.
        const auto put = [&](qint64 i, QRgb value) {
            const int y = int(i / h.width);
            const int x = int(i % h.width);
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(h.TopToBottom() ? y : h.height - 1 - y));
            line[h.RightToLeft() ? h.width - 1 - x : x] = value;
        };
        if (!h.Rle()) {
            const std::uint8_t* p = in.Take(count * pixelBytes);
            for (qint64 i = 0; i < count; ++i)
                put(i, decode(p + i * pixelBytes));
        } else {
            qint64 i = 0;
            while (i < count) {
                const int packet = in.U8();
                // The low seven bits hold the length less one: 0x83 repeats one pixel 4 times,
                // 0x03 precedes 4 separate pixels. A packet may run on into the next row, but the
                // cut to count - i stops the last one from writing past the picture.
                const qint64 run = std::min<qint64>((packet & 0x7F) + 1, count - i);
                if (packet & 0x80) {
                    const QRgb value = decode(in.Take(pixelBytes));
                    for (qint64 k = 0; k < run; ++k)
                        put(i + k, value);
                } else {
                    const std::uint8_t* p = in.Take(run * pixelBytes);
                    for (qint64 k = 0; k < run; ++k)
                        put(i + k, decode(p + k * pixelBytes));
                }
                i += run;
            }
        }
        return image;
    }
};

} // namespace

std::unique_ptr<PictureDecoder> MakeTgaDecoder()
{
    return std::make_unique<TgaDecoder>();
}

} // namespace quorrin
