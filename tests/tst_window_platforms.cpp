// The window's platform controls: the platform options, the app icons under
// their masks, the export into a project, the notes that say what is shown,
// and the list's width.
#include "guides.h"
#include "image_viewer.h"
#include "main_form.h"
#include "widgets.h"
#include "window_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QLabel>
#include <QProgressBar>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardPaths>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>

using namespace quorrin;
using namespace quorrin::testing;

namespace {

// The Capacitor fixture's files, copied into folder.
void CopyCapacitor(const QString& folder)
{
    const QDir templateDir(QStringLiteral(QUORRIN_TEST_PROJECTS "/capacitor"));
    for (QDirIterator it(templateDir.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString from = it.next();
        const QString to = folder + u'/' + templateDir.relativeFilePath(from);
        QDir().mkpath(QFileInfo(to).path());
        QFile::copy(from, to);
    }
}

} // namespace

class TestWindowPlatforms : public QObject {
    Q_OBJECT

private slots:
    // The platform options: the window keeps them in its setup, draws the
    // icon on its circle's colour, and writes what they name.
    void platformOptions()
    {
        Window w;
        w->TargetsCB->setCurrentIndex(int(TargetChoice::All));
        QVERIFY(w->PlatformButton->isVisibleTo(w->Layout2));
        QVERIFY(!w->Layout9->isHidden());
        TPlatformOptions options;
        options.logoWidth = 120;
        options.iconBackground = QColor(Qt::red);
        options.darkIconBackground = QColor(Qt::blue);
        options.branding = QStringLiteral(QUORRIN_TEST_PICTURES "/png.png");
        options.webPath = QStringLiteral("/splash/");
        w.dialogs->platformOptions = {options};
        QTemporaryDir dir;
        QVERIFY(w->SaveSetup(dir.filePath(QStringLiteral("app.quorrin"))));
        QVERIFY(!w->isWindowModified());
        w->PlatformButton->click();
        QVERIFY(w->isWindowModified());
        const ExportRequest setup = w->SetupRequest();
        QCOMPARE(setup.logoWidth, std::optional<double>(120));
        QCOMPARE(setup.light.iconBackgroundColor, std::optional<QColor>(Qt::red));
        QCOMPARE(setup.dark.iconBackgroundColor, std::optional<QColor>(Qt::blue));
        QCOMPARE(setup.light.branding, QStringLiteral(QUORRIN_TEST_PICTURES "/png.png"));
        QCOMPARE(setup.webPath, std::optional<QString>(QStringLiteral("/splash/")));
        const QString branding = QDir::toNativeSeparators(QStringLiteral("res/drawable-mdpi/quorrin_splash_branding.png"));
        QCOMPARE(w->SizeListView->findItems(branding, Qt::MatchExactly).size(), 1);

        // The icon on its red circle; beyond the circle, the screen's colour.
        const QString icon = QDir::toNativeSeparators(QStringLiteral("res/drawable-mdpi/quorrin_splash_icon.png"));
        w->SizeListView->setCurrentItem(w->SizeListView->findItems(icon, Qt::MatchExactly).first());
        const QImage preview = w->SplashImageViewer->Bitmap();
        QCOMPARE(preview.pixelColor(preview.width() / 2, preview.height() / 2 - 78), QColor(Qt::red)); // inside 80 dp
        QVERIFY(preview.pixelColor(0, 0) != QColor(Qt::red));

        // Opening the dialog again shows what it was given; cancelling changes nothing.
        w->PlatformButton->click();
        QCOMPARE(w.dialogs->platformShown.last(), options);
        QVERIFY(w->SetupRequest() == setup);
    }

