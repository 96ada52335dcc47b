// The command line against input that others made: setup files that say one
// thing and mean another, special files where files are read or written, a
// file-size limit, links in an app's tree. Each gets a clear error, at once,
// and loses nothing.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// What one run left behind. A code below zero cannot be an exit status of the program: -1 means
// the run was stopped after the wait, -2 that it ended by a crash or signal. A test that expects
// 0, 1 or 2 therefore fails on both.
struct Run {
    int code;
    QString out;
    QString err;
};

// The program as a pipeline runs it; a run that would block fails the test
// rather than hang it.
Run Quorrin(const QStringList& arguments, const QString& shellPrefix = QString())
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    process.setProcessEnvironment(environment);
    // With a prefix, the shell runs it first and starts the program only if it succeeds. The word
    // after the script becomes $0 and the rest "$@", so arguments with spaces stay whole. Because
    // of exec the program takes the shell's place, keeps limits such as ulimit, and its own exit
    // status or signal is what QProcess sees.
    if (shellPrefix.isEmpty())
        process.start(QStringLiteral(QUORRIN_PROGRAM), arguments);
    else
        process.start(QStringLiteral("sh"), QStringList{"-c", shellPrefix + QStringLiteral(" && exec \"$0\" \"$@\""),
                                                        QStringLiteral(QUORRIN_PROGRAM)} + arguments);
    // Standard input ends at once, so a program that reads it gets end of file instead of waiting.
    process.closeWriteChannel();
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        return {-1, QString(), QStringLiteral("blocked for 20 s")};
    }
    // exitCode() means something only after a normal exit, hence the separate value for a crash.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

// Creates the parent folders and replaces a file that is already there. The file closes on return,
// so the bytes are written out before the caller starts the program.
QString Write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

// A snapshot to compare before and after a run: relative path to content. QMap sorts its keys, so
// two snapshots are equal exactly when the listed paths and their recorded contents are.
QMap<QString, QByteArray> Tree(const QString& root)
{
    QMap<QString, QByteArray> tree;
    // Hidden makes leftovers with a leading dot count. Links are listed but not followed, as
    // FollowSymlinks is not set.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        QFile file(info.filePath());
        // The link test comes first because isFile() looks through a link: a link to a file would
        // otherwise be recorded as that file's bytes, and swapping one for the other would go
        // unnoticed.
        tree.insert(QDir(root).relativeFilePath(info.filePath()),
                    info.isSymLink() ? "-> " + info.symLinkTarget().toUtf8()
                    : info.isFile() && file.open(QIODevice::ReadOnly) ? file.readAll()
                                                                      : QByteArray("folder"));
    }
    return tree;
}

} // namespace

