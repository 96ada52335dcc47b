#include "image_viewer.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QScreen>
#include <QTest>

using namespace quorrin;

namespace {

// Mean difference of horizontally neighbouring pixels: how much fine detail
// a picture shows.
double Sharpness(const QImage& image)
{
    double sum = 0;
    qint64 count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x + 1 < image.width(); ++x) {
            sum += std::abs(qGreen(image.pixel(x, y)) - qGreen(image.pixel(x + 1, y)));
            ++count;
        }
    return sum / count;
}

} // namespace

// Runs at a scale factor of 2, as on a HiDPI screen.
class TestImageViewer : public QObject {
    Q_OBJECT

private slots:
    void reducedPictureIsSharpAtDevicePixels()
    {
        QCOMPARE(qApp->devicePixelRatio(), 2.0);
        QImage noise(3000, 2000, QImage::Format_RGB32);
        QRandomGenerator random(7);
        for (int y = 0; y < noise.height(); ++y)
            for (int x = 0; x < noise.width(); ++x)
                noise.setPixel(x, y, qRgb(0, int(random.bounded(256)), 0));

        TImageViewer viewer;
        viewer.resize(300, 200);
        viewer.SetBitmap(noise);
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        FitImageViewer(&viewer);
        QApplication::processEvents();
        QCOMPARE(viewer.BitmapScale(), 0.1f);
        const QImage shown = viewer.grab().toImage();
        QCOMPARE(shown.size(), QSize(600, 400));

        // What a copy reduced at the logical size, then enlarged, would show.
        const QImage soft = noise.scaled(300, 200, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                .scaled(600, 400, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QVERIFY2(Sharpness(shown) > 1.5 * Sharpness(soft),
                 qPrintable(QStringLiteral("%1 against %2").arg(Sharpness(shown)).arg(Sharpness(soft))));
    }
};

int main(int argc, char** argv)
{
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestImageViewer test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_image_viewer.moc"
