/*
 * Checks the nine-patch ring: a one-pixel frame that is transparent except for black runs on the
 * top row and left column, which leave out the stretch where the main image lies. Some tests
 * render a whole picture through SplashCompositor, while the table test calls MarkNinePatch
 * directly on a plain picture. BlackRuns turns the raw ring pixels into text such as "1-126
 * 514-638", so a failed comparison prints the runs that were found.
 */
#include "compositor.h"
#include "nine_patch.h"

#include <QTest>

using namespace quorrin;

// ring_data() has a TRectF column, which needs the type as a metatype; the macro must stand at
// global scope with the qualified name.
Q_DECLARE_METATYPE(quorrin::TRectF)

namespace {

const QRgb kInside = qRgb(10, 200, 20);

QImage Filled(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // Written as a raw pixel value, which suits the premultiplied format because kInside is
    // opaque.
    image.fill(kInside);
    return image;
}

// Reads the stored 32-bit word without the conversion from premultiplied that QImage::pixel()
// makes, so ring pixels are compared exactly.
quint32 Pixel(const QImage& image, int x, int y)
{
    return reinterpret_cast<const quint32*>(image.constScanLine(y))[x];
}

// The runs of black pixels along a row (horizontal) or the left column, as
// "first-last" pairs, with every other ring pixel checked to be transparent.
QString BlackRuns(const QImage& image, bool topRow)
{
    const int n = topRow ? image.width() : image.height();
    QStringList runs;
    int start = -1;
    // Goes one step past the end: the extra value 0 counts as clear and closes a run that reaches
    // the last pixel.
    for (int i = 0; i <= n; ++i) {
        const quint32 value = i < n ? (topRow ? Pixel(image, i, 0) : Pixel(image, 0, i)) : 0;
        if (value != kNinePatchBlack && value != kNinePatchClear)
            return QStringLiteral("bad pixel at %1").arg(i);
        if (value == kNinePatchBlack && start < 0)
            start = i;
        if (value != kNinePatchBlack && start >= 0) {
            runs << QStringLiteral("%1-%2").arg(start).arg(i - 1);
            start = -1;
        }
    }
    return runs.join(u' ');
}

bool BottomAndRightClear(const QImage& image)
{
    for (int x = 0; x < image.width(); ++x)
        if (Pixel(image, x, image.height() - 1) != kNinePatchClear)
            return false;
    for (int y = 0; y < image.height(); ++y)
        if (Pixel(image, image.width() - 1, y) != kNinePatchClear)
            return false;
    return true;
}

} // namespace

class TestNinePatch : public QObject {
    Q_OBJECT

private slots:
    // The built-in 640 x 480 nine-patch target, rendered for real.
    void renderedTarget()
    {
        SplashInputs inputs;
        inputs.background = Filled(450, 300);
        inputs.mainImage = QImage(300, 300, QImage::Format_ARGB32_Premultiplied);
        inputs.mainImage.fill(qRgb(200, 0, 0));
        SplashCompositor compositor;
        const SplashPicture picture = compositor.Render({{640, 480}, true}, inputs);
        // The square is scaled to 80 % of the height, 384, and centred: (640 - 384) / 2 = 128 and
        // (480 - 384) / 2 = 48.
        QCOMPARE(picture.mainImageRect, (TRectF{128, 48, 512, 432}));

        const QImage& image = picture.image;
        QCOMPARE(image.size(), QSize(640, 480));
        // The runs stop at 128 - 2 = 126 and resume at 512 + 2 = 514. Pixels 0 and 639 are corners
        // and stay clear.
        QCOMPARE(BlackRuns(image, true), QStringLiteral("1-126 514-638"));
        QCOMPARE(BlackRuns(image, false), QStringLiteral("1-46 434-478"));
        QVERIFY(BottomAndRightClear(image));
        QCOMPARE(image.pixel(1, 1), kInside);
        QCOMPARE(image.pixel(638, 478), kInside);
        QCOMPARE(image.pixel(320, 240), qRgb(200, 0, 0));
    }

    void notNinePatchKeepsItsEdges()
    {
        SplashInputs inputs;
        inputs.background = Filled(450, 300);
        inputs.showMainImage = false;
        SplashCompositor compositor;
        const QImage image = compositor.Render({{64, 48}, false}, inputs).image;
        // Points on the outermost rows and columns, which a ring would have overwritten.
        for (const QPoint p : {QPoint(0, 0), QPoint(10, 0), QPoint(0, 10), QPoint(63, 47), QPoint(63, 5)})
            QCOMPARE(image.pixel(p), kInside);
    }

    void ring_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<TRectF>("rect");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("top");
        QTest::addColumn<QString>("left");

        QTest::newRow("not shown") << 640 << 480 << TRectF{128, 48, 512, 432} << false << "" << "";
        // Edges round towards the inside of the rectangle: across, ceil(5.5) - 2 = 4 ends the
        // first run and floor(12.5) + 2 = 14 starts the second.
        QTest::newRow("fractional edges")
            << 20 << 20 << TRectF{5.5f, 6.25f, 12.5f, 13.75f} << true << "1-4 14-18" << "1-5 15-18";
        QTest::newRow("fills the height") << 640 << 480 << TRectF{80, 0, 560, 480} << true << "1-78 562-638" << "";
        QTest::newRow("fills the width") << 640 << 480 << TRectF{0, 0, 640, 480} << true << "" << "";
        QTest::newRow("height 2") << 10 << 2 << TRectF{3, 0.5f, 4, 1.5f} << true << "1-1 6-8" << "";
        QTest::newRow("width 2") << 2 << 10 << TRectF{0.5f, 3, 1.5f, 4} << true << "" << "1-1 6-8";
        // A single row is top and bottom at once, and the rule that the bottom stays clear wins.
        QTest::newRow("height 1") << 10 << 1 << TRectF{3, 0.25f, 4, 0.75f} << true << "" << "";
        QTest::newRow("width 1") << 1 << 10 << TRectF{0.25f, 3, 0.75f, 4} << true << "" << "";
    }

    void ring()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(TRectF, rect);
        QFETCH(bool, shown);
        QFETCH(QString, top);
        QFETCH(QString, left);

        QImage image = Filled(width, height);
        MarkNinePatch(image, rect, shown);
        QCOMPARE(BlackRuns(image, true), top);
        QCOMPARE(BlackRuns(image, false), left);
        QVERIFY(BottomAndRightClear(image));
        // In a picture two pixels wide or high, (1, 1) belongs to the ring itself.
        if (width > 2 && height > 2)
            QCOMPARE(image.pixel(1, 1), kInside);
    }

    void opacityZeroShapesTheRing()
    {
        SplashInputs inputs;
        inputs.background = Filled(450, 300);
        inputs.mainImage = QImage(300, 300, QImage::Format_ARGB32_Premultiplied);
        inputs.mainImage.fill(qRgb(200, 0, 0));
        // A fully transparent main image still counts as shown: the ring follows its placement,
        // not what can be seen.
        inputs.opacityPercent = 0;
        SplashCompositor compositor;
        const QImage image = compositor.Render({{640, 480}, true}, inputs).image;
        QCOMPARE(BlackRuns(image, true), QStringLiteral("1-126 514-638"));
        QCOMPARE(image.pixel(320, 240), kInside);
    }
};

QTEST_GUILESS_MAIN(TestNinePatch)
#include "tst_nine_patch.moc"
