/*
 * Renders small synthetic pictures through SplashCompositor and compares the pixels, the reported
 * logo rectangle and the memory addresses with values worked out by hand. Helpers at the top build
 * images whose colours tell where a pixel came from. A typical test fills in SplashInputs, renders
 * a target with a compositor of its own and reads the result. Methods ending in _data fill the
 * table from which Qt Test feeds the method of the same name, one row per run, through QFETCH.
 * CanvasPool is also driven directly, because its memory counts cannot be read from a picture.
 */
#include "builtin_pictures.h"
#include "compositor.h"
#include "splash_error.h"

#include <QTest>

#include <cmath>

using namespace quorrin;

// Lets addColumn and QFETCH carry rectangles as table cells, which Qt moves through its meta-type
// system. The macro has to stand outside any namespace, hence the fully qualified name.
Q_DECLARE_METATYPE(quorrin::TRectF)

namespace {

// The two colours lie far apart in red (10 and 220) and blue (200 and 40) but close in green (20
// and 30), so blending is measured on red and blue. Both are opaque, so premultiplied storage
// leaves their channels unchanged.
const QRgb kBackground = qRgb(10, 20, 200);
const QRgb kLogo = qRgb(220, 30, 40);

// A colour passed in is stored as premultiplied, without conversion. That changes nothing for
// opaque colours or for 0, the two kinds used here.
QImage Solid(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// Each column holds its own index in red and green, so a rendered pixel tells
// which background column it was sampled from.
QImage ColumnCoded(int width, int height)
{
    // One channel ends at 255 but the backgrounds are 450 wide, so the column is split: column 300
    // is stored as red 44, green 1. Blue holds the row modulo 256, so row 299 reads as 43.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x % 256, x / 256, y % 256));
    return image;
}

// Undoes the split made by ColumnCoded: red 44 and green 1 give 44 + 256 = 300. The answer is
// meaningful for unblended pixels, since a blend mixes the two halves separately.
int SourceColumn(QRgb pixel) { return qRed(pixel) + 256 * qGreen(pixel); }

// The margin, opacity and scaling settings keep their defaults. Tests that expect the rectangle
// 128, 48, 512, 432 at 640 x 480 therefore depend on a default margin of 20 percent.
SplashInputs SolidInputs(int logoWidth = 300, int logoHeight = 300)
{
    SplashInputs inputs;
    inputs.background = Solid(450, 300, kBackground);
    inputs.mainImage = Solid(logoWidth, logoHeight, kLogo);
    return inputs;
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them as tests, calling a _data
// slot first to fill the table for its partner. Q_OBJECT in a source file is also why the
// generated moc file is included at the end.
class TestCompositor : public QObject {
    Q_OBJECT

private slots:
    void mainImageRect_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        // The margin is a percentage of each side, shared equally between its two ends: 20 percent
        // of 640 takes 64 from the left and 64 from the right.
        QTest::addColumn<double>("margin");
        QTest::addColumn<TRectF>("box");
        QTest::addColumn<TRectF>("rect");
        // The box is 512 x 384, so a square logo is limited by the height: side 384, centred at
        // (640 - 384) / 2 = 128 from the left.
        QTest::newRow("640x480") << 640 << 480 << 20.0 << TRectF{64, 48, 576, 432} << TRectF{128, 48, 512, 432};
        // Here the width is the limit: the box is 512 x 768, the logo's side is 512 and its top
        // lies at (960 - 512) / 2 = 224.
        QTest::newRow("640x960") << 640 << 960 << 20.0 << TRectF{64, 96, 576, 864} << TRectF{64, 224, 576, 736};
        QTest::newRow("margin 0") << 640 << 480 << 0.0 << TRectF{0, 0, 640, 480} << TRectF{80, 0, 560, 480};
        // Near the upper end the box shrinks to a tenth of a tenth of the picture: 495 is taken
        // from each side of 1000, which leaves 10 x 10 pixels.
        QTest::newRow("margin 99")
            << 1000 << 1000 << 99.0 << TRectF{495, 495, 505, 505} << TRectF{495, 495, 505, 505};
    }

    void mainImageRect()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(double, margin);
        QFETCH(TRectF, box);
        QFETCH(TRectF, rect);

        // The box is checked on its own first, so a wrong margin is told apart from a logo wrongly
        // fitted into a right box. The tolerance allows for fractions that binary floating point
        // cannot hold exactly.
        const TRectF marginBox = MarginBox(width, height, margin);
        QVERIFY(std::abs(marginBox.Left - box.Left) < 1e-3 && std::abs(marginBox.Right - box.Right) < 1e-3);
        QVERIFY(std::abs(marginBox.Top - box.Top) < 1e-3 && std::abs(marginBox.Bottom - box.Bottom) < 1e-3);

        // A small square logo is enlarged until it touches the box.
        SplashInputs inputs = SolidInputs(30, 30);
        inputs.marginPercent = margin;
        SplashCompositor compositor;
        const SplashPicture picture = compositor.Render({{width, height}, false}, inputs);
        const TRectF& r = picture.mainImageRect;
        QVERIFY2(std::abs(r.Left - rect.Left) < 1e-3 && std::abs(r.Top - rect.Top) < 1e-3
                     && std::abs(r.Right - rect.Right) < 1e-3 && std::abs(r.Bottom - rect.Bottom) < 1e-3,
                 qPrintable(QStringLiteral("%1 %2 %3 %4").arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom)));

        // The pixels agree: logo inside the rectangle, background just outside.
        const QImage& image = picture.image;
        QCOMPARE(image.size(), QSize(width, height));
        const int cx = int((rect.Left + rect.Right) / 2);
        const int cy = int((rect.Top + rect.Bottom) / 2);
        QCOMPARE(image.pixel(cx, cy), kLogo);
        QCOMPARE(image.pixel(int(rect.Left) + 1, cy), kLogo);
        // Right is an exclusive edge: for 512 the last logo column is 511, and the test reads 510,
        // one pixel inside it, to stay off a possibly blended border.
        QCOMPARE(image.pixel(int(std::ceil(rect.Right)) - 2, cy), kLogo);
        // With a margin of 0 the logo can touch the picture's edge, and there is no pixel outside
        // it to read. Top is 0 in that row, so the check above the logo is left out while the one
        // to its left still runs.
        if (rect.Left >= 2)
            QCOMPARE(image.pixel(int(rect.Left) - 2, cy), kBackground);
        if (rect.Top >= 2)
            QCOMPARE(image.pixel(cx, int(rect.Top) - 2), kBackground);
        QCOMPARE(image.pixel(0, 0), kBackground);
    }

