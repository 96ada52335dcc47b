#include "command_line.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QTemporaryDir>
#include <QTest>

using namespace quorrin;

namespace {

struct Run {
    int code;
    QString out;
    QString err;
};

// Runs the real program as a pipeline would: no display, no Qt platform.
Run Quorrin(const QStringList& arguments, const QByteArray& input = QByteArray())
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(QUORRIN_PROGRAM), arguments);
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000)) {
        process.kill();
        return {-1, QString(), QStringLiteral("timed out")};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

QString WriteBytes(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    QFile file(dir.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return file.fileName();
}

QByteArray Utf16(const QString& text, bool bigEndian)
{
    QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
        bytes.append(bigEndian ? high : low).append(bigEndian ? low : high);
    }
    return bytes;
}

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void startMode_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("mode");
        const QString picture = QStringLiteral(QUORRIN_TEST_PICTURES "/png.png");
        QTest::newRow("nothing") << QStringList{"quorrin"} << int(StartMode::Window);
        QTest::newRow("a picture") << QStringList{"quorrin", picture} << int(StartMode::WindowWithPictures);
        QTest::newRow("two pictures") << QStringList{"quorrin", picture, picture} << int(StartMode::WindowWithPictures);
        QTest::newRow("three pictures") << QStringList{"quorrin", picture, picture, picture}
                                        << int(StartMode::WindowWithPictures);
        QTest::newRow("a setup file") << QStringList{"quorrin", QUORRIN_TEST_PICTURES "/ios.quorrin"}
                                      << int(StartMode::WindowWithSetup);
        QTest::newRow("missing file") << QStringList{"quorrin", "nowhere.png"} << int(StartMode::CommandLine);
        QTest::newRow("Qt's options") << QStringList{"quorrin", "-platform", "offscreen", "-reverse"}
                                      << int(StartMode::Window);
        QTest::newRow("Qt's option and a picture") << QStringList{"quorrin", "-style=Fusion", picture}
                                                   << int(StartMode::WindowWithPictures);
        QTest::newRow("Qt's option without its value") << QStringList{"quorrin", "-style"} << int(StartMode::CommandLine);
        QTest::newRow("a folder") << QStringList{"quorrin", QUORRIN_TEST_PICTURES} << int(StartMode::CommandLine);
        QTest::newRow("export") << QStringList{"quorrin", "--export", "out"} << int(StartMode::CommandLine);
    }

    void startMode()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, mode);
        QCOMPARE(int(DecideStartMode(arguments)), mode);
    }

    // Every argument case: the exit code and the first line on standard error.
    void arguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("firstLine");

        QTest::newRow("version") << QStringList{"--version"} << 0 << "";
        QTest::newRow("unknown") << QStringList{"--bogus"} << 2 << "quorrin: unknown option \"--bogus\".";
        QTest::newRow("misspelt") << QStringList{"--Export", "@OUT@"} << 2
                                  << "quorrin: unknown option \"--Export\"; did you mean --export?";
        QTest::newRow("near miss") << QStringList{"--export", "@OUT@", "--opacty", "50"} << 2
                                   << "quorrin: unknown option \"--opacty\"; did you mean --opacity?";
        QTest::newRow("missing picture alone") << QStringList{"@DIR@/nowhere.png"} << 2
                                               << "quorrin: @DIR@/nowhere.png: no such file.";
        QTest::newRow("one dash") << QStringList{"-margin", "5"} << 2
                                  << "quorrin: unknown option \"-margin\": options begin with two dashes, as in --margin.";
        QTest::newRow("one dash export") << QStringList{"-export", "@OUT@"} << 2
                                         << "quorrin: unknown option \"-export\": options begin with two dashes, as in --export.";
        QTest::newRow("Qt's option with an export") << QStringList{"--export", "@OUT@", "-platform", "xcb"} << 2
                                                    << "quorrin: unknown option \"-platform\".";
        QTest::newRow("option for a value") << QStringList{"--export", "--crop"} << 2
                                            << "quorrin: --export needs a value (DIR), not the option \"--crop\".";
        QTest::newRow("main for a value") << QStringList{"--export", "@OUT@", "--main", "--crop"} << 2
                                          << "quorrin: --main needs a value (FILE), not the option \"--crop\".";
        QTest::newRow("missing value") << QStringList{"--export", "@OUT@", "--margin"} << 2
                                       << "quorrin: --margin needs a value: --margin PERCENT.";
        QTest::newRow("empty value") << QStringList{"--export", "@OUT@", "--main", ""} << 2
                                     << "quorrin: --main needs a value that is not empty.";
        QTest::newRow("no folder") << QStringList{"--crop"} << 2 << "quorrin: --export DIR is required.";
        QTest::newRow("twice") << QStringList{"--export", "@OUT@", "--crop", "--crop"} << 2
                               << "quorrin: --crop is given twice.";
        QTest::newRow("margin too large") << QStringList{"--export", "@OUT@", "--margin", "100"} << 2
                                          << "quorrin: --margin takes a number from 0 to 99, not \"100\".";
        QTest::newRow("opacity not a number") << QStringList{"--export", "@OUT@", "--opacity=half"} << 2
                                              << "quorrin: --opacity takes a number from 0 to 100, not \"half\".";
        QTest::newRow("stray argument") << QStringList{"--export", "@OUT@", "logo.png"} << 2
                                        << "quorrin: logo.png: no such file.";
        QTest::newRow("stray picture") << QStringList{"--export", "@OUT@", "@PICTURE@"} << 2
                                       << "quorrin: unexpected argument \"@PICTURE@\"; every value follows its option.";
        QTest::newRow("opacity as a fraction") << QStringList{"--export", "@OUT@", "--sizes", "@SIZES@", "--opacity", "0.5"}
                                               << 0 << "quorrin: warning: --opacity 0.5 is taken as 0.5 %; did you mean 50?";
        QTest::newRow("lines passed over")
            << QStringList{"--export", "@OUT@", "--sizes", "@SKIPPED@"} << 0
            << "quorrin: warning: @SKIPPED@:1: \"1242 x 2688 # iPhone XS Max\" is passed over: a size line holds exactly "
               "one lower-case \"x\".";
        QTest::newRow("line with a times sign")
            << QStringList{"--export", "@OUT@", "--sizes", "@TIMES@"} << 0
            << "quorrin: warning: @TIMES@:2: \"9-patch: 1242 × 2688\" is passed over: a size line holds exactly one "
               "lower-case \"x\" (\"9-patch: 1242 x 2688\" would be read).";
        QTest::newRow("folder under a file") << QStringList{"--export", "@NOTPNG@/sub"} << 1
                                             << "quorrin: Cannot create the folder \"@NOTPNG@/sub\": Not a directory.";
        QTest::newRow("bad colour") << QStringList{"--export", "@OUT@", "--background-color", "#12"} << 2
                                    << "quorrin: --background-color takes a colour (#RRGGBB, #RRGGBBAA or a name such as white), not \"#12\".";
        QTest::newRow("sizes and preset") << QStringList{"--export", "@OUT@", "--sizes", "@SIZES@", "--preset", "ios"}
                                          << 2 << "quorrin: --sizes and --preset exclude each other.";
        QTest::newRow("background twice over")
            << QStringList{"--export", "@OUT@", "--background", "@PICTURE@", "--background-color", "white"} << 2
            << "quorrin: --background and --background-color exclude each other.";
        QTest::newRow("dark background twice over")
            << QStringList{"--export", "@OUT@", "--dark-background", "@PICTURE@", "--dark-background-color", "black"}
            << 2 << "quorrin: --dark-background and --dark-background-color exclude each other.";
        QTest::newRow("unknown preset") << QStringList{"--export", "@OUT@", "--preset", "linux"} << 2
                                        << "quorrin: --preset takes android, ios, web, all or expo, not \"linux\".";
        QTest::newRow("unknown format") << QStringList{"--export", "@OUT@", "--format", "gif"} << 2
                                        << "quorrin: --format takes png or jpeg, not \"gif\".";
        QTest::newRow("quality without JPEG") << QStringList{"--export", "@OUT@", "--quality", "70"} << 2
                                              << "quorrin: --quality goes with --format jpeg.";
        QTest::newRow("nine-patch without android") << QStringList{"--export", "@OUT@", "--nine-patch"} << 2
                                                    << "quorrin: --nine-patch goes with --preset android or --preset all.";

        QTest::newRow("bad size line") << QStringList{"--export", "@OUT@", "--sizes", "@BADSIZES@"} << 1
                                       << "quorrin: @BADSIZES@:3: 'ab\\x01c' is not a valid integer value for Integer type";
        QTest::newRow("long bad piece") << QStringList{"--export", "@OUT@", "--sizes", "@LONGSIZES@"} << 1
                                        << "quorrin: @LONGSIZES@:1: '" + QString(60, u'7') + "...' is not a valid integer value for Integer type";
        QTest::newRow("no target") << QStringList{"--export", "@OUT@", "--sizes", "@NOTARGET@"} << 1
                                   << "quorrin: no target in @NOTARGET@: no line holds a size such as \"640 x 960\".";
        QTest::newRow("endless size file") << QStringList{"--export", "@OUT@", "--sizes", "/dev/zero"} << 1
                                           << "quorrin: \"/dev/zero\" is larger than 1 MiB: too large for a size list.";
        QTest::newRow("not text") << QStringList{"--export", "@OUT@", "--sizes", "@PICTURE@"} << 1
                                  << "quorrin: \"@PICTURE@\" is not text: a size list is UTF-8, or UTF-16 with a byte order mark.";
        QTest::newRow("too big a target") << QStringList{"--export", "@OUT@", "--sizes", "@HUGE@"} << 1
                                          << "quorrin: 2732x99999.png: Bitmap size too big.";
        QTest::newRow("empty target") << QStringList{"--export", "@OUT@", "--sizes", "@EMPTY@"} << 1
                                      << "quorrin: 0x10.png: The picture is empty: a target without pixels cannot be saved.";
        QTest::newRow("missing picture") << QStringList{"--export", "@OUT@", "--main", "@DIR@/none.png"} << 1
                                         << "quorrin: Cannot open file \"@DIR@/none.png\". No such file or directory";
        QTest::newRow("undecodable picture") << QStringList{"--export", "@OUT@", "--background", "@NOTPNG@"} << 1
                                             << "quorrin: Loading bitmap failed (@NOTPNG@). The file is not a picture of a kind that can be read.";
        QTest::newRow("folder is a file") << QStringList{"--export", "@NOTPNG@"} << 1
                                          << "quorrin: \"@NOTPNG@\" is not a folder.";
    }

    void arguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, code);
        QFETCH(QString, firstLine);

        QTemporaryDir dir;
        const QMap<QString, QString> files = {
            {"@SIZES@", WriteBytes(dir, "sizes.txt", "640 x 960\n")},
            {"@BADSIZES@", WriteBytes(dir, "bad.txt", QByteArray("640 x 960\n\n ab\x01" "c x 5\n"))},
            {"@LONGSIZES@", WriteBytes(dir, "long.txt", QByteArray(5000, '7') + "y x 5\n")},
            {"@NOTARGET@", WriteBytes(dir, "none.txt", "# sizes\n640 by 960\n\n")},
            {"@HUGE@", WriteBytes(dir, "huge.txt", "640 x 960\n2732 x 99999\n")},
            {"@EMPTY@", WriteBytes(dir, "empty.txt", "10 x 10\n0 x 10\n")},
            {"@NOTPNG@", WriteBytes(dir, "fake.png", "not a picture")},
            {"@SKIPPED@", WriteBytes(dir, "skipped.txt", "1242 x 2688 # iPhone XS Max\n640 x 960\n2048 X 1536\n")},
            {"@TIMES@", WriteBytes(dir, "times.txt", "640 x 960\n9-patch: 1242 × 2688\n")},
            {"@PICTURE@", QStringLiteral(QUORRIN_TEST_PICTURES "/png.png")},
            {"@OUT@", dir.filePath("out")},
            {"@DIR@", dir.path()},
        };
        const auto fill = [&files](QString text) {
            for (auto it = files.cbegin(); it != files.cend(); ++it)
                text.replace(it.key(), it.value());
            return text;
        };
        for (QString& argument : arguments)
            argument = fill(argument);

        const Run run = Quorrin(arguments);
        QCOMPARE(run.code, code);
        QCOMPARE(run.err.section(u'\n', 0, 0), fill(firstLine));
        // A usage error says what is wrong and where to read more, no more.
        QVERIFY(!run.err.contains(QStringLiteral("Usage:")));
        if (code == 2)
            QCOMPARE(run.err.section(u'\n', 1), QStringLiteral("Try 'quorrin --help' for more information.\n"));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("out/2732x99999.png"))));
        if (QTest::currentDataTag() == QLatin1String("version"))
            QVERIFY2(QRegularExpression(QStringLiteral("^quorrin " QUORRIN_VERSION "\nQt 6[.0-9]+, libdeflate [.0-9]+, "
                                                        "libjpeg-turbo [.0-9]+, OpenJPEG [.0-9]+\n$"))
                         .match(run.out)
                         .hasMatch(),
                     qPrintable(run.out));
        if (QTest::currentDataTag() == QLatin1String("empty target")) // all or nothing: the file before it is not written
            QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("out/10x10.png"))));
    }

    void help()
    {
        const Run run = Quorrin({QStringLiteral("--help")});
        QCOMPARE(run.code, 0);
        QVERIFY(run.out.startsWith(QStringLiteral("Usage: quorrin --export DIR")));
        QVERIFY(run.out.contains(QStringLiteral("Exit status:")));
        QVERIFY(run.err.isEmpty());
    }

    void sizeFileEncodings_data()
    {
        QTest::addColumn<QByteArray>("content");
        const QString text = QStringLiteral("9-patch: 40 x 30\n20 x 60\n");
        QTest::newRow("UTF-8") << text.toUtf8();
        QTest::newRow("UTF-8 with BOM") << "\xEF\xBB\xBF" + text.toUtf8();
        QTest::newRow("UTF-16 LE") << Utf16(text, false);
        QTest::newRow("UTF-16 BE") << Utf16(text, true);
        QTest::newRow("CR only") << QByteArray("9-patch: 40 x 30\r20 x 60\r");
        QTest::newRow("CRLF") << QByteArray("9-patch: 40 x 30\r\n20 x 60\r\n\r\n");
    }

    void sizeFileEncodings()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("made/here"));
        const Run run = Quorrin({"--export", out, "--sizes", "-", "--crop", "--margin", "0", "--opacity", "50"}, content);
        QCOMPARE(run.code, 0);
        // At margin 0 the logo fills the nine-patch's height: a warning only.
        QCOMPARE(run.err, QStringLiteral("quorrin: warning: 40x30.9.png: no stretch mark along the left edge, which "
                                         "older Android packaging tools refuse\n"));
        const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines, (QStringList{out + "/40x30.9.png", out + "/20x60.png",
                                     QStringLiteral("Wrote 2 files for 2 targets into %1/").arg(out)}));
        QCOMPARE(QImage(out + QStringLiteral("/20x60.png")).size(), QSize(20, 60));
    }

    // With --json every run prints one document, whatever its outcome.
    void jsonForEveryOutcome_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("error"); // the start of the document's error
        QTest::newRow("written") << QStringList{"--export", "@OUT@", "--sizes", "@SIZES@"} << 0 << "";
        QTest::newRow("bad argument") << QStringList{"--export", "@OUT@", "--margin", "200"} << 2
                                      << "--margin takes a number";
        QTest::newRow("no folder") << QStringList{"--crop"} << 2 << "--export DIR is required.";
        QTest::newRow("export failed") << QStringList{"--export", "@OUT@", "--main", "@DIR@/none.png"} << 1
                                       << "Cannot open file";
    }

    void jsonForEveryOutcome()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, code);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString sizes = WriteBytes(dir, "sizes.txt", "10 x 10\n");
        for (QString& argument : arguments)
            argument.replace("@OUT@", dir.filePath("out")).replace("@SIZES@", sizes).replace("@DIR@", dir.path());
        const Run run = Quorrin(arguments + QStringList{"--json"});
        QCOMPARE(run.code, code);
        QJsonParseError parse;
        const QJsonObject document = QJsonDocument::fromJson(run.out.toUtf8(), &parse).object();
        QCOMPARE(parse.error, QJsonParseError::NoError);
        QCOMPARE(document.value("ok").toBool(), code == 0);
        QCOMPARE(document.value("exitCode").toInt(), code);
        QVERIFY2(error.isEmpty() || document.value("error").toString().startsWith(error),
                 qPrintable(document.value("error").toString()));
        QCOMPARE(document.contains("error"), code != 0);
        const bool folderGiven = arguments.contains("--export");
        QCOMPARE(document.value("folder").toString(), folderGiven ? dir.filePath("out") + u'/' : QString());
    }

    // Output that cannot be written is a failure.
    void fullOutputFails()
    {
        QTemporaryDir dir;
        QProcess process;
        process.setStandardOutputFile(QStringLiteral("/dev/full"));
        process.start(QStringLiteral(QUORRIN_PROGRAM), {"--export", dir.filePath("out"), "--json"});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 1);
        QVERIFY(QFileInfo::exists(dir.filePath("out/640x960.png"))); // the export itself was done
    }

    // A name that is not text in the system's encoding is refused, never
    // made with other characters.
    void undecodableFolderName()
    {
        QTemporaryDir dir;
        QProcess process;
        process.setWorkingDirectory(dir.path());
        process.start(QStringLiteral("sh"), {"-c", "exec \"$0\" --export \"$(printf 'out\\377')\"",
                                              QStringLiteral(QUORRIN_PROGRAM)});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 2);
        QVERIFY(QString::fromUtf8(process.readAllStandardError()).startsWith("quorrin: argument 2 is not text"));
        QVERIFY(QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    }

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

    // A JPEG picture is the PNG one within what the compression loses; one
    // that is not opaque is refused by name, and nothing is written for it.
    void jpegPictures()
    {
        QTemporaryDir dir;
        const QString sizes = WriteBytes(dir, "sizes.txt", "320 x 480\n9-patch: 40 x 30\n");
        QCOMPARE(Quorrin({"--export", dir.filePath("png"), "--sizes", sizes}).code, 0);
        QCOMPARE(Quorrin({"--export", dir.filePath("jpeg"), "--sizes", sizes, "--format", "jpeg", "--quality", "90"}).code, 0);
        const QImage png = QImage(dir.filePath("png/320x480.png")).convertToFormat(QImage::Format_RGB32);
        const QImage jpeg = QImage(dir.filePath("jpeg/320x480.jpg")).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(jpeg.size(), png.size());
        double difference = 0;
        for (int y = 0; y < png.height(); ++y)
            for (int x = 0; x < png.width(); ++x)
                for (const int shift : {0, 8, 16})
                    difference += std::abs(int((png.pixel(x, y) >> shift) & 0xFF) - int((jpeg.pixel(x, y) >> shift) & 0xFF));
        QVERIFY2(difference / (png.width() * png.height() * 3) < 2.5, qPrintable(QString::number(difference)));
        QVERIFY(QFileInfo::exists(dir.filePath("jpeg/40x30.9.png"))); // nine-patch pictures stay PNG

        const Run clear = Quorrin({"--export", dir.filePath("clear"), "--sizes", sizes, "--format", "jpeg",
                                   "--background-color", "#FFFFFF80"});
        QCOMPARE(clear.code, 1);
        QVERIFY2(clear.err.startsWith("quorrin: 320x480.jpg: The picture is not opaque") && clear.err.contains("background colour"),
                 qPrintable(clear.err));
        QVERIFY(!QFileInfo::exists(dir.filePath("clear/320x480.jpg")));
    }

    // A setup file describes an export; options beside it override its values;
    // a bad file is an error naming the key.
    void setupFiles_data()
    {
        QTest::addColumn<QByteArray>("setup");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("firstLine"); // of standard error
        const QByteArray good = R"({"version": 1, "main": "logo.png", "backgroundColor": "#1E2A44", "margin": 30,
                                    "sizes": "64 x 48\n9-patch: 40 x 30", "export": "out"})";
        QTest::newRow("good") << good << QStringList{} << 0 << "";
        QTest::newRow("override") << good << QStringList{"--margin", "10"} << 0
                                  << "quorrin: warning: 40x30.9.png: no stretch mark along the top edge, which older "
                                     "Android packaging tools refuse";
        QTest::newRow("preset over sizes") << good << QStringList{"--preset", "web"} << 0 << "";
        QTest::newRow("unknown key") << QByteArray(R"({"export": "out", "sizes": "64 x 48", "colour": 1})")
                                     << QStringList{} << 0
                                     << "quorrin: warning: @SETUP@: \"colour\" is not a setup key of this version; it is passed over, "
                                        "and kept when the window saves the setup.";
        QTest::newRow("wrong value") << QByteArray(R"({"export": "out", "margin": "wide"})") << QStringList{} << 2
                                     << "quorrin: @SETUP@: \"margin\" must be a number.";
        QTest::newRow("wrong dark value") << QByteArray(R"({"export": "out", "dark": {"main": 3}})") << QStringList{} << 2
                                          << "quorrin: @SETUP@: \"dark.main\" must be a path.";
        QTest::newRow("not JSON") << QByteArray("export = out") << QStringList{} << 2
                                  << "quorrin: @SETUP@: not a setup file: illegal value at byte 1.";
        QTest::newRow("a list") << QByteArray("[1]") << QStringList{} << 2
                                << "quorrin: @SETUP@: not a setup file: a JSON object is expected.";
        QTest::newRow("newer version") << QByteArray(R"({"version": 2})") << QStringList{} << 2
                                       << "quorrin: @SETUP@: \"version\" must be 1.";
        // A name that begins with ":" is a file beside the setup, never one of the program's resources.
        QTest::newRow("colon name") << QByteArray(R"({"main": ":logo.png", "sizes": "64 x 48", "export": "out"})")
                                    << QStringList{} << 0 << "";
        QTest::newRow("resource name") << QByteArray(R"({"main": ":/app/quorrin-48.png", "export": "out"})")
                                       << QStringList{} << 1 << "quorrin: Cannot open file \"@DIR@/:/app/quorrin-48.png\". No such file or directory";
        QTest::newRow("no folder") << QByteArray(R"({"sizes": "64 x 48"})") << QStringList{} << 2
                                   << "quorrin: --export DIR is required.";
        // A problem of the file's settings names the file's key.
        QTest::newRow("file's settings conflict") << QByteArray(R"({"export": "out", "sizes": "64 x 48", "icons": true})")
                                                  << QStringList{} << 2
                                                  << "quorrin: \"icons\" in @SETUP@ goes with --preset (or --project): "
                                                     "the app icons of its platforms.";
    }

    void setupFiles()
    {
        QFETCH(QByteArray, setup);
        QFETCH(QStringList, options);
        QFETCH(int, code);
        QFETCH(QString, firstLine);
        QTemporaryDir dir;
        QFile::copy(QUORRIN_TEST_PICTURES "/png.png", dir.filePath("logo.png"));
        QFile::copy(QUORRIN_TEST_PICTURES "/png.png", dir.path() + "/:logo.png");
        const QString file = WriteBytes(dir, "app.quorrin", setup);
        const Run run = Quorrin(QStringList{"--setup", file} + options);
        QCOMPARE(run.code, code);
        QCOMPARE(run.err.section(u'\n', 0, 0), QString(firstLine).replace("@SETUP@", file).replace("@DIR@", dir.path()));
        if (QTest::currentDataTag() == QLatin1String("good") || QTest::currentDataTag() == QLatin1String("override")) {
            // The same files as the options it stands for, paths taken from the file's folder.
            const QString margin = QTest::currentDataTag() == QLatin1String("good") ? "30" : "10";
            const QString sizes = WriteBytes(dir, "sizes.txt", "64 x 48\n9-patch: 40 x 30");
            QCOMPARE(Quorrin({"--export", dir.filePath("direct"), "--main", dir.filePath("logo.png"), "--background-color",
                              "#1E2A44", "--margin", margin, "--sizes", sizes})
                         .code,
                     0);
            for (const char* name : {"64x48.png", "40x30.9.png"}) {
                QFile a(dir.filePath(QStringLiteral("out/") + name)), b(dir.filePath(QStringLiteral("direct/") + name));
                QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
                QVERIFY2(a.readAll() == b.readAll(), name);
            }
        }
        if (QTest::currentDataTag() == QLatin1String("preset over sizes"))
            QVERIFY(QFileInfo::exists(dir.filePath("out/apple-splash.html")));
    }

    // Repeated names are written once and counted once; JSON says what was written.
    void jsonAndDistinctFiles()
    {
        QTemporaryDir dir;
        const QString sizes = WriteBytes(dir, "sizes.txt", "10 x 10\n10 x 10\n9-patch: 2 x 2\n9-patch: 40 x 30\n");
        const QString out = dir.filePath(QStringLiteral("out"));
        const Run run = Quorrin({"--export", out, "--sizes", sizes, "--json", "--no-main-image"});
        QCOMPARE(run.code, 0);
        const QJsonObject document = QJsonDocument::fromJson(run.out.toUtf8()).object();
        QVERIFY(document.value("ok").toBool());
        const QJsonArray files = document.value("files").toArray();
        QCOMPARE(files.size(), 3);
        QCOMPARE(files[0].toObject().value("path").toString(), QStringLiteral("10x10.png"));
        QCOMPARE(files[2].toObject().value("ninePatch").toBool(), true);
        QCOMPARE(files[2].toObject().value("width").toInt(), 40);
        QCOMPARE(qint64(files[0].toObject().value("bytes").toDouble()), QFileInfo(out + "/10x10.png").size());
        QCOMPARE(document.value("totals").toObject().value("files").toInt(), 3);
        QCOMPARE(document.value("totals").toObject().value("targets").toInt(), 4);
        QVERIFY(document.value("elapsedSeconds").toDouble() > 0);
        // Warnings change no pixel: a tiny nine-patch, and rings without marks.
        const QJsonArray warnings = document.value("warnings").toArray();
        QCOMPARE(warnings.size(), 3);
        QVERIFY(warnings[0].toString().startsWith(QStringLiteral("2x2.9.png: a nine-patch picture smaller than 3 x 3")));
        QVERIFY(warnings[1].toString().startsWith(QStringLiteral("40x30.9.png: no stretch mark along the top edge")));
        QVERIFY(run.err.contains(QStringLiteral("quorrin: warning: 40x30.9.png: no stretch mark along the left edge")));
    }

    void jsonOnFailure()
    {
        QTemporaryDir dir;
        const QString sizes = WriteBytes(dir, "sizes.txt", "10 x 10\n20 x 99999\n30 x 30\n");
        const Run run = Quorrin({"--export", dir.filePath("out"), "--sizes", sizes, "--json"});
        QCOMPARE(run.code, 1);
        const QJsonObject document = QJsonDocument::fromJson(run.out.toUtf8()).object();
        QVERIFY(!document.value("ok").toBool());
        QCOMPARE(document.value("error").toString(), QStringLiteral("20x99999.png: Bitmap size too big."));
        QCOMPARE(document.value("files").toArray().size(), 0); // all or nothing
        QVERIFY(QDir(dir.filePath("out")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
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

QTEST_MAIN(TestCommandLine)
#include "tst_command_line.moc"
