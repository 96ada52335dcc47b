/*
 * Answers what a project would look like without Quorrin's work, by comparing the files on disk
 * with the record and with the records linked behind it. Reads go through two caches, bytes and
 * hashes, that the const methods fill, so one ProjectState sees each file as it was when first
 * read. Clean and CleanList give the project's own text and file names, and Files hands them to
 * the wiring while noting what it read. Fingerprint hashes those reads from disk after a run, and
 * IsCurrent compares them in a later one. With an empty record, ownership is told from names and
 * markers instead.
 */
#include "project_state.h"

#include "expo.h"

#include "bounded_file.h"
#include "splash_error.h"
#include "words.h"

#include <QDir>
#include <QFileInfo>

namespace quorrin {

namespace {

// In bytes, 67,108,864. The error text in ReadProjectFile states the same limit as 64 MiB, so the
// two have to change together.
constexpr qint64 kMaxProjectFile = 64 * 1024 * 1024;

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Quorrin's marked blocks and lines taken out of a text it has no record of.
QString WithoutMarkedEdits(const QString& text)
{
    // Splits at the line feed alone, so a carriage return stays at the end of its line and the
    // join gives back the same line endings. For example, the lines a, begin, a note that replaced
    // b, end, c come out as a, b, c.
    QStringList lines = text.split(u'\n');
    QStringList kept;
    bool inBlock = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (!inBlock && line.contains(QStringLiteral("Quorrin: launch screen, begin"))) {
            inBlock = true;
            continue;
        }
        if (inBlock) {
            if (const std::optional<QString> replaced = ReplacedOfNote(line))
                kept.append(*replaced); // what the block stands in place of
            inBlock = !line.contains(QStringLiteral("Quorrin: launch screen, end"));
            continue;
        }
        if (line.contains(QStringLiteral("/* Quorrin: launch screen; Quorrin's remove option takes it out */")))
            continue;
        if (const std::optional<QString> replaced = ReplacedOfNote(line)) {
            kept.append(*replaced); // a line of the project's own, set aside
            continue;
        }
        kept.append(line);
    }
    return inBlock ? text : kept.join(u'\n'); // an unended block: nothing taken
}

// Quorrin's own files, told by their names where no record says so: its
// resources and sets, the iOS splash pictures it names, the web pictures'
// folder.
bool NamedAsOurs(const ProjectLayout& layout, const QString& path)
{
    // The name test ignores case, the folder test does not and needs a slash before the word. An
    // iOS picture such as Default@2x~universal~anyany.png passes by its start and end alone.
    const QString name = path.section(u'/', -1);
    if (name.contains(QStringLiteral("quorrin"), Qt::CaseInsensitive) || path.contains(QStringLiteral("/Quorrin"))
        || (name.startsWith(QStringLiteral("Default@")) && name.endsWith(QStringLiteral("~universal~anyany.png"))))
        return true;
    if (layout.expo && path.startsWith(QLatin1String(kExpoAssets)))
        return true;
    // With the web folder "public" the prefix is "public/splash/"; with an empty one it is
    // "splash/", with no leading slash, since project paths are relative.
    return layout.web && path.startsWith((layout.web->dir.isEmpty() ? QString() : layout.web->dir + u'/')
                                         + QStringLiteral("splash/"));
}

} // namespace

std::optional<QByteArray> ReadProjectFile(const QString& root, const QString& path)
{
    const QString full = QDir(root).filePath(path);
    const QFileInfo info(full);
    // exists() follows a link, so a link whose target is gone counts as missing there. The second
    // test keeps such a path from being reported as absent and leaves it to the bounded read.
    if (!info.exists() && !info.isSymLink())
        return std::nullopt;
    const BoundedRead file = ReadBoundedFile(full, kMaxProjectFile);
    if (file.status != BoundedRead::Status::Read)
        throw SplashError(Words("Cannot read the project's \"%1\". %2")
                              .arg(Native(path), file.status == BoundedRead::Status::TooLarge
                                                     ? Words("It is larger than 64 MiB, more than a project "
                                                                      "file Quorrin edits or writes may be.")
                                                     : file.status == BoundedRead::Status::NotRegular
                                                           ? Words("It is %1, not a file.").arg(file.reason)
                                                           : file.reason));
    return file.data;
}

ProjectState::ProjectState(QString root, ProjectLayout layout, ProjectRecord record)
    : root_(std::move(root)), layout_(std::move(layout)), record_(std::move(record))
{
    // Decided once, from the record as read. IsEmpty does not look at the files the user keeps, so
    // a record with only those still adopts, while a link to a previous record rules adopting out.
    adopting_ = record_.IsEmpty() && !record_.previous;
}

std::optional<QByteArray> ProjectState::Current(const QString& path) const
{
    // A missing file is cached too, as an empty optional, so a file that appears or changes after
    // its first read goes unnoticed by this object.
    const auto it = current_.constFind(path);
    if (it != current_.cend())
        return *it;
    const std::optional<QByteArray> bytes = ReadProjectFile(root_, path);
    current_.insert(path, bytes);
    return bytes;
}