    // Without stretching, the background keeps its proportions and loses what does not fit. A 640
    // x 960 target has a ratio of 2 to 3, so of 450 x 300 it uses the full height and 200 columns,
    // starting at (450 - 200) / 2 = 125.
    void cropTakesTheMiddleOfTheBackground()
    {
        const QImage background = ColumnCoded(450, 300);
        const TRectF source = CropSourceRect(640, 960, background);
        QCOMPARE(source, (TRectF{125, 0, 325, 300}));

        SplashInputs inputs;
        inputs.background = background;
        // The logo would cover the middle of the picture, where background columns are read below.
        inputs.showMainImage = false;
        inputs.stretchBackground = false;
        SplashCompositor compositor;
        const QImage image = compositor.Render({{640, 960}, false}, inputs).image;
        QCOMPARE(SourceColumn(image.pixel(0, 0)), 125);
        // The crop is enlarged 3.2 times, so target column 320 lies 100 source columns into it:
        // 125 + 100 = 225. The last column, 639, falls into source column 324, just inside the
        // exclusive right edge of 325.
        QCOMPARE(SourceColumn(image.pixel(320, 0)), 225);
        QCOMPARE(SourceColumn(image.pixel(639, 959)), 324);
        QCOMPARE(qBlue(image.pixel(0, 959)), 299 % 256);
    }

