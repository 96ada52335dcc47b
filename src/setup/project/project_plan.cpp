/*
 * Works out what an export into an app project has to write, keep and remove, and what it takes to
 * undo that, as plans that are handed back and not carried out here. MakeProjectPlan merges one
 * export plan for each wanted platform, adds the edits to the project's own files, and puts a
 * record of it all into the same plan. The next run and RemovalPlan both start from that record:
 * the first to see the project without the earlier edits, the second to restore it. ProjectDiff
 * compares either plan with what is on disk.
 */
#include "project_plan.h"

#include "bounded_file.h"
#include "image_files.h"
#include "setup_file.h"
#include "splash_error.h"
#include "wiring.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace quorrin {

namespace {

// 67,108,864 bytes, for everything read here: the project's text files, the record and the
// pictures that are set aside.
constexpr qint64 kMaxProjectFile = 64 * 1024 * 1024;

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// nullopt means that nothing is at the path; other failures throw, so a caller may treat nullopt
// as "not there". A dangling link does not exist for QFileInfo but is still a link, and it goes on
// to the read instead of passing as missing.
std::optional<QByteArray> ReadProjectFile(const QDir& root, const QString& path)
{
    const QFileInfo info(root.filePath(path));
    if (!info.exists() && !info.isSymLink())
        return std::nullopt;
    const BoundedRead file = ReadBoundedFile(root.filePath(path), kMaxProjectFile);
    if (file.status != BoundedRead::Status::Read)
        throw SplashError(QStringLiteral("Cannot read the project's \"%1\". %2").arg(Native(path), file.reason));
    return file.data;
}

QList<TextEdit> EditsOf(const QList<TextEdit>& edits, const QString& file)
{
    QList<TextEdit> of;
    for (const TextEdit& edit : edits)
        if (edit.file == file)
            of.append(edit);
    return of;
}

// The project's files as they would be without Quorrin's earlier edits.
ProjectFiles CleanFiles(const QDir& root, const ProjectRecord& record)
{
    // Both functions hold their own copies of root and record, so they do not depend on the
    // arguments living on. The first reads a file with its recorded edits undone, the second lists
    // a folder without the files the record names.
    return ProjectFiles{
        [root, record](const QString& path) -> std::optional<QString> {
            if (record.files.contains(path))
                return std::nullopt; // Quorrin's own, made again
            const std::optional<QByteArray> bytes = ReadProjectFile(root, path);
            if (!bytes)
                return std::nullopt;
            return UndoEdits(QString::fromUtf8(*bytes), EditsOf(record.edits, path));
        },
        [root, record](const QString& folder) {
            QStringList names = QDir(root.filePath(folder)).entryList(QDir::Files, QDir::Name);
            // entryList gives bare names while the record holds paths from the project folder, so
            // the folder is put in front before comparing.
            names.removeIf([&](const QString& name) { return record.files.contains(folder + u'/' + name); });
            return names;
        }};
}

// The keys and the version number must agree with ReadProjectRecord, which refuses any version but
// 1. Edits are stored one by one so that they can be undone in the text, files are those written
// whole, and kept names the project's own files that were set aside.
QByteArray RecordDocument(const ProjectRecord& record)
{
    QJsonArray edits;
    for (const TextEdit& edit : record.edits)
        edits.append(edit.ToJson());
    const QJsonObject object{{QStringLiteral("version"), 1},
                             {QStringLiteral("about"), QStringLiteral("What Quorrin wrote and changed in this project; "
                                                                      "`quorrin --remove --project DIR` takes it out.")},
                             {QStringLiteral("edits"), edits},
                             {QStringLiteral("files"), QJsonArray::fromStringList(record.files)},
                             {QStringLiteral("kept"), QJsonArray::fromStringList(record.kept)}};
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

// The <meta> and <link> lines of the web tree's page.
QStringList HeadLines(const QByteArray& html)
{
    // Works line by line, so a tag counts when it opens its line, and other lines of the page are
    // dropped.
    QStringList lines;
    for (const QString& line : QString::fromUtf8(html).split(u'\n'))
        if (line.trimmed().startsWith(QStringLiteral("<meta")) || line.trimmed().startsWith(QStringLiteral("<link")))
            lines << line.trimmed();
    return lines;
}

} // namespace

// A project without a record gives an empty one, as on a first export. A damaged record throws
// instead of passing for empty: the earlier edits would then not be undone, and Quorrin's own
// files would be set aside as if they were the project's.
ProjectRecord ReadProjectRecord(const QString& root)
{
    ProjectRecord record;
    const std::optional<QByteArray> bytes = ReadProjectFile(QDir(root), kProjectRecord);
    if (!bytes)
        return record;
    QJsonParseError error;
    const QJsonObject object = QJsonDocument::fromJson(*bytes, &error).object();
    // A missing version reads as 0, so JSON that is valid but is not a record is refused as well.
    if (error.error != QJsonParseError::NoError || object.value(QStringLiteral("version")).toInt() != 1)
        throw SplashError(QStringLiteral("The project's \"%1\", Quorrin's record of what it did there, cannot be read. "
                                         "Restore it, or take Quorrin's files and marked edits out by hand.")
                              .arg(Native(kProjectRecord)));
    for (const QJsonValue& edit : object.value(QStringLiteral("edits")).toArray())
        record.edits.append(TextEdit::FromJson(edit.toObject()));
    for (const QJsonValue& file : object.value(QStringLiteral("files")).toArray())
        record.files.append(file.toString());
    for (const QJsonValue& file : object.value(QStringLiteral("kept")).toArray())
        record.kept.append(file.toString());
    return record;
}

// The steps depend on each other: the platform plans fill merged, the wiring needs their page
// lines and dark flag, the list of written files needs the wiring's own files, and the record
// needs all of these. Nothing is written to the project on the way, so a throw at any step leaves
// it as it was.
ProjectPlan MakeProjectPlan(const ExportRequest& request, QIODevice* in, const PictureMap& pictures,
                            const SettingNamer& name)
{
    CheckRequest(request, name);
    const QString rootPath = request.project;
    ProjectPlan result;
    result.layout = FindProject(rootPath, request.webIndex);
    const ProjectLayout& layout = result.layout;
    const ExportLayout preset = request.preset.value_or(ExportLayout::All);
    // A platform asked for by name must be there, while All takes whatever was found. In a project
    // with Android alone, the iOS preset throws and All answers true for Android and false for the
    // other two.
    const auto wanted = [&](ExportLayout platform, const char* platformName, bool found) {
        if (preset == platform && !found)
            throw SplashError::Usage(QStringLiteral("%1 %2, but the project has no %2 app: it found %3.")
                                         .arg(name(SettingId::Preset), QLatin1String(platformName),
                                              layout.Found().join(QStringLiteral("; "))));
        return found && (preset == ExportLayout::All || preset == platform);
    };
    const bool android = wanted(ExportLayout::Android, "android", layout.android.has_value());
    const bool ios = wanted(ExportLayout::Ios, "ios", layout.ios.has_value());
    const bool web = wanted(ExportLayout::Web, "web", layout.web.has_value());

    // What every platform's tree is made from: the request without its run.
    ExportRequest base = request;
    base.project.clear();
    base.webIndex.clear();
    base.projectAction = ProjectAction::Write;
    base.exportFolder.clear();
    base.sizesFile.clear();
    base.sizesText.reset();
    ExportPlan& merged = result.plan;
    merged.folder = rootPath;
    merged.keepUnchanged = true;
    // Each picture is loaded once for every platform: the same logo is then
    // reduced once for all of their pictures.
    PictureMap loaded = pictures;
    // Pictures handed in by the caller are used as they are, and the paths in the request are then
    // not read. Otherwise each path that is set is loaded, and a picture without a path has no
    // entry in the map.
    if (loaded.isEmpty()) {
        for (const auto& [id, path] : {std::pair{SettingId::Main, request.light.main},
                                       std::pair{SettingId::Background, request.light.background},
                                       std::pair{SettingId::DarkMain, request.dark.main},
                                       std::pair{SettingId::DarkBackground, request.dark.background},
                                       std::pair{SettingId::Branding, request.light.branding},
                                       std::pair{SettingId::DarkBranding, request.dark.branding}})
            if (!path.isEmpty())
                loaded.insert(id, LoadPicture(path));
    }
    // Filled by add when it plans the web platform and read by the wiring further down, so that
    // wiring has to come after.
    QByteArray webPage;
    QByteArray webIcons;
    // Plans one platform from a copy of base and adds the result to merged. rename sees a path as
    // PlanExport made it and the prefix goes on afterwards, so rename must not expect the
    // project's folders in it.
    const auto add = [&](ExportLayout layout, const QString& prefix, const std::function<QString(QString)>& rename) {
        ExportRequest platform = base;
        platform.preset = layout;
        if (layout == ExportLayout::Web && !platform.webPath)
            platform.webPath = QStringLiteral("splash/"); // beside index.html
        if (layout != ExportLayout::Web)
            platform.webPath.reset();
        if (layout != ExportLayout::Android) { // Android's own, which the other platforms refuse
            platform.ninePatch = false;
            for (AppearanceRequest* appearance : {&platform.light, &platform.dark}) {
                appearance->iconBackgroundColor.reset();
                appearance->branding.clear();
            }
        }
        ExportPlan plan = PlanExport(platform, loaded, in, name);
        for (ExportItem item : plan.items) {
            // The input set is carried over under the key the item already has. Where two
            // platforms use the same key the later set replaces the earlier, so a key has to mean
            // the same pictures in each plan.
            merged.inputSets[item.inputs] = plan.inputSets[item.inputs];
            item.relativePath = prefix + rename(item.relativePath);
            merged.items.append(item);
        }
        for (TextFile text : plan.texts) {
            if (text.relativePath == u"apple-splash.html" || text.relativePath == u"icons.html") {
                webPage += text.contents; // their lines go into the page itself
                continue;
            }
            if (text.relativePath == u"icons.webmanifest.json") { // its icons go into the app's manifest
                webIcons = text.contents;
                continue;
            }
            text.relativePath = prefix + rename(text.relativePath);
            merged.texts.append(text);
        }
        // The three web texts left out above do not become files of their own here, so their names
        // must not reach the list of files to remove either.
        for (const QString& path : plan.otherVariants)
            if (path != u"apple-splash.html" && path != u"icons.html" && path != u"icons.webmanifest.json")
                merged.otherVariants.append(prefix + rename(path));
        for (const QString& set : plan.imageSets)
            merged.imageSets.append(prefix + rename(set));
        merged.warnings += plan.warnings;
        merged.targetCount += plan.targetCount;
        merged.withDark |= plan.withDark;
    };
    // An empty folder stays empty, which keeps a "/" from the front of the path; "ios/App/App"
    // becomes "ios/App/App/".
    const auto dirPrefix = [](const QString& dir) { return dir.isEmpty() ? QString() : dir + u'/'; };
    const auto same = [](QString path) { return path; };
    if (android)
        add(ExportLayout::Android, dirPrefix(layout.android->mainDir), same);
    if (ios) {
        const QString catalog = layout.ios->catalog;
        // The iOS plan names its catalogue "Assets.xcassets". In a project that uses the other
        // name, "Assets.xcassets/x" becomes "Images.xcassets/x"; the slash is tested for but not
        // replaced.
        add(ExportLayout::Ios, dirPrefix(layout.ios->appDir), [catalog](QString path) {
            if (path.startsWith(QStringLiteral("Assets.xcassets/")))
                path.replace(0, int(strlen("Assets.xcassets")), catalog);
            return path;
        });
    }
    if (web)
        add(ExportLayout::Web, dirPrefix(layout.web->dir) + QStringLiteral("splash/"), same);

    const QDir root(rootPath);
    const ProjectRecord old = ReadProjectRecord(rootPath);
    // The wiring works on the project's texts with the last run's edits undone, so exporting again
    // replaces those edits instead of adding a second set.
    const ProjectFiles files = CleanFiles(root, old);
    Wiring wiring;
    // merged.withDark is complete only once the add calls above have run.
    if (android)
        WireAndroid(*layout.android,
                    AndroidWiringInputs{request.showMainImage, request.light.iconBackgroundColor.has_value(),
                                        !request.light.branding.isEmpty(), merged.withDark},
                    files, wiring);
    // The launch screen dictionary needs both a light background colour and a deployment target of
    // at least 14. A target of 13 takes the storyboard, and so does one that is not given, since
    // it reads as 0.
    if (ios)
        WireIos(*layout.ios,
                IosWiringInputs{request.light.backgroundColor.has_value()
                                    && layout.ios->deploymentTarget >= 14,
                                QStringLiteral("QuorrinLaunchScreen")},
                files, wiring);
    if (web) {
        WireWeb(*layout.web, HeadLines(webPage), files, wiring);
        if (!webIcons.isEmpty())
            WireWebManifest(*layout.web, webIcons, files, wiring);
    }
    result.wiring = wiring.lines;

    // What Quorrin writes whole, and what of the project's it replaces.
    AddReplacedFormats(merged); // before the files written are listed: a colour may move to the project's file
    // Lists the files that are written whole. The project files that are merely edited join
    // merged.texts further down, after this list is made, because they are undone by their edits
    // and must not be recorded as Quorrin's own.
    QStringList written = RelativePaths(merged.items);
    for (const TextFile& text : merged.texts)
        written.append(text.relativePath);
    for (const auto& [path, contents] : wiring.ownFiles) {
        merged.texts.append(TextFile{path, contents, QByteArray()});
        written.append(path);
    }
    written.removeDuplicates();
    ProjectRecord& record = result.record;
    record.files = written;
    // Carried over from the last record because those originals were set aside by an earlier run,
    // and Quorrin's files may stand in their places now.
    record.kept = old.kept;
    const QSet<QString> writtenSet(written.cbegin(), written.cend());
    // Sets a file of the project aside before it is replaced or removed. A path in the old record
    // holds Quorrin's output, not the project's, and copying it would put that output back on
    // removal. A path already kept is skipped so that the first copy, the original, is not
    // overwritten. Where nothing is on disk, nothing is recorded.
    const auto keep = [&](const QString& path) {
        if (old.files.contains(path) || record.kept.contains(path))
            return;
        if (const std::optional<QByteArray> bytes = ReadProjectFile(root, path)) {
            merged.texts.append(TextFile{kKeptFolder + path, *bytes, QByteArray()});
            record.kept.append(path);
        }
    };
    for (const QString& path : written)
        keep(path);
    // A template's pictures in an image set Quorrin writes go too.
    for (const QString& set : merged.imageSets)
        for (const QString& name : files.list(set))
            if (!writtenSet.contains(set + u'/' + name)) {
                keep(set + u'/' + name);
                merged.otherVariants.append(set + u'/' + name);
            }
    // Files of the last run that this one no longer makes, for instance those of a platform now
    // left out, are removed.
    for (const QString& path : old.files)
        if (!writtenSet.contains(path))
            merged.otherVariants.append(path);
    merged.otherVariants.removeDuplicates();
    // The project's own files where another variant's go are kept too,
    // so that --remove puts them back.
    for (const QString& path : merged.otherVariants)
        keep(path);

    for (const EditedText& edited : wiring.edited) {
        merged.texts.append(TextFile{edited.File(), edited.Text().toUtf8(), QByteArray()});
        result.textChanges.append({edited.File(), edited.Text()});
        // The record holds this run's edits alone. The old ones are not carried over, because the
        // texts were built from versions with those already undone.
        record.edits += edited.Edits();
    }
    for (const auto& [path, contents] : wiring.ownFiles)
        result.textChanges.append({path, QString::fromUtf8(contents)});
    // Comes last because the document is made here and must contain the finished lists of files,
    // kept files and edits. It is not in its own list of files, so RemovalPlan names it
    // separately.
    merged.texts.append(TextFile{kProjectRecord, RecordDocument(record), QByteArray()});
    return result;
}

// Turns the record around: edited files get their text back without the edits, kept files return
// to their places, and the rest of what was written is removed. textChanges may be null; otherwise
// it receives the edited files' new texts.
ExportPlan RemovalPlan(const QString& rootPath, QList<std::pair<QString, QString>>* textChanges)
{
    const QDir root(rootPath);
    const ProjectRecord record = ReadProjectRecord(rootPath);
    if (record.files.isEmpty() && record.edits.isEmpty())
        throw SplashError(QStringLiteral("\"%1\" holds no export of Quorrin's (no %2) to take out.")
                              .arg(Native(rootPath), kProjectRecord));
    ExportPlan plan;
    plan.folder = rootPath;
    plan.keepUnchanged = true;
    // Paths that get contents back. The last loop leaves them alone, since the same plan must not
    // both write and remove a file.
    QSet<QString> restored;
    QStringList editedFiles;
    // A file with several edits is listed once, because its edits are undone together in one pass;
    // four edits to one project file give a single text.
    for (const TextEdit& edit : record.edits)
        if (!editedFiles.contains(edit.file))
            editedFiles.append(edit.file);
    for (const QString& file : editedFiles) {
        const std::optional<QByteArray> bytes = ReadProjectFile(root, file);
        if (!bytes)
            continue; // gone with its edits
        const QString clean = UndoEdits(QString::fromUtf8(*bytes), EditsOf(record.edits, file));
        plan.texts.append(TextFile{file, clean.toUtf8(), QByteArray()});
        if (textChanges)
            textChanges->append({file, clean});
        restored.insert(file);
    }
    // Each original is written back and its copy is marked for removal. A missing copy stops the
    // whole plan, since going on would delete Quorrin's file with nothing to put in its place.
    for (const QString& path : record.kept) {
        const std::optional<QByteArray> bytes = ReadProjectFile(root, kKeptFolder + path);
        if (!bytes)
            throw SplashError(QStringLiteral("The project's own \"%1\", which Quorrin kept in %2, is gone: it "
                                             "cannot be put back. Nothing was changed.")
                                  .arg(Native(path), kKeptFolder));
        plan.texts.append(TextFile{path, *bytes, QByteArray()});
        plan.otherVariants.append(kKeptFolder + path);
        restored.insert(path);
    }
    // A picture that replaced one of the project's is in both files and kept; it is in restored by
    // now and stays. One that had no predecessor is removed.
    for (const QString& path : record.files)
        if (!restored.contains(path))
            plan.otherVariants.append(path);
    plan.otherVariants.append(kProjectRecord);
    return plan;
}

// Texts are compared with what is on disk and shown as diffs, removals get one line each, and
// pictures are reported by name through the optional list.
QString ProjectDiff(const ExportPlan& plan, QStringList* pictures)
{
    const QDir root(plan.folder);
    QString diff;
    for (const TextFile& text : plan.texts) {
        if (text.relativePath.startsWith(QStringLiteral(".quorrin/")))
            continue; // Quorrin's own record and the kept files
        // A file that is not there yet counts as empty, so its whole contents show as added. Texts
        // that already match add nothing to the diff.
        const QByteArray before = ReadProjectFile(root, text.relativePath).value_or(QByteArray());
        if (before != text.contents)
            diff += UnifiedDiff(QString::fromUtf8(before), QString::fromUtf8(text.contents), text.relativePath);
    }
    // The plan also lists paths where another variant might have been; just those that are files
    // on disk now are reported.
    for (const QString& path : plan.otherVariants)
        if (QFileInfo(root.filePath(path)).isFile() && !path.startsWith(QStringLiteral(".quorrin/")))
            diff += QStringLiteral("Removed %1\n").arg(path);
    // Names already in the caller's list are not added again, so one list can be passed to several
    // calls.
    if (pictures)
        for (const ExportItem& item : plan.items)
            if (!pictures->contains(item.relativePath))
                pictures->append(item.relativePath);
    return diff;
}

} // namespace quorrin
