/*
 * Runs the built program as a child process and checks its exit code, its two output streams and
 * the files it leaves in a temporary folder; startMode alone calls the program's code directly.
 * The slots ending in _data hold the cases, and the slot they are named after runs once per case.
 * Rows are built before the temporary folder exists, so they name paths by markers such as @OUT@,
 * which the test replaces in the arguments and in the expected text. In these cases exit code 0 is
 * success, 1 an export that failed and 2 arguments or a setup file that were refused.
 */
#include "command_line.h"
#include "command_line_fixture.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace quorrin;
using namespace quorrin::test;

namespace {

// Puts the bytes in order by hand, so the result does not depend on the machine's byte order. The
// digit 9 (U+0039) becomes 39 00 in little endian and 00 39 in big endian, after a byte order mark
// of the same order.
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
        // The mode travels as an int, so StartMode need not be known to Qt's meta type system.
        QTest::addColumn<int>("mode");
        const QString picture = QStringLiteral(QUORRIN_TEST_PICTURES "/png.png");
        QTest::newRow("nothing") << QStringList{"quorrin"} << int(StartMode::Window);
        QTest::newRow("a picture") << QStringList{"quorrin", picture} << int(StartMode::WindowWithPictures);
        QTest::newRow("two pictures") << QStringList{"quorrin", picture, picture} << int(StartMode::WindowWithPictures);
        QTest::newRow("three pictures") << QStringList{"quorrin", picture, picture, picture}
                                        << int(StartMode::WindowWithPictures);
        QTest::newRow("a setup file") << QStringList{"quorrin", QUORRIN_TEST_PICTURES "/ios.quorrin"}
                                      << int(StartMode::WindowWithSetup);
        // A name that leads to no file goes to the command line, which reports it; the row
        // "missing picture alone" below checks that message.
        QTest::newRow("missing file") << QStringList{"quorrin", "nowhere.png"} << int(StartMode::CommandLine);
        // The value "offscreen" belongs to -platform and must not be taken for the name of a file.
        QTest::newRow("Qt's options") << QStringList{"quorrin", "-platform", "offscreen", "-reverse"}
                                      << int(StartMode::Window);
        QTest::newRow("Qt's option and a picture") << QStringList{"quorrin", "-style=Fusion", picture}
                                                   << int(StartMode::WindowWithPictures);
        // Without its value the option cannot be passed on to Qt, so no window is opened.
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
        // The rows whose arguments are refused come first, mixed with a few that succeed; the
        // message expected on standard error is compared in full, and an empty one means that
        // standard error begins with no text.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("firstLine");

