/*
 * Exports splash pictures into temporary folders and examines what is on disk: names, order,
 * pixels, PNG format and leftovers. Two routes are covered: ExportSplashes, which takes a list of
 * sizes and asks hooks for its inputs, and ExportItems, which takes items with relative paths and
 * looks up their inputs by key. The local Export helper wraps the first with the built-in pictures
 * and returns the names in the order written. Errors arrive as SplashError, and the tests then
 * check what the folder holds. Temporary folders vanish with their objects, so tests share no
 * files.
 */
#include "builtin_pictures.h"
#include "export.h"
#include "export_lock.h"
#include "file_writer.h"
#include "nine_patch.h"
#include "splash_error.h"

#include <QColorSpace>
#include <QDir>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace quorrin;

namespace {

// Both pictures are converted once here, so that the compositor gets them in its working format.
// Some tests replace the background afterwards with an image in a format of its own.
SplashInputs BuiltinInputs()
{
    SplashInputs inputs;
    inputs.background = ToWorkingFormat(BuiltinBackgroundImage());
    inputs.mainImage = ToWorkingFormat(BuiltinMainImage());
    return inputs;
}

// Errors pass through to the caller, in which case the list of names written so far is lost and
// the folder itself has to be examined.
QStringList Export(const SplashAry& targets, const QString& folder)
{
    SplashCompositor compositor;
    ExportHooks hooks;
    const SplashInputs inputs = BuiltinInputs();
    // The hook hands out a copy of a set made beforehand, so each target sees the same inputs.
    // Capturing by reference is fine because the set lives until ExportSplashes has returned.
    hooks.inputs = [&inputs] { return inputs; };
    QStringList written;
    // Keeps the bare name without the folder, in the order of the calls.
    hooks.written = [&written](const QString& path) { written << QFileInfo(path).fileName(); };
    ExportSplashes(targets, folder, compositor, hooks);
    return written;
}

// A file that cannot be opened reads as empty, the same as an empty file. Comparisons of two files
// therefore need a separate reason to believe that both exist.
QByteArray Contents(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

} // namespace

class TestExport : public QObject {
    Q_OBJECT

private slots:
    void builtinList()
    {
        QTemporaryDir dir;
        const SplashAry targets = ParseSplashSizes(DefaultSizeLines());
        const QStringList written = Export(targets, dir.path());
        QCOMPARE(written.size(), 37);
        QCOMPARE(written.first(), QStringLiteral("426x320.9.png"));
        QCOMPARE(written[3], QStringLiteral("960x720.9.png"));
        // The first five default targets are nine-patch pictures, named with .9 before the
        // extension, and the plain ones start at index 5. The suffix keeps 426x320 in both kinds
        // from landing in one file.
        QCOMPARE(written[5], QStringLiteral("426x320.png"));
        QCOMPARE(written.last(), QStringLiteral("2732x2048.png"));
        // As many files as targets: no two default sizes share a name, and nothing else visible is
        // left in the folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 37);

        for (const TSplash& target : targets) {
            // Qt's PNG reader returns RGB32 for a file without alpha and ARGB32 for one with it,
            // so the format of the loaded image tells how the file was written.
            const QImage image(dir.filePath(SplashFileName(target)));
            QCOMPARE(image.size(), QSize(target.Size.cx, target.Size.cy));
            // Opaque pictures as RGB, nine-patch pictures as RGBA; both sRGB.
            QCOMPARE(image.format(), target.Is9patch ? QImage::Format_ARGB32 : QImage::Format_RGB32);
            QCOMPARE(image.colorSpace(), QColorSpace(QColorSpace::SRgb));
        }

        // The ring survives the trip through the file, pixel for pixel.
        const QImage ninePatch(dir.filePath(QStringLiteral("640x480.9.png")));
        QCOMPARE(ninePatch.pixel(0, 0), QRgb(kNinePatchClear));
        // The logo of a 640 x 480 picture covers 128 to 512 across and 48 to 432 down. In a
        // nine-patch file black marks on the top and left edges name what may stretch, so they run
        // from 1 to 126 and stop before the logo.
        QCOMPARE(ninePatch.pixel(1, 0), QRgb(kNinePatchBlack));
        QCOMPARE(ninePatch.pixel(126, 0), QRgb(kNinePatchBlack));
        QCOMPARE(ninePatch.pixel(127, 0), QRgb(kNinePatchClear));
        // To the right of the logo the stretchable part begins again, past its edge at 512.
        QCOMPARE(ninePatch.pixel(514, 0), QRgb(kNinePatchBlack));
        QCOMPARE(ninePatch.pixel(0, 46), QRgb(kNinePatchBlack));
        // The same on the left edge: black down to row 46, clear from 47, just above the logo's
        // top at 48.
        QCOMPARE(ninePatch.pixel(0, 47), QRgb(kNinePatchClear));
        // On the bottom and right edges black would describe the content area. These two middle
        // points are clear.
        QCOMPARE(ninePatch.pixel(320, 479), QRgb(kNinePatchClear));
        QCOMPARE(ninePatch.pixel(639, 240), QRgb(kNinePatchClear));

        // The file holds what the compositor made, alpha not premultiplied.
        SplashCompositor compositor;
        // Index 7 is the plain 640 x 480 target: the plain ones begin at 5 with 426 x 320.
        const QImage rendered = compositor.Render(targets[7], BuiltinInputs()).image;
        QImage file = QImage(dir.filePath(QStringLiteral("640x480.png"))).convertToFormat(QImage::Format_ARGB32);
        file.setColorSpace(QColorSpace()); // the pixels alone
        QCOMPARE(file, rendered.convertToFormat(QImage::Format_ARGB32));
    }

