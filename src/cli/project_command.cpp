#include "project_command.h"

#include "bounded_file.h"
#include "project_plan.h"
#include "references.h"
#include "splash_error.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QMap>

namespace quorrin {

namespace {

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QByteArray Existing(const QDir& root, const QString& path)
{
    const BoundedRead file = ReadBoundedFile(root.filePath(path), 256 * 1024 * 1024);
    return file.status == BoundedRead::Status::Read ? file.data : QByteArray();
}

bool Exists(const QDir& root, const QString& path)
{
    return QFileInfo(root.filePath(path)).isFile();
}

QString PlatformName(ExportLayout platform)
{
    return platform == ExportLayout::Android ? QStringLiteral("Android")
           : platform == ExportLayout::Ios   ? QStringLiteral("iOS")
                                             : QStringLiteral("Web");
}

// Whether the project stands as a run with this setup would leave it: each
// platform current by its record, or else every file it writes as the run
// would write it, and nothing left from an earlier run.
int Check(const QDir& root, const ProjectPlan& project, QTextStream& out, bool json, ProjectReport& report)
{
    QMap<ExportLayout, QStringList> stale;
    const auto platformOf = [&](const QString& path) {
        for (const RecordedFile& file : project.record.files)
            if (file.path == path)
                return file.platform;
        return PlatformOfPath(project.layout, path);
    };
    const auto compare = [&](const QString& path, const QByteArray& made) {
        if (Existing(root, path) != made)
            stale[platformOf(path)] << (Exists(root, path) ? path + QStringLiteral(" is not current")
                                                           : path + QStringLiteral(" is missing"));
    };
    for (const TextFile& text : project.plan.texts)
        if (!text.relativePath.startsWith(kQuorrinFolder))
            compare(text.relativePath, text.contents);
    for (const QString& path : project.plan.otherVariants)
        if (Exists(root, path))
            stale[platformOf(path)] << path + QStringLiteral(" is left from an earlier run");
    // The pictures as the setup makes them now, made aside and compared.
    if (!project.plan.items.isEmpty()) {
        QTemporaryDir aside;
        ExportSettings settings;
        settings.inputSets = project.plan.inputSets;
        settings.skipRepeatedPaths = true;
        settings.jpegQuality = project.plan.jpegQuality;
        for (const ExportedFile& file : ExportItems(project.plan.items, aside.path(), settings))
            compare(file.item.relativePath, Existing(QDir(aside.path()), file.item.relativePath));
    }
    for (const auto& [path, problem] : project.conflicts)
        stale[platformOf(path)] << problem;
    // What Quorrin's files and edits name, as the project stands.
    for (const ExportLayout platform : project.covered)
        for (const QString& problem : DanglingReferences(root.path(), project.layout, project.current.contains(platform)
                                                                                          ? project.before
                                                                                          : project.record,
                                                         platform))
            stale[platform] << problem;
    // A platform of Quorrin's that the project no longer has.
    for (auto it = project.before.platforms.cbegin(); it != project.before.platforms.cend(); ++it)
        if (!project.covered.contains(it.key()) && !project.layout.Found().join(u' ').contains(PlatformName(it.key())))
            stale[it.key()] << QStringLiteral("wired by an earlier run, but the project has no %1 app now")
                                   .arg(PlatformName(it.key()));
    QList<ExportLayout> platforms = project.covered;
    for (auto it = stale.cbegin(); it != stale.cend(); ++it)
        if (!platforms.contains(it.key()))
            platforms.append(it.key());
    for (const ExportLayout platform : platforms) {
        const QStringList problems = stale.value(platform);
        QString line = problems.isEmpty()
                           ? QStringLiteral("%1: wired and current").arg(PlatformName(platform))
                           : QStringLiteral("%1: not current: %2").arg(PlatformName(platform), problems.first());
        if (problems.size() > 1)
            line += QStringLiteral(" (and %1 more)").arg(problems.size() - 1);
        for (const QString& problem : problems)
            report.problems.append(problem);
        if (!json)
            out << line << '\n';
    }
    return stale.isEmpty() ? 0 : 1;
}

} // namespace

int RunProject(const ExportRequest& request, QTextStream& out, QIODevice& in, bool json, const PlanProgress& progress,
               ProjectReport& report)
{
    const QString& rootPath = request.project;
    const QDir root(rootPath);
    const ProjectAction action = request.projectAction;
    const bool dryRun = action == ProjectAction::DryRun || action == ProjectAction::RemoveDryRun;
    if (action == ProjectAction::Remove || action == ProjectAction::RemoveDryRun) {
        const ProjectPlan removal = RemovalPlan(rootPath, request.webIndex);
        if (dryRun) {
            report.diff = ProjectDiff(removal.plan);
            if (!json)
                out << report.diff;
            return 0;
        }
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
    if (progress.warning)
        for (const QString& warning : project.plan.warnings)
            progress.warning(warning);
    if (action == ProjectAction::Check)
        return Check(root, project, out, json, report);
    if (dryRun) {
        QStringList pictures;
        report.diff = ProjectDiff(project.plan, &pictures);
        if (!json) {
            for (const QString& picture : pictures)
                out << "Picture " << Native(picture) << '\n';
            out << report.diff;
        }
        return 0;
    }
    if (CommitProject(project, progress) == ExportEnd::Cancelled)
        return kStopped;
    for (const QString& step : project.nextSteps)
        report.nextSteps.append(step);
    if (!project.nextSteps.isEmpty() && !json)
        out << "Next:\n  " << project.nextSteps.join(QStringLiteral("\n  ")) << '\n';
    if (project.firstRecord && !json) {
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
