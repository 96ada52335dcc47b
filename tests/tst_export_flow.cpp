/*
 * Clicks through the main window's export with scripted dialogs and checks the files, the progress
 * bar, the preview and the messages. A test first queues a folder in the fixture's dialogs, then
 * clicks ExportButton; the click returns only when the export has ended, so the results can be
 * checked on the next line. Anything that has to happen during the export is put on a timer, which
 * fires while the export lets events through. The last test runs the command-line program as well
 * and compares its files with the window's.
 */
#include "image_viewer.h"
#include "main_form.h"
#include "widgets.h"
#include "window_fixture.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QComboBox>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace quorrin;
using namespace quorrin::testing;

// The window's export: the folder dialog, the progress bar, the preview
// following the targets, the completion message and the files.
class TestExportFlow : public QObject {
    Q_OBJECT

private slots:
    void exportWritesEveryTarget()
    {
        QTemporaryDir dir;
        Window w;
        // Row 2 is a 640 x 480 target. The export takes the preview through other sizes, so
        // finding this size again afterwards shows that the selection was restored.
        w->SizeListView->setCurrentRow(2);
        w.dialogs->folders = {dir.path()};
        w->ExportButton->click();

        QVERIFY(w.dialogs->errors.isEmpty());
        QCOMPARE(w.dialogs->messages,
                 QStringList{QStringLiteral("匯出到 %1/ 目錄完成！").arg(dir.path())});
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 37);
        // The bar leaves no count behind, and the preview shows the selected
        // target again, the selection untouched.
        QVERIFY(w->ExportProgressBar->text().isEmpty());
        QCOMPARE(w->SizeListView->currentRow(), 2);
        QCOMPARE(w->SplashImageViewer->Bitmap().size(), QSize(640, 480));
        // Changing a control makes the preview render anew. Its size must still be that of the
        // selected row, not of the last target exported, 2732 x 2048.
        w->MainOpacityTrackBar->SetValue(50);
        QCOMPARE(w->SplashImageViewer->Bitmap().size(), QSize(640, 480));
    }

    // JPEG from the window: the same names with .jpg, nine-patch pictures PNG.
    void exportWritesJpeg()
    {
        QTemporaryDir dir;
        Window w;
        QVERIFY(!w->QualitySpin->isEnabled());
        // Index 1 is JPEG, and choosing it is what enables the quality field, which starts
        // disabled.
        w->FormatCB->setCurrentIndex(1);
        QVERIFY(w->QualitySpin->isEnabled());
        w->QualitySpin->setValue(70);
        w.dialogs->folders = {dir.path()};
        w->ExportButton->click();
        QVERIFY(w.dialogs->errors.isEmpty());
        const QStringList files = QDir(dir.path()).entryList(QDir::Files);
        QCOMPARE(files.size(), 37);
        // The four nine-patch targets stay PNG and the other 33 become .jpg, which adds up to the
        // same 37 files as a PNG export.
        QCOMPARE(files.filter(QStringLiteral(".jpg")).size(), 33);
        QCOMPARE(files.filter(QStringLiteral(".9.png")).size(), 4);
        QCOMPARE(QImage(dir.filePath(QStringLiteral("640x960.jpg"))).size(), QSize(640, 960));
    }

    // The bar counts the targets; the end says how many files were written.
    void exportSaysWhatItDid()
    {
        QTemporaryDir dir;
        Window w;
        w.dialogs->folders = {dir.path()};
        w->ExportButton->click();
        QVERIFY(w->ExportProgressBar->text().isEmpty()); // the end's message says it
        QCOMPARE(w.dialogs->exportDetails, QStringList{QStringLiteral("37 files written.")});
        QVERIFY(!w->CancelButton->isVisible());
        QVERIFY(w->ExportButton->isEnabled());
    }

    // Cancel stops the export between targets: every file written is
    // complete, none is half made, and no completion message is shown.
    void cancelStopsBetweenTargets()
    {
        QTemporaryDir dir;
        Window w;
        w.dialogs->folders = {dir.path()};
        QTimer poll;
        // Fires whenever the export processes events. Waiting for a value of 10 makes sure some
        // files exist before the stop, and the visibility test keeps it from clicking when no
        // export is running.
        QObject::connect(&poll, &QTimer::timeout, [&w] {
            if (w->ExportProgressBar->value() >= 10 && w->CancelButton->isVisible())
                w->CancelButton->click();
        });
        poll.start(0);
        w->ExportButton->click();
        poll.stop();
        QVERIFY(w.dialogs->messages.isEmpty());
        QVERIFY(w.dialogs->errors.isEmpty());
        const QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        // How many files are written depends on when the timer gets its turn, so the test asks
        // only for fewer than 37 and compares the exact number with the text of the bar below.
        QVERIFY2(files.size() < 37, qPrintable(files.join(u' ')));
        for (const QString& name : files) {
            QVERIFY2(!name.startsWith(u'.'), qPrintable(name)); // no temporary or lock file left
            QVERIFY2(!QImage(dir.filePath(name)).isNull(), qPrintable(name));
        }
        QCOMPARE(w->ExportProgressBar->text(),
                 QStringLiteral("Cancelled: %1 files written, each complete.").arg(files.size()));
        QVERIFY(!w->CancelButton->isVisible());
    }

    void exportCancelled()
    {
        Window w;
        // No folder was queued, so the folder dialog ends without an answer. That has to be
        // silent, with neither message nor error, and leave the bar at 0 of 100.
        w->ExportButton->click();
        QVERIFY(w.dialogs->messages.isEmpty());
        QVERIFY(w.dialogs->errors.isEmpty());
        QCOMPARE(w->ExportProgressBar->value(), 0);
        QCOMPARE(w->ExportProgressBar->maximum(), 100);
    }

    // Returning to the Splash tab during an export rebuilds the window's list,
    // not the one being exported.
    void exportKeepsItsList()
    {
        QTemporaryDir dir;
        Window w;
        w.dialogs->folders = {dir.path()};
        // Runs inside the click below, not after it: the list count of 1 is checked without
        // returning to the event loop. The 37 files then show that the export works on a list of
        // its own while the window's list shrinks to one row.
        QTimer::singleShot(0, w.form.get(), [&w] {
            w->SizeMemo->setPlainText(QStringLiteral("10 x 10"));
            ReturnToSplashTab(w.form.get());
        });
        w->ExportButton->click();
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 37);
        QCOMPARE(w->SizeListView->count(), 1);
        QCOMPARE(w.dialogs->messages.size(), 1);
    }

    void exportErrorEndsTheExport()
    {
        QTemporaryDir dir;
        // A folder in the way of the third target: the two files before it are written, then the
        // export ends with one error and no completion message.
        QDir(dir.path()).mkdir(QStringLiteral("640x480.9.png"));
        Window w;
        w.dialogs->folders = {dir.path()};
        w->ExportButton->click();
        QCOMPARE(w.dialogs->errors.size(), 1);
        QVERIFY(w.dialogs->errors.first().contains(QStringLiteral("640x480.9.png")));
        QVERIFY(w.dialogs->messages.isEmpty());
        QVERIFY(w->ExportProgressBar->text().isEmpty()); // the error says which target
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
        QCOMPARE(w->SplashImageViewer->Bitmap().size(), QSize(640, 480));
    }

    // The command line writes exactly the files of the window's export.
    void sameFilesAsTheCommandLine()
    {
        QTemporaryDir dir;
        const QString fromWindow = dir.filePath(QStringLiteral("window"));
        QDir().mkpath(fromWindow);
        {
            Window w;
            w.dialogs->folders = {fromWindow};
            w->SizeMemo->setPlainText(QStringLiteral("9-patch: 426 x 320\n1242 x 2688\n2732 x 2048"));
            ReturnToSplashTab(w.form.get());
            w->ExportButton->click();
        }
        // The same three lines as in the window's memo, one of them a nine-patch; any difference
        // between the two texts would make the comparison meaningless.
        const QString sizes = WriteBytes(dir, QStringLiteral("sizes.txt"), "9-patch: 426 x 320\n1242 x 2688\n2732 x 2048");
        const QString fromCommandLine = dir.filePath(QStringLiteral("cli"));
        QProcess program;
        program.start(QStringLiteral(QUORRIN_PROGRAM), {QStringLiteral("--export"), fromCommandLine,
                                                        QStringLiteral("--sizes"), sizes});
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitCode(), 0);

        const QStringList names = QDir(fromWindow).entryList(QDir::Files);
        QCOMPARE(names.size(), 3);
        // Equal name lists come first, so that the loop over one folder's names leaves no file of
        // the other unchecked.
        QCOMPARE(QDir(fromCommandLine).entryList(QDir::Files), names);
        for (const QString& name : names) {
            QFile a(QDir(fromWindow).filePath(name));
            QFile b(QDir(fromCommandLine).filePath(name));
            QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
            QVERIFY2(a.readAll() == b.readAll(), qPrintable(name));
        }
    }
};

int main(int argc, char** argv)
{
    // Has to come before QApplication, which on Unix takes the locale from the environment when it
    // is constructed; this is why main is written out here. The value returned by qExec becomes
    // the exit code, zero when every test passed.
    qputenv("LC_ALL", "en_US.UTF-8");
    QApplication app(argc, argv);
    TestExportFlow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_export_flow.moc"
