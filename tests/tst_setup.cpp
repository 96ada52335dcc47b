// What an export is asked to do, in process: settings given as text and
// their problems, setup files read, written and read again, and the wiring of
// a project's files held in memory.
#include "compositor.h"
#include "export_plan.h"
#include "export_request.h"
#include "setup_file.h"
#include "text_edits.h"
#include "wiring.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QPainter>
#include <QTest>

using namespace quorrin;

// The test tables below hold these types in a QVariant, for addColumn and QFETCH alike, and this
// declaration is what lets a QVariant carry them. The macro has to stand at global scope, which is
// why the names are qualified.
Q_DECLARE_METATYPE(quorrin::SettingTexts)
Q_DECLARE_METATYPE(quorrin::SettingId)

namespace {

// Puts bytes into a file of the test's temporary folder and returns its full path, or a null
// string when the file cannot be opened. The folder goes with the QTemporaryDir, so the path is
// good only as long as dir lives.
QString Write(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    // The bytes are flushed when file is destroyed at the return, so the caller can open the path
    // at once.
    file.write(bytes);
    return path;
}

} // namespace

// QTest runs the private slots in the order they stand. A slot ending in _data fills the table for
// the slot of the same name, which then runs once for each row.
class TestSetup : public QObject {
    Q_OBJECT

private slots:
    // Every problem of a request names the setting it is about; the first
    // is what the command line reports, word for word.
    void problems_data()
    {
        using enum SettingId;
        // The column types must match the QFETCH types in problems(), and each row streams its
        // values in this order. A row without a message is one to be accepted; its id, Help, only
        // fills the column and is not compared.
        QTest::addColumn<SettingTexts>("texts");
        QTest::addColumn<SettingId>("id");
        QTest::addColumn<QString>("message");
        // Both texts come in one call, so both stay and conflict. That differs from
        // settingsOverASetup, where a preset pushes out the sizes a request already had.
        QTest::newRow("size list and preset") << SettingTexts{{Sizes, "s.txt"}, {Preset, "ios"}} << Sizes
                                              << "--sizes and --preset exclude each other.";
        QTest::newRow("picture and colour") << SettingTexts{{Background, "b.png"}, {BackgroundColor, "red"}}
                                            << Background << "--background and --background-color exclude each other.";
        QTest::newRow("nine-patch without Android") << SettingTexts{{NinePatch, ""}, {Preset, "ios"}} << NinePatch
                                                    << "--nine-patch goes with --preset android or --preset all.";
        QTest::newRow("branding without Android") << SettingTexts{{Branding, "b.png"}} << Branding
                                                  << "--branding goes with --preset android or --preset all.";
        // The preset is there so that the missing light colour is the first thing to be reported,
        // not a missing platform.
        QTest::newRow("night item without its day")
            << SettingTexts{{DarkIconBackgroundColor, "red"}, {Preset, "android"}} << DarkIconBackgroundColor
            << "--dark-icon-background-color goes with --icon-background-color: without it, the light appearance's "
               "theme item would name nothing.";
        QTest::newRow("web path without the web") << SettingTexts{{WebPath, "/a/"}, {Preset, "android"}} << WebPath
                                                  << "--web-path goes with --preset web or --preset all.";
        // Neither a preset nor a project is given, and such a request counts as a size list even
        // though no sizes are named.
        QTest::newRow("icons of a size list") << SettingTexts{{Icons, ""}} << Icons
                                              << "--icons goes with --preset (or --project): the app icons of its "
                                                 "platforms.";
        QTest::newRow("logo width of a size list") << SettingTexts{{LogoWidth, "100"}} << LogoWidth
                                                   << "--logo-width goes with --preset.";
        // No format is given either: the default counts as PNG, so a quality has nothing to act
        // on.
        QTest::newRow("quality of a PNG") << SettingTexts{{Quality, "90"}} << Quality
                                          << "--quality goes with --format jpeg.";
        QTest::newRow("project and folder") << SettingTexts{{Project, "p"}, {Export, "e"}} << Project
                                            << "--project and --export exclude each other.";
        QTest::newRow("dry run without a project") << SettingTexts{{DryRun, ""}} << DryRun
                                                   << "--dry-run goes with --project.";
        // A project's platforms take what is theirs: nothing is refused.
        QTest::newRow("project with icons") << SettingTexts{{Project, "p"}, {Icons, ""}, {NinePatch, ""}} << Help
                                            << QString();
        // Each setting here has what it depends on: the preset covers both Android and the web,
        // the dark icon colour has its light one, and the quality has JPEG. A rule made too strict
        // shows up in this row.
        QTest::newRow("every setting of a platform") << SettingTexts{{Preset, "all"},
                                                                     {NinePatch, ""},
                                                                     {Icons, ""},
                                                                     {LogoWidth, "120"},
                                                                     {IconBackgroundColor, "#102030"},
                                                                     {DarkIconBackgroundColor, "black"},
                                                                     {Branding, "b.png"},
                                                                     {WebPath, "/app"},
                                                                     {Format, "jpeg"},
                                                                     {Quality, "90"}}
                                                     << Help << QString();
    }
    void problems()
    {
        QFETCH(SettingTexts, texts);
        QFETCH(SettingId, id);
        QFETCH(QString, message);
        // The texts go over a default request, so a problem can come only from the row's settings
        // and the defaults.
        const ExportRequest request = ApplySettingTexts(ExportRequest(), texts);
        const QList<SettingProblem> problems = RequestProblems(request);
        if (message.isEmpty()) {
            QCOMPARE(problems.size(), 0);
            // CheckRequest reports by throwing, so the bare call is the test: an exception leaving
            // the slot would fail it.
            CheckRequest(request);
            return;
        }
        // Must come before first(), which may not be called on an empty list.
        QVERIFY(!problems.isEmpty());
        QCOMPARE(problems.first().id, id);
        QCOMPARE(problems.first().message, message);
        // Ties the two functions together: where RequestProblems finds something, CheckRequest has
        // to throw.
        QVERIFY_THROWS_EXCEPTION(SplashError, CheckRequest(request));
    }

