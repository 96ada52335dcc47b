// Runs into app projects one after another, as a team makes them: every run
// ends as one clean run would, a stop at any moment loses nothing, a clone
// without Quorrin's record carries on.
#include "project_fixture.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSet>
#include <QTest>
#include <QtConcurrent>

#include <random>

using namespace project_fixture;

namespace {


// One run of a sequence: its options, or --remove.
using Options = QStringList;

// Makes the options of one run, each decided by a draw from the generator it is given. The
// sequences depend on the number and order of these draws: adding or moving one changes whatever
// follows it under the same seed.
Options RandomOptions(std::mt19937& random, bool hasWeb)
{
    // The remainder is 0 to 99, so chance(30) holds for 0 to 29.
    const auto chance = [&](int percent) { return int(random() % 100) < percent; };
    Options options{"--main", kLogo};
    if (chance(50))
        options << "--icons";
    // 0 to 2 add no preset, so the run covers every platform: three cases of six, or of five
    // without web. The value 5 cannot come up without web, so no run asks for a platform that the
    // fixture lacks.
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


// The platforms that a run may touch: the one named after --preset, or all of them without it.
// RandomOptions() puts a value after the flag in each case, so at + 1 is in range.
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
        // These names have to be the ones PlatformOf() gives for a path, as the two are compared
        // to decide which files a run covers. "web" also allows the web preset.
        QTest::addColumn<QStringList>("platforms");
        QTest::newRow("Capacitor") << "capacitor" << QStringList{"android", "ios", "web"};
        QTest::newRow("React Native") << "react-native" << QStringList{"android", "ios"};
        QTest::newRow("Expo") << "expo" << QStringList{"android", "ios"};
        QTest::newRow("Expo, native folders generated") << "expo-cng" << QStringList{"expo"};
        QTest::newRow("Flutter") << "flutter" << QStringList{"android", "ios", "web"};
    }