    // The project commands: each shows its dry run first, Cancel writes
    // nothing, Apply runs in the background; a second export has nothing to
    // change; Check and Remove agree with what was done.
    void projectCommands()
    {
        QTemporaryDir dir;
        const QString project = dir.filePath(QStringLiteral("app"));
        CopyCapacitor(project);
        // A template's icons: one that Quorrin's picture replaces, one in
        // another format that goes.
        const QString res = project + QStringLiteral("/android/app/src/main/res/");
        QDir().mkpath(res + QStringLiteral("mipmap-hdpi"));
        QDir().mkpath(res + QStringLiteral("mipmap-mdpi"));
        QVERIFY(QImage(QSize(72, 72), QImage::Format_RGB32).save(res + QStringLiteral("mipmap-hdpi/ic_launcher.png")));
        QVERIFY(QFile::copy(res + QStringLiteral("mipmap-hdpi/ic_launcher.png"),
                            res + QStringLiteral("mipmap-mdpi/ic_launcher.webp")));
        const QString styles = project + QStringLiteral("/android/app/src/main/res/values/styles.xml");
        QFile original(styles);
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QByteArray before = original.readAll();
        Window w;
        w->TargetsCB->setCurrentIndex(int(TargetChoice::All));
        w->IconsChk->setChecked(true);
        const auto run = [&](QAction* action, bool apply) {
            w.dialogs->folders = {project};
            w.dialogs->confirmations = {apply};
            action->trigger();
            QVERIFY(!w->ExportButton->isEnabled() || !w->ProjectRun->Running());
            w->ProjectRun->Wait();
            QVERIFY2(w.dialogs->errors.isEmpty(), qPrintable(w.dialogs->errors.join(u'\n')));
            QVERIFY(w->ExportButton->isEnabled());
        };

        run(w->Menu.ExportProjectAction, false);
        QCOMPARE(w.dialogs->reviewed.size(), 1);
        const TProjectReview first = w.dialogs->reviewed.takeFirst();
        QVERIFY(first.summary.contains(QStringLiteral("Android: android")));
        QVERIFY(first.summary.contains(QStringLiteral("pictures will be written")));
        QVERIFY(!first.applyLabel.isEmpty());
        // One entry a file: the theme's edit as a diff, the template's
        // pictures as replaced (kept), the favicon by its size.
        const auto entry = [&](const QString& path) {
            for (const ProjectFileChange& file : first.files)
                if (file.path == path)
                    return file;
            return ProjectFileChange{};
        };
        QVERIFY(entry(QStringLiteral("android/app/src/main/res/values/styles.xml"))
                    .diff.contains(QStringLiteral("+        <item name=\"windowSplashScreenBackground\">")));
        QCOMPARE(entry(QStringLiteral("android/app/src/main/res/mipmap-hdpi/ic_launcher.png")).kind,
                 ProjectFileChange::Kind::Replaced);
        QCOMPARE(entry(QStringLiteral("android/app/src/main/res/mipmap-mdpi/ic_launcher.webp")).kind,
                 ProjectFileChange::Kind::Removed);
        QVERIFY(first.summary.contains(QStringLiteral("will be replaced")));
        QVERIFY(entry(QStringLiteral("splash/favicon.ico")).diff.isEmpty());
        QVERIFY(!QFileInfo::exists(project + QStringLiteral("/.quorrin")));

        run(w->Menu.ExportProjectAction, true);
        QVERIFY(QFile(styles).open(QIODevice::ReadOnly));
        QFile wired(styles);
        QVERIFY(wired.open(QIODevice::ReadOnly));
        QVERIFY(wired.readAll().contains("windowSplashScreenBackground"));
        QVERIFY(QFileInfo::exists(project + QStringLiteral("/.quorrin/project.json")));
        QCOMPARE(w->SetupRequest().project, project);
        QVERIFY(w->isWindowModified());
        QVERIFY(w.dialogs->messages.last().contains(QDir::toNativeSeparators(project)));

        // The same again: nothing would change, and no Apply is offered.
        w.dialogs->reviewed.clear();
        run(w->Menu.ExportProjectAction, true);
        QCOMPARE(w.dialogs->reviewed.size(), 1);
        QVERIFY(w.dialogs->reviewed.first().files.isEmpty());
        QVERIFY(w.dialogs->reviewed.first().applyLabel.isEmpty());

        run(w->Menu.CheckProjectAction, false);
        QCOMPARE(w.dialogs->messages.last(), w->Lang1.LookUpText(QStringLiteral("ProjectCurrent")));
        QFile::remove(res + QStringLiteral("mipmap-hdpi/ic_launcher_round.png"));
        run(w->Menu.CheckProjectAction, false);
        QCOMPARE(w.dialogs->messages.last(), w->Lang1.LookUpText(QStringLiteral("ProjectNotCurrent")));

        w.dialogs->reviewed.clear();
        run(w->Menu.RemoveProjectAction, true);
        QCOMPARE(w.dialogs->reviewed.size(), 1);
        QVERIFY(!w.dialogs->reviewed.first().files.isEmpty());
        QVERIFY(!QFileInfo::exists(project + QStringLiteral("/.quorrin")));
        QFile removed(styles);
        QVERIFY(removed.open(QIODevice::ReadOnly));
        QCOMPARE(removed.readAll(), before);
    }

    // The dry run speaks the window's language: what was found, what the
    // wiring does, what will happen.
    void projectDialogInTheWindowsLanguage()
    {
        QTemporaryDir dir;
        CopyCapacitor(dir.path());
        Window w;
        w->LangCB->setCurrentIndex(w->LangCB->findText(QStringLiteral("zh_TW")));
        w->TargetsCB->setCurrentIndex(int(TargetChoice::All));
        w.dialogs->folders = {dir.path()};
        w->Menu.ExportProjectAction->trigger();
        QCOMPARE(w.dialogs->reviewed.size(), 1);
        const QString summary = w.dialogs->reviewed.first().summary;
        for (const char* words : {"Android：android/app/src/main", "部署目標 14", "（圖片在 splash/）",
                                  "中的 androidx 啟動主題", "張圖片將寫到各平台取用的位置"})
            QVERIFY2(summary.contains(QString::fromUtf8(words)), qPrintable(summary));
        QVERIFY2(!summary.contains(QStringLiteral("pictures")), qPrintable(summary));
        w->LangCB->setCurrentIndex(0); // the next test's window starts in English
    }