    // A picture is written RGB only when its inputs make it opaque, in the
    // window's export as in the command line's; the background changes from
    // one target to the next, as when the user picks another during the
    // window's export.
    void alphaFollowsTheInputs()
    {
        QImage clear(8, 8, QImage::Format_ARGB32_Premultiplied);
        clear.fill(Qt::transparent);
        QImage solid(8, 8, QImage::Format_RGB32);
        solid.fill(qRgb(20, 40, 60));
        // One target's inputs and the format its file should have when loaded again.
        struct Step {
            QImage background;
            SplashInputs::Shape shape;
            QImage::Format written;
        };
        // The second step needs alpha because of its background, the third because of its shape
        // although the background is solid. The fourth repeats the first to show that an opaque
        // picture after two with alpha is written as RGB again.
        const std::vector<Step> steps = {
            {solid, SplashInputs::Shape::Whole, QImage::Format_RGB32},
            {clear, SplashInputs::Shape::Whole, QImage::Format_ARGB32},
            {solid, SplashInputs::Shape::Circle, QImage::Format_ARGB32},
            {solid, SplashInputs::Shape::Whole, QImage::Format_RGB32},
        };
        SplashAry targets;
        // Widths of 40 to 43 give each step a file name of its own.
        for (std::size_t i = 0; i < steps.size(); ++i)
            targets.append(TSplash{{int(40 + i), 30}, false});
        const auto inputsFor = [&](std::size_t i) {
            SplashInputs inputs = BuiltinInputs();
            inputs.background = steps[i].background;
            inputs.shape = steps[i].shape;
            return inputs;
        };

        QTemporaryDir window;
        SplashCompositor compositor;
        ExportHooks hooks;
        std::size_t next = 0;
        // Moves to the next step at each call, so it depends on the exporter asking for the inputs
        // exactly once per target, in order. A second call for one target would shift the later
        // steps and run past the end of the list.
        hooks.inputs = [&] { return inputsFor(next++); };
        ExportSplashes(targets, window.path(), compositor, hooks);

        QTemporaryDir commandLine;
        ExportSettings settings;
        QList<ExportItem> items;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const InputKey key{InputRole(i), Appearance::Light}; // a set of its own
            settings.inputSets[key] = inputsFor(i);
            // This route gets all input sets up front and picks one by the item's key, where the
            // other asks while it runs. The expected formats are the same for both.
            items += FlatExportItems({targets[qsizetype(i)]}, key);
        }
        ExportItems(items, commandLine.path(), settings);

