/*
 * Turns Quorrin's record of a project into JSON and back, and decides which project paths such a
 * record may name. Reading goes from ReadProjectRecord through ParseProjectRecord to RecordReader,
 * which tests the path of every recorded file and edit against the layout found now and throws at
 * the first one that does not fit. Writing goes through RecordDocument. A record of an unfinished
 * run carries the record before it, one level deep. The path tests work on the text of the path
 * alone and expect it relative to the project, with "/".
 */
#include "project_record.h"

#include "expo.h"

#include "bounded_file.h"
#include "splash_error.h"
#include "words.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace quorrin {

namespace {

// The message in ReadProjectRecord names this limit in words, so the two have to change together.
constexpr qint64 kMaxRecord = 64 * 1024 * 1024;
// The version written. Version 1 is still read: RecordReader accepts the older shapes beside the
// new ones.
constexpr int kRecordVersion = 2;

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Gives the first entry with the path, or null. The pointer leads into the list itself and is good
// only until the list is changed.
template <typename T>
const T* Find(const QList<T>& list, const QString& path)
{
    for (const T& entry : list)
        if (entry.path == path)
            return &entry;
    return nullptr;
}

// The reverse of PlatformKey, found by trying each platform. The callers treat an unknown key
// differently: for a file it is an error, in the list of platform states it is passed over.
std::optional<ExportLayout> PlatformOfKey(const QString& key)
{
    for (const ExportLayout platform : {ExportLayout::Android, ExportLayout::Ios, ExportLayout::Web, ExportLayout::Expo})
        if (PlatformKey(platform) == key)
            return platform;
    return std::nullopt;
}

// Callers rely on this not returning: they go on to use a value, such as an optional platform,
// that exists only when the test before it passed.
[[noreturn]] void Unreadable(const QString& why)
{
    throw SplashError(Words("The project's \"%1\", Quorrin's record of what it did there, cannot be read: %2. "
                                     "Restore it from the project's history, or take Quorrin's files and marked edits "
                                     "out by hand.")
                          .arg(Native(kProjectRecord), why),
                      QString(), ErrorKind::Conflict);
}

[[noreturn]] void Foreign(const QString& path)
{
    throw SplashError(Words("The project's \"%1\" names \"%2\", which is no file Quorrin writes or edits: "
                                     "the record was changed, and Quorrin does not act on it. Nothing was changed. "
                                     "Restore the record from the project's history.")
                          .arg(Native(kProjectRecord), Native(path)),
                      QString(), ErrorKind::Conflict);
}

// Comparing with cleanPath refuses every path not in its shortest form: "a/../b", "./a", "a//b"
// and "a/" all change when cleaned. "../x" is already clean, so leading steps upwards need their
// own test. Backslashes are refused because Windows takes them as separators.
bool IsRelativeInside(const QString& path)
{
    return !path.isEmpty() && !QDir::isAbsolutePath(path) && !path.contains(u'\\') && QDir::cleanPath(path) == path
           && !path.startsWith(QStringLiteral("../")) && path != u".." && !path.startsWith(u'/');
}

// The added "/" keeps neighbours apart: "ios/AppTests/a" is not below "ios/App". A folder is not
// below itself, and an empty folder is the project's top, which holds every path.
bool Below(const QString& path, const QString& folder)
{
    return folder.isEmpty() ? true : path.startsWith(folder + u'/');
}

QJsonObject FileJson(const RecordedFile& file)
{
    return QJsonObject{{QStringLiteral("path"), file.path},
                       {QStringLiteral("platform"), PlatformKey(file.platform)},
                       {QStringLiteral("sha256"), QString::fromLatin1(file.hash)}};
}

QJsonObject EditedJson(const EditedFile& file)
{
    // An edit is written without its file, which the entry around it names once; RecordReader puts
    // the path back into each edit.
    QJsonArray edits;
    for (const TextEdit& edit : file.edits)
        edits.append(QJsonObject{{QStringLiteral("inserted"), edit.inserted}, {QStringLiteral("replaced"), edit.replaced}});
    return QJsonObject{{QStringLiteral("path"), file.path},
                       {QStringLiteral("platform"), PlatformKey(file.platform)},
                       {QStringLiteral("edits"), edits},
                       {QStringLiteral("clean"), QString::fromLatin1(file.clean)},
                       {QStringLiteral("edited"), QString::fromLatin1(file.edited)}};
}

QJsonObject RecordJson(const ProjectRecord& record)
{
    QJsonArray files, kept, edited, yours;
    for (const RecordedFile& file : record.files)
        files.append(FileJson(file));
    for (const RecordedFile& file : record.yours)
        yours.append(FileJson(file));
    for (const RecordedFile& file : record.kept)
        kept.append(FileJson(file));
    for (const EditedFile& file : record.edited)
        edited.append(EditedJson(file));
    QJsonObject platforms;
    for (auto it = record.platforms.cbegin(); it != record.platforms.cend(); ++it) {
        QJsonObject read;
        for (auto file = it->read.cbegin(); file != it->read.cend(); ++file)
            read.insert(file.key(), QString::fromLatin1(file.value()));
        platforms.insert(PlatformKey(it.key()),
                         QJsonObject{{QStringLiteral("setup"), QString::fromLatin1(it->setup)},
                                     {QStringLiteral("read"), read},
                                     {QStringLiteral("warnings"), QJsonArray::fromStringList(it->warnings)}});
    }
    QJsonObject object{{QStringLiteral("version"), kRecordVersion},
                       {QStringLiteral("about"), QStringLiteral("What Quorrin wrote and changed in this project; "
                                                                "`quorrin --remove --project DIR` takes it out.")},
                       {QStringLiteral("platforms"), platforms},
                       {QStringLiteral("files"), files},
                       {QStringLiteral("kept"), kept},
                       {QStringLiteral("edited"), edited},
                       {QStringLiteral("yours"), yours}};
    // The earlier record is nested as a whole. It must not hold an unfinished run itself, because
    // the reader refuses a second level.
    if (record.previous)
        object.insert(QStringLiteral("unfinished"), RecordJson(*record.previous));
    return object;
}

struct RecordReader {
    const ProjectLayout& layout;

