/*
 * Turns a path into a BoundedRead, whose status tells the caller which other fields matter. Names
 * beginning with ":" go through QFile; other paths are opened as a POSIX descriptor, examined with
 * fstat and then read in chunks. Because the kind is checked on the open descriptor, it belongs to
 * the very file that is read, even if the path is renamed meanwhile. Data over the bound are
 * dropped, not returned in part.
 */
#include "bounded_file.h"
#include "words.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorrin {

namespace {

BoundedRead Failed(QString reason)
{
    return BoundedRead{BoundedRead::Status::Failed, {}, std::move(reason)};
}

} // namespace

QString NonRegularKind(unsigned mode)
{
    switch (mode & S_IFMT) {
    case S_IFDIR: return Words("a folder");
    case S_IFIFO: return Words("a FIFO (named pipe)");
    case S_IFCHR:
    case S_IFBLK: return Words("a device");
    case S_IFSOCK: return Words("a socket");
    case S_IFLNK: return Words("a symbolic link");
    default: return Words("not a regular file");
    }
}

BoundedRead ReadBoundedFile(const QString& path, qint64 maxBytes, bool streams)
{
    if (path.startsWith(u':')) { // the program's own resources; outside input gets "./" before a ":"
        QFile resource(path);
        if (!resource.open(QIODevice::ReadOnly))
            return Failed(resource.errorString());
        // A resource knows its size: read(maxBytes + 1) would reserve the
        // bound itself, 1 GiB for a picture, which fails under an address
        // space limit.
        if (resource.size() > maxBytes)
            return BoundedRead{BoundedRead::Status::TooLarge, {}, {}};
        return BoundedRead{BoundedRead::Status::Read, resource.readAll(), {}};
    }
    const QByteArray encoded = QFile::encodeName(path);
    // open() takes a C string, so a name with an embedded NUL would be cut there and could open a
    // different file.
    if (encoded.isEmpty() || encoded.contains('\0'))
        return Failed(Words("No such file or directory"));
    // O_NONBLOCK: opening a FIFO does not wait for a writer.
    const int fd = ::open(encoded.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return Failed(qt_error_string(errno));
    // Closes the descriptor on every return below; the reason is built from errno before close()
    // can change it.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return Failed(qt_error_string(errno));
    const bool regular = S_ISREG(info.st_mode);
    // A folder is refused even with streams set, since it has no bytes to read.
    if (!regular && (!streams || S_ISDIR(info.st_mode)))
        return BoundedRead{BoundedRead::Status::NotRegular, {}, NonRegularKind(info.st_mode)};
    // A stream is read as it comes, waiting for its writer.
    if (!regular && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        return Failed(qt_error_string(errno));

    BoundedRead result;
    // The reported size is a reservation hint; the loop alone decides how much is read.
    result.data.reserve(qsizetype(std::clamp<qint64>(regular ? info.st_size : 0, 0, maxBytes) + 1));
    char chunk[65536];
    for (;;) {
        // Asks for at most one byte past the bound: with maxBytes 10, an 11th byte proves the file
        // too large. The request is never 0, so a read of 0 means the end.
        const qint64 wanted = std::min<qint64>(qint64(sizeof chunk), maxBytes + 1 - result.data.size());
        const ssize_t got = ::read(fd, chunk, size_t(wanted));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return Failed(qt_error_string(errno));
        }
        if (got == 0)
            break;
        result.data.append(chunk, qsizetype(got));
        if (result.data.size() > maxBytes)
            return BoundedRead{BoundedRead::Status::TooLarge, {}, {}};
    }
    result.status = BoundedRead::Status::Read;
    return result;
}

} // namespace quorrin
