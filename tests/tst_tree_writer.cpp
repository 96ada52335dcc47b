/*
 * Runs TreeWriter against real folders in temporary directories and compares what is on disk
 * before and after. A writer takes a root, the files to place and the files to remove; Stage hands
 * over the contents, and CommitAll puts them in place and reports what it placed, removed and left
 * over. The tests prepare trees with Write, take snapshots with Tree, and expect a SplashError
 * when a tree or a lock stands in the way. AsOrdinaryUser makes read-only folders count even when
 * the tests run as root.
 */
#include "export_lock.h"
#include "splash_error.h"
#include "tree_writer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quorrin;

namespace {

// Every entry below root: links by where they lead, files by their bytes,
// hidden ones too.
QMap<QString, QByteArray> Tree(const QString& root)
{
    QMap<QString, QByteArray> tree;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString path = QDir(root).relativeFilePath(info.filePath());
        // Asked before isDir, which follows links and would record a link to a folder as a folder.
        // The iterator does not enter linked folders either, so their contents are not listed
        // twice.
        if (info.isSymLink()) {
            tree.insert(path, "-> " + info.symLinkTarget().toUtf8());
        } else if (info.isDir()) {
            // The trailing slash keeps a folder apart from an empty file and makes empty folders
            // show up in a comparison.
            tree.insert(path + u'/', QByteArray());
        } else {
            QFile file(info.filePath());
            file.open(QIODevice::ReadOnly);
            tree.insert(path, file.readAll());
        }
    }
    return tree;
}

void Write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// File permissions checked as an ordinary user would have them, for this
// thread: root writes into read-only folders.
class AsOrdinaryUser {
public:
    AsOrdinaryUser()
    {
        // Only the thread's file system id changes. The effective id stays 0, which is how the
        // destructor knows that there is something to put back; for an ordinary user both do
        // nothing.
        if (::geteuid() == 0)
            ::setfsuid(65534);
    }
    ~AsOrdinaryUser()
    {
        if (::geteuid() == 0)
            ::setfsuid(0);
    }
};

} // namespace

class TestTreeWriter : public QObject {
    Q_OBJECT

private slots:
    // What stands in the tree before a writer starts. Refused trees are left
    // exactly as they were; a tree where a file cannot be removed names it.
    void trees_data()
    {
        // trees() compares the setup names as plain text, so they must match there letter for
        // letter. The read-only setups are applied after the others, and the swap only once
        // staging has begun.
        QTest::addColumn<QString>("setup");   // what the case does to the tree, by name
        QTest::addColumn<QString>("outcome"); // "refused", "write fails", "removal fails", "swapped"
        QTest::addColumn<QString>("named");   // what the message must name

        // With this link, res/values/colors.xml and res/values-night/colors.xml, both in the list
        // to write, would be one file.
        QTest::newRow("folder link inside") << "values-night links to values" << "refused" << "res/values-night";
        QTest::newRow("folder link outside") << "drawable links outside" << "refused" << "res/drawable";
        QTest::newRow("two names of one file") << "hard link" << "refused" << "res/drawable-port-mdpi/splash.png";
        QTest::newRow("folder where a removal goes") << "folder at removal" << "refused" << "res/drawable/old.png";
        QTest::newRow("read-only folder half way") << "read-only folder" << "write fails" << "res/values/colors.xml";
        QTest::newRow("folder where a file goes") << "folder at file" << "write fails" << "res/values/colors.xml";
        QTest::newRow("removal that fails") << "read-only removal" << "removal fails" << "res/drawable-night/old.png";
        QTest::newRow("link swapped in") << "swap" << "swapped" << "res/values";
    }

