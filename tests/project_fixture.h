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

struct Run {
    int code;
    QString out;
    QString err;
    bool crashed = false; // ended by a signal
};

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
    qint64 modified; // nanoseconds
};

inline QMap<QString, Entry> Tree(const QString& root)
{
    QMap<QString, Entry> tree;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        struct stat info {};
        ::stat(QFile::encodeName(path).constData(), &info);
        tree.insert(QDir(root).relativeFilePath(path),
                    Entry{file.readAll(), qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec});
    }
    return tree;
}

inline QMap<QString, QByteArray> Bytes(const QMap<QString, Entry>& tree)
{
    QMap<QString, QByteArray> bytes;
    for (auto it = tree.cbegin(); it != tree.cend(); ++it)
        bytes.insert(it.key(), it.value().bytes);
    return bytes;
}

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

inline QByteArray Read(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

} // namespace project_fixture
