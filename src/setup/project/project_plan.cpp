/*
 * Works out what an export into a project will do and leaves the writing to the commit.
 * MakeProjectPlan finds the platforms and skips those whose setup hash still matches the record.
 * For the others, Trees merges their export trees under project paths, and the wiring functions
 * add edits to the project's own files. Trees and wiring are then joined into one plan and one new
 * record, together with what must be kept or undone. The order matters: the user's own versions
 * leave the plan before the written files are listed, and Undo needs that list whole.
 */
#include "project_plan.h"

#include "expo.h"

#include "project_changes.h"

#include "bounded_file.h"
#include "export_lock.h"
#include "image_files.h"
#include "setup_file.h"
#include "splash_error.h"
#include "wiring.h"
#include "words.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QLocale>
#include <QStringDecoder>
#include <QSet>

namespace quorrin {

namespace {

// 1 GiB. The cast comes before the shift so that the arithmetic is done in 64 bits. A picture file
// over the limit is hashed as "unread".
constexpr qint64 kMaxPictureFile = qint64(1) << 30;

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The order here is the order in which platforms are covered, planned and merged, so it also
// orders their warnings.
const QList<ExportLayout> kPlatforms{ExportLayout::Android, ExportLayout::Ios, ExportLayout::Web, ExportLayout::Expo};

// The <meta> and <link> lines of the web tree's page.
QStringList HeadLines(const QByteArray& html)
{
    // The tree's page is a whole HTML text, but the project's page takes just these lines. The
    // match is by line, so a tag must begin its own line to be picked up; anything else in the
    // page is dropped.
    QStringList lines;
    for (const QString& line : QString::fromUtf8(html).split(u'\n'))
        if (line.trimmed().startsWith(QStringLiteral("<meta")) || line.trimmed().startsWith(QStringLiteral("<link")))
            lines << line.trimmed();
    return lines;
}

// The request one platform's tree is made from.
ExportRequest PlatformRequest(const ExportRequest& base, ExportLayout layout)
{
    // Works on a copy, so the same base can serve one platform after another. SetupHash and
    // Trees::Add both start from this result: a platform's hash thus covers the very request its
    // tree is made from. A base path "/app/" becomes "/app/splash/" for the web, and no base path
    // becomes "splash/".
    ExportRequest platform = base;
    platform.preset = layout;
    // The pictures go into splash/ beside the page: a link is the app's
    // base path, then their path from the page.
    if (layout == ExportLayout::Web)
        platform.webPath = platform.webPath.value_or(QString()) + QStringLiteral("splash/");
    // The base path means something to the web tree alone. Dropping it elsewhere lets it change
    // without making the other platforms' setups differ.
    if (layout != ExportLayout::Web)
        platform.webPath.reset();
    if (layout != ExportLayout::Android) { // Android's own, which the other platforms refuse
        platform.ninePatch = false;
        for (AppearanceRequest* appearance : {&platform.light, &platform.dark}) {
            appearance->iconBackgroundColor.reset();
            appearance->branding.clear();
        }
    }
    return platform;
}

// Lists the settings in a fixed order, also those with an empty path, so callers that open files
// must test the path first. SetupHash feeds its hash in this order: reordering the list would make
// every recorded setup look out of date.
QList<std::pair<SettingId, QString>> PictureFiles(const ExportRequest& request)
{
    return {{SettingId::Main, request.light.main},           {SettingId::Background, request.light.background},
            {SettingId::DarkMain, request.dark.main},        {SettingId::DarkBackground, request.dark.background},
            {SettingId::Branding, request.light.branding},   {SettingId::DarkBranding, request.dark.branding},
            {SettingId::Monochrome, request.monochrome},     {SettingId::IconBackground, request.iconBackground}};
}

// What a platform's files are made from, as one hash: this Quorrin, the
// platform's request, the bytes of its pictures and where the project has
// the platform's files.
// Each picture's hash, once for every platform: the pictures given, or the
// bytes of their files.
QMap<SettingId, ContentHash> PictureHashes(const ExportRequest& request, const PictureMap& given)
{
    // A picture given in memory wins over the file its setting names. Its size and pixel format
    // are put before the hash of its bytes, because the bytes alone are ambiguous: 2 x 8 and 8 x 2
    // pixels of 32 bits are both 64 bytes long.
    QMap<SettingId, ContentHash> hashes;
    for (const auto& [id, path] : PictureFiles(request)) {
        if (given.contains(id)) {
            const QImage& image = given[id];
            hashes.insert(id, QByteArray::number(image.width()) + 'x' + QByteArray::number(image.height()) + ' '
                                  + QByteArray::number(int(image.format())) + ' '
                                  + HashOf(QByteArrayView(image.constBits(), image.sizeInBytes())));
        } else if (!path.isEmpty()) {
            const BoundedRead file = ReadBoundedFile(path, kMaxPictureFile);
            // A file that cannot be read does not stop the run here. The word "unread" stands in
            // for its hash, and it can never equal a real one, which is 64 hex digits.
            hashes.insert(id, file.status == BoundedRead::Status::Read ? HashOf(file.data) : QByteArrayLiteral("unread"));
        }
    }
    return hashes;
}

ContentHash SetupHash(const ExportRequest& platform, const ProjectLayout& layout,
                      const QMap<SettingId, ContentHash>& pictures)
{
    // The version comes first, so another version of Quorrin finds no platform current and makes
    // its files again. Identity adds the project's side: when the platform files are found
    // elsewhere, the hash changes though the request did not.
    QByteArray data = QByteArrayLiteral(QUORRIN_VERSION "\n");
    data += SetupDocument(platform, QDir(layout.root).filePath(QStringLiteral("setup.quorrin")));
    data += layout.Identity();
    // Only the pictures the platform's request names.
    for (const auto& [id, path] : PictureFiles(platform))
        data += '\n' + QByteArray::number(int(id)) + ' ' + pictures.value(id);
    return HashOf(data);
}

// The plan of the platforms' trees, merged under their project paths.
struct Trees {
    // The references point at what MakeProjectPlan holds, so a Trees must not outlive that call.
    // MakeProjectPlan also fills the struct by position: a field added or moved here has to be
    // matched there.
    const ExportRequest& base;
    const ProjectLayout& layout;
    const PictureMap& loaded;
    QIODevice* in;
    const SettingNamer& name;
    ExportPlan merged;
    QMap<QString, ExportLayout> platformOf; // every path a tree writes or removes
    // Kept apart by platform as well as in merged, because the record stores each platform's own
    // warnings and a later run repeats them when that platform is current.
    QMap<ExportLayout, QStringList> warnings;
    // Contents taken out of the trees for the wiring to put into the project's files; they are not
    // written as files of their own.
    QByteArray webPage, webIcons;
    QByteArray expoConfig; // the app.json members the Expo tree names
    bool iosKeys = false; // iOS names its launch screen by Info.plist's keys, not by Quorrin's storyboard