        QTest::newRow("version") << QStringList{"--version"} << 0 << "";
        QTest::newRow("unknown") << QStringList{"--bogus"} << 2 << "quorrin: unknown option \"--bogus\".";
        // A wrong capital is enough to make an option unknown: names are compared by case, and the
        // suggestion gives the right spelling.
        QTest::newRow("misspelt") << QStringList{"--Export", "@OUT@"} << 2
                                  << "quorrin: unknown option \"--Export\"; did you mean --export?";
        QTest::newRow("near miss") << QStringList{"--export", "@OUT@", "--opacty", "50"} << 2
                                   << "quorrin: unknown option \"--opacty\"; did you mean --opacity?";
        QTest::newRow("missing picture alone") << QStringList{"@DIR@/nowhere.png"} << 2
                                               << "quorrin: @DIR@/nowhere.png: no such file.";
        // A single dash gets its own explanation when the name is a known option with two dashes,
        // in place of the "did you mean" suggestion.
        QTest::newRow("one dash") << QStringList{"-margin", "5"} << 2
                                  << "quorrin: unknown option \"-margin\": options begin with two dashes, as in --margin.";
        QTest::newRow("one dash export") << QStringList{"-export", "@OUT@"} << 2
                                         << "quorrin: unknown option \"-export\": options begin with two dashes, as in --export.";
        // Alone, this option would be passed on to Qt and open the window, as the rows of
        // startMode show; beside --export it is unknown.
        QTest::newRow("Qt's option with an export") << QStringList{"--export", "@OUT@", "-platform", "xcb"} << 2
                                                    << "quorrin: unknown option \"-platform\".";
        // An option's name is not accepted as a value, so a forgotten folder does not lead to an
        // export into a folder called "--crop".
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
        // Margin ends at 99 while opacity, in the next row, may reach 100.
        QTest::newRow("margin too large") << QStringList{"--export", "@OUT@", "--margin", "100"} << 2
                                          << "quorrin: --margin takes a number from 0 to 99, not \"100\".";
        QTest::newRow("opacity not a number") << QStringList{"--export", "@OUT@", "--opacity=half"} << 2
                                              << "quorrin: --opacity takes a number from 0 to 100, not \"half\".";
        // A stray name that leads to no file is reported as such; the next row gives a picture
        // that exists and gets the message about an unexpected argument.
        QTest::newRow("stray argument") << QStringList{"--export", "@OUT@", "logo.png"} << 2
                                        << "quorrin: logo.png: no such file.";
        QTest::newRow("stray picture") << QStringList{"--export", "@OUT@", "@PICTURE@"} << 2
                                       << "quorrin: unexpected argument \"@PICTURE@\"; every value follows its option.";
        // A fraction is accepted as a percentage, so the run succeeds with 0.5 %; the warning is
        // there for those who meant one half.
        QTest::newRow("opacity as a fraction") << QStringList{"--export", "@OUT@", "--sizes", "@SIZES@", "--opacity", "0.5"}
                                               << 0 << "quorrin: warning: --opacity 0.5 is taken as 0.5 %; did you mean 50?";
        // The file has a second unreadable line, with a capital X, but this row checks the first
        // warning. The 640 x 960 line between them still makes the run a success.
        QTest::newRow("lines passed over")
            << QStringList{"--export", "@OUT@", "--sizes", "@SKIPPED@"} << 0
            << "quorrin: warning: @SKIPPED@:1: \"1242 x 2688 # iPhone XS Max\" is passed over: a size line holds exactly "
               "one lower-case \"x\".";
        // The offending line is the second of its file, and the message shows how it would have to
        // be spelt to be read.
        QTest::newRow("line with a times sign")
            << QStringList{"--export", "@OUT@", "--sizes", "@TIMES@"} << 0
            << "quorrin: warning: @TIMES@:2: \"9-patch: 1242 × 2688\" is passed over: a size line holds exactly one "
               "lower-case \"x\" (\"9-patch: 1242 x 2688\" would be read).";
        // The folder's parent is an ordinary file. The arguments are well formed and it is the
        // file system that refuses, so the code is 1 and not 2.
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
        // The piece is 5000 digits long; the message quotes the first 60 and an ellipsis, so that
        // it stays readable.
        QTest::newRow("long bad piece") << QStringList{"--export", "@OUT@", "--sizes", "@LONGSIZES@"} << 1
                                        << "quorrin: @LONGSIZES@:1: '" + QString(60, u'7') + "...' is not a valid integer value for Integer type";
        QTest::newRow("no target") << QStringList{"--export", "@OUT@", "--sizes", "@NOTARGET@"} << 1
                                   << "quorrin: no target in @NOTARGET@: no line holds a size such as \"640 x 960\".";
        // /dev/zero has no end, so the program has to stop reading at its limit; reading to the
        // end first would run into the fixture's timeout.
        QTest::newRow("endless size file") << QStringList{"--export", "@OUT@", "--sizes", "/dev/zero"} << 1
                                           << "quorrin: \"/dev/zero\" is larger than 1 MiB: too large for a size list.";
        QTest::newRow("not text") << QStringList{"--export", "@OUT@", "--sizes", "@PICTURE@"} << 1
                                  << "quorrin: \"@PICTURE@\" is not text: a size list is UTF-8, or UTF-16 with a byte order mark.";
        // The first target of this file, 640 x 960, is fine; the error names the second.
        QTest::newRow("too big a target") << QStringList{"--export", "@OUT@", "--sizes", "@HUGE@"} << 1
                                          << "quorrin: 2732x99999.png: Bitmap size too big.";
        // A size of 0 is read as a valid line and fails when the picture is to be saved, unlike a
        // line that is passed over with a warning.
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
        // Made anew for each row, whichever of them the row uses; @OUT@ is a path that does not
        // exist yet. The literal "\x01" "c" is split because \x01c would be read as a single
        // escape. The order of the lines matters, since the expected messages hold line numbers.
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
        // Used for the arguments and for the expected line, so both name the same temporary paths.
        // The @ at both ends keeps @SIZES@ from matching inside @BADSIZES@.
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
        // After the message comes the hint and nothing else, so a refused command line prints
        // exactly two lines.
        if (code == 2)
            QCOMPARE(run.err.section(u'\n', 1), QStringLiteral("Try 'quorrin --help' for more information.\n"));
        // Checked for every row, though it matters for "too big a target": the refused size must
        // leave no file under its name.
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("out/2732x99999.png"))));
        // The program's own version comes from the build and must match; the libraries' numbers
        // depend on the machine, so their form alone is checked.
        if (QTest::currentDataTag() == QLatin1String("version"))
            QVERIFY2(QRegularExpression(QStringLiteral("^quorrin " QUORRIN_VERSION "\nQt 6[.0-9]+, libdeflate [.0-9]+, "
                                                        "libjpeg-turbo [.0-9]+, OpenJPEG [.0-9]+\n$"))
                         .match(run.out)
                         .hasMatch(),
                     qPrintable(run.out));
        if (QTest::currentDataTag() == QLatin1String("empty target")) // all or nothing: the file before it is not written
            QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("out/10x10.png"))));
    }

    // Help that was asked for is a success: it goes to standard output with code 0 and leaves
    // standard error empty.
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
        // The first four rows hold this same text and the last two the same targets with other
        // line ends, so one set of expectations serves the whole table.
        const QString text = QStringLiteral("9-patch: 40 x 30\n20 x 60\n");
        QTest::newRow("UTF-8") << text.toUtf8();
        QTest::newRow("UTF-8 with BOM") << "\xEF\xBB\xBF" + text.toUtf8();
        QTest::newRow("UTF-16 LE") << Utf16(text, false);
        QTest::newRow("UTF-16 BE") << Utf16(text, true);
        // A reader that splits at line feeds alone would see a single line here.
        QTest::newRow("CR only") << QByteArray("9-patch: 40 x 30\r20 x 60\r");
        // The blank line at the end must pass in silence: the test compares standard error as a
        // whole and would notice another warning.
        QTest::newRow("CRLF") << QByteArray("9-patch: 40 x 30\r\n20 x 60\r\n\r\n");
    }

    void sizeFileEncodings()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        // Neither folder exists yet, so the program has to make both levels.
        const QString out = dir.filePath(QStringLiteral("made/here"));
        // A size file named "-" is standard input, which the fixture fills with content and then
        // closes so that the reader meets its end.
        const Run run = Quorrin({"--export", out, "--sizes", "-", "--crop", "--margin", "0", "--opacity", "50"}, content);
        QCOMPARE(run.code, 0);
        // At margin 0 the logo fills the nine-patch's height: a warning only.
        QCOMPARE(run.err, QStringLiteral("quorrin: warning: 40x30.9.png: no stretch mark along the left edge, which "
                                         "older Android packaging tools refuse\n"));
        const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
        // The files are listed in the order of the size list, with the summary as the last line.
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
        // replace changes the argument in place and returns it, so the three markers are handled
        // in one chain; @DIR@ is the temporary folder itself.
        for (QString& argument : arguments)
            argument.replace("@OUT@", dir.filePath("out")).replace("@SIZES@", sizes).replace("@DIR@", dir.path());
        // --json comes last, after the faulty argument, so the program has to honour it even when
        // it refuses something that stands before it.
        const Run run = Quorrin(arguments + QStringList{"--json"});
        QCOMPARE(run.code, code);
        QJsonParseError parse;
        // The parser accepts one document and reports text after it as an error, so a stray line
        // on standard output or a second document fails the next check.
        const QJsonObject document = QJsonDocument::fromJson(run.out.toUtf8(), &parse).object();
        QCOMPARE(parse.error, QJsonParseError::NoError);
        QCOMPARE(document.value("ok").toBool(), code == 0);
        QCOMPARE(document.value("exitCode").toInt(), code);
        QVERIFY2(error.isEmpty() || document.value("error").toString().startsWith(error),
                 qPrintable(document.value("error").toString()));
        // The key itself is absent on success, rather than present with an empty text.
        QCOMPARE(document.contains("error"), code != 0);
        const bool folderGiven = arguments.contains("--export");
        // The folder is reported with a slash at its end, even for a failed run, as long as
        // --export was given. Without it the value reads as an empty string.
        QCOMPARE(document.value("folder").toString(), folderGiven ? dir.filePath("out") + u'/' : QString());
    }

    // Output that cannot be written is a failure.
    void fullOutputFails()
    {
        QTemporaryDir dir;
        QProcess process;
        // Every write to /dev/full fails as if the disk were full. The fixture's Quorrin() reads
        // the output through a pipe, so the process is set up by hand here.
        process.setStandardOutputFile(QStringLiteral("/dev/full"));
        // Without --sizes the program falls back on its own targets, of which 640x960.png is one.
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
        // The shell makes the name, because a QString cannot carry the raw byte: printf turns \377
        // into 0xFF, which does not occur in UTF-8. The program's path arrives as $0, and exec
        // puts the program in the shell's place, so the exit code below is its own.
        process.start(QStringLiteral("sh"), {"-c", "exec \"$0\" --export \"$(printf 'out\\377')\"",
                                              QStringLiteral(QUORRIN_PROGRAM)});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 2);
        // --export is argument 1, so the folder's name is argument 2.
        QVERIFY(QString::fromUtf8(process.readAllStandardError()).startsWith("quorrin: argument 2 is not text"));
        // No folder may have been made, not even under a name with the bad byte replaced.
        QVERIFY(QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    }

    // A JPEG picture is the PNG one within what the compression loses; one
    // that is not opaque is refused by name, and nothing is written for it.
    void jpegPictures()
    {
        QTemporaryDir dir;
        const QString sizes = WriteBytes(dir, "sizes.txt", "320 x 480\n9-patch: 40 x 30\n");
        QCOMPARE(Quorrin({"--export", dir.filePath("png"), "--sizes", sizes}).code, 0);
        QCOMPARE(Quorrin({"--export", dir.filePath("jpeg"), "--sizes", sizes, "--format", "jpeg", "--quality", "90"}).code, 0);
        // Both pictures are brought to the same 32-bit layout without alpha, so that the shifts
        // below pick the same channels from each.
        const QImage png = QImage(dir.filePath("png/320x480.png")).convertToFormat(QImage::Format_RGB32);
        const QImage jpeg = QImage(dir.filePath("jpeg/320x480.jpg")).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(jpeg.size(), png.size());
        // Adds up the differences of blue, green and red (shifts 0, 8 and 16). 320 x 480 pixels
        // with 3 channels are 460800 samples, so a mean below 2.5 means a sum below 1152000. A
        // mean is used because JPEG may miss single pixels by more.
        double difference = 0;
        for (int y = 0; y < png.height(); ++y)
            for (int x = 0; x < png.width(); ++x)
                for (const int shift : {0, 8, 16})
                    difference += std::abs(int((png.pixel(x, y) >> shift) & 0xFF) - int((jpeg.pixel(x, y) >> shift) & 0xFF));
        QVERIFY2(difference / (png.width() * png.height() * 3) < 2.5, qPrintable(QString::number(difference)));
        QVERIFY(QFileInfo::exists(dir.filePath("jpeg/40x30.9.png"))); // nine-patch pictures stay PNG

        // The last two digits of the colour are its alpha, 80 out of FF, so the background is
        // about half transparent and JPEG cannot hold it.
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
        // In a raw string the \n stays a backslash and an n, which JSON then reads as the line
        // break between the two sizes. The paths are relative and have to be taken from the setup
        // file's folder, since the program runs in another one.
        const QByteArray good = R"({"version": 1, "main": "logo.png", "backgroundColor": "#1E2A44", "margin": 30,
                                    "sizes": "64 x 48\n9-patch: 40 x 30", "export": "out"})";
        QTest::newRow("good") << good << QStringList{} << 0 << "";
        // The margin of 10 replaces the file's 30, as the warning shows: the row above, with 30,
        // expects none.
        QTest::newRow("override") << good << QStringList{"--margin", "10"} << 0
                                  << "quorrin: warning: 40x30.9.png: no stretch mark along the top edge, which older "
                                     "Android packaging tools refuse";
        // Given together as options, --sizes and --preset are refused; here the option simply
        // replaces the sizes of the file.
        QTest::newRow("preset over sizes") << good << QStringList{"--preset", "web"} << 0 << "";
        // An unknown key is a warning and the export goes on, whereas a known key with a value of
        // the wrong kind, as in the next row, stops it with code 2.
        QTest::newRow("unknown key") << QByteArray(R"({"export": "out", "sizes": "64 x 48", "colour": 1})")
                                     << QStringList{} << 0
                                     << "quorrin: warning: @SETUP@: \"colour\" is not a setup key of this version; it is passed over, "
                                        "and kept when the window saves the setup.";
        QTest::newRow("wrong value") << QByteArray(R"({"export": "out", "margin": "wide"})") << QStringList{} << 2
                                     << "quorrin: @SETUP@: \"margin\" must be a number.";
        // A key inside an object is named with its whole path, "dark.main".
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
        // Qt reads a path that starts with ":/" as a resource. The setup's folder is put before
        // it, so the name is looked up on disk and not found; this happens when the picture is
        // opened, hence code 1.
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
        // Joined by hand to give a file whose name really begins with a colon, for the row "colon
        // name".
        QFile::copy(QUORRIN_TEST_PICTURES "/png.png", dir.path() + "/:logo.png");
        const QString file = WriteBytes(dir, "app.quorrin", setup);
        const Run run = Quorrin(QStringList{"--setup", file} + options);
        QCOMPARE(run.code, code);
        // The setup file's own path and its folder are known only now, so their markers are filled
        // in here.
        QCOMPARE(run.err.section(u'\n', 0, 0), QString(firstLine).replace("@SETUP@", file).replace("@DIR@", dir.path()));
        // These two rows are run a second time with plain options in place of the setup file, into
        // another folder of the same temporary folder.
        if (QTest::currentDataTag() == QLatin1String("good") || QTest::currentDataTag() == QLatin1String("override")) {
            // The same files as the options it stands for, paths taken from the file's folder.
            const QString margin = QTest::currentDataTag() == QLatin1String("good") ? "30" : "10";
            const QString sizes = WriteBytes(dir, "sizes.txt", "64 x 48\n9-patch: 40 x 30");
            // Has the same values as the setup "good", apart from the margin, which follows the
            // row; the sizes written above are the same two lines.
            QCOMPARE(Quorrin({"--export", dir.filePath("direct"), "--main", dir.filePath("logo.png"), "--background-color",
                              "#1E2A44", "--margin", margin, "--sizes", sizes})
                         .code,
                     0);
            // Compares the files byte for byte, which holds as long as the same input always gives
            // the same encoded file.
            for (const char* name : {"64x48.png", "40x30.9.png"}) {
                QFile a(dir.filePath(QStringLiteral("out/") + name)), b(dir.filePath(QStringLiteral("direct/") + name));
                QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
                QVERIFY2(a.readAll() == b.readAll(), name);
            }
        }
        // This page comes from the web preset, so its presence shows that the preset was used in
        // place of the file's sizes.
        if (QTest::currentDataTag() == QLatin1String("preset over sizes"))
            QVERIFY(QFileInfo::exists(dir.filePath("out/apple-splash.html")));
    }

    // Repeated names are written once and counted once; JSON says what was written.
    void jsonAndDistinctFiles()
    {
        QTemporaryDir dir;
        // Four targets but three names, as 10 x 10 is given twice. The totals below therefore say
        // 3 files and 4 targets.
        const QString sizes = WriteBytes(dir, "sizes.txt", "10 x 10\n10 x 10\n9-patch: 2 x 2\n9-patch: 40 x 30\n");
        const QString out = dir.filePath(QStringLiteral("out"));
        const Run run = Quorrin({"--export", out, "--sizes", sizes, "--json", "--no-main-image"});
        QCOMPARE(run.code, 0);
        const QJsonObject document = QJsonDocument::fromJson(run.out.toUtf8()).object();
        QVERIFY(document.value("ok").toBool());
        const QJsonArray files = document.value("files").toArray();
        QCOMPARE(files.size(), 3);
        QCOMPARE(files[0].toObject().value("path").toString(), QStringLiteral("10x10.png"));
        // The repeated 10x10.png has one entry, so index 1 is 2x2.9.png and index 2 is
        // 40x30.9.png.
        QCOMPARE(files[2].toObject().value("ninePatch").toBool(), true);
        QCOMPARE(files[2].toObject().value("width").toInt(), 40);
        // JSON numbers are read as doubles, so the size is turned back into an integer before it
        // is compared with the file on disk.
        QCOMPARE(qint64(files[0].toObject().value("bytes").toDouble()), QFileInfo(out + "/10x10.png").size());
        QCOMPARE(document.value("totals").toObject().value("files").toInt(), 3);
        QCOMPARE(document.value("totals").toObject().value("targets").toInt(), 4);
        QVERIFY(document.value("elapsedSeconds").toDouble() > 0);
        // Warnings change no pixel: a tiny nine-patch, and rings without marks.
        const QJsonArray warnings = document.value("warnings").toArray();
        // One for the tiny 2 x 2 picture and two for 40 x 30, whose top and left edges have no
        // mark, as --no-main-image leaves no logo to stretch around.
        QCOMPARE(warnings.size(), 3);
        QVERIFY(warnings[0].toString().startsWith(QStringLiteral("2x2.9.png: a nine-patch picture smaller than 3 x 3")));
        QVERIFY(warnings[1].toString().startsWith(QStringLiteral("40x30.9.png: no stretch mark along the top edge")));
        // The warnings go to standard error as well, so --json does not hide them from someone
        // reading the terminal.
        QVERIFY(run.err.contains(QStringLiteral("quorrin: warning: 40x30.9.png: no stretch mark along the left edge")));
    }

    void jsonOnFailure()
    {
        QTemporaryDir dir;
        // The target that fails is the middle one, so the test covers both a picture before it and
        // one after it.
        const QString sizes = WriteBytes(dir, "sizes.txt", "10 x 10\n20 x 99999\n30 x 30\n");
        const Run run = Quorrin({"--export", dir.filePath("out"), "--sizes", sizes, "--json"});
        QCOMPARE(run.code, 1);
        const QJsonObject document = QJsonDocument::fromJson(run.out.toUtf8()).object();
        QVERIFY(!document.value("ok").toBool());
        QCOMPARE(document.value("error").toString(), QStringLiteral("20x99999.png: Bitmap size too big."));
        QCOMPARE(document.value("files").toArray().size(), 0); // all or nothing
        // Hidden entries count too, so a temporary file left behind would fail the test. A folder
        // that was not made at all passes as empty.
        QVERIFY(QDir(dir.filePath("out")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }
};

// Creates the application object for the test itself; the program under test runs in processes of
// its own, without the test's display variables where the fixture starts it.
QTEST_MAIN(TestCommandLine)
#include "tst_command_line.moc"
