/*
 * Stages files under random hidden names inside folders it holds open, then renames them into
 * place. The constructor calls Open, which takes the lock, refuses links and doubled names, clears
 * left temporaries and makes the needed folders; after that folders_ stays fixed until Release, so
 * Stage reads it without the mutex. Stage records each temporary in staged_ and order_, and
 * Commit, CommitNow and CommitAll take it from there once CheckWay has passed its folder. What is
 * still in staged_ when the writer ends is deleted by Release, which the destructor and a failing
 * constructor share.
 */
#include "tree_writer.h"

#include "bounded_file.h"
#include "export_lock.h"
#include "tree_files.h"
#include "splash_error.h"
#include "words.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorrin {

using namespace tree_files;

// Turns a partly finished commit into an exception. With two entries in leftOver and five in
// placed, the message says "2 files" and 5 new files, and the entries follow joined one to a line.
// The files already placed stay where they are.
void ThrowOnLeftOver(const TreeCommit& commit)
{
    if (commit.leftOver.isEmpty())
        return;
    throw SplashError(Words("The export could not finish: %1 of the folder could not be replaced or "
                                     "removed (named below), while %2 new files are in place. Export again once "
                                     "the reason is mended.")
                          .arg(commit.leftOver.size() == 1 ? Words("1 file")
                                                           : Words("%1 files").arg(commit.leftOver.size()))
                          .arg(commit.placed.size()),
                      commit.leftOver.join(u'\n'), ErrorKind::Output);
}

// One folder on the way to a file or removal. The index in folders_ is its handle everywhere:
// StagedFile::folder, folderIndex_ and parent all hold it, so entries are never reordered or
// erased.
struct TreeWriter::Folder {
    QString relative; // "" for the root
    // Index of the containing folder, smaller than this one's own; -1 only for the root, which is
    // why walks towards the root stop at index 0.
    int parent = -1;
    // Stays -1 for a folder that does not exist and that no file to write needs, such as one named
    // only by a removal.
    int fd = -1;      // held open from the check until the writer ends
    // Taken from the opened descriptor, and compared by CheckWay with what the name leads to
    // later.
    Identity identity;
    // Set only when this writer's own mkdirat succeeded, so Release never tries to remove a folder
    // that was there before.
    bool made = false;
};

// Serves messages and the look at a link's target; reading, writing and renaming go through the
// folder descriptors instead.
QString TreeWriter::FullPath(const QString& relative) const
{
    return relative.isEmpty() ? root_ : root_ + u'/' + relative;
}