    // RequestProblems on a typed request: each problem tagged with its setting.
    void problemsAreTagged()
    {
        // The request has no preset and no project, so the nine-patch and the icons are both out
        // of place, and the background is given twice over. That makes three problems in one
        // request.
        ExportRequest request;
        request.ninePatch = true;
        request.icons = true;
        request.light.background = QStringLiteral("b.png");
        request.light.backgroundColor = QColor(Qt::red);
        const QList<SettingProblem> problems = RequestProblems(request);
        QList<SettingId> ids;
        for (const SettingProblem& problem : problems)
            ids << problem.id;
        // The order counts too. Background comes first though it was set last, so the order is
        // that of the checks, not of the assignments. The clash of picture and colour gives one
        // entry, under the picture, and none under BackgroundColor.
        QCOMPARE(ids, (QList<SettingId>{SettingId::Background, SettingId::NinePatch, SettingId::Icons}));
    }

    // A value out of its setting's range, or not of its kind, names the
    // option and the range from the settings table.
    void values_data()
    {
        using enum SettingId;
        QTest::addColumn<SettingId>("id");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("margin") << Margin << "200" << "--margin takes a number from 0 to 99, not \"200\".";
        QTest::newRow("opacity") << Opacity << "-1" << "--opacity takes a number from 0 to 100, not \"-1\".";
        // Just below the lower end of 1: the text is quoted back as it was typed, not rounded.
        QTest::newRow("logo width") << LogoWidth << "0.5" << "--logo-width takes a number from 1 to 10000, not \"0.5\".";
        QTest::newRow("quality") << Quality << "x" << "--quality takes a number from 1 to 100, not \"x\".";
        // Five digits fit neither form: #RRGGBB has six and #RRGGBBAA eight.
        QTest::newRow("colour") << BackgroundColor << "#12345"
                                << "--background-color takes a colour (#RRGGBB, #RRGGBBAA or a name such as white), "
                                   "not \"#12345\".";
        // More than 8 bits a channel could not be written back as it was read.
        QTest::newRow("colour of 12 bits a channel") << BackgroundColor << "#1Eaaa2A44"
                                << "--background-color takes a colour (#RRGGBB, #RRGGBBAA or a name such as white), "
                                   "not \"#1Eaaa2A44\".";
        // One preset is taken at a time; a list with a comma is read as a single unknown name.
        QTest::newRow("preset") << Preset << "android,ios" << "--preset takes android, ios, web, all or expo, not \"android,ios\".";
        // The message quotes the text in lower case, so the name is folded before it is looked up.
        QTest::newRow("format") << Format << "GIF" << "--format takes png or jpeg, not \"gif\".";
        QTest::newRow("web path") << WebPath << "a\"b" << "--web-path takes a path such as /splash/, not \"a\"b\".";
    }
    void values()
    {
        QFETCH(SettingId, id);
        QFETCH(QString, text);
        QFETCH(QString, message);
        // Caught by hand because both the kind and the message are compared, which a check that
        // something is thrown would not do. QFAIL is reached only if SettingFromText accepts the
        // text.
        try {
            SettingFromText(id, text);
            QFAIL("the value was taken");
        } catch (const SplashError& error) {
            // A bad value is a mistake in how the program was called, and the error has to say so
            // by its kind.
            QCOMPARE(error.kind(), ErrorKind::Usage);
            QCOMPARE(error.message(), message);
        }
    }

