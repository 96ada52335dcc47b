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
#include <QTest>

#include <sys/stat.h>

#include "project_fixture.h"

using namespace project_fixture;

class TestProject : public QObject {
    Q_OBJECT

private slots:
    void templates_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("found"); // the start of each line
        QTest::addColumn<QStringList>("wired"); // file, then a text it must hold
        const QString androidx = QStringLiteral("android/app/src/main/res/values/styles.xml");
        const QString v31 = QStringLiteral("android/app/src/main/res/values-v31/quorrin_splash_theme.xml");
        const QString nightV31 = QStringLiteral("android/app/src/main/res/values-night-v31/quorrin_splash_theme.xml");
        // Android's own options beside the other platforms'.
        QTest::newRow("Capacitor, a colour") << "capacitor"
                                             << QStringList{"--background-color", "#1E2A44", "--branding",
                                                            QUORRIN_TEST_PICTURES "/png.png", "--icon-background-color",
                                                            "#FFFFFF"}
                                             << QStringList{"Found Android: android/app/src/main",
                                                            "Found iOS: ios/App/App", "Found Web: index.html"}
                                             << QStringList{androidx, "<item name=\"windowSplashScreenAnimatedIcon\">",
                                                            androidx, "parent=\"Theme.SplashScreen.IconBackground\"",
                                                            v31, "<item name=\"android:windowSplashScreenBrandingImage\">",
                                                            v31, "parent=\"Theme.SplashScreen.IconBackground\"",
                                                            "ios/App/App/Info.plist", "<key>UILaunchScreen</key>",
                                                            "index.html", "href=\"splash/apple-splash-1320-2868.png\""};
        QTest::newRow("React Native, dark") << "react-native" << QStringList{"--dark-background-color", "black"}
                                            << QStringList{"Found Android: android/app/src/main",
                                                           "Found iOS: ios/HelloWorld"}
                                            << QStringList{v31, "android:windowSplashScreenBackground", nightV31,
                                                           "parent=\"Theme.AppCompat.DayNight.NoActionBar\"",
                                                           "ios/HelloWorld.xcodeproj/project.pbxproj",
                                                           "QuorrinLaunchScreen.storyboard in Resources",
                                                           "ios/HelloWorld/Images.xcassets/Splash.imageset/Contents.json",
                                                           "Default@3x"};
        QTest::newRow("Expo") << "expo" << QStringList{"--background-color", "white"}
                              << QStringList{"Found Android: android/app/src/main", "Found iOS: ios/HelloWorld"}
                              << QStringList{v31, "name=\"Theme.App.SplashScreen\" parent=\"AppTheme\"",
                                             "ios/HelloWorld/Info.plist", "<key>UILaunchScreen</key>"};
        QTest::newRow("Flutter, icons") << "flutter" << QStringList{"--web-path", "/app/", "--icons"}
                                 << QStringList{"Found Android: android/app/src/main", "Found iOS: ios/Runner",
                                                "Found Web: web/index.html"}
                                 << QStringList{nightV31, "parent=\"@android:style/Theme.Black.NoTitleBar\"",
                                                "ios/Runner/Info.plist", "<string>QuorrinLaunchScreen</string>",
                                                "web/index.html", "href=\"/app/splash/apple-splash-640-1136.png\"",
                                                "web/manifest.json", "\"src\":\"/app/splash/icon-maskable-512.png\"",
                                                "android/app/src/main/res/mipmap-anydpi-v26/ic_launcher.xml",
                                                "@mipmap/ic_launcher_monochrome"};
    }

    void templates()
    {
        QFETCH(QString, fixture);
        QFETCH(QStringList, options);
        QFETCH(QStringList, found);
        QFETCH(QStringList, wired);
        QTemporaryDir dir;
        const QString project = CopyOfFixture(fixture, dir);
        // A template's own pictures in the image set Quorrin writes.
        const QString imageSet = fixture == u"capacitor" ? QStringLiteral("/ios/App/App/Assets.xcassets/Splash.imageset")
                                                         : QString();
        if (!imageSet.isEmpty())
            QFile(project + imageSet + QStringLiteral("/splash-2732x2732.png")).open(QIODevice::WriteOnly);
        const QMap<QString, Entry> before = Tree(project);

        // A dry run says what it would do and writes nothing; the project
        // given as a relative path, as from a shell in its parent folder.
        const Run dry = Quorrin(QStringList{"--project", "app", "--dry-run"} + options, dir.path());
        QCOMPARE(dry.code, 0);
        for (const QString& line : found)
            QVERIFY2(dry.out.contains(line), qPrintable(dry.out.left(2000)));
        QVERIFY2(dry.out.contains(QStringLiteral("\n+++ ")), qPrintable(dry.out.left(2000)));
        QCOMPARE(Bytes(Tree(project)), Bytes(before));

        const Run run = Quorrin(QStringList{"--project", project} + options);
        QVERIFY2(run.code == 0, qPrintable(run.err));
        for (const QString& line : found)
            QVERIFY2(run.out.contains(line), qPrintable(run.out.left(2000)));
        for (qsizetype i = 0; i + 1 < wired.size(); i += 2)
            QVERIFY2(Read(project + u'/' + wired[i]).contains(wired[i + 1].toUtf8()),
                     qPrintable(wired[i] + QStringLiteral(": ") + wired[i + 1]));
        if (!imageSet.isEmpty()) // kept aside, outside the catalogue
            QVERIFY(!QFileInfo::exists(project + imageSet + QStringLiteral("/splash-2732x2732.png")));
        const QMap<QString, Entry> wiredTree = Tree(project);
        for (auto it = wiredTree.cbegin(); it != wiredTree.cend(); ++it) {
            const QString& path = it.key();
            QVERIFY2(!path.endsWith(QStringLiteral(".tmp")) && !path.contains(QStringLiteral("xcassets/.")), qPrintable(path));
            // Every XML file, property list, storyboard and JSON file still reads.
            if (path.endsWith(QStringLiteral(".xml")) || path.endsWith(QStringLiteral(".plist"))
                || path.endsWith(QStringLiteral(".storyboard"))) {
                QXmlStreamReader xml(it.value().bytes);
                while (!xml.atEnd())
                    xml.readNext();
                QVERIFY2(!xml.hasError(), qPrintable(path + QStringLiteral(": ") + xml.errorString()));
            }
            if (path.endsWith(QStringLiteral(".json"))) {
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
        QCOMPARE(againTree.keys(), wiredTree.keys());
        for (auto it = wiredTree.cbegin(); it != wiredTree.cend(); ++it)
            QVERIFY2(againTree[it.key()].modified == it.value().modified, qPrintable(it.key()));

        // Current, until a picture changes.
        QCOMPARE(Quorrin(QStringList{"--project", project, "--check"} + options).code, 0);
        const QString picture = project + u'/' + wiredTree.keys().filter(QStringLiteral(".png")).last();
        QFile::remove(picture);
        const Run stale = Quorrin(QStringList{"--project", project, "--check"} + options);
        QCOMPARE(stale.code, 1);
        QVERIFY2(stale.out.contains(QStringLiteral("not current")), qPrintable(stale.out));

        // Taken out: every file as it was, to the byte.
        const Run removal = Quorrin({"--project", project, "--remove"});
        QVERIFY2(removal.code == 0, qPrintable(removal.err));
        QCOMPARE(Bytes(Tree(project)), Bytes(before));
        QVERIFY(!QFileInfo::exists(project + QStringLiteral("/.quorrin")));
    }

    // A project file that cannot be parsed is named, and nothing changes.
    void brokenFiles_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("named");
        QTest::newRow("broken styles") << "capacitor" << "android/app/src/main/res/values/styles.xml"
                                       << QByteArray("<resources><style name=\"x\">") << "styles.xml";
        QTest::newRow("binary plist") << "react-native" << "ios/HelloWorld/Info.plist"
                                      << QByteArray("bplist00\xd1\x01\x02", 11) << "plutil -convert xml1";
        QTest::newRow("page without head") << "flutter" << "web/index.html" << QByteArray("<p>hello</p>") << "</head>";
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
        const QMap<QString, QByteArray> before = Bytes(Tree(project));
        const Run run = Quorrin({"--project", project});
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(named), qPrintable(run.err));
        QCOMPARE(Bytes(Tree(project)), before);
    }

    void noPlatform()
    {
        QTemporaryDir dir;
        const Run run = Quorrin({"--project", dir.path()});
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(QStringLiteral("android/app/src/main/AndroidManifest.xml")), qPrintable(run.err));
        QVERIFY(QDir(dir.path()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestProject)
#include "tst_project.moc"