    ExportLayout Platform(const QJsonObject& object, const QString& path) const
    {
        const QString key = object.value(QStringLiteral("platform")).toString();
        // Version 1 entries name no platform, so it follows from where the file lies. A name that
        // is given but unknown is refused rather than guessed from the path.
        if (key.isEmpty())
            return PlatformOfPath(layout, path);
        const std::optional<ExportLayout> platform = PlatformOfKey(key);
        if (!platform)
            Unreadable(Words("no platform \"%1\"").arg(Printable(key)));
        return *platform;
    }

    RecordedFile File(const QJsonValue& value) const
    {
        // A version 1 record lists paths alone.
        const QJsonObject object = value.isString() ? QJsonObject{{QStringLiteral("path"), value}} : value.toObject();
        const QString path = object.value(QStringLiteral("path")).toString();
        // IsQuorrinPath accepts what lies in Quorrin's own folder, but a record lists only the
        // project's files, so such an entry is refused here.
        if (!IsQuorrinPath(layout, path) || path.startsWith(kQuorrinFolder))
            Foreign(path);
        return RecordedFile{path, Platform(object, path), object.value(QStringLiteral("sha256")).toString().toLatin1()};
    }

    // A list that is absent reads as empty, which lets both versions go through the same code.
    // Depth is 0 for the record itself and 1 for the unfinished run's.
    ProjectRecord Record(const QJsonObject& object, int depth) const
    {
        ProjectRecord record;
        for (const QJsonValue& file : object.value(QStringLiteral("files")).toArray())
            record.files.append(File(file));
        for (const QJsonValue& file : object.value(QStringLiteral("kept")).toArray())
            record.kept.append(File(file));
        for (const QJsonValue& file : object.value(QStringLiteral("yours")).toArray())
            record.yours.append(File(file));
        for (const QJsonValue& value : object.value(QStringLiteral("edited")).toArray()) {
            const QJsonObject entry = value.toObject();
            EditedFile file;
            file.path = entry.value(QStringLiteral("path")).toString();
            if (!IsRelativeInside(file.path) || !IsEditablePath(layout, file.path))
                Foreign(file.path);
            file.platform = Platform(entry, file.path);
            for (const QJsonValue& edit : entry.value(QStringLiteral("edits")).toArray())
                file.edits.append(TextEdit{file.path, edit[QStringLiteral("inserted")].toString(),
                                           edit[QStringLiteral("replaced")].toString()});
            file.clean = entry.value(QStringLiteral("clean")).toString().toLatin1();
            file.edited = entry.value(QStringLiteral("edited")).toString().toLatin1();
            record.edited.append(file);
        }
        // Version 1: the edits in one list, each naming its file.
        for (const QJsonValue& value : object.value(QStringLiteral("edits")).toArray()) {
            // Edits are grouped by file in the order they come: edits of A, B and A give two
            // entries, A with two edits and B with one. The hashes stay empty, as version 1 has
            // none.
            const TextEdit edit = TextEdit::FromJson(value.toObject());
            if (!IsRelativeInside(edit.file) || !IsEditablePath(layout, edit.file))
                Foreign(edit.file);
            auto it = std::find_if(record.edited.begin(), record.edited.end(),
                                   [&](const EditedFile& file) { return file.path == edit.file; });
            if (it == record.edited.end()) {
                record.edited.append(EditedFile{edit.file, PlatformOfPath(layout, edit.file), {}, {}, {}});
                // Appending can move the list's storage, so the iterator is taken again.
                it = record.edited.end() - 1;
            }
            it->edits.append(edit);
        }
        const QJsonObject platforms = object.value(QStringLiteral("platforms")).toObject();
        for (auto it = platforms.constBegin(); it != platforms.constEnd(); ++it) {
            const std::optional<ExportLayout> platform = PlatformOfKey(it.key());
            // Skipping is enough here, since only a platform's state is lost, not a file to act
            // on.
            if (!platform)
                continue;
            PlatformState state;
            state.setup = it->toObject().value(QStringLiteral("setup")).toString().toLatin1();
            const QJsonObject read = it->toObject().value(QStringLiteral("read")).toObject();
            for (auto file = read.constBegin(); file != read.constEnd(); ++file)
                state.read.insert(file.key(), file->toString().toLatin1());
            for (const QJsonValue& warning : it->toObject().value(QStringLiteral("warnings")).toArray())
                state.warnings.append(warning.toString());
            record.platforms.insert(*platform, state);
        }
        if (object.contains(QStringLiteral("unfinished"))) {
            // Stops the recursion at one level, however deeply the JSON is nested.
            if (depth > 0)
                Unreadable(Words("an unfinished run inside an unfinished run"));
            record.previous = std::make_shared<ProjectRecord>(
                Record(object.value(QStringLiteral("unfinished")).toObject(), depth + 1));
        }
        return record;
    }
};

} // namespace