    // What a project's wiring never names: the full-screen iOS pictures an
    // export writes for a template's own storyboard, and Quorrin's
    // storyboard where Info.plist's keys name the launch screen.
    bool Unused(ExportLayout platform, const QString& path) const
    {
        // Takes the path as the tree names it, before Add renames it. The catalogue is therefore
        // "Assets.xcassets" here even in a project that calls it "Images.xcassets".
        return platform == ExportLayout::Ios
               && (path.startsWith(QStringLiteral("Assets.xcassets/Splash.imageset"))
                   || (iosKeys && path.endsWith(QStringLiteral(".storyboard"))));
    }

    // Plans one platform's tree and merges it. A path is renamed first and then gets the prefix,
    // so rename sees paths relative to the tree.
    void Add(ExportLayout platform, const QString& prefix, const std::function<QString(QString)>& rename)
    {
        ExportPlan plan = PlanExport(PlatformRequest(base, platform), loaded, in, name, PlanPurpose::Project);
        warnings[platform] += plan.warnings;
        const auto unused = [&](const QString& path) { return Unused(platform, path); };
        // Filtered before any path is placed, so that an unused file enters neither the merged
        // plan nor platformOf.
        plan.items.removeIf([&](const ExportItem& item) { return unused(item.relativePath); });
        plan.texts.removeIf([&](const TextFile& text) { return unused(text.relativePath); });
        plan.otherVariants.removeIf(unused);
        plan.imageSets.removeIf(unused);
        // Placing a path also notes its platform, so this is called just for paths that go into
        // the merged plan.
        const auto place = [&](const QString& path) {
            const QString placed = prefix + rename(path);
            platformOf.insert(placed, platform);
            return placed;
        };
        for (ExportItem item : plan.items) {
            // An item holds only the key of its input set, so the set has to come along into the
            // merged plan.
            merged.inputSets[item.inputs] = plan.inputSets[item.inputs];
            item.relativePath = place(item.relativePath);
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
            if (platform == ExportLayout::Expo && text.relativePath == QLatin1String(kExpoConfigFile)) {
                expoConfig = text.contents; // its members go into app.json
                continue;
            }
            text.relativePath = place(text.relativePath);
            merged.texts.append(text);
        }
        // The texts put aside above never stand in the project under these names, so they are not
        // listed for removal either.
        for (const QString& path : plan.otherVariants)
            if (path != u"apple-splash.html" && path != u"icons.html" && path != u"icons.webmanifest.json"
                && path != QLatin1String(kExpoConfigFile))
                merged.otherVariants.append(place(path));
        for (const QString& set : plan.imageSets)
            merged.imageSets.append(place(set));
        merged.warnings += plan.warnings;
        merged.targetCount += plan.targetCount;
        merged.withDark |= plan.withDark;
    }