ContentHash ProjectState::CurrentHash(const QString& path) const
{
    const auto known = hashes_.constFind(path);
    if (known != hashes_.cend())
        return *known;
    const std::optional<QByteArray> bytes = Current(path);
    // A missing file gets the fixed absent value rather than the hash of empty bytes, so an empty
    // file and no file stay distinct in every comparison.
    const ContentHash hash = bytes ? HashOf(*bytes) : kAbsent;
    hashes_.insert(path, hash);
    return hash;
}

QList<const RecordedFile*> ProjectState::FileEntries(const QString& path) const
{
    // The newest record comes first, then those behind it. The pointers lead into the records this
    // object holds and last only as long as they do.
    QList<const RecordedFile*> entries;
    for (const ProjectRecord* record = &record_; record; record = record->previous.get())
        if (const RecordedFile* file = record->File(path))
            entries.append(file);
    return entries;
}

const RecordedFile* ProjectState::KeptEntry(const QString& path) const
{
    for (const ProjectRecord* record = &record_; record; record = record->previous.get())
        if (const RecordedFile* file = record->Kept(path))
            return file;
    return nullptr;
}

QList<const EditedFile*> ProjectState::EditedEntries(const QString& path) const
{
    QList<const EditedFile*> entries;
    for (const ProjectRecord* record = &record_; record; record = record->previous.get())
        if (const EditedFile* file = record->Edited(path))
            entries.append(file);
    return entries;
}

bool ProjectState::IsOurs(const QString& path) const
{
    // An entry in any linked record is enough. A file that merely holds Quorrin's edits is not
    // ours by this test; Clean handles it through its edited entries.
    if (!FileEntries(path).isEmpty() || yours_.contains(path))
        return true;
    return adopting_ && NamedAsOurs(layout_, path) && IsQuorrinPath(layout_, path);
}

std::optional<QByteArray> ProjectState::KeptBytes(const QString& path) const
{
    // Empty when no record kept a file of the project's at this path. A recorded copy that has
    // vanished is an error instead, unless the file in place already has the kept hash.
    const RecordedFile* kept = KeptEntry(path);
    if (!kept)
        return std::nullopt;
    const std::optional<QByteArray> bytes = Current(kKeptFolder + path);
    if (!bytes && CurrentHash(path) == kept->hash)
        return Current(path); // put back already, by a run that did not finish
    if (!bytes)
        throw SplashError(Words("The project's own \"%1\", which Quorrin kept in %2, is gone: it cannot be "
                                         "put back. Nothing was changed. Restore %2 from the project's history.")
                              .arg(Native(path), Native(kKeptFolder)),
                          QString(), ErrorKind::Conflict);
    return bytes;
}

void ProjectState::CheckOurs(const QString& path) const
{
    // Passes a path without file entries, one the user keeps and one no longer on disk. Otherwise
    // the present hash has to match any linked record, because a stopped run may have left the
    // file as either record describes it.
    const QList<const RecordedFile*> entries = FileEntries(path);
    if (entries.isEmpty() || yours_.contains(path))
        return;
    if (!Current(path))
        return;
    const ContentHash now = CurrentHash(path);
    for (const RecordedFile* entry : entries)
        if (entry->hash.isEmpty() || entry->hash == now) // an older record holds no hash
            return;
    if (const RecordedFile* kept = KeptEntry(path); kept && kept->hash == now)
        return; // the project's own, put back by a run that did not finish
    const QString message = Words("\"%1\" was changed since Quorrin wrote it, so Quorrin neither replaces "
                                           "nor removes it. Delete it to let Quorrin write it again, or keep yours with "
                                           "--keep %2. Nothing was changed.")
                                .arg(Native(path), QDir(root_).filePath(path));
    // While collecting, conflicts are gathered without repeats so that they can be reported
    // together; otherwise the first one ends the work.
    if (!collecting_)
        throw SplashError(message, QString(), ErrorKind::Conflict);
    const std::pair<QString, QString> conflict{path, Words("%1 was changed by hand since Quorrin wrote it").arg(path)};
    if (!conflicts_.contains(conflict))
        conflicts_.append(conflict);
}

