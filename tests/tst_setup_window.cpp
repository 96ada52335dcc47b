#include "image_viewer.h"
#include "guides.h"
#include "main_form.h"
#include "recent_setups.h"
#include "widgets.h"
#include "window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorSpace>
#include <QComboBox>
#include <QDirIterator>
#include <QJsonArray>
#include <QLabel>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace quorrin;
using namespace quorrin::testing;

namespace {

// Every file below folder, by its path from there, with its bytes.
QMap<QString, QByteArray> FilesBelow(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        files.insert(QDir(folder).relativeFilePath(path), file.readAll());
    }
    return files;
}

int RunProgram(const QStringList& arguments, QString* err = nullptr)
{
    QProcess program;
    program.start(QStringLiteral(QUORRIN_PROGRAM), arguments);
    program.waitForFinished(120000);
    if (err)
        *err = QString::fromUtf8(program.readAllStandardError());
    return program.exitCode();
}

} // namespace

// The window's setup file: what it saves, that the command line exports the
// same files from it, what it opens and refuses, and the title that says
// whether the work is saved.
class TestSetupWindow : public QObject {
    Q_OBJECT

private slots:
    void init() { ForgetAllSetups(); }

    // Set up in the window, exported there, saved, and exported by the
    // command line from the file: the same files, byte for byte.
    void roundTrip_data()
    {
        QTest::addColumn<int>("targets");
        QTest::addColumn<bool>("withDark");
        QTest::addColumn<bool>("jpeg");
        QTest::newRow("size list") << int(TargetChoice::SizeList) << false << true;
        QTest::newRow("size list, dark") << int(TargetChoice::SizeList) << true << false;
        QTest::newRow("android nine-patch, dark") << int(TargetChoice::AndroidNinePatch) << true << false;
        QTest::newRow("ios") << int(TargetChoice::Ios) << false << false;
        QTest::newRow("web, dark") << int(TargetChoice::Web) << true << true;
    }

    void roundTrip()
    {
        QFETCH(int, targets);
        QFETCH(bool, withDark);
        QFETCH(bool, jpeg);
        QTemporaryDir dir;
        QDir(dir.path()).mkpath(QStringLiteral("pictures"));
        const QString logo = WritePng(dir, QStringLiteral("pictures/logo.png"), QSize(90, 40), QColor(200, 30, 30, 180));
        const QString background = WritePng(dir, QStringLiteral("pictures/back.png"), QSize(300, 200), QColor(20, 90, 160));
        const QString setup = dir.filePath(QStringLiteral("setups/app.quorrin"));
        QDir(dir.path()).mkpath(QStringLiteral("setups"));
        const QString fromWindow = dir.filePath(QStringLiteral("window"));
        {
            Window w;
            w->OpenPictures(logo, background);
            w->SizeMemo->setPlainText(QStringLiteral("64 x 48\n9-patch: 40 x 30\n320 x 480"));
            w->TargetsCB->setCurrentIndex(targets);
            w->MainMarginTrackBar->SetValue(33.37); // kept as the label shows it, 33.4
            w->MainOpacityTrackBar->SetValue(80);
            w->StretchBackImageChk->setChecked(false);
            if (jpeg) {
                w->FormatCB->setCurrentIndex(1);
                w->QualitySpin->setValue(72);
            }
            if (withDark) {
                w->AppearanceCB->setCurrentIndex(1);
                w.dialogs->colours = {QColor(0x10, 0x10, 0x18)};
                w->BackColorButton->click();
                w->AppearanceCB->setCurrentIndex(0);
            }
            ReturnToSplashTab(w.form.get());
            w.dialogs->folders = {fromWindow};
            QDir().mkpath(fromWindow);
            w->ExportButton->click();
            QVERIFY2(w.dialogs->errors.isEmpty(), qPrintable(w.dialogs->errors.join(u'\n')));
            QCOMPARE(w.dialogs->messages.size(), 1);
            QVERIFY(w->ExportProgressBar->text().isEmpty());
            // A platform's end names the lines the developer adds by hand.
            QCOMPARE(w.dialogs->exportMore.value(0).startsWith(QStringLiteral("To use them:")),
                     targets != int(TargetChoice::SizeList));
            QVERIFY(w->HasUnsavedChanges());
            QVERIFY(w->SaveSetup(setup));
            QVERIFY(!w->HasUnsavedChanges());
        }
        // The file names its pictures and folder relative to itself.
        QFile file(setup);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject document = QJsonDocument::fromJson(file.readAll()).object();
        QCOMPARE(document.value("main").toString(), QStringLiteral("../pictures/logo.png"));
        QCOMPARE(document.value("export").toString(), QStringLiteral("../window"));
        QCOMPARE(document.value("version").toInt(), 1);
        QCOMPARE(document.value("margin").toDouble(), 33.4);

        const QString fromCommandLine = dir.filePath(QStringLiteral("cli"));
        QString err;
        // The folder given beside the file overrides the file's.
        const int code = RunProgram({QStringLiteral("--setup"), setup, QStringLiteral("--export"), fromCommandLine}, &err);
        QVERIFY2(code == 0, qPrintable(err));
        const QMap<QString, QByteArray> window = FilesBelow(fromWindow);
        const QMap<QString, QByteArray> commandLine = FilesBelow(fromCommandLine);
        QVERIFY(window.size() >= 3);
        QCOMPARE(commandLine.keys(), window.keys());
        for (auto it = window.cbegin(); it != window.cend(); ++it)
            QVERIFY2(commandLine[it.key()] == it.value(), qPrintable(it.key()));
        if (withDark)
            QVERIFY(!window.keys().filter(QRegularExpression(QStringLiteral("dark|night"))).isEmpty());
    }

