#include "png_encoder.h"

#include <QColorSpace>
#include <QImage>
#include <QTest>

#include <cstring>

using namespace quorrin;

namespace {

// A picture whose every pixel differs from its neighbours, opaque or with
// alphas from 0 to 255.
QImage Pattern(QSize size, bool opaque)
{
    QImage picture(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const int alpha = opaque ? 255 : (x * 37 + y * 11) % 256;
            picture.setPixel(x, y, qRgba((x * 53 + y) % 256, (x * 7 + y * 29) % 256, (x + y * 3) % 256, alpha));
        }
    return picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

// Pictures through the encoder and back through Qt's reader: every width
// around the sizes the row conversions take at once, RGB and RGBA, in a
// copy and in the picture's own memory.
class TestPngEncoder : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("opaque");
        for (const int width : {1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 16, 17, 31, 33, 640})
            for (const bool opaque : {true, false})
                QTest::addRow("%d px, %s", width, opaque ? "opaque" : "transparent") << width << opaque;
    }

    void roundTrip()
    {
        QFETCH(int, width);
        QFETCH(bool, opaque);
        const QImage picture = Pattern(QSize(width, 5), opaque);
        // What a reader must give back: the straight colours (none under a
        // fully transparent pixel).
        QImage expected(picture.size(), QImage::Format_ARGB32);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < width; ++x)
                expected.setPixel(x, y, qUnpremultiply(reinterpret_cast<const QRgb*>(picture.constScanLine(y))[x]));
        const QImage::Format format = opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32;

        // The pixels alone: the files say they are sRGB.
        const auto pixels = [](const QImage& read) {
            QImage straight = read.convertToFormat(QImage::Format_ARGB32);
            straight.setColorSpace(QColorSpace());
            return straight;
        };

        PngEncoder encoder;
        const QImage copied = QImage::fromData(encoder.Encode(picture).toByteArray(), "PNG");
        QCOMPARE(copied.format(), format);
        QCOMPARE(pixels(copied), expected);

        // In place, over rows with a spare pixel each.
        QImage roomy(QSize(width + 1, 5), QImage::Format_ARGB32_Premultiplied);
        QImage view(roomy.bits(), width, 5, roomy.bytesPerLine(), QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < 5; ++y)
            std::memcpy(view.scanLine(y), picture.constScanLine(y), std::size_t(width) * 4);
        const PngEncoder::Alpha alpha = opaque ? PngEncoder::Alpha::Drop : PngEncoder::Alpha::Keep;
        const QImage written = QImage::fromData(encoder.EncodeInPlace(view, alpha).toByteArray(), "PNG");
        QCOMPARE(written.format(), format);
        QCOMPARE(pixels(written), expected);
    }
};

QTEST_GUILESS_MAIN(TestPngEncoder)
#include "tst_png_encoder.moc"
