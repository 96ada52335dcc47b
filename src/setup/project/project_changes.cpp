// What a project plan changes in the project's files, from its state.
#include "project_changes.h"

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

} // namespace

// Refuses to write a project file that is a symbolic link: written, it would
// become a file of its own, and what it points at would no longer change
// with it.
void RefuseLink(const QString& root, const QString& path)
{
    const QFileInfo info(QDir(root).filePath(path));
    if (info.isSymLink())
        throw SplashError(Words("The project's \"%1\" is a symbolic link to \"%2\". Quorrin edits a file only "
                                         "where it stands, so that nothing outside the project changes: put a copy of "
                                         "the file in its place, then export again. Nothing was changed.")
                              .arg(Native(path), Native(info.symLinkTarget())),
                          QString(), ErrorKind::Conflict);
}

ChangeBuilder::ChangeBuilder(const ProjectState& state, ProjectPlan& result) : state_(state), result_(result) {}

// The project's own file at path, which Quorrin's files stand in place
// of, kept for a removal.
void ChangeBuilder::Keep(const QString& path, ExportLayout platform)
{
    ProjectRecord& record = result_.record;
    if (record.Kept(path))
        return;
    if (const RecordedFile* kept = state_.KeptEntry(path)) {
        record.kept.append(RecordedFile{path, platform, kept->hash});
        return;
    }
    if (state_.IsOurs(path))
        return;
    if (const std::optional<QByteArray> bytes = state_.Current(path)) {
        result_.plan.texts.prepend(TextFile{kKeptFolder + path, *bytes, QByteArray()});
        record.kept.append(RecordedFile{path, platform, HashOf(*bytes)});
        result_.keptNow.append(path);
    }
}

// A file of the project's own that Quorrin kept, put back in its place.
void ChangeBuilder::Restore(const QString& path)
{
    if (result_.restored.contains(path))
        return;
    state_.CheckOurs(path);
    RefuseLink(state_.Root(), path);
    const std::optional<QByteArray> bytes = state_.KeptBytes(path);
    result_.plan.texts.append(TextFile{path, *bytes, QByteArray()});
    result_.restored.append(path);
    result_.staleKept.append(kKeptFolder + path);
}

// What an earlier run did on a platform that this one remakes, and no
// longer does: its files removed or given back, its edits undone.
void ChangeBuilder::Undo(ExportLayout platform, const QSet<QString>& written, const QSet<QString>& edited)
{
    ExportPlan& plan = result_.plan;
    QList<const ProjectRecord*> records;
    for (const ProjectRecord* record = &state_.Record(); record; record = record->previous.get())
        records.append(record);
    for (const ProjectRecord* record : records) {
        for (const RecordedFile& file : record->files) {
            if (file.platform != platform || written.contains(file.path) || state_.IsYours(file.path))
                continue;
            if (state_.KeptEntry(file.path) && !result_.record.Kept(file.path)) {
                Restore(file.path);
            } else {
                state_.CheckOurs(file.path);
                plan.otherVariants.append(file.path);
            }
        }
        for (const RecordedFile& kept : record->kept)
            if (kept.platform == platform && !result_.record.Kept(kept.path) && !written.contains(kept.path)
                && !state_.IsYours(kept.path))
                Restore(kept.path);
        for (const EditedFile& file : record->edited) {
            if (file.platform != platform || edited.contains(file.path) || result_.restored.contains(file.path))
                continue;
            const std::optional<ProjectText> clean = state_.Clean(file.path);
            if (!clean)
                continue; // gone with its edits
            RefuseLink(state_.Root(), file.path);
            plan.texts.append(TextFile{file.path, EncodeProjectText(file.path, clean->text, clean->encoding), QByteArray()});
            result_.restored.append(file.path);
        }
    }
    // A kept copy that no entry names any more goes.
    for (const ProjectRecord* record : records)
        for (const RecordedFile& kept : record->kept)
            if (kept.platform == platform && !result_.record.Kept(kept.path))
                result_.staleKept.append(kKeptFolder + kept.path);
    result_.staleKept.removeDuplicates();
}


void AddOwnFiles(const ProjectState& state, ProjectPlan& result)
{
    ExportPlan& plan = result.plan;
    result.firstRecord = !state.Current(kProjectRecord).has_value();
    if (!state.Current(kRecordReadme))
        plan.texts.append(TextFile{kRecordReadme, RecordReadme(), QByteArray()});
    // The record as the commit writes it first: with the one before it,
    // until every file has its name.
    ProjectRecord pending = result.record;
    pending.previous = std::make_shared<ProjectRecord>(state.Record());
    plan.texts.append(TextFile{kProjectRecord, RecordDocument(pending), QByteArray()});
    plan.otherVariants.removeDuplicates();
}

// The files of Quorrin's that the user keeps as theirs: the record's that
// still stand, and those the request names.
QSet<QString> YoursOf(const ProjectState& state, const ExportRequest& request, const SettingNamer& name)
{
    QSet<QString> yours;
    for (const RecordedFile& file : state.Record().yours)
        if (state.Current(file.path))
            yours.insert(file.path);
    const QDir root(QDir::current().absoluteFilePath(state.Root()));
    for (const QString& given : request.keep) {
        const QString path = QDir::cleanPath(root.relativeFilePath(QDir::current().absoluteFilePath(given)));
        if ((!state.IsOurs(path) && !state.Record().Yours(path)) || !state.Current(path))
            throw SplashError::Usage(Words("%1 \"%2\": that is no file Quorrin wrote in \"%3\".")
                                         .arg(name(SettingId::Keep), Native(given), Native(state.Root())));
        yours.insert(path);
    }
    return yours;
}


} // namespace quorrin