    // Opening a setup sets every control, and the title names the file.
    void openSetsTheWindow()
    {
        Window w;
        QVERIFY(w->OpenSetup(QStringLiteral(QUORRIN_TEST_PICTURES "/ios.quorrin")));
        QCOMPARE(w->windowTitle(), QStringLiteral("ios.quorrin[*] - Quorrin"));
        QVERIFY(!w->HasUnsavedChanges());
        QCOMPARE(w->TargetsCB->currentIndex(), int(TargetChoice::Ios));
        QCOMPARE(w->MainMarginTrackBar->Value(), 10.0);
        QCOMPARE(w->Pictures().Light.BackColor, QColor(0x1E, 0x2A, 0x44));
        QCOMPARE(w->Pictures().Dark.BackColor, QColor(0, 0, 0));
        QCOMPARE(w->MainImageViewer->Bitmap().size(), QSize(32, 24));
        QCOMPARE(RecentSetups(), QStringList{QStringLiteral(QUORRIN_TEST_PICTURES "/ios.quorrin")});
        // The list holds the tree's pictures by path.
        QVERIFY(w->SizeListView->count() > 0);
        QVERIFY(w->SizeListView->item(0)->text().startsWith(QStringLiteral("Assets.xcassets/")));

        w->MainMarginTrackBar->SetValue(12);
        QVERIFY(w->HasUnsavedChanges());
        QVERIFY(w->isWindowModified());
    }

