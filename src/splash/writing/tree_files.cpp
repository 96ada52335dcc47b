#include "tree_files.h"

#include "splash_error.h"
#include "words.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace quorrin::tree_files {

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString SystemReason(int error)
{
    return qt_error_string(error) + u'.';
}

QByteArray Encoded(const QString& name)
{
    return QFile::encodeName(name);
}

size_t qHash(const Identity& identity, size_t seed)
{
    return qHashMulti(seed, quint64(identity.device), quint64(identity.inode));
}

// Throws the message, with the path and the reason errno gives, taken first.
[[noreturn]] void FailWithErrno(const QString& message, const QString& path)
{
    const int error = errno;
    throw SplashError(message.arg(Native(path), SystemReason(error)), QString(), ErrorKind::Output);
}

Identity IdentityOf(const struct stat& info)
{
    return {info.st_dev, info.st_ino};
}

// Plan paths come from the program, but are checked as if they did not.
bool IsPlainRelativePath(const QString& path)
{
    if (path.isEmpty() || path.startsWith(u'/') || path.contains(QChar(0)))
        return false;
    for (const QString& part : path.split(u'/'))
        if (part.isEmpty() || part == u"." || part == u"..")
            return false;
    return true;
}

QString ParentOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash);
}

QString NameOf(const QString& path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

// At most maxBytes of the regular file name in the folder fd, never through a
// link, never waiting on a FIFO.
QByteArray ReadFile(int folder, const QString& name, const QString& path, qint64 maxBytes)
{
    const int in = ::openat(folder, Encoded(name).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (in < 0)
        FailWithErrno(Words("Cannot read file \"%1\". %2"), path);
    QByteArray bytes;
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(in, chunk, size_t(std::min<qint64>(qint64(sizeof chunk), maxBytes - bytes.size())));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            const int error = got < 0 ? errno : 0;
            ::close(in);
            if (error)
                throw SplashError(Words("Cannot read file \"%1\". %2").arg(Native(path), SystemReason(error)), QString(), ErrorKind::Output);
            return bytes;
        }
        bytes.append(chunk, qsizetype(got));
    }
}

} // namespace quorrin::tree_files
