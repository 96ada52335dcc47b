/*
 * Carries out a request's project action: write, dry run, check or removal. Removals have a plan
 * of their own and finish early; the other actions share one plan, whose findings, wiring and
 * warnings are reported before the action decides between checking, showing a diff and committing.
 * Results go into the ProjectReport and, unless json is set, to out as lines, while changed files
 * are reported through progress.
 */
#include "project_command.h"

#include "project_plan.h"
#include "project_check.h"
#include "splash_error.h"

#include <QDir>

namespace quorrin {

namespace {

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Prints each platform's line of the check; 0 when every one is current.
int Check(const ProjectPlan& project, QTextStream& out, bool json, ProjectReport& report)
{
    int code = 0;
    // Goes on after a problem, so one run reports all platforms. A single problem anywhere makes
    // the code 1.
    for (const PlatformCheck& check : CheckProject(project)) {
        for (const QString& problem : check.problems)
            report.problems.append(problem);
        if (!check.problems.isEmpty())
            code = 1;
        if (!json)
            out << CheckLine(check) << '\n';
    }
    return code;
}

} // namespace

int RunProject(const ExportRequest& request, QTextStream& out, QIODevice& in, bool json, const PlanProgress& progress,
               ProjectReport& report)
{
    const QString& rootPath = request.project;
    const ProjectAction action = request.projectAction;
    const bool dryRun = action == ProjectAction::DryRun || action == ProjectAction::RemoveDryRun;
    // Returns before MakeProjectPlan, so a removal does not read standard input, and found and
    // wiring stay empty in its report.
    if (action == ProjectAction::Remove || action == ProjectAction::RemoveDryRun) {
        const ProjectPlan removal = RemovalPlan(rootPath, request.webIndex);
        if (dryRun) {
            report.diff = ProjectDiff(removal);
            if (!json)
                out << report.diff;
            return 0;
        }
        // kStopped only tells the caller that the run was cancelled.
        return CommitProject(removal, progress) == ExportEnd::Cancelled ? kStopped : 0;
    }

    const ProjectPlan project = MakeProjectPlan(request, &in);
    for (const QString& line : project.layout.Found()) {
        report.found.append(line);
        if (!json)
            out << "Found " << line << '\n';
    }
    if (project.adopted && !json)
        out << QStringLiteral("No record of Quorrin's work is in %1 (not committed?): its own files and marked edits "
                              "were recognised by their names and markers. The project's own files that they stand in "
                              "place of cannot be given back by --remove.\n")
                   .arg(Native(kQuorrinFolder));
    for (const QString& line : project.wiring) {
        report.wiring.append(line);
        if (!json)
            out << "Wiring " << line << '\n';
    }
    // The callback may be unset, so it is tested before it is called.
    if (progress.warning)
        for (const QString& warning : project.plan.warnings)
            progress.warning(warning);
    if (action == ProjectAction::Check)
        return Check(project, out, json, report);
    if (dryRun) {
        QStringList pictures;
        // The pictures are collected separately from the diff's text. They are printed ahead of it
        // and do not enter the report.
        report.diff = ProjectDiff(project, &pictures);
        if (!json) {
            for (const QString& picture : pictures)
                out << "Picture " << Native(picture) << '\n';
            out << report.diff;
        }
        return 0;
    }
    if (CommitProject(project, progress) == ExportEnd::Cancelled)
        return kStopped;
    // Next steps are given only after a completed commit; a dry run or a check has returned by
    // now.
    for (const QString& step : project.nextSteps)
        report.nextSteps.append(step);
    if (!project.nextSteps.isEmpty() && !json)
        out << "Next:\n  " << project.nextSteps.join(QStringLiteral("\n  ")) << '\n';
    if (project.firstRecord && !json) {
        // Adds up only the texts under the kept folder. The size is shown in KiB, rounded up: 1
        // byte and 1024 bytes both give 1, 1025 bytes give 2.
        qint64 keptBytes = 0;
        for (const TextFile& text : project.plan.texts)
            if (text.relativePath.startsWith(kKeptFolder))
                keptBytes += text.contents.size();
        out << QStringLiteral("Made %1: commit it with the project. It holds the record of Quorrin's work and %2 of "
                              "the project's own files (%3 KiB), which --remove puts back.\n")
                   .arg(Native(kQuorrinFolder), QString::number(project.keptNow.size()),
                        QString::number((keptBytes + 1023) / 1024));
    }
    return 0;
}

} // namespace quorrin
