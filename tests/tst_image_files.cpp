/*
 * Tests the reading of pictures through LoadPicture, with the helpers that judge extensions and
 * limit sizes. Input comes from fixture files or from bytes built in memory by the functions
 * below, which are written into a temporary folder first because LoadPicture takes a path. A
 * successful load is checked by its size, its format or a few pixels. A load that must fail runs
 * inside Message, whose text is compared with the expected wording. Slots ending in _data fill a
 * table, and Qt Test runs the slot of the same name once for each row.
 */
#include "compositor.h"
#include "picture_files.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace quorrin;
using namespace quorrin::test;

namespace {

// Runs the image through Qt's own writer for the format, so a test can store the result under a
// name that does not match it. The buffer writes straight into bytes, which is why bytes can be
// returned without closing it.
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
    // File header of 14 bytes plus an information header of 40. Both the file size and the offset
    // of the pixels are given as 54, so the pixels would begin just where the file ends. Fields
    // not set below stay zero, which for the compression field means uncompressed.
    QByteArray bytes(54, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    auto put32 = [&bytes](int at, quint32 value) { qToLittleEndian(value, bytes.data() + at); };
    put32(2, 54);
    put32(10, 54);
    put32(14, 40);
    put32(18, quint32(width));
    put32(22, quint32(height));
    // One plane and 24 bits per pixel, the two 16-bit fields of the header; put32 would overwrite
    // its neighbours here.
    qToLittleEndian(quint16(1), bytes.data() + 26);
    qToLittleEndian(quint16(24), bytes.data() + 28);
    return bytes;
}

// A JPEG 2000 codestream of side x side pixels in count 8-bit components,
// with one empty tile: the header alone.
QByteArray Jpeg2000Components(int count, quint32 side)
{
    QByteArray bytes;
    // JPEG 2000 stores numbers with the high byte first, so both helpers write in that order
    // whatever the machine's own byte order is.
    const auto u16 = [&bytes](quint16 v) { bytes.append(char(v >> 8)).append(char(v)); };
    const auto u32 = [&u16](quint32 v) { u16(quint16(v >> 16)); u16(quint16(v)); };
    u16(0xFF4F);                                   // SOC
    // A segment length counts its own two bytes but not the marker: 38 fixed bytes and 3 for each
    // component, so 80 components give 278. Keep it in step with the loop below.
    u16(0xFF51), u16(quint16(38 + 3 * count));     // SIZ
    // The picture size, its offset, the tile size and the tile offset, then the component count.
    // Tile and picture are equally large, so there is exactly one tile.
    u16(0), u32(side), u32(side), u32(0), u32(0), u32(side), u32(side), u32(0), u32(0), u16(quint16(count));
    for (int i = 0; i < count; ++i)
        bytes.append("\x07\x01\x01", 3);
    u16(0xFF52), u16(12);                          // COD: no levels, 5-3 transform
    // The length must be passed, because the bytes start with a zero and append would otherwise
    // take them for an empty string.
    bytes.append("\x00\x00\x00\x01\x00\x00\x02\x02\x00\x01", 10);
    u16(0xFF5C), u16(4), bytes.append("\x40\x40", 2); // QCD
    // The 32-bit zero is the length of the tile part, which in this format means that it runs to
    // the end of the codestream.
    u16(0xFF90), u16(10), u16(0), u32(0), bytes.append("\x00\x01", 2); // SOT
    u16(0xFF93), u16(0xFFD9);                      // SOD, EOC
    return bytes;
}

// A Photoshop document of width x height pixels, 8 bits per channel, with
// the given channels stored raw, one plane after another.
struct PsdBuilder {
    int width = 2;
    int height = 1;
    int mode = 3; // RGB
    // One entry per channel, colours first and then alpha. Build takes the channel count from here
    // and does not check that a plane holds width * height bytes, so a test has to keep them in
    // step; with the default 2 x 1 that is two bytes.
    QList<QByteArray> planes;
    QByteArray colourData;
    QByteArray resources;
    // Zero writes an empty layer section. A negative count says in this format that the first
    // extra channel is the transparency of the merged picture.
    qint16 layerCount = 0;

