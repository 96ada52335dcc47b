/*
 * Carries out one action on an app project: write, check, remove, or a dry run of writing or
 * removing. RunProject makes a plan and then writes it, compares it with the files on disk or
 * shows it as a diff. Removal has a plan of its own and returns before the layout and wiring are
 * reported. What is found goes into the ProjectReport, and as lines to out unless JSON is wanted.
 * Only Check can return 1; the other paths return 0 or leave by an exception.
 */
#include "project_command.h"

#include "bounded_file.h"
#include "project_plan.h"
#include "splash_error.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

namespace quorrin {

namespace {

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QByteArray Existing(const QDir& root, const QString& path)
{
    // Reads at most 256 MiB. A file that cannot be read gives an empty array, and Exists then
    // helps to word the finding.
    const BoundedRead file = ReadBoundedFile(root.filePath(path), 256 * 1024 * 1024);
    return file.status == BoundedRead::Status::Read ? file.data : QByteArray();
}

bool Exists(const QDir& root, const QString& path)
{
    return QFileInfo(root.filePath(path)).isFile();
}

// Which platform a path of the project belongs to.
QString PlatformOf(const ProjectLayout& layout, const QString& path)
{
    // The order of the tests matters: an empty iOS appDir matches every path, so Android has to be
    // asked first. The added slash keeps a folder "main2" from matching "main".
    if (layout.android && path.startsWith(layout.android->mainDir + u'/'))
        return QStringLiteral("Android");
    if (layout.ios && (layout.ios->appDir.isEmpty() || path.startsWith(layout.ios->appDir + u'/')
                       || path == layout.ios->pbxproj))
        return QStringLiteral("iOS");
    return QStringLiteral("Web");
}

// Whether every file the plan writes stands as the plan would write it.
int Check(const QDir& root, const ProjectPlan& project, QTextStream& out, bool json, ProjectReport& report)
{
    QMap<QString, QStringList> stale; // by platform
    for (const TextFile& text : project.plan.texts) {
        // Differences in this folder do not make a platform stale.
        if (text.relativePath.startsWith(QStringLiteral(".quorrin/")))
            continue;
        if (Existing(root, text.relativePath) != text.contents)
            stale[PlatformOf(project.layout, text.relativePath)]
                << (Exists(root, text.relativePath) ? text.relativePath + QStringLiteral(" is not current")
                                                    : text.relativePath + QStringLiteral(" is missing"));
    }
    // The pictures as the setup makes them now, made aside and compared.
    QTemporaryDir aside;
    // Input sets and JPEG quality come from the plan, since pictures made with other values would
    // differ in their bytes. The temporary folder is deleted when this function ends.
    ExportSettings settings;
    settings.inputSets = project.plan.inputSets;
    settings.skipRepeatedPaths = true;
    settings.jpegQuality = project.plan.jpegQuality;
    for (const ExportedFile& file : ExportItems(project.plan.items, aside.path(), settings)) {
        const QString& path = file.item.relativePath;
        // Both sides are compared byte for byte, so a picture that looks the same but is encoded
        // differently counts as not current.
        if (Existing(root, path) != Existing(QDir(aside.path()), path))
            stale[PlatformOf(project.layout, path)]
                << (Exists(root, path) ? path + QStringLiteral(" is not current") : path + QStringLiteral(" is missing"));
    }
    QStringList platforms;
    if (project.layout.android)
        platforms << QStringLiteral("Android");
    if (project.layout.ios)
        platforms << QStringLiteral("iOS");
    if (project.layout.web)
        platforms << QStringLiteral("Web");
    // Goes by the platforms of the layout, so one without problems gets its line too.
    for (const QString& platform : platforms) {
        const QStringList problems = stale.value(platform);
        QString line = problems.isEmpty() ? QStringLiteral("%1: wired and current").arg(platform)
                                          : QStringLiteral("%1: not current: %2").arg(platform, problems.first());
        // Of three problems, the line names the first and adds "(and 2 more)"; the report gets all
        // three.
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
        // Needs only the project's folder, so none of the request's picture settings play a part.
        const ExportPlan removal = RemovalPlan(rootPath);
        if (dryRun) {
            report.diff = ProjectDiff(removal);
            if (!json)
                out << report.diff;
            return 0;
        }
        // Removal runs through the same writer as an export, so its changes reach the caller
        // through the same callbacks.
        WritePlan(removal, progress);
        return 0;
    }

    const ProjectPlan project = MakeProjectPlan(request, &in);
    for (const QString& line : project.layout.Found()) {
        report.found.append(line);
        if (!json)
            out << "Found " << line << '\n';
    }
    for (const QString& line : project.wiring) {
        report.wiring.append(line);
        if (!json)
            out << "Wiring " << line << '\n';
    }
    // Comes after the found and wiring lines, so a check reports those too.
    if (action == ProjectAction::Check)
        return Check(root, project, out, json, report);
    if (dryRun) {
        QStringList pictures;
        // Fills in the names of the pictures as well, which are printed ahead of the diff.
        report.diff = ProjectDiff(project.plan, &pictures);
        if (!json) {
            for (const QString& picture : pictures)
                out << "Picture " << Native(picture) << '\n';
            out << report.diff;
        }
        return 0;
    }
    WritePlan(project.plan, progress);
    return 0;
}

} // namespace quorrin
