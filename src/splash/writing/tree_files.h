#pragma once

#include <QByteArray>
#include <QHashFunctions>
#include <QString>

#include <limits>
#include <sys/stat.h>

// What the tree writer does with files and folders through descriptors of
// the folders it holds.
namespace quorrin::tree_files {

QString Native(const QString& path);
// The system's reason for an errno value, as a sentence.
QString SystemReason(int error);
QByteArray Encoded(const QString& name);

// What a file's or folder's identity is on this system.
struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const Identity&) const = default;
};
size_t qHash(const Identity& identity, size_t seed = 0);
Identity IdentityOf(const struct stat& info);

// Throws SplashError with message's %1 the path and %2 the reason errno
// gives, taken first.
[[noreturn]] void FailWithErrno(const QString& message, const QString& path);

// Whether path is relative, with no empty, "." or ".." part.
bool IsPlainRelativePath(const QString& path);
QString ParentOf(const QString& path);
QString NameOf(const QString& path);

inline constexpr qint64 kNoLimit = std::numeric_limits<qint64>::max() - 1;

// At most maxBytes of the regular file name in the folder fd, never through a
// link, never waiting on a FIFO; path names it in messages.
QByteArray ReadFile(int folder, const QString& name, const QString& path, qint64 maxBytes);

} // namespace quorrin::tree_files
