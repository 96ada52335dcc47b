#pragma once

#include "export_plan.h"
#include "project_layout.h"
#include "text_edits.h"

#include <QStringList>

namespace quorrin {

// Where Quorrin keeps, at the project's top, what it needs to take its work
// out again: the edits it made, the files it wrote, and the template files
// it replaced (outside res/ and the catalogue, where a build would trip over
// them).
inline const QString kProjectRecord = QStringLiteral(".quorrin/project.json");
inline const QString kKeptFolder = QStringLiteral(".quorrin/kept/");

// What Quorrin did to a project before.
struct ProjectRecord {
    QList<TextEdit> edits;
    QStringList files; // written whole
    QStringList kept;  // the project's own files kept under kKeptFolder
};

// Reads the project's record; an empty one when there is none. Throws
// SplashError for one that cannot be read.
ProjectRecord ReadProjectRecord(const QString& root);

// Everything an export into a project does, planned before anything is
// written.
struct ProjectPlan {
    ProjectLayout layout;
    ExportPlan plan;     // folder: the project; pictures and text files by their project paths
    QStringList wiring;  // what the wiring does, one line each
    QList<std::pair<QString, QString>> textChanges; // each text file's path and new text, for a dry run's diff
    ProjectRecord record;  // what the project will hold of Quorrin's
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

// What a plan changes in the project: a unified diff of every text file it
// changes and a line for every file it removes. pictures, when given, gets
// the pictures it writes.
QString ProjectDiff(const ExportPlan& plan, QStringList* pictures = nullptr);

// The plan that takes Quorrin's work out of the project: every edit undone,
// every file it wrote removed, the files it kept put back. Throws
// SplashError.
ExportPlan RemovalPlan(const QString& root, QList<std::pair<QString, QString>>* textChanges = nullptr);

} // namespace quorrin
