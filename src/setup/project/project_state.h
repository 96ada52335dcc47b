#pragma once

#include "project_record.h"
#include "wiring.h"

#include <QHash>
#include <QSet>

#include <optional>

namespace quorrin {

// What the wiring of one platform read: a run that finds them all as it left
// them, with the same setup, has nothing to do there.
struct WiringReads {
    QSet<QString> files;
    QSet<QString> folders;
};

// A project's files seen through Quorrin's record: as they stand, and as they
// would be without Quorrin's work. Without a record (a clone whose .quorrin
// was not committed), Quorrin's own resources are recognised by their names
// ("quorrin" in them) and its edits by their markers.
class ProjectState {
public:
    ProjectState(QString root, ProjectLayout layout, ProjectRecord record);

    const QString& Root() const { return root_; }
    const ProjectLayout& Layout() const { return layout_; }
    const ProjectRecord& Record() const { return record_; }
    bool Unfinished() const { return record_.previous != nullptr; }
    bool Adopting() const { return adopting_; }

    // The bytes standing at path now; nothing when no file stands there.
    // Throws SplashError for a file that cannot be read.
    std::optional<QByteArray> Current(const QString& path) const;
    ContentHash CurrentHash(const QString& path) const;

    // The file's text without Quorrin's edits; for a file Quorrin wrote, the
    // project's own it kept, or nothing. Throws SplashError of kind Conflict
    // when an edit of Quorrin's is no longer there as it was made.
    std::optional<ProjectText> Clean(const QString& path) const;
    // The names of a folder's files without Quorrin's, with the project's
    // own that it kept.
    QStringList CleanList(const QString& folder) const;
    // The clean view for the wiring, noting into reads what it reads.
    ProjectFiles Files(WiringReads* reads) const;

    // The files of Quorrin's that the user keeps as theirs: neither written
    // nor removed, nor taken for the project's own.
    void SetYours(QSet<QString> yours) { yours_ = std::move(yours); }
    bool IsYours(const QString& path) const { return yours_.contains(path); }
    const QSet<QString>& Yours() const { return yours_; }

    // Whether the file at path is Quorrin's own: written by it (or, without
    // a record, named so), or the user's version of one.
    bool IsOurs(const QString& path) const;
    // The record's entry of the file Quorrin wrote at path, of the run's
    // record or, after an unfinished run, of the one before it.
    QList<const RecordedFile*> FileEntries(const QString& path) const;
    const RecordedFile* KeptEntry(const QString& path) const;
    // The project's own file that Quorrin kept for path.
    std::optional<QByteArray> KeptBytes(const QString& path) const;
    // Throws SplashError of kind Conflict when what stands at path, a file
    // Quorrin wrote, is neither what it wrote nor the project's own file it
    // kept: the user's work, which is never replaced or removed.
    void CheckOurs(const QString& path) const;
    // From now on CheckOurs notes what it finds, for a check to report, and
    // throws nothing.
    void CollectConflicts() { collecting_ = true; }
    const QList<std::pair<QString, QString>>& Conflicts() const { return conflicts_; }

    // Whether the platform stands as the record says a run with this setup
    // left it: nothing to make there.
    bool IsCurrent(ExportLayout platform, const ContentHash& setup) const;

private:
    QList<const EditedFile*> EditedEntries(const QString& path) const;

    QString root_;
    ProjectLayout layout_;
    ProjectRecord record_;
    bool adopting_ = false;
    QSet<QString> yours_;
    bool collecting_ = false;
    mutable QList<std::pair<QString, QString>> conflicts_;
    mutable QHash<QString, std::optional<QByteArray>> current_;
    mutable QHash<QString, ContentHash> hashes_; // of current_, each made once
};

// How the files and folders a platform's wiring read stand now.
QMap<QString, ContentHash> Fingerprint(const QString& root, const WiringReads& reads);

// A project file's bytes; nothing when none stands there. Throws SplashError
// naming it when it cannot be read.
std::optional<QByteArray> ReadProjectFile(const QString& root, const QString& path);

} // namespace quorrin