    void AddPlatform(ExportLayout platform)
    {
        // An empty folder is the project's top and must give an empty prefix: a lone "/" would
        // make the path absolute.
        const auto dirPrefix = [](const QString& dir) { return dir.isEmpty() ? QString() : dir + u'/'; };
        if (platform == ExportLayout::Android)
            Add(platform, dirPrefix(layout.android->mainDir), [](QString path) { return path; });
        if (platform == ExportLayout::Ios) {
            // Only the leading folder is swapped. With appDir "ios/App" and catalogue
            // "Images.xcassets", "Assets.xcassets/AppIcon.appiconset/a.png" ends up as
            // "ios/App/Images.xcassets/AppIcon.appiconset/a.png".
            const QString catalog = layout.ios->catalog;
            Add(platform, dirPrefix(layout.ios->appDir), [catalog](QString path) {
                if (path.startsWith(QStringLiteral("Assets.xcassets/")))
                    path.replace(0, int(strlen("Assets.xcassets")), catalog);
                return path;
            });
        }
        // The same "splash/" that PlatformRequest appends to the web path: the links in the page
        // and the place of the files must change together.
        if (platform == ExportLayout::Web)
            Add(platform, dirPrefix(layout.web->dir) + QStringLiteral("splash/"), [](QString path) { return path; });
        if (platform == ExportLayout::Expo)
            Add(platform, QLatin1String(kExpoAssets), [](QString path) { return path; });
    }
};

} // namespace

ProjectPlan MakeProjectPlan(const ExportRequest& request, QIODevice* in, const PictureMap& pictures,
                            const SettingNamer& name)
{
    CheckRequest(request, name);
    const QString rootPath = request.project;
    ProjectPlan result;
    result.layout = FindProject(rootPath, request.webIndex);
    const ProjectLayout& layout = result.layout;
    // No preset means every platform found. A preset narrows the run to one platform, and it is an
    // error when the project lacks it.
    const ExportLayout preset = request.preset.value_or(ExportLayout::All);
    const auto found = [&](ExportLayout platform) { return HasPlatform(layout, platform); };
    for (const ExportLayout platform : kPlatforms) {
        if (platform == ExportLayout::Expo && preset != ExportLayout::All && preset != platform)
            continue;
        if (preset == platform && !found(platform))
            throw SplashError::Usage(Words("%1 %2, but the project has no %2 app: it found %3.")
                                         .arg(name(SettingId::Preset), PlatformKey(platform),
                                              layout.Found().join(QStringLiteral("; "))));
        if (found(platform) && (preset == ExportLayout::All || preset == platform))
            result.covered.append(platform);
    }
    ProjectState state(rootPath, layout, ReadProjectRecord(rootPath, layout));
    result.before = state.Record();
    // The user's versions have to be known before the IsYours and Yours calls below sort files by
    // them.
    state.SetYours(YoursOf(state, request, name));
    // Has to come before the CheckOurs calls, whose findings are read back through Conflicts at
    // the end.
    if (request.projectAction == ProjectAction::Check)
        state.CollectConflicts(); // a check names them all
    // The new record drops its link to the unfinished run. A run for one platform would then
    // forget what that run left behind on the others, so all platforms must be done together.
    if (state.Unfinished() && preset != ExportLayout::All)
        throw SplashError::Usage(Words("An earlier run into \"%1\" was stopped before it finished: run it "
                                                "again for every platform (without %2), or take it out with %3.")
                                     .arg(Native(rootPath), name(SettingId::Preset), OptionName(SettingId::Remove)));

    // What every platform's tree is made from: the request without its run.
    ExportRequest base = request;
    // These settings say how and where to run, not what the files look like. Left in, they would
    // enter the setup hash: a check, for one, would never match the hash that a write recorded.
    base.project.clear();
    base.webIndex.clear();
    base.keep.clear();
    base.projectAction = ProjectAction::Write;
    base.exportFolder.clear();
    base.sizesFile.clear();
    base.sizesText.reset();

    ProjectRecord& record = result.record;
    // The new record starts as a copy of the old one, so platforms this run leaves alone keep
    // their entries.
    record = state.Record();
    record.previous.reset();
    QList<ExportLayout> planned;
    const QMap<SettingId, ContentHash> pictureHashes = PictureHashes(request, pictures);
    for (const ExportLayout platform : result.covered) {
        const ContentHash setup = SetupHash(PlatformRequest(base, platform), layout, pictureHashes);
        // Nothing is made for a current platform, but its recorded warnings are shown again, since
        // they still hold for the files that stand there.
        if (state.IsCurrent(platform, setup)) {
            result.current.append(platform);
            result.plan.warnings += state.Record().platforms.value(platform).warnings;
            continue;
        }
        // Without also removes the platform's state, so the new setup hash can be set only after
        // it.
        record = record.Without(platform);
        record.platforms[platform].setup = setup;
        planned.append(platform);
    }
    // Set here for the early return below. When there is work to do, the whole plan is replaced by
    // the merged one, which gets the same two values.
    result.plan.folder = rootPath;
    result.plan.keepUnchanged = true;
    if (planned.isEmpty())
        return result; // every platform as the record says: nothing to do

    // Each picture is loaded once for every platform: the same logo is then
    // reduced once for all of their pictures.
    PictureMap loaded = pictures;
    if (loaded.isEmpty())
        for (const auto& [id, path] : PictureFiles(request))
            if (!path.isEmpty())
                loaded.insert(id, LoadPicture(path));
    // Info.plist's launch screen keys need iOS 14. A target of 13.4, or 0 for none given, takes
    // the storyboard, and so does a request without a light background colour; 15 with a colour
    // takes the keys.
    const bool iosKeys = layout.ios && request.light.backgroundColor.has_value() && layout.ios->deploymentTarget >= 14;
    Trees trees{base, layout, loaded, in, name, ExportPlan(), {}, {}, {}, {}, {}, iosKeys};
    trees.merged.folder = rootPath;
    trees.merged.keepUnchanged = true;
    for (const ExportLayout platform : planned) {
        trees.AddPlatform(platform);
        record.platforms[platform].warnings = trees.warnings.value(platform);
    }

    Wiring wiring;
    QMap<QString, ExportLayout> platformOf = trees.platformOf;
    // The wiring functions append to shared lists without naming a platform, so whatever was added
    // during the call is this platform's. If Android left 3 edited files and iOS adds 2, entries 3
    // and 4 go to iOS. What the wiring reads is noted under the same platform.
    const auto wire = [&](ExportLayout platform, const std::function<void(const ProjectFiles&)>& wireIt) {
        const qsizetype editedBefore = wiring.edited.size(), ownBefore = wiring.ownFiles.size();
        wireIt(state.Files(&result.reads[platform]));
        for (qsizetype i = editedBefore; i < wiring.edited.size(); ++i)
            platformOf.insert(wiring.edited[i].File(), platform);
        for (qsizetype i = ownBefore; i < wiring.ownFiles.size(); ++i)
            platformOf.insert(wiring.ownFiles[i].first, platform);
    };
    if (planned.contains(ExportLayout::Android))
        wire(ExportLayout::Android, [&](const ProjectFiles& files) {
            WireAndroid(*layout.android,
                        AndroidWiringInputs{request.showMainImage, request.light.iconBackgroundColor.has_value(),
                                            !request.light.branding.isEmpty(), trees.merged.withDark,
                                            !request.ninePatch},
                        files, wiring);
        });
    if (planned.contains(ExportLayout::Ios))
        wire(ExportLayout::Ios, [&](const ProjectFiles& files) {
            WireIos(*layout.ios, IosWiringInputs{iosKeys, QStringLiteral("QuorrinLaunchScreen")}, files, wiring);
        });
    if (planned.contains(ExportLayout::Web))
        wire(ExportLayout::Web, [&](const ProjectFiles& files) {
            QStringList head = HeadLines(trees.webPage);
            // The icons go into the manifest the page already links, when there is one to take
            // them. Otherwise Quorrin gets a manifest of its own, and its lines must join head
            // before WireWeb puts head into the page.
            if (!trees.webIcons.isEmpty() && !WireWebManifest(*layout.web, trees.webIcons, files, wiring))
                head.append(OwnWebManifest(*layout.web, trees.webIcons,
                                           PlatformRequest(base, ExportLayout::Web).webPath.value_or(QString()), wiring));
            WireWeb(*layout.web, head, files, wiring);
        });
    if (planned.contains(ExportLayout::Expo))
        wire(ExportLayout::Expo, [&](const ProjectFiles& files) {
            WireExpo(*layout.expo, trees.expoConfig, files, wiring, result.nextSteps);
        });
    result.wiring = wiring.lines;

    // What Quorrin writes whole, and what of the project's it replaces.
    ExportPlan& merged = result.plan;
    // The assignment below overwrites the plan with its warnings, so those of the current
    // platforms are saved first and put back in front.
    const QStringList currentWarnings = merged.warnings;
    merged = std::move(trees.merged);
    merged.warnings = currentWarnings + merged.warnings;
    // Before the files written are listed: a colour may move to the
    // project's file. The template's files as they stand without Quorrin's:
    // one it put aside an earlier run stays aside.
    AddReplacedFormats(merged, [&state](const QString& folder) { return state.CleanList(folder); });
    // Added before the user's versions are filtered out, so that a file the wiring makes can be
    // one the user keeps too.
    for (const auto& [path, contents] : wiring.ownFiles)
        merged.texts.append(TextFile{path, contents, QByteArray()});
    // The user's versions stay as they are.
    merged.items.removeIf([&](const ExportItem& item) { return state.IsYours(item.relativePath); });
    merged.texts.removeIf([&](const TextFile& text) { return state.IsYours(text.relativePath); });
    merged.otherVariants.removeIf([&](const QString& path) { return state.IsYours(path); });
    // A version kept for the first time is recorded with the hash it has now. One already in the
    // record keeps its entry.
    for (const QString& path : state.Yours())
        if (!record.Yours(path))
            record.yours.append(RecordedFile{path, PlatformOfPath(layout, path), state.CurrentHash(path)});
    // Files that no tree or wiring named, such as a template's picture found in an image set, are
    // assigned by where they lie.
    const auto platform = [&](const QString& path) { return platformOf.value(path, PlatformOfPath(layout, path)); };
    QStringList written = RelativePaths(merged.items);
    for (const TextFile& text : merged.texts)
        written.append(text.relativePath);
    written.removeDuplicates();
    const QSet<QString> writtenSet(written.cbegin(), written.cend());
    for (const QString& path : written) {
        state.CheckOurs(path); // the user's work is never replaced
        // Without a record, a file already there that counts as Quorrin's shows that an earlier
        // run's work is being taken over.
        result.adopted |= state.Adopting() && state.IsOurs(path) && state.Current(path);
    }
    // The planned platforms' old entries are gone by now, so these are new. A picture has no hash
    // yet, as its bytes are made only at the commit; a text's bytes are known here.
    for (const ExportItem& item : merged.items)
        if (!record.File(item.relativePath))
            record.files.append(RecordedFile{item.relativePath, platform(item.relativePath), ContentHash()});
    for (const TextFile& text : merged.texts)
        if (!record.File(text.relativePath))
            record.files.append(RecordedFile{text.relativePath, platform(text.relativePath), HashOf(text.contents)});

    ChangeBuilder changes(state, result);
    for (const QString& path : written)
        changes.Keep(path, platform(path));
    // A template's pictures in an image set Quorrin writes go too.
    for (const QString& set : merged.imageSets)
        for (const QString& file : state.CleanList(set))
            if (!writtenSet.contains(set + u'/' + file)) {
                changes.Keep(set + u'/' + file, platform(set));
                merged.otherVariants.append(set + u'/' + file);
            }
    // The project's own files where another variant's go are kept too,
    // so that a removal puts them back.
    for (const QString& path : merged.otherVariants) {
        changes.Keep(path, platform(path));
        state.CheckOurs(path);
    }

    QSet<QString> editedNow;
    for (const EditedText& edited : wiring.edited) {
        const QString& path = edited.File();
        // Refused before the path is read or planned for writing, so that an edit does not go
        // through a link to another place.
        RefuseLink(rootPath, path);
        // The text without Quorrin's edits; no value when the project has no such file. Its
        // encoding is used again for the new text, and a file made anew is UTF-8.
        const std::optional<ProjectText> clean = state.Clean(path);
        const TextEncoding encoding = clean ? clean->encoding : TextEncoding::Utf8;
        // With no record to go by, a text that differs from its clean form already carries
        // Quorrin's marked edits.
        result.adopted |= state.Adopting() && clean && state.Current(path)
                          && DecodeProjectText(path, *state.Current(path)).text != clean->text;
        const QByteArray bytes = EncodeProjectText(path, edited.Text(), encoding);
        merged.texts.append(TextFile{path, bytes, QByteArray()});
        // Two hashes are stored: of the file without the edits, empty when there was no file, and
        // of the file as it will stand. Both are taken over encoded bytes, not decoded text.
        record.edited.append(EditedFile{path, platform(path), edited.Edits(),
                                        clean ? HashOf(EncodeProjectText(path, clean->text, encoding)) : ContentHash(),
                                        HashOf(bytes)});
        editedNow.insert(path);
    }
    // Comes last because it needs to know what this run writes and edits to tell it from what an
    // earlier run left.
    for (const ExportLayout each : planned)
        changes.Undo(each, writtenSet, editedNow);
    AddOwnFiles(state, result);
    result.conflicts = state.Conflicts();
    if (planned.contains(ExportLayout::Ios))
        result.nextSteps << Words("iOS keeps the launch screen it showed last until the app is deleted: "
                                           "delete the app from the device or simulator, then install it again.");
    if (request.icons && planned.contains(ExportLayout::Android))
        result.nextSteps << Words("Store icons: %1/ic_launcher-playstore.png for Google Play; the App Store "
                                           "takes the iOS AppIcon's 1024 x 1024 picture.")
                                .arg(Native(layout.android->mainDir));
    return result;
}

} // namespace quorrin
