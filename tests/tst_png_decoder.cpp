/*
 * Checks LoadPicture() and the refusal of bad files with PNGs from three sources: tiny ones
 * assembled by PngBuilder, unusual ones kept in a folder, and a large one saved by Qt. Built files
 * go into a temporary directory and are loaded by path. The expected result is a size or refusal,
 * pixels known beforehand, or what Qt's own reader makes of the same file.
 */
#include "picture_files.h"

#include <QDir>
#include <QImageReader>
#include <QRgba64>
#include <QTest>

using namespace quorrin;
using namespace quorrin::test;

// The fast PNG reader: damaged files are refused with a message, valid ones
// show the pixels Qt's reader shows.
class TestPngDecoder : public QObject {
    Q_OBJECT

private slots:
    // Each row starts from a fresh builder and changes one property, so a wrong outcome points to
    // that property alone. The first row, with nothing changed, shows that the builder's default
    // file loads.
    void damagedFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QSize>("size");     // loaded; empty when refused
        QTest::addColumn<QString>("message"); // in the refusal

        PngBuilder png;
        QTest::newRow("PNG, plain") << "plain.png" << png.Build() << QSize(2, 2) << QString();
        PngBuilder trailing;
        trailing.extraData = QByteArray(100, '\0');
        QTest::newRow("PNG, more data than rows") << "trailing.png" << trailing.Build() << QSize(2, 2) << QString();
        PngBuilder headerCrc;
        headerCrc.badHeaderCrc = true;
        QTest::newRow("PNG, bad header CRC") << "crc.png" << headerCrc.Build() << QSize() << "";
        PngBuilder dataCrc;
        dataCrc.badDataCrc = true;
        QTest::newRow("PNG, bad data CRC") << "crc.png" << dataCrc.Build() << QSize() << "";
        PngBuilder filter;
        // The PNG format defines only method 0 for filtering and for compression, so a 1 in either
        // field must lead to refusal.
        filter.filter = 1;
        QTest::newRow("PNG, filter method 1") << "filter.png" << filter.Build() << QSize() << "";
        PngBuilder compression;
        compression.compression = 1;
        QTest::newRow("PNG, compression method 1") << "method.png" << compression.Build() << QSize() << "";
        PngBuilder critical;
        // The case of a chunk's first letter tells a reader what to do with a type it does not
        // know: a capital, as in "ABCD", means it must give up, a small letter, as in "abCd", that
        // it may skip the chunk.
        critical.extraChunks = Chunk("ABCD", QByteArray("x"));
        QTest::newRow("PNG, unknown critical chunk") << "chunk.png" << critical.Build() << QSize() << "";
        PngBuilder ancillary;
        ancillary.extraChunks = Chunk("abCd", QByteArray("x"));
        QTest::newRow("PNG, unknown ancillary chunk") << "chunk.png" << ancillary.Build() << QSize(2, 2) << QString();
        PngBuilder mentionsSvg;
        // The explicit length carries the zero byte between keyword and text into the array, which
        // would otherwise end after "Comment" and leave the <svg mention out of the file.
        mentionsSvg.extraChunks = Chunk("tEXt", QByteArray("Comment\0<svg> drawn in a tool", 30));
        QTest::newRow("PNG without extension mentioning <svg") << "picture" << mentionsSvg.Build() << QSize(2, 2)
                                                               << QString();
    }

    void damagedFiles()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QSize, size);
        QFETCH(QString, message);
        QTemporaryDir dir;
        CheckLoadsOrIsRefused(Write(dir, name, content), size, message);
    }

    // The fast PNG reader shows the same pixels as Qt's on files that are
    // valid but put together unusually.
    void oddPngsAsQtReadsThem_data()
    {
        QTest::addColumn<QString>("path");
        const QDir odd(QStringLiteral(QUORRIN_TEST_PICTURES "/png-odd"));
        const QStringList names = odd.entryList({QStringLiteral("*.png")}, QDir::Files);
        // Without this a missing or empty folder would yield no rows, and nothing would be
        // compared.
        QVERIFY(names.size() >= 8);
        for (const QString& name : names)
            QTest::newRow(qPrintable(name)) << odd.filePath(name);
    }

    void oddPngsAsQtReadsThem()
    {
        QFETCH(QString, path);
        QImageReader reader(path, "png");
        // Both sides are brought to one premultiplied format, so storage format does not matter
        // and neither does the colour under fully transparent pixels.
        const QImage expected = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QVERIFY2(!expected.isNull(), qPrintable(reader.errorString()));
        const QImage loaded = LoadPicture(path).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(loaded.size(), expected.size());
        QVERIFY(loaded == expected);
    }

    // sRGB's own gamma and primaries, as many programs write sRGB pictures,
    // are sRGB at 8 and 16 bits alike; another gamma is converted at both.
    void pngGammaAtEveryDepth_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<QByteArray>("chunks");
        QTest::addColumn<bool>("asWritten");
        QByteArray srgbPrimaries(32, '\0');
        // cHRM stores x and y of white, red, green and blue as big-endian integers scaled by
        // 100000: 31270 stands for 0.3127. Eight values of four bytes fill the 32.
        const quint32 primaries[8] = {31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000};
        for (int i = 0; i < 8; ++i)
            qToBigEndian(primaries[i], srgbPrimaries.data() + 4 * i);
        QByteArray srgbGamma(4, '\0'), linear(4, '\0');
        // gAMA uses the same scale: 45455 is 1/2.2, and 100000 is 1.0, linear light.
        qToBigEndian(quint32(45455), srgbGamma.data());
        qToBigEndian(quint32(100000), linear.data());
        const QByteArray srgb = Chunk("gAMA", srgbGamma) + Chunk("cHRM", srgbPrimaries);
        for (const int depth : {8, 16}) {
            const QByteArray bits = QByteArray::number(depth) + " bits";
            QTest::newRow(bits + ", no colour chunks") << depth << QByteArray() << true;
            QTest::newRow(bits + ", sRGB's gamma and primaries") << depth << srgb << true;
            QTest::newRow(bits + ", linear gamma") << depth << Chunk("gAMA", linear) << false;
        }
    }

    void pngGammaAtEveryDepth()
    {
        QFETCH(int, depth);
        QFETCH(QByteArray, chunks);
        QFETCH(bool, asWritten);
        PngBuilder png;
        png.depth = depth;
        // Two rows of 9 bytes, each a zero filter byte and two RGBA pixels. The length is given
        // because of the zero bytes.
        png.rows = QByteArray("\0\x0A\x0A\x0A\xFF\x28\x50\x78\xFF\0\xC8\x1E\x05\xFF\x01\x02\x03\xFF", 18);
        png.colourChunks = chunks;
        QTemporaryDir dir;
        const QImage image = LoadPicture(Write(dir, QStringLiteral("gamma.png"), png.Build()));
        const QRgb written[4] = {qRgb(10, 10, 10), qRgb(40, 80, 120), qRgb(200, 30, 5), qRgb(1, 2, 3)};
        int same = 0;
        for (int i = 0; i < 4; ++i)
            same += image.pixel(i % 2, i / 2) == written[i];
        // Zero rather than "fewer than 4": with linear gamma all four pixels must change. A 10
        // read as linear light lands near 56 in sRGB.
        QCOMPARE(same, asWritten ? 4 : 0);
    }

    // A 16-bit logo large enough to be read in memory mapped for it, which
    // gives back the half its rows needed beyond the pixels.
    void largeSixteenBitPicture()
    {
        QImage deep(1500, 900, QImage::Format_RGBA64);
        for (int y = 0; y < deep.height(); ++y) {
            auto* line = reinterpret_cast<QRgba64*>(deep.scanLine(y));
            // The products wrap at 65536 and differ between neighbours, so a shifted row or column
            // would show. Alpha varies too, which brings premultiplication into the comparison.
            for (int x = 0; x < deep.width(); ++x)
                line[x] = QRgba64::fromRgba64(quint16(x * 43), quint16(y * 71), quint16(x * y), quint16(x * 97 + y));
        }
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("deep.png"));
        QVERIFY(deep.save(path));
        QImageReader reader(path, "png");
        const QImage expected = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QVERIFY(LoadPicture(path) == expected);
    }
};

// Images need no display, so the tests run without a GUI application.
QTEST_GUILESS_MAIN(TestPngDecoder)
#include "tst_png_decoder.moc"
