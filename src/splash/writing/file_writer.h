#pragma once

#include <QByteArrayView>
#include <QString>

namespace quorrin {

// A file being written beside its final name, which it takes only when it is
// complete: a failure never leaves a half-written file in place of a good
// one. Committing replaces what stands under the name: a file, or a symbolic
// link itself (the file a link points to is never written). Destroying an
// uncommitted file removes it.
class PendingFile {
public:
    // Writes data to a new file in path's folder. Throws SplashError
    // "Cannot create file ..." or "Cannot write file ..." naming path.
    PendingFile(const QString& path, QByteArrayView data);
    ~PendingFile();
    PendingFile(PendingFile&& other) noexcept;
    PendingFile& operator=(PendingFile&& other) noexcept;
    PendingFile(const PendingFile&) = delete;

    const QString& Path() const { return path_; }
    // Gives the file its name. Throws SplashError "Cannot create file ...".
    void Commit();

private:
    QString path_;
    QString temporary_;
};

// Writes data under path at once, as a committed PendingFile.
void WriteFileAtomically(const QString& path, QByteArrayView data);

} // namespace quorrin
