// Photoshop documents (PSD, and PSB large documents): the merged picture that
// Photoshop stores after the layers, 8 or 16 bits per channel, in RGB,
// greyscale or indexed colour, raw or PackBits-compressed, with its
// transparency when the document has one. Layers are not composed here.
#include "byte_reader.h"
#include "picture_decoder.h"
#include "words.h"

#include <cstring>
#include <vector>

namespace quorrin {

namespace {

// Values of the mode field in the header. Read accepts Rgb, Grayscale and Indexed; the other names
// serve ModeName when a document is refused.
enum ColorMode { Bitmap = 0, Grayscale = 1, Indexed = 2, Rgb = 3, Cmyk = 4, Multichannel = 7, Duotone = 8, Lab = 9 };

struct PsdHeader {
    int version = 0; // 1 PSD, 2 PSB
    int channels = 0;
    int width = 0;
    int height = 0;
    int depth = 0;
    int mode = 0;
};

// Reads the fixed 26 bytes at the start of the file: 4 of signature, 2 of version, 6 skipped, then
// channels, height, width, depth and mode. Apart from the signature nothing is judged here, so
// callers must check the ranges themselves.
PsdHeader ReadHeader(QByteArrayView data)
{
    ByteReader in(data);
    if (std::memcmp(in.Take(4), "8BPS", 4) != 0)
        throw SplashError(Words("The file is not a Photoshop document."));
    PsdHeader h;
    h.version = in.U16BE();
    in.Skip(6);
    h.channels = in.U16BE();
    // Height comes before width in the file. The clamp keeps a value above 0x7FFFFFFF from turning
    // negative as an int; zero passes through and is refused in Read.
    h.height = int(std::min<std::uint32_t>(in.U32BE(), 0x7FFFFFFF));
    h.width = int(std::min<std::uint32_t>(in.U32BE(), 0x7FFFFFFF));
    h.depth = in.U16BE();
    h.mode = in.U16BE();
    return h;
}

// Names a mode for the message that refuses it. The modes Read accepts have no case here and would
// come out as a bare number.
QString ModeName(int mode)
{
    switch (mode) {
    case Bitmap: return Words("bitmap (1-bit)");
    case Cmyk: return QStringLiteral("CMYK");
    case Multichannel: return QStringLiteral("multichannel");
    case Duotone: return QStringLiteral("duotone");
    case Lab: return QStringLiteral("Lab");
    default: return Words("mode %1").arg(mode);
    }
}

// Expands one PackBits-compressed row into exactly out.size() bytes.
void UnpackBits(const std::uint8_t* in, qsizetype inSize, std::uint8_t* out, qsizetype outSize)
{
    qsizetype i = 0, o = 0;
    // The loop ends when the row is full, so input bytes left over after that are ignored, while
    // input that runs out earlier counts as a truncated file.
    while (o < outSize) {
        if (i >= inSize)
            ByteReader::Truncated();
        // The control byte is signed. From 0 to 127 it announces n + 1 literal bytes; from -127 to
        // -1 it repeats the next byte 1 - n times, so 0xFE (-2) gives three copies. -128 does
        // nothing and the loop goes on to the next control byte.
        const int n = std::int8_t(in[i++]);
        if (n >= 0) {
            // Both ends are checked before copying: a run may not read past this row's input nor
            // write past the row, even when the row above or below would have room.
            if (i + n + 1 > inSize || o + n + 1 > outSize)
                throw SplashError(Words("The compressed picture data are damaged."));
            std::memcpy(out + o, in + i, std::size_t(n) + 1);
            i += n + 1;
            o += n + 1;
        } else if (n != -128) {
            if (i >= inSize || o + 1 - n > outSize)
                throw SplashError(Words("The compressed picture data are damaged."));
            std::memset(out + o, in[i++], std::size_t(1 - n));
            o += 1 - n;
        }
    }
}

struct Resources {
    bool hasRealMergedData = true;
    bool hasAlphaNames = false;
    bool hasResolution = false;  // written by Photoshop, and by some other writers
    bool hasDisplayInfo = false; // how Photoshop shows the saved channels
    // -1 matches no palette index, as those run from 0 to 255, so without the resource no pixel is
    // made transparent.
    int transparentIndex = -1;
};

// Walks the resource blocks and notes the few that affect decoding. The reader must stand just
// after the section's length field; afterwards it stands at the section's end, wherever the walk
// stopped.
Resources ReadResources(ByteReader& in, qint64 length)
{
    Resources found;
    const qsizetype end = in.Position() + qsizetype(length);
    // 12 bytes are the smallest block: signature 4, id 2, empty name with its padding 2, data size
    // 4.
    while (in.Position() + 12 <= end) {
        if (std::memcmp(in.Take(4), "8BIM", 4) != 0)
            break;
        const int id = in.U16BE();
        const int nameLength = in.U8();
        // The name's length byte and the name together are padded to an even count: an empty name
        // skips 1 byte, a name of 3 skips 3, a name of 4 skips 5.
        in.Skip(nameLength + ((nameLength + 1) % 2));
        const std::uint32_t size = in.U32BE();
        const qsizetype dataStart = in.Position();
        if (id == 1057 && size >= 5) { // version info: version, then "has real merged data"
            in.Skip(4);
            found.hasRealMergedData = in.U8() != 0;
        } else if (id == 1006 || id == 1045) { // names of saved channels
            found.hasAlphaNames = size > 0;
        } else if (id == 1047 && size >= 2) { // transparent palette index
            found.transparentIndex = in.U16BE();
        } else if (id == 1005) {
            found.hasResolution = true;
        } else if (id == 1007 || id == 1077) {
            found.hasDisplayInfo = true;
        }
        // Going back to the start of the data first makes the step to the next block independent
        // of how much a branch above has read. Data of odd size are followed by one padding byte.
        in.Seek(dataStart);
        in.Skip(qint64(size) + (size % 2));
    }
    in.Seek(end);
    return found;
}

// Photoshop stores the transparent parts of the merged picture blended with
// white. Its documents say who wrote them through the resources Photoshop
// always writes (resolution and channel display); other writers store the
// colours as they are, and no guess is made from the pixels.
bool MattedOnWhite(const Resources& resources)
{
    return resources.hasResolution && resources.hasDisplayInfo;
}

// Undoes the blend stored = colour * a / 255 + (255 - a) for partly transparent pixels. The image
// must hold unpremultiplied colours, as Format_ARGB32 does.
void RemoveWhiteMatte(QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int a = qAlpha(line[x]);
            if (a == 255)
                continue;
            // Without this case the division by a below would divide by zero; a fully transparent
            // pixel has no colour to recover anyway.
            if (a == 0) {
                line[x] = 0;
                continue;
            }
            // With a = 128, a stored 191 becomes (191 - 127) * 255 / 128 = 127. A stored 100 is
            // darker than a blend with white can be and gives a negative result, which the clamp
            // turns into 0.
            const auto unblend = [a](int c) { return std::clamp((c - (255 - a)) * 255 / a, 0, 255); };
            line[x] = qRgba(unblend(qRed(line[x])), unblend(qGreen(line[x])), unblend(qBlue(line[x])), a);
        }
    }
}

