// What stands in an app project besides Quorrin's work after a run: the
// user's changes to Quorrin's files, a file saved again by an IDE or a
// tool, bytes in other encodings. Kept, refused by name, or found again.
#include "project_fixture.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QXmlStreamReader>

#include <cmath>

using namespace project_fixture;

namespace {

// The parsers of tests/node, run by node.
Run Node(const QStringList& arguments)
{
    // The script's path goes in front of the arguments, so a caller passes a kind such as
    // "plist-json" first and the file after it.
    QProcess process;
    process.start(QStringLiteral("node"), QStringList{QStringLiteral(QUORRIN_TEST_NODE "/resave.js")} + arguments);
    // waitForFinished is false after 60 seconds and also when node could not be started; both give
    // code -1, which the callers that compare the code with 0 take as a failure.
    if (!process.waitForFinished(60000))
        return {-1, QString(), QStringLiteral("timed out")};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Looks for the xcode package alone, as the sign that the packages of tests/node are installed,
// and for node on the PATH. Where it is false, the "node:" rows of savedAgain are skipped, and the
// two readers below fall back to weaker checks: a pbxproj is accepted unread, a property list is
// read as plain XML.
bool NodeTools()
{
    return QFileInfo::exists(QStringLiteral(QUORRIN_TEST_NODE "/node_modules/xcode/package.json"))
           && !QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty();
}

// project.pbxproj as Xcode saves it: each section's objects in the order
// of their identifiers.
QByteArray XcodeSorted(const QByteArray& pbxproj)
{
    // Splitting and joining at the same byte keeps a last line end: "a\n" becomes "a" and "", and
    // joins to "a\n" again.
    QList<QByteArray> lines = pbxproj.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Two sections are sorted, PBXBuildFile and PBXFileReference. Whole lines are compared,
        // which works where an object is one line that starts with its identifier; objects over
        // several lines would be torn apart.
        if (!lines[i].startsWith("/* Begin PBX")
            || (!lines[i].contains("BuildFile section") && !lines[i].contains("FileReference section")))
            continue;
        // The range to sort runs from the line after the Begin marker up to, but without, the End
        // marker, so both markers stay in place.
        qsizetype end = i + 1;
        while (end < lines.size() && !lines[end].startsWith("/* End "))
            ++end;
        std::sort(lines.begin() + i + 1, lines.begin() + end);
        // Goes on from the End marker, so that sorted lines are not looked at again. Without a
        // marker, end is lines.size() and the loop ends.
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
    // A property list that node cannot read falls through to the comparison as text at the end.
    if (NodeTools() && path.endsWith(QStringLiteral(".plist")))
        if (const Run read = Node({"plist-json", path}); read.code == 0)
            return read.out.toUtf8();
    // Two forms are joined because neither is enough. QJsonObject sorts its keys, so the compact
    // form shows values but not their order; the raw text without its white space shows the order
    // but loses spaces inside strings. {"b": 1, "a": 2} gives {"a":2,"b":1}{"b":1,"a":2}.
    if (path.endsWith(QStringLiteral(".json"))) // its values and their order, not its white space
        return QJsonDocument::fromJson(Read(path)).toJson(QJsonDocument::Compact) + Read(path).simplified().replace(" ", "");
    QByteArray text = Read(path);
    text.replace("\r\n", "\n");
    // Static, so the pattern is compiled once. It takes out white space that holds no text, "<a>\n
    // <b>" becoming "<a><b>"; simplified() then shortens the runs left inside text to one space,
    // so a new indentation makes no difference.
    static const QRegularExpression between(QStringLiteral(">\\s+<"));
    return QString::fromUtf8(text).replace(between, QStringLiteral("><")).simplified().toUtf8();
}

// Whether the file reads as its world's tools read it.
bool ReadsAsItsWorldReadsIt(const QString& path)
{
    // Without node there is nothing here to read a pbxproj with, so it passes.
    if (path.endsWith(QStringLiteral(".pbxproj")))
        return !NodeTools() || Node({"pbxproj-json", path}).code == 0;
    // HTML need not be well-formed XML, a tag may stay open for one, so the XML reader below would
    // refuse good pages.
    if (path.endsWith(QStringLiteral(".html")))
        return true;
    // A file that does not parse gives a null document, which is no object either, so this covers
    // both bad JSON and a wrong top level.
    if (path.endsWith(QStringLiteral(".json")))
        return QJsonDocument::fromJson(Read(path)).isObject();
    QXmlStreamReader xml(Read(path));
    // An error also makes atEnd() true, so the loop ends on broken XML as well, and hasError()
    // then tells the two ends apart.
    while (!xml.atEnd())
        xml.readNext();
    return !xml.hasError() && (!NodeTools() || !path.endsWith(QStringLiteral(".plist")) || Node({"plist-json", path}).code == 0);
}

} // namespace

// Each test works on its own copy of a template in a temporary directory, so the tests share no
// state and may run in any order. Quorrin is run as a command and judged by its exit code, its
// messages and the bytes it leaves: 0 is success, 1 a refusal or a difference found, 2 a wrong
// argument.
class TestProjectEdits : public QObject {
    Q_OBJECT

private slots:
    // What the user did after a run, or a file Quorrin cannot edit without
    // changing other bytes: the next run and --remove refuse, naming it, and
    // change nothing.
    void refused_data()
    {
        QTest::addColumn<bool>("afterRun"); // the change is made after a first run
        QTest::addColumn<QString>("file");
        // refused() reads this column in four ways, tried in this order: "link:" and a target,
        // "replace:" with the old and new text on two lines, a path to put into the record when
        // the file is the record, and otherwise the file's whole new contents.
        QTest::addColumn<QByteArray>("contents"); // "link:" + target makes a link
        QTest::addColumn<QString>("named");
        QTest::addColumn<QString>("fixture");
        const QString styles = QStringLiteral("android/app/src/main/res/values/styles.xml");
        QTest::newRow("a picture replaced by hand")
            << true << "android/app/src/main/res/drawable-xxhdpi/quorrin_splash_icon.png" << QByteArray("my own icon")
            << "\"android/app/src/main/res/drawable-xxhdpi/quorrin_splash_icon.png\" was changed since Quorrin wrote it"
            << QStringLiteral("capacitor");
        QTest::newRow("a theme of Quorrin's changed by hand")
            << true << "ios/App/App/Assets.xcassets/QuorrinSplashBackground.colorset/Contents.json"
            << QByteArray("{\"colors\": []}") << "QuorrinSplashBackground.colorset/Contents.json\" was changed" << QStringLiteral("capacitor");
        QTest::newRow("a record naming another file")
            << true << ".quorrin/project.json" << QByteArray("package.json") << "names \"package.json\", which is no file"
            << QStringLiteral("capacitor");
        // The length is given because the text holds zero bytes, at the first of which a
        // QByteArray made from the bare literal would end. Six bytes: the mark FF FE, then "<" and
        // "h" with a zero byte after each.
        QTest::newRow("a page in UTF-16")
            << false << "index.html" << QByteArray("\xff\xfe<\0h\0", 6) << "UTF-16" << QStringLiteral("capacitor");
        QTest::newRow("styles that are a link") << false << styles << QByteArray("link:shared-styles.xml")
                                                << "is a symbolic link" << QStringLiteral("capacitor");
        // The path counts from ios/App, so three steps up lead out of the project to the folder
        // beside it, where refused() puts a copy of Info.plist.
        QTest::newRow("an Info.plist outside the project")
            << false << "ios/App/App.xcodeproj/project.pbxproj"
            << QByteArray("replace:INFOPLIST_FILE = App/Info.plist;\nINFOPLIST_FILE = ../../../outside/Info.plist;")
            << "outside the project" << QStringLiteral("capacitor");
        QTest::newRow("an Expo app's app.json that is a link")
            << false << "app.json" << QByteArray("link:shared-app.json") << "is a symbolic link" << QStringLiteral("expo-cng");
    }

