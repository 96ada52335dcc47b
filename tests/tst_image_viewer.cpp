#include "image_viewer.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QUrl>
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

    // Transparent parts of a picture show on a light checkerboard, whatever
    // the palette: a nine-patch ring's black marks stand out on it.
    void transparencyOnACheckerboard()
    {
        QImage ring(40, 40, QImage::Format_ARGB32_Premultiplied);
        ring.fill(Qt::transparent);
        ring.setPixel(10, 0, qRgba(0, 0, 0, 255)); // a stretch mark
        TImageViewer viewer;
        QPalette dark = viewer.palette();
        for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base})
            dark.setColor(role, QColor(0x20, 0x20, 0x20));
        viewer.setPalette(dark);
        viewer.resize(100, 100);
        viewer.SetBitmap(ring);
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        const QImage shown = viewer.viewport()->grab().toImage();
        const QPointF origin = viewer.PictureRect().topLeft() * 2; // device pixels
        const QRgb clear = shown.pixel((origin + QPointF(40, 40)).toPoint());
        QVERIFY2(qGray(clear) >= 0xD0, qPrintable(QString::number(clear, 16)));
        QCOMPARE(shown.pixel((origin + QPointF(21, 1)).toPoint()), qRgb(0, 0, 0));
    }

    // A viewer shows that it takes the file dragged over it, until it leaves.
    void showsItTakesADrop()
    {
        TImageViewer viewer;
        viewer.viewport()->setAcceptDrops(true); // as the window's source viewers
        viewer.resize(100, 100);
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        connect(&viewer, &TImageViewer::DragOver, [](const QStringList& files, bool* accept) {
            *accept = files.value(0).endsWith(QStringLiteral(".png"));
        });
        for (const char* name : {"/tmp/logo.txt", "/tmp/logo.png"}) {
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(QString::fromLatin1(name))});
            QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewer.viewport(), &enter);
            QCOMPARE(viewer.IsDropTarget(), QByteArray(name).endsWith(".png"));
        }
        const QImage shown = viewer.viewport()->grab().toImage();
        QCOMPARE(QColor(shown.pixel(3, 50)), viewer.palette().color(QPalette::Highlight));
        QDragLeaveEvent leave;
        QApplication::sendEvent(viewer.viewport(), &leave);
        QVERIFY(!viewer.IsDropTarget());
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