// Every test works in a temporary folder of its own and checks exit code, message and what is left
// on disk. The rows expect 2 where the command line or setup file is itself refused, and 1 where a
// file or folder fails in use.
class TestHostileInput : public QObject {
    Q_OBJECT

private slots:
    void setupFiles_data()
    {
        QTest::addColumn<QByteArray>("setup");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("named"); // in standard error
        const QByteArray sizes = R"("sizes": "10 x 10")";
        QTest::newRow("NUL in a picture's path")
            << QByteArray(R"({"main": "logo.png\u0000.svg", "export": "out"})") << QStringList{} << 2
            << R"("main" holds a control character ("logo.png\x00.svg"))";
        QTest::newRow("NUL in the folder")
            << QByteArray(R"({"export": "out\u0000put", )" + sizes + "}") << QStringList{} << 2
            << R"("export" holds a control character ("out\x00put"))";
        // The literal is split after \xBF because a hex escape takes in all hex digits that
        // follow, and the "da" of "dark" would be read as part of it.
        QTest::newRow("key that imitates another")
            << QByteArray("{\"\xEF\xBB\xBF" "dark\": {\"main\": \"d.png\"}, \"export\": \"out\"}") << QStringList{} << 2
            << "it holds a byte order mark (U+FEFF) after its start";
        QTest::newRow("key twice") << QByteArray(R"({"margin": 10, "export": "out", "margin": 20})") << QStringList{}
                                   << 2 << R"("margin" is given twice)";
        QTest::newRow("key twice in dark")
            << QByteArray(R"({"export": "out", "dark": {"main": "a.png", "m\u0061in": "b.png"}})") << QStringList{} << 2
            << R"("dark.main" is given twice)";
        // Forty steps up pass the root from any temporary folder less deep than that, and the path
        // ends at /tmp/x.
        QTest::newRow("folder far above")
            << QByteArray(R"({"export": ")" + QByteArray("../").repeated(40) + R"(tmp/x", )" + sizes + "}")
            << QStringList{} << 2 << "outside the setup file's folder";
        QTest::newRow("absolute folder") << QByteArray(R"({"export": "/tmp/quorrin-x", )" + sizes + "}")
                                         << QStringList{} << 2 << "outside the setup file's folder";
        // The same setup as the row above, but --export on the command line takes precedence, so
        // the run succeeds. The empty text is contained in any output.
        QTest::newRow("folder overridden") << QByteArray(R"({"export": "/tmp/quorrin-x", )" + sizes + "}")
                                           << QStringList{"--export", "@DIR@/given"} << 0 << "";
        // The length is given because the constructor would otherwise stop at the first NUL. The
        // six bytes are a byte order mark and "{}" in little-endian UTF-16.
        QTest::newRow("UTF-16") << QByteArray("\xFF\xFE{\0}\0", 6) << QStringList{} << 2 << "not UTF-8 (it is UTF-16)";
        // This mark begins with the same FF FE as the UTF-16 one; only the two zero bytes after it
        // tell them apart.
        QTest::newRow("UTF-32") << QByteArray("\xFF\xFE\0\0{\0\0\0}\0\0\0", 12) << QStringList{} << 2
                                << "not UTF-8 (it is UTF-32)";
        // E9 opens a three-byte sequence in UTF-8, and the quote after it cannot continue one.
        QTest::newRow("Latin-1") << QByteArray("{\"export\": \"caf\xE9\"}") << QStringList{} << 2 << "not UTF-8";
        // Above zero yet far below 1, so a test for a positive number alone would let it through.
        QTest::newRow("logo too small") << QByteArray(R"({"export": "out", "preset": "android", "logoWidth": 1e-300})")
                                        << QStringList{} << 2 << "\"logoWidth\" is 1e-300: it takes a number from 1 to 10000";
        QTest::newRow("logo width 0") << QByteArray(R"({"export": "out", "preset": "ios"})")
                                      << QStringList{"--logo-width", "0"} << 2
                                      << "--logo-width takes a number from 1 to 10000, not \"0\"";
        QTest::newRow("quality 0") << QByteArray(R"({"export": "out", "format": "jpeg", "quality": 0})")
                                   << QStringList{} << 2 << "\"quality\" is 0: it takes a number from 1 to 100";
        QTest::newRow("quality 101") << QByteArray(R"({"export": "out", "format": "jpeg", "quality": 101})")
                                     << QStringList{} << 2 << "\"quality\" is 101: it takes a number from 1 to 100";
    }

    void setupFiles()
    {
        QFETCH(QByteArray, setup);
        QFETCH(QStringList, options);
        QFETCH(int, code);
        QFETCH(QString, named);
        QTemporaryDir dir;
        const QString file = Write(dir.filePath("app.quorrin"), setup);
        // The rows are built before the temporary folder exists, so they carry a placeholder that
        // is filled in here.
        for (QString& option : options)
            option.replace("@DIR@", dir.path());
        const Run run = Quorrin(QStringList{"--setup", file} + options);
        QCOMPARE(run.code, code);
        QVERIFY2(run.err.contains(named), qPrintable(run.err));
        if (code != 0) // nothing written, anywhere
            QCOMPARE(Tree(dir.path()).keys(), QStringList{"app.quorrin"});
        // These two lie outside the temporary folder, where Tree() cannot see them. A leftover
        // from elsewhere under either name fails every row.
        QVERIFY(!QFileInfo::exists("/tmp/quorrin-x") && !QFileInfo::exists("/tmp/x"));
    }

