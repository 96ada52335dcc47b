// A project's files written so that a stop at any moment loses nothing.
#include "project_plan.h"

#include "export_lock.h"
#include "splash_error.h"
#include "tree_writer.h"

#include <QDirIterator>
#include <QSet>

namespace quorrin {


ExportEnd CommitProject(const ProjectPlan& project, const PlanProgress& progress)
{
    const ExportPlan& plan = project.plan;
    if (plan.items.isEmpty() && plan.texts.isEmpty() && plan.otherVariants.isEmpty()) {
        // Every platform current. The lock is taken all the same: it waits
        // for no export still writing, and clears one a stopped run left.
        const ExportLock lock(plan.folder);
        if (project.removal)
            QDir(plan.folder).rmdir(QStringLiteral(".quorrin")); // a stopped removal's, left empty
        return ExportEnd::Completed;
    }
    QSet<QString> pictures;
    for (const ExportItem& item : plan.items)
        pictures.insert(item.relativePath);

    ProjectRecord done = project.record;
    PlanProgress first = progress;
    first.text = [&progress](const TextFile& text) {
        if (progress.text && !text.relativePath.startsWith(kQuorrinFolder))
            progress.text(text);
    };
    first.beforeCommit = [&](TreeWriter& writer) {
        for (RecordedFile& file : done.files)
            if (file.hash.isEmpty() && pictures.contains(file.path))
                file.hash = HashOf(writer.Staged(file.path));
        // What is about to change, with the record before it: a run that
        // is stopped from here on is finished or undone by the next.
        ProjectRecord pending = project.removal ? ProjectRecord() : done;
        pending.previous = std::make_shared<ProjectRecord>(project.before);
        writer.Stage(kProjectRecord, RecordDocument(pending));
        for (const TextFile& text : plan.texts)
            if (text.relativePath.startsWith(kKeptFolder))
                writer.CommitNow(text.relativePath);
        writer.CommitNow(kRecordReadme);
        writer.CommitNow(kProjectRecord);
    };
    if (WritePlan(plan, first) == ExportEnd::Cancelled)
        return ExportEnd::Cancelled;

    // What changed, once it all stands.
    ExportPlan last;
    last.folder = plan.folder;
    last.keepUnchanged = true;
    if (project.removal) {
        last.otherVariants = QuorrinFolderFiles(plan.folder);
    } else {
        for (const ExportLayout platform : project.covered)
            if (!project.current.contains(platform))
                done.platforms[platform].read = Fingerprint(plan.folder, project.reads.value(platform));
        last.texts.append(TextFile{kProjectRecord, RecordDocument(done), QByteArray()});
        last.otherVariants = project.staleKept;
    }
    WritePlan(last, PlanProgress());
    return ExportEnd::Completed;
}

} // namespace quorrin