    void trees()
    {
        QFETCH(QString, setup);
        QFETCH(QString, outcome);
        QFETCH(QString, named);
        QTemporaryDir dir;
        // Qt's flags use one hex digit each for owner, user, group and others. A temporary
        // directory starts out private to its owner, so the ordinary user could not enter it
        // otherwise.
        QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777));
        const QString root = dir.filePath(QStringLiteral("app"));
        // Beside the root, not in it: the place links lead to. It is made writable, so that
        // permissions on it are not what stops a write through a link.
        const QString away = dir.filePath(QStringLiteral("away"));
        QDir().mkpath(away);
        ::chmod(QFile::encodeName(away).constData(), 0777);
        Write(root + "/res/drawable/splash.png", "old splash");
        Write(root + "/res/drawable-night/old.png", "old night");
        Write(root + "/res/values/colors.xml", "old colours");
        // In the plain tree the first and third replace files written above, while the other two
        // need folders that are not there yet.
        const QStringList files = {"res/drawable/splash.png", "res/drawable-port-mdpi/splash.png",
                                   "res/values/colors.xml", "res/values-night/colors.xml"};
        const QStringList removals = {"res/drawable/old.png", "res/drawable-night/old.png"};

        if (setup == u"values-night links to values")
            QVERIFY(QFile::link(root + "/res/values", root + "/res/values-night"));
        else if (setup == u"drawable links outside")
            QVERIFY(QDir(root).rename("res/drawable", "../away/drawable")
                    && QFile::link(away + "/drawable", root + "/res/drawable"));
        else if (setup == u"hard link")
            QVERIFY(QDir().mkpath(root + "/res/drawable-port-mdpi")
                    && ::link(QFile::encodeName(root + "/res/drawable/splash.png").constData(),
                              QFile::encodeName(root + "/res/drawable-port-mdpi/splash.png").constData())
                           == 0);
        else if (setup == u"folder at removal")
            QVERIFY(QDir().mkpath(root + "/res/drawable/old.png"));
        else if (setup == u"folder at file")
            QVERIFY(QDir().remove(root + "/res/values/colors.xml") && QDir().mkpath(root + "/res/values/colors.xml"));
        // Everyone may write but where the case says otherwise.
        for (QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories); it.hasNext();)
            ::chmod(QFile::encodeName(it.next()).constData(), 0777);
        ::chmod(QFile::encodeName(root).constData(), 0777);
        // Must follow the loop that opens up the folders, which would undo it. With 0555 a folder
        // can be listed and entered, but no entry can be added or removed.
        if (setup == u"read-only folder")
            ::chmod(QFile::encodeName(root + "/res/values").constData(), 0555);
        if (setup == u"read-only removal")
            ::chmod(QFile::encodeName(root + "/res/drawable-night").constData(), 0555);
        const QMap<QString, QByteArray> before = Tree(root);
        const QMap<QString, QByteArray> awayBefore = Tree(away);

        QString error;
        // Declared outside the try block so that what was placed can still be checked after
        // ThrowOnLeftOver has thrown.
        TreeCommit commit;
        {
            // Ends with this block, so the chmod calls and snapshots below run under the test's
            // own id again. It outlives the writer, which is therefore destroyed as the ordinary
            // user too.
            const AsOrdinaryUser user;
            try {
                TreeWriter writer(root, files, removals);
                for (const QString& file : files) {
                    writer.Stage(file, "new " + file.toUtf8());
                    // The constructor has already run on a real folder, and res/values/colors.xml,
                    // the third file, is not staged yet.
                    if (setup == u"swap" && file == files.first()) { // a folder swapped for a link meanwhile
                        QVERIFY(QDir(root).rename("res/values", "../away/values"));
                        QVERIFY(QFile::link(away + "/values", root + "/res/values"));
                    }
                }
                commit = writer.CommitAll();
                ThrowOnLeftOver(commit);
            } catch (const SplashError& e) {
                error = e.message() + u' ' + e.details();
            }
        }
        ::chmod(QFile::encodeName(root + "/res/values").constData(), 0777);
        ::chmod(QFile::encodeName(root + "/res/drawable-night").constData(), 0777);

        // No row expects success: a commit that raises no error leaves this text empty, and the
        // check fails.
        QVERIFY2(error.contains(named), qPrintable(error));
        if (outcome == u"refused" || outcome == u"write fails") {
            // Folders count too: one made for a new file, such as res/drawable-port-mdpi, must be
            // gone again.
            QCOMPARE(Tree(root), before);
        } else if (outcome == u"removal fails") {
            // Every new file is in place; the one left is named, and so the export fails.
            QCOMPARE(commit.placed, files);
            QCOMPARE(Tree(root).value("res/drawable-night/old.png"), QByteArray("old night"));
            QVERIFY2(error.contains(QStringLiteral("could not be removed")), qPrintable(error));
        } else if (outcome == u"swapped") {
            QVERIFY2(error.contains(QStringLiteral("moved or replaced")), qPrintable(error));
            QCOMPARE(Tree(root).value("res/drawable/splash.png"), QByteArray("old splash"));
        }
        // Nothing is written through a link: what lies outside keeps its bytes,
        // and no temporary file stays anywhere.
        QMap<QString, QByteArray> awayAfter = Tree(away);
        // The test itself moved res/values here after the snapshot, so only the bytes of its file
        // can be compared.
        if (setup == u"swap")
            QCOMPARE(awayAfter.value("values/colors.xml"), QByteArray("old colours"));
        else
            QCOMPARE(awayAfter, awayBefore);
        for (const QString& path : Tree(dir.path()).keys())
            QVERIFY2(!path.endsWith(QStringLiteral(".tmp")), qPrintable(path));
        // The writer was destroyed on leaving the try block, so its lock must be gone by now.
        QVERIFY(!QFileInfo::exists(root + u'/' + ExportLock::LockFileName()));
    }

    // A whole tree: new files in place, removals gone with the folders they
    // leave empty, a link named like a file replaced itself.
    void commitsWholeTree()
    {
        QTemporaryDir dir;
        Write(dir.filePath("notes.txt"), "keep me");
        Write(dir.filePath("res/drawable-night/old.png"), "old");
        QDir().mkpath(dir.filePath("res/values"));
        QVERIFY(QFile::link(dir.filePath("notes.txt"), dir.filePath("res/values/colors.xml")));
        // The second removal does not exist. It must turn up neither in removed nor in leftOver.
        TreeWriter writer(dir.path(), {"res/values/colors.xml", "res/drawable/splash.png"},
                          {"res/drawable-night/old.png", "res/drawable/gone.png"});
        writer.Stage("res/values/colors.xml", "colours");
        writer.Stage("res/drawable/splash.png", "splash");
        QCOMPARE(writer.Staged("res/drawable/splash.png"), QByteArray("splash"));
        const TreeCommit commit = writer.CommitAll();
        QCOMPARE(commit.placed, (QStringList{"res/values/colors.xml", "res/drawable/splash.png"}));
        QCOMPARE(commit.removed, QStringList{"res/drawable-night/old.png"});
        QVERIFY(commit.leftOver.isEmpty());
        const QMap<QString, QByteArray> tree = Tree(dir.path());
        QCOMPARE(tree.value("notes.txt"), QByteArray("keep me"));
        // Tree would give "-> " and the target if the link were still there, so this shows a real
        // file in its place.
        QCOMPARE(tree.value("res/values/colors.xml"), QByteArray("colours"));
        QVERIFY(!tree.contains("res/drawable-night/"));
    }

    // Special files where the export reads or writes: refused at once, never opened.
    void specialFiles()
    {
        QTemporaryDir dir;
        // Opening a pipe for reading normally waits until someone opens it for writing, so a
        // writer that did so would hang here rather than fail.
        QVERIFY(::mkfifo(QFile::encodeName(dir.filePath("LaunchScreen.storyboard")).constData(), 0644) == 0);
        TreeWriter writer(dir.path(), {"LaunchScreen.storyboard"});
        QVERIFY_THROWS_EXCEPTION(SplashError, writer.Existing("LaunchScreen.storyboard", 4096));
        QVERIFY_THROWS_EXCEPTION(SplashError, writer.Stage("LaunchScreen.storyboard", "x"));
    }

    // A lock says who holds it, and what to do when nobody does any more.
    void locks_data()
    {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<QStringList>("named");
        QTest::newRow("export on this computer")
            << "this computer" << QStringList{"Another export is writing", QString::number(::getpid())};
        // locks() writes this lock by hand in QLockFile's layout: process id, application name,
        // host name. The message must pass the host name on.
        QTest::newRow("export elsewhere")
            << "another computer" << QStringList{".quorrin-export.lock", "build-box", "delete"};
        QTest::newRow("a folder") << "folder" << QStringList{".quorrin-export.lock", "is a folder"};
        // The link's target does not exist, so a check that follows links would find nothing
        // there.
        QTest::newRow("a link") << "link" << QStringList{".quorrin-export.lock", "is a symbolic link"};
    }

    void locks()
    {
        QFETCH(QString, holder);
        QFETCH(QStringList, named);
        QTemporaryDir dir;
        const QString lockPath = dir.filePath(ExportLock::LockFileName());
        // Lives to the end of the test, so in the first row the lock is still held while the
        // writer starts.
        QLockFile held(lockPath);
        if (holder == u"this computer")
            QVERIFY(held.tryLock(0));
        else if (holder == u"another computer")
            Write(lockPath, "4242\nquorrin\nbuild-box\n");
        else if (holder == u"folder")
            QVERIFY(QDir().mkdir(lockPath));
        else
            QVERIFY(QFile::link(dir.filePath("elsewhere"), lockPath));
        QString error;
        try {
            // Nothing is staged: the constructor alone must refuse. If it does not, the error
            // stays empty and the word checks fail.
            TreeWriter writer(dir.path(), {"a.png"});
        } catch (const SplashError& e) {
            error = e.message();
        }
        for (const QString& word : named)
            QVERIFY2(error.contains(word), qPrintable(error));
        QVERIFY(!QFileInfo::exists(dir.filePath("a.png")));
    }
};

QTEST_GUILESS_MAIN(TestTreeWriter)
#include "tst_tree_writer.moc"
