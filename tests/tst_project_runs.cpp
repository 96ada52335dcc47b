// Runs into app projects one after another, as a team makes them: every run
// ends as one clean run would, a stop at any moment loses nothing, the
// user's work and every byte outside Quorrin's edits stay.
#include "project_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSet>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QXmlStreamReader>
#include <QtConcurrent>

#include <random>

using namespace project_fixture;

namespace {

const QString kLogo = QStringLiteral(QUORRIN_TEST_PICTURES "/png.png");
const QString kPhoto = QStringLiteral(QUORRIN_TEST_PICTURES "/jpeg.jpg");
const QString kRecordFile = QStringLiteral(".quorrin/project.json");

// The template, with the pictures of its own that real templates have where
// Quorrin's go: launcher icons, and a picture in Capacitor's splash set.
QString Template(const QString& fixture, const QString& parent)
{
    const QString project = parent + QStringLiteral("/template");
    CopyTree(QStringLiteral(QUORRIN_TEST_PROJECTS "/") + fixture, project);
    const auto put = [&](const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(project + u'/' + path).path());
        QFile file(project + u'/' + path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    };
    put(QStringLiteral("android/app/src/main/res/mipmap-mdpi/ic_launcher.png"), "the template's icon");
    put(QStringLiteral("android/app/src/main/res/mipmap-mdpi/ic_launcher_round.png"), "the template's round icon");
    if (fixture == u"capacitor")
        put(QStringLiteral("ios/App/App/Assets.xcassets/Splash.imageset/splash-2732x2732.png"), "the template's splash");
    return project;
}

// Which platform a file of the fixtures belongs to.
QString PlatformOf(const QString& path)
{
    if (path.startsWith(QStringLiteral("android/")))
        return QStringLiteral("android");
    if (path.startsWith(QStringLiteral("ios/")))
        return QStringLiteral("ios");
    return QStringLiteral("web");
}

QMap<QString, QByteArray> WithoutRecord(const QString& project)
{
    QMap<QString, QByteArray> files = Bytes(Tree(project));
    files.removeIf([](const auto& file) { return file.key().startsWith(QStringLiteral(".quorrin/")); });
    return files;
}

void Replace(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
}

// One run of a sequence: its options, or --remove.
using Options = QStringList;

Options RandomOptions(std::mt19937& random, bool hasWeb)
{
    const auto chance = [&](int percent) { return int(random() % 100) < percent; };
    Options options{"--main", kLogo};
    if (chance(50))
        options << "--icons";
    const int preset = int(random() % (hasWeb ? 6 : 5));
    if (preset == 3)
        options << "--preset" << "android";
    else if (preset == 4)
        options << "--preset" << "ios";
    else if (preset == 5)
        options << "--preset" << "web";
    if (chance(50))
        options << "--background" << kPhoto;
    else
        options << "--background-color" << (chance(50) ? "#203040" : "#F0E0D0");
    if (chance(30))
        options << "--dark-background-color" << "#101010";
    if (chance(20))
        options << "--branding" << kLogo;
    if (chance(15))
        options << "--nine-patch";
    return options;
}

// The parsers of tests/node, run by node.
Run Node(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("node"), QStringList{QStringLiteral(QUORRIN_TEST_NODE "/resave.js")} + arguments);
    if (!process.waitForFinished(60000))
        return {-1, QString(), QStringLiteral("timed out")};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

bool NodeTools()
{
    return QFileInfo::exists(QStringLiteral(QUORRIN_TEST_NODE "/node_modules/xcode/package.json"))
           && !QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty();
}

// project.pbxproj as Xcode saves it: each section's objects in the order
// of their identifiers.
QByteArray XcodeSorted(const QByteArray& pbxproj)
{
    QList<QByteArray> lines = pbxproj.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].startsWith("/* Begin PBX")
            || (!lines[i].contains("BuildFile section") && !lines[i].contains("FileReference section")))
            continue;
        qsizetype end = i + 1;
        while (end < lines.size() && !lines[end].startsWith("/* End "))
            ++end;
        std::sort(lines.begin() + i + 1, lines.begin() + end);
        i = end;
    }
    return lines.join('\n');
}

