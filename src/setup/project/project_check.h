#pragma once

#include "project_plan.h"

#include <QList>
#include <QSize>
#include <QStringList>

namespace quorrin {

// What a check found of one platform: nothing when it stands as a run with
// the same setup would leave it.
struct PlatformCheck {
    ExportLayout platform = ExportLayout::Android;
    QStringList problems;
};

// Whether the project stands as a run with this setup would leave it: each
// platform current by its record, or else every file it writes as the run
// would write it, nothing left from an earlier run, and every name its files
// and edits use leading somewhere. One entry for each platform the plan
// covers and each one with a problem. Throws SplashError when a picture
// cannot be made.
QList<PlatformCheck> CheckProject(const ProjectPlan& project);

// "Android: wired and current", or the first problem and how many more.
QString CheckLine(const PlatformCheck& check);

QString PlatformName(ExportLayout platform);

// One file a project plan changes, as a review shows it.
struct ProjectFileChange {
    enum class Kind : quint8 {
        Picture,  // a picture written where none of the project's own was
        Replaced, // a file of the project's own written over, kept for removal
        Added,    // a text file made
        Edited,   // a text file changed: diff says how
        Removed,  // a file removed (a template's is kept for removal)
        Restored, // a file of the project's own put back from where it was kept
    };
    QString path;
    Kind kind = Kind::Picture;
    QString diff;        // a unified diff for a readable text file; empty otherwise
    qint64 size = -1;    // the new bytes' size, where known
    bool picture = false; // one of the pictures the plan makes
    QSize pixels;         // a picture's size
};

// Every file the plan changes in the project: its text files in the
// plan's order, then the files it removes, then its pictures.
QList<ProjectFileChange> ProjectChanges(const ProjectPlan& project);

// What a plan changes, as a dry run prints it: a unified diff of every text
// file it changes (a binary file by its name and size) and a line for every
// file it removes. pictures, when given, gets the pictures it writes.
QString ProjectDiff(const ProjectPlan& project, QStringList* pictures = nullptr);

// What the changes do, in words, a line each: how many pictures are
// written, which of the project's own files are replaced or removed and
// kept, which are put back, which text files get edits. Empty when nothing
// would change.
QStringList ChangeSummary(const QList<ProjectFileChange>& changes);

} // namespace quorrin
