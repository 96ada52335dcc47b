#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace quorrin {

// One export's hold on its folder, from before the first file is written
// until the last one has its name: a second export into the folder fails at
// once, with a message that says who holds it, instead of mixing its files
// with this one's. A lock whose process on this machine is gone is taken over.
class ExportLock {
public:
    // Throws SplashError before anything is written.
    explicit ExportLock(const QString& folder);
    ~ExportLock();
    ExportLock(const ExportLock&) = delete;
    ExportLock& operator=(const ExportLock&) = delete;

    // The lock file's name in the export folder.
    static QString LockFileName();

private:
    std::unique_ptr<QLockFile> lock_;
};

} // namespace quorrin