// What a file means to its world's parsers: a property list's or Xcode
// project's objects as read by node's packages (where they are), XML
// without the white space between its elements, other text as it is.
QByteArray Structure(const QString& path)
{
    if (NodeTools() && path.endsWith(QStringLiteral(".pbxproj")))
        return Node({"pbxproj-json", path}).out.toUtf8();
    if (NodeTools() && path.endsWith(QStringLiteral(".plist")))
        if (const Run read = Node({"plist-json", path}); read.code == 0)
            return read.out.toUtf8();
    QByteArray text = Read(path);
    text.replace("\r\n", "\n");
    static const QRegularExpression between(QStringLiteral(">\\s+<"));
    return QString::fromUtf8(text).replace(between, QStringLiteral("><")).simplified().toUtf8();
}

// Whether the file reads as its world's tools read it.
bool ReadsAsItsWorldReadsIt(const QString& path)
{
    if (path.endsWith(QStringLiteral(".pbxproj")))
        return !NodeTools() || Node({"pbxproj-json", path}).code == 0;
    if (path.endsWith(QStringLiteral(".html")))
        return true;
    QXmlStreamReader xml(Read(path));
    while (!xml.atEnd())
        xml.readNext();
    return !xml.hasError() && (!NodeTools() || !path.endsWith(QStringLiteral(".plist")) || Node({"plist-json", path}).code == 0);
}

QStringList CoveredBy(const Options& options, const QStringList& platforms)
{
    const qsizetype at = options.indexOf(QStringLiteral("--preset"));
    return at < 0 ? platforms : QStringList{options[at + 1]};
}

} // namespace

