/*
 * Checks AreaAverage, ContentBounds and HalvedImage against slow, direct calculations on random
 * premultiplied pictures. Noise makes the input, ExactAverage works out one canvas pixel from the
 * definition, and ChannelDistance says how far a result is from it. A slot ending in _data fills a
 * table, and the slot it is named after runs once per row, fetching the columns by name.
 * Comparisons with the definition allow a difference of one step per channel; those between two
 * results of AreaAverage, and those of halved pictures, must be exact.
 */
#include "area_average.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace quorrin;

// Lets a TRectF be a column of a test table, which Qt Test stores by meta type. The macro has to
// stand outside any namespace, hence the qualified name.
Q_DECLARE_METATYPE(quorrin::TRectF)

namespace {

// Random premultiplied pixels: no colour above its alpha.
QImage Noise(int width, int height)
{
    // Seeded from the size, so a failing row meets the same pixels when run again: 101 x 77 gives
    // the seed 101 * 7919 + 77 = 799896.
    QRandomGenerator random(width * 7919 + height);
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // bounded's limit is exclusive: alpha runs from 0 to 255, and alpha + 1 lets a colour
            // reach its alpha. At alpha 0 the limit is 1, so the colours are 0.
            const int alpha = random.bounded(256);
            image.setPixel(x, y, qRgba(random.bounded(alpha + 1), random.bounded(alpha + 1),
                                       random.bounded(alpha + 1), alpha));
        }
    return image;
}

// The canvas pixel (x, y) of source drawn into r, by the definition: every
// source pixel weighted by the area it shares with the canvas pixel, in
// canvas units, in double precision.
QRgb ExactAverage(const QImage& source, const TRectF& r, int x, int y)
{
    // Source pixels per canvas unit. For 3 source columns drawn from 2.5 to 3.5 this is 3, so a
    // column covers a third of a canvas pixel. The cast to double comes before the subtraction to
    // keep float rounding out of the reference.
    const double scaleX = source.width() / (double(r.Right) - r.Left);
    const double scaleY = source.height() / (double(r.Bottom) - r.Top);
    double sum[4] = {};
    for (int sy = 0; sy < source.height(); ++sy) {
        // The part of source row sy that lies inside canvas row y. With 40 rows drawn from 1 to 21
        // the scale is 2, so row 1 spans 1.5 to 2 and gives canvas row 1 a height of 0.5.
        const double top = std::max<double>(y, r.Top + sy / scaleY);
        const double bottom = std::min<double>(y + 1, r.Top + (sy + 1) / scaleY);
        // Rows that do not meet the canvas pixel have a bottom above their top; without this test
        // their negative height would enter the sum.
        if (bottom <= top)
            continue;
        for (int sx = 0; sx < source.width(); ++sx) {
            const double left = std::max<double>(x, r.Left + sx / scaleX);
            const double right = std::min<double>(x + 1, r.Left + (sx + 1) / scaleX);
            if (right <= left)
                continue;
            // The areas add up to 1 for a canvas pixel wholly inside r, so the sums need no
            // division. On an edge they add up to less, which fades the pixel: with r.Left at 2.5,
            // column 2 gets half of the weight.
            const double area = (right - left) * (bottom - top);
            const QRgb p = source.pixel(sx, sy);
            sum[0] += area * qRed(p);
            sum[1] += area * qGreen(p);
            sum[2] += area * qBlue(p);
            sum[3] += area * qAlpha(p);
        }
    }
    const auto rounded = [](double v) { return std::clamp(int(std::floor(v + 0.5)), 0, 255); };
    const int alpha = rounded(sum[3]);
    // Caps the colours at the rounded alpha, so the reference stays premultiplied even if the sums
    // differ in their last bits.
    return qRgba(std::min(rounded(sum[0]), alpha), std::min(rounded(sum[1]), alpha),
                 std::min(rounded(sum[2]), alpha), alpha);
}

// The largest difference of the four channels, so that an error in one is not averaged away by the
// others.
int ChannelDistance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
}

} // namespace