    // A command line's settings over a setup file's request replace its
    // values and what stands for them, and keep the rest.
    void settingsOverASetup()
    {
        ExportRequest file;
        file.light.background = QStringLiteral("/a/b.png");
        file.sizesText = QStringLiteral("640 x 960");
        file.marginPercent = 10;
        file.showMainImage = false;
        const ExportRequest request =
            ApplySettingTexts(file, {{SettingId::BackgroundColor, QStringLiteral("white")},
                                     {SettingId::Preset, QStringLiteral("iOS")},
                                     {SettingId::Main, QStringLiteral("logo.png")}});
        // The colour takes the picture's place. Were the path kept, RequestProblems would report
        // the two as excluding each other.
        QVERIFY(request.light.background.isEmpty());
        // QCOMPARE wants the same type on both sides, so the expected value is wrapped in an
        // optional as well.
        QCOMPARE(request.light.backgroundColor, std::optional<QColor>(Qt::white));
        // The preset likewise drops the file's sizes, and its name is taken in any case: "iOS"
        // gives Ios.
        QVERIFY(!request.sizesText);
        QCOMPARE(request.preset, std::optional<ExportLayout>(ExportLayout::Ios));
        // Naming a main picture turns it on again, although the setup had hidden it.
        QVERIFY(request.showMainImage);
        // No text was given for the margin, so the 10 of the setup stays.
        QCOMPARE(request.marginPercent, 10.0);
    }

    // A setup file read, written and read again gives the same request; keys
    // of another version are kept at their level.
    void setupRoundTrip()
    {
        QTemporaryDir dir;
        const QString path = Write(dir, "app.quorrin",
                                   "{\"version\": 1, \"main\": \"logo.svg\", \"backgroundColor\": \"#1E2A4480\","
                                   " \"preset\": \"Android\", \"ninePatch\": true, \"icons\": true, \"margin\": 12.5,"
                                   " \"logoWidth\": 150, \"iconBackgroundColor\": \"red\", \"webPath\": \"/app/\","
                                   " \"format\": \"jpg\", \"quality\": 70, \"export\": \"out\", \"showMain\": false,"
                                   " \"dark\": {\"main\": \"dark.svg\", \"backgroundColor\": \"black\", \"future\": [1, 2]},"
                                   " \"later\": {\"a\": true}}");
        QStringList warnings;
        const ExportRequest request = ReadSetupFile(path, warnings);
        QCOMPARE(warnings.size(), 2); // "later" and "dark.future"
        // A relative path in a setup counts from the folder of the setup file, not from the
        // working directory.
        QCOMPARE(request.light.main, dir.filePath("logo.svg"));
        // The alpha is the last pair of digits: #1E2A4480 has alpha 0x80, or 128. QColor's own
        // reading of eight digits puts alpha first and would give 0x1E.
        QCOMPARE(request.light.backgroundColor->alpha(), 0x80);
        QCOMPARE(request.preset, std::optional<ExportLayout>(ExportLayout::Android));
        QCOMPARE(request.marginPercent, 12.5);
        // "jpg" is taken as another name for jpeg.
        QCOMPARE(request.format, PictureFormat::Jpeg);
        QCOMPARE(request.jpegQuality, std::optional<int>(70));
        QCOMPARE(request.exportFolder, dir.filePath("out"));
        QVERIFY(!request.showMainImage);
        QCOMPARE(request.unknownSetupKeys.value("dark").toObject().value("future").toArray().size(), 2);

        // SetupDocument is told where the document will lie. The new file is in the same folder as
        // the first, so its paths must resolve to the same places when read back.
        const QString again = Write(dir, "again.quorrin", SetupDocument(request, dir.filePath("again.quorrin")));
        QStringList none;
        QVERIFY(ReadSetupFile(again, none) == request);
        // The unknown keys were written back, so the second reading warns of both again; despite
        // its name, none ends up with two entries. The warnings name their file, hence the
        // replacement, which changes the list in place.
        QCOMPARE(none, warnings.replaceInStrings("app.quorrin", "again.quorrin"));
    }