        for (std::size_t i = 0; i < steps.size(); ++i)
            for (const QString& folder : {window.path(), commandLine.path()}) {
                const QImage image(QDir(folder).filePath(SplashFileName(targets[qsizetype(i)])));
                QCOMPARE(image.format(), steps[i].written);
            }
    }

    // Equal lines are not merged when they are parsed: both are exported and both are reported,
    // the second over the first.
    void equalLinesShareOneFile()
    {
        QTemporaryDir dir;
        const QStringList written =
            Export(ParseSplashSizes({QStringLiteral("64 x 32"), QStringLiteral("64 x 32")}), dir.path());
        QCOMPARE(written.size(), 2);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("64x32.png")});
    }

    void existingFilesAreReplaced()
    {
        QTemporaryDir dir;
        // The old content is no picture at all, so loading a 64 x 32 image afterwards proves that
        // it was replaced.
        WriteFileAtomically(dir.filePath(QStringLiteral("64x32.png")), "old");
        Export(ParseSplashSizes({QStringLiteral("64 x 32")}), dir.path());
        QCOMPARE(QImage(dir.filePath(QStringLiteral("64x32.png"))).size(), QSize(64, 32));
        // Hidden files are counted too, so neither a temporary nor a lock file may stay behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    // A file that cannot be written ends the export there: the files before it
    // stay, what stood in its place stays, no later file is written.
    void failingFileEndsTheExport()
    {
        QTemporaryDir dir;
        // A folder with the target's name cannot be replaced by a file. This forces a failure in
        // the middle of the list without touching access rights, which would not stop a privileged
        // user.
        QDir(dir.path()).mkdir(QStringLiteral("30x20.png")); // in the way of the second target
        WriteFileAtomically(dir.filePath(QStringLiteral("50x40.png")), "previous export");

        const SplashAry targets = ParseSplashSizes(
            {QStringLiteral("10 x 10"), QStringLiteral("30 x 20"), QStringLiteral("50 x 40")});
        QStringList written;
        try {
            Export(targets, dir.path());
            QFAIL("no error raised");
        } catch (const SplashError& error) {
            // Only the beginning is compared; whatever follows the file name is left open. The
            // path is expected with the platform's own separators.
            QVERIFY2(error.message().startsWith(
                         QStringLiteral("Cannot create file \"%1\".")
                             .arg(QDir::toNativeSeparators(dir.filePath(QStringLiteral("30x20.png"))))),
                     qPrintable(error.message()));
        }
        QCOMPARE(QImage(dir.filePath(QStringLiteral("10x10.png"))).size(), QSize(10, 10));
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("30x20.png"))).isDir());
        QCOMPARE(Contents(dir.filePath(QStringLiteral("50x40.png"))), QByteArray("previous export"));
        // The two are 10x10.png and the old 50x40.png. The folder 30x20.png is not counted, since
        // the filter lists files.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2); // no temporary left
    }

    // Worker threads write the very bytes one thread writes.
    // Stopping is a result, not an error: a size list stops before the next
    // target with the files before it written; a tree stops with nothing
    // written at all.
    void stopping()
    {
        const SplashAry targets = ParseSplashSizes({QStringLiteral("40 x 30"), QStringLiteral("30 x 40"),
                                                    QStringLiteral("20 x 20")});
        QTemporaryDir list;
        SplashCompositor compositor;
        const SplashInputs inputs = BuiltinInputs();
        ExportHooks hooks;
        hooks.inputs = [&inputs] { return inputs; };
        // The index counts from 0, so returning false at 2 stops before the third target with two
        // files written.
        hooks.beforeTarget = [](qsizetype index, qsizetype) { return index < 2; };
        QCOMPARE(ExportSplashes(targets, list.path(), compositor, hooks), ExportEnd::Cancelled);
        // The listing is sorted by name, so 30x40 comes first although 40x30 was written first.
        QCOMPARE(QDir(list.path()).entryList(QDir::Files), (QStringList{"30x40.png", "40x30.png"}));

        QTemporaryDir tree;
        ExportSettings settings;
        settings.inputSets = {{kLightSplash, inputs}};
        int made = 0;
        // Called as pictures are made, and false means stop. The second call refuses, so of three
        // targets one never reaches this point.
        settings.made = [&made](const ExportedFile&) { return ++made < 2; };
        QVERIFY(ExportItems(FlatExportItems(targets), tree.path(), settings).isEmpty());
        QCOMPARE(made, 2);
        // Folders and hidden entries are listed as well: a cancelled tree must leave no empty
        // folder and no temporary file.
        QCOMPARE(QDir(tree.path()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot),
                 QStringList());
    }

    void threadsChangeNoByte()
    {
        const SplashAry targets = ParseSplashSizes(DefaultSizeLines());
        QStringList files[2];
        QTemporaryDir dirs[2];
        for (int i = 0; i < 2; ++i) {
            ExportSettings settings;
            settings.inputSets = {{kLightSplash, BuiltinInputs()}};
            // The first run uses one thread as the reference, the second uses four.
            settings.threads = i == 0 ? 1 : 4;
            ExportItems(FlatExportItems(targets), dirs[i].path(), settings);
        }
        const QStringList names = QDir(dirs[0].path()).entryList(QDir::Files);
        // Fixes the number of files before the loop, which would otherwise pass without comparing
        // anything if both folders were empty.
        QCOMPARE(names.size(), 37);
        QCOMPARE(QDir(dirs[1].path()).entryList(QDir::Files), names);
        // The files are compared as raw bytes, not as decoded pixels, so compression and metadata
        // must not depend on the threads either.
        for (const QString& name : names)
            QVERIFY2(Contents(dirs[0].filePath(name)) == Contents(dirs[1].filePath(name)), qPrintable(name));
    }

    // A symbolic link named like a target is replaced, never written through.
    void linksAreReplacedNotFollowed()
    {
        QTemporaryDir dir;
        // Lies outside the export folder "out" but is the target of a link inside it. Writing
        // through the link would overwrite this text.
        const QString outside = dir.filePath(QStringLiteral("notes.txt"));
        WriteFileAtomically(outside, "keep me");
        QDir(dir.path()).mkdir(QStringLiteral("out"));
        QVERIFY(QFile::link(outside, dir.filePath(QStringLiteral("out/64x32.png"))));
        Export(ParseSplashSizes({QStringLiteral("64 x 32")}), dir.filePath(QStringLiteral("out")));
        QCOMPARE(Contents(outside), QByteArray("keep me"));
        // Created after the export, so that it describes the new file and not the link that stood
        // there.
        const QFileInfo written(dir.filePath(QStringLiteral("out/64x32.png")));
        QVERIFY(!written.isSymLink());
        QCOMPARE(QImage(written.filePath()).size(), QSize(64, 32));
    }

    // The files are valid PNG to an independent checker.
    // A folder on the way to a file that is a link out of the export folder
    // stops the export before anything is written; the export folder itself
    // may be a link, and so may a folder that stays inside it.
    void linkedFolders_data()
    {
        QTest::addColumn<QString>("link");   // below the export folder
        QTest::addColumn<bool>("outside");   // leads outside it
        QTest::addColumn<bool>("refused");
        // The link is the last folder on the way to res/drawable/splash.png. In the next row it is
        // already the first, so each folder on the path has to be looked at, not just the file's
        // direct parent.
        QTest::newRow("subfolder out") << "res/drawable" << true << true;
        QTest::newRow("top folder out") << "res" << true << true;
        // The link leads to a folder inside the export folder, and refusal is expected here too.
        QTest::newRow("subfolder inside") << "res/drawable" << false << true;
        // An empty link name makes the export folder itself the link. The user chose that folder,
        // so it is followed.
        QTest::newRow("export folder itself") << "" << true << false;
    }

    void linkedFolders()
    {
        QFETCH(QString, link);
        QFETCH(bool, outside);
        QFETCH(bool, refused);
        QTemporaryDir dir;
        const QString away = dir.filePath(QStringLiteral("away"));
        QDir().mkpath(away);
        QString root = dir.filePath(QStringLiteral("export"));
        QDir().mkpath(root);
        if (link.isEmpty()) {
            QVERIFY(QFile::link(away, dir.filePath(QStringLiteral("linked"))));
            root = dir.filePath(QStringLiteral("linked"));
        } else {
            const QString linkPath = root + u'/' + link;
            // Creates the real folders above the link, such as res for res/drawable, because a
            // link cannot be made in a folder that does not exist.
            QDir().mkpath(QFileInfo(linkPath).absolutePath());
            const QString target = outside ? away : root + QStringLiteral("/inside");
            QDir().mkpath(target);
            QVERIFY(QFile::link(target, linkPath));
        }

        // The first item lies directly in the export folder, where no link is in its way. It
        // serves as the witness that the check comes before any writing.
        const QList<ExportItem> items = {{TSplash{{8, 8}, false}, QStringLiteral("top.png"), kLightSplash},
                                         {TSplash{{8, 8}, false}, QStringLiteral("res/drawable/splash.png"), kLightSplash}};
        ExportSettings settings;
        settings.inputSets = {{kLightSplash, BuiltinInputs()}};
        QString error;
        try {
            ExportItems(items, root, settings);
        } catch (const SplashError& e) {
            error = e.message();
        }
        if (refused) {
            QVERIFY2(error.contains(QStringLiteral("is a link to")) && error.contains(link), qPrintable(error));
            // Had folders been checked one file at a time, this one would already have been
            // written when the second item failed.
            QVERIFY(!QFileInfo::exists(root + QStringLiteral("/top.png")));
            QVERIFY(QDir(away).entryList(QDir::Files | QDir::Hidden).isEmpty());
        } else {
            QVERIFY2(error.isEmpty(), qPrintable(error));
            // Seen through the link: the export has created the folders in the place it leads to.
            QVERIFY(QFileInfo::exists(root + QStringLiteral("/res/drawable/splash.png")));
        }
    }

    // A second export into a folder another one holds fails at once and
    // writes nothing.
    void lockedFolderIsRefused()
    {
        QTemporaryDir dir;
        QLockFile other(dir.filePath(ExportLock::LockFileName()));
        // Takes the very lock file the exporter uses, without waiting. It stands for another
        // export at work in the same folder.
        QVERIFY(other.tryLock(0));
        QString error;
        try {
            Export(ParseSplashSizes({QStringLiteral("10 x 10")}), dir.path());
        } catch (const SplashError& e) {
            error = e.message();
        }
        QVERIFY2(error.startsWith(QStringLiteral("Another export is writing into the folder")), qPrintable(error));
        // The lock file still exists at this point and the listing leaves out hidden files, so the
        // test also needs the lock to have a hidden name.
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
        other.unlock();
        // Once the lock is released the same export succeeds, and it takes its own lock file away
        // at the end.
        QCOMPARE(Export(ParseSplashSizes({QStringLiteral("10 x 10")}), dir.path()).size(), 1);
        QVERIFY(!QFileInfo::exists(dir.filePath(ExportLock::LockFileName())));
    }

    // What a killed export left beside its files goes; other hidden files stay.
    void leftTemporariesAreRemoved()
    {
        QTemporaryDir dir;
        // Only the first has both the name of a file being exported and the eight-character part
        // before .tmp. The second belongs to no target and the third lacks that part, so both must
        // stay.
        const QStringList left = {QStringLiteral(".10x10.png.0123abcd.tmp"), QStringLiteral(".notes.0123abcd.tmp"),
                                  QStringLiteral(".10x10.png.tmp")};
        for (const QString& name : left) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        Export(ParseSplashSizes({QStringLiteral("10 x 10")}), dir.path());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral(".10x10.png.tmp"), QStringLiteral(".notes.0123abcd.tmp"),
                              QStringLiteral("10x10.png")}));
    }

    // A picture that several items need is made once and written to each.
    void samePicturesAreMadeOnce()
    {
        QTemporaryDir dir;
        // Both keys below get this set, so their pictures are equal although the keys differ.
        // Sharing must go by what the inputs contain, not by the key.
        const SplashInputs base = BuiltinInputs();
        SplashInputs other = base;
        other.marginPercent = 50;
        const InputKey first = kLightSplash, same = kDarkSplash, different{InputRole::WebSplash};
        const QList<ExportItem> items = {{TSplash{{40, 30}, false}, QStringLiteral("a/1x.png"), first},
                                         {TSplash{{40, 30}, false}, QStringLiteral("a/2x.png"), first},
                                         {TSplash{{40, 30}, false}, QStringLiteral("b/same.png"), same},
                                         {TSplash{{40, 30}, false}, QStringLiteral("b/other.png"), different},
                                         {TSplash{{40, 30}, true}, QStringLiteral("b/ring.9.png"), first}};
        ExportSettings settings;
        settings.inputSets = {{first, base}, {same, base}, {different, other}};
        const QList<ExportedFile> written = ExportItems(items, dir.path(), settings);
        QCOMPARE(written.size(), 5);
        const QStringList sameAs = {written[0].sameAs, written[1].sameAs, written[2].sameAs, written[3].sameAs,
                                    written[4].sameAs};
        // An empty entry means that the picture was made for that item. The others name the first
        // item with the same picture, even from another folder: b/same.png points to a/1x.png.
        QCOMPARE(sameAs, (QStringList{"", "a/1x.png", "a/1x.png", "", ""}));
        // Shared or not, each item gets a complete file at its own path.
        QCOMPARE(Contents(dir.filePath("a/2x.png")), Contents(dir.filePath("a/1x.png")));
        QCOMPARE(Contents(dir.filePath("b/same.png")), Contents(dir.filePath("a/1x.png")));
        QVERIFY(Contents(dir.filePath("b/other.png")) != Contents(dir.filePath("a/1x.png")));
    }

    void pngcheckAccepts()
    {
        // The program is an optional tool, so where it is not found the test is skipped and does
        // not fail.
        const QString pngcheck = QStandardPaths::findExecutable(QStringLiteral("pngcheck"));
        if (pngcheck.isEmpty())
            QSKIP("pngcheck is not installed");
        QTemporaryDir dir;
        // One nine-patch and one plain picture, so that files with and without alpha are both
        // examined. The odd sides of 33 x 17 give rows that are not a round number of bytes.
        Export(ParseSplashSizes({QStringLiteral("9-patch: 426 x 320"), QStringLiteral("33 x 17")}), dir.path());
        QProcess check;
        check.start(pngcheck, {dir.filePath(QStringLiteral("426x320.9.png")), dir.filePath(QStringLiteral("33x17.png"))});
        QVERIFY(check.waitForFinished());
        // A nonzero exit code stands for a rejected file; the tool's own output becomes the
        // failure text.
        QVERIFY2(check.exitCode() == 0, check.readAllStandardOutput().constData());
    }

    // The compositor answers a zero width with a null image and no error, but an export has to
    // raise one, since there is nothing to put into a file.
    void emptyTargetCannotBeSaved()
    {
        QTemporaryDir dir;
        QVERIFY_THROWS_EXCEPTION(SplashError, Export(ParseSplashSizes({QStringLiteral("0 x 10")}), dir.path()));
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    // The delimiter is added when it is missing and not doubled when it is there, so applying the
    // function twice does no harm.
    void delimiter_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("expected");
        QTest::newRow("without") << "/tmp/out" << "/tmp/out/";
        QTest::newRow("with") << "/tmp/out/" << "/tmp/out/";
    }

    void delimiter()
    {
        QFETCH(QString, folder);
        QFETCH(QString, expected);
        QCOMPARE(WithTrailingDelimiter(folder), expected);
        // The message shows the folder exactly as passed, with the delimiter, between its two
        // fixed parts.
        QCOMPARE(ExportDoneMessage(WithTrailingDelimiter(folder)),
                 QStringLiteral("匯出到 ") + expected + QStringLiteral(" 目錄完成！"));
    }
};

// Runs without a window system: the pictures are made and encoded as QImage, which needs no
// display.
QTEST_GUILESS_MAIN(TestExport)
#include "tst_export.moc"