class TestAreaAverage : public QObject {
    Q_OBJECT

private slots:
    // Every pixel of the patch, by every way of averaging (up to three taps
    // a pixel, two pixels at once; any number of taps), against the
    // definition, within float rounding.
    void matchesTheExactAverage_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<TRectF>("rect");
        QTest::addColumn<QSize>("canvas");
        // 101 source columns over 75.0 - 3.3 = 71.7 canvas units give the 1.4 of the name.
        QTest::newRow("by 1.4, fractional edges, odd width") << QSize(101, 77) << TRectF{3.3f, 2.6f, 75.0f, 57.8f}
                                                             << QSize(80, 60);
        QTest::newRow("by 1.98, even width") << QSize(200, 100) << TRectF{0.5f, 0.0f, 101.5f, 50.5f}
                                             << QSize(102, 51);
        QTest::newRow("by 5.5, as the viewer reduces") << QSize(550, 410) << TRectF{0, 0, 100, 74.5f}
                                                        << QSize(100, 75);
        // The rectangle runs over all four canvas edges: from -10.5 to 50.5 across a width of 33,
        // the patch begins at 0 and is 33 wide.
        QTest::newRow("cut by the canvas edges") << QSize(90, 70) << TRectF{-10.5f, -4.25f, 50.5f, 40.0f}
                                                 << QSize(33, 29);
        // The single unit of width straddles canvas columns 2 and 3, so the patch is two pixels
        // wide, both half covered.
        QTest::newRow("one pixel wide") << QSize(3, 40) << TRectF{2.5f, 1.0f, 3.5f, 21.0f} << QSize(5, 25);
    }

    void matchesTheExactAverage()
    {
        QFETCH(QSize, source);
        QFETCH(TRectF, rect);
        QFETCH(QSize, canvas);
        const QImage noise = Noise(source.width(), source.height());
        const AreaPatch patch = AreaAverage(noise, rect, canvas);

        const int x0 = std::max(0, int(std::floor(rect.Left)));
        const int y0 = std::max(0, int(std::floor(rect.Top)));
        // The patch spans the canvas pixels that the rectangle touches, cut to the canvas. From
        // 3.3 to 75.0 it begins at 3 and is 75 - 3 = 72 wide.
        QCOMPARE(patch.origin, QPoint(x0, y0));
        QCOMPARE(patch.image.size(), QSize(std::min(canvas.width(), int(std::ceil(rect.Right))) - x0,
                                           std::min(canvas.height(), int(std::ceil(rect.Bottom))) - y0));
        int worst = 0;
        for (int y = 0; y < patch.image.height(); ++y)
            for (int x = 0; x < patch.image.width(); ++x) {
                const QRgb got = patch.image.pixel(x, y);
                const QRgb want = ExactAverage(noise, rect, x0 + x, y0 + y);
                worst = std::max(worst, ChannelDistance(got, want));
                // No tolerance here: a colour one step above its alpha would already break the
                // premultiplied format.
                QVERIFY2(qRed(got) <= qAlpha(got) && qGreen(got) <= qAlpha(got) && qBlue(got) <= qAlpha(got),
                         "a colour above its alpha");
            }
        // One step is allowed because a value near a half can round either way: 127.4999 gives 127
        // where 127.5 gives 128.
        QVERIFY2(worst <= 1, qPrintable(QStringLiteral("off by %1").arg(worst)));
    }

    // Work skipped outside the content changes no pixel: every pixel whose
    // source area reaches the content is averaged as before, and the rest
    // are transparent, as the average of transparent pixels is.
    void contentBoundsChangeNothing_data()
    {
        QTest::addColumn<QRect>("content");
        QTest::addColumn<TRectF>("rect");
        QTest::newRow("by 1.4") << QRect(13, 7, 50, 31) << TRectF{3.3f, 2.6f, 59.0f, 42.0f};
        QTest::newRow("by 3.7") << QRect(20, 9, 41, 40) << TRectF{0.5f, 1.25f, 21.5f, 17.0f};
        // Begins at the odd column 61 and ends at the picture's right edge, 61 + 19 = 80.
        QTest::newRow("content at an odd edge pixel") << QRect(61, 0, 19, 60) << TRectF{0, 0, 57.1f, 43.0f};
        QTest::newRow("a single pixel") << QRect(40, 30, 1, 1) << TRectF{1.5f, 0.5f, 60.5f, 45.0f};
    }

    void contentBoundsChangeNothing()
    {
        QFETCH(QRect, content);
        QFETCH(TRectF, rect);
        QImage picture(80, 60, QImage::Format_ARGB32_Premultiplied);
        picture.fill(0);
        const QImage noise = Noise(content.width(), content.height());
        // The noise is made opaque, because a pixel with alpha 0 on the border of content could
        // shrink the bounds that the next check expects.
        for (int y = 0; y < content.height(); ++y)
            for (int x = 0; x < content.width(); ++x)
                picture.setPixel(content.x() + x, content.y() + y, noise.pixel(x, y) | 0xFF000000);
        QCOMPARE(ContentBounds(picture), content);

        const QSize canvas(64, 48);
        const AreaPatch everything = AreaAverage(picture, rect, canvas);
        PictureBuffer memory;
        // If the patch is built in this memory, a pixel that the shortcut skips without clearing
        // shows up as a difference from the full average.
        memory.Picture(canvas).fill(0x12345678); // stale pixels in reused memory
        const AreaPatch skipping = AreaAverage(picture, rect, canvas, &memory, ContentBounds(picture));
        QCOMPARE(skipping.origin, everything.origin);
        QCOMPARE(skipping.image, everything.image);
    }

    void fullyTransparentContentIsEmpty()
    {
        QImage clear(30, 20, QImage::Format_ARGB32_Premultiplied);
        clear.fill(0);
        QVERIFY(ContentBounds(clear).isEmpty());
        PictureBuffer memory;
        memory.Picture(QSize(30, 20)).fill(0xFFFFFFFF);
        // With nothing to average, the patch must still have its pixels, cleared of the white put
        // into memory above.
        const AreaPatch patch = AreaAverage(clear, TRectF{0.5f, 0.5f, 20.5f, 12.0f}, QSize(30, 20), &memory,
                                            ContentBounds(clear));
        QVERIFY(!patch.image.isNull());
        for (int y = 0; y < patch.image.height(); ++y)
            for (int x = 0; x < patch.image.width(); ++x)
                QCOMPARE(patch.image.pixel(x, y), 0u);
    }

    void halvedIsTheMeanOfEachBlock_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::newRow("even") << QSize(64, 6);
        // 37 x 9 becomes 18 x 4: column 36 and row 8 have no partner and are left out.
        QTest::newRow("odd sides drop their last line") << QSize(37, 9);
        QTest::newRow("one pixel wide") << QSize(1, 8);
        QTest::newRow("one pixel high") << QSize(10, 1);
    }

    void halvedIsTheMeanOfEachBlock()
    {
        QFETCH(QSize, source);
        const QImage noise = Noise(source.width(), source.height());
        const QImage half = HalvedImage(noise);
        QCOMPARE(half.size(), QSize(std::max(1, source.width() / 2), std::max(1, source.height() / 2)));
        for (int y = 0; y < half.height(); ++y)
            for (int x = 0; x < half.width(); ++x) {
                // The clamp matters for a side of one pixel: at width 1 both left and right are
                // column 0, which then counts twice in the mean.
                const int left = std::min(2 * x, source.width() - 1), right = std::min(2 * x + 1, source.width() - 1);
                const int top = std::min(2 * y, source.height() - 1), bottom = std::min(2 * y + 1, source.height() - 1);
                const QRgb a = noise.pixel(left, top), b = noise.pixel(right, top);
                const QRgb c = noise.pixel(left, bottom), d = noise.pixel(right, bottom);
                const auto mean = [&](int (*channel)(QRgb)) {
                    // Adding 2 before the division rounds to the nearest value, halves upward: a
                    // sum of 10 gives 3, a sum of 9 gives 2.
                    return (channel(a) + channel(b) + channel(c) + channel(d) + 2) / 4;
                };
                QCOMPARE(half.pixel(x, y), qRgba(mean(qRed), mean(qGreen), mean(qBlue), mean(qAlpha)));
            }
    }
};

// Needs no display: the pictures are worked on in memory, without a GUI application.
QTEST_GUILESS_MAIN(TestAreaAverage)

#include "tst_area_average.moc"