class TestProjectRuns : public QObject {
    Q_OBJECT

private slots:
    // Random sequences of runs with other options: after each, every
    // platform the run covers is what one run on the untouched template
    // makes, the others as they were; --check agrees; --remove gives back
    // the template.
    void sequencesConverge_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QStringList>("platforms");
        QTest::newRow("Capacitor") << "capacitor" << QStringList{"android", "ios", "web"};
        QTest::newRow("React Native") << "react-native" << QStringList{"android", "ios"};
        QTest::newRow("Expo") << "expo" << QStringList{"android", "ios"};
        QTest::newRow("Flutter") << "flutter" << QStringList{"android", "ios", "web"};
    }

    void sequencesConverge()
    {
        QFETCH(QString, fixture);
        QFETCH(QStringList, platforms);
        QTemporaryDir dir;
        const QString original = Template(fixture, dir.path());
        const QMap<QString, QByteArray> untouched = Bytes(Tree(original));
        constexpr unsigned kSeed = 20270104;
        std::mt19937 random(kSeed + unsigned(qHash(fixture)));
        QList<QList<Options>> sequences;
        for (int s = 0; s < 8; ++s) {
            QList<Options> sequence;
            const int length = 3 + int(random() % 3);
            for (int r = 0; r < length; ++r)
                sequence.append(r > 0 && random() % 8 == 0 ? Options{"--remove"}
                                                           : RandomOptions(random, platforms.contains("web")));
            sequences.append(sequence);
        }

        // What one run of each set of options makes on the untouched template.
        QSet<QString> distinct;
        for (const QList<Options>& sequence : sequences)
            for (const Options& options : sequence)
                distinct.insert(options.join(u'\x1f'));
        QMutex mutex;
        QMap<QString, std::optional<QMap<QString, QByteArray>>> single;
        QtConcurrent::blockingMap(QList<QString>(distinct.cbegin(), distinct.cend()), [&](const QString& key) {
            if (key == u"--remove")
                return;
            QTemporaryDir fresh;
            const QString project = fresh.path() + QStringLiteral("/app");
            CopyTree(original, project);
            const Run run = Quorrin(QStringList{"--project", project} + key.split(u'\x1f'));
            QMutexLocker lock(&mutex);
            single.insert(key, run.code == 0 ? std::optional(WithoutRecord(project)) : std::nullopt);
        });

        QStringList failures;
        QtConcurrent::blockingMap(sequences, [&](const QList<Options>& sequence) {
            QTemporaryDir work;
            const QString project = work.path() + QStringLiteral("/app");
            CopyTree(original, project);
            QString said;
            const auto fail = [&](const QString& what) {
                QMutexLocker lock(&mutex);
                failures << QStringLiteral("seed %1, %2\n  after: %3\n  %4").arg(kSeed).arg(fixture, said, what);
            };
            for (const Options& options : sequence) {
                said += QStringLiteral("\n    quorrin ") + options.join(u' ');
                const QMap<QString, QByteArray> before = WithoutRecord(project);
                const bool recorded = QFileInfo::exists(project + QStringLiteral("/.quorrin/project.json"));
                const Run run = Quorrin(QStringList{"--project", project} + options);
                if (options == Options{"--remove"}) {
                    if (recorded && (run.code != 0 || Bytes(Tree(project)) != untouched))
                        return fail(QStringLiteral("--remove did not give back the template: ") + run.err);
                    continue;
                }
                const std::optional<QMap<QString, QByteArray>> expected = single.value(options.join(u'\x1f'));
                if (!expected) { // refused: nothing changed
                    if (run.code == 0 || WithoutRecord(project) != before)
                        return fail(QStringLiteral("a refused run changed the project"));
                    continue;
                }
                if (run.code != 0)
                    return fail(QStringLiteral("the run failed: ") + run.err);
                const QStringList covered = CoveredBy(options, platforms);
                QMap<QString, QByteArray> want;
                for (auto it = before.cbegin(); it != before.cend(); ++it)
                    if (!covered.contains(PlatformOf(it.key())))
                        want.insert(it.key(), it.value());
                for (auto it = expected->cbegin(); it != expected->cend(); ++it)
                    if (covered.contains(PlatformOf(it.key())))
                        want.insert(it.key(), it.value());
                const QMap<QString, QByteArray> got = WithoutRecord(project);
                if (got != want) {
                    QStringList differ;
                    for (const QString& path : QSet<QString>(got.keyBegin(), got.keyEnd()) + QSet<QString>(want.keyBegin(), want.keyEnd()))
                        if (got.value(path) != want.value(path) || got.contains(path) != want.contains(path))
                            differ << path;
                    differ.sort();
                    return fail(QStringLiteral("differs from one run: ") + differ.mid(0, 6).join(QStringLiteral(", ")));
                }
                const Run check = Quorrin(QStringList{"--project", project, "--check"} + options);
                if (check.code != 0)
                    return fail(QStringLiteral("--check: ") + check.out);
            }
            if (QFileInfo::exists(project + QStringLiteral("/.quorrin"))) {
                const Run removal = Quorrin({"--project", project, "--remove"});
                if (removal.code != 0 || Bytes(Tree(project)) != untouched)
                    fail(QStringLiteral("the last --remove did not give back the template: ") + removal.err);
            }
        });
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    }

    // Killed before any of its renames or removals, a run that changes
    // another run's work, or a removal, loses nothing: the next run ends
    // as one clean run would, and --remove gives back the template.
    void killedAnywhere_data()
    {
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("killed"); // the run stopped
        const QStringList picture{"--main", kLogo, "--background", kLogo};
        const QStringList colour{"--main", kLogo, "--background-color", "#203040", "--icons"};
        QTest::newRow("a run") << picture << colour;
        QTest::newRow("a removal") << colour << QStringList{"--remove"};
    }

    void killedAnywhere()
    {
#ifndef QUORRIN_KILL_SHIM
        QSKIP("The kill shim is not built beside AddressSanitizer.");
#else
        QFETCH(QStringList, first);
        QFETCH(QStringList, killed);
        QTemporaryDir dir;
        const QString original = Template(QStringLiteral("capacitor"), dir.path());
        const QMap<QString, QByteArray> untouched = Bytes(Tree(original));
        const QString started = dir.path() + QStringLiteral("/started");
        CopyTree(original, started);
        QCOMPARE(Quorrin(QStringList{"--project", started} + first).code, 0);
        const bool removal = killed == QStringList{"--remove"};
        const QStringList again = removal ? first : killed; // what the next run is
        const QString fresh = dir.path() + QStringLiteral("/fresh");
        CopyTree(original, fresh);
        QCOMPARE(Quorrin(QStringList{"--project", fresh} + again).code, 0);
        const QMap<QString, QByteArray> oneRun = WithoutRecord(fresh);

        QMutex mutex;
        QStringList failures;
        int points = 0;
        // In rounds of points until one where the run ran to its end.
        for (int round = 0; round < 40; ++round) {
            QList<int> at;
            for (int n = round * 16 + 1; n <= round * 16 + 16; ++n)
                at.append(n);
            std::atomic<bool> finished{false};
            QtConcurrent::blockingMap(at, [&](int n) {
                QTemporaryDir work;
                const QString project = work.path() + QStringLiteral("/app");
                CopyTree(started, project);
                const Run stopped = Quorrin(QStringList{"--project", project} + killed, QString(),
                                            {{"LD_PRELOAD", QUORRIN_KILL_SHIM}, {"QUORRIN_KILL_AT", QString::number(n)}});
                if (!stopped.crashed) {
                    finished = true;
                    return;
                }
                const auto fail = [&](const QString& what) {
                    QMutexLocker lock(&mutex);
                    failures << QStringLiteral("killed at %1: %2").arg(n).arg(what);
                };
                // The next run, then a removal; or, after a removal, the
                // removal again.
                const Run next = Quorrin(QStringList{"--project", project} + (removal ? killed : again));
                if (next.code != 0)
                    return fail(QStringLiteral("the next run failed: ") + next.err);
                if (!removal && WithoutRecord(project) != oneRun)
                    return fail(QStringLiteral("the next run does not end as one run would"));
                if (!removal && Quorrin({"--project", project, "--remove"}).code != 0)
                    return fail(QStringLiteral("--remove failed"));
                if (Bytes(Tree(project)) != untouched)
                    return fail(QStringLiteral("--remove did not give back the template"));
            });
            points = round * 16 + 16;
            if (finished)
                break;
        }
        QVERIFY2(points > 16, "too few points: the shim stops nothing");
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
#endif
    }

    // What the user did after a run, or a file Quorrin cannot edit without
    // changing other bytes: the next run and --remove refuse, naming it, and
    // change nothing.
    void refused_data()
    {
        QTest::addColumn<bool>("afterRun"); // the change is made after a first run
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("contents"); // "link:" + target makes a link
        QTest::addColumn<QString>("named");
        const QString styles = QStringLiteral("android/app/src/main/res/values/styles.xml");
        QTest::newRow("a picture replaced by hand")
            << true << "android/app/src/main/res/drawable-xxhdpi/quorrin_splash_icon.png" << QByteArray("my own icon")
            << "\"android/app/src/main/res/drawable-xxhdpi/quorrin_splash_icon.png\" was changed since Quorrin wrote it";
        QTest::newRow("a theme of Quorrin's changed by hand")
            << true << "ios/App/App/Assets.xcassets/QuorrinSplashBackground.colorset/Contents.json"
            << QByteArray("{\"colors\": []}") << "QuorrinSplashBackground.colorset/Contents.json\" was changed";
        QTest::newRow("a record naming another file")
            << true << ".quorrin/project.json" << QByteArray("package.json") << "names \"package.json\", which is no file";
        QTest::newRow("a page in UTF-16") << false << "index.html" << QByteArray("\xff\xfe<\0h\0", 6) << "UTF-16";
        QTest::newRow("styles that are a link") << false << styles << QByteArray("link:shared-styles.xml")
                                                << "is a symbolic link";
        QTest::newRow("an Info.plist outside the project")
            << false << "ios/App/App.xcodeproj/project.pbxproj"
            << QByteArray("replace:INFOPLIST_FILE = App/Info.plist;\nINFOPLIST_FILE = ../../../outside/Info.plist;")
            << "outside the project";
    }

    void refused()
    {
        QFETCH(bool, afterRun);
        QFETCH(QString, file);
        QFETCH(QByteArray, contents);
        QFETCH(QString, named);
        QTemporaryDir dir;
        const QString project = Template(QStringLiteral("capacitor"), dir.path());
        const QStringList first{"--main", kLogo, "--background-color", "#203040"};
        if (afterRun)
            QCOMPARE(Quorrin(QStringList{"--project", project} + first).code, 0);
        const QString path = project + u'/' + file;
        if (contents.startsWith("link:")) {
            const QString target = dir.path() + u'/' + QString::fromUtf8(contents.mid(5));
            QVERIFY(QFile::rename(path, target));
            QVERIFY(QFile::link(target, path));
        } else if (contents.startsWith("replace:")) {
            const QList<QByteArray> parts = contents.mid(8).split('\n');
            QByteArray text = Read(path);
            QVERIFY(text.contains(parts[0]));
            Replace(path, text.replace(parts[0], parts[1]));
            QDir().mkpath(dir.path() + QStringLiteral("/outside"));
            QFile::copy(project + QStringLiteral("/ios/App/App/Info.plist"), dir.path() + QStringLiteral("/outside/Info.plist"));
        } else if (file == kRecordFile) {
            QJsonObject record = QJsonDocument::fromJson(Read(path)).object();
            QJsonArray files = record[QStringLiteral("files")].toArray();
            QJsonObject entry = files[0].toObject();
            entry[QStringLiteral("path")] = QString::fromUtf8(contents);
            files[0] = entry;
            record[QStringLiteral("files")] = files;
            Replace(path, QJsonDocument(record).toJson());
            Replace(project + QStringLiteral("/package.json"), "{}");
        } else {
            Replace(path, contents);
        }
        const QMap<QString, QByteArray> before = Bytes(Tree(project));
        QList<QStringList> runs{QStringList{"--main", kLogo, "--background-color", "#405060", "--dry-run"},
                                QStringList{"--main", kLogo, "--background-color", "#405060"}};
        if (afterRun)
            runs << QStringList{"--remove", "--dry-run"} << QStringList{"--remove"};
        for (const QStringList& options : runs) {
            const Run run = Quorrin(QStringList{"--project", project} + options);
            QVERIFY2(run.code == 1, qPrintable(options.join(u' ') + QStringLiteral(": ") + run.out.left(300)));
            QVERIFY2(run.err.contains(named), qPrintable(options.join(u' ') + QStringLiteral(": ") + run.err));
            QCOMPARE(Bytes(Tree(project)), before);
        }
    }

    // A picture of Quorrin's that the user replaced and keeps with --keep:
    // later runs and --remove leave it; deleted, Quorrin writes it again.
    void keepsTheUsersVersion()
    {
        QTemporaryDir dir;
        const QString project = Template(QStringLiteral("capacitor"), dir.path());
        const QStringList options{"--main", kLogo, "--background-color", "#203040"};
        QCOMPARE(Quorrin(QStringList{"--project", project} + options).code, 0);
        const QString picture = project + QStringLiteral("/android/app/src/main/res/drawable-hdpi/quorrin_splash_icon.png");
        Replace(picture, "my own");
        const QStringList other{"--main", kLogo, "--background-color", "#405060"};
        QCOMPARE(Quorrin(QStringList{"--project", project} + other).code, 1);
        const Run kept = Quorrin(QStringList{"--project", project, "--keep", picture} + other);
        QVERIFY2(kept.code == 0, qPrintable(kept.err));
        QCOMPARE(Read(picture), QByteArray("my own"));
        QCOMPARE(Quorrin(QStringList{"--project", project, "--check"} + other).code, 0);
        QCOMPARE(Quorrin(QStringList{"--project", project} + options).code, 0); // kept without saying so again
        QCOMPARE(Read(picture), QByteArray("my own"));
        QVERIFY(QFile::remove(picture));
        QCOMPARE(Quorrin(QStringList{"--project", project} + options).code, 0);
        QVERIFY(Read(picture).startsWith("\x89PNG"));
        const Run wrong = Quorrin(QStringList{"--project", project, "--keep", project + QStringLiteral("/index.html")} + options);
        QCOMPARE(wrong.code, 2);
        QVERIFY2(wrong.err.contains(QStringLiteral("no file Quorrin wrote")), qPrintable(wrong.err));
    }

    // --check names what stands otherwise than a run would leave it: a
    // missing file, a picture changed by hand, a name that leads nowhere.
    void checkNamesTheDifference_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("contents"); // empty: removed
        QTest::addColumn<QStringList>("named");
        QTest::newRow("the storyboard removed")
            << "ios/HelloWorld/QuorrinLaunchScreen.storyboard" << QByteArray()
            << QStringList{"QuorrinLaunchScreen.storyboard is missing",
                           "Info.plist names \"QuorrinLaunchScreen.storyboard\", which is not in the project"};
        QTest::newRow("a picture painted over") << "android/app/src/main/res/drawable-xxhdpi/quorrin_splash_icon.png"
                                                << QByteArray("painted") << QStringList{"quorrin_splash_icon.png is not current"};
    }

    void checkNamesTheDifference()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, contents);
        QFETCH(QStringList, named);
        QTemporaryDir dir;
        const QString project = Template(QStringLiteral("react-native"), dir.path());
        const QStringList options{"--main", kLogo, "--background", kPhoto};
        QCOMPARE(Quorrin(QStringList{"--project", project} + options).code, 0);
        if (contents.isEmpty())
            QVERIFY(QFile::remove(project + u'/' + file));
        else
            Replace(project + u'/' + file, contents);
        const Run check = Quorrin(QStringList{"--project", project, "--check", "--json"} + options);
        QCOMPARE(check.code, 1);
        const QJsonArray problems = QJsonDocument::fromJson(check.out.toUtf8())[QStringLiteral("problems")].toArray();
        for (const QString& problem : named) {
            bool found = false;
            for (const QJsonValue& value : problems)
                found |= value.toString().contains(problem);
            QVERIFY2(found, qPrintable(problem + QStringLiteral(" in ") + check.out));
        }
    }

    // Every byte outside Quorrin's edits stays: another encoding, a byte
    // order mark, CR LF line ends, no final line end; run and removed, the
    // file is as it was.
    void otherBytesKept_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("from"); // what of the template's file is replaced
        QTest::addColumn<QByteArray>("to");
        QTest::newRow("a Latin-1 page") << "index.html" << QByteArray("<title>") << QByteArray("<title>Caf\xe9 \xa9 ");
        QTest::newRow("styles with a byte order mark") << "android/app/src/main/res/values/styles.xml" << QByteArray("<?xml")
                                                       << QByteArray("\xef\xbb\xbf<?xml");
        QTest::newRow("a CR LF property list") << "ios/App/App/Info.plist" << QByteArray("\n") << QByteArray("\r\n");
        QTest::newRow("a byte order mark before Latin-1") << "index.html" << QByteArray("<!DOCTYPE html>")
                                                         << QByteArray("\xef\xbb\xbf<!DOCTYPE html><!-- \xe9 -->");
        QTest::newRow("two byte order marks") << "index.html" << QByteArray("<!DOCTYPE html>")
                                              << QByteArray("\xef\xbb\xbf\xef\xbb\xbf<!DOCTYPE html>");
        QTest::newRow("a page without a last line end") << "index.html" << QByteArray("</html>\n") << QByteArray("</html>");
    }

    void otherBytesKept()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QTemporaryDir dir;
        const QString project = Template(QStringLiteral("capacitor"), dir.path());
        const QString path = project + u'/' + file;
        QByteArray changed = Read(path);
        QVERIFY(changed.contains(from));
        changed.replace(from, to);
        Replace(path, changed);
        const QMap<QString, QByteArray> before = Bytes(Tree(project));
        const Run run = Quorrin({"--project", project, "--main", kLogo, "--background", kLogo});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        const QByteArray wired = Read(path);
        QVERIFY2(wired.contains("Quorrin"), wired.constData());
        if (to.contains('\xe9'))
            QVERIFY(wired.contains(to));
        if (to.startsWith("\xef\xbb\xbf"))
            QVERIFY(wired.startsWith(to));
        if (to == "\r\n")
            QCOMPARE(wired.count("\r\n"), wired.count('\n'));
        QCOMPARE(Quorrin({"--project", project, "--remove"}).code, 0);
        QCOMPARE(Bytes(Tree(project)), before);
    }

    // A file that an IDE or a tool saved again after a run: the next run
    // with other options finds Quorrin's edits by what they mean, updates
    // them once, and --remove takes them out, the file as the tool left it.
    void savedAgain_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("resave"); // "node:KIND" for tests/node/resave.js KIND, or "indent"
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("second");
        QTest::addColumn<QString>("once"); // what the second run's file holds once
        const QStringList picture{"--main", kLogo, "--background", kPhoto};
        const QStringList colour{"--main", kLogo, "--background-color", "#203040"};
        QTest::newRow("project.pbxproj by the xcode package")
            << "react-native" << "ios/HelloWorld.xcodeproj/project.pbxproj" << "node:pbxproj" << picture
            << (picture + QStringList{"--dark-background-color", "#000000"}) << "QuorrinLaunchScreen.storyboard in Resources */ = {";
        QTest::newRow("project.pbxproj sorted by Xcode, then taken out")
            << "capacitor" << "ios/App/App.xcodeproj/project.pbxproj" << "sort" << picture << colour << QString();
        QTest::newRow("Info.plist built again") << "react-native" << "ios/HelloWorld/Info.plist" << "node:plist" << colour
                                                << picture << "<string>QuorrinLaunchScreen</string>";
        QTest::newRow("styles re-indented with CR LF") << "capacitor" << "android/app/src/main/res/values/styles.xml"
                                                       << "indent" << colour
                                                       << (colour + QStringList{"--icon-background-color", "#FFFFFF"})
                                                       << "windowSplashScreenIconBackgroundColor";
        QTest::newRow("the page re-indented") << "capacitor" << "index.html" << "indent" << colour << picture
                                              << "apple-splash-1320-2868.png";
    }

    void savedAgain()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, file);
        QFETCH(QString, resave);
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        QFETCH(QString, once);
        const bool node = resave.startsWith(QStringLiteral("node:"));
        if (node && !NodeTools())
            QSKIP("node or the packages of tests/node are missing: scripts/install-deps --test installs them");
        QTemporaryDir dir;
        const QString project = Template(fixture, dir.path());
        const QString path = project + u'/' + file;
        QCOMPARE(Quorrin(QStringList{"--project", project} + first).code, 0);
        const auto saveAgain = [&](const QString& target) {
            if (node) {
                QCOMPARE(Node({resave.mid(5), target}).code, 0);
            } else if (resave == u"sort") {
                Replace(target, XcodeSorted(Read(target)));
            } else {
                QByteArray text = Read(target);
                text.replace("\r\n", "\n").replace("    ", "  ").replace("\n", "\r\n");
                Replace(target, text);
            }
        };
        saveAgain(path);

        const Run run = Quorrin(QStringList{"--project", project} + second);
        QVERIFY2(run.code == 0, qPrintable(run.err));
        const QByteArray wired = Read(path);
        if (!once.isEmpty())
            QVERIFY2(wired.count(once.toUtf8()) == 1, wired.constData());
        QVERIFY(ReadsAsItsWorldReadsIt(path));

        QVERIFY2(Quorrin({"--project", project, "--remove"}).code == 0, qPrintable(run.err));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("untouched")));
        const QString untouched = dir.path() + QStringLiteral("/untouched/") + QFileInfo(file).fileName();
        QVERIFY(QFile::copy(QStringLiteral(QUORRIN_TEST_PROJECTS "/") + fixture + u'/' + file, untouched));
        QFile::setPermissions(untouched, QFile::ReadOwner | QFile::WriteOwner);
        saveAgain(untouched);
        QCOMPARE(Structure(path), Structure(untouched));
    }

    // A teammate's clone without .quorrin: a run recognises Quorrin's own
    // files and marked edits, and ends as the first run did.
    void cloneWithoutRecord()
    {
        QTemporaryDir dir;
        const QString project = Template(QStringLiteral("capacitor"), dir.path());
        const QStringList options{"--main", kLogo, "--background", kPhoto, "--icons"};
        const Run first = Quorrin(QStringList{"--project", project} + options);
        QVERIFY2(first.code == 0, qPrintable(first.err));
        QVERIFY2(first.out.contains(QStringLiteral("Made .quorrin/: commit it with the project")), qPrintable(first.out));
        QVERIFY(QFileInfo::exists(project + QStringLiteral("/.quorrin/README.md")));
        const QMap<QString, QByteArray> wired = WithoutRecord(project);
        QVERIFY(QDir(project + QStringLiteral("/.quorrin")).removeRecursively());
        const Run clone = Quorrin(QStringList{"--project", project} + options);
        QVERIFY2(clone.code == 0, qPrintable(clone.err));
        QCOMPARE(WithoutRecord(project), wired);
        QCOMPARE(Quorrin(QStringList{"--project", project, "--check"} + options).code, 0);
    }
};

QTEST_GUILESS_MAIN(TestProjectRuns)
#include "tst_project_runs.moc"
