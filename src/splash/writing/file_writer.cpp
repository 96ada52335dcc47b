/*
 * Writes data under a temporary name and renames it over the final one. The constructor creates
 * and fills the temporary file, Commit renames it, and the destructor removes it if neither has
 * happened to settle it. A non-empty temporary_ means that this object still has a file to remove,
 * so each path that renames, deletes or hands over the file clears it.
 */
#include "file_writer.h"

#include "splash_error.h"
#include "words.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace quorrin {

namespace {

QString Reason(const QString& qtReason, const QString& fallback)
{
    if (qtReason.isEmpty() || qtReason == QLatin1String("Unknown error"))
        return fallback;
    return qtReason;
}

// format holds the path (%1) and the reason (%2).
[[noreturn]] void Fail(const QString& format, const QString& path, const QString& reason)
{
    throw SplashError(format.arg(QDir::toNativeSeparators(path), reason), QString(), ErrorKind::Output);
}

} // namespace

PendingFile::PendingFile(const QString& path, QByteArrayView data)
    : path_(path)
{
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        Fail(Words("Cannot create file \"%1\". %2"), path, Words("A folder of that name is in the way."));

    // A hidden name beside the final one, on the same file system.
    QFile file;
    for (int attempt = 0; attempt < 16; ++attempt) {
        // For icon.png and the random number 42 the name is .icon.png.0000002a.tmp.
        temporary_ = info.absolutePath() + QStringLiteral("/.") + info.fileName()
                     + QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0'));
        file.setFileName(temporary_);
        // NewOnly refuses an existing file, so another writer's temporary file is not overwritten.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            break;
        // Only a taken name is worth another attempt; a missing folder, say, fails at once.
        if (file.error() != QFileDevice::OpenError || !QFileInfo::exists(temporary_)) {
            const QString reason = Reason(file.errorString(), Words("Access denied."));
            temporary_.clear();
            Fail(Words("Cannot create file \"%1\". %2"), path, reason);
        }
    }
    if (!file.isOpen()) {
        temporary_.clear();
        Fail(Words("Cannot create file \"%1\". %2"), path, Words("No free temporary name."));
    }
    // Flushing here brings out errors of buffered data, such as a full disk, before any rename.
    const bool written = file.write(data.data(), data.size()) == data.size() && file.flush();
    // Taken before close(), which clears the error text.
    const QString reason = Reason(file.errorString(), Words("The system gave no reason."));
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        // The destructor does not run when a constructor throws, so the file is removed here.
        QFile::remove(temporary_);
        temporary_.clear();
        Fail(Words("Cannot write file \"%1\". %2"), path, reason);
    }
}

PendingFile::PendingFile(PendingFile&& other) noexcept
    : path_(std::move(other.path_)), temporary_(std::move(other.temporary_))
{
    // Otherwise both objects could remove the same file.
    other.temporary_.clear();
}

PendingFile& PendingFile::operator=(PendingFile&& other) noexcept
{
    if (this != &other) {
        // The uncommitted file held so far would be left behind once its name is overwritten.
        if (!temporary_.isEmpty())
            QFile::remove(temporary_);
        path_ = std::move(other.path_);
        temporary_ = std::move(other.temporary_);
        other.temporary_.clear();
    }
    return *this;
}

PendingFile::~PendingFile()
{
    if (!temporary_.isEmpty())
        QFile::remove(temporary_);
}

void PendingFile::Commit()
{
    // rename() replaces the directory entry: a link is replaced, not followed.
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(temporary_.toStdU16String()),
                            std::filesystem::path(path_.toStdU16String()), error);
    if (error) {
        // A failed commit cannot be retried: the data is gone, and Path() still names the target.
        QFile::remove(temporary_);
        temporary_.clear();
        Fail(Words("Cannot create file \"%1\". %2"), path_, QString::fromLocal8Bit(error.message()) + u'.');
    }
    temporary_.clear();
}

void WriteFileAtomically(const QString& path, QByteArrayView data)
{
    PendingFile(path, data).Commit();
}

} // namespace quorrin
