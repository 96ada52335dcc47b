#pragma once

#include "project_plan.h"
#include "project_state.h"

#include <QSet>

namespace quorrin {

// Refuses to write a project file that is a symbolic link: written, it would
// become a file of its own, and what it points at would no longer change
// with it. Throws SplashError naming it.
void RefuseLink(const QString& root, const QString& path);

// Builds a plan's changes to the files of a project from its state: what the
// platforms' trees write, what of the project's is kept, given back or
// removed, and the record of it all.
class ChangeBuilder {
public:
    ChangeBuilder(const ProjectState& state, ProjectPlan& result);

    // The project's own file at path, which Quorrin's files stand in place
    // of, kept for a removal.
    void Keep(const QString& path, ExportLayout platform);
    // A file of the project's own that Quorrin kept, put back in its place.
    void Restore(const QString& path);
    // What an earlier run did on a platform that this one remakes, and no
    // longer does: its files removed or given back, its edits undone.
    void Undo(ExportLayout platform, const QSet<QString>& written, const QSet<QString>& edited);

private:
    const ProjectState& state_;
    ProjectPlan& result_;
};

// Quorrin's own files of the plan: the README beside the record, and the
// record as the commit writes it first, with the one before it.
void AddOwnFiles(const ProjectState& state, ProjectPlan& result);

// The files of Quorrin's that the user keeps as theirs: the record's that
// still stand, and those the request names. Throws SplashError of kind
// Usage for a named file that is none of Quorrin's.
QSet<QString> YoursOf(const ProjectState& state, const ExportRequest& request, const SettingNamer& name);

} // namespace quorrin
