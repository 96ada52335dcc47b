#include "command_line_fixture.h"

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using namespace quorrin::test;

// The platform trees the command line writes, checked where each platform's
// own tools check them.
class TestCommandLineTrees : public QObject {
    Q_OBJECT

private slots:
    // Android's resource compiler takes the tree, alone and written into a
    // template's res/ that holds its own splash picture and theme.
    void androidTreeCompiles_data()
    {
        QTest::addColumn<bool>("intoTemplate");
        QTest::newRow("alone") << false;
        QTest::newRow("into a template") << true;
    }

    void androidTreeCompiles()
    {
        QFETCH(bool, intoTemplate);
        const QString aapt = QStringLiteral("/usr/bin/aapt");
        const QString framework = QStringLiteral("/usr/share/android-framework-res/framework-res.apk");
        if (!QFileInfo::exists(aapt) || !QFileInfo::exists(framework))
            QSKIP("aapt and android-framework-res are not installed (scripts/install-deps installs them)");
        QTemporaryDir dir;
        const QString out = dir.filePath("main");
        if (intoTemplate) {
            QDir().mkpath(out + "/res/drawable");
            QDir().mkpath(out + "/res/values");
            QImage(4, 4, QImage::Format_RGB32).save(out + "/res/drawable/splash.png");
            QDir().mkpath(out + "/res/mipmap-hdpi");
            WriteBytes(dir, "main/res/mipmap-hdpi/ic_launcher.webp", "RIFF, as Android Studio's templates have it");
            // The icon's colour defined in a file of the template's own.
            WriteBytes(dir, "main/res/values/colors.xml",
                       "<resources><color name=\"ic_launcher_background\">#FFFFFF</color></resources>");
            WriteBytes(dir, "main/res/values/styles.xml",
                       "<resources><style name=\"AppTheme.NoActionBarLaunch\" parent=\"android:Theme.Material.Light\">"
                       "<item name=\"android:background\">@drawable/splash</item></style></resources>");
        }
        const Run run = Quorrin({"--export", out, "--preset", "android", "--dark-background-color", "black",
                                 "--branding", QUORRIN_TEST_PICTURES "/png.png", "--icon-background-color", "white",
                                 "--dark-branding", QUORRIN_TEST_PICTURES "/bmp.bmp",
                                 "--dark-icon-background-color", "#202020", "--icons", "--background-color", "#223344"});
        QCOMPARE(run.code, 0);
        // The template's icon of the same resource name in another format
        // goes, and the replacement is said.
        QVERIFY(!QFileInfo::exists(out + "/res/mipmap-hdpi/ic_launcher.webp"));
        QCOMPARE(run.err.contains("res/mipmap-hdpi/ic_launcher.webp: replaced by ic_launcher.png"), intoTemplate);
        // ... and the colour set where the template defines it, never defined twice (aapt would refuse).
        QCOMPARE(QFileInfo::exists(out + "/res/values/ic_launcher_background.xml"), !intoTemplate);
        if (intoTemplate) {
            QFile colours(out + "/res/values/colors.xml");
            QVERIFY(colours.open(QIODevice::ReadOnly));
            QVERIFY(colours.readAll().contains("#223344"));
        }
        // The night icon circle and branding picture are the dark set's own.
        QFile night(out + "/res/values-night/quorrin_splash_colors.xml");
        QVERIFY(night.open(QIODevice::ReadOnly));
        QVERIFY(night.readAll().contains("<color name=\"quorrin_splash_icon_background\">#202020</color>"));
        QCOMPARE(QImage(out + "/res/drawable-night-xhdpi/quorrin_splash_branding.png").size(), QSize(400, 160));
        WriteBytes(dir, "AndroidManifest.xml",
                   "<manifest xmlns:android=\"http://schemas.android.com/apk/res/android\" package=\"org.example.splash\">"
                   "<application android:icon=\"@drawable/quorrin_splash_icon\"/></manifest>");
        QProcess compile;
        compile.start(aapt, {"package", "-f", "-M", dir.filePath("AndroidManifest.xml"), "-S", out + "/res", "-I",
                             framework, "-F", dir.filePath("out.apk")});
        QVERIFY(compile.waitForFinished(60000));
        QVERIFY2(compile.exitCode() == 0, compile.readAllStandardError().constData());
    }