// Gives 64 lower-case hex digits, so a hash can go into JSON as plain text and be compared as it
// stands. An empty ContentHash therefore never equals the hash of an empty file.
ContentHash HashOf(QByteArrayView bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

const RecordedFile* ProjectRecord::File(const QString& path) const
{
    return Find(files, path);
}

const RecordedFile* ProjectRecord::Kept(const QString& path) const
{
    return Find(kept, path);
}

const EditedFile* ProjectRecord::Edited(const QString& path) const
{
    return Find(edited, path);
}

const RecordedFile* ProjectRecord::Yours(const QString& path) const
{
    return Find(yours, path);
}

// Leaves out everything recorded for the platform: its files, kept copies, edits, the user's
// versions and its state. The others keep their order. The link to an unfinished run is not
// copied, so a caller that needs it must carry it over.
ProjectRecord ProjectRecord::Without(ExportLayout platform) const
{
    ProjectRecord rest;
    const auto other = [platform](const auto& entry) { return entry.platform != platform; };
    std::copy_if(files.cbegin(), files.cend(), std::back_inserter(rest.files), other);
    std::copy_if(kept.cbegin(), kept.cend(), std::back_inserter(rest.kept), other);
    std::copy_if(edited.cbegin(), edited.cend(), std::back_inserter(rest.edited), other);
    std::copy_if(yours.cbegin(), yours.cend(), std::back_inserter(rest.yours), other);
    rest.platforms = platforms;
    rest.platforms.remove(platform);
    return rest;
}

QString PlatformKey(ExportLayout platform)
{
    // These names are stored in records. If a preset were renamed, PlatformOfKey would no longer
    // know the key in records already written.
    return PresetName(platform);
}

// The tests run from Android to Expo and the first match wins. Web has no test: it is the answer
// for whatever is left, even in a layout without a web app, so the result does not prove that the
// path belongs to a platform.
ExportLayout PlatformOfPath(const ProjectLayout& layout, const QString& path)
{
    if (layout.android && Below(path, layout.android->mainDir))
        return ExportLayout::Android;
    if (layout.ios && (path == layout.ios->pbxproj || path == layout.ios->infoPlist || Below(path, layout.ios->appDir)))
        return ExportLayout::Ios;
    if (layout.expo && (path == layout.expo->config || path.startsWith(QLatin1String(kExpoAssets))))
        return ExportLayout::Expo;
    return ExportLayout::Web;
}

// Accepts the paths of files that Quorrin writes whole and so may replace or remove. Files it only
// edits are the matter of IsEditablePath; the XML files below Android's res/ pass both tests, as
// they can be either.
bool IsQuorrinPath(const ProjectLayout& layout, const QString& path)
{
    if (!IsRelativeInside(path))
        return false;
    if (path.startsWith(kQuorrinFolder))
        return true;
    // The manifest and the sources also lie in mainDir but are the project's, so just res/ and the
    // store picture count.
    if (layout.android && (Below(path, layout.android->mainDir + QStringLiteral("/res"))
                           || path == layout.android->mainDir + QStringLiteral("/ic_launcher-playstore.png")))
        return true;
    if (layout.ios) {
        const QString app = layout.ios->appDir.isEmpty() ? QString() : layout.ios->appDir + u'/';
        if (path.startsWith(app + layout.ios->catalog + u'/'))
            return true;
        // A storyboard has to bear Quorrin's name and lie directly in the app's folder:
        // "ios/App/QuorrinLaunchScreen.storyboard" passes, while
        // "ios/App/Base.lproj/LaunchScreen.storyboard" is the template's and does not.
        if (path.startsWith(app + QStringLiteral("Quorrin")) && path.endsWith(QStringLiteral(".storyboard"))
            && !path.mid(app.size()).contains(u'/'))
            return true;
    }
    if (layout.web) {
        const QString web = layout.web->dir.isEmpty() ? QString() : layout.web->dir + u'/';
        if (path.startsWith(web + QStringLiteral("splash/")))
            return true;
    }
    if (layout.expo && path.startsWith(QLatin1String(kExpoAssets)))
        return true;
    return false;
}

// Accepts the paths of project files that Quorrin changes in part, where undoing means taking the
// edits out and not removing the file.
bool IsEditablePath(const ProjectLayout& layout, const QString& path)
{
    if (!IsRelativeInside(path) || path.startsWith(kQuorrinFolder))
        return false;
    if (layout.android && Below(path, layout.android->mainDir + QStringLiteral("/res")) && path.endsWith(QStringLiteral(".xml")))
        return true;
    if (layout.android && (path == layout.android->manifest || path == layout.android->mainActivity))
        return true;
    if (layout.ios && (path == layout.ios->infoPlist || path == layout.ios->pbxproj))
        return true;
    // With a dynamic config the app.json is not edited, so a record that claims an edit there is
    // refused.
    if (layout.expo && path == layout.expo->config && layout.expo->dynamicConfig.isEmpty())
        return true;
    // The page itself is not read here: a manifest is accepted by its ending and by lying below
    // the page's folder.
    if (layout.web) {
        if (path == layout.web->index)
            return true;
        // The manifest the page links.
        if (Below(path, layout.web->dir)
            && (path.endsWith(QStringLiteral(".json")) || path.endsWith(QStringLiteral(".webmanifest"))))
            return true;
    }
    return false;
}

ProjectRecord ReadProjectRecord(const QString& root, const ProjectLayout& layout)
{
    const QString path = QDir(root).filePath(kProjectRecord);
    const QFileInfo info(path);
    // For a link whose target is gone, exists() is false. Without the second test it would pass
    // for a project with no record, and the run would start afresh; so it goes on to the read and
    // is reported.
    if (!info.exists() && !info.isSymLink())
        return ProjectRecord();
    const BoundedRead file = ReadBoundedFile(path, kMaxRecord);
    if (file.status != BoundedRead::Status::Read)
        Unreadable(file.status == BoundedRead::Status::TooLarge ? Words("it is larger than 64 MiB") : file.reason);
    return ParseProjectRecord(file.data, layout);
}

ProjectRecord ParseProjectRecord(const QByteArray& bytes, const ProjectLayout& layout)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // An empty file is no valid JSON and ends here too: it is not taken for an empty record.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        Unreadable(error.error != QJsonParseError::NoError ? error.errorString() : Words("not a JSON object"));
    // A version that is missing, or is not a whole number, reads as 0 and is refused, just as 3
    // is.
    const int version = document.object().value(QStringLiteral("version")).toInt();
    if (version < 1 || version > kRecordVersion)
        Unreadable(Words("it is of version %1, which this Quorrin does not know").arg(version));
    return RecordReader{layout}.Record(document.object(), 0);
}

