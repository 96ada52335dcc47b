// The plan that takes Quorrin's work out of a project.
#include "project_changes.h"
#include "project_plan.h"

#include "expo.h"
#include "export_lock.h"
#include "splash_error.h"
#include "words.h"

#include <QDir>
#include <QFileInfo>

namespace quorrin {

namespace {

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

const QList<ExportLayout> kPlatforms{ExportLayout::Android, ExportLayout::Ios, ExportLayout::Web, ExportLayout::Expo};

} // namespace

// Only builds a plan: the function reads the project and fills the result, and every throw comes
// before an undo is planned. An empty record with nothing left over is an error, so a removal
// never passes silently for a project it knows nothing about.
ProjectPlan RemovalPlan(const QString& rootPath, const QString& webIndex)
{
    ProjectPlan result;
    result.layout = FindProject(rootPath, webIndex);
    ProjectState state(rootPath, result.layout, ReadProjectRecord(rootPath, result.layout));
    result.before = state.Record();
    QSet<QString> yours;
    for (const RecordedFile& file : state.Record().yours)
        yours.insert(file.path);
    // Has to be set before the changes are built: IsOurs and CheckOurs consult this set, and
    // CheckOurs raises no conflict for a path in it, even when the file's hash differs from the
    // recorded one.
    state.SetYours(yours);
    result.removal = true;
    result.plan.folder = rootPath;
    result.plan.keepUnchanged = true;
    if (state.Adopting()) {
        // What a removal that was stopped at its very end left.
        if (QFileInfo::exists(QDir(rootPath).filePath(kQuorrinFolder))
            || QFileInfo::exists(QDir(rootPath).filePath(ExportLock::LockFileName()))) {
            result.plan.otherVariants = QuorrinFolderFiles(rootPath);
            result.plan.otherVariants.removeAll(kProjectRecord);
            return result;
        }
        throw SplashError(Words("\"%1\" holds no record of an export of Quorrin's (%2) to take out. When "
                                         "the project was cloned without it, restore it from the project's history; "
                                         "an export into the project records its work again.")
                              .arg(Native(rootPath), kProjectRecord));
    }
    // An app.json that names Quorrin's pictures, with no edit of Quorrin's
    // recorded there (a record made in a clone without one): removing the
    // pictures would leave it naming nothing.
    if (const std::optional<ExpoProject>& expo = result.layout.expo; expo && !state.Record().Edited(expo->config)) {
        const std::optional<QByteArray> config = ReadProjectFile(rootPath, expo->config);
        // A plain search of the bytes, without parsing the JSON, so a mention anywhere in the file
        // stops the removal. It runs before any undo is planned.
        if (config && config->contains(QByteArray("./") + kExpoAssets))
            throw SplashError(Words("The project's \"%1\" names Quorrin's pictures in %2, but Quorrin's record does not "
                                    "hold what it named before (the record was made in a clone without one): set "
                                    "those values back by hand, then remove again. Nothing was changed.")
                                  .arg(Native(expo->config), Native(QLatin1String(kExpoAssets))),
                              QString(), ErrorKind::Conflict);
    }
    result.covered = kPlatforms;
    ChangeBuilder changes(state, result);
    for (const ExportLayout platform : kPlatforms)
        changes.Undo(platform, {}, {});
    // The pending record has no entries of its own, only the link to the one before. That link
    // keeps ProjectState from adopting when a stopped removal is run again, and its lookups follow
    // it to the old files, kept copies and edits.
    ProjectRecord pending;
    pending.previous = std::make_shared<ProjectRecord>(state.Record());
    result.plan.texts.append(TextFile{kProjectRecord, RecordDocument(pending), QByteArray()});
    result.plan.otherVariants.removeDuplicates();
    return result;
}

} // namespace quorrin