    // Stretching is the default, so stretchBackground is left alone. Both sides scale on their
    // own: 640 columns are spread over 450 and 960 rows over 300, without regard to proportions.
    void stretchCoversTheWholeBackground()
    {
        SplashInputs inputs;
        inputs.background = ColumnCoded(450, 300);
        inputs.showMainImage = false;
        SplashCompositor compositor;
        const QImage image = compositor.Render({{640, 960}, false}, inputs).image;
        QCOMPARE(SourceColumn(image.pixel(0, 0)), 0);
        QCOMPARE(SourceColumn(image.pixel(639, 0)), 449);
        QCOMPARE(qBlue(image.pixel(0, 959)), 299 % 256);
        // Nearest sampling: every pixel is an exact source pixel, no blends.
        QCOMPARE(SourceColumn(image.pixel(1, 0)), 1);
        // Sampling goes by pixel centres at 450 / 640 = 0.703 source columns per pixel. Pixel 1
        // has its centre at 1.5 x 0.703 = 1.05 and pixel 2 at 1.76, so both read column 1, while
        // pixel 3 at 2.46 reads column 2. Sampling by left edges would give column 0 for pixel 1.
        QCOMPARE(SourceColumn(image.pixel(2, 0)), 1);
        QCOMPARE(SourceColumn(image.pixel(3, 0)), 2);
    }

    void opacity_data()
    {
        QTest::addColumn<double>("opacity");
        QTest::addColumn<bool>("show");
        QTest::addColumn<QRgb>("centre");
        QTest::newRow("opaque") << 100.0 << true << kLogo;
        // A logo at opacity 0 is still a shown one: the pixels are pure background, yet its
        // rectangle is reported as usual.
        QTest::newRow("opacity 0 leaves no trace") << 0.0 << true << kBackground;
        QTest::newRow("hidden") << 100.0 << false << kBackground;
    }

    void opacity()
    {
        QFETCH(double, opacity);
        QFETCH(bool, show);
        QFETCH(QRgb, centre);
        SplashInputs inputs = SolidInputs();
        inputs.opacityPercent = opacity;
        inputs.showMainImage = show;
        SplashCompositor compositor;
        const SplashPicture picture = compositor.Render({{640, 480}, false}, inputs);
        QCOMPARE(picture.image.pixel(320, 240), centre);
        // The rectangle is compared only when the logo is shown. It must not depend on the
        // opacity, so the rows with 100 and with 0 expect the same one.
        if (show)
            QCOMPARE(picture.mainImageRect, (TRectF{128, 48, 512, 432}));
    }

    void halfOpacityBlends()
    {
        SplashInputs inputs = SolidInputs();
        inputs.opacityPercent = 50;
        SplashCompositor compositor;
        const QRgb pixel = compositor.Render({{640, 480}, false}, inputs).image.pixel(320, 240);
        // Halfway between 220 and 10 is 115 in red, and between 40 and 200 it is 120 in blue. The
        // slack of 2 leaves room for rounding in 8-bit blending.
        QVERIFY(std::abs(qRed(pixel) - (qRed(kLogo) + qRed(kBackground)) / 2) <= 2);
        QVERIFY(std::abs(qBlue(pixel) - (qBlue(kLogo) + qBlue(kBackground)) / 2) <= 2);
        // A half transparent logo over an opaque background must leave an opaque picture.
        QCOMPARE(qAlpha(pixel), 255);
    }

    void transparentBackgroundStaysTransparent()
    {
        SplashInputs inputs;
        // Colour 0 is fully transparent in premultiplied form. If the canvas were cleared to a
        // solid colour first, or kept pixels of an earlier picture, it would show through here.
        inputs.background = Solid(4, 4, 0);
        inputs.showMainImage = false;
        SplashCompositor compositor;
        const QImage image = compositor.Render({{64, 64}, false}, inputs).image;
        QCOMPARE(image.pixel(10, 10), QRgb(0));
    }

