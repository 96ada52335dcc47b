#include "compositor.h"
#include "image_files.h"
#include "splash_error.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace quorrin;

namespace {

QString Write(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    QFile file(dir.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return file.fileName();
}

QByteArray Encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A BMP header that claims width x height pixels and holds none of them.
QByteArray BmpHeader(qint32 width, qint32 height)
{
    QByteArray bytes(54, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    auto put32 = [&bytes](int at, quint32 value) { qToLittleEndian(value, bytes.data() + at); };
    put32(2, 54);
    put32(10, 54);
    put32(14, 40);
    put32(18, quint32(width));
    put32(22, quint32(height));
    qToLittleEndian(quint16(1), bytes.data() + 26);
    qToLittleEndian(quint16(24), bytes.data() + 28);
    return bytes;
}

quint32 Crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG whose header claims width x height pixels and holds none of them.
QByteArray PngHeader(quint32 width, quint32 height)
{
    QByteArray chunk("IHDR");
    chunk.append(13, '\0');
    qToBigEndian(width, chunk.data() + 4);
    qToBigEndian(height, chunk.data() + 8);
    chunk[12] = 8; // bits per channel
    chunk[13] = 6; // RGBA
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    bytes.append(4, '\0');
    qToBigEndian(quint32(13), bytes.data() + 8);
    bytes.append(chunk);
    bytes.append(4, '\0');
    qToBigEndian(Crc32(chunk), bytes.data() + bytes.size() - 4);
    // An empty data chunk, where a reader stops reading the header.
    bytes.append(4, '\0');
    bytes.append("IDAT");
    bytes.append(4, '\0');
    qToBigEndian(Crc32("IDAT"), bytes.data() + bytes.size() - 4);
    return bytes;
}

QString Message(const std::function<void()>& load)
{
    try {
        load();
    } catch (const SplashError& error) {
        return error.message() + u'|' + error.details();
    }
    return QString();
}

} // namespace

class TestImageFiles : public QObject {
    Q_OBJECT

private slots:
    void extension_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("extension");
        QTest::newRow("plain") << "/a/b/photo.PNG" << ".PNG";
        QTest::newRow("two dots") << "archive.tar.png" << ".png";
        QTest::newRow("none") << "/a/photo" << "";
        QTest::newRow("dot in folder") << "/a.b/photo" << "";
        QTest::newRow("Windows folder") << "C:\\a.b\\photo" << "";
        QTest::newRow("drive only") << "C:photo.jpg" << ".jpg";
        QTest::newRow("hidden file") << "/a/.png" << ".png";
    }

    void extension()
    {
        QFETCH(QString, path);
        QFETCH(QString, extension);
        QCOMPARE(FileExtension(path), extension);
    }

    void acceptedExtensions()
    {
        QCOMPARE(ImageFileExts(), (QStringList{".jpeg", ".jpg", ".tiff", ".tif", ".gif", ".png", ".bmp", ".jp2",
                                              ".psd", ".tga", ".icns"}));
        QVERIFY(IsAcceptedImageFile(QStringLiteral("x.TiFf")));
        QVERIFY(!IsAcceptedImageFile(QStringLiteral("x.ico")));
        // Only ASCII letters fold: a dotless capital I is not an "i".
        QVERIFY(!IsAcceptedImageFile(QStringLiteral("x.J\u0130F")));
    }

    void loadsByContent()
    {
        QTemporaryDir dir;
        QImage image(30, 20, QImage::Format_ARGB32);
        image.fill(qRgb(200, 10, 10));
        // A PNG under a JPEG name still loads: the content decides.
        const QString path = Write(dir, QStringLiteral("really-a-png.jpg"), Encoded(image, "PNG"));
        const QImage loaded = LoadPicture(path);
        QCOMPARE(loaded.size(), QSize(30, 20));
        QCOMPARE(loaded.format(), QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(loaded.convertToFormat(QImage::Format_ARGB32).pixel(3, 3), image.pixel(3, 3));
    }

    void oversizedPictureIsReduced()
    {
        QTemporaryDir dir;
        QImage wide(kMaxBitmapSize * 2, 10, QImage::Format_RGB32);
        wide.fill(Qt::blue);
        const QImage loaded = LoadPicture(Write(dir, QStringLiteral("wide.png"), Encoded(wide, "PNG")));
        QCOMPARE(loaded.size(), QSize(kMaxBitmapSize, 5));
    }

    void failures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a picture") << "notes.png" << QByteArray("plain text") << "Loading bitmap failed (%1).|";
        QTest::newRow("empty file") << "empty.png" << QByteArray("") << "Loading bitmap failed (%1).|";
        QTest::newRow("absurd size") << "huge.png" << PngHeader(200000, 200000)
                                     << "Loading bitmap failed (%1).|The picture claims 200000 x 200000 pixels";
        QTest::newRow("absurd BMP") << "huge.bmp" << BmpHeader(200000, 200000) << "Loading bitmap failed (%1).|";
        QTest::newRow("missing") << "missing.png" << QByteArray() << "Cannot open file \"%1\".";
    }

    void failures()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = name == u"missing.png" ? dir.filePath(name) : Write(dir, name, content);
        const QString text = Message([&path] { LoadPicture(path); });
        QVERIFY2(text.startsWith(message.arg(QDir::toNativeSeparators(path))), qPrintable(text));
    }
};

QTEST_GUILESS_MAIN(TestImageFiles)
#include "tst_image_files.moc"
