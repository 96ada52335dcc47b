#include "export_lock.h"

#include "bounded_file.h"
#include "splash_error.h"
#include "tree_files.h"
#include "words.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorrin {

namespace {

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The system's reason why no file can be made at path ("Read-only file
// system.", "Permission denied."), asked of the system itself.
QString WhyNotWritable(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) { // it can be made after all: the lock failed for another reason
        ::close(fd);
        ::unlink(QFile::encodeName(path).constData());
        return Words("it cannot be written.");
    }
    return tree_files::SystemReason(errno);
}

} // namespace

QString ExportLock::LockFileName()
{
    return QStringLiteral(".quorrin-export.lock");
}

ExportLock::ExportLock(const QString& folder)
{
    const QString path = QDir(folder).filePath(LockFileName());
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) == 0 && !S_ISREG(info.st_mode))
        throw SplashError(Words("The export cannot lock the folder \"%1\": \"%2\" is %3, where the export "
                                         "keeps its lock file. Move it away, then export again.")
                              .arg(Native(folder), LockFileName(), NonRegularKind(info.st_mode)), QString(), ErrorKind::Output);

    lock_ = std::make_unique<QLockFile>(path);
    lock_->setStaleLockTime(0); // stale only when its process is gone, however long an export takes
    if (lock_->tryLock(0))
        return;
    if (lock_->error() != QLockFile::LockFailedError)
        throw SplashError(Words("The export cannot make its lock file \"%1\" in the folder \"%2\": %3")
                              .arg(LockFileName(), Native(folder), WhyNotWritable(path)), QString(), ErrorKind::Output);

    qint64 pid = 0;
    QString host, application;
    lock_->getLockInfo(&pid, &host, &application);
    if (host == QSysInfo::machineHostName() && pid > 0)
        throw SplashError(Words("Another export is writing into the folder \"%1\" (process %2%3 on this "
                                         "computer). Wait until it ends, then export again.")
                              .arg(Native(folder))
                              .arg(pid)
                              .arg(application.isEmpty() ? QString() : QStringLiteral(", ") + application), QString(), ErrorKind::Conflict);
    // Taken elsewhere (a synced folder, a container): whether that export
    // still runs cannot be told from here.
    const QDateTime taken = QFileInfo(path).lastModified();
    throw SplashError(Words("The folder \"%1\" holds the lock file \"%2\" of an export taken %3%4. An "
                                     "export on another computer or system may still be writing there. Once none "
                                     "runs, delete \"%5\" and export again.")
                          .arg(Native(folder), LockFileName(),
                               taken.isValid() ? Words("at ") + taken.toString(Qt::ISODate)
                                               : Words("at an unknown time"),
                               host.isEmpty() ? QString() : Words(" on \"%1\"").arg(host),
                               Native(path)), QString(), ErrorKind::Conflict);
}

// Defined here, where QLockFile is a complete type that unique_ptr can delete; deleting it
// releases the lock.
ExportLock::~ExportLock() = default;

} // namespace quorrin
