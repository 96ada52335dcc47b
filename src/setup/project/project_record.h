#pragma once

#include "preset.h"
#include "project_layout.h"
#include "text_edits.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <memory>
#include <optional>

namespace quorrin {

// Where Quorrin keeps, at the project's top, what it needs to take its work
// out again: the edits it made, the files it wrote, and the template files
// it replaced (outside res/ and the catalogue, where a build would trip over
// them).
inline const QString kQuorrinFolder = QStringLiteral(".quorrin/");
inline const QString kProjectRecord = QStringLiteral(".quorrin/project.json");
inline const QString kKeptFolder = QStringLiteral(".quorrin/kept/");
inline const QString kRecordReadme = QStringLiteral(".quorrin/README.md");

// A file's content hash: SHA-256 in hex. Empty where a record of an older
// Quorrin holds none.
using ContentHash = QByteArray;
ContentHash HashOf(QByteArrayView bytes);
// The hash of "no file there".
inline const ContentHash kAbsent = QByteArrayLiteral("absent");

// A file of the project, with the platform it belongs to (ExportLayout::Android, Ios or Web).
struct RecordedFile {
    QString path;
    ExportLayout platform = ExportLayout::Android;
    ContentHash hash; // of what Quorrin wrote, or of the template's file it kept
    bool operator==(const RecordedFile&) const = default;
};

// A project file with Quorrin's marked edits.
struct EditedFile {
    QString path;
    ExportLayout platform = ExportLayout::Android;
    QList<TextEdit> edits;
    ContentHash clean;  // the file without the edits
    ContentHash edited; // the file as Quorrin left it
    bool operator==(const EditedFile&) const = default;
};

// What a platform was made from, for a run that can tell it is current
// without making a picture.
struct PlatformState {
    ContentHash setup;                // the platform's request, its pictures' bytes and the layout
    QMap<QString, ContentHash> read;  // project files (and folders, ending in "/") its wiring read, as the run left them
    QStringList warnings;             // what the run that made it warned of, said again by a run that finds it current
    bool operator==(const PlatformState&) const = default;
};

// What Quorrin did to a project.
struct ProjectRecord {
    QList<RecordedFile> files; // written whole
    QList<RecordedFile> kept;  // the project's own files kept under kKeptFolder
    QList<EditedFile> edited;
    QList<RecordedFile> yours; // files of Quorrin's that the user changed and keeps (--keep): never written or removed
    QMap<ExportLayout, PlatformState> platforms;
    // Set while a run or a removal is under way: the record before it. A run
    // that was stopped leaves the project between the two.
    std::shared_ptr<const ProjectRecord> previous;

    bool IsEmpty() const { return files.isEmpty() && kept.isEmpty() && edited.isEmpty(); }
    const RecordedFile* File(const QString& path) const;
    const RecordedFile* Kept(const QString& path) const;
    const EditedFile* Edited(const QString& path) const;
    const RecordedFile* Yours(const QString& path) const;
    // The entries of other platforms than platform, kept as they are.
    ProjectRecord Without(ExportLayout platform) const;
};

// The platform's key in the record: "android", "ios", "web".
QString PlatformKey(ExportLayout platform);
// Which platform of the layout a path belongs to; Web when no other.
ExportLayout PlatformOfPath(const ProjectLayout& layout, const QString& path);

// Reads the project's record; an empty one when there is none. Every path it
// names is checked as one that Quorrin writes in this layout. Throws
// SplashError for one that cannot be read or that names any other file.
ProjectRecord ReadProjectRecord(const QString& root, const ProjectLayout& layout);
// The record a file holds, checked as ReadProjectRecord checks it.
ProjectRecord ParseProjectRecord(const QByteArray& bytes, const ProjectLayout& layout);
// The record's file.
QByteArray RecordDocument(const ProjectRecord& record);
// Every file of Quorrin's folder in the project at root, the record last:
// what a removal takes out once the project's files are back.
QStringList QuorrinFolderFiles(const QString& root);
// The README that stands beside the record, for whoever finds the folder.
QByteArray RecordReadme();

// Whether Quorrin may write or remove path (relative, "/") in this layout:
// its pictures and resource files, the catalogue, the storyboard, the web
// pictures, and its own folder.
bool IsQuorrinPath(const ProjectLayout& layout, const QString& path);
// Whether Quorrin may edit path: the resource files, Info.plist, the
// Xcode project, the page and its manifest.
bool IsEditablePath(const ProjectLayout& layout, const QString& path);

} // namespace quorrin
