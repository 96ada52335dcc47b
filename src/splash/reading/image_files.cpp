#include "image_files.h"

#include "compositor.h"
#include "bounded_file.h"
#include "splash_error.h"

#include "decoders/byte_reader.h"
#include "decoders/picture_decoder.h"
#include "words.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QtEndian>

#include <cmath>

namespace quorrin {

namespace {

// Largest picture decoded before it is reduced: what the biggest bitmap holds.
constexpr int kDecodeLimitMiB = int(qint64(kMaxBitmapSize) * kMaxBitmapSize * 4 / (1024 * 1024));

bool EqualsAsciiCaseInsensitive(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a.at(i).unicode();
        char16_t y = b.at(i).unicode();
        if (x >= u'A' && x <= u'Z')
            x += u'a' - u'A';
        if (y >= u'A' && y <= u'Z')
            y += u'a' - u'A';
        if (x != y)
            return false;
    }
    return true;
}

[[noreturn]] void Refuse(const QString& reason)
{
    throw SplashError(reason);
}

// Refuses a picture whose header claims more pixels than can be held.
void CheckClaimedSize(QSize size)
{
    if (size.isValid() && qint64(size.width()) * size.height() > qint64(kDecodeLimitMiB) * 1024 * 1024 / 4)
        Refuse(QStringLiteral("The picture claims %1 x %2 pixels, more than can be read.")
                   .arg(size.width())
                   .arg(size.height()));
}

// The last position of a two-byte marker, or -1.
qsizetype LastMarker(QByteArrayView data, char second)
{
    for (qsizetype i = data.size() - 2; i >= 0; --i)
        if (quint8(data[i]) == 0xFF && data[i + 1] == second)
            return i;
    return -1;
}

// Walks a GIF up to the end of its first picture's data, which must all be
// there: the decoder shows what a cut-off file lacks as a blank.
void CheckGifFirstFrame(QByteArrayView data)
{
    ByteReader in(data, 10);
    const auto skipColourTable = [&in](int flags) {
        if (flags & 0x80)
            in.Skip(3 * (2 << (flags & 7)));
    };
    const auto skipSubBlocks = [&in] {
        while (const int size = in.U8())
            in.Skip(size);
    };
    const int screenFlags = in.U8();
    in.Skip(2);
    skipColourTable(screenFlags);
    for (;;) {
        const int block = in.U8();
        if (block == 0x21) { // extension
            in.Skip(1);
            skipSubBlocks();
        } else if (block == 0x2C) { // picture
            in.Skip(8);
            skipColourTable(in.U8());
            in.Skip(1); // LZW code size
            skipSubBlocks();
            return;
        } else {
            return; // not ours to judge
        }
    }
}

// Decoders that fill the missing part of a file cut short with a colour
// rather than failing: refuse such files when the data plainly end early.
void CheckComplete(const QByteArray& format, QByteArrayView data)
{
    if (format == "jpeg") {
        // The end-of-picture marker must follow the last scan.
        if (LastMarker(data, char(0xD9)) < LastMarker(data, char(0xDA)))
            Refuse(Words("The JPEG data end before the picture does: the file is cut short."));
    } else if (format == "gif") {
        CheckGifFirstFrame(data);
    } else if (format == "bmp" && data.size() >= 34) {
        const auto* b = reinterpret_cast<const uchar*>(data.data());
        const qint64 offset = qFromLittleEndian<quint32>(b + 10);
        const qint64 width = qFromLittleEndian<qint32>(b + 18);
        const qint64 height = std::abs(qint64(qFromLittleEndian<qint32>(b + 22)));
        const int bits = qFromLittleEndian<quint16>(b + 28);
        const quint32 compression = qFromLittleEndian<quint32>(b + 30);
        if ((compression == 0 || compression == 3) && width > 0 && bits > 0) {
            const qint64 rowBytes = (width * bits + 31) / 32 * 4;
            const std::optional<qint64> pixelBytes = CheckedProduct(rowBytes, height);
            const qint64 held = std::max<qint64>(0, data.size() - offset);
            if (!pixelBytes || *pixelBytes > held)
                Refuse(Words("The BMP file holds %1 of the %2 bytes of pixels its header states: it is cut short.")
                           .arg(held)
                           .arg(pixelBytes ? QString::number(*pixelBytes) : Words("more than 2^63")));
        }
    }
}

// The Qt image format that a lower-case extension names, if Qt reads it.
QByteArray QtFormatFor(const QString& extension)
{
    if (extension.isEmpty())
        return QByteArray();
    QByteArray format = extension.toLatin1();
    if (format == "svgz")
        format = "svg";
    if (format == "jpg" || format == "jpe" || format == "jfif")
        format = "jpeg";
    else if (format == "tif")
        format = "tiff";
    return QImageReader::supportedImageFormats().contains(format) ? format : QByteArray();
}

QImage ReadWithQt(QImageReader& reader, QByteArrayView data)
{
    reader.setAllocationLimit(kDecodeLimitMiB);
    reader.setAutoTransform(true); // EXIF orientation of JPEG and TIFF
    const QByteArray format = reader.format();
    const QSize size = reader.size();
    CheckClaimedSize(size);
    CheckComplete(format, data);
    if (size.isValid() && size != ReducedToBitmapSize(size))
        reader.setScaledSize(ReducedToBitmapSize(size));

    QImage image = reader.read();
    if (image.isNull()) {
        // A decoder that could not get memory says only that it failed.
        if (size.isValid() && QImage(ReducedToBitmapSize(size), QImage::Format_ARGB32).isNull())
            throw std::bad_alloc();
        Refuse(reader.errorString());
    }
    return image;
}

QImage ReadWithOwn(const PictureDecoder& decoder, QByteArrayView data)
{
    CheckClaimedSize(decoder.Size(data));
    return decoder.Read(data, QSize(kMaxBitmapSize, kMaxBitmapSize));
}

// Decodes by name first: the decoder the extension names, when it accepts
// the data; then by content, so that a PNG named .jpg still loads.
QImage Decoded(QByteArray bytes, const QString& extension)
{
    if (bytes.isEmpty())
        Refuse(Words("The file is empty."));
    const QByteArrayView data(bytes);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);