    QByteArray Build() const
    {
        QByteArray out("8BPS");
        const auto u16 = [&out](quint16 v) { out.append(char(v >> 8)).append(char(v)); };
        const auto u32 = [&u16](quint32 v) { u16(quint16(v >> 16)); u16(quint16(v)); };
        // Version 1, then six reserved bytes that have to be zero. The height comes before the
        // width in this header.
        u16(1);
        out.append(6, '\0');
        u16(quint16(planes.size()));
        u32(quint32(height));
        u32(quint32(width));
        u16(8);
        u16(quint16(mode));
        u32(quint32(colourData.size()));
        out.append(colourData);
        u32(quint32(resources.size()));
        out.append(resources);
        if (layerCount != 0) {
            // The section is 8 bytes long: 4 for the inner length, 2 for the layer count and 2 of
            // padding. The inner length of 2 covers the count alone, so no layer records follow
            // even when the count is not zero.
            u32(8);
            u32(2);
            u16(quint16(layerCount));
            u16(0);
        } else {
            u32(0);
        }
        u16(0); // raw
        for (const QByteArray& plane : planes)
            out.append(plane);
        return out;
    }
};

// Makes one image resource block, and blocks can be joined with + to fill PsdBuilder::resources.
// The size field holds the unpadded length, while the data are padded to an even one: 5 bytes of
// data are stored as size 5, then 6 bytes, which makes a block of 18.
QByteArray Resource(quint16 id, const QByteArray& data)
{
    QByteArray out("8BIM");
    out.append(char(id >> 8)).append(char(id));
    out.append(2, '\0'); // empty name, padded
    const quint32 size = quint32(data.size());
    out.append(char(size >> 24)).append(char(size >> 16)).append(char(size >> 8)).append(char(size));
    out.append(data);
    if (data.size() % 2)
        out.append('\0');
    return out;
}

} // namespace