    void refused()
    {
        QFETCH(bool, afterRun);
        QFETCH(QString, file);
        QFETCH(QByteArray, contents);
        QFETCH(QString, named);
        QFETCH(QString, fixture);
        QTemporaryDir dir;
        const QString project = Template(fixture, dir.path());
        const QStringList first{"--main", kLogo, "--background-color", "#203040"};
        // In the other rows the project has no record yet, and the very first run has to refuse.
        if (afterRun)
            QCOMPARE(Quorrin(QStringList{"--project", project} + first).code, 0);
        const QString path = project + u'/' + file;
        if (contents.startsWith("link:")) {
            const QString target = dir.path() + u'/' + QString::fromUtf8(contents.mid(5));
            // The file is moved and then linked to, so its contents can still be read through the
            // link: a refusal is about the link, not about a missing file.
            QVERIFY(QFile::rename(path, target));
            QVERIFY(QFile::link(target, path));
        } else if (contents.startsWith("replace:")) {
            // mid(8) drops "replace:". The line end parts old from new, so neither text can hold
            // one itself.
            const QList<QByteArray> parts = contents.mid(8).split('\n');
            QByteArray text = Read(path);
            // Were the old text gone from the template, the replacement would do nothing and the
            // row would test an unchanged project.
            QVERIFY(text.contains(parts[0]));
            Replace(path, text.replace(parts[0], parts[1]));
            // The property list named outside the project does exist, so the refusal has to come
            // from where it lies.
            QDir().mkpath(dir.path() + QStringLiteral("/outside"));
            QFile::copy(project + QStringLiteral("/ios/App/App/Info.plist"), dir.path() + QStringLiteral("/outside/Info.plist"));
        } else if (file == kRecordFile) {
            QJsonObject record = QJsonDocument::fromJson(Read(path)).object();
            QJsonArray files = record[QStringLiteral("files")].toArray();
            // Qt's JSON values are copies, not references into the document, so the changed entry
            // goes back into the array and the array into the record before it is written. The
            // record's other entries stay as the first run wrote them.
            QJsonObject entry = files[0].toObject();
            entry[QStringLiteral("path")] = QString::fromUtf8(contents);
            files[0] = entry;
            record[QStringLiteral("files")] = files;
            Replace(path, QJsonDocument(record).toJson());
            // Gives the file that the record now names contents of its own, so the record points
            // at something that could be overwritten or removed by mistake. The comparison of
            // trees below would show it.
            Replace(project + QStringLiteral("/package.json"), "{}");
        } else {
            Replace(path, contents);
        }
        // Taken after the user's change and not before, as that change is part of what has to
        // survive.
        const QMap<QString, QByteArray> before = Bytes(Tree(project));
        // The colour differs from the first run's #203040, so a run that did not refuse would have
        // something to write. The dry run comes first and must refuse just as the real one does.
        QList<QStringList> runs{QStringList{"--main", kLogo, "--background-color", "#405060", "--dry-run"},
                                QStringList{"--main", kLogo, "--background-color", "#405060"}};
        // Removal is tried only where a first run left something to remove.
        if (afterRun)
            runs << QStringList{"--remove", "--dry-run"} << QStringList{"--remove"};
        for (const QStringList& options : runs) {
            const Run run = Quorrin(QStringList{"--project", project} + options);
            // Exactly 1, since a wrong argument ends with 2 and would otherwise pass for a
            // refusal.
            QVERIFY2(run.code == 1, qPrintable(options.join(u' ') + QStringLiteral(": ") + run.out.left(300)));
            QVERIFY2(run.err.contains(named), qPrintable(options.join(u' ') + QStringLiteral(": ") + run.err));
            // Compared after each command, so a change shows up at the command that made it and
            // not at a later one.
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
        // Without --keep the replaced picture stops the run, which shows that the success below is
        // owed to --keep.
        QCOMPARE(Quorrin(QStringList{"--project", project} + other).code, 1);
        const Run kept = Quorrin(QStringList{"--project", project, "--keep", picture} + other);
        QVERIFY2(kept.code == 0, qPrintable(kept.err));
        QCOMPARE(Read(picture), QByteArray("my own"));
        // A kept picture counts as current: --check must not report it as changed.
        QCOMPARE(Quorrin(QStringList{"--project", project, "--check"} + other).code, 0);
        // Back to the first colour, so this run has files to write again and could overwrite the
        // picture on the way.
        QCOMPARE(Quorrin(QStringList{"--project", project} + options).code, 0); // kept without saying so again
        QCOMPARE(Read(picture), QByteArray("my own"));
        // Deleting the picture ends the keeping. The next run has to treat it as missing and make
        // it, not go on leaving it alone.
        QVERIFY(QFile::remove(picture));
        QCOMPARE(Quorrin(QStringList{"--project", project} + options).code, 0);
        // The first four bytes of the PNG signature are enough to tell a picture from the text "my
        // own".
        QVERIFY(Read(picture).startsWith("\x89PNG"));
        // index.html comes from the template, so naming it with --keep is a wrong argument: code
        // 2, not the 1 of a refusal.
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
        // One removed file has two findings: the file itself is missing, and Info.plist still
        // names it. Both have to be reported.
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
        // The same options are used for the run and for --check, so what --check finds can come
        // only from the change made between them.
        QCOMPARE(Quorrin(QStringList{"--project", project} + options).code, 0);
        if (contents.isEmpty())
            QVERIFY(QFile::remove(project + u'/' + file));
        else
            Replace(project + u'/' + file, contents);
        const Run check = Quorrin(QStringList{"--project", project, "--check", "--json"} + options);
        QCOMPARE(check.code, 1);
        const QJsonArray problems = QJsonDocument::fromJson(check.out.toUtf8())[QStringLiteral("problems")].toArray();
        // Each expected text has to be part of some reported problem. Further problems and their
        // order are left open, so a new finding does not break the row.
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
        // In UTF-8 the byte E9 opens a sequence of three bytes and a space cannot follow it, so
        // this page is not valid UTF-8. Decoding it as such and writing it back would change the
        // bytes.
        QTest::newRow("a Latin-1 page") << "index.html" << QByteArray("<title>") << QByteArray("<title>Caf\xe9 \xa9 ");
        QTest::newRow("styles with a byte order mark") << "android/app/src/main/res/values/styles.xml" << QByteArray("<?xml")
                                                       << QByteArray("\xef\xbb\xbf<?xml");
        // Replaces each line end of the file, as QByteArray::replace takes every occurrence.
        QTest::newRow("a CR LF property list") << "ios/App/App/Info.plist" << QByteArray("\n") << QByteArray("\r\n");
        // The mark announces UTF-8 and the E9 in the comment contradicts it, so the mark alone
        // cannot decide how the bytes are kept.
        QTest::newRow("a byte order mark before Latin-1") << "index.html" << QByteArray("<!DOCTYPE html>")
                                                         << QByteArray("\xef\xbb\xbf<!DOCTYPE html><!-- \xe9 -->");
        // Only the first mark is a signature; the second belongs to the text, and a reader that
        // strips marks would lose it.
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
        // Without this a changed template would leave the file as it was, and the row would pass
        // without testing its bytes.
        QVERIFY(changed.contains(from));
        changed.replace(from, to);
        Replace(path, changed);
        // Holds the altered file and the rest of the project, so the last comparison also finds
        // files that --remove leaves behind.
        const QMap<QString, QByteArray> before = Bytes(Tree(project));
        const Run run = Quorrin({"--project", project, "--main", kLogo, "--background", kLogo});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        const QByteArray wired = Read(path);
        // Shows that the run did edit this file. The checks of bytes below would pass on an
        // untouched one.
        QVERIFY2(wired.contains("Quorrin"), wired.constData());
        // The Latin-1 rows: the replaced text has to stand in the edited page byte for byte.
        if (to.contains('\xe9'))
            QVERIFY(wired.contains(to));
        // The rows with a mark: it must still be the very start of the file, with nothing put in
        // front of it.
        if (to.startsWith("\xef\xbb\xbf"))
            QVERIFY(wired.startsWith(to));
        // Each CR LF also counts as one LF, so the two counts are equal only if no line ends in a
        // bare LF. With 40 old line ends and one LF added by an edit they would be 40 and 41.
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
        // Most rows change between a photo and a plain colour or add an option, so the second run
        // has to change the edits of the first and cannot just find them current.
        const QStringList picture{"--main", kLogo, "--background", kPhoto};
        const QStringList colour{"--main", kLogo, "--background-color", "#203040"};
        // The text ends in "= {" so that it matches the entry that defines the build file and not
        // the resource phase's list, which names the same file with a comma after it.
        QTest::newRow("project.pbxproj by the xcode package")
            << "react-native" << "ios/HelloWorld.xcodeproj/project.pbxproj" << "node:pbxproj" << picture
            << (picture + QStringList{"--dark-background-color", "#000000"}) << "QuorrinLaunchScreen.storyboard in Resources */ = {";
        // The second run is a plain colour, with no picture's storyboard to look for, so nothing
        // is counted and the last column is empty.
        QTest::newRow("project.pbxproj sorted by Xcode, then taken out")
            << "capacitor" << "ios/App/App.xcodeproj/project.pbxproj" << "sort" << picture << colour << QString();
        QTest::newRow("Info.plist built again") << "react-native" << "ios/HelloWorld/Info.plist" << "node:plist" << colour
                                                << picture << "<string>QuorrinLaunchScreen</string>";
        QTest::newRow("styles re-indented with CR LF") << "capacitor" << "android/app/src/main/res/values/styles.xml"
                                                       << "indent" << colour
                                                       << (colour + QStringList{"--icon-background-color", "#FFFFFF"})
                                                       << "windowSplashScreenIconBackgroundColor";
        QTest::newRow("app.json written again as Expo's tools write it")
            << "expo-cng" << "app.json" << "node:json" << (colour + QStringList{"--icons"}) << picture
            << "\"expo-splash-screen\"";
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
        // Only the "node:" rows need the tools; "sort" and "indent" are done in this file and run
        // everywhere.
        if (node && !NodeTools())
            QSKIP("node or the packages of tests/node are missing: scripts/install-deps --test installs them");
        QTemporaryDir dir;
        const QString project = Template(fixture, dir.path());
        const QString path = project + u'/' + file;
        QCOMPARE(Quorrin(QStringList{"--project", project} + first).code, 0);
        // Takes its target as an argument because it is used twice: on the project's file, and
        // later on a clean copy of the template's file.
        const auto saveAgain = [&](const QString& target) {
            if (node) {
                QCOMPARE(Node({resave.mid(5), target}).code, 0);
            } else if (resave == u"sort") {
                Replace(target, XcodeSorted(Read(target)));
            } else {
                QByteArray text = Read(target);
                // CR LF is first turned into LF, or the last step would make CR CR LF of it.
                // Between them each four spaces become two, so an indentation of eight ends as
                // four.
                text.replace("\r\n", "\n").replace("    ", "  ").replace("\n", "\r\n");
                Replace(target, text);
            }
        };
        saveAgain(path);

        const Run run = Quorrin(QStringList{"--project", project} + second);
        QVERIFY2(run.code == 0, qPrintable(run.err));
        const QByteArray wired = Read(path);
        // A count of 0 would mean that the second run did not make its edit, and 2 that it missed
        // the first run's and added another.
        if (!once.isEmpty())
            QVERIFY2(wired.count(once.toUtf8()) == 1, wired.constData());
        // Read before --remove, while Quorrin's edits still stand in the file.
        QVERIFY(ReadsAsItsWorldReadsIt(path));

        QVERIFY2(Quorrin({"--project", project, "--remove"}).code == 0, qPrintable(run.err));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("untouched")));
        // The file keeps its name, since Structure() chooses the way to read it by its ending.
        const QString untouched = dir.path() + QStringLiteral("/untouched/") + QFileInfo(file).fileName();
        QVERIFY(QFile::copy(QStringLiteral(QUORRIN_TEST_PROJECTS "/") + fixture + u'/' + file, untouched));
        // QFile::copy also copies the permissions, so a read-only template would give a copy that
        // saveAgain() cannot write.
        QFile::setPermissions(untouched, QFile::ReadOwner | QFile::WriteOwner);
        // The tool changes more than white space, so the copy goes through it too. What is left to
        // differ is then Quorrin's doing.
        saveAgain(untouched);
        QCOMPARE(Structure(path), Structure(untouched));
    }