    // The wiring reads a project's files through a seam: here, files in
    // memory. The page gets its block before </head>, and undoing the edit
    // gives the page back to the byte.
    void webWiringInMemory()
    {
        // The line ends are CRLF so that an edit or undo that turned them into LF would show in
        // the last comparison.
        const QString page = QStringLiteral("<html>\r\n<head>\r\n  <title>App</title>\r\n</head>\r\n<body></body></html>\r\n");
        // The first function gives a file's text, or nullopt for a path that does not exist; the
        // second returns a list, empty here. The first holds page by reference, so page has to
        // outlive files.
        const ProjectFiles files{[&](const QString& path) -> std::optional<QString> {
                                     return path == u"www/index.html" ? std::optional<QString>(page) : std::nullopt;
                                 },
                                 [](const QString&) { return QStringList(); }};
        Wiring wiring;
        WireWeb(WebProject{QStringLiteral("www/index.html"), QStringLiteral("www")},
                {QStringLiteral("<link rel=\"apple-touch-startup-image\" href=\"splash/a.png\">")}, files, wiring);
        QCOMPARE(wiring.edited.size(), 1);
        const QString wired = wiring.edited.first().Text();
        QVERIFY(wired.indexOf("splash/a.png") < wired.indexOf("</head>"));
        // This also proves that the link is there at all: a missing one gives -1, which would pass
        // the comparison above but fails this one.
        QVERIFY(wired.indexOf("<title>") < wired.indexOf("splash/a.png"));
        QCOMPARE(UndoEdits(wired, wiring.edited.first().Edits()), page);

        // Answers every path with a page that has no </head>. With no place for the block, WireWeb
        // has to throw.
        const ProjectFiles headless{[](const QString&) { return std::optional<QString>(QStringLiteral("<html>")); },
                                    [](const QString&) { return QStringList(); }};
        QVERIFY_THROWS_EXCEPTION(SplashError, WireWeb(WebProject{QStringLiteral("index.html"), QString()}, {},
                                                      headless, wiring));
    }

    // The plan of a request: the dark appearance's pictures are keyed as
    // dark, a size list's targets come from the request's text.
    void planOfARequest()
    {
        ExportRequest request;
        // Each line is one target, and the prefix makes the second a nine-patch, whose file name
        // ends in .9.png.
        request.sizesText = QStringLiteral("40 x 30\n9-patch: 20 x 20\n");
        request.light.backgroundColor = QColor(Qt::white);
        request.dark.backgroundColor = QColor(Qt::black);
        const ExportPlan plan = PlanExport(request, {});
        // Two sizes in two appearances make four items, the light ones first. The dark mark goes
        // before .9.png because Android knows a nine-patch by that ending.
        QCOMPARE(RelativePaths(plan.items),
                 (QStringList{"40x30.png", "20x20.9.png", "40x30-dark.png", "20x20-dark.9.png"}));
        // Item 2 is the first dark one, 40x30-dark.png. It holds only a key; the pictures
        // themselves are looked up in inputSets.
        QCOMPARE(plan.items[2].inputs, kDarkSplash);
        QCOMPARE(plan.inputSets.at(kDarkSplash).background.pixelColor(0, 0), QColor(Qt::black));

        request.sizesText = QStringLiteral("40 x 30\nabc x 5\n");
        try {
            PlanExport(request, {});
            QFAIL("the size text was taken");
        } catch (const SplashError& error) {
            // The lines are counted from 1, so the bad second line is reported as 2, and the
            // source is named as the setup file's sizes because the text came with the request.
            QCOMPARE(ErrorText(error),
                     QStringLiteral("the setup file's sizes:2: 'abc' is not a valid integer value for Integer type"));
        }
    }

