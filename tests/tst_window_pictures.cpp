/*
 * Drives the main window through its viewers' signals and through Qt events, then reads back the
 * pictures, scales and ripple state it ends with. Emitting a viewer's DragOver, DragDrop or
 * DoubleClicked skips Qt's event delivery and starts at whatever is connected to the signal, while
 * dragEvents and fitAndZoom send the events themselves. Each test builds its own Window, whose
 * dialogs object hands out file choices and collects error messages. QTest pairs a slot with the
 * one of the same name ending in _data and runs it once per row.
 */
#include "image_viewer.h"
#include "main_form.h"
#include "ripple_effect.h"
#include "window_fixture.h"

#include <QCheckBox>
#include <QListWidget>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>

using namespace quorrin;
using namespace quorrin::testing;

// The window's pictures: files dragged and dropped on the viewers, the
// ripple that answers a drop, loads that fail, the dialog, fit and zoom.
class TestWindowPictures : public QObject {
    Q_OBJECT

private slots:
    // The paths are judged by name alone: none of these files is created.
    void dropFilter_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("upper-case PNG") << QStringList{"/tmp/photo.PNG"} << true;
        QTest::newRow("mixed-case Jpeg") << QStringList{"/tmp/PHOTO.Jpeg"} << true;
        QTest::newRow("every listed extension")
            << QStringList{"a.tif"} << true;
        QTest::newRow("icns") << QStringList{"/x/icon.icns"} << true;
        QTest::newRow("last extension counts") << QStringList{"/tmp/archive.tar.png"} << true;
        QTest::newRow("no extension") << QStringList{"/tmp/photo"} << false;
        // The last dot here belongs to the folder, so searching the whole path for it would yield
        // "png/photo". The extension has to come from the part after the last slash.
        QTest::newRow("dot in a folder name") << QStringList{"/tmp/pics.png/photo"} << false;
        // Every kind the program loads, beyond the listed extensions.
        QTest::newRow("webp") << QStringList{"/tmp/photo.webp"} << true;
        QTest::newRow("svg") << QStringList{"/tmp/logo.SVG"} << true;
        QTest::newRow("j2k") << QStringList{"/tmp/logo.j2k"} << true;
        QTest::newRow("jpe") << QStringList{"/tmp/photo.jpe"} << true;
        QTest::newRow("text") << QStringList{"/tmp/notes.txt"} << false;
        QTest::newRow("first file decides, refused") << QStringList{"/tmp/a.txt", "/tmp/b.png"} << false;
        QTest::newRow("first file decides, accepted") << QStringList{"/tmp/b.png", "/tmp/a.txt"} << true;
        // An empty list has no first file to decide, so it must be refused without reading one.
        QTest::newRow("no files") << QStringList{} << false;
    }

    void dropFilter()
    {
        QFETCH(QStringList, files);
        QFETCH(bool, accepted);
        Window w;
        // Starts as false, so an accepted row passes only if a connected handler writes true.
        bool accept = false;
        emit w->BackImageViewer->DragOver(files, &accept);
        QCOMPARE(accept, accepted);
    }

    // Real drag events: the source viewers take files, the preview and a
    // disabled main group do not.
    void dragEvents()
    {
        Window w;
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/logo.png"))});
        // Qt offers a drag to an enabled widget that accepts drops, then climbs to its parents. A
        // refusal therefore also means that no parent up to the window took it.
        const auto accepts = [&data](TImageViewer* viewer) {
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                                  Qt::NoModifier);
            QApplication::sendEvent(viewer->viewport(), &enter);
            // The drag offers copy and move, and the viewer must settle on copy: a reported move
            // would let the drag's source delete its original.
            return enter.isAccepted() && enter.dropAction() == Qt::CopyAction;
        };
        QVERIFY(accepts(w->MainImageViewer));
        QVERIFY(accepts(w->BackImageViewer));
        QVERIFY(!accepts(w->SplashImageViewer));
        QVERIFY(!w->SplashImageViewer->viewport()->acceptDrops());

        w->UseMainImageChk->setChecked(false);
        QVERIFY(!accepts(w->MainImageViewer));
        QVERIFY(accepts(w->BackImageViewer));

        // The text ends in .png but the data holds no URLs, so a file name given as plain text
        // must not count as a file.
        QMimeData text;
        text.setText(QStringLiteral("logo.png"));
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w->BackImageViewer->viewport(), &enter);
        QVERIFY(!enter.isAccepted());
    }

    void dropLoadsAndRipples()
    {
        QTemporaryDir dir;
        const QString first = WritePng(dir, "back.png", QSize(40, 20), Qt::red);
        const QString second = WritePng(dir, "other.png", QSize(10, 10), Qt::green);
        Window w;
        w->SizeListView->setCurrentRow(7);

        // Two files of different sizes show which one is loaded: 40 x 20 means the first. The
        // checks follow without a turn of the event loop, so picture, preview and ripple must all
        // be set before the emit returns.
        emit w->BackImageViewer->DragDrop({first, second});
        QCOMPARE(w->BackImageViewer->Bitmap().size(), QSize(40, 20));
        QCOMPARE(w->SplashImageViewer->Bitmap().pixel(2, 2), QColor(Qt::red).rgb());
        QVERIFY(w->RippleEffect2->isEnabled());
        QVERIFY(w->FloatAnimation2->Enabled());
        QVERIFY(!w->RippleEffect1->isEnabled());
        // DragDrop carries no position, so the ripple is expected to start from the middle of the
        // viewer.
        QCOMPARE(w->RippleEffect2->Center(),
                 QPointF(w->BackImageViewer->width() / 2.0, w->BackImageViewer->height() / 2.0));

        // A second drop while the ripple runs does not restart it.
        QTest::qWait(100);
        // About 100 ms into the run. A restart would set the time back to 0, below this value,
        // while the second picture must still replace the first.
        const int elapsed = w->FloatAnimation2->currentTime();
        emit w->BackImageViewer->DragDrop({second});
        QCOMPARE(w->BackImageViewer->Bitmap().size(), QSize(10, 10));
        QVERIFY(w->FloatAnimation2->currentTime() >= elapsed);

        QTRY_VERIFY_WITH_TIMEOUT(!w->RippleEffect2->isEnabled(), 3000);
        QVERIFY(!w->FloatAnimation2->Enabled());
        QCOMPARE(w->RippleEffect2->Frequency(), 0.0);
    }

    // What the user sees: the ripple distorts the picture, changes as it
    // fades, and leaves the plain picture behind, fitted or scrolled.
    void rippleIsSeenAndEnds_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("fitted") << QSize(120, 90);
        QTest::newRow("zoomed and scrolled") << QSize(1200, 900);
    }

    void rippleIsSeenAndEnds()
    {
        QFETCH(QSize, size);
        QTemporaryDir dir;
        // A checkerboard of 6-pixel squares, because a picture of one colour would look the same
        // however it is distorted. Pixel (0, 0) gives 0 % 2 and is blue; pixel (6, 0) gives 1 % 2
        // and is near white.
        QImage board(size, QImage::Format_RGB32);
        for (int y = 0; y < board.height(); ++y)
            for (int x = 0; x < board.width(); ++x)
                board.setPixel(x, y, ((x / 6 + y / 6) % 2) ? qRgb(250, 250, 250) : qRgb(20, 40, 200));
        const QString path = dir.filePath(QStringLiteral("board.png"));
        QVERIFY(board.save(path));
        Window w;
        TImageViewer* viewer = w->BackImageViewer;
        // What the screen shows of the viewer, as last painted: a fresh
        // rendering (QWidget::grab) would hide a ripple that never repaints.
        const auto onScreen = [&w, viewer] {
            // Pending paints must reach the screen before it is read. The grab takes coordinates
            // relative to the window, hence the mapping of the viewer's corner.
            QApplication::processEvents();
            const QPoint at = viewer->mapTo(w.form.get(), QPoint(0, 0));
            return w->screen()->grabWindow(w->winId(), at.x(), at.y(), viewer->width(), viewer->height()).toImage();
        };
        emit viewer->DragDrop({path});
        // The first drop ripples too, so the reference picture must wait until that has ended.
        QTRY_VERIFY_WITH_TIMEOUT(!w->RippleEffect2->isEnabled(), 3000);
        const auto zoomAndScroll = [viewer, size] {
            if (size.width() < 500)
                return;
            // The wheel zooms in past the view's size; then it is scrolled.
            const QPointF at(viewer->width() / 2.0, viewer->height() / 2.0);
            // 25 wheel notches in one event. At the 0.04 a notch that fitAndZoom checks, they add
            // 1.0 to the fitted scale, which takes it past 1.
            QWheelEvent wheel(at, viewer->mapToGlobal(at), QPoint(), QPoint(0, 120 * 25), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewer->viewport(), &wheel);
            // A scroll bar clamps its value to its range, so the events run first to let the range
            // follow the new zoom.
            QApplication::processEvents();
            viewer->horizontalScrollBar()->setValue(37);
            viewer->verticalScrollBar()->setValue(50);
        };
        zoomAndScroll();
        QVERIFY(size.width() < 500 || viewer->BitmapScale() > 1);
        const QImage plain = onScreen();

        emit viewer->DragDrop({path});
        // The same zoom and scroll as for the plain picture; otherwise the comparisons could
        // differ because of the view and not the ripple.
        zoomAndScroll();
        QTest::qWait(250);
        const QImage early = onScreen();
        // The grabs fall at roughly 250 and 650 ms after the drop, so the ripple has to last
        // longer than that for the second to differ from the plain picture.
        QTest::qWait(400);
        const QImage late = onScreen();
        QVERIFY(early != plain);
        QVERIFY(late != plain);
        QVERIFY(early != late); // it moves
        QTRY_VERIFY_WITH_TIMEOUT(!w->RippleEffect2->isEnabled(), 3000);
        QCOMPARE(onScreen(), plain);
    }

    void failedLoadKeepsThePicture_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a picture") << "bad.png" << QByteArray("not a picture at all")
                                       << "Loading bitmap failed (%1).";
        QTest::newRow("missing file") << "missing.png" << QByteArray() << "Cannot open file \"%1\".";
    }

    void failedLoadKeepsThePicture()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QTemporaryDir dir;
        // Empty content means that no file is written: the path then points into an existing
        // folder but at nothing.
        const QString path = content.isEmpty() ? dir.filePath(name) : WriteBytes(dir, name, content);

        Window w;
        // An image's cache key changes when it is replaced or altered, so equal keys show that the
        // viewer still holds the very same picture, not just a similar one.
        const qint64 before = w->MainImageViewer->Bitmap().cacheKey();
        const qint64 preview = w->SplashImageViewer->Bitmap().cacheKey();
        emit w->MainImageViewer->DragDrop({path});
        QCOMPARE(w.dialogs->errors.size(), 1);
        // Only the start is compared, which leaves room for a reason after the message.
        QVERIFY2(w.dialogs->errors.first().startsWith(message.arg(QDir::toNativeSeparators(path))),
                 qPrintable(w.dialogs->errors.first()));
        QCOMPARE(w->MainImageViewer->Bitmap().cacheKey(), before);
        QCOMPARE(w->SplashImageViewer->Bitmap().cacheKey(), preview);
        QVERIFY(!w->RippleEffect1->isEnabled());
    }

    void doubleClickLoadsByDialog()
    {
        QTemporaryDir dir;
        Window w;
        // One answer per dialog, in order: the empty string stands for a cancelled dialog, the
        // path for a chosen file.
        w.dialogs->files = {QString(), WritePng(dir, "logo.png", QSize(64, 32), Qt::blue)};
        const qint64 before = w->MainImageViewer->Bitmap().cacheKey();
        emit w->MainImageViewer->DoubleClicked(); // cancelled
        QCOMPARE(w->MainImageViewer->Bitmap().cacheKey(), before);
        emit w->MainImageViewer->DoubleClicked();
        QCOMPARE(w->MainImageViewer->Bitmap().size(), QSize(64, 32));
        QVERIFY(!w->RippleEffect1->isEnabled()); // only drops ripple
    }

    void fitAndZoom()
    {
        Window w;
        TImageViewer* viewer = w->MainImageViewer;
        const float fitted = viewer->BitmapScale();
        // The starting picture counts as 3000 pixels along the view's shorter side, so a 300-pixel
        // side would give a scale of 0.1.
        QVERIFY(qAbs(fitted - qMin(viewer->width(), viewer->height()) / 3000.f) < 1e-4f);

        QWheelEvent wheel(QPointF(10, 10), viewer->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(),
                          QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewer->viewport(), &wheel);
        QVERIFY(qAbs(viewer->BitmapScale() - (fitted + 0.04f)) < 1e-5f);

        // A zoomed picture keeps its scale as the window is resized ...
        const float zoomed = viewer->BitmapScale();
        w->resize(1100, 800);
        QApplication::processEvents();
        QCOMPARE(viewer->BitmapScale(), zoomed);

        // ... a click fits it again, and a fitted one stays fitted.
        QTest::mouseClick(viewer->viewport(), Qt::LeftButton);
        // The window is now larger than at the start, so a fit has to give a larger scale than the
        // first one.
        QVERIFY(viewer->BitmapScale() > fitted);
        // Must match the size the window had when the first scale was read, or the comparison with
        // it fails.
        w->resize(953, 691);
        QApplication::processEvents();
        QCOMPARE(viewer->BitmapScale(), fitted);

        // The preview shows a small target at its natural size.
        QCOMPARE(w->SplashImageViewer->BitmapScale(), 1.f);
        // A target far larger than the view is shrunk to fit: a scale below 0.25 means that a side
        // is over four times the view's.
        w->SizeListView->setCurrentRow(36);
        QVERIFY(w->SplashImageViewer->BitmapScale() < 0.25f);
    }
};

int main(int argc, char** argv)
{
    // Set before QApplication is built, since Qt takes up the locale then, and the expected
    // messages are in English.
    qputenv("LC_ALL", "en_US.UTF-8");
    QApplication app(argc, argv);
    TestWindowPictures test;
    // Returns the number of failed tests, so the process exits with 0 only when all pass.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_pictures.moc"