QByteArray RecordDocument(const ProjectRecord& record)
{
    // A QJsonObject keeps its keys sorted, so the same record gives the same bytes, and a change
    // shows as a small difference in the project's history.
    return QJsonDocument(RecordJson(record)).toJson(QJsonDocument::Indented);
}

// Gives paths relative to the project, sorted, hidden files included. The record is held back and
// put at the end, also when the folder has none: a caller that removes the files in this order
// keeps the record until the others are gone.
QStringList QuorrinFolderFiles(const QString& root)
{
    QStringList files;
    const QDir dir(root);
    const QString folder = QDir(dir.filePath(QStringLiteral(".quorrin"))).absolutePath();
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = kQuorrinFolder + QDir(folder).relativeFilePath(it.next());
        if (path != kProjectRecord)
            files.append(path);
    }
    files.sort();
    files.append(kProjectRecord);
    return files;
}

QByteArray RecordReadme()
{
    return QByteArrayLiteral(
        "# .quorrin\n\n"
        "Quorrin's record of what it wrote and changed in this project: `project.json`\n"
        "lists every file it wrote and every edit it made, with their content hashes,\n"
        "and `kept/` holds the project's own files that Quorrin's files stand in place\n"
        "of. Commit this folder with the project, so that a teammate's clone can update\n"
        "the launch screen and icons and take them out again.\n\n"
        "    quorrin --project . --check    says whether the project is current\n"
        "    quorrin --project . --remove   gives back every file as it was\n");
}

} // namespace quorrin
