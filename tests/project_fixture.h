// What the tests of exports into app projects share: running quorrin, and
// a project's files read, compared and copied.
#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace project_fixture {

// What one run left behind. After a timeout code is -1, err is "timed out" and crashed stays
// false; after a signal crashed is true and code means nothing, so check crashed before trusting
// code.
struct Run {
    int code;
    QString out;
    QString err;
    bool crashed = false; // ended by a signal
};

// The variables are inserted after DISPLAY is removed, so an entry here wins over the system's
// environment and could even set DISPLAY again. An empty workingDirectory leaves the program in
// the test's own folder.
inline Run Quorrin(const QStringList& arguments, const QString& workingDirectory = QString(),
                  const QMap<QString, QString>& variables = {})
{
    QProcess process;
    process.setWorkingDirectory(workingDirectory);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    for (auto it = variables.cbegin(); it != variables.cend(); ++it)
        environment.insert(it.key(), it.value());
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(QUORRIN_PROGRAM), arguments);
    // Gives the program end of file at once, so a run that reads standard input does not sit
    // waiting until the timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(120000)) {
        process.kill();
        return {-1, QString(), QStringLiteral("timed out")};
    }
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError()), process.exitStatus() == QProcess::CrashExit};
}

// Every file below root with its bytes, and when it was last written.
struct Entry {
    QByteArray bytes;
    // Shows a file rewritten with the same bytes, which comparing the bytes alone would miss.
    qint64 modified; // nanoseconds
};

// Keys are paths relative to root, so the trees of two different folders can be compared. Folders
// have no entry of their own: an empty one leaves no trace in the map.
inline QMap<QString, Entry> Tree(const QString& root)
{
    QMap<QString, Entry> tree;
    // Without QDir::Hidden the walk would pass over dot files and folders such as .quorrin/.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        // Taken from stat because Qt's file times stop at milliseconds. A file written at 2 s and
        // 5 ns gets 2'000'000'005.
        struct stat info {};
        ::stat(QFile::encodeName(path).constData(), &info);
        tree.insert(QDir(root).relativeFilePath(path),
                    Entry{file.readAll(), qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec});
    }
    return tree;
}

// Drops the times, so that two trees compare equal when their paths and contents do.
inline QMap<QString, QByteArray> Bytes(const QMap<QString, Entry>& tree)
{
    QMap<QString, QByteArray> bytes;
    for (auto it = tree.cbegin(); it != tree.cend(); ++it)
        bytes.insert(it.key(), it.value().bytes);
    return bytes;
}

// Folders are made as files need them, so an empty folder of the source is not copied. QFile::copy
// does not overwrite: a file that already exists at the target keeps its contents.
inline void CopyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + u'/' + QDir(from).relativeFilePath(path);
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(path, target);
    }
}

// A fixture's files in a project folder of the temporary folder's.
inline QString CopyOfFixture(const QString& fixture, const QTemporaryDir& dir)
{
    const QString project = dir.filePath(QStringLiteral("app"));
    CopyTree(QStringLiteral(QUORRIN_TEST_PROJECTS "/") + fixture, project);
    return project;
}

// A file that cannot be opened gives an empty array, the same as an empty file.
inline QByteArray Read(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}


inline const QString kLogo = QStringLiteral(QUORRIN_TEST_PICTURES "/png.png");
inline const QString kPhoto = QStringLiteral(QUORRIN_TEST_PICTURES "/jpeg.jpg");
inline const QString kRecordFile = QStringLiteral(".quorrin/project.json");

// The template, with the pictures of its own that real templates have where
// Quorrin's go: launcher icons, and a picture in Capacitor's splash set.
inline QString Template(const QString& fixture, const QString& parent)
{
    const QString project = parent + QStringLiteral("/template");
    CopyTree(QStringLiteral(QUORRIN_TEST_PROJECTS "/") + fixture, project);
    // Makes the parent folders first, since opening a file for writing does not create them. The
    // bytes are plain words and not a picture, so a file that still holds them was not replaced.
    const auto put = [&](const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(project + u'/' + path).path());
        QFile file(project + u'/' + path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    };
    if (fixture == u"expo-cng") { // no native folders: expo prebuild makes them
        put(QStringLiteral("assets/icon.png"), "the template's icon");
        return project;
    }
    put(QStringLiteral("android/app/src/main/res/mipmap-mdpi/ic_launcher.png"), "the template's icon");
    put(QStringLiteral("android/app/src/main/res/mipmap-mdpi/ic_launcher_round.png"), "the template's round icon");
    if (fixture == u"capacitor")
        put(QStringLiteral("ios/App/App/Assets.xcassets/Splash.imageset/splash-2732x2732.png"), "the template's splash");
    return project;
}

// Which platform a file of the fixtures belongs to.
inline QString PlatformOf(const QString& path)
{
    // The first matching prefix decides, and whatever matches none counts as web: assets/icon.png
    // is "expo", index.html is "web".
    if (path.startsWith(QStringLiteral("android/")))
        return QStringLiteral("android");
    if (path.startsWith(QStringLiteral("ios/")))
        return QStringLiteral("ios");
    if (path == u"app.json" || path.startsWith(QStringLiteral("assets/")))
        return QStringLiteral("expo");
    return QStringLiteral("web");
}

inline QMap<QString, QByteArray> WithoutRecord(const QString& project)
{
    QMap<QString, QByteArray> files = Bytes(Tree(project));
    // The slash is part of the prefix, so .quorrin/project.json is dropped while a file named
    // .quorrinrc would stay.
    files.removeIf([](const auto& file) { return file.key().startsWith(QStringLiteral(".quorrin/")); });
    return files;
}

// Overwrites the file in full or creates it, but does not make a folder for it.
inline void Replace(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
}

} // namespace project_fixture