    const auto& own = OwnPictureDecoders();
    for (const auto& decoder : own)
        if (decoder->TakesExtension(extension) && decoder->CanRead(data, true))
            return ReadWithOwn(*decoder, data);
    if (const QByteArray format = QtFormatFor(extension); !format.isEmpty()) {
        QImageReader reader(&buffer, format);
        reader.setAutoDetectImageFormat(false);
        if (reader.canRead())
            return ReadWithQt(reader, data);
        buffer.seek(0);
    }
    for (const auto& decoder : own)
        if (decoder->CanRead(data, false))
            return ReadWithOwn(*decoder, data);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead())
        Refuse(Words("The file is not a picture of a kind that can be read."));
    return ReadWithQt(reader, data);
}

// The picture within the largest bitmap, in sRGB colours and the
// compositor's format. A picture that says it is in another colour space (a
// Display P3 or Adobe RGB profile, say) is converted; one that says nothing
// is taken as sRGB.
QImage Finished(QImage image)
{
    // A gamma of 2.2 with sRGB's primaries is how many programs write sRGB:
    // taken as it is meant.
    const QColorSpace space = image.colorSpace();
    const bool srgbByNumbers = space.primaries() == QColorSpace::Primaries::SRgb
                               && space.transferFunction() == QColorSpace::TransferFunction::Gamma
                               && std::abs(space.gamma() - 2.2f) < 0.01f;
    if (space.isValid() && space != QColorSpace(QColorSpace::SRgb) && !srgbByNumbers) {
        image.convertToColorSpace(QColorSpace(QColorSpace::SRgb));
        if (image.isNull())
            throw std::bad_alloc();
    }
    image.setColorSpace(QColorSpace());
    if (image.size() != ReducedToBitmapSize(image.size())) {
        image = image.scaled(ReducedToBitmapSize(image.size()), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (image.isNull())
            throw std::bad_alloc();
    }
    return ToWorkingFormat(image);
}

} // namespace

