#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QLockFile;

namespace quorrin {

// One export's hold on its folder, from before the first file is written
// until the last one has its name:
// - a lock, so that a second export into the folder fails at once with a
//   clear message instead of mixing its files with this one's;
// - no folder on the way to a file may be a symbolic link leading outside the
//   export folder (the export folder itself, as given, may be a link);
// - temporary files that an earlier, killed export left beside the files this
//   one writes are removed.
class ExportFolderGuard {
public:
    // relativePaths: every file the export writes, below folder, with "/".
    // Throws SplashError before anything is written.
    ExportFolderGuard(const QString& folder, const QStringList& relativePaths);
    ~ExportFolderGuard();
    ExportFolderGuard(const ExportFolderGuard&) = delete;
    ExportFolderGuard& operator=(const ExportFolderGuard&) = delete;

    // The lock file's name in the export folder.
    static QString LockFileName();

private:
    std::unique_ptr<QLockFile> lock_;
};

} // namespace quorrin