    void sequencesConverge()
    {
        QFETCH(QString, fixture);
        QFETCH(QStringList, platforms);
        QTemporaryDir dir;
        const QString original = Template(fixture, dir.path());
        const QMap<QString, QByteArray> untouched = Bytes(Tree(original));
        constexpr unsigned kSeed = 4711;
        // The template's name hashed with seed 0, not Qt's seed for this
        // process: the same sequences come up every time.
        std::mt19937 random(kSeed + unsigned(qHash(fixture, 0)));
        QList<QList<Options>> sequences;
        for (int s = 0; s < 8; ++s) {
            QList<Options> sequence;
            // Three to five runs, in each of eight sequences.
            const int length = 3 + int(random() % 3);
            for (int r = 0; r < length; ++r)
                sequence.append(r > 0 && random() % 8 == 0 ? Options{"--remove"}
                                                           : RandomOptions(random, platforms.contains("web")));
            sequences.append(sequence);
        }

        // What one run of each set of options makes on the untouched template.
        QSet<QString> distinct;
        // A set, so options that come up in several sequences are run only once. They are joined
        // with U+001F because a path may hold spaces, and splitting at that character gives back
        // the same list.
        for (const QList<Options>& sequence : sequences)
            for (const Options& options : sequence)
                distinct.insert(options.join(u'\x1f'));
        QMutex mutex;
        // By joined options: the files that a single run leaves, or nullopt where Quorrin refuses
        // the options.
        QMap<QString, std::optional<QMap<QString, QByteArray>>> single;
        QtConcurrent::blockingMap(QList<QString>(distinct.cbegin(), distinct.cend()), [&](const QString& key) {
            if (key == u"--remove")
                return;
            QTemporaryDir fresh;
            const QString project = fresh.path() + QStringLiteral("/app");
            CopyTree(original, project);
            const Run run = Quorrin(QStringList{"--project", project} + key.split(u'\x1f'));
            // Locked after the run, so the runs go on side by side and just the insertion waits.
            // The map is complete when blockingMap() returns, and the sequences below read it
            // without the lock.
            QMutexLocker lock(&mutex);
            single.insert(key, run.code == 0 ? std::optional(WithoutRecord(project)) : std::nullopt);
        });

        QStringList failures;
        // The sequences run side by side, each in its own directory; the runs within one stay in
        // order, since each builds on the last.
        QtConcurrent::blockingMap(sequences, [&](const QList<Options>& sequence) {
            QTemporaryDir work;
            const QString project = work.path() + QStringLiteral("/app");
            CopyTree(original, project);
            QString said;
            // Collects the failure with the commands so far, enough to repeat it by hand. The
            // sequences share the list, hence the lock. Callers return with it, as later runs
            // would start from a wrong state.
            const auto fail = [&](const QString& what) {
                QMutexLocker lock(&mutex);
                failures << QStringLiteral("seed %1, %2\n  after: %3\n  %4").arg(kSeed).arg(fixture, said, what);
            };
            for (const Options& options : sequence) {
                said += QStringLiteral("\n    quorrin ") + options.join(u' ');
                const QMap<QString, QByteArray> before = WithoutRecord(project);
                // Noted before the run, because --remove takes the record away. A removal that had
                // no record to start from is not judged.
                const bool recorded = QFileInfo::exists(project + QStringLiteral("/.quorrin/project.json"));
                const Run run = Quorrin(QStringList{"--project", project} + options);
                if (options == Options{"--remove"}) {
                    // The whole tree is compared here, the record included, so nothing of .quorrin
                    // may be left either.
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
                // What should stand now is put together from two states: files of platforms the
                // run does not cover as they were before it, and covered ones as a single run
                // makes them. After a run for all, one with "--preset ios" takes ios from the
                // single run and android from before.
                for (auto it = before.cbegin(); it != before.cend(); ++it)
                    if (!covered.contains(PlatformOf(it.key())))
                        want.insert(it.key(), it.value());
                for (auto it = expected->cbegin(); it != expected->cend(); ++it)
                    if (covered.contains(PlatformOf(it.key())))
                        want.insert(it.key(), it.value());
                const QMap<QString, QByteArray> got = WithoutRecord(project);
                if (got != want) {
                    QStringList differ;
                    // Goes through the paths of both sides, to find files that are missing as well
                    // as ones too many. contains() is asked too, since value() gives the same
                    // empty bytes for a missing file as for an empty one.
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
            // Where the sequence ended in a removal there is no record and nothing left to take
            // out.
            if (QFileInfo::exists(project + QStringLiteral("/.quorrin"))) {
                const Run removal = Quorrin({"--project", project, "--remove"});
                if (removal.code != 0 || Bytes(Tree(project)) != untouched)
                    fail(QStringLiteral("the last --remove did not give back the template: ") + removal.err);
            }
        });
        // The workers only collect text; the check itself is made here, where a failing QVERIFY2
        // leaves the test function.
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
        // One project with the first run done is the start for all points; each gets a copy of it.
        const QString started = dir.path() + QStringLiteral("/started");
        CopyTree(original, started);
        QCOMPARE(Quorrin(QStringList{"--project", started} + first).code, 0);
        const bool removal = killed == QStringList{"--remove"};
        // After a stopped run the same run is repeated, and has to end as it would on the
        // untouched template. A stopped removal is repeated as a removal, so the comparison with
        // one run does not apply to it.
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
            // Atomic, as several workers may set it at once. The round's other points are still
            // tried to the end.
            std::atomic<bool> finished{false};
            QtConcurrent::blockingMap(at, [&](int n) {
                QTemporaryDir work;
                const QString project = work.path() + QStringLiteral("/app");
                CopyTree(started, project);
                // The dynamic loader puts the shim into the Quorrin process alone, and n tells it
                // at which point to stop that process.
                const Run stopped = Quorrin(QStringList{"--project", project} + killed, QString(),
                                            {{"LD_PRELOAD", QUORRIN_KILL_SHIM}, {"QUORRIN_KILL_AT", QString::number(n)}});
                // Ran to its end, so n lies past the last point: there is nothing to recover from,
                // and no further round is needed.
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
                // Compares every file, so a temporary one left behind by the stopped run would be
                // found too.
                if (Bytes(Tree(project)) != untouched)
                    return fail(QStringLiteral("--remove did not give back the template"));
            });
            points = round * 16 + 16;
            if (finished)
                break;
        }
        // Were the shim not at work, point 1 would already run to its end, the first round would
        // be the last, and points would be 16.
        QVERIFY2(points > 16, "too few points: the shim stops nothing");
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
#endif
    }

    // A teammate's clone without .quorrin: a run recognises Quorrin's own
    // files and marked edits, and ends as the first run did.
    void cloneWithoutRecord_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("Capacitor") << "capacitor";
        QTest::newRow("React Native, its own launch theme") << "react-native";
    }

    void cloneWithoutRecord()
    {
        QFETCH(QString, fixture);
        QTemporaryDir dir;
        const QString project = Template(fixture, dir.path());
        const QStringList options{"--main", kLogo, "--background", kPhoto, "--icons"};
        const Run first = Quorrin(QStringList{"--project", project} + options);
        QVERIFY2(first.code == 0, qPrintable(first.err));
        QVERIFY2(first.out.contains(QStringLiteral("Made .quorrin/: commit it with the project")), qPrintable(first.out));
        QVERIFY(QFileInfo::exists(project + QStringLiteral("/.quorrin/README.md")));
        // Left out of the comparison is the record, which the next step deletes and the second run
        // makes anew.
        const QMap<QString, QByteArray> wired = WithoutRecord(project);
        QVERIFY(QDir(project + QStringLiteral("/.quorrin")).removeRecursively());
        const Run clone = Quorrin(QStringList{"--project", project} + options);
        QVERIFY2(clone.code == 0, qPrintable(clone.err));
        // Edits that were not recognised would be made a second time or refused, and either would
        // show here or in the code above.
        QCOMPARE(WithoutRecord(project), wired);
        // The record made anew has to serve --check as the first one would.
        QCOMPARE(Quorrin(QStringList{"--project", project, "--check"} + options).code, 0);
    }
};

// The tests start other processes and compare files, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestProjectRuns)
#include "tst_project_runs.moc"
