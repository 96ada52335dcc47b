/*
 * Prepares a folder for an export and keeps other exports out for as long as the guard lives. The
 * constructor derives the subfolders and file names from the paths, takes the lock, checks the
 * links and then deletes leftover temporaries. That order matters: without the lock the
 * temporaries could belong to a running export, and before the link check a deletion could follow
 * a link out of the folder. When a check throws, the destruction of lock_ gives the lock back.
 */
#include "export_folder.h"

#include "splash_error.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QRegularExpression>
#include <QSet>

namespace quorrin {

namespace {

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

void Lock(QLockFile& lock, const QString& folder)
{
    lock.setStaleLockTime(0); // stale only when its process is gone, however long an export takes
    // Does not wait: a lock held by another export is reported at once.
    if (lock.tryLock(0))
        return;
    if (lock.error() == QLockFile::LockFailedError) {
        qint64 pid = 0;
        QString host, application;
        lock.getLockInfo(&pid, &host, &application);
        throw SplashError(QStringLiteral("Another export is writing into the folder \"%1\" (process %2). "
                                         "Wait until it ends, then export again.")
                              .arg(Native(folder))
                              .arg(pid));
    }
    throw SplashError(QStringLiteral("Cannot lock the folder \"%1\" for the export: %2.")
                          .arg(Native(folder),
                               lock.error() == QLockFile::PermissionError ? QStringLiteral("permission denied")
                                                                          : QStringLiteral("the lock file cannot be made")));
}

// Every folder below root on the way to a file must stay inside root once
// its links are followed.
void CheckNoLinkLeadsOut(const QString& root, const QStringList& folders)
{
    // The root is resolved as well, since the export folder may itself be reached through a link,
    // and the paths compared below are resolved ones.
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    for (const QString& folder : folders) {
        const QFileInfo info(root + u'/' + folder);
        // A folder not made yet has nothing to check. A link to a missing target does not count as
        // existing either, but isSymLink keeps it here, and its empty canonical path is refused
        // below.
        if (!info.exists() && !info.isSymLink())
            continue;
        const QString real = info.canonicalFilePath();
        if (real.isEmpty())
            throw SplashError(QStringLiteral("The folder \"%1\" in the export folder is a link that leads nowhere: "
                                             "nothing was written.")
                                  .arg(Native(folder)));
        // The slash keeps a sibling with the same beginning out: "/data/out-old" is not inside
        // "/data/out".
        if (real != canonicalRoot && !real.startsWith(canonicalRoot + u'/'))
            throw SplashError(QStringLiteral("The folder \"%1\" in the export folder is a link to \"%2\", outside the "
                                             "export folder: nothing was written.")
                                  .arg(Native(folder), Native(real)));
    }
}

// Removes ".NAME.xxxxxxxx.tmp" beside each NAME the export writes: what a
// killed export left, while the lock says that no export runs.
void RemoveLeftTemporaries(const QString& root, const QHash<QString, QSet<QString>>& namesByFolder)
{
    static const QRegularExpression temporary(QStringLiteral("^\\.(.+)\\.[0-9a-f]{8}\\.tmp$"));
    for (auto it = namesByFolder.cbegin(); it != namesByFolder.cend(); ++it) {
        const QDir dir(it.key().isEmpty() ? root : root + u'/' + it.key());
        if (!dir.exists())
            continue;
        // A coarse filter; the expression then decides. Names that begin with a dot are listed
        // only with the Hidden flag.
        const QStringList hidden = dir.entryList({QStringLiteral(".*.tmp")}, QDir::Files | QDir::Hidden | QDir::System);
        for (const QString& name : hidden) {
            const QRegularExpressionMatch match = temporary.match(name);
            // ".640x960.png.0a1b2c3d.tmp" yields "640x960.png" and is removed only if the export
            // writes that name in this same folder; other temporaries stay.
            if (match.hasMatch() && it.value().contains(match.captured(1)))
                QFile::remove(dir.filePath(name));
        }
    }
}

} // namespace

QString ExportFolderGuard::LockFileName()
{
    return QStringLiteral(".quorrin-export.lock");
}

ExportFolderGuard::ExportFolderGuard(const QString& folder, const QStringList& relativePaths)
{
    QString root = folder;
    // Stops at one character, so that the root folder "/" does not become empty.
    while (root.size() > 1 && (root.endsWith(u'/') || root.endsWith(QDir::separator())))
        root.chop(1);

    QStringList folders; // every folder on the way to a file, parents first
    QHash<QString, QSet<QString>> namesByFolder;
    for (const QString& path : relativePaths) {
        const qsizetype slash = path.lastIndexOf(u'/');
        const QString parent = slash < 0 ? QString() : path.left(slash);
        namesByFolder[parent].insert(path.mid(slash + 1));
        // "res/drawable/a.png" adds "res", then "res/drawable"; a file directly in the export
        // folder adds none.
        for (qsizetype at = path.indexOf(u'/'); at >= 0; at = path.indexOf(u'/', at + 1))
            if (!folders.contains(path.left(at)))
                folders.append(path.left(at));
    }

    lock_ = std::make_unique<QLockFile>(root + u'/' + LockFileName());
    Lock(*lock_, root);
    CheckNoLinkLeadsOut(root, folders);
    RemoveLeftTemporaries(root, namesByFolder);
}

ExportFolderGuard::~ExportFolderGuard() = default;

} // namespace quorrin