    // A preset written again in another variant leaves one variant: the other
    // one's files are removed and reported; files Quorrin never names stay.
    void presetVariantsReplaceEachOther()
    {
        QTemporaryDir dir;
        const QString out = dir.filePath("tree");
        QCOMPARE(Quorrin({"--export", out, "--preset", "all", "--dark-background-color", "black"}).code, 0);
        WriteBytes(dir, "tree/res/drawable-port-mdpi/notes.txt", "mine");
        QImage(2, 2, QImage::Format_RGB32).save(out + "/Assets.xcassets/Splash.imageset/old.png");
        const Run run = Quorrin({"--export", out, "--preset", "all", "--nine-patch", "--json"});
        QCOMPARE(run.code, 0);
        const QJsonObject document = QJsonDocument::fromJson(run.out.toUtf8()).object();
        QStringList removed;
        for (const QJsonValue& path : document.value("removed").toArray())
            removed << path.toString();
        QVERIFY(removed.contains("res/drawable-port-mdpi/splash.png"));
        QVERIFY(removed.contains("res/drawable-night-xhdpi/quorrin_splash_icon.png"));
        QVERIFY(removed.contains("Assets.xcassets/Splash.imageset/Default@2x~universal~anyany-dark.png"));
        QVERIFY(!QFileInfo::exists(out + "/res/drawable-port-mdpi/splash.png"));
        QVERIFY(QFileInfo::exists(out + "/res/drawable-port-mdpi/splash.9.png"));
        QVERIFY(QFileInfo::exists(out + "/res/drawable-port-mdpi/notes.txt"));
        QVERIFY(!QFileInfo::exists(out + "/res/values-night"));
        QVERIFY(QFileInfo::exists(out + "/Assets.xcassets/Splash.imageset/old.png"));
        QVERIFY(run.err.contains("Assets.xcassets/Splash.imageset/old.png: the image set's Contents.json does not name it"));
        QCOMPARE(document.value("files").toArray().size() + 0, document.value("totals").toObject().value("files").toInt());
        QVERIFY(!document.value("setup").toArray().isEmpty());
    }

    // A storyboard of that name that Quorrin did not write is never replaced.
    void foreignStoryboardIsKept()
    {
        QTemporaryDir dir;
        const QString out = dir.filePath("ios");
        QDir().mkpath(out);
        WriteBytes(dir, "ios/QuorrinLaunchScreen.storyboard", "<document>my own</document>");
        const Run run = Quorrin({"--export", out, "--preset", "ios"});
        QCOMPARE(run.code, 1);
        QVERIFY(run.err.startsWith("quorrin: \"QuorrinLaunchScreen.storyboard\" was not written by Quorrin"));
        QVERIFY(!QFileInfo::exists(out + "/Assets.xcassets"));
        QCOMPARE(Quorrin({"--export", dir.filePath("again"), "--preset", "ios"}).code, 0);
        QCOMPARE(Quorrin({"--export", dir.filePath("again"), "--preset", "ios"}).code, 0); // its own: replaced
    }