TreeWriter::TreeWriter(const QString& root, const QStringList& files, const QStringList& removals)
    : root_(root), removals_(removals)
{
    // "/out//" becomes "/out", while "/" alone is kept because the size must stay above 1.
    while (root_.size() > 1 && root_.endsWith(u'/'))
        root_.chop(1);
    const int rootFd = ::open(Encoded(root_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (rootFd < 0)
        FailWithErrno(Words("Cannot open the export folder \"%1\". %2"), root_);
    struct stat rootInfo {};
    ::fstat(rootFd, &rootInfo);
    // The root must be entry 0 under the empty name: ParentOf("a.png") is "", so files directly in
    // the export folder find their folder through the same lookup as the others.
    folders_.push_back(Folder{QString(), -1, rootFd, IdentityOf(rootInfo), false});
    folderIndex_.insert(QString(), 0);
    // A constructor that throws gets no destructor call, and folders_ holds plain descriptors that
    // would not close themselves. Release must therefore run here, and it also removes folders
    // made before the failure.
    try {
        Open(files, removals);
    } catch (...) {
        Release();
        throw;
    }
}

// Works in passes whose order matters: lock, list the folders, check the folders and then the
// files that exist, clear old temporaries, and only then create folders. Each refusal that says
// "Nothing was written" comes before the first change to the tree.
void TreeWriter::Open(const QStringList& files, const QStringList& removals)
{
    lock_ = std::make_unique<ExportLock>(root_);

    // Every folder on the way to a file, parents first; written ones are made.
    QSet<QString> neededFolders;
    for (const QStringList* list : {&files, &removals}) {
        for (const QString& path : *list) {
            if (!IsPlainRelativePath(path))
                throw SplashError(Words("\"%1\" is not a path inside the export folder.").arg(Native(path)));
            // Takes each prefix that ends before a slash, shortest first: "a/b/c.png" gives "a",
            // then "a/b". The parent is thus already in folderIndex_ when its child is added, and
            // the later loops can rely on parents coming before children.
            for (qsizetype at = path.indexOf(u'/'); at >= 0; at = path.indexOf(u'/', at + 1)) {
                const QString folder = path.left(at);
                // Only folders of files to write are created; a folder wanted just for a removal
                // is left missing, since then there is nothing in it to remove.
                if (list == &files)
                    neededFolders.insert(folder);
                if (!folderIndex_.contains(folder)) {
                    folderIndex_.insert(folder, int(folders_.size()));
                    folders_.push_back(Folder{folder, folderIndex_.value(ParentOf(folder)), -1, {}, false});
                }
            }
        }
    }

    QHash<Identity, QString> seen; // every folder and file found, by identity
    seen.insert(folders_[0].identity, QStringLiteral("."));
    // Records an identity under its path, or throws when another path already has it. Device and
    // inode are compared rather than names, so "Icons" and "icons" are caught where the file
    // system treats them as one.
    const auto sameAs = [&](const Identity& identity, const QString& path, const char* kind) {
        const auto other = seen.constFind(identity);
        if (other != seen.cend())
            throw SplashError(Words("\"%1\" and \"%2\" in the export folder are one %3 under two names "
                                             "(a link or a file system that ignores letter case): an export writes "
                                             "each file once. Nothing was written.")
                                  .arg(Native(*other), Native(path), QLatin1String(kind)), QString(), ErrorKind::Conflict);
        seen.insert(identity, path);
    };

    for (std::size_t i = 1; i < folders_.size(); ++i) {
        Folder& folder = folders_[i];
        const int parentFd = folders_[std::size_t(folder.parent)].fd;
        if (parentFd < 0)
            continue; // made below, when a file goes there
        const QByteArray name = Encoded(NameOf(folder.relative));
        struct stat info {};
        if (::fstatat(parentFd, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            // A missing folder keeps fd -1, and its subfolders are then skipped by the parentFd
            // test above.
            if (errno == ENOENT)
                continue;
            FailWithErrno(Words("Cannot read the folder \"%1\". %2"), FullPath(folder.relative));
        }
        if (S_ISLNK(info.st_mode)) {
            const QFileInfo link(FullPath(folder.relative));
            const QString real = link.canonicalFilePath();
            const QString canonicalRoot = QFileInfo(root_).canonicalFilePath();
            // The slash added to canonicalRoot keeps a sibling out: with the root "/out",
            // "/out2/x" is outside although it starts with the same letters.
            const QString where = real.isEmpty() ? Words(", which leads nowhere")
                                  : real == canonicalRoot || real.startsWith(canonicalRoot + u'/')
                                      ? Words(", another folder of the export folder")
                                      : Words(", outside the export folder");
            throw SplashError(Words("The folder \"%1\" in the export folder is a link to \"%2\"%3: an "
                                             "export writes through no link. Nothing was written.")
                                  .arg(Native(folder.relative), Native(real.isEmpty() ? link.symLinkTarget() : real),
                                       where), QString(), ErrorKind::Conflict);
        }
        if (!S_ISDIR(info.st_mode))
            throw SplashError(Words("\"%1\" in the export folder is %2, where a folder of the export goes. "
                                             "Nothing was written.")
                                  .arg(Native(folder.relative), NonRegularKind(info.st_mode)), QString(), ErrorKind::Conflict);
        // The name could change between fstatat and this call. O_NOFOLLOW makes the open fail on a
        // link put there meanwhile, and the fstat that follows takes the identity from the folder
        // really opened.
        folder.fd = ::openat(parentFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folder.fd < 0 || ::fstat(folder.fd, &info) != 0)
            FailWithErrno(Words("Cannot open the folder \"%1\". %2"), FullPath(folder.relative));
        folder.identity = IdentityOf(info);
        sameAs(folder.identity, folder.relative, "folder");
    }

    for (const QStringList* list : {&files, &removals}) {
        for (const QString& path : *list) {
            const int parentFd = folders_[std::size_t(FolderOf(path))].fd;
            struct stat info {};
            if (parentFd < 0 || ::fstatat(parentFd, Encoded(NameOf(path)).constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            // The first path to reach a regular file records it. The same path met again, in
            // either list, is accepted; a different path with the same identity is a hard link or
            // a case variant, and sameAs then throws. Links are not regular files here, so they
            // pass.
            if (S_ISREG(info.st_mode) && !seen.contains(IdentityOf(info)))
                seen.insert(IdentityOf(info), path);
            else if (S_ISREG(info.st_mode) && seen.value(IdentityOf(info)) != path)
                sameAs(IdentityOf(info), path, "file");
            else if (S_ISDIR(info.st_mode) && list == &removals)
                throw SplashError(Words("\"%1\" in the export folder is a folder, where the export removes "
                                                 "a file of another variant. Move it away. Nothing was written.")
                                      .arg(Native(path)), QString(), ErrorKind::Conflict);
            // A folder or special file where a file goes fails when that file
            // is written: a size list's earlier files are written as before.
        }
    }

    // Runs after the refusals above, so a refused export deletes nothing, and before the folders
    // are made, since a new folder cannot hold old temporaries.
    RemoveLeftTemporaries(files + removals); // a removal's too: a killed run may have been writing it

    // Parents come first, so a parent created in one turn has its descriptor ready when its
    // child's turn comes: for "a/b", "a" is made and opened before "b" is made inside it.
    for (std::size_t i = 1; i < folders_.size(); ++i) {
        Folder& folder = folders_[i];
        const int parentFd = folders_[std::size_t(folder.parent)].fd;
        if (folder.fd >= 0 || parentFd < 0 || !neededFolders.contains(folder.relative))
            continue;
        const QByteArray name = Encoded(NameOf(folder.relative));
        if (::mkdirat(parentFd, name.constData(), 0777) != 0)
            FailWithErrno(Words("Cannot create the folder \"%1\". %2"), FullPath(folder.relative));
        // Set before the open below, so that a failure there still lets Release remove the new
        // folder.
        folder.made = true;
        struct stat info {};
        folder.fd = ::openat(parentFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folder.fd < 0 || ::fstat(folder.fd, &info) != 0)
            FailWithErrno(Words("Cannot open the folder \"%1\". %2"), FullPath(folder.relative));
        folder.identity = IdentityOf(info);
    }
}

TreeWriter::~TreeWriter()
{
    Release();
}

// The order is essential: temporaries go first so that made folders can be empty, folders go while
// their parents' descriptors are still open, and the lock is given up last, when the tree is no
// longer touched.
void TreeWriter::Release()
{
    for (const StagedFile& file : std::as_const(staged_))
        ::unlinkat(folders_[std::size_t(file.folder)].fd, Encoded(file.temporary).constData(), 0);
    // Runs from the last entry down to 1, so children go before parents and the root is never
    // tried. AT_REMOVEDIR fails on a folder that holds anything, which keeps the folders of
    // committed files.
    for (std::size_t i = folders_.size(); i-- > 1;) {
        const Folder& folder = folders_[i];
        if (folder.made) // only while it stayed empty
            ::unlinkat(folders_[std::size_t(folder.parent)].fd, Encoded(NameOf(folder.relative)).constData(),
                       AT_REMOVEDIR);
    }
    for (Folder& folder : folders_) {
        if (folder.fd >= 0)
            ::close(folder.fd);
        folder.fd = -1;
    }
    staged_.clear();
    lock_.reset();
}

// Looks up the parent folder, not the file itself: any name directly in a known folder is
// accepted, and a path whose folder was not listed to the constructor throws.
int TreeWriter::FolderOf(const QString& file) const
{
    const auto found = folderIndex_.constFind(ParentOf(file));
    if (found == folderIndex_.cend())
        throw SplashError(Words("\"%1\" is not a file of this export.").arg(Native(file)));
    return *found;
}

// Removes ".NAME.xxxxxxxx.tmp" beside each NAME written: what a killed
// export left, while the lock says that no export runs.
void TreeWriter::RemoveLeftTemporaries(const QStringList& files)
{
    // The group takes everything up to the last eight hex digits, so ".logo.png.0a1b2c3d.tmp"
    // gives "logo.png". This must match the names that Stage makes, or leftovers would no longer
    // be found.
    static const QRegularExpression temporary(QStringLiteral("^\\.(.+)\\.[0-9a-f]{8}\\.tmp$"));
    QHash<int, QSet<QString>> namesByFolder;
    for (const QString& file : files)
        namesByFolder[FolderOf(file)].insert(NameOf(file));
    for (auto it = namesByFolder.cbegin(); it != namesByFolder.cend(); ++it) {
        const int fd = folders_[std::size_t(it.key())].fd;
        if (fd < 0)
            continue;
        // closedir() closes the descriptor it was given, so the listing gets a duplicate and the
        // folder's own stays open. The duplicate shares its read position with the original, hence
        // the rewind before reading.
        const int listing = ::dup(fd);
        DIR* dir = listing < 0 ? nullptr : ::fdopendir(listing);
        if (!dir) {
            if (listing >= 0)
                ::close(listing);
            // Clearing leftovers is done as far as it can be: a folder that cannot be listed is
            // passed over without an error.
            continue;
        }
        ::rewinddir(dir);
        // Names are gathered first and removed after closedir(), so the folder does not change
        // while it is being read.
        QStringList left;
        while (const dirent* entry = ::readdir(dir)) {
            const QString name = QFile::decodeName(entry->d_name);
            const QRegularExpressionMatch match = temporary.match(name);
            if (match.hasMatch() && it.value().contains(match.captured(1)))
                left.append(name);
        }
        ::closedir(dir);
        for (const QString& name : left) {
            struct stat info {};
            if (::fstatat(fd, Encoded(name).constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
                ::unlinkat(fd, Encoded(name).constData(), 0);
        }
    }
}

// Does its file work without the mutex and takes it only for the records, so that threads can
// write at the same time. The temporary sits in the same folder as its target, which lets the
// commit be a plain rename.
int TreeWriter::Stage(const QString& file, QByteArrayView data)
{
    const int index = FolderOf(file);
    const int fd = folders_[std::size_t(index)].fd;
    const QString path = FullPath(file);
    const QByteArray name = Encoded(NameOf(file));
    struct stat info {};
    if (fd < 0)
        throw SplashError(Words("\"%1\" is not a file of this export.").arg(Native(file)));
    // A link is let through because the later rename replaces the link itself. A folder, FIFO or
    // device is refused before any bytes are written.
    if (::fstatat(fd, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(info.st_mode)
        && !S_ISLNK(info.st_mode))
        throw SplashError(Words("Cannot create file \"%1\". %2 of that name is in the way.")
                              .arg(Native(path), S_ISDIR(info.st_mode) ? Words("A folder")
                                                                        : NonRegularKind(info.st_mode).replace(0, 1, u'A')), QString(), ErrorKind::Conflict);

    // info starts zeroed, so a missing file does not count as regular. The size is compared first,
    // and the contents are read only when it matches; if that read fails, same stays false and the
    // file is written as usual.
    if (keepUnchanged_ && S_ISREG(info.st_mode) && info.st_size == data.size()) {
        bool same = false;
        try {
            same = ReadFile(fd, NameOf(file), path, data.size()) == data;
        } catch (const SplashError&) {
        }
        if (same) {
            std::lock_guard lock(mutex_);
            unchanged_.append(file);
            // -1 is not an id: nothing was staged, and Commit(-1) would throw.
            return -1;
        }
    }

    QString temporary;
    int out = -1;
    // The number is padded to eight hex digits, for example 0x2f gives "0000002f". O_EXCL fails on
    // a name already taken, and only that error leads to another try, up to 16 in all.
    for (int attempt = 0; attempt < 16 && out < 0; ++attempt) {
        temporary = u'.' + NameOf(file)
                    + QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0'));
        out = ::openat(fd, Encoded(temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (out < 0 && errno != EEXIST)
            FailWithErrno(Words("Cannot create file \"%1\". %2"), path);
    }
    if (out < 0)
        throw SplashError(Words("Cannot create file \"%1\". No free temporary name.").arg(Native(path)), QString(), ErrorKind::Output);
    int error = 0;
    // write() may take only part of the data, so the loop goes on from done; an interrupted call
    // is repeated.
    for (qsizetype done = 0; done < data.size() && !error;) {
        const ssize_t wrote = ::write(out, data.data() + done, size_t(data.size() - done));
        if (wrote > 0)
            done += wrote;
        else if (wrote < 0 && errno != EINTR)
            error = errno;
    }
    // Some file systems report a failed write only at close, so its result counts too, unless an
    // earlier error is already held.
    if (::close(out) != 0 && !error)
        error = errno;
    if (error) {
        ::unlinkat(fd, Encoded(temporary).constData(), 0);
        throw SplashError(Words("Cannot write file \"%1\". %2").arg(Native(path), SystemReason(error)), QString(), ErrorKind::Output);
    }

    std::lock_guard lock(mutex_);
    const int id = nextStaged_++;
    staged_.insert(id, StagedFile{file, index, temporary});
    order_.append(id);
    return id;
}

// Copies the record under the mutex and reads the file after letting it go. An empty temporary
// means that nothing is staged; then only a file listed in unchanged_ is read, under its own name.
QByteArray TreeWriter::Staged(const QString& file) const
{
    StagedFile staged;
    {
        std::lock_guard lock(mutex_);
        for (const int id : order_)
            if (staged_.value(id).path == file)
                staged = staged_.value(id);
    }
    if (staged.temporary.isEmpty()) {
        bool unchanged = false;
        {
            std::lock_guard lock(mutex_);
            unchanged = unchanged_.contains(file);
        }
        if (!unchanged)
            throw SplashError(Words("\"%1\" was not written.").arg(Native(file)), QString(), ErrorKind::Output);
        return ReadFile(folders_[std::size_t(FolderOf(file))].fd, NameOf(file), FullPath(file), kNoLimit);
    }
    return ReadFile(folders_[std::size_t(staged.folder)].fd, staged.temporary, FullPath(file), kNoLimit);
}

// A link under the name is not followed: it counts as something other than a regular file and
// throws. A folder that does not exist gives nothing, like a missing file.
std::optional<QByteArray> TreeWriter::Existing(const QString& file, qint64 maxBytes) const
{
    const int fd = folders_[std::size_t(FolderOf(file))].fd;
    struct stat info {};
    if (fd < 0 || ::fstatat(fd, Encoded(NameOf(file)).constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    if (!S_ISREG(info.st_mode))
        throw SplashError(Words("\"%1\" is %2, not a file Quorrin wrote: it is not replaced. Move it away.")
                              .arg(Native(file), NonRegularKind(info.st_mode)), QString(), ErrorKind::Conflict);
    return ReadFile(fd, NameOf(file), FullPath(file), maxBytes);
}

// Each folder on the way from the export folder to this one must still be the
// folder checked at the start, reached through no link.
void TreeWriter::CheckWay(int index) const
{
    // A held descriptor still leads to its folder after that folder has been moved away, so a
    // rename through it would succeed in the wrong place. Comparing identities on every step up to
    // the root notices this. The root itself is not compared.
    for (int at = index; at > 0; at = folders_[std::size_t(at)].parent) {
        const Folder& folder = folders_[std::size_t(at)];
        struct stat info {};
        const int parentFd = folders_[std::size_t(folder.parent)].fd;
        if (::fstatat(parentFd, Encoded(NameOf(folder.relative)).constData(), &info, AT_SYMLINK_NOFOLLOW) != 0
            || !S_ISDIR(info.st_mode) || !(IdentityOf(info) == folder.identity))
            throw SplashError(Words("The folder \"%1\" in the export folder was moved or replaced (by a "
                                             "link, say) while the export ran: nothing is written through it. Export "
                                             "again.")
                                  .arg(Native(folder.relative)), QString(), ErrorKind::Conflict);
    }
}

QStringList TreeWriter::Unchanged() const
{
    std::lock_guard lock(mutex_);
    return unchanged_;
}

// Commits one file, on its own and without regard to the order staged. On failure the temporary is
// deleted, and whatever stood under the name before is still there.
void TreeWriter::Commit(int id)
{
    StagedFile staged;
    {
        std::lock_guard lock(mutex_);
        // From here this call alone answers for the temporary, as Release no longer sees it; that
        // is why fail() deletes it. An unknown id, or one already committed, gives an empty record
        // and ends in the exception below.
        staged = staged_.take(id);
        order_.removeOne(id);
    }
    const QString& file = staged.path;
    const int fd = folders_[std::size_t(staged.folder)].fd;
    const auto fail = [&](const QString& reason) {
        ::unlinkat(fd, Encoded(staged.temporary).constData(), 0);
        throw SplashError(Words("Cannot create file \"%1\". %2").arg(Native(FullPath(file)), reason), QString(), ErrorKind::Output);
    };
    if (staged.temporary.isEmpty())
        throw SplashError(Words("\"%1\" was not written.").arg(Native(file)), QString(), ErrorKind::Output);
    try {
        CheckWay(staged.folder);
    } catch (const SplashError& error) {
        fail(error.message());
    }
    // renameat() replaces the directory entry: a link is replaced, not followed.
    if (::renameat(fd, Encoded(staged.temporary).constData(), fd, Encoded(NameOf(file)).constData()) != 0)
        fail(SystemReason(errno));
}

// False has two meanings: nothing stood there, with leftOver untouched, or the removal failed,
// with a line added to leftOver. True means that the file is gone.
bool TreeWriter::RemoveFile(const QString& file, QStringList& leftOver)
{
    const int index = FolderOf(file);
    const int fd = folders_[std::size_t(index)].fd;
    const QByteArray name = Encoded(NameOf(file));
    struct stat info {};
    if (fd < 0 || ::fstatat(fd, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (::unlinkat(fd, name.constData(), 0) != 0) {
        const QString reason = SystemReason(errno);
        leftOver.append(Words("%1: another variant's file, which could not be removed: %2 Remove it by hand.")
                            .arg(file, reason));
        return false;
    }
    // A folder left empty by it goes too: an empty colour set, say.
    for (int at = index; at > 0; at = folders_[std::size_t(at)].parent) {
        // Climbs until a folder cannot be removed, normally because it still holds something.
        // After "a/b/c.png", "a/b" is tried, then "a", but never the root.
        const Folder& folder = folders_[std::size_t(at)];
        if (::unlinkat(folders_[std::size_t(folder.parent)].fd, Encoded(NameOf(folder.relative)).constData(),
                       AT_REMOVEDIR) != 0)
            break;
    }
    return true;
}

void TreeWriter::CommitNow(const QString& file)
{
    QList<int> ids;
    {
        std::lock_guard lock(mutex_);
        for (const int id : std::as_const(order_))
            if (staged_.value(id).path == file)
                ids.append(id);
    }
    // Commit locks mutex_ itself and the mutex is not recursive, so the ids are collected first
    // and committed after the lock is released. They keep the order staged, so the last bytes win.
    for (const int id : ids)
        Commit(id);
}

TreeCommit TreeWriter::CommitAll()
{
    // Held to the end, so no other thread can stage or commit in between. RemoveFile and CheckWay
    // can be called under it because they do not lock.
    std::lock_guard lock(mutex_);
    QSet<int> ways;
    for (const StagedFile& file : std::as_const(staged_))
        ways.insert(file.folder);
    for (const QString& removal : std::as_const(removals_))
        if (folders_[std::size_t(FolderOf(removal))].fd >= 0)
            ways.insert(FolderOf(removal));
    // All folders are checked before the first rename. If one fails, the exception leaves staged_
    // whole, and Release later deletes the temporaries.
    for (const int folder : std::as_const(ways))
        CheckWay(folder);

    TreeCommit result;
    // A failure does not stop the loop: the remaining files are still placed. When one file was
    // staged twice, as in A, B, A, it is renamed twice but listed once, so placed holds A, B.
    for (const int id : std::as_const(order_)) {
        const StagedFile staged = staged_.take(id);
        const QString& file = staged.path;
        const int fd = folders_[std::size_t(staged.folder)].fd;
        if (::renameat(fd, Encoded(staged.temporary).constData(), fd, Encoded(NameOf(file)).constData()) == 0) {
            if (!result.placed.contains(file))
                result.placed.append(file);
        } else {
            const QString reason = SystemReason(errno);
            result.leftOver.append(Words("%1: could not be put in place, and keeps what it held before: %2")
                                       .arg(file, reason));
            ::unlinkat(fd, Encoded(staged.temporary).constData(), 0);
        }
    }
    order_.clear();
    if (!result.leftOver.isEmpty())
        return result; // the other variants stay beside what could not be replaced
    // Reached only when every rename succeeded, so old files are not deleted while a new one is
    // missing. A removal that fails does not stop the others.
    for (const QString& removal : std::as_const(removals_))
        if (RemoveFile(removal, result.leftOver))
            result.removed.append(removal);
    return result;
}

} // namespace quorrin