// Each test that writes files makes its own QTemporaryDir, which deletes the folder when the test
// returns, so no test depends on files left by another.
class TestImageFiles : public QObject {
    Q_OBJECT

private slots:
    // The extension keeps its dot and its case, and only the last dot of the file name counts.
    // Dots in folder names are ignored for both kinds of slash, and a name that is nothing but
    // ".png" is all extension.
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
        // QCOMPARE also fixes the order of the list. The list is not the whole of what is
        // accepted: .svgz passes below without being in it.
        QCOMPARE(ImageFileExts(), (QStringList{".jpeg", ".jpg", ".tiff", ".tif", ".gif", ".png", ".bmp", ".jp2",
                                              ".psd", ".tga", ".icns"}));
        QVERIFY(IsAcceptedImageFile(QStringLiteral("x.TiFf")));
        QVERIFY(IsAcceptedImageFile(QStringLiteral("x.svgz")));
        QVERIFY(!IsAcceptedImageFile(QStringLiteral("x.doc")));
        // Only ASCII letters fold: a dotless capital I is not an "i".
        QVERIFY(!IsAcceptedImageFile(QStringLiteral("x.J\u0130F")));
    }

    void loadsByContent()
    {
        QTemporaryDir dir;
        QImage image(30, 20, QImage::Format_ARGB32);
        // An opaque colour, because the loader premultiplies: at alpha 255 that changes nothing,
        // so the pixel can be compared exactly.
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
        // Both sides shrink by the same factor: twice the limit by 10 becomes the limit by 5.
        QCOMPARE(loaded.size(), QSize(kMaxBitmapSize, 5));
    }

    // One small file of every kind that loads: the 32 x 24 test picture with
    // red, green and blue quadrants and a bottom right quarter that is half
    // transparent red, then clear (white where the format has no alpha).
    void fixtures_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("alpha"); // 0 none, 1 on or off, 2 graded
        QTest::addColumn<int>("tolerance");
        QTest::addColumn<QSize>("size");
        const QSize size(32, 24);
        QTest::newRow("PNG") << "png.png" << 2 << 0 << size;
        QTest::newRow("JPEG") << "jpeg.jpg" << 0 << 12 << size;
        // Orientation 6 asks for a quarter turn, so the loader has to apply it for the picture to
        // come out at 32 x 24 with its colours in the right corners.
        QTest::newRow("JPEG, EXIF orientation 6") << "jpeg-exif-rotated.jpg" << 0 << 12 << size;
        QTest::newRow("GIF") << "gif.gif" << 1 << 0 << size;
        QTest::newRow("BMP") << "bmp.bmp" << 0 << 0 << size;
        QTest::newRow("TIFF") << "tiff.tif" << 2 << 0 << size;
        QTest::newRow("TGA without footer") << "tga-plain.tga" << 2 << 0 << size;
        QTest::newRow("TGA with footer") << "tga-footer.tga" << 2 << 0 << size;
        QTest::newRow("TGA, RLE") << "tga-rle.tga" << 2 << 0 << size;
        QTest::newRow("JPEG 2000") << "jp2.jp2" << 2 << 0 << size;
        QTest::newRow("JPEG 2000 codestream") << "j2k.j2k" << 0 << 0 << size;
        QTest::newRow("PSD, raw") << "psd-raw.psd" << 0 << 0 << size;
        QTest::newRow("PSD, RLE with alpha") << "psd-rle-alpha.psd" << 2 << 0 << size;
        QTest::newRow("PSD, 16 bits") << "psd-16bit.psd" << 2 << 0 << size;
        QTest::newRow("ICNS") << "icns.icns" << 2 << 0 << QSize(16, 16);
        // Vector pictures are drawn larger than their nominal size: 4096 x 3072 is 128 times 32 x
        // 24.
        QTest::newRow("SVG") << "svg.svg" << 2 << 2 << QSize(4096, 3072);
    }

    void fixtures()
    {
        QFETCH(QString, file);
        QFETCH(int, alpha);
        QFETCH(int, tolerance);
        QFETCH(QSize, size);
        // Converted to straight alpha, since the expected colours below are not premultiplied.
        const QImage image = LoadPicture(Fixture(file)).convertToFormat(QImage::Format_ARGB32);
        // Upright: wider than high where the picture is.
        QCOMPARE(image.size(), size);
        // Takes fractions of the sides, so the same sample points serve every size. At 32 x 24,
        // (0.6, 0.8) is pixel (19, 19) in the half transparent part and (0.9, 0.8) is pixel (28,
        // 19) in the clear part.
        const auto at = [&image](double x, double y) {
            return image.pixel(int(x * image.width()), int(y * image.height()));
        };
        // Alpha is compared as well, and qRgb sets it to 255, so the checks against plain colours
        // also demand an opaque pixel.
        const auto near = [tolerance](QRgb actual, QRgb expected) {
            return std::abs(qRed(actual) - qRed(expected)) <= tolerance
                   && std::abs(qGreen(actual) - qGreen(expected)) <= tolerance
                   && std::abs(qBlue(actual) - qBlue(expected)) <= tolerance
                   && std::abs(qAlpha(actual) - qAlpha(expected)) <= tolerance;
        };
        const auto hex = [](QRgb c) { return QString::number(c, 16).toLatin1(); };
        QVERIFY2(near(at(0.2, 0.2), qRgb(255, 0, 0)), hex(at(0.2, 0.2)));
        QVERIFY2(near(at(0.8, 0.2), qRgb(0, 255, 0)), hex(at(0.8, 0.2)));
        QVERIFY2(near(at(0.2, 0.8), qRgb(0, 0, 255)), hex(at(0.2, 0.8)));
        if (alpha == 0) {
            QVERIFY2(near(at(0.9, 0.8), qRgb(255, 255, 255)), hex(at(0.9, 0.8)));
        } else {
            // Only alpha is compared, because premultiplying leaves no colour in a fully
            // transparent pixel. Half of 255 is 127.5, so a graded format may hold either 127 or
            // 128 in the half transparent part.
            QCOMPARE(qAlpha(at(0.9, 0.8)), 0);
            if (alpha == 2)
                QVERIFY2(near(at(0.6, 0.8), qRgba(255, 0, 0, 128)) || near(at(0.6, 0.8), qRgba(255, 0, 0, 127)),
                         hex(at(0.6, 0.8)));
        }
    }

    void svgIsRasterisedLarge()
    {
        const QImage image = LoadPicture(Fixture(QStringLiteral("svg.svg")));
        QCOMPARE(image.size(), QSize(4096, 3072));
        // The two opposite corners show that the drawing reaches the edges of the enlarged
        // picture, without a margin.
        QCOMPARE(image.pixel(0, 0), qRgb(255, 0, 0));
        QCOMPARE(qAlpha(image.pixel(4095, 3071)), 0);
    }

    // A file cut short is an error naming the file, never a partial picture.
    void truncated_data()
    {
        QTest::addColumn<QString>("file");
        for (const char* file : {"png.png", "jpeg.jpg", "gif.gif", "bmp.bmp", "tiff.tif", "tga-plain.tga",
                                 "tga-rle.tga", "jp2.jp2", "j2k.j2k", "psd-raw.psd", "psd-rle-alpha.psd",
                                 "icns.icns", "svg.svg"})
            QTest::newRow(file) << QString::fromLatin1(file);
    }

    void truncated()
    {
        QFETCH(QString, file);
        QTemporaryDir dir;
        const QByteArray whole = ReadAll(Fixture(file));
        // Keeps the first 60 percent, enough for a reader to recognise the file and begin.
        // Multiplying before dividing keeps the whole-number result from falling to 0.
        const QString path = Write(dir, file, whole.left(whole.size() * 6 / 10));
        const QString text = Message([&path] { LoadPicture(path); });
        // The message shows the path with the platform's own separators, so the expected text has
        // to convert it too. The bar ends the fixed part, and the reason after it is left open
        // here.
        QVERIFY2(text.startsWith(QStringLiteral("Loading bitmap failed (%1).|").arg(QDir::toNativeSeparators(path))),
                 qPrintable(text));
    }

    // The extension is asked first, the content second.
    void nameThenContent()
    {
        QTemporaryDir dir;
        // An uncompressed TGA has no signature; by content the ICO reader would take it.
        const QByteArray tga = ReadAll(Fixture(QStringLiteral("tga-plain.tga")));
        QCOMPARE(LoadPicture(Write(dir, QStringLiteral("logo.TGA"), tga)).size(), QSize(32, 24));
        // Files under the wrong name load by content.
        QCOMPARE(LoadPicture(Write(dir, QStringLiteral("psd.png"), ReadAll(Fixture(QStringLiteral("psd-raw.psd"))))).size(),
                 QSize(32, 24));
        QCOMPARE(LoadPicture(Write(dir, QStringLiteral("jp2.tga"), ReadAll(Fixture(QStringLiteral("jp2.jp2"))))).size(),
                 QSize(32, 24));
        // The size tells which reader ran: only the enlarged drawing measures 4096 x 3072.
        QCOMPARE(LoadPicture(Write(dir, QStringLiteral("drawing.png"), ReadAll(Fixture(QStringLiteral("svg.svg"))))).size(),
                 QSize(4096, 3072));
    }

    void photoshopDocuments_data()
    {
        QTest::addColumn<QByteArray>("psd");
        QTest::addColumn<QRgb>("first");  // pixel (0, 0); 0 with a message: refused
        QTest::addColumn<QString>("message");

        PsdBuilder grey;
        grey.mode = 1;
        grey.planes = {QByteArray("\x40\xC0", 2)};
        QTest::newRow("greyscale") << grey.Build() << qRgb(0x40, 0x40, 0x40) << QString();

        PsdBuilder indexed;
        indexed.mode = 2;
        indexed.planes = {QByteArray("\x01\x02", 2)};
        // The palette is three tables of 256 bytes, the reds first, then the greens and the blues.
        // Pixel (0, 0) has index 1, so it takes bytes 1, 257 and 513, which gives (200, 100, 0).
        // The transparent entry is index 2, so this pixel must stay opaque.
        indexed.colourData = QByteArray(768, '\0');
        indexed.colourData[1] = char(200);       // red of entry 1
        indexed.colourData[256 + 1] = char(100); // green of entry 1
        indexed.resources = Resource(1047, QByteArray("\x00\x02", 2)); // entry 2 is transparent
        QTest::newRow("indexed") << indexed.Build() << qRgb(200, 100, 0) << QString();

        // Photoshop blends transparent parts of the merged picture with white;
        // its documents carry the resolution and channel display resources.
        PsdBuilder matted;
        // Undoing the white takes 255 - alpha off the stored value and divides by alpha. With
        // alpha 128, red is (255 - 127) * 255 / 128 = 255, and green and blue are (128 - 127) *
        // 255 / 128, just under 2, which the tolerance accepts for 1.
        matted.planes = {QByteArray("\xFF\xFF", 2), QByteArray("\x80\xFF", 2), QByteArray("\x80\xFF", 2),
                         QByteArray("\x80\x00", 2)};
        matted.layerCount = -1;
        matted.resources = Resource(1005, QByteArray(16, '\0')) + Resource(1077, QByteArray(14, '\0'));
        QTest::newRow("matted on white") << matted.Build() << qRgba(255, 1, 1, 128) << QString();

        // Other writers store the colours as they are, whatever they look like.
        PsdBuilder unmatted = matted;
        // Stored as 200 at alpha 128. Taking white out of it would give (200 - 127) * 255 / 128,
        // about 145, far outside the tolerance, so the row fails if the loader does so without the
        // channel display resource.
        unmatted.planes = {QByteArray("\xC8\xC8", 2), QByteArray("\xC8\xC8", 2), QByteArray("\xC8\xC8", 2),
                           QByteArray("\x80\x80", 2)};
        unmatted.resources = Resource(1005, QByteArray(16, '\0'));
        QTest::newRow("not matted") << unmatted.Build() << qRgba(200, 200, 200, 128) << QString();

        PsdBuilder cmyk;
        cmyk.mode = 4;
        cmyk.planes = {QByteArray(2, '\0'), QByteArray(2, '\0'), QByteArray(2, '\0'), QByteArray(2, '\0')};
        QTest::newRow("CMYK") << cmyk.Build() << QRgb(0) << "is in CMYK colour, which cannot be read";

        PsdBuilder layered;
        layered.planes = {QByteArray(2, '\xFF'), QByteArray(2, '\xFF'), QByteArray(2, '\xFF')};
        layered.layerCount = 2;
        // A 4-byte version followed by a flag of 0, which says that the planes are no real merged
        // picture. The length is passed because the literal contains zero bytes.
        layered.resources = Resource(1057, QByteArray("\0\0\0\1\0", 5)); // no real merged data
        QTest::newRow("layers without a merged picture") << layered.Build() << QRgb(0)
                                                         << "holds layers but no merged picture";
    }

    void photoshopDocuments()
    {
        QFETCH(QByteArray, psd);
        QFETCH(QRgb, first);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = Write(dir, QStringLiteral("doc.psd"), psd);
        // The message decides the branch, not the colour, since 0 would also be a valid
        // transparent pixel.
        if (message.isEmpty()) {
            const QImage image = LoadPicture(path).convertToFormat(QImage::Format_ARGB32);
            const QRgb pixel = image.pixel(0, 0);
            for (const int shift : {0, 8, 16, 24}) // premultiplied on load: within 2
                QVERIFY2(std::abs(int((pixel >> shift) & 0xFF) - int((first >> shift) & 0xFF)) <= 2,
                         qPrintable(QString::number(pixel, 16)));
        } else {
            const QString text = Message([&path] { LoadPicture(path); });
            QVERIFY2(text.startsWith(QStringLiteral("Loading bitmap failed (")) && text.contains(message),
                     qPrintable(text));
        }
    }

    void thinPicturesKeepAPixel_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("reduced");
        QTest::newRow("fits") << QSize(16384, 16384) << QSize(16384, 16384);
        QTest::newRow("one over") << QSize(16385, 1) << QSize(16384, 1);
        // In proportion the height would be 16384 / 100000, which is 0.16 and would round to
        // nothing. A side never drops below 1, because a picture with an empty side could not be
        // shown.
        QTest::newRow("very wide") << QSize(100000, 1) << QSize(16384, 1);
        QTest::newRow("very high") << QSize(1, 100000) << QSize(1, 16384);
        QTest::newRow("twice") << QSize(32768, 1000) << QSize(16384, 500);
    }

    void thinPicturesKeepAPixel()
    {
        QFETCH(QSize, size);
        QFETCH(QSize, reduced);
        QCOMPARE(ReducedToBitmapSize(size), reduced);
    }

    // The same rule seen through LoadPicture: the file is one pixel over the limit and still keeps
    // its single row.
    void thinPictureLoads()
    {
        QTemporaryDir dir;
        QImage thin(16385, 1, QImage::Format_RGB32);
        thin.fill(Qt::green);
        QCOMPARE(LoadPicture(Write(dir, QStringLiteral("thin.png"), Encoded(thin, "PNG"))).size(), QSize(16384, 1));
    }

    // Files made to break a reader: each is refused with a message, or loads,
    // and none crashes, overflows or takes memory its data do not justify.
    void hostileFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QSize>("size");     // loaded; empty when refused
        QTest::addColumn<QString>("message"); // in the refusal

        QTest::newRow("JPEG 2000 too wide for its levels")
            << "wide.j2k" << ReadAll(Fixture(QStringLiteral("j2k-wide-one-level.j2k"))) << QSize(16384, 1) << QString();
        QTest::newRow("JPEG 2000 cut in its header")
            << "cut.j2k" << ReadAll(Fixture(QStringLiteral("j2k.j2k"))).left(60) << QSize() << "JPEG 2000";

        // 89 bytes claiming 1038336 x 65 pixels in 4154 tiles: refused at once,
        // where OpenJPEG made every tile (half a GiB, a second).
        QTest::newRow("JPEG 2000 with more tiles than bytes")
            << "tiles.j2k" << QByteArray::fromBase64("/0//UQApAAAAD9gAAAAAQQAAAAAAAAAAAAAA+gAAAEEAAAAAAAAAAAABBwEB/1IADAAAAAEAAAQEAAH/XAAEQEj/kAAKAAAAAAAAAAH/kwAAAAAAAAAA/9k=") << QSize()
            << "claim 4154 tiles but hold only 89 bytes";
        // 80 x 4096 x 4096 is about 1.34 billion samples, claimed by a file of 318 bytes.
        QTest::newRow("JPEG 2000 with too many components")
            << "many.j2k" << Jpeg2000Components(80, 4096) << QSize() << "80 components of 4096 x 4096 pixels";

        // 56 channels of 16 x 16,777,216 pixels, RLE, in 40 bytes.
        QByteArray psd("8BPS");
        // In order: version 1, six reserved bytes, 56 channels, the height, the width, 8 bits and
        // RGB. The 12 zeros after it are three empty sections, and the last two bytes choose RLE.
        // The table of row lengths alone would need 56 x 16,777,216 x 2 bytes, about 1.9 billion.
        psd += QByteArray("\0\1\0\0\0\0\0\0\0\x38\x01\0\0\0\0\0\0\x10\0\x08\0\x03", 22);
        psd += QByteArray(12, '\0') + QByteArray("\0\1", 2);
        QTest::newRow("PSD row table the file lacks") << "rows.psd" << psd << QSize() << "ends before";

        // Both sides are the largest value a signed 32-bit number can hold, so any product of them
        // overflows unless it is worked out in a wider type.
        QTest::newRow("PNG claiming 2^31 - 1 square")
            << "claims.png" << PngHeader(0x7FFFFFFF, 0x7FFFFFFF) << QSize() << "claims 2147483647 x 2147483647";
        QTest::newRow("BMP claiming 2^31 - 1 square")
            << "claims.bmp" << BmpHeader(0x7FFFFFFF, 0x7FFFFFFF) << QSize() << QString("");

        // A true-colour TGA carrying a colour map of 8-bit entries.
        QTest::newRow("TGA with an odd colour map")
            << "map.tga" << QByteArray::fromBase64("AAEKAADtAAEAAAAAIAAYACAIBgD3/wAAAPsAAAAAAAcgABgAIAiHAAAgABgAAAAACgAA")
            << QSize() << "ends before";
    }

    void hostileFiles()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QSize, size);
        QFETCH(QString, message);
        QTemporaryDir dir;
        CheckLoadsOrIsRefused(Write(dir, name, content), size, message);
    }

    // A picture in another colour space comes out in the sRGB colours it
    // stands for: Display P3 red clips to sRGB red, the others move.
    void displayP3IsConverted()
    {
        const QImage image = LoadPicture(Fixture(QStringLiteral("png-display-p3.png")));
        QCOMPARE(image.size(), QSize(4, 1));
        const QRgb expected[] = {qRgb(255, 0, 0), qRgb(218, 24, 40), qRgb(197, 0, 56), qRgb(12, 41, 239)};
        // Alpha is left out, and 3 levels either way allow for rounding in the colour conversion.
        for (int x = 0; x < 4; ++x) {
            const QRgb pixel = image.pixel(x, 0);
            for (const int shift : {0, 8, 16})
                QVERIFY2(std::abs(int((pixel >> shift) & 0xFF) - int((expected[x] >> shift) & 0xFF)) <= 3,
                         qPrintable(QStringLiteral("%1: %2").arg(x).arg(pixel, 8, 16)));
        }
    }

    void failures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a picture") << "notes.png" << QByteArray("plain text") << "Loading bitmap failed (%1).|";
        QTest::newRow("empty file") << "empty.png" << QByteArray("") << "Loading bitmap failed (%1).|";
        // The reason has to name the claimed size. The expected texts keep %1 for the path, which
        // is known only once the temporary folder exists.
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
        // This name must match the "missing" row. Its file is not written, so the open itself
        // fails, and that has its own message without the bar.
        const QString path = name == u"missing.png" ? dir.filePath(name) : Write(dir, name, content);
        const QString text = Message([&path] { LoadPicture(path); });
        QVERIFY2(text.startsWith(message.arg(QDir::toNativeSeparators(path))), qPrintable(text));
    }
};

// Runs with a QCoreApplication alone, so the loader has to manage without a window system; QImage
// does, QPixmap would not.
QTEST_GUILESS_MAIN(TestImageFiles)
#include "tst_image_files.moc"