    // --trim: a logo with transparent space around it is fitted by what is
    // visible, so that the margin means what the user sees; the icons'
    // pictures of their own stand in for the logo's silhouette and the
    // splash background.
    void trimAndIconPictures()
    {
        QImage padded(100, 100, QImage::Format_ARGB32_Premultiplied);
        padded.fill(Qt::transparent);
        // The painter is a temporary, so it has finished by the end of the statement and padded is
        // free to be copied. The red square covers pixels 25 to 74 both ways, half of each side.
        QPainter(&padded).fillRect(25, 25, 50, 50, Qt::red);
        ExportRequest request;
        request.sizesText = QStringLiteral("100 x 100\n");
        request.light.backgroundColor = QColor(Qt::white);
        // Plans and renders the request with or without trimming and returns how many pixels of
        // row 50, the middle one, are red. It writes trim into the shared request.
        const auto redWidth = [&](bool trim) {
            request.trim = trim;
            const ExportPlan plan = PlanExport(request, {{SettingId::Main, padded}});
            const QImage picture = SplashCompositor().Render(plan.items[0].target, plan.inputSets.at(plan.items[0].inputs)).image;
            int width = 0;
            for (int x = 0; x < picture.width(); ++x)
                width += QColor(picture.pixel(x, 50)).red() > 200 && QColor(picture.pixel(x, 50)).green() < 50;
            return width;
        };
        QCOMPARE(redWidth(false), 40); // margin 20: the canvas is 80 px, its visible half 40
        // Trimmed, the 50 px square alone is fitted to the 80 px that the margin leaves, so it
        // fills them.
        QCOMPARE(redWidth(true), 80);

        // A glyph of its own for the themed icon, a background of their own for the launcher icons.
        request = ExportRequest();
        request.preset = ExportLayout::Android;
        request.icons = true;
        request.light.backgroundColor = QColor(Qt::white);
        QImage glyph(64, 64, QImage::Format_ARGB32_Premultiplied);
        glyph.fill(Qt::transparent);
        // Only the top 16 rows are opaque, and they are black, so the checks below can tell the
        // glyph's shape from its colour.
        QPainter(&glyph).fillRect(0, 0, 64, 16, Qt::black);
        // No files of these names are made: the request says that the pictures are given, and the
        // map passed to PlanExport supplies them by setting.
        request.monochrome = QStringLiteral("glyph.png");
        request.iconBackground = QStringLiteral("background.png");
        const ExportPlan plan = PlanExport(request, {{SettingId::Main, padded}, {SettingId::Monochrome, glyph},
                                                     {SettingId::IconBackground, ColourPicture(Qt::blue)}});
        const SplashInputs& themed = plan.inputSets.at(InputKey{InputRole::AdaptiveMonochrome});
        QCOMPARE(themed.mainImage.size(), glyph.size());
        QCOMPARE(QColor(themed.mainImage.pixel(5, 5)), QColor(Qt::white)); // the glyph's alpha, in white
        // Row 40 lies below the painted stripe, so it must stay transparent.
        QCOMPARE(qAlpha(themed.mainImage.pixel(5, 40)), 0);
        QCOMPARE(plan.inputSets.at(InputKey{InputRole::LauncherSquare}).background.pixelColor(0, 0), QColor(Qt::blue));
        // With a picture as background, the colour resource has no place in the plan; the picture
        // of the same name, looked for below by its ending in whatever folder, replaces it.
        QVERIFY(!RelativePaths(plan.items).contains(QStringLiteral("res/values/ic_launcher_background.xml")));
        bool backgroundPicture = false;
        for (const QString& path : RelativePaths(plan.items))
            backgroundPicture |= path.endsWith(QStringLiteral("ic_launcher_background.png"));
        QVERIFY(backgroundPicture);

        // Without a glyph, a silhouette that covers most of the safe zone
        // (a filled disc: 64 %) is called a blob.
        request.monochrome.clear();
        // Both pictures are taken back, while the preset, the icons and the white background stay,
        // so the themed icon has to be made from the logo again.
        request.iconBackground.clear();
        QImage disc(64, 64, QImage::Format_ARGB32_Premultiplied);
        disc.fill(Qt::transparent);
        {
            // The block ends the painter before the disc is handed on; an image should not be
            // copied while it is being painted.
            QPainter painter(&disc);
            painter.setBrush(Qt::red);
            painter.drawEllipse(QRectF(0, 0, 64, 64));
        }
        const ExportPlan blob = PlanExport(request, {{SettingId::Main, disc}});
        QVERIFY2(blob.warnings.join(u' ').contains(QStringLiteral("a blob in one colour")), qPrintable(blob.warnings.join(u'\n')));
    }
};

// Makes a QCoreApplication and needs no display. Painting shapes on a QImage works without a
// QGuiApplication, but a QPixmap or drawn text in these tests would need one.
QTEST_GUILESS_MAIN(TestSetup)
#include "tst_setup.moc"
