#pragma once

#include "export_plan.h"
#include "project_layout.h"
#include "project_record.h"
#include "project_state.h"
#include "text_edits.h"

#include <QStringList>

namespace quorrin {

// Everything an export into a project does, planned before anything is
// written.
struct ProjectPlan {
    ProjectLayout layout;
    ExportPlan plan;     // folder: the project; pictures and text files by their project paths
    QStringList wiring;  // what the wiring does, one line each
    ProjectRecord record;  // what the project will hold of Quorrin's; the pictures' hashes are the commit's to fill
    ProjectRecord before;  // the record the run found
    QMap<ExportLayout, WiringReads> reads; // what each platform's wiring read, for the record
    QList<ExportLayout> covered;  // the platforms the run makes
    QList<ExportLayout> current;  // of those, the ones that stand as the record says: nothing made there
    QStringList keptNow;          // the project's own files kept for the first time
    QStringList restored;         // the project's own files put back
    QStringList staleKept;        // kept copies to remove once the record no longer names them
    bool firstRecord = false;     // the run makes .quorrin
    bool adopted = false;
    bool removal = false;
    QList<std::pair<QString, QString>> conflicts; // a check's: files of Quorrin's changed by hand, and why
    QStringList nextSteps;        // what the user must still do, one line each         // the plan takes Quorrin's work out, and .quorrin with it         // no record was there: Quorrin's own work recognised by its names and markers
};

// The plan of the request's export into its project: the platforms
// found there (those of --preset, when given), their trees, the wiring's
// edits, the template files kept, the record. Throws SplashError as
// MakePlan does.
// pictures stand in for the files their options name, as PlanExport takes
// them (the window's).
// Its problems and warnings name the settings as name does.
ProjectPlan MakeProjectPlan(const ExportRequest& request, QIODevice* in = nullptr, const PictureMap& pictures = {},
                            const SettingNamer& name = OptionName);



// The plan that takes Quorrin's work out of the project: every edit undone,
// every file it wrote removed, the files it kept put back. Throws
// SplashError, changing nothing, for a file of Quorrin's that was changed
// since (the user's work).
ProjectPlan RemovalPlan(const QString& root, const QString& webIndex = QString());

// Writes a project plan so that a stop at any moment loses nothing: the kept
// copies of the project's own files and the record of what is about to
// change take their names first, then the project's files, then the record
// of what changed. The next run or removal finishes one that was stopped.
// progress reports the project's files, not Quorrin's own in .quorrin.
// Throws SplashError as WritePlan does.
ExportEnd CommitProject(const ProjectPlan& project, const PlanProgress& progress);

} // namespace quorrin
