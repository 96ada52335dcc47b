// A project's check, and the review of what a plan changes in it.
#include "project_check.h"

#include "bounded_file.h"
#include "export.h"
#include "references.h"
#include "words.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMap>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <algorithm>

namespace quorrin {

namespace {

// A file that is missing, over 256 MiB or unreadable gives empty bytes here, with no word of which
// it was. Callers that must tell a missing file from one with other contents ask Exists as well.
QByteArray Existing(const QDir& root, const QString& path)
{
    const BoundedRead file = ReadBoundedFile(root.filePath(path), 256 * 1024 * 1024);
    return file.status == BoundedRead::Status::Read ? file.data : QByteArray();
}

// A link that leads to a file counts as one, since QFileInfo follows it; a folder of that name
// does not.
bool Exists(const QDir& root, const QString& path)
{
    return QFileInfo(root.filePath(path)).isFile();
}

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

// Web is the fallback: a platform added to ExportLayout is called "Web" here until it gets a
// branch of its own.
QString PlatformName(ExportLayout platform)
{
    return platform == ExportLayout::Android ? QStringLiteral("Android")
           : platform == ExportLayout::Ios   ? QStringLiteral("iOS")
           : platform == ExportLayout::Expo  ? QStringLiteral("Expo")
                                             : QStringLiteral("Web");
}

// Gathers problems by platform in stale, in the order the steps below find them, and turns them
// into checks at the end. That order matters to the reader, because CheckLine shows just the first
// problem in full. Nothing is written into the project: pictures are made in a temporary folder
// and compared from there.
QList<PlatformCheck> CheckProject(const ProjectPlan& project)
{
    const QDir root(project.plan.folder);
    QMap<ExportLayout, QStringList> stale;
    // The record decides first, as it names the platform a file was written for. A path the record
    // does not list is placed by where it lies in the layout.
    const auto platformOf = [&](const QString& path) {
        for (const RecordedFile& file : project.record.files)
            if (file.path == path)
                return file.platform;
        return PlatformOfPath(project.layout, path);
    };
    // Compares byte for byte, so a change of line endings alone makes a file "not current". Exists
    // only picks the wording between a changed file and a missing one.
    const auto compare = [&](const QString& path, const QByteArray& made) {
        if (Existing(root, path) != made)
            stale[platformOf(path)] << (Exists(root, path) ? Words("%1 is not current").arg(Native(path))
                                                           : Words("%1 is missing").arg(Native(path)));
    };
    // The record and the kept copies are bookkeeping rather than part of a platform's wiring, so a
    // difference in them is no problem to report.
    for (const TextFile& text : project.plan.texts)
        if (!text.relativePath.startsWith(kQuorrinFolder))
            compare(text.relativePath, text.contents);
    for (const QString& path : project.plan.otherVariants)
        if (Exists(root, path))
            stale[platformOf(path)] << Words("%1 is left from an earlier run").arg(Native(path));
    // The pictures as the setup makes them now, made aside and compared.
    if (!project.plan.items.isEmpty()) {
        // The folder and the pictures in it are deleted when this block ends, so every comparison
        // with them has to happen inside it.
        QTemporaryDir aside;
        ExportSettings settings;
        settings.inputSets = project.plan.inputSets;
        settings.skipRepeatedPaths = true;
        settings.jpegQuality = project.plan.jpegQuality;
        for (const ExportedFile& file : ExportItems(project.plan.items, aside.path(), settings))
            compare(file.item.relativePath, Existing(QDir(aside.path()), file.item.relativePath));
    }
    // A conflict found while planning becomes a problem of the platform its path belongs to, so
    // the check lists it beside the others.
    for (const auto& [path, problem] : project.conflicts)
        stale[platformOf(path)] << problem;
    // What Quorrin's files and edits name, as the project stands.
    for (const ExportLayout platform : project.covered)
        for (const QString& problem :
             DanglingReferences(root.path(), project.layout,
                                project.current.contains(platform) ? project.before : project.record, platform))
            stale[platform] << problem;
    // Prebuild cannot run app.json's plugin entry without the plugin.
    if (project.covered.contains(ExportLayout::Expo) && !project.layout.expo->splashPlugin)
        stale[ExportLayout::Expo] << Words("package.json does not depend on expo-splash-screen, whose plugin entry in "
                                           "app.json makes the launch screen: `npx expo install expo-splash-screen`");
    // A platform of Quorrin's that the project no longer has.
    const auto has = [&project](ExportLayout platform) { return HasPlatform(project.layout, platform); };
    // Covered platforms were checked above, and one the project still has but this plan leaves out
    // is no problem. What remains was recorded by an earlier run and has no app in the project
    // now.
    for (auto it = project.before.platforms.cbegin(); it != project.before.platforms.cend(); ++it)
        if (!project.covered.contains(it.key()) && !has(it.key()))
            stale[it.key()] << Words("wired by an earlier run, but the project has no %1 app now")
                                   .arg(PlatformName(it.key()));
    QList<PlatformCheck> checks;
    // A covered platform gets an entry even without problems: value() gives an empty list for a
    // missing key, which CheckLine reads as current.
    for (const ExportLayout platform : project.covered)
        checks.append(PlatformCheck{platform, stale.value(platform)});
    // Problems can also land on platforms outside the plan, such as one the project has lost. They
    // follow the covered ones, in the order of the enum.
    for (auto it = stale.cbegin(); it != stale.cend(); ++it)
        if (!project.covered.contains(it.key()))
            checks.append(PlatformCheck{it.key(), it.value()});
    return checks;
}

// With three problems the line gives the first and ends in "(and 2 more)"; with one, nothing is
// added.
QString CheckLine(const PlatformCheck& check)
{
    if (check.problems.isEmpty())
        return Words("%1: wired and current").arg(PlatformName(check.platform));
    QString line = Words("%1: not current: %2").arg(PlatformName(check.platform), check.problems.first());
    if (check.problems.size() > 1)
        line += u' ' + Words("(and %1 more)").arg(check.problems.size() - 1);
    return line;
}

QList<ProjectFileChange> ProjectChanges(const ProjectPlan& project)
{
    using Kind = ProjectFileChange::Kind;
    const ExportPlan& plan = project.plan;
    const QDir root(plan.folder);
    // Text counts as readable when it is valid UTF-8 without a NUL byte; NUL is valid UTF-8, but
    // marks a binary file here. The decoder does its work as its result becomes a QString, so
    // hasError() has to be asked after that line.
    const auto readable = [](const QByteArray& bytes) {
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString text = decoder(bytes);
        return !decoder.hasError() && !bytes.contains('\0') ? std::optional<QString>(text) : std::nullopt;
    };
    // True for a path where a file of the project's own is kept: by this plan, or, when the plan
    // is a removal, by the record from before it.
    const auto ownKept = [&](const QString& path) {
        return project.keptNow.contains(path) || (project.removal && project.before.Kept(path));
    };
    QList<ProjectFileChange> changes;
    for (const TextFile& text : plan.texts) {
        if (text.relativePath.startsWith(kQuorrinFolder))
            continue; // Quorrin's own record and the kept files
        const std::optional<QByteArray> existing = ReadProjectFile(plan.folder, text.relativePath);
        if (existing && *existing == text.contents)
            continue;
        ProjectFileChange change;
        change.path = text.relativePath;
        change.kind = existing ? Kind::Edited : Kind::Added;
        change.size = text.contents.size();
        // A missing file is taken as empty text, so the diff of an added file shows each of its
        // lines as new. If either side is binary, diff stays empty and ProjectDiff gives the size
        // instead.
        const std::optional<QString> a = readable(existing.value_or(QByteArray())), b = readable(text.contents);
        if (a && b)
            change.diff = UnifiedDiff(*a, *b, text.relativePath);
        // Restored is tested first and overrides Edited or Added: a file put back usually differs
        // from what stands there, but the user should see it as theirs returning.
        if (project.restored.contains(text.relativePath))
            change.kind = Kind::Restored;
        else if (existing && ownKept(text.relativePath))
            change.kind = Kind::Replaced;
        changes.append(change);
    }
    for (const QString& path : plan.otherVariants)
        if (Exists(root, path) && !path.startsWith(kQuorrinFolder))
            changes.append(ProjectFileChange{path, Kind::Removed, QString(), -1, false, QSize()});
    // Several items may share one path. The file is listed once, with the pixel size of the first
    // such item.
    QSet<QString> listed;
    for (const ExportItem& item : plan.items) {
        if (listed.contains(item.relativePath))
            continue;
        listed.insert(item.relativePath);
        // Pictures are not made for a review, so one is listed even if its bytes would come out
        // the same. Their size in bytes is unknown too, hence the -1.
        const bool replaced = Exists(root, item.relativePath) && ownKept(item.relativePath);
        changes.append(ProjectFileChange{item.relativePath, replaced ? Kind::Replaced : Kind::Picture, QString(), -1,
                                         true, QSize(item.target.Size.cx, item.target.Size.cy)});
    }
    return changes;
}

QString ProjectDiff(const ProjectPlan& project, QStringList* pictures)
{
    using Kind = ProjectFileChange::Kind;
    QString diff;
    // Pictures go to the caller's list and never into the text; with a null list they are left out
    // altogether.
    for (const ProjectFileChange& change : ProjectChanges(project)) {
        if (change.picture) {
            if (pictures)
                pictures->append(change.path);
        } else if (change.kind == Kind::Removed) {
            diff += QStringLiteral("Removed %1\n").arg(change.path);
        } else if (!change.diff.isEmpty()) {
            diff += change.diff;
        } else {
            // Edited, Replaced and Restored files all read "Changed" here. All three values go in
            // with one arg() call, so a path that itself holds "%3" is printed as it is. The C
            // locale keeps the number the same on every system.
            diff += QStringLiteral("%1 %2: binary, %3 bytes\n")
                        .arg(change.kind == Kind::Added ? QStringLiteral("Added") : QStringLiteral("Changed"),
                             change.path, QLocale::c().toString(qlonglong(change.size)));
        }
    }
    return diff;
}

QStringList ChangeSummary(const QList<ProjectFileChange>& changes)
{
    using Kind = ProjectFileChange::Kind;
    QMap<Kind, QStringList> byKind;
    for (const ProjectFileChange& change : changes)
        byKind[change.kind] << Native(change.path);
    // Eight paths give six names and "(and 2 more)"; six or fewer are all named.
    const auto names = [](const QStringList& paths) {
        constexpr qsizetype kNamed = 6; // a longer list is the details' to show
        QString text = QStringList(paths.mid(0, kNamed)).join(QStringLiteral(", "));
        if (paths.size() > kNamed)
            text += u' ' + Words("(and %1 more)").arg(paths.size() - kNamed);
        return text;
    };
    QStringList lines;
    // Counted by the flag, not by Kind::Picture, because a picture written over the project's own
    // file has the kind Replaced. Of ten pictures, three of them such, the first line says 10 and
    // the next still names the 3.
    const qsizetype pictures = std::count_if(changes.cbegin(), changes.cend(),
                                             [](const ProjectFileChange& change) { return change.picture; });
    if (pictures > 0)
        lines << Words("%1 pictures will be written where each platform takes them.").arg(pictures);
    // The names go in last, so a "%" in a path cannot be taken for a place that a later arg()
    // fills.
    if (byKind.contains(Kind::Replaced))
        lines << Words("%1 of the project's own files will be replaced, each kept in .quorrin/kept for a removal: %2")
                     .arg(byKind[Kind::Replaced].size())
                     .arg(names(byKind[Kind::Replaced]));
    if (byKind.contains(Kind::Removed))
        lines << Words("%1 files will be removed (the project's own kept for a removal): %2")
                     .arg(byKind[Kind::Removed].size())
                     .arg(names(byKind[Kind::Removed]));
    if (byKind.contains(Kind::Restored))
        lines << Words("%1 of the project's own files will be put back: %2")
                     .arg(byKind[Kind::Restored].size())
                     .arg(names(byKind[Kind::Restored]));
    if (byKind.contains(Kind::Edited))
        lines << Words("%1 text files will be edited: %2").arg(byKind[Kind::Edited].size()).arg(names(byKind[Kind::Edited]));
    if (byKind.contains(Kind::Added))
        lines << Words("%1 text files will be made: %2").arg(byKind[Kind::Added].size()).arg(names(byKind[Kind::Added]));
    return lines;
}

} // namespace quorrin