    // An Expo app whose native folders prebuild makes: after a run,
    // Expo's own prebuild (its CLI, the expo-splash-screen plugin and the
    // native template, locked in tests/node) makes native projects whose
    // launch screens and icons are Quorrin's pictures.
    void expoPrebuildTakesQuorrinsPictures()
    {
        const QString modules = QStringLiteral(QUORRIN_TEST_NODE "/node_modules");
        if (!NodeTools() || !QFileInfo::exists(modules + QStringLiteral("/expo/package.json"))
            || !QFileInfo::exists(modules + QStringLiteral("/expo-template-bare-minimum/package.json")))
            QSKIP("node or Expo's packages of tests/node are missing: scripts/install-deps --test installs them");
        QTemporaryDir dir;
        const QString project = Template(QStringLiteral("expo-cng"), dir.path());
        // A link in place of an install: prebuild finds the CLI's packages and the plugin under
        // the project as it would in a real app.
        QVERIFY(QFile::link(modules, project + QStringLiteral("/node_modules")));
        const Run run = Quorrin({"--project", project, "--icons", "--main", kLogo, "--background-color", "#203040",
                                 "--dark-background-color", "#101010"});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        // Quorrin must not make native folders in such an app. The one read further down has to
        // come from prebuild.
        QVERIFY(!QFileInfo::exists(project + QStringLiteral("/android")));

        // The native template as `npm pack` makes it, so that prebuild needs no network.
        QProcess pack;
        // An npm package holds its files under "package/", so GNU tar's --transform changes the
        // leading dot: "./app.json" is stored as "package/app.json".
        pack.start(QStringLiteral("tar"), {"czf", dir.filePath(QStringLiteral("template.tgz")), "-C",
                                           modules + QStringLiteral("/expo-template-bare-minimum"),
                                           "--transform", "s,^\\.,package,", "."});
        QVERIFY(pack.waitForFinished(60000) && pack.exitCode() == 0);
        QProcess prebuild;
        prebuild.setWorkingDirectory(project);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Keeps the Expo CLI from asking questions, which nobody would answer here; the test would
        // wait until its time runs out.
        environment.insert(QStringLiteral("CI"), QStringLiteral("1"));
        environment.insert(QStringLiteral("EXPO_NO_TELEMETRY"), QStringLiteral("1"));
        prebuild.setProcessEnvironment(environment);
        // With both channels in one, the readAll() below shows errors and progress in the order
        // they were written.
        prebuild.setProcessChannelMode(QProcess::MergedChannels);
        prebuild.start(modules + QStringLiteral("/.bin/expo"),
                       {"prebuild", "--no-install", "--template", dir.filePath(QStringLiteral("template.tgz"))});
        // Five minutes, as prebuild unpacks the template and scales the pictures.
        QVERIFY(prebuild.waitForFinished(300000));
        QVERIFY2(prebuild.exitCode() == 0, prebuild.readAll().constData());

        // Android: the launch theme's colours by day and night, the icon
        // Quorrin's picture as the plugin scales it.
        const QString res = project + QStringLiteral("/android/app/src/main/res/");
        QVERIFY(Read(res + QStringLiteral("values/colors.xml")).contains("<color name=\"splashscreen_background\">#203040</color>"));
        QVERIFY(Read(res + QStringLiteral("values-night/colors.xml")).contains("<color name=\"splashscreen_background\">#101010</color>"));
        QVERIFY(Read(res + QStringLiteral("values/styles.xml")).contains("@drawable/splashscreen_logo"));
        // Compares by average and not by byte, because scaling and WebP change pixels slightly. A
        // picture that is missing, unreadable or of another size is unlike at once.
        const auto alike = [](const QString& made, const QString& ours) {
            QImage a(made), b(ours);
            if (a.isNull() || a.size() != b.size())
                return false;
            // Multiplied by alpha, a fully transparent pixel is 0 in every channel, so a colour
            // nobody can see does not count as a difference.
            a = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            b = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            // 64 bits, since two opposite pictures of 2048 x 2048 would sum to 4278190080, more
            // than an int holds.
            qint64 difference = 0;
            for (int y = 0; y < a.height(); ++y)
                for (int x = 0; x < a.width(); ++x)
                    for (const int shift : {0, 8, 16, 24})
                        difference += std::abs(int(a.pixel(x, y) >> shift & 0xFF) - int(b.pixel(x, y) >> shift & 0xFF));
            // Four channels with 2 each allow 8 a pixel: a picture of 100 x 100 has to stay under
            // 80000 in all.
            return difference < qint64(a.width()) * a.height() * 4 * 2; // under 2 of 255 on average
        };
        const QString assets = project + QStringLiteral("/assets/quorrin/");
        QVERIFY(alike(res + QStringLiteral("drawable-xxxhdpi/splashscreen_logo.png"), assets + QStringLiteral("splash-icon.png")));
        QVERIFY(alike(res + QStringLiteral("mipmap-xxxhdpi/ic_launcher_foreground.webp"),
                      assets + QStringLiteral("adaptive-icon-foreground.png")));
        QVERIFY(alike(res + QStringLiteral("mipmap-xxxhdpi/ic_launcher_monochrome.webp"),
                      assets + QStringLiteral("adaptive-icon-monochrome.png")));
        // iOS: the app icon's three appearances as they are, the launch
        // screen's logo and colour.
        const QString catalog = project + QStringLiteral("/ios/HelloWorld/Images.xcassets/");
        for (const auto& [made, ours] : QList<std::pair<const char*, const char*>>{
                 {"App-Icon-1024x1024@1x.png", "icon.png"},
                 {"App-Icon-dark-1024x1024@1x.png", "ios-icon-dark.png"},
                 {"App-Icon-tinted-1024x1024@1x.png", "ios-icon-tinted.png"}})
            QVERIFY2(alike(catalog + QStringLiteral("AppIcon.appiconset/") + QLatin1String(made), assets + QLatin1String(ours)), made);
        // 288 points at three pixels a point, so 864 pixels.
        QCOMPARE(QImage(catalog + QStringLiteral("SplashScreenLogo.imageset/image@3x.png")).width(), 288 * 3);
        const QJsonObject colour = QJsonDocument::fromJson(Read(catalog + QStringLiteral("SplashScreenBackground.colorset/Contents.json")))
                                       .object()[QStringLiteral("colors")][0][QStringLiteral("color")][QStringLiteral("components")]
                                       .toObject();
        // The components are strings holding fractions of 1: 0x20 is 32, stored as about 0.1255,
        // and rounding 255 times that gives 32 again. A missing component would read as 0 and
        // fail.
        QCOMPARE(std::lround(colour[QStringLiteral("red")].toString().toDouble() * 255), 0x20);
        QCOMPARE(std::lround(colour[QStringLiteral("blue")].toString().toDouble() * 255), 0x40);
    }
};

// QImage needs no GUI application, so a plain core application is enough and the tests run without
// a display.
QTEST_GUILESS_MAIN(TestProjectEdits)
#include "tst_project_edits.moc"
