#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <vector>
#include <optional>

namespace quorrin {

class ExportLock;

struct TreeCommit;

// Throws SplashError naming every file of the commit left over, when there
// is one: an export that could not finish is never reported as done.
void ThrowOnLeftOver(const TreeCommit& commit);

// What giving a tree's files their names did.
struct TreeCommit {
    QStringList placed;   // files now under their names, in the order staged
    QStringList removed;  // other variants' files removed
    QStringList leftOver; // "path: why" for each file that could not be placed or removed
};

// Writes files below one folder, and only there, however the tree below it
// is made or changed meanwhile:
// - the folder is locked (ExportLock) for as long as the writer lives;
// - every folder on the way to a file is resolved once, before anything is
//   written, and held open: a folder that is a symbolic link, two names of
//   one folder or one file, a folder or special file where a file goes are
//   refused, naming both paths (the export folder itself, as given, may be a
//   link);
// - files are written complete under hidden names beside their own, through
//   the folders held, and take their names only when committed; each
//   folder's way from the export folder is checked again just before, so a
//   folder swapped for a link meanwhile is refused, never written through;
// - what a killed writer left beside these files is removed.
// Destroying the writer removes what was staged and not committed, and the
// folders it made that stayed empty: before CommitAll, the tree is as it was.
class TreeWriter {
public:
    // files: every file to write, removals: files to remove when they stand
    // (another variant's), both relative to root with "/". Throws SplashError.
    TreeWriter(const QString& root, const QStringList& files, const QStringList& removals = {});
    ~TreeWriter();
    TreeWriter(const TreeWriter&) = delete;
    TreeWriter& operator=(const TreeWriter&) = delete;

    // Writes data complete beside file, which must be one of the files, and
    // returns what names it for Commit. Safe to call from several threads.
    // Throws SplashError "Cannot write file ..." with the system's reason.
    int Stage(const QString& file, QByteArrayView data);
    // The bytes staged last for file, or those it holds when it was left
    // unchanged.
    QByteArray Staged(const QString& file) const;
    // What stands under file now, when it is a regular file of at most
    // maxBytes; nothing when no file stands there. Throws SplashError for
    // anything else standing there.
    std::optional<QByteArray> Existing(const QString& file, qint64 maxBytes) const;

    // Gives one staged file its name at once. Throws SplashError.
    void Commit(int staged);
    // Gives what was staged for file its name at once, ahead of the others
    // (the last of that name stays); nothing when nothing is staged for it.
    // Throws SplashError.
    void CommitNow(const QString& file);
    // Gives every staged file its name, in the order staged (the last of one
    // name stays), then removes the
    // removals that stand and folders that they leave empty. Throws
    // SplashError, changing nothing, when a folder was swapped meanwhile; a
    // file that cannot be placed or removed is in leftOver, and then no
    // removal is made.
    TreeCommit CommitAll();

    const QString& Root() const { return root_; }

    // From now on, a file whose new bytes are those it holds is not written
    // again: Stage returns -1 for it, and it is left as it is.
    void KeepUnchanged() { keepUnchanged_ = true; }
    // The files left as they were for that.
    QStringList Unchanged() const;

private:
    struct Folder;
    struct StagedFile {
        QString path;
        int folder = 0; // index into folders_
        QString temporary;
    };

    void Open(const QStringList& files, const QStringList& removals);
    void Release();
    QString FullPath(const QString& relative) const;
    int FolderOf(const QString& file) const;
    void CheckWay(int folder) const;
    void RemoveLeftTemporaries(const QStringList& files);
    bool RemoveFile(const QString& file, QStringList& leftOver);

    QString root_;
    std::unique_ptr<ExportLock> lock_;
    std::vector<Folder> folders_; // parents before children; [0] the root
    QHash<QString, int> folderIndex_;
    mutable std::mutex mutex_; // guards staged_ and order_
    QHash<int, StagedFile> staged_;
    QList<int> order_;
    int nextStaged_ = 0;
    QStringList removals_;
    bool keepUnchanged_ = false;
    QStringList unchanged_; // guarded by mutex_
};

} // namespace quorrin