    // The web preset's HTML names every picture it wrote with the media query
    // of its screen, the dark ones last.
    void webStartupPictures()
    {
        QTemporaryDir dir;
        const QString out = dir.filePath("web");
        const Run run = Quorrin({"--export", out, "--preset", "web", "--format", "jpeg", "--background-color", "white",
                                 "--dark-background-color", "black", "--json"});
        QCOMPARE(run.code, 0);
        const QJsonObject document = QJsonDocument::fromJson(run.out.toUtf8()).object();
        QCOMPARE(document.value("totals").toObject().value("files").toInt(), 22 * 2 * 2 + 1);
        QVERIFY(document.value("files").toArray().last().toObject().value("path") == "apple-splash.html");
        QCOMPARE(document.value("files").toArray().first().toObject().value("devices").toArray().first().toString(),
                 QStringLiteral("iPhone 16 Pro Max"));

        QFile html(out + "/apple-splash.html");
        QVERIFY(html.open(QIODevice::ReadOnly));
        const QByteArray head = html.readAll();
        // iOS shows no start-up picture without it, and it comes before the links.
        QVERIFY(head.indexOf("<meta name=\"apple-mobile-web-app-capable\" content=\"yes\"/>") >= 0);
        QVERIFY(head.indexOf("<meta") < head.indexOf("<link"));
        QXmlStreamReader xml("<head>" + head + "</head>");
        static const QRegularExpression name("^apple-splash-(dark-)?(\\d+)-(\\d+)\\.jpg$");
        int links = 0;
        bool darkSeen = false;
        while (!xml.atEnd()) {
            if (!xml.readNext() || !xml.isStartElement() || xml.name() != u"link")
                continue;
            ++links;
            const QString href = xml.attributes().value("href").toString();
            const QString media = xml.attributes().value("media").toString();
            QCOMPARE(xml.attributes().value("rel").toString(), QStringLiteral("apple-touch-startup-image"));
            const QRegularExpressionMatch match = name.match(href);
            QVERIFY2(match.hasMatch(), qPrintable(href));
            const QImage picture(out + u'/' + href);
            const int width = match.captured(2).toInt(), height = match.captured(3).toInt();
            QCOMPARE(picture.size(), QSize(width, height));
            const bool dark = !match.captured(1).isEmpty();
            QVERIFY(dark || !darkSeen); // every dark link after the light ones
            darkSeen |= dark;
            QCOMPARE(media.startsWith("(prefers-color-scheme: dark) and "), dark);
            const int ratio = media.section("-webkit-device-pixel-ratio: ", 1).section(u')', 0, 0).toInt();
            QVERIFY(ratio == 2 || ratio == 3);
            const bool landscape = width > height;
            QVERIFY(media.contains(QStringLiteral("(device-width: %1px) and (device-height: %2px)")
                                       .arg(std::min(width, height) / ratio)
                                       .arg(std::max(width, height) / ratio)));
            QVERIFY(media.endsWith(landscape ? "(orientation: landscape)" : "(orientation: portrait)"));
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(links, 88);
    }

    // "dark" in --json is the appearance a picture is for: true for every
    // dark and night file of every platform, and only for them.
    void jsonNamesTheDarkFiles()
    {
        QTemporaryDir dir;
        const Run run = Quorrin({"--export", dir.filePath("all"), "--preset", "all", "--icons", "--background-color",
                                 "white", "--dark-background-color", "black", "--json"});
        QCOMPARE(run.code, 0);
        static const QRegularExpression darkPath("(-night|-dark|[Dd]ark[.-])");
        int dark = 0;
        for (const QJsonValue& value : QJsonDocument::fromJson(run.out.toUtf8()).object().value("files").toArray()) {
            const QJsonObject file = value.toObject();
            const QString path = file.value("path").toString();
            if (!path.endsWith(".png") && !path.endsWith(".jpg") && !path.endsWith(".ico"))
                continue;
            QVERIFY2(file.value("dark").toBool() == darkPath.match(path).hasMatch(), qPrintable(path));
            dark += file.value("dark").toBool();
        }
        QVERIFY2(dark >= 52, qPrintable(QString::number(dark)));
    }

    // The trees each preset writes: paths, sizes, nine-patch rings.
    void presets_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("files");
        QTest::addColumn<QString>("somePath");
        QTest::addColumn<QSize>("size");
        // Android: 13 legacy pictures, 5 icons and the colours; iOS: the
        // splash image set, the logo image set, the background and the storyboard.
        QTest::newRow("android") << QStringList{"--preset", "android"} << 19 << "res/drawable-land-xxxhdpi/splash.png"
                                 << QSize(1920, 1280);
        QTest::newRow("android, nine-patch") << QStringList{"--preset", "android", "--nine-patch"} << 19
                                             << "res/drawable-port-ldpi/splash.9.png" << QSize(200, 320);
        QTest::newRow("android, dark") << QStringList{"--preset", "android", "--dark-background-color", "#101010"} << 38
                                       << "res/drawable-port-night-hdpi/splash.png" << QSize(480, 800);
        QTest::newRow("ios") << QStringList{"--preset", "ios"} << 11
                             << "Assets.xcassets/Splash.imageset/Default@3x~universal~anyany.png" << QSize(2400, 2400);
        QTest::newRow("android icon") << QStringList{"--preset", "android"} << 19
                                      << "res/drawable-xxhdpi/quorrin_splash_icon.png" << QSize(864, 864);
        QTest::newRow("all") << QStringList{"--preset", "all", "--background-color", "white"} << 74
                             << "res/drawable/splash.png" << QSize(480, 320);
        QTest::newRow("flat, dark") << QStringList{"--dark-main", QUORRIN_TEST_PICTURES "/png.png"} << 74
                                    << "426x320-dark.9.png" << QSize(426, 320);
    }