    // An Expo app whose native folders prebuild makes: the window
    // configures app.json, as the command line does.
    void expoAppFromTheWindow()
    {
        QTemporaryDir dir;
        const QDir fixture(QStringLiteral(QUORRIN_TEST_PROJECTS "/expo-cng"));
        for (const QString& name : fixture.entryList(QDir::Files | QDir::Hidden))
            QVERIFY(QFile::copy(fixture.filePath(name), dir.filePath(name)));
        Window w;
        w->TargetsCB->setCurrentIndex(int(TargetChoice::All));
        w.dialogs->folders = {dir.path()};
        w.dialogs->confirmations = {true};
        w->Menu.ExportProjectAction->trigger();
        w->ProjectRun->Wait();
        QVERIFY2(w.dialogs->errors.isEmpty(), qPrintable(w.dialogs->errors.join(u'\n')));
        QCOMPARE(w.dialogs->reviewed.size(), 1);
        QVERIFY(w.dialogs->reviewed.first().summary.contains(QStringLiteral("Expo: app.json (continuous native generation")));
        QFile config(dir.filePath(QStringLiteral("app.json")));
        QVERIFY(config.open(QIODevice::ReadOnly));
        QVERIFY(config.readAll().contains("\"image\": \"./assets/quorrin/splash-icon.png\""));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("android"))));
    }

    // A path stays on one line when a message wraps, in Chinese too.
    void pathsKeptWhole()
    {
        const QString text = KeepPathsWhole(QString::fromUtf8("無法建立檔案「/tmp/a b/c.png」。"));
        QCOMPARE(text.count(QChar(0x2060)), QStringLiteral("/tmp/a").size() - 1 + QStringLiteral("b/c.png").size() - 1);
        QCOMPARE(QString(text).remove(QChar(0x2060)), QString::fromUtf8("無法建立檔案「/tmp/a b/c.png」。"));
        QVERIFY(text.startsWith(QString::fromUtf8("無法建立檔案「/\u2060t")));
        // Rich text's tags stay tags.
        const QString help = QStringLiteral("<b>Quorrin</b> writes into <tt>res/</tt>.");
        QCOMPARE(KeepPathsWhole(help), help);
    }

    // A project export cancelled while its pictures are made leaves the
    // project as it was.
    void projectExportCancelled()
    {
        QTemporaryDir dir;
        CopyCapacitor(dir.path());
        Window w;
        w->TargetsCB->setCurrentIndex(int(TargetChoice::All));
        w.dialogs->folders = {dir.path()};
        w.dialogs->confirmations = {true};
        w->Menu.ExportProjectAction->trigger();
        QVERIFY(w->CancelButton->isVisibleTo(w.form.get()));
        w->CancelButton->click();
        w->ProjectRun->Wait();
        QVERIFY(w.dialogs->errors.isEmpty());
        QVERIFY(w.dialogs->messages.isEmpty());
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral(".quorrin"))));
        QCOMPARE(w->ExportProgressBar->format(), w->Lang1.LookUpText(QStringLiteral("ProjectCancelled")));
    }

    // App icons: the platform's icons join the list, each previewed under the
    // masks launchers cut it to, drawn over the view, never into the picture.
    void appIcons()
    {
        Window w;
        w->TargetsCB->setCurrentIndex(int(TargetChoice::Android));
        QVERIFY(!w->Layout9->isHidden());
        w->IconsChk->setChecked(true);
        QVERIFY(w->SetupRequest().icons);
        const QString path = QDir::toNativeSeparators(QStringLiteral("res/mipmap-xxxhdpi/ic_launcher_foreground.png"));
        const QList<QListWidgetItem*> found = w->SizeListView->findItems(path, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        w->SizeListView->setCurrentItem(found.first());
        // Five outlines: the four masks and the safe zone.
        QCOMPARE(w->SplashImageViewer->Overlay().toSubpathPolygons().size(), 5);
        // Shown over its background, which is opaque here.
        QCOMPARE(qAlpha(w->SplashImageViewer->Bitmap().pixel(0, 0)), 255);
        // The outlines named under the preview; the themed layer on a dark tile.
        QVERIFY(!w->PreviewLegendLabel->isHidden());
        QVERIFY(w->PreviewLegendLabel->text().contains(QStringLiteral("66 dp")));
        const QString themed = QDir::toNativeSeparators(QStringLiteral("res/mipmap-xxxhdpi/ic_launcher_monochrome.png"));
        w->SizeListView->setCurrentItem(w->SizeListView->findItems(themed, Qt::MatchExactly).first());
        QCOMPARE(QColor(w->SplashImageViewer->Bitmap().pixel(0, 0)), QColor(0x30, 0x30, 0x30));
        // Every file that is written is listed: the store icon too.
        QCOMPARE(w->SizeListView->findItems(QStringLiteral("ic_launcher-playstore.png"), Qt::MatchExactly).size(), 1);
        w->IconsChk->setChecked(false);
        QVERIFY(w->SizeListView->findItems(path, Qt::MatchExactly).isEmpty());
    }

    // The format box is for pictures that may be JPEG: off for Android and
    // iOS, whose pictures are always PNG, with the reason in its tooltip.
    void formatOnlyWhereItApplies_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<bool>("format");
        QTest::newRow("size list") << int(TargetChoice::SizeList) << true;
        QTest::newRow("Android") << int(TargetChoice::Android) << false;
        QTest::newRow("iOS") << int(TargetChoice::Ios) << false;
        QTest::newRow("web") << int(TargetChoice::Web) << true;
    }

    void formatOnlyWhereItApplies()
    {
        QFETCH(int, choice);
        QFETCH(bool, format);
        Window w;
        w->FormatCB->setCurrentIndex(1);
        w->TargetsCB->setCurrentIndex(choice);
        QCOMPARE(w->FormatCB->isEnabled(), format);
        QCOMPARE(w->QualitySpin->isEnabled(), format);
        QCOMPARE(w->FormatCB->toolTip().contains(QStringLiteral("Android's and iOS's pictures")), !format);
    }

    // What an export of a platform warns of names the window's controls,
    // never a command-line option: here Android 12's colour taken from the
    // background picture's border, and the nine-patch choice.
    void warningsNameTheControls()
    {
        QTemporaryDir dir;
        Window w;
        w->TargetsCB->setCurrentIndex(int(TargetChoice::Android));
        // Said above the list before anything is written, in the same words.
        QVERIFY(!w->WarningsLabel->isHidden());
        QVERIFY2(w->WarningsLabel->toolTip().contains(QStringLiteral("is used; the Colour... button chooses it")),
                 qPrintable(w->WarningsLabel->toolTip()));
        w.dialogs->folders = {dir.path()};
        w->ExportButton->click();
        QVERIFY2(w.dialogs->errors.isEmpty(), qPrintable(w.dialogs->errors.join(u'\n')));
        QCOMPARE(w.dialogs->exportDetails.size(), 1);
        const QString told = w.dialogs->exportDetails.first() + w.dialogs->exportMore.first();
        // The end repeats only what was not said before.
        QVERIFY2(!told.contains(QStringLiteral("is used; the Colour... button chooses it")), qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("the nine-patch choice of the targets writes pictures")), qPrintable(told));
        QVERIFY2(!told.contains(QStringLiteral("--")), qPrintable(told));
    }

    // The line between the target list and the preview is the user's to
    // move; a platform's long paths no longer move it then.
    void listWidthIsTheUsers()
    {
        Window w;
        w->resize(1200, 800);
        w->ListSplitter->setSizes({300, 600});
        emit w->ListSplitter->splitterMoved(300, 1);
        w->TargetsCB->setCurrentIndex(int(TargetChoice::All));
        QCOMPARE(w->ListSplitter->sizes().value(0), 300);
        QCOMPARE(w->UserListWidth, 300);
    }

    // The window says what it shows: Dark without dark pictures, and a Size
    // tab whose text a platform does not use.
    void notesSayWhatIsShown()
    {
        Window w;
        w->AppearanceCB->setCurrentIndex(1);
        QVERIFY(!w->SizeNoteLabel->isHidden());
        QVERIFY(w->SizeNoteLabel->text().startsWith(QStringLiteral("Dark shows the light pictures")));
        w.dialogs->colours = {QColor(Qt::black)};
        w->BackColorButton->click();
        QVERIFY(w->SizeNoteLabel->isHidden()); // the dark set has its own background now
        QCOMPARE(w.dialogs->titles.last(), QStringLiteral("Background colour (dark)"));
        QVERIFY(w->SizeTabNote->isHidden());
        w->TargetsCB->setCurrentIndex(int(TargetChoice::Android));
        QVERIFY(!w->SizeTabNote->isHidden());
        QVERIFY(w->SizeTabNote->text().contains(QStringLiteral("\"Android\"")));
    }
};

int main(int argc, char** argv)
{
    qputenv("LC_ALL", "en_US.UTF-8");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    TestWindowPlatforms test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_window_platforms.moc"
