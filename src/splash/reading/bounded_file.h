#pragma once

#include <QByteArray>
#include <QString>

namespace quorrin {

// A whole file read with a bound on the bytes read, never on the size the
// file reports: a device, a pipe or a file that grows while it is read stops
// at the bound.
struct BoundedRead {
    enum class Status {
        Read,       // data holds the whole file
        NotRegular, // a folder, FIFO, device or socket where a regular file was wanted
        TooLarge,   // more than the bound
        Failed,     // could not be opened or read: reason says why
    };
    Status status = Status::Failed;
    QByteArray data;
    QString reason; // the system's reason, or what the path names ("a FIFO")
};

// What a path names, when it is no regular file: "a folder", "a FIFO", ...
QString NonRegularKind(unsigned mode);

// Reads path whole when it holds at most maxBytes. Only a regular file is
// read unless streams is set (a size list may come from a pipe); a FIFO is
// opened without waiting for a writer, so that it never blocks. A path that
// begins with ":" names one of the program's own resources (FilePath gives
// such names from outside a "./").
BoundedRead ReadBoundedFile(const QString& path, qint64 maxBytes, bool streams = false);

} // namespace quorrin
