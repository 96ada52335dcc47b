// Exports into app projects made from the real templates: each platform
// found, wired in, a second run changing nothing, --check, and --remove
// giving every file back to the byte.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QXmlStreamReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTest>

#include <sys/stat.h>

#include "project_fixture.h"

using namespace project_fixture;

// Each test works in a QTemporaryDir of its own, runs Quorrin with command-line arguments and
// judges it by exit code, output and the files it leaves, so no test relies on another having run.
// A slot ending in _data fills a table, and Qt Test calls the slot of the same name once per row.
// QFETCH finds a column by its name and type, so a column renamed or retyped in one has to change
// in the other too.
class TestProject : public QObject {
    Q_OBJECT

private slots:
    // The options go to the dry run, both real runs and both --check runs, but not to --remove.
    // The wired column is read in pairs, so a path has to be repeated before every text looked for
    // in it, and a last entry without a partner would go unchecked.
    void templates_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QStringList>("options");
        // Looked for with contains() in the output of both the dry run and the first real run, so
        // an entry may break off in the middle of a line, before details that the row does not
        // pin.
        QTest::addColumn<QStringList>("found"); // the start of each line
        QTest::addColumn<QStringList>("wired"); // file, then a text it must hold
        const QString androidx = QStringLiteral("android/app/src/main/res/values/styles.xml");
        const QString v31 = QStringLiteral("android/app/src/main/res/values-v31/quorrin_splash_theme.xml");
        const QString nightV31 = QStringLiteral("android/app/src/main/res/values-night-v31/quorrin_splash_theme.xml");
        // Android's own options beside the other platforms'.
        QTest::newRow("Capacitor, a colour") << "capacitor"
                                             << QStringList{"--background-color", "#1E2A44", "--branding",
                                                            QUORRIN_TEST_PICTURES "/png.png", "--icon-background-color",
                                                            "#FFFFFF", "--icons"}
                                             << QStringList{"Found Android: android/app/src/main",
                                                            "Found iOS: ios/App/App", "Found Web: index.html"}
                                             << QStringList{androidx, "<item name=\"windowSplashScreenAnimatedIcon\">",
                                                            androidx, "parent=\"Theme.SplashScreen.IconBackground\"",
                                                            v31, "<item name=\"android:windowSplashScreenBrandingImage\">",
                                                            v31, "parent=\"Theme.SplashScreen.IconBackground\"",
                                                            "ios/App/App/Info.plist", "<key>UILaunchScreen</key>",
                                                            "index.html", "href=\"splash/apple-splash-1320-2868.png\"",
                                                            // A page without a manifest gets Quorrin's, linked.
                                                            "index.html", "<link rel=\"manifest\" href=\"splash/manifest.webmanifest\"/>",
                                                            "splash/manifest.webmanifest", "\"src\": \"icon-maskable-512.png\""};
        // Only a dark colour is given here, yet the row expects a background in the day folder
        // too. The last text spans two lines to pin their order: Android wants the activity's
        // theme set before super.onCreate(), so the two calls swapped would fail the row.
        QTest::newRow("React Native, dark") << "react-native" << QStringList{"--dark-background-color", "black"}
                                            << QStringList{"Found Android: android/app/src/main",
                                                           "Found iOS: ios/HelloWorld"}
                                            << QStringList{v31, "android:windowSplashScreenBackground", nightV31,
                                                           "parent=\"Theme.AppCompat.DayNight.NoActionBar\"",
                                                           "ios/HelloWorld.xcodeproj/project.pbxproj",
                                                           "QuorrinLaunchScreen.storyboard in Resources",
                                                           "ios/HelloWorld/Images.xcassets/QuorrinSplashBackground.imageset/Contents.json",
                                                           "QuorrinSplashBackground-dark.png",
                                                           // Android 11 and older: a launch theme the activity leaves.
                                                           "android/app/src/main/AndroidManifest.xml",
                                                           "<activity android:theme=\"@style/QuorrinLaunchTheme\"",
                                                           "android/app/src/main/java/com/helloworld/MainActivity.kt",
                                                           "    setTheme(R.style.AppTheme)\n    super.onCreate(savedInstanceState)"};
        // Name and parent are matched as one string, so both must stand on the same style element,
        // in that order.
        QTest::newRow("Expo") << "expo" << QStringList{"--background-color", "white"}
                              << QStringList{"Found Android: android/app/src/main", "Found iOS: ios/HelloWorld"}
                              << QStringList{v31, "name=\"Theme.App.SplashScreen\" parent=\"AppTheme\"",
                                             "ios/HelloWorld/Info.plist", "<key>UILaunchScreen</key>"};
        // An Expo app without native folders: configured in app.json.
        QTest::newRow("Expo, native folders generated")
            << "expo-cng" << QStringList{"--icons", "--background-color", "#203040", "--dark-background-color", "#101010"}
            << QStringList{"Found Expo: app.json (continuous native generation",
                           "Wiring Expo: the project's own expo.icon in app.json was \"./assets/icon.png\""}
            << QStringList{"app.json", "\"plugins\": [\n      [\n        \"expo-splash-screen\",",
                           "app.json", "\"dark\": {\n            \"backgroundColor\": \"#101010\"",
                           "app.json", "\"icon\": \"./assets/quorrin/icon.png\",\n    \"userInterfaceStyle\"",
                           "app.json", "\"tinted\": \"./assets/quorrin/ios-icon-tinted.png\"",
                           "assets/quorrin/adaptive-icon-monochrome.png", "PNG"};
        // With "--web-path /app/" the links become absolute, "/app/splash/...", where the
        // Capacitor row, which gives no such option, expects "splash/...". This project has a
        // manifest.json of its own, so the icons are looked for there. Texts are matched to the
        // byte: here "src" has no space after its colon, while the manifest expected in the
        // Capacitor row has one.
        QTest::newRow("Flutter, icons") << "flutter" << QStringList{"--web-path", "/app/", "--icons"}
                                 << QStringList{"Found Android: android/app/src/main", "Found iOS: ios/Runner",
                                                "Found Web: web/index.html"}
                                 << QStringList{nightV31, "parent=\"@android:style/Theme.Black.NoTitleBar\"",
                                                "ios/Runner/Info.plist", "<string>QuorrinLaunchScreen</string>",
                                                "web/index.html", "href=\"/app/splash/apple-splash-640-1136.png\"",
                                                // The page's own touch icon set aside: one is named.
                                                "web/index.html", "<!-- Quorrin: in place of: ",
                                                "web/index.html", "<link rel=\"apple-touch-icon\" href=\"/app/splash/apple-touch-icon.png\"/>",
                                                "web/manifest.json", "\"src\":\"/app/splash/icon-maskable-512.png\"",
                                                "android/app/src/main/res/mipmap-anydpi-v26/ic_launcher.xml",
                                                "@mipmap/ic_launcher_monochrome"};
    }

    // One project goes through the whole sequence: snapshot, dry run, real run, the same run
    // again, --check, --check with a picture missing, --remove. Each step starts from the tree the
    // last one left, so a step added or moved has to keep the snapshots taken at the right moment.
    void templates()
    {
        QFETCH(QString, fixture);
        QFETCH(QStringList, options);
        QFETCH(QStringList, found);
        QFETCH(QStringList, wired);
        QTemporaryDir dir;
        // The copy is changed freely below, so the fixture itself stays as it is for the other
        // rows.
        const QString project = CopyOfFixture(fixture, dir);
        // A template's own pictures in the image set Quorrin writes.
        const QString imageSet = fixture == u"capacitor" ? QStringLiteral("/ios/App/App/Assets.xcassets/Splash.imageset")
                                                         : QString();
        // Opening for writing is enough to create the file, or to empty one that is there, and the
        // temporary QFile closes it at once. This has to come before the snapshot, so that the
        // empty picture counts as the project's own and must survive both the export and the
        // removal.
        if (!imageSet.isEmpty())
            QFile(project + imageSet + QStringLiteral("/splash-2732x2732.png")).open(QIODevice::WriteOnly);
        const QMap<QString, Entry> before = Tree(project);

        // A dry run says what it would do and writes nothing; the project
        // given as a relative path, as from a shell in its parent folder.
        const Run dry = Quorrin(QStringList{"--project", "app", "--dry-run"} + options, dir.path());
        // Exit code 0 is expected even though there are changes to make; only --check answers 1
        // for that.
        QCOMPARE(dry.code, 0);
        for (const QString& line : found)
            QVERIFY2(dry.out.contains(line), qPrintable(dry.out.left(2000)));
        // In a unified diff a line beginning with "+++ " names the new side of a file, so this
        // asks the dry run to show at least one change as a diff.
        QVERIFY2(dry.out.contains(QStringLiteral("\n+++ ")), qPrintable(dry.out.left(2000)));
        // Bytes() reduces the entries to paths and contents, so modification times play no part in
        // this comparison.
        QCOMPARE(Bytes(Tree(project)), Bytes(before));

        const Run run = Quorrin(QStringList{"--project", project} + options);
        // Written as a condition and not with QCOMPARE, so that a failure prints what the tool
        // wrote to its error output.
        QVERIFY2(run.code == 0, qPrintable(run.err));
        for (const QString& line : found)
            QVERIFY2(run.out.contains(line), qPrintable(run.out.left(2000)));
        // Steps by two over path and text: in the Capacitor row i = 2 checks that styles.xml holds
        // the parent in wired[3]. The condition i + 1 < size keeps wired[i + 1] within the list,
        // for an empty one too.
        for (qsizetype i = 0; i + 1 < wired.size(); i += 2)
            QVERIFY2(Read(project + u'/' + wired[i]).contains(wired[i + 1].toUtf8()),
                     qPrintable(wired[i] + QStringLiteral(": ") + wired[i + 1]));
        if (!imageSet.isEmpty()) // the template's, which nothing names any more, left as they are
            QCOMPARE(Read(project + imageSet + QStringLiteral("/splash-2732x2732.png")), QByteArray());
        // Only what the wiring names: no full-screen iOS pictures, and no
        // storyboard where Info.plist's keys name the launch screen.
        for (const QString& path : Tree(project).keys())
            QVERIFY2(!path.contains(QStringLiteral("Default@")), qPrintable(path));
        // The dry run's own words decide whether this applies, since other projects do need the
        // storyboard: the React Native row expects it among the Resources of project.pbxproj.
        // Joining all paths into one string finds the name in any folder.
        if (dry.out.contains(QStringLiteral("UILaunchScreen (a colour")))
            QVERIFY(!Tree(project).keys().join(u' ').contains(QStringLiteral("QuorrinLaunchScreen.storyboard")));
        // Taken before the second run, because it serves three times: for the parsing below, as
        // the state that run must not touch, and for choosing the picture to delete.
        const QMap<QString, Entry> wiredTree = Tree(project);
        for (auto it = wiredTree.cbegin(); it != wiredTree.cend(); ++it) {
            const QString& path = it.key();
            // No temporary file may stay behind, nor an entry whose name starts with a dot
            // directly inside an asset catalogue.
            QVERIFY2(!path.endsWith(QStringLiteral(".tmp")) && !path.contains(QStringLiteral("xcassets/.")), qPrintable(path));
            // Every XML file, property list, storyboard and JSON file still reads.
            if (path.endsWith(QStringLiteral(".xml")) || path.endsWith(QStringLiteral(".plist"))
                || path.endsWith(QStringLiteral(".storyboard"))) {
                // The reader parses as it goes and reports an error only when it reaches it, so
                // every token has to be read before hasError() means anything. atEnd() also turns
                // true on an error, which ends the loop on broken input.
                QXmlStreamReader xml(it.value().bytes);
                while (!xml.atEnd())
                    xml.readNext();
                QVERIFY2(!xml.hasError(), qPrintable(path + QStringLiteral(": ") + xml.errorString()));
            }
            if (path.endsWith(QStringLiteral(".json"))) {
                // Qt's parser takes strict JSON, so a trailing comma left by an edit to app.json
                // or manifest.json would show up here.
                QJsonParseError error;
                QJsonDocument::fromJson(it.value().bytes, &error);
                QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(path));
            }
        }

        // Again: not a byte, not a file written.
        const Run again = Quorrin(QStringList{"--project", project} + options);
        QCOMPARE(again.code, 0);
        QVERIFY2(again.out.contains(QStringLiteral("Nothing to change")), qPrintable(again.out.right(500)));
        const QMap<QString, Entry> againTree = Tree(project);
        // Compared before the times: operator[] on a const QMap gives a default entry for a path
        // that is absent, so the loop below needs both trees to hold the same paths.
        QCOMPARE(againTree.keys(), wiredTree.keys());
        // Times are compared and not contents, because a file rewritten with the same bytes would
        // look unchanged by its contents alone.
        for (auto it = wiredTree.cbegin(); it != wiredTree.cend(); ++it)
            QVERIFY2(againTree[it.key()].modified == it.value().modified, qPrintable(it.key()));

        // Current, until a picture changes.
        QCOMPARE(Quorrin(QStringList{"--project", project, "--check"} + options).code, 0);
        // QMap keeps its keys sorted, so this is the last picture in path order, the same one on
        // every run of a row.
        const QString picture = project + u'/' + wiredTree.keys().filter(QStringLiteral(".png")).last();
        QFile::remove(picture);
        const Run stale = Quorrin(QStringList{"--project", project, "--check"} + options);
        // A missing picture is reported through exit code 1 and a message, where the untouched
        // project gave 0 just before.
        QCOMPARE(stale.code, 1);
        QVERIFY2(stale.out.contains(QStringLiteral("not current")), qPrintable(stale.out));

        // Taken out: every file as it was, to the byte.
        const Run removal = Quorrin({"--project", project, "--remove"});
        // The removal is told only which project, none of the row's options, and it runs while the
        // picture deleted above is still gone. Neither may keep it from giving the project back.
        QVERIFY2(removal.code == 0, qPrintable(removal.err));
        QCOMPARE(Bytes(Tree(project)), Bytes(before));
        QVERIFY(!QFileInfo::exists(project + QStringLiteral("/.quorrin")));
    }

    // Which Expo apps are configured in app.json: those whose native
    // folders prebuild makes (absent, or ignored by git). One that commits
    // them has them edited; one whose config is a program gets what to merge.
    void expoApps_data()
    {
        // Never passed to the tool: expoApps() compares it with fixed words to prepare the
        // project. A new row needs its own branches there, or it gets the native folders, an
        // unchanged .gitignore and none of the checks meant for one case.
        QTest::addColumn<QString>("setUp");
        QTest::addColumn<QString>("found");
        QTest::addColumn<bool>("configured"); // app.json edited
        QTest::newRow("native folders ignored") << "ignored" << "Found Expo: app.json" << true;
        QTest::newRow("native folders committed") << "committed" << "Found Android: android/app/src/main" << false;
        QTest::newRow("a config that is a program") << "program" << "Found Expo: app.config.js" << false;
    }

    // All three cases start from the app without native folders and are shaped by setUp. Nothing
    // is recorded for comparison until the project is fully prepared, so the test's own edits are
    // never taken for the tool's.
    void expoApps()
    {
        QFETCH(QString, setUp);
        QFETCH(QString, found);
        QFETCH(bool, configured);
        QTemporaryDir dir;
        const QString project = CopyOfFixture(QStringLiteral("expo-cng"), dir);
        // Lays the other Expo project, which has android and ios folders, over the copy. The
        // "program" case goes without, so there the folders are absent rather than ignored.
        if (setUp != u"program")
            CopyTree(QStringLiteral(QUORRIN_TEST_PROJECTS "/expo"), project);
        if (setUp == u"committed") { // the template's .gitignore lists them: no longer
            QByteArray ignore = Read(project + QStringLiteral("/.gitignore"));
            ignore.replace("/ios\n", "").replace("/android\n", "");
            Replace(project + QStringLiteral("/.gitignore"), ignore);
        }
        // app.json stays beside the program, yet this case expects app.config.js to be the one
        // reported and app.json to keep its bytes.
        if (setUp == u"program")
            Replace(project + QStringLiteral("/app.config.js"), "export default ({ config }) => ({ ...config });\n");
        // As the template ships: without the launch screen's plugin.
        QByteArray package = Read(project + QStringLiteral("/package.json"));
        package.replace("    \"expo-splash-screen\": \"~57.0.12\",\n", "");
        // replace() changes nothing if the text is not found, so the line taken out above has to
        // match package.json to the letter, with its indentation, version and comma. The advice to
        // install the plugin, checked further down, rests on its absence.
        Replace(project + QStringLiteral("/package.json"), package);
        const QByteArray appJson = Read(project + QStringLiteral("/app.json"));
        const QMap<QString, QByteArray> natives = WithoutRecord(project);
        const Run run = Quorrin({"--project", project, "--background-color", "#203040"});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        QVERIFY2(run.out.contains(found), qPrintable(run.out));
        // One line covers both directions: the comparison is true when app.json was edited, and
        // that must equal the row's flag. A file edited where it should be left alone fails just
        // as one left alone where it should be edited.
        QCOMPARE(Read(project + QStringLiteral("/app.json")) != appJson, configured);
        if (setUp == u"ignored") // what prebuild made is left to it
            for (auto it = natives.cbegin(); it != natives.cend(); ++it)
                if (it.key().startsWith(QStringLiteral("android/")) || it.key().startsWith(QStringLiteral("ios/")))
                    QCOMPARE(Read(project + u'/' + it.key()), it.value());
        if (setUp == u"program") {
            // A program cannot be edited like JSON, so the user gets the settings as text to
            // merge. The picture that this text names must still have been written, or the merged
            // configuration would point at nothing.
            QVERIFY2(run.out.contains(QStringLiteral("merge into the \"expo\" object of app.config.js:")), qPrintable(run.out));
            QVERIFY2(run.out.contains(QStringLiteral("\"image\": \"./assets/quorrin/splash-icon.png\"")), qPrintable(run.out));
            QVERIFY(QFileInfo::exists(project + QStringLiteral("/assets/quorrin/splash-icon.png")));
        }
        // Again a check in both directions: with "committed" the right side is false, so the
        // advice must not appear; in the other two cases it must.
        QVERIFY2(run.out.contains(QStringLiteral("npx expo install expo-splash-screen")) == (setUp != u"committed"),
                 qPrintable(run.out));
        if (setUp == u"ignored") { // nor does --check call it current
            // The same colour as in the export, so the options are no reason for a difference.
            // package.json still lacks the plugin, and --check has to answer 1 for that although
            // the export has just succeeded.
            const Run check = Quorrin({"--project", project, "--check", "--background-color", "#203040"});
            QCOMPARE(check.code, 1);
            QVERIFY2(check.out.contains(QStringLiteral("does not depend on expo-splash-screen")), qPrintable(check.out));
        }
        QCOMPARE(Quorrin({"--project", project, "--remove"}).code, 0);
        QCOMPARE(Read(project + QStringLiteral("/app.json")), appJson);
    }

    // Android 11 and older show the launch theme's layer list: drawn as
    // Android draws it (the colour, the background picture filling the
    // screen, the logo centred at its size) on the tallest phone and on a
    // tablet, the whole logo is there, undistorted.
    void legacyLaunchScreen_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QStringList>("background");
        QTest::addColumn<QString>("theme"); // the file whose launch theme names the layer list
        const QStringList colour{"--background-color", "#1E2A44"};
        // The row using this is there for the background picture, which the painting below handles
        // in its " fill" branch.
        const QStringList picture{"--background", QUORRIN_TEST_PICTURES "/jpeg.jpg"};
        QTest::newRow("Capacitor") << "capacitor" << colour << "values/styles.xml";
        QTest::newRow("Expo, a picture") << "expo" << picture << "values/styles.xml";
        // Here the launch theme is in a file that Quorrin adds, which the manifest's activity then
        // names, while the other rows look for it in a styles.xml.
        QTest::newRow("React Native, a theme of its own") << "react-native" << colour << "values/quorrin_launch_theme.xml";
        QTest::newRow("Flutter, at night too") << "flutter" << colour << "values-night/styles.xml";
    }

    // Turns the layer list into strings, paints them in order onto an image of the screen's size,
    // and then compares the logo's pixels with what the screen shows.
    void legacyLaunchScreen()
    {
        QFETCH(QString, fixture);
        QFETCH(QStringList, background);
        QFETCH(QString, theme);
        QTemporaryDir dir;
        const QString project = CopyOfFixture(fixture, dir);
        const Run run = Quorrin(QStringList{"--project", project, "--preset", "android", "--main",
                                            QUORRIN_TEST_PICTURES "/png.png"} + background);
        QVERIFY2(run.code == 0, qPrintable(run.err));
        const QString res = project + QStringLiteral("/android/app/src/main/res/");
        // Either attribute will do, but its whole value has to be the layer list.
        QVERIFY(Read(res + theme).contains("<item name=\"android:windowBackground\">@drawable/quorrin_launch_screen</item>")
                || Read(res + theme).contains("<item name=\"android:background\">@drawable/quorrin_launch_screen</item>"));
        QVERIFY2(!QFileInfo::exists(res + QStringLiteral("drawable-port-xxhdpi/splash.png")), "no picture that nothing shows");

        // The layer list, read as Android reads it.
        QXmlStreamReader xml(Read(res + QStringLiteral("drawable/quorrin_launch_screen.xml")));
        // One string per layer: the resource, a space, then the gravity, which is empty if the
        // element has none. A bitmap with a src of "@drawable/x" and gravity center gives
        // "@drawable/x center". name() leaves out the prefix, so "android:drawable" is matched as
        // "drawable", while the gravity is looked up by its full name. Document order is kept
        // because a layer list is painted from the first item up.
        QStringList layers;
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement && (xml.name() == u"item" || xml.name() == u"bitmap"))
                for (const auto& attribute : xml.attributes())
                    if (attribute.name() == u"drawable" || attribute.name() == u"src")
                        layers << attribute.value().toString() + u' ' + xml.attributes().value("android:gravity").toString();
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        const QByteArray colours = Read(res + QStringLiteral("values/quorrin_splash_colors.xml"));
        // Takes the seven characters after the first "> in the file: from name="..."> followed by
        // #1E2A44 it reads "#1E2A44". This needs the screen's colour to come first and to be
        // written as #RRGGBB. An XML declaration does not get in the way, as it ends in "?>.
        const QColor screenColour(QString::fromUtf8(colours.mid(colours.indexOf("\">") + 2, 7)));
        // xxhdpi has three pixels to a dp, so these screens are 360 x 840 dp and 512 x about 683
        // dp. Pictures from the xxhdpi folders can therefore be painted pixel for pixel.
        for (const QSize screen : {QSize(1080, 2520), QSize(1536, 2048)}) { // 9 : 21 and 3 : 4, xxhdpi
            QImage shown(screen, QImage::Format_ARGB32_Premultiplied);
            QImage logo;
            QPainter painter(&shown);
            for (const QString& layer : layers) {
                // Everything after the first slash, up to the space before the gravity:
                // "@color/quorrin_splash_background " gives "quorrin_splash_background".
                const QString name = layer.section(u'/', 1).section(u' ', 0, 0);
                if (layer.startsWith(QStringLiteral("@color/"))) {
                    QCOMPARE(name, QStringLiteral("quorrin_splash_background"));
                    painter.fillRect(shown.rect(), screenColour);
                } else if (layer.endsWith(QStringLiteral(" fill"))) {
                    // Stretched over the whole screen whatever the picture's own proportions, as
                    // gravity "fill" does.
                    painter.drawImage(shown.rect(), QImage(res + QStringLiteral("drawable-port-xxhdpi/") + name + ".png"));
                } else {
                    // Any other gravity fails the test, since this painting knows no other. The
                    // logo is drawn unscaled: one 864 px wide on the 1080 px screen would start at
                    // (1080 - 864) / 2 = 108.
                    QVERIFY2(layer.endsWith(QStringLiteral(" center")), qPrintable(layer));
                    logo = QImage(res + QStringLiteral("drawable-xxhdpi/") + name + ".png");
                    QVERIFY(!logo.isNull());
                    painter.drawImage((screen.width() - logo.width()) / 2, (screen.height() - logo.height()) / 2, logo);
                }
            }
            // Ended before any pixel is read, so that all painting has reached the image.
            painter.end();
            // The logo's opaque pixels stand as they are in the picture, at
            // its size: on the screen, whole, not stretched.
            QVERIFY(!logo.isNull() && logo.width() <= screen.width() && logo.height() <= screen.height());
            // The same sum as where the logo was painted, with the same rounding. The two have to
            // stay in step, or each pixel would be compared with its neighbour.
            const QPoint at((screen.width() - logo.width()) / 2, (screen.height() - logo.height()) / 2);
            int opaque = 0;
            for (int y = 0; y < logo.height(); ++y)
                for (int x = 0; x < logo.width(); ++x)
                    if (qAlpha(logo.pixel(x, y)) == 255) {
                        ++opaque;
                        // Only fully opaque pixels are compared, because these replace whatever
                        // lies under them and must come out exactly. Half-transparent edges mix
                        // with the background and would differ. A layer painted over the logo
                        // would show here too.
                        QCOMPARE(shown.pixel(at + QPoint(x, y)), logo.pixel(x, y));
                    }
            // Guards against a logo with hardly any opaque pixels, for which the loop would pass
            // having compared next to nothing.
            QVERIFY(opaque > 1000);
        }
    }

    // The wired resource folder compiles and links with Android's own tool
    // against the platform (Debian's aapt2 and framework, of Android 10: the
    // -v31 folders, whose items are Android 12's, are read as XML only).
    // What the template takes from its libraries (appcompat, androidx's
    // Theme.SplashScreen and its items) is stubbed; Quorrin's own resources
    // and any other Android 12 item must be there.
    void androidResourcesLink_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QStringList>("options");
        const QString logo = QStringLiteral(QUORRIN_TEST_PICTURES "/png.png");
        // Options that bring in further resources, such as icons, branding and dark colours, so
        // that the references between them are linked too. The Expo row takes a background picture
        // instead.
        const QStringList every{"--icons", "--branding", logo, "--icon-background-color", "#FFFFFF",
                                "--dark-background-color", "#000000"};
        QTest::newRow("Capacitor") << "capacitor" << every;
        QTest::newRow("React Native") << "react-native" << every;
        QTest::newRow("Expo, a picture") << "expo" << QStringList{"--background", QUORRIN_TEST_PICTURES "/jpeg.jpg"};
        QTest::newRow("Flutter") << "flutter" << every;
    }

    // Compiles the resources once, then links them again and again, adding a stub for each name
    // the linker misses, until it succeeds or the rounds run out. Quorrin's own names are never
    // stubbed, so a dangling reference to one fails the test.
    void androidResourcesLink()
    {
        QFETCH(QString, fixture);
        QFETCH(QStringList, options);
        const QString aapt2 = QStringLiteral("/usr/bin/aapt2");
        const QString framework = QStringLiteral("/usr/share/android-framework-res/framework-res.apk");
        if (!QFileInfo::exists(aapt2) || !QFileInfo::exists(framework))
            QSKIP("aapt2 and android-framework-res are not installed (scripts/install-deps --test installs them)");
        QTemporaryDir dir;
        const QString project = CopyOfFixture(fixture, dir);
        const Run run = Quorrin(QStringList{"--project", project, "--preset", "android", "--main",
                                            QUORRIN_TEST_PICTURES "/png.png"} + options);
        QVERIFY2(run.code == 0, qPrintable(run.err));
        // A copy beside the project, because folders are deleted from it before compiling.
        const QString res = dir.filePath(QStringLiteral("res"));
        CopyTree(project + QStringLiteral("/android/app/src/main/res"), res);
        for (const QString& folder : QDir(res).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (folder.endsWith(QStringLiteral("-v31"))) {
                for (const QString& file : QDir(res + u'/' + folder).entryList(QDir::Files)) {
                    QXmlStreamReader xml(Read(res + u'/' + folder + u'/' + file));
                    while (!xml.atEnd())
                        xml.readNext();
                    QVERIFY2(!xml.hasError(), qPrintable(folder + u'/' + file));
                }
                // Taken out once its files have been read, since this platform does not know the
                // Android 12 items in them. The list of folders was made before the loop began, so
                // deleting one does not disturb it. The suffix matches "values-v31" and
                // "values-night-v31" alike.
                QVERIFY(QDir(res + u'/' + folder).removeRecursively());
            }
        QFile manifest(dir.filePath(QStringLiteral("AndroidManifest.xml")));
        QVERIFY(manifest.open(QIODevice::WriteOnly));
        manifest.write("<manifest xmlns:android=\"http://schemas.android.com/apk/res/android\" package=\"org.example.app\">"
                       "<application/></manifest>");
        // Closed so that the text is on disk before aapt2, a separate process, reads it;
        // fileName() still works afterwards.
        manifest.close();
        // Returns the exit code first and the error output second, the order the callers unpack.
        // The output is what the stubs are made from. Each call may take up to two minutes.
        const auto tool = [&](const QStringList& arguments) {
            QProcess process;
            process.start(aapt2, arguments);
            process.waitForFinished(120000);
            return std::pair{process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
        };
        const auto [compiled, compileErrors] = tool({"compile", "--dir", res, "-o", dir.filePath("res.zip")});
        QVERIFY2(compiled == 0, qPrintable(compileErrors));

        // The template's libraries, stubbed as the linker asks for them.
        static const QStringList androidx{"windowSplashScreenBackground", "windowSplashScreenAnimatedIcon",
                                          "windowSplashScreenIconBackgroundColor", "windowSplashScreenAnimationDuration"};
        // Both patterns follow the wording of aapt2's errors. "resource style/Theme.AppCompat
        // (aka" gives the type "style" and the name "Theme.AppCompat"; the dot is allowed in the
        // name because style names have them. If the wording changed, no stubs would be made and
        // the link would go on failing.
        static const QRegularExpression missing(QStringLiteral("resource (\\w+)/([\\w.]+) \\(aka"));
        static const QRegularExpression attribute(QStringLiteral("style attribute 'attr/(\\w+) \\(aka"));
        QStringList stubs;
        QString errors;
        // Several rounds, because a link can stop before it has reported everything that is
        // missing. The stubs add up over the rounds, while the file is written anew each time; in
        // the first it is an empty resources element.
        for (int round = 0; round < 6; ++round) {
            QDir().mkpath(dir.filePath("stubs/values"));
            QFile file(dir.filePath("stubs/values/stubs.xml"));
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(("<resources>" + stubs.join(QString()) + "</resources>").toUtf8());
            file.close();
            QCOMPARE(tool({"compile", "--dir", dir.filePath("stubs"), "-o", dir.filePath("stubs.zip")}).first, 0);
            // The framework given with -I supplies the android: resources, and the two archives
            // are linked as one set, so the project's references can find the stubs.
            const auto [linked, linkErrors] = tool({"link", "-o", dir.filePath("out.apk"), "-I", framework, "--manifest",
                                                    manifest.fileName(), dir.filePath("res.zip"), dir.filePath("stubs.zip")});
            errors = linkErrors;
            if (linked == 0)
                break;
            for (QRegularExpressionMatchIterator it = missing.globalMatch(linkErrors); it.hasNext();) {
                const QRegularExpressionMatch match = it.next();
                const QString type = match.captured(1), name = match.captured(2);
                QVERIFY2(!name.startsWith(QStringLiteral("quorrin_")), qPrintable(linkErrors)); // Quorrin's own
                // A stub only has to exist with the right type. Styles, strings and colours get
                // their own elements; any other type, such as a drawable, becomes a generic item
                // with a colour as its value.
                stubs << (type == u"style"    ? QStringLiteral("<style name=\"%1\"/>").arg(name)
                          : type == u"string" ? QStringLiteral("<string name=\"%1\">x</string>").arg(name)
                          : type == u"color"  ? QStringLiteral("<color name=\"%1\">#000000</color>").arg(name)
                                              : QStringLiteral("<item type=\"%1\" name=\"%2\">#000000</item>").arg(type, name));
            }
            for (QRegularExpressionMatchIterator it = attribute.globalMatch(linkErrors); it.hasNext();) {
                const QString name = it.next().captured(1);
                // Of the names starting with windowSplashScreen only the four listed above may be
                // stubbed. "windowSplashScreenBrandingImage" without its android: prefix would
                // fail here, instead of being hidden by a stub.
                QVERIFY2(!name.startsWith(QStringLiteral("windowSplashScreen")) || androidx.contains(name),
                         qPrintable(QStringLiteral("androidx has no item %1:\n%2").arg(name, linkErrors)));
                // The error does not say what kind of value the item holds, so the stub accepts
                // all the common ones.
                stubs << QStringLiteral("<attr name=\"%1\" format=\"reference|color|boolean|integer|dimension\"/>").arg(name);
            }
            // Several styles can miss the same name, and a resource defined twice would stop the
            // stubs from compiling.
            stubs.removeDuplicates();
        }
        // Reached after a successful link or after the last round; errors holds the output of the
        // latest link, which says what was still missing.
        QVERIFY2(QFileInfo::exists(dir.filePath("out.apk")), qPrintable(errors));
    }

    // A project file that cannot be parsed is named, and nothing changes.
    void brokenFiles_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("contents");
        // A text the error output must contain: the file's name, the missing tag, or advice on
        // what to do.
        QTest::addColumn<QString>("named");
        QTest::newRow("broken styles") << "capacitor" << "android/app/src/main/res/values/styles.xml"
                                       << QByteArray("<resources><style name=\"x\">") << "styles.xml";
        // Binary property lists begin with "bplist00"; those eight bytes and three more make the
        // 11 given as the length. The user is expected to be told the command that converts such a
        // file to XML.
        QTest::newRow("binary plist") << "react-native" << "ios/HelloWorld/Info.plist"
                                      << QByteArray("bplist00\xd1\x01\x02", 11) << "plutil -convert xml1";
        QTest::newRow("page without head") << "flutter" << "web/index.html" << QByteArray("<p>hello</p>") << "</head>";
        // Unlike the other rows' contents this is well-formed and of the right kind. It is refused
        // because the theme already has an item that Quorrin would have to set.
        QTest::newRow("theme set already") << "capacitor" << "android/app/src/main/res/values/styles.xml"
                                           << QByteArray("<resources><style name=\"AppTheme\"></style><style "
                                                         "name=\"AppTheme.NoActionBarLaunch\" parent=\"Theme.SplashScreen\">"
                                                         "<item name=\"windowSplashScreenBackground\">#fff</item>"
                                                         "</style></resources>")
                                           << "sets windowSplashScreenBackground already";
    }

    void brokenFiles()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, file);
        QFETCH(QByteArray, contents);
        QFETCH(QString, named);
        QTemporaryDir dir;
        const QString project = CopyOfFixture(fixture, dir);
        QFile broken(project + u'/' + file);
        QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write(contents);
        broken.close();
        // Taken after the file was broken, so the broken contents are what must still be there at
        // the end.
        const QMap<QString, QByteArray> before = Bytes(Tree(project));
        const Run run = Quorrin({"--project", project});
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(named), qPrintable(run.err));
        // Covers the whole project and not just the broken file: with a bad web/index.html in the
        // Flutter project, nothing may have been written for Android or iOS either. All files
        // therefore have to be examined before the first is changed.
        QCOMPARE(Bytes(Tree(project)), before);
    }

    // An empty folder has no platform to find. The error must name a path that was looked for, so
    // the user can tell a wrong folder from an unsupported project, and the folder must still be
    // empty afterwards.
    void noPlatform()
    {
        QTemporaryDir dir;
        const Run run = Quorrin({"--project", dir.path()});
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(QStringLiteral("android/app/src/main/AndroidManifest.xml")), qPrintable(run.err));
        QVERIFY(QDir(dir.path()).isEmpty());
    }
};

// Runs without a QGuiApplication, and so without a display. Painting colours and pictures onto a
// QImage does not need one; painting text would.
QTEST_GUILESS_MAIN(TestProject)
#include "tst_project.moc"