    // What the window does not read stays in the file it saves: unknown and
    // future keys at their level, a near miss named; names in any case.
    void unknownKeysAreKept()
    {
        QTemporaryDir dir;
        const QString path = WriteBytes(dir, QStringLiteral("app.quorrin"),
                                        R"({"margn": 5, "future": {"depth": [1, 2]}, "preset": "iOS",
                                            "dark": {"backgroundColor": "black", "glow": true}})");
        Window w;
        QVERIFY(w->OpenSetup(path));
        QCOMPARE(w->TargetsCB->currentIndex(), int(TargetChoice::Ios));
        QVERIFY2(w.dialogs->messages.join(u'\n').contains(QStringLiteral("\"margn\" is not a setup key of this version")
                                                          + QStringLiteral("; it is passed over, and kept when the window "
                                                                           "saves the setup. Did you mean \"margin\"?")),
                 qPrintable(w.dialogs->messages.join(u'\n')));
        QVERIFY(w->SaveSetup(path));
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QJsonObject object = QJsonDocument::fromJson(saved.readAll()).object();
        QCOMPARE(object.value("margn").toInt(), 5);
        QCOMPARE(object.value("future").toObject().value("depth").toArray().size(), 2);
        QCOMPARE(object.value("dark").toObject().value("glow").toBool(), true);
        QCOMPARE(object.value("dark").toObject().value("backgroundColor").toString(), QStringLiteral("#000000"));
        QCOMPARE(object.value("preset").toString(), QStringLiteral("ios"));
    }

    // A file that cannot be opened is an error naming it; the window keeps
    // what it had.
    void badSetupFiles_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("error");
        QTest::newRow("not JSON") << QByteArray("margin = 3") << "not a setup file: illegal value at byte 1.";
        QTest::newRow("wrong value") << QByteArray(R"({"margin": "wide"})") << "\"margin\" must be a number.";
        QTest::newRow("out of range") << QByteArray(R"({"margin": 120})") << "\"margin\" is 120: it takes a number from 0 to 99";
        QTest::newRow("unknown preset") << QByteArray(R"({"preset": "tizen"})") << "\"preset\" is \"tizen\": it takes android, ios, web, all or expo";
        QTest::newRow("missing picture") << QByteArray(R"({"main": "nowhere.png"})") << "nowhere.png";
        QTest::newRow("not a picture") << QByteArray(R"({"background": "app.quorrin"})") << "app.quorrin";
        QTest::newRow("bad colour") << QByteArray(R"({"backgroundColor": "bluish"})") << "bluish";
        QTest::newRow("newer version") << QByteArray(R"({"version": 2})") << "\"version\" must be 1.";
    }

    void badSetupFiles()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString path = WriteBytes(dir, QStringLiteral("app.quorrin"), contents);
        Window w;
        w->MainMarginTrackBar->SetValue(25);
        QVERIFY(!w->OpenSetup(path));
        QCOMPARE(w.dialogs->errors.size(), 1);
        QVERIFY2(w.dialogs->errors.first().contains(error), qPrintable(w.dialogs->errors.first()));
        QVERIFY2(w.dialogs->errors.first().contains(QStringLiteral("app.quorrin")), qPrintable(w.dialogs->errors.first()));
        QCOMPARE(w->MainMarginTrackBar->Value(), 25.0);
        QVERIFY(w->SetupPath().isEmpty());
        QVERIFY(w->HasUnsavedChanges());
        QVERIFY(RecentSetups().isEmpty());
    }

    // Unsaved changes are asked about before they would be lost.
    void unsavedChanges()
    {
        QTemporaryDir dir;
        const QString saved = dir.filePath(QStringLiteral("saved.quorrin"));
        Window w;
        QVERIFY(!w->HasUnsavedChanges());
        QCOMPARE(w->windowTitle(), QStringLiteral("Quorrin - launch screen maker[*]"));
        w->UseMainImageChk->setChecked(false);
        QVERIFY(w->HasUnsavedChanges());

        // Cancel: nothing opens, nothing closes.
        w.dialogs->unsaved = {TDialogs::Unsaved::Cancel, TDialogs::Unsaved::Cancel};
        QVERIFY(!w->OpenSetup(QStringLiteral(QUORRIN_TEST_PICTURES "/ios.quorrin")));
        QVERIFY(!w->close());
        QVERIFY(w->isVisible());
        QCOMPARE(w.dialogs->questions.size(), 2);
        QVERIFY(w.dialogs->questions.first().contains(QStringLiteral("this setup")));

        // Save, and the save dialog cancelled: still nothing lost.
        w.dialogs->unsaved = {TDialogs::Unsaved::Save};
        QVERIFY(!w->close());

        // Save into a file: the window closes, the file holds the change.
        w.dialogs->unsaved = {TDialogs::Unsaved::Save};
        w.dialogs->setupFiles = {dir.filePath(QStringLiteral("saved"))}; // the suffix is added
        QVERIFY(w->close());
        QFile file(saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QJsonDocument::fromJson(file.readAll()).object().value("showMain").toBool(true), false);
        QCOMPARE(RecentSetups().value(0), saved);
    }

    // A platform's pictures are listed by path; the icon of Android 12 gets
    // the circle it is masked with, the full-screen iOS picture the parts
    // phones show: over the preview, never in the picture.
    void guidesOverThePreview_data()
    {
        QTest::addColumn<int>("targets");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("guided");
        QTest::newRow("android icon") << int(TargetChoice::Android)
                                      << "res/drawable-xxxhdpi/quorrin_splash_icon.png" << true;
        QTest::newRow("android legacy") << int(TargetChoice::Android) << "res/drawable-port-xxxhdpi/splash.png"
                                        << false;
        QTest::newRow("ios splash") << int(TargetChoice::Ios)
                                    << "Assets.xcassets/Splash.imageset/Default@3x~universal~anyany.png" << true;
    }

    void guidesOverThePreview()
    {
        QFETCH(int, targets);
        QFETCH(QString, path);
        QFETCH(bool, guided);
        Window w;
        w->TargetsCB->setCurrentIndex(targets);
        const QList<QListWidgetItem*> found = w->SizeListView->findItems(QDir::toNativeSeparators(path), Qt::MatchExactly);
        QVERIFY2(found.size() == 1, qPrintable(path));
        w->SizeListView->setCurrentItem(found.first());
        QCOMPARE(!w->SplashImageViewer->Overlay().isEmpty(), guided);
        if (!guided)
            return;

        // The view shows the guide over the picture: the viewer drawn with it
        // and without it differs. The bitmap is the picture as written.
        const QImage picture = w->SplashImageViewer->Bitmap();
        const QImage withGuide = w->SplashImageViewer->viewport()->grab().toImage();
        const QPainterPath overlay = w->SplashImageViewer->Overlay();
        w->SplashImageViewer->SetOverlay({});
        const QImage plain = w->SplashImageViewer->viewport()->grab().toImage();
        w->SplashImageViewer->SetOverlay(overlay);
        QVERIFY(withGuide != plain);

        QTemporaryDir dir;
        w.dialogs->folders = {dir.path()};
        w->ExportButton->click();
        QVERIFY2(w.dialogs->errors.isEmpty(), qPrintable(w.dialogs->errors.join(u'\n')));
        const QImage written(dir.filePath(path));
        QCOMPARE(written.size(), picture.size());
        // Compared premultiplied: a pixel all but transparent keeps its colour only roughly.
        QImage a = written.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        a.setColorSpace(QColorSpace()); // the file says sRGB; the pixels are the same
        if (path.contains(QStringLiteral("quorrin_splash_icon"))) {
            // The icon shows as the phone shows it: on the colour the tree
            // names, masked by the circle; never on a checkerboard.
            QFile colours(dir.filePath(QStringLiteral("res/values/quorrin_splash_colors.xml")));
            QVERIFY(colours.open(QIODevice::ReadOnly));
            static const QRegularExpression background(QStringLiteral("quorrin_splash_background\">(#[0-9A-F]{6})<"));
            const QColor screen(background.match(QString::fromUtf8(colours.readAll())).captured(1));
            QVERIFY(screen.isValid());
            QCOMPARE(picture.pixelColor(0, 0), screen);
            a = AndroidIconAsShown(a, screen, std::nullopt);
        }
        QCOMPARE(a, picture.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }

    // A platform's export cancelled: the tree is written whole or not at
    // all, so nothing is written, not even a temporary file; no completion
    // message.
    void cancelPlatformExport()
    {
        QTemporaryDir dir;
        Window w;
        w->TargetsCB->setCurrentIndex(int(TargetChoice::Web));
        w.dialogs->folders = {dir.path()};
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&w] {
            if (w->ExportProgressBar->value() >= 3 && w->CancelButton->isVisible())
                w->CancelButton->click();
        });
        poll.start(0);
        w->ExportButton->click();
        poll.stop();
        QVERIFY(w.dialogs->messages.isEmpty());
        QVERIFY(w.dialogs->errors.isEmpty());
        QVERIFY(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
        QCOMPARE(w->ExportProgressBar->text(), QStringLiteral("Cancelled: nothing was written; the folder is as it was."));
        QVERIFY(w->ExportButton->isEnabled());
    }

    // The dark appearance: pictures opened while it shows are its own; the
    // light ones stand in where it has none.
    void darkAppearance()
    {
        QTemporaryDir dir;
        const QString darkLogo = WritePng(dir, QStringLiteral("dark.png"), QSize(20, 20), Qt::white);
        Window w;
        QVERIFY(!w->Pictures().HasDark());
        const QImage lightLogo = w->MainImageViewer->Bitmap();
        w->AppearanceCB->setCurrentIndex(1);
        QCOMPARE(w->MainImageViewer->Bitmap(), lightLogo);
        QVERIFY(!w->HasUnsavedChanges()); // switching what is shown changes nothing
        w->OpenPictures(darkLogo, QString());
        QCOMPARE(w->Pictures().Dark.MainPath, QFileInfo(darkLogo).absoluteFilePath());
        QVERIFY(w->Pictures().Light.MainPath.isEmpty());
        QCOMPARE(w->SetupRequest().dark.main, QFileInfo(darkLogo).absoluteFilePath());
        QVERIFY(w->SetupRequest().light.main.isEmpty());
        w->AppearanceCB->setCurrentIndex(0);
        QCOMPARE(w->MainImageViewer->Bitmap(), lightLogo);

        // A colour replaces the background picture until a picture is opened.
        w.dialogs->colours = {QColor(Qt::darkGreen)};
        w->BackColorButton->click();
        QCOMPARE(w->SetupRequest().light.backgroundColor, std::optional<QColor>(Qt::darkGreen));
        QCOMPARE(w->SplashImageViewer->Bitmap().pixelColor(2, 2), QColor(Qt::darkGreen));

        // Reset: the dark logo goes back to the light one's, the light
        // background to the built-in picture.
        w->AppearanceCB->setCurrentIndex(1);
        w->ResetMainAction->trigger();
        QVERIFY(!w->Pictures().HasDark());
        QCOMPARE(w->MainImageViewer->Bitmap(), lightLogo);
        w->AppearanceCB->setCurrentIndex(0);
        w->ResetBackAction->trigger();
        QVERIFY(!w->SetupRequest().light.backgroundColor);
        QCOMPARE(w->BackImageViewer->Bitmap(), TPictureSets().Light.Back);
    }

    // Ctrl+Shift+S saves as, Ctrl+S saves to the same file, Ctrl+O opens.
    void shortcuts()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("keys.quorrin"));
        Window w;
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.form.get()));
        w->MainOpacityTrackBar->SetValue(40);
        w.dialogs->setupFiles = {path};
        QTest::keyClick(w.form.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(w->SetupPath(), path);
        QVERIFY(!w->HasUnsavedChanges());
        w->MainOpacityTrackBar->SetValue(60);
        QTest::keyClick(w.form.get(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!w->HasUnsavedChanges());
        QCOMPARE(w.dialogs->setupFiles.size(), 0); // no dialog the second time
        w.dialogs->setupFiles = {QStringLiteral(QUORRIN_TEST_PICTURES "/ios.quorrin")};
        QTest::keyClick(w.form.get(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(w->TargetsCB->currentIndex(), int(TargetChoice::Ios));

        Window again;
        QVERIFY(again->OpenSetup(path));
        QCOMPARE(again->MainOpacityTrackBar->Value(), 60.0);
    }

    // A setup file dropped on either viewer opens.
    void dropSetupFile()
    {
        Window w;
        bool accepted = false;
        const QStringList files{QStringLiteral(QUORRIN_TEST_PICTURES "/ios.quorrin")};
        emit w->BackImageViewer->DragOver(files, &accepted);
        QVERIFY(accepted);
        emit w->BackImageViewer->DragDrop(files);
        QVERIFY(w.dialogs->errors.isEmpty());
        QCOMPARE(w->SetupPath(), files.first());
        QCOMPARE(w->TargetsCB->currentIndex(), int(TargetChoice::Ios));
    }
};

int main(int argc, char** argv)
{
    qputenv("LC_ALL", "en_US.UTF-8");
    QStandardPaths::setTestModeEnabled(true); // the recent list of the tests' own
    QApplication app(argc, argv);
    TestSetupWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_setup_window.moc"
