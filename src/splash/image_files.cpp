/*
 * Decides by file name whether a path counts as a picture, and loads pictures reduced to what a
 * bitmap may hold. IsAcceptedImageFile looks at the extension alone, while LoadPicture goes by the
 * file's content. LoadPicture tests the size claimed in the header before decoding, and passes the
 * result through ToWorkingFormat.
 */
#include "image_files.h"

#include "compositor.h"
#include "splash_error.h"

#include <QDir>
#include <QFile>
#include <QImageReader>

namespace quorrin {

namespace {

// Largest picture decoded before it is reduced: what the biggest bitmap holds.
constexpr int kDecodeLimitMiB = int(qint64(kMaxBitmapSize) * kMaxBitmapSize * 4 / (1024 * 1024));

// Folds just A to Z, so the result does not depend on the locale: ".JPG" equals ".jpg", but
// accented letters must match exactly.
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

} // namespace

const QStringList& ImageFileExts()
{
    // The entries keep their dot because FileExtension returns it too.
    static const QStringList extensions = {
        QStringLiteral(".jpeg"), QStringLiteral(".jpg"), QStringLiteral(".tiff"), QStringLiteral(".tif"),
        QStringLiteral(".gif"),  QStringLiteral(".png"), QStringLiteral(".bmp"),  QStringLiteral(".jp2"),
        QStringLiteral(".psd"),  QStringLiteral(".tga"), QStringLiteral(".icns"),
    };
    return extensions;
}

// Searches backwards and stops at a separator, so a dot in a folder name does not count:
// "a.b/logo" gives an empty string, "logo.tar.gz" gives ".gz".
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
    return false;
}

QImage LoadPicture(const QString& path)
{
    const QString nativePath = QDir::toNativeSeparators(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SplashError(QStringLiteral("Cannot open file \"%1\". %2").arg(nativePath, file.errorString()));

    const auto failed = [&nativePath](const QString& reason) {
        return SplashError(QStringLiteral("Loading bitmap failed (%1).").arg(nativePath), reason);
    };

    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    // The limit is in MiB and applies to all QImageReader objects of the process.
    reader.setAllocationLimit(kDecodeLimitMiB);
    const QSize size = reader.size();
    // The product is formed in 64 bits, since int could overflow on a header's claims.
    if (size.isValid() && (qint64(size.width()) * size.height() * 4 > qint64(kDecodeLimitMiB) * 1024 * 1024))
        throw failed(QStringLiteral("The picture claims %1 x %2 pixels, more than can be read.")
                         .arg(size.width())
                         .arg(size.height()));
    // Reached by long, narrow pictures whose area is within the limit: one twice kMaxBitmapSize
    // wide and a tenth of it high is read at kMaxBitmapSize by a twentieth.
    if (size.isValid() && (size.width() > kMaxBitmapSize || size.height() > kMaxBitmapSize))
        reader.setScaledSize(size.scaled(kMaxBitmapSize, kMaxBitmapSize, Qt::KeepAspectRatio));

    QImage image = reader.read();
    if (image.isNull())
        throw failed(reader.errorString());
    // Catches formats whose size was not known before decoding.
    if (image.width() > kMaxBitmapSize || image.height() > kMaxBitmapSize)
        image = image.scaled(kMaxBitmapSize, kMaxBitmapSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return ToWorkingFormat(image);
}

} // namespace quorrin