    void presets()
    {
        QFETCH(QStringList, options);
        QFETCH(int, files);
        QFETCH(QString, somePath);
        QFETCH(QSize, size);
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("out"));
        const Run run = Quorrin(QStringList{"--export", out, "--json"} + options);
        QCOMPARE(run.code, 0);
        const QJsonObject document = QJsonDocument::fromJson(run.out.toUtf8()).object();
        const QJsonArray written = document.value("files").toArray();
        QCOMPARE(written.size(), files);
        QStringList paths;
        for (const QJsonValue& file : written) {
            const QString path = file.toObject().value("path").toString();
            paths << path;
            QVERIFY2(QFileInfo::exists(out + u'/' + path), qPrintable(path));
        }
        QVERIFY2(paths.contains(somePath), qPrintable(paths.join(u' ')));
        const QImage picture(out + u'/' + somePath);
        QCOMPARE(picture.size(), size);
        QCOMPARE(picture.pixel(1, 0) == qRgba(0, 0, 0, 255), somePath.endsWith(QStringLiteral(".9.png")));
        QStringList onDisk;
        QDirIterator it(out, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            onDisk << QDir(out).relativeFilePath(it.next());
        onDisk.sort();
        paths.sort();
        QCOMPARE(onDisk, paths); // nothing else, no temporary file left
    }

    void iosContents()
    {
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("out"));
        QCOMPARE(Quorrin({"--export", out, "--preset", "ios", "--dark-background-color", "black", "--icons"}).code, 0);
        // The app icon has no alpha channel (PNG colour type 2, RGB): the App Store refuses one.
        QFile icon(out + QStringLiteral("/Assets.xcassets/AppIcon.appiconset/AppIcon.png"));
        QVERIFY(icon.open(QIODevice::ReadOnly));
        QCOMPARE(int(icon.read(26).at(25)), 2);
        QFile file(out + QStringLiteral("/Assets.xcassets/Splash.imageset/Contents.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject contents = QJsonDocument::fromJson(file.readAll()).object();
        QCOMPARE(contents.value("info").toObject().value("version").toInt(), 1);
        QVERIFY(contents.value("info").toObject().value("author").toString().startsWith(QStringLiteral("quorrin")));
        const QJsonArray images = contents.value("images").toArray();
        QCOMPARE(images.size(), 6);
        int dark = 0;
        for (const QJsonValue& value : images) {
            const QJsonObject image = value.toObject();
            QCOMPARE(image.value("idiom").toString(), QStringLiteral("universal"));
            QVERIFY(QStringList({"1x", "2x", "3x"}).contains(image.value("scale").toString()));
            QVERIFY(QFileInfo::exists(QFileInfo(file).dir().filePath(image.value("filename").toString())));
            const QJsonArray appearances = image.value("appearances").toArray();
            if (!appearances.isEmpty()) {
                ++dark;
                QCOMPARE(appearances[0].toObject().value("appearance").toString(), QStringLiteral("luminosity"));
                QCOMPARE(appearances[0].toObject().value("value").toString(), QStringLiteral("dark"));
            }
        }
        QCOMPARE(dark, 3);
    }

    // The dark set takes every input it is not given from the light set.
    void darkSetDiffersOnlyWhereGiven()
    {
        QTemporaryDir dir;
        const QString sizes = WriteBytes(dir, "sizes.txt", "64 x 48\n");
        const QString out = dir.filePath(QStringLiteral("out"));
        QCOMPARE(Quorrin({"--export", out, "--sizes", sizes, "--background-color", "#336699", "--dark-main",
                          QUORRIN_TEST_PICTURES "/png.png"})
                     .code,
                 0);
        const QImage light(out + QStringLiteral("/64x48.png"));
        const QImage dark(out + QStringLiteral("/64x48-dark.png"));
        QCOMPARE(light.pixel(0, 0), qRgb(0x33, 0x66, 0x99)); // the colour, not the built-in gradient
        QCOMPARE(dark.pixel(0, 0), light.pixel(0, 0));       // the same background
        QVERIFY(dark.pixel(32, 24) != light.pixel(32, 24)); // another logo
    }
};

QTEST_MAIN(TestCommandLineTrees)
#include "tst_command_line_trees.moc"