    // A FIFO or a device where a file is read or written: an error at once.
    void specialFiles_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("named");
        QTest::newRow("setup from a device") << QStringList{"--setup", "/dev/zero"} << 2
                                             << "/dev/zero: it is a device, not a setup file.";
        // Opening a FIFO for reading normally waits for a writer, and none ever comes here.
        QTest::newRow("setup FIFO") << QStringList{"--setup", "@FIFO@"} << 2 << "it is a FIFO (named pipe)";
        QTest::newRow("logo FIFO") << QStringList{"--export", "@DIR@/out", "--main", "@FIFO@"} << 1
                                   << "It is a FIFO (named pipe), not a picture file.";
        QTest::newRow("background FIFO") << QStringList{"--export", "@DIR@/out", "--background", "@FIFO@"} << 1
                                         << "It is a FIFO (named pipe), not a picture file.";
        // The device never reaches an end, so the read has to stop at a size limit.
        QTest::newRow("endless size list") << QStringList{"--export", "@DIR@/out", "--sizes", "/dev/zero"} << 1
                                           << "larger than 1 MiB";
        // Here the FIFO stands where the preset writes its storyboard; opening it for writing
        // would wait for a reader.
        QTest::newRow("storyboard FIFO") << QStringList{"--export", "@DIR@/app", "--preset", "ios"} << 1
                                         << "QuorrinLaunchScreen.storyboard\" is a FIFO (named pipe)";
    }

    void specialFiles()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, code);
        QFETCH(QString, named);
        QTemporaryDir dir;
        const QString fifo = dir.filePath("pipe");
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0644) == 0);
        // mkfifo creates no parent folders, so "app" has to exist before the second FIFO is made
        // in it.
        QDir().mkpath(dir.filePath("app"));
        QVERIFY(::mkfifo(QFile::encodeName(dir.filePath("app/QuorrinLaunchScreen.storyboard")).constData(), 0644) == 0);
        for (QString& argument : arguments)
            argument.replace("@FIFO@", fifo).replace("@DIR@", dir.path());
        const QMap<QString, QByteArray> before = Tree(dir.path());
        const Run run = Quorrin(arguments);
        QCOMPARE(run.code, code);
        QVERIFY2(run.err.contains(named), qPrintable(run.err));
        QCOMPARE(Tree(dir.path()), before);
    }

    // Under a file-size limit a write fails with the system's reason, and
    // the folder keeps no part of the export.
    void fileSizeLimit()
    {
        QTemporaryDir dir;
        // POSIX counts ulimit -f in blocks of 512 bytes, which makes 64 blocks 32 KiB. Crossing
        // the limit raises SIGXFSZ, which ends a process by default; that would come back as -2,
        // not the 1 expected below.
        const Run run = Quorrin({"--export", dir.filePath("out"), "--json"}, QStringLiteral("ulimit -f 64"));
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(QStringLiteral("File too large")), qPrintable(run.err));
        QVERIFY(run.out.contains(QStringLiteral("\"ok\": false")));
        // Also true if the folder was never created. Hidden entries are included so that a
        // leftover temporary file counts.
        QVERIFY(QDir(dir.filePath("out")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }

    // A platform's tree one level too deep is refused, naming the folder to give.
    void wrongLevel_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("named");
        QTest::newRow("android into res") << QStringList{"--export", "@DIR@/main/res", "--preset", "android"}
                                          << "Give --export \"@DIR@/main\".";
        // The slash at the end must not change the folder that the message suggests.
        QTest::newRow("all into res") << QStringList{"--export", "@DIR@/main/res/", "--preset", "all"}
                                      << "Give --export \"@DIR@/main\".";
        QTest::newRow("ios into the catalogue")
            << QStringList{"--export", "@DIR@/App/Assets.xcassets", "--preset", "ios"} << "Give --export \"@DIR@/App\".";
    }

    void wrongLevel()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, named);
        QTemporaryDir dir;
        for (QString& argument : arguments)
            argument.replace("@DIR@", dir.path());
        const Run run = Quorrin(arguments);
        QCOMPARE(run.code, 2);
        QVERIFY2(run.err.contains(named.replace("@DIR@", dir.path())), qPrintable(run.err));
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    // A link inside an app's tree: refused before anything is written, and
    // nothing is removed through it.
    void linkInAndroidTree()
    {
        QTemporaryDir dir;
        const QString res = dir.filePath("main/res");
        Write(res + "/values/quorrin_splash_colors.xml", "<!-- Quorrin --> light");
        // The night folder leads to the light one, so anything written or removed under
        // values-night would hit the light colours file.
        QVERIFY(QFile::link(res + "/values", res + "/values-night"));
        const QMap<QString, QByteArray> before = Tree(dir.path());
        const Run run = Quorrin({"--export", dir.filePath("main"), "--preset", "android", "--json"});
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(QStringLiteral("\"res/values-night\" in the export folder is a link to")),
                 qPrintable(run.err));
        QCOMPARE(Tree(dir.path()), before);
    }

    // A folder on a read-only file system: the system's own reason, not a
    // guess.
    void readOnlyFileSystem()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("readonly");
        QVERIFY(QDir().mkpath(folder));
        if (QProcess::execute(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "ro", "none", folder}) != 0)
            QSKIP("a read-only file system cannot be mounted here (no privilege to mount)");
        const Run run = Quorrin({"--export", folder});
        // Unmounted before the checks, because a failing QCOMPARE returns at once and would leave
        // the mount inside a folder that QTemporaryDir has to remove.
        QProcess::execute(QStringLiteral("umount"), {folder});
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(QStringLiteral("Read-only file system")), qPrintable(run.err));
    }
};

// A QCoreApplication is enough: the tests only start processes and look at files, so they need no
// display.
QTEST_GUILESS_MAIN(TestHostileInput)
#include "tst_hostile_input.moc"