class PsdDecoder final : public PictureDecoder {
public:
    const char* Name() const override { return "psd"; }

    bool TakesExtension(QStringView extension) const override
    {
        return extension == u"psd" || extension == u"psb";
    }

    // The signature is required whatever the file's name says. Version, mode and depth are not
    // looked at, so a CMYK document is accepted here and Read can then tell the user why it is
    // refused.
    bool CanRead(QByteArrayView data, bool) const override
    {
        return data.size() >= 26 && std::memcmp(data.data(), "8BPS", 4) == 0;
    }

    QSize Size(QByteArrayView data) const override
    {
        const PsdHeader header = ReadHeader(data);
        return QSize(header.width, header.height);
    }

    // Walks the sections in file order, since each is found only by passing the one before: colour
    // data, resources, layers, then the merged picture. The requested maximum size is ignored and
    // the picture is returned at full size.
    QImage Read(QByteArrayView data, QSize) const override
    {
        const PsdHeader h = ReadHeader(data);
        if (h.version != 1 && h.version != 2)
            throw SplashError(Words("The Photoshop document has an unknown version (%1).").arg(h.version));
        if (h.mode != Rgb && h.mode != Grayscale && h.mode != Indexed)
            throw SplashError(
                Words("The Photoshop document is in %1 colour, which cannot be read: save it in RGB colour.")
                    .arg(ModeName(h.mode)));
        if (h.depth != 8 && h.depth != 16)
            throw SplashError(
                Words("The Photoshop document has %1 bits per channel; only 8 and 16 can be read.").arg(h.depth));
        const int colourChannels = h.mode == Rgb ? 3 : 1;
        if (h.channels < colourChannels || h.channels > 56 || h.width < 1 || h.height < 1)
            throw SplashError(Words("The Photoshop document's header is damaged."));

        ByteReader in(data, 26);
        const std::uint32_t colourDataLength = in.U32BE();
        // The position is kept because the palette of an indexed document is looked up here once
        // the pixels are decoded.
        const qsizetype colourData = in.Position();
        in.Skip(colourDataLength);
        const Resources resources = ReadResources(in, in.U32BE());

        const bool large = h.version == 2;
        const qint64 layerSectionLength = large ? qint64(in.U64BE()) : in.U32BE();
        const qsizetype layerSection = in.Position();
        int layerCount = 0;
        // The layer count lies behind a second length field, of 8 bytes in a large document and 4
        // otherwise, and takes 2 bytes itself: hence 10 or 6.
        if (layerSectionLength >= (large ? 10 : 6)) {
            const qint64 layerInfoLength = large ? qint64(in.U64BE()) : in.U32BE();
            // The count is signed, and its sign matters for the transparency below, so it must
            // pass through a 16-bit signed type: 0xFFFF means -1, not 65535.
            if (layerInfoLength >= 2)
                layerCount = std::int16_t(in.U16BE());
        }
        in.Seek(layerSection);
        in.Skip(layerSectionLength);

        if (!resources.hasRealMergedData && layerCount != 0)
            throw SplashError(Words(
                "The Photoshop document holds layers but no merged picture: save it with \"Maximize "
                "Compatibility\" on."));

        // The first extra channel is the transparency when the document says
        // so (a negative layer count), or when nothing names it a saved
        // selection in a document without layers.
        const bool hasAlpha = h.channels > colourChannels
                              && (layerCount < 0 || (layerSectionLength == 0 && !resources.hasAlphaNames));
        // Further channels, such as saved selections, are left unread. They follow the ones
        // needed, so reading can simply stop early.
        const int channelsRead = colourChannels + (hasAlpha ? 1 : 0);

        const int compression = in.U16BE();
        if (compression != 0 && compression != 1)
            throw SplashError(
                Words("The Photoshop document's merged picture is compressed in a way that cannot be read."));

        // Everything the header claims must be in the file before anything is
        // allocated for it, and what is allocated must stay within the limit.
        const qsizetype bytesPerSample = h.depth / 8;
        const qsizetype rowBytes = qsizetype(h.width) * bytesPerSample;
        const qint64 rows = qint64(h.channels) * h.height;
        const qint64 rowsRead = qint64(channelsRead) * h.height;
        const int countBytes = large ? 4 : 2;
        std::vector<std::uint32_t> rowLengths;
        if (compression == 0) {
            // Dividing the remaining bytes avoids a product that could overflow. rowBytes is at
            // least 1 here because the width and depth were checked above.
            if (rowsRead > in.Remaining() / rowBytes)
                ByteReader::Truncated();
        } else {
            if (rows > in.Remaining() / countBytes)
                ByteReader::Truncated();
        }
        const qint64 pictureBytes = CheckedProduct(h.width, h.height, 4).value_or(-1);
        // Counts the pixels, the table of row lengths when packed, and one row buffer. An 8-bit
        // RGB picture of 8000 x 6000, packed, takes 192000000 + 72000 + 8000 bytes. An overflowing
        // product arrives as -1, which CheckDecodeMemory refuses.
        CheckDecodeMemory(pictureBytes < 0 ? -1 : pictureBytes + (compression == 1 ? rows * 4 : 0) + rowBytes,
                          Words("%1 channels of %2 x %3 pixels").arg(h.channels).arg(h.width).arg(h.height));
        if (compression == 1) {
            // The table lists the rows of every channel, also those not decoded, and must be read
            // whole for the reader to reach the first packed row.
            rowLengths.resize(std::size_t(rows));
            for (std::uint32_t& length : rowLengths)
                length = large ? in.U32BE() : in.U16BE();
            qint64 packed = 0;
            for (qint64 i = 0; i < rowsRead; ++i)
                packed += rowLengths[std::size_t(i)];
            if (packed > in.Remaining())
                ByteReader::Truncated();
        }

        QImage image(h.width, h.height, QImage::Format_ARGB32);
        if (image.isNull())
            throw std::bad_alloc();
        // Opaque black, so that alpha stays 255 when the document has no transparency: the loops
        // below replace just the 8 bits of the channel they decode.
        image.fill(qRgba(0, 0, 0, 255));
        std::vector<std::uint8_t> row(static_cast<std::size_t>(rowBytes));
        const int shift[4] = {16, 8, 0, 24}; // red, green, blue, alpha in a QRgb
        for (int channel = 0; channel < channelsRead; ++channel) {
            // Grey values and palette indexes go into red for now and are expanded after the loop;
            // their second channel, if read, is the alpha.
            const int target = colourChannels == 3 ? channel : (channel == 0 ? 0 : 3);
            for (int y = 0; y < h.height; ++y) {
                const std::uint8_t* samples;
                if (compression == 0) {
                    samples = in.Take(rowBytes);
                } else {
                    // Channels are stored one after another, each with its rows from the top: at a
                    // height of 100, row 5 of channel 2 has entry 205.
                    const qint64 length = rowLengths[std::size_t(qint64(channel) * h.height + y)];
                    UnpackBits(in.Take(length), qsizetype(length), row.data(), rowBytes);
                    samples = row.data();
                }
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                for (int x = 0; x < h.width; ++x) {
                    // 16-bit samples are big-endian and rounded to the nearest of 256 levels, 257
                    // apart: 32767 gives 127, 32768 gives 128 and 65535 gives 255.
                    const int value = bytesPerSample == 1 ? samples[x]
                                                          : ((samples[2 * x] << 8 | samples[2 * x + 1]) + 128) / 257;
                    const int s = shift[target];
                    line[x] = (line[x] & ~(QRgb(0xFF) << s)) | (QRgb(value) << s);
                }
            }
        }

        if (h.mode == Grayscale) {
            for (int y = 0; y < h.height; ++y) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                for (int x = 0; x < h.width; ++x) {
                    const int v = qRed(line[x]);
                    line[x] = qRgba(v, v, v, qAlpha(line[x]));
                }
            }
        } else if (h.mode == Indexed) {
            // The table takes 3 x 256 bytes. Indexes must be 8-bit, since the reduction of 16-bit
            // samples above would change them.
            if (colourDataLength < 768 || h.depth != 8)
                throw SplashError(Words("The Photoshop document's colour table is missing."));
            const auto* table = reinterpret_cast<const std::uint8_t*>(data.data()) + colourData;
            for (int y = 0; y < h.height; ++y) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                for (int x = 0; x < h.width; ++x) {
                    const int i = qRed(line[x]);
                    const int a = i == resources.transparentIndex ? 0 : qAlpha(line[x]);
                    // The table holds 256 reds, then the greens, then the blues: index 7 takes
                    // bytes 7, 263 and 519.
                    line[x] = qRgba(table[i], table[256 + i], table[512 + i], a);
                }
            }
        }
        // This must follow the expansion above, because the matte is in the final colours, not in
        // grey values held in red or in palette indexes.
        if (hasAlpha && MattedOnWhite(resources))
            RemoveWhiteMatte(image);
        return image;
    }
};

} // namespace

std::unique_ptr<PictureDecoder> MakePsdDecoder()
{
    return std::make_unique<PsdDecoder>();
}

} // namespace quorrin