    // A side of zero or less gives a null picture and raises no error, unlike a side above the
    // limit in tooBig. Callers have to test for the null image themselves.
    void emptySizes_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("zero width") << 0 << 100;
        QTest::newRow("zero height") << 100 << 0;
        QTest::newRow("negative width") << -640 << 960;
    }

    void emptySizes()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        SplashCompositor compositor;
        // The flag asks for a nine-patch picture, so the ring has to cope with an empty canvas as
        // well.
        const SplashPicture picture = compositor.Render({{width, height}, true}, SolidInputs());
        QVERIFY(picture.image.isNull());
    }

    void tooBig_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        // Addition binds tighter than the stream operator, so the first cell is the limit plus one
        // and the second is 1. A single side over the limit is enough to be refused, however small
        // the area.
        QTest::newRow("wide") << kMaxBitmapSize + 1 << 1;
        QTest::newRow("high") << 1 << kMaxBitmapSize + 1;
        // The product of these sides does not fit into 32 bits, so the sides must be compared with
        // the limit before any area is worked out in int.
        QTest::newRow("huge") << 2147483647 << 2147483647;
        // The limit is tested before emptiness: a negative width alone would give a null picture,
        // but the height still raises the error.
        QTest::newRow("high, no width") << -5 << kMaxBitmapSize + 1;
    }

    void tooBig()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        SplashCompositor compositor;
        try {
            compositor.Render({{width, height}, false}, SolidInputs());
            // Reached when Render returns normally. QFAIL ends the test function there, so a
            // missing error cannot pass unnoticed.
            QFAIL("no error raised");
        } catch (const SplashError& error) {
            QCOMPARE(error.message(), QStringLiteral("Bitmap size too big."));
        }
    }

    // The limit itself is inclusive; together with the first row of tooBig this pins the border to
    // a single pixel. The height of 2 keeps the memory small.
    void largestSideIsAllowed()
    {
        SplashCompositor compositor;
        const SplashPicture picture = compositor.Render({{kMaxBitmapSize, 2}, false}, SolidInputs());
        QCOMPARE(picture.image.size(), QSize(kMaxBitmapSize, 2));
    }

    // A logo of one-pixel stripes shrunk ten times must come out as an even
    // grey, not as a moire of black and white bars.
    void shrunkLogoIsNotAliased_data()
    {
        QTest::addColumn<int>("logo");
        QTest::addColumn<int>("target");
        QTest::newRow("ten times") << 3000 << 307;
        // 750 halves to 375, whose odd side is reduced by the general average.
        QTest::newRow("through an odd copy") << 750 << 93;
    }

    void shrunkLogoIsNotAliased()
    {
        QFETCH(int, logo);
        QFETCH(int, target);
        QImage stripes(logo, logo, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < stripes.height(); ++y) {
            // Writing through the scan line is much faster than setPixel for nine million pixels.
            // It relies on the 32-bit format chosen above, where one pixel is one QRgb.
            auto* line = reinterpret_cast<QRgb*>(stripes.scanLine(y));
            for (int x = 0; x < stripes.width(); ++x)
                line[x] = x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
        }
        SplashInputs inputs;
        inputs.background = Solid(1, 1, qRgb(128, 128, 128));
        inputs.mainImage = stripes;
        // With no margin and a square target the logo fills the whole picture, so 3000 to 307 is a
        // reduction of about 9.8 and 750 to 93 one of about 8.1. Neither is a whole number, which
        // is what brings out moire.
        inputs.marginPercent = 0;
        SplashCompositor compositor;
        const QImage image = compositor.Render({{target, target}, false}, inputs).image;
        int lowest = 255;
        int highest = 0;
        // The outer fifteenth on each side is left out, where border effects may differ: for 307
        // the loop runs from column 20 to 286. The stripes are vertical, so one row is enough.
        for (int x = target / 15; x < target - target / 15; ++x) {
            const int grey = qGreen(image.pixel(x, target / 2));
            lowest = std::min(lowest, grey);
            highest = std::max(highest, grey);
        }
        // Black and white average to 127.5. A reduction that picked single source pixels would
        // reach 0 or 255 and fall far outside these bounds.
        QVERIFY2(lowest > 100 && highest < 155, qPrintable(QStringLiteral("%1..%2").arg(lowest).arg(highest)));
    }

    // The final step from the chosen reduced copy is an exact area average:
    // a one-pixel checkerboard reduced by 1.83 (3000 to 1638.4, as at
    // 2732 x 2048) comes out an even grey, with no beads along the way.
    void checkerboardReducedByLessThanTwo()
    {
        QImage board(3000, 3000, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < board.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(board.scanLine(y));
            for (int x = 0; x < board.width(); ++x)
                line[x] = (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
        }
        SplashInputs inputs;
        // Strong green against little red and blue: where background leaks into the logo, the
        // three channels move apart, and the loop below looks at each of them.
        inputs.background = Solid(1, 1, qRgb(10, 200, 30));
        inputs.mainImage = board;
        SplashCompositor compositor;
        const SplashPicture picture = compositor.Render({{2732, 2048}, false}, inputs);
        // The default margin of 20 percent leaves 2048 x 0.8 = 1638.4. The fraction must survive,
        // since rounding to whole pixels would remove the partly covered edge tested at the end.
        QCOMPARE(picture.mainImageRect.Height(), 1638.4f);
        int lowest = 255;
        int highest = 0;
        // The ranges stay well inside the logo, which spans about 547 to 2185 across and 205 to
        // 1843 down. The odd steps of 7 and 3 visit even and odd positions alike, so a pattern
        // that repeats every second pixel cannot hide.
        for (int y = 300; y < 1700; y += 7)
            for (int x = 700; x < 2000; x += 3) {
                const QRgb pixel = picture.image.pixel(x, y);
                for (const int channel : {qRed(pixel), qGreen(pixel), qBlue(pixel)}) {
                    lowest = std::min(lowest, channel);
                    highest = std::max(highest, channel);
                }
            }
        QVERIFY2(lowest >= 125 && highest <= 130, qPrintable(QStringLiteral("%1..%2").arg(lowest).arg(highest)));
        // The fractional edge is partial coverage, not a hard step.
        const QRgb edge = picture.image.pixel(int(picture.mainImageRect.Left), 1000);
        // The left edge lies at (2732 - 1638.4) / 2 = 546.8, so the logo covers a fifth of column
        // 546. Green should then be near 0.8 x 200 + 0.2 x 127.5 = 185.5, between pure logo and
        // pure background.
        QVERIFY(qGreen(edge) < 200 && qGreen(edge) > 127);
    }

    // A smooth background is the exact mean where it is reduced, a linear
    // blend where it is enlarged; by default it is sampled at the nearest pixel.
    void smoothBackground_data()
    {
        QTest::addColumn<QSize>("background");
        QTest::addColumn<QSize>("target");
        QTest::addColumn<bool>("smooth");
        QTest::addColumn<int>("lowest"); // of the red channel, over the inner pixels
        QTest::addColumn<int>("highest");
        // Nearest sampling may return pure black or white, so these bounds accept any value. The
        // row mainly shows that the unsmoothed path runs.
        QTest::newRow("reduced, nearest") << QSize(64, 64) << QSize(10, 10) << false << 0 << 255;
        // Each target pixel averages 6.4 x 6.4 squares, which comes close to 127.5 but not exactly
        // to it, as the cut squares at the rim do not balance.
        QTest::newRow("reduced, smooth") << QSize(64, 64) << QSize(10, 10) << true << 126 << 129;
        // The bounds say nothing here either; the checks by row name at the end of the test do the
        // work.
        QTest::newRow("enlarged, smooth") << QSize(2, 1) << QSize(100, 1) << true << 0 << 255;
    }

    void smoothBackground()
    {
        QFETCH(QSize, background);
        QFETCH(QSize, target);
        QFETCH(bool, smooth);
        QFETCH(int, lowest);
        QFETCH(int, highest);
        QImage checkerboard(background, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < background.height(); ++y)
            for (int x = 0; x < background.width(); ++x)
                checkerboard.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        SplashInputs inputs;
        inputs.background = checkerboard;
        inputs.showMainImage = false;
        inputs.smoothBackground = smooth;
        SplashCompositor compositor;
        const QImage picture = compositor.Render(TSplash{{target.width(), target.height()}, false}, inputs).image;
        int low = 255, high = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                low = std::min(low, qRed(picture.pixel(x, y)));
                high = std::max(high, qRed(picture.pixel(x, y)));
            }
        QVERIFY2(low >= lowest && high <= highest, qPrintable(QStringLiteral("%1..%2").arg(low).arg(high)));
        if (QTest::currentDataTag() == QLatin1String("enlarged, smooth")) {
            // From black to white in steps, not two blocks.
            QVERIFY(qRed(picture.pixel(50, 0)) > 60 && qRed(picture.pixel(50, 0)) < 195);
            // Pixels 40, 50 and 60 lie around the middle of a two-pixel source enlarged to 100.
            // Nearest sampling would already give 255 at pixel 50, whose centre falls in the white
            // half.
            QVERIFY(qRed(picture.pixel(40, 0)) < qRed(picture.pixel(60, 0)));
        }
    }

    // At each step of a slider drag the preview holds the last picture while
    // the next is made: that one must not change, and one let go of is
    // drawn over rather than new memory taken.
    // An export's targets change size: the memory of a picture let go of
    // takes the next one.
    void heldPicturesNeverChange()
    {
        SplashInputs inputs = SolidInputs();
        SplashCompositor compositor;
        const TSplash target{{640, 480}, false};
        const QImage held = compositor.Render(target, inputs).image;
        // A deep copy with pixels of its own. The picture in held shares memory with the
        // compositor's pool, so comparing it with another shallow copy would prove nothing.
        const QImage copy = held.copy();
        inputs.marginPercent = 60;
        // The picture dies at the end of this statement, which is what lets it go. The pointer is
        // kept as an address to compare and is never read through. constBits is used because bits
        // would detach a shared image and report a new address.
        const uchar* dropped = compositor.Render(target, inputs).image.constBits();
        QVERIFY(dropped != held.constBits());
        QCOMPARE(held, copy);

        inputs.marginPercent = 40;
        // A third margin, so that leftovers of the previous drawing would be visible in the reused
        // memory.
        QImage next = compositor.Render(target, inputs).image;
        QCOMPARE(next.constBits(), dropped);
        QCOMPARE(held, copy);
        // A compositor with no history gives the reference: reused memory must not show in the
        // pixels.
        SplashCompositor fresh;
        QCOMPARE(next, fresh.Render(target, inputs).image);
    }

    // Each step takes a picture of a size and holds it ("+") or lets it go;
    // held counts the pool's memory after the steps, in pixels: a picture let
    // go of lends its memory to the next size, the best fitting first, and
    // a pool whose pictures are all held leaves one to its holder.
    void canvasPoolReusesMemory_data()
    {
        // The number of pictures the pool may keep. Sizes are written as width x height, and the
        // expected counts are pixels, at 4 bytes each.
        QTest::addColumn<int>("kept");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<int>("held");
        QTest::addColumn<int>("afterRelease");
        QTest::newRow("same size again") << 1 << "10x10 10x10" << 100 << 0;
        QTest::newRow("smaller in a larger one's memory") << 1 << "20x10 10x10" << 200 << 0;
        QTest::newRow("a larger one grows it") << 1 << "10x10 20x10" << 200 << 0;
        QTest::newRow("a held one is not drawn over") << 2 << "10x10+ 10x10" << 200 << 100;
        // 10x5 must go into the 100 pixel memory and leave the 400 for the last step: 500 in
        // total. Had it taken the larger one, 40x10 would have had to grow the smaller, giving
        // 800. After the release just the 100 pixels lent to the held 10x5 remain.
        QTest::newRow("the best fit of two") << 2 << "40x10+ 10x10+ drop 10x5+ 40x10" << 500 << 100;
        // Neither 400 nor 100 is enough for 500, so the larger is replaced: 500 + 100 = 600.
        // Growing the smaller one instead would give 900.
        QTest::newRow("the largest grows") << 2 << "40x10+ 10x10+ drop 50x10" << 600 << 0;
        // The pool keeps two, so the third picture pushes one out. The total of 500 is 200 + 300:
        // the first, of 100, now belongs to its holder alone and is no longer counted.
        QTest::newRow("all held") << 2 << "10x10+ 20x10+ 30x10+" << 500 << 500;
    }

    void canvasPoolReusesMemory()
    {
        QFETCH(int, kept);
        QFETCH(QString, steps);
        QFETCH(int, held);
        QFETCH(int, afterRelease);
        CanvasPool pool(kept);
        std::vector<QImage> holding;
        QRgb colour = 1;
        for (const QString& step : steps.split(u' ')) {
            if (step == u"drop") {
                holding.clear();
                continue;
            }
            const QStringList sides = QString(step).remove(u'+').split(u'x');
            const QSize size(sides[0].toInt(), sides[1].toInt());
            // A reference to the pool's own image, not a copy. A copy would share the pixels, and
            // the fill below would then detach and draw into new memory.
            QImage& picture = pool.Take(size);
            QCOMPARE(picture.size(), size);
            picture.fill(0xFF000000u | ++colour); // drawn into where it is, no copy made
            QVERIFY(picture.isDetached());
            // Storing the image adds a second reference to the same pixels, and that is how the
            // pool can tell it is in use. Clearing the list on "drop" takes the reference back.
            if (step.endsWith(u'+'))
                holding.push_back(picture);
        }
        QCOMPARE(pool.HeldBytes(), std::size_t(held) * 4);
        // Each step filled its picture with a new colour, so two held pictures lying on the same
        // memory would show one colour and leave the set smaller than the list. The last pixel is
        // read, where a wrong size would show first.
        QSet<QRgb> colours; // no held picture was drawn over
        for (const QImage& picture : holding)
            colours.insert(picture.pixel(picture.width() - 1, picture.height() - 1));
        QCOMPARE(colours.size(), holding.size());
        // Pictures still in the holding list keep their memory in the count; the others are freed.
        pool.ReleaseUnused();
        QCOMPARE(pool.HeldBytes(), std::size_t(afterRelease) * 4);
    }

    // A new logo frees the copies made of the previous one, drawn or not.
    void replacedLogoLeavesNoCopies()
    {
        SplashInputs inputs = SolidInputs();
        QImage logo(600, 600, QImage::Format_ARGB32_Premultiplied);
        logo.fill(qRgb(1, 2, 3));
        inputs.mainImage = logo;
        SplashCompositor compositor;
        compositor.Render({{100, 100}, false}, inputs); // makes reduced copies
        QVERIFY(!logo.isDetached());                     // the compositor holds it
        QImage other(50, 50, QImage::Format_ARGB32_Premultiplied);
        other.fill(qRgb(4, 5, 6));
        // This drops the reference that inputs had to the old logo. From here on, only the
        // compositor could still share its pixels.
        inputs.mainImage = other;
        // The new logo is never drawn, so the compositor has to notice the change even when it has
        // no use for a logo.
        inputs.showMainImage = false;
        compositor.Render({{100, 100}, false}, inputs);
        QVERIFY(logo.isDetached()); // only this test holds it now
    }

    void builtinPictures()
    {
        const QImage logo = BuiltinMainImage();
        QCOMPARE(logo.size(), QSize(3000, 3000));
        QVERIFY(logo.hasAlphaChannel());
        // The four corners and the middles of two sides are clear, so the logo does not touch
        // these points of its square and the background shows there.
        for (const QPoint corner : {QPoint(0, 0), QPoint(2999, 0), QPoint(0, 2999), QPoint(2999, 2999),
                                    QPoint(1500, 0), QPoint(0, 1500)})
            QCOMPARE(qAlpha(logo.pixel(corner)), 0);
        QCOMPARE(qAlpha(logo.pixel(1500, 1500)), 255);

        const QImage background = BuiltinBackgroundImage();
        QCOMPARE(background.size(), QSize(450, 300));
        // The centre colour is exact, while the corner is given a tolerance of one or two steps
        // for rounding.
        QCOMPARE(background.pixel(225, 150), qRgb(253, 239, 194));
        const QRgb corner = background.pixel(0, 0);
        QVERIFY(std::abs(qRed(corner) - 252) <= 1 && std::abs(qGreen(corner) - 226) <= 2
                && std::abs(qBlue(corner) - 151) <= 2);
        // Steps of 7 take a sample of the pixels instead of reading all 135000.
        for (int y = 0; y < background.height(); y += 7)
            for (int x = 0; x < background.width(); x += 7)
                QCOMPARE(qAlpha(background.pixel(x, y)), 255);
    }
};

// Supplies main with a QCoreApplication. Drawing into a QImage needs no window system, so the
// tests also run on a machine without a display.
QTEST_GUILESS_MAIN(TestCompositor)
#include "tst_compositor.moc"
