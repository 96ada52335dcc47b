#include "command_line.h"
#include "main_form.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

using namespace quorrin;

namespace {

struct Run {
    int code;
    QString out;
    QString err;
};

Run Quorrin(const QStringList& arguments)
{
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    const int code = RunCommandLine(QStringList{QStringLiteral("quorrin")} + arguments, outStream, errStream);
    outStream.flush();
    errStream.flush();
    return {code, out, err};
}

QString WriteText(const QTemporaryDir& dir, const QString& name, const QByteArray& text)
{
    QFile file(dir.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(text);
    return file.fileName();
}

struct NoDialogs : TDialogs {
    QString folder;
    std::optional<QString> OpenImageFile(QWidget*) override { return std::nullopt; }
    std::optional<QString> SelectDirectory(QWidget*) override { return folder; }
    void ShowMessage(QWidget*, const QString&) override {}
    void ShowError(QWidget*, const QString&, const QString&) override {}
};

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void recognised_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("commandLine");
        QTest::newRow("no arguments") << QStringList{"quorrin"} << false;
        QTest::newRow("Qt's own options") << QStringList{"quorrin", "-platform", "offscreen"} << false;
        QTest::newRow("export") << QStringList{"quorrin", "--export", "out"} << true;
        QTest::newRow("export=") << QStringList{"quorrin", "--export=out"} << true;
        QTest::newRow("help") << QStringList{"quorrin", "--help"} << true;
        QTest::newRow("an option without export") << QStringList{"quorrin", "--crop"} << true;
    }

    void recognised()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, commandLine);
        QCOMPARE(IsCommandLineRun(arguments), commandLine);
    }

    void errors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("usage");

        QTest::newRow("no folder") << QStringList{"--crop"} << 2 << "--export DIR is required." << true;
        QTest::newRow("unknown option") << QStringList{"--export", "@OUT@", "--shiny"} << 2
                                        << "Unknown option 'shiny'." << true;
        QTest::newRow("margin too large") << QStringList{"--export", "@OUT@", "--margin", "100"} << 2
                                          << "--margin takes a number from 0 to 99, not \"100\"." << true;
        QTest::newRow("opacity not a number") << QStringList{"--export", "@OUT@", "--opacity", "half"} << 2
                                              << "--opacity takes a number from 0 to 100, not \"half\"." << true;
        QTest::newRow("stray argument") << QStringList{"--export", "@OUT@", "logo.png"} << 2
                                        << "Unexpected argument \"logo.png\"." << true;
        QTest::newRow("bad size line") << QStringList{"--export", "@OUT@", "--sizes", "@BADSIZES@"} << 1
                                       << "'abc' is not a valid integer value for Integer type" << false;
        QTest::newRow("missing picture") << QStringList{"--export", "@OUT@", "--main", "@DIR@/none.png"} << 1
                                         << "Cannot open file \"@DIR@/none.png\"." << false;
        QTest::newRow("undecodable picture") << QStringList{"--export", "@OUT@", "--background", "@NOTPNG@"} << 1
                                             << "Loading bitmap failed (@NOTPNG@)." << false;
        QTest::newRow("folder is a file") << QStringList{"--export", "@NOTPNG@"} << 1
                                          << "\"@NOTPNG@\" is not a folder." << false;
    }

    void errors()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, code);
        QFETCH(QString, message);
        QFETCH(bool, usage);

        QTemporaryDir dir;
        const QString badSizes = WriteText(dir, QStringLiteral("sizes.txt"), "640 x 960\nabc x 5\n");
        const QString notPng = WriteText(dir, QStringLiteral("fake.png"), "not a picture");
        const auto fill = [&](QString text) {
            return text.replace(QStringLiteral("@OUT@"), dir.filePath(QStringLiteral("out")))
                .replace(QStringLiteral("@BADSIZES@"), badSizes)
                .replace(QStringLiteral("@NOTPNG@"), notPng)
                .replace(QStringLiteral("@DIR@"), dir.path());
        };
        for (QString& argument : arguments)
            argument = fill(argument);

        const Run run = Quorrin(arguments);
        QCOMPARE(run.code, code);
        QVERIFY2(run.err.startsWith(QStringLiteral("quorrin: ") + fill(message)), qPrintable(run.err));
        QCOMPARE(run.err.contains(QStringLiteral("Usage: quorrin --export DIR")), usage);
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("out/640x960.png"))));
    }

    void help()
    {
        const Run run = Quorrin({QStringLiteral("--help")});
        QCOMPARE(run.code, 0);
        QVERIFY(run.out.startsWith(QStringLiteral("Usage: quorrin --export DIR")));
        QVERIFY(run.err.isEmpty());
    }

    void exportsASizeFile()
    {
        QTemporaryDir dir;
        const QString sizes = WriteText(dir, QStringLiteral("sizes.txt"), "9-patch: 40 x 30\r\n20 x 60\r\n\r\n");
        const QString out = dir.filePath(QStringLiteral("made/here"));
        const Run run = Quorrin({"--export", out, "--sizes", sizes, "--crop", "--margin", "0", "--opacity", "50"});
        QCOMPARE(run.code, 0);
        QVERIFY(run.err.isEmpty());
        const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0], out + QStringLiteral("/40x30.9.png"));
        QCOMPARE(lines[1], out + QStringLiteral("/20x60.png"));
        QCOMPARE(lines[2], QStringLiteral("Wrote 2 files for 2 targets into %1/").arg(out));
        QCOMPARE(QImage(out + QStringLiteral("/20x60.png")).size(), QSize(20, 60));
    }

    // The command line writes exactly the files of the window's export.
    void sameFilesAsTheWindow()
    {
        QTemporaryDir dir;
        const QString fromWindow = dir.filePath(QStringLiteral("window"));
        QDir().mkpath(fromWindow);
        {
            auto dialogs = std::make_unique<NoDialogs>();
            dialogs->folder = fromWindow;
            TMainForm form(std::move(dialogs), QStringLiteral("en"));
            form.show();
            form.SizeMemo->setPlainText(QStringLiteral("9-patch: 426 x 320\n1242 x 2688\n2732 x 2048"));
            form.MainTabControl->setCurrentWidget(form.SizeTab);
            form.MainTabControl->setCurrentWidget(form.SplashTab);
            form.ExportButtonClick();
        }
        const QString sizes = WriteText(dir, QStringLiteral("sizes.txt"), "9-patch: 426 x 320\n1242 x 2688\n2732 x 2048");
        const QString fromCommandLine = dir.filePath(QStringLiteral("cli"));
        QCOMPARE(Quorrin({"--export", fromCommandLine, "--sizes", sizes}).code, 0);

        const QStringList names = QDir(fromWindow).entryList(QDir::Files);
        QCOMPARE(names.size(), 3);
        QCOMPARE(QDir(fromCommandLine).entryList(QDir::Files), names);
        for (const QString& name : names) {
            QFile a(QDir(fromWindow).filePath(name));
            QFile b(QDir(fromCommandLine).filePath(name));
            QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
            QVERIFY2(a.readAll() == b.readAll(), qPrintable(name));
        }
    }
};

QTEST_MAIN(TestCommandLine)
#include "tst_command_line.moc"