std::optional<ProjectText> ProjectState::Clean(const QString& path) const
{
    // For a file of Quorrin's, the bytes on disk are not the project's, so the clean text is the
    // kept copy, or nothing when Quorrin's file replaced none.
    if (IsOurs(path)) {
        const std::optional<QByteArray> kept = KeptBytes(path);
        if (!kept)
            return std::nullopt;
        return DecodeProjectText(path, *kept);
    }
    const std::optional<QByteArray> bytes = Current(path);
    if (!bytes)
        return std::nullopt;
    ProjectText text = DecodeProjectText(path, *bytes);
    const QList<const EditedFile*> entries = EditedEntries(path);
    if (entries.isEmpty()) {
        if (adopting_ && IsEditablePath(layout_, path)) {
            text.text = WithoutMarkedEdits(text.text);
            // Quorrin's launch theme on the launcher activity, which stood
            // where the app's theme was the activity's: the app's again.
            if (layout_.android && path == layout_.android->manifest)
                text.text.remove(QStringLiteral(" android:theme=\"@style/QuorrinLaunchTheme\""));
        }
        return text;
    }
    // After an unfinished run the file holds the edits of one of the two
    // records, or none: its hash says which.
    const ContentHash now = HashOf(*bytes);
    for (const EditedFile* entry : entries)
        if (!entry->edited.isEmpty() && entry->edited == now) {
            text.text = UndoEdits(text.text, entry->edits);
            return text;
        }
    // A match here means the edits are not in the file, so the text is returned untouched. Undoing
    // edits that were never applied could fail or alter the project's text.
    for (const EditedFile* entry : entries)
        if (!entry->clean.isEmpty() && entry->clean == now)
            return text;
    // The user changed the file since, so no hash matches. Each record's edits are tried, newest
    // first; a throw leaves the text unassigned and so unchanged for the next try, and the last
    // failure reaches the caller.
    for (qsizetype i = 0; i < entries.size(); ++i) {
        try {
            text.text = UndoEdits(text.text, entries[i]->edits);
            return text;
        } catch (const SplashError&) {
            if (i + 1 == entries.size())
                throw;
        }
    }
    return text;
}

QStringList ProjectState::CleanList(const QString& folder) const
{
    QStringList names = QDir(QDir(root_).filePath(folder)).entryList(QDir::Files, QDir::Name);
    // Has to come before the kept names are added. When Quorrin replaced a/logo.png, the name is
    // dropped here as Quorrin's and added again below as the project's own.
    names.removeIf([&](const QString& name) { return IsOurs(folder + u'/' + name); });
    for (const ProjectRecord* record = &record_; record; record = record->previous.get())
        for (const RecordedFile& kept : record->kept)
            if (kept.path.section(u'/', 0, -2) == folder && !names.contains(kept.path.section(u'/', -1)))
                names.append(kept.path.section(u'/', -1));
    names.sort();
    return names;
}

ProjectFiles ProjectState::Files(WiringReads* reads) const
{
    return ProjectFiles{
        [this, reads](const QString& path) -> std::optional<QString> {
            // Noted before the read, so a file that was looked for and not found is recorded as
            // well, and its later appearance makes the platform out of date.
            if (reads)
                reads->files.insert(path);
            const std::optional<ProjectText> text = Clean(path);
            return text ? std::optional<QString>(text->text) : std::nullopt;
        },
        [this, reads](const QString& folder) {
            if (reads)
                reads->folders.insert(folder);
            return CleanList(folder);
        }};
}

QMap<QString, ContentHash> Fingerprint(const QString& root, const WiringReads& reads)
{
    // Reads the disk directly, not through ProjectState's caches, which may hold the bytes from
    // before the run wrote its files.
    QMap<QString, ContentHash> fingerprint;
    for (const QString& path : reads.files) {
        const std::optional<QByteArray> bytes = ReadProjectFile(root, path);
        fingerprint.insert(path, bytes ? HashOf(*bytes) : kAbsent);
    }
    for (const QString& folder : reads.folders) {
        const QStringList names = QDir(QDir(root).filePath(folder)).entryList(QDir::Files, QDir::Name);
        // The slash at the end marks a folder's key. Only the names are hashed, so a changed file
        // inside counts only if it was read itself.
        fingerprint.insert(folder + u'/', HashOf(names.join(u'\n').toUtf8()));
    }
    return fingerprint;
}

bool ProjectState::IsCurrent(ExportLayout platform, const ContentHash& setup) const
{
    // An unfinished run is never current, since its files may belong to either of two records. An
    // empty setup hash counts as unknown below, and so do empty file hashes.
    if (Unfinished() || !record_.platforms.contains(platform))
        return false;
    const PlatformState& state = record_.platforms[platform];
    if (state.setup.isEmpty() || state.setup != setup)
        return false;
    for (auto it = state.read.cbegin(); it != state.read.cend(); ++it) {
        if (it.key().endsWith(u'/')) {
            // Takes the slash off again, "public/" to "public", and has to list and join the names
            // exactly as Fingerprint does, or the hashes would never agree.
            const QStringList names = QDir(QDir(root_).filePath(it.key().chopped(1)))
                                          .entryList(QDir::Files, QDir::Name);
            if (HashOf(names.join(u'\n').toUtf8()) != it.value())
                return false;
        } else if (CurrentHash(it.key()) != it.value()) {
            return false;
        }
    }
    for (const RecordedFile& file : record_.files)
        if (file.platform == platform && (file.hash.isEmpty() || CurrentHash(file.path) != file.hash))
            return false;
    for (const RecordedFile& file : record_.kept)
        if (file.platform == platform && (file.hash.isEmpty() || CurrentHash(kKeptFolder + file.path) != file.hash))
            return false;
    for (const EditedFile& file : record_.edited)
        if (file.platform == platform && (file.edited.isEmpty() || CurrentHash(file.path) != file.edited))
            return false;
    // Only the presence of these files matters: their content is the user's and is not compared
    // with any hash.
    for (const RecordedFile& file : record_.yours)
        if (file.platform == platform && !Current(file.path))
            return false; // deleted, for Quorrin to write again
    return true;
}

} // namespace quorrin