const QStringList& ImageFileExts()
{
    static const QStringList extensions = {
        QStringLiteral(".jpeg"), QStringLiteral(".jpg"), QStringLiteral(".tiff"), QStringLiteral(".tif"),
        QStringLiteral(".gif"),  QStringLiteral(".png"), QStringLiteral(".bmp"),  QStringLiteral(".jp2"),
        QStringLiteral(".psd"),  QStringLiteral(".tga"), QStringLiteral(".icns"),
    };
    return extensions;
}

QString FileExtension(const QString& path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        const QChar c = path.at(i);
        if (c == u'.')
            return path.mid(i);
        if (c == u'/' || c == u'\\' || c == u':')
            break;
    }
    return QString();
}

bool IsAcceptedImageFile(const QString& path)
{
    const QString extension = FileExtension(path);
    if (extension.isEmpty())
        return false;
    for (const QString& accepted : ImageFileExts())
        if (EqualsAsciiCaseInsensitive(extension, accepted))
            return true;
    // Every other kind the program loads: its own readers' and Qt's. Only
    // ASCII letters fold.
    QString lower;
    for (const QChar c : extension.mid(1)) {
        if (c.unicode() > 0x7F)
            return false;
        lower += c.toLower();
    }
    for (const auto& decoder : OwnPictureDecoders())
        if (decoder->TakesExtension(lower))
            return true;
    return !QtFormatFor(lower).isEmpty();
}

QStringList ReadableExtensions()
{
    QStringList extensions;
    for (const QString& extension : ImageFileExts())
        extensions << extension.mid(1);
    for (const char* own : {"j2k", "j2c", "jpc", "jpf", "svg", "svgz", "webp", "icns"})
        extensions << QLatin1String(own);
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        extensions << QString::fromLatin1(format).toLower();
    extensions.removeDuplicates();
    return extensions;
}

QSize ReducedToBitmapSize(QSize size)
{
    if (size.width() <= kMaxBitmapSize && size.height() <= kMaxBitmapSize)
        return size;
    const double factor = std::min(double(kMaxBitmapSize) / size.width(), double(kMaxBitmapSize) / size.height());
    // A thin picture keeps at least one pixel across.
    return QSize(std::clamp(int(std::lround(size.width() * factor)), 1, kMaxBitmapSize),
                 std::clamp(int(std::lround(size.height() * factor)), 1, kMaxBitmapSize));
}

QImage LoadPicture(const QString& path)
{
    const QString nativePath = QDir::toNativeSeparators(path);
    // Read, not mapped: a file cut short while it is read must not end the program.
    BoundedRead file = ReadBoundedFile(path, kDecodeMemoryLimit);
    switch (file.status) {
    case BoundedRead::Status::Read:
        break;
    case BoundedRead::Status::NotRegular:
        throw SplashError(Words("Cannot open file \"%1\". It is %2, not a picture file.").arg(nativePath, file.reason));
    case BoundedRead::Status::TooLarge:
        throw SplashError(QStringLiteral("Loading bitmap failed (%1).").arg(nativePath),
                          Words("The file is larger than 1 GiB: more than can be read."));
    case BoundedRead::Status::Failed:
        throw SplashError(Words("Cannot open file \"%1\". %2").arg(nativePath, file.reason));
    }

    try {
        return Finished(Decoded(std::move(file.data), FileExtension(path).mid(1).toLower()));
    } catch (const SplashError& error) {
        throw SplashError(QStringLiteral("Loading bitmap failed (%1).").arg(nativePath), error.message());
    } catch (const std::bad_alloc&) {
        throw SplashError(QStringLiteral("Loading bitmap failed (%1).").arg(nativePath),
                          Words("Out of memory: the picture is too large for this computer."),
                          ErrorKind::OutOfMemory);
    }
}

} // namespace quorrin
