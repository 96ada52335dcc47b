/*
 * Turns an export request into an ExportPlan and then writes that plan to a folder. Plan checks
 * the request, loads the pictures into a light and perhaps a dark input set, and lists the files
 * either from a size list or from a preset's tree. MakePlan wraps it for writing to disk: it
 * refuses misplaced folders, creates the export folder and lets AddReplacedFormats adapt the plan
 * to what the folder already holds. PlanExport gives the bare plan, with pictures that the caller
 * may supply. WritePlan stages the files first and commits them together, so errors found while
 * checking or staging come before the commit. Failures travel as SplashError.
 */
#include "export_plan.h"

#include "bounded_file.h"
#include "builtin_pictures.h"
#include "image_files.h"
#include "setup_file.h"
#include "setup_keys.h"
#include "splash_error.h"
#include "tree_writer.h"
#include "words.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <filesystem>
#include <system_error>

namespace quorrin {

namespace {

// Used for paths in messages; the plan itself keeps forward slashes, which the path comparisons
// below depend on.
QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString SkippedLineWarning(const QString& source, const SkippedSizeLine& skipped)
{
    QString text = Words("%1:%2: \"%3\" is passed over: a size line holds exactly one lower-case \"x\"")
                       .arg(source)
                       .arg(skipped.line)
                       .arg(Printable(skipped.text));
    // The suggestion is added only where there is one; otherwise the sentence simply ends.
    if (!skipped.wouldRead.isEmpty())
        text += Words(" (\"%1\" would be read)").arg(skipped.wouldRead);
    return text + u'.';
}

// The size list file, read up to its limit: a pipe or device that gives more
// is refused by what it gave.
QByteArray ReadSizeFile(const QString& path, QIODevice* in)
{
    // "-" selects the stream passed in, which the caller owns; a real file called "-" needs a path
    // such as "./-".
    const bool standardInput = path == u"-";
    const QString name = standardInput ? Words("standard input") : Native(path);
    const auto tooLarge = [&name] {
        return SplashError(Words("\"%1\" is larger than 1 MiB: too large for a size list.").arg(name));
    };
    if (!standardInput) {
        const BoundedRead file = ReadBoundedFile(path, kMaxSizeTextBytes, true);
        // The cases shown return or throw, so the code after this block is for standard input.
        switch (file.status) {
        case BoundedRead::Status::Read:
            return file.data;
        case BoundedRead::Status::NotRegular:
            throw SplashError(Words("\"%1\" is %2, not a size list.").arg(name, file.reason));
        case BoundedRead::Status::TooLarge:
            throw tooLarge();
        case BoundedRead::Status::Failed:
            throw SplashError(Words("Cannot open file \"%1\". %2").arg(name, file.reason));
        }
    }
    if (!in)
        throw SplashError(Words("No standard input to read the size list from."));
    QByteArray data; // reads block until data come or the input ends
    while (data.size() <= kMaxSizeTextBytes) {
        // Asks for at most one byte beyond the limit. With exactly the limit already held, it asks
        // for 1 more byte: none means the list just fits, one means it is too large, and the rest
        // of an endless stream is never read.
        const QByteArray chunk = in->read(kMaxSizeTextBytes + 1 - data.size());
        if (chunk.isEmpty())
            break;
        data += chunk;
    }
    if (data.size() > kMaxSizeTextBytes)
        throw tooLarge();
    return data;
}

// A text file that Quorrin names but a developer may have made is replaced
// only when it carries Quorrin's mark.
void CheckOwnFiles(const ExportPlan& plan, const TreeWriter& writer)
{
    for (const TextFile& text : plan.texts) {
        // An empty mark means the file may be replaced without a look at what is there.
        // AddReplacedFormats uses this when it redirects a text into a file of the developer's.
        if (text.ownMark.isEmpty())
            continue;
        const std::optional<QByteArray> existing = writer.Existing(text.relativePath, 4096);
        // No existing file is no conflict. One without the mark stops the whole export, and as
        // this runs before anything is staged, no file has been touched yet.
        if (existing && !existing->contains(text.ownMark))
            throw SplashError(Words("\"%1\" was not written by Quorrin: it is not replaced. Move it away, "
                                             "or use it as it is.")
                                  .arg(Native(text.relativePath)), QString(), ErrorKind::Conflict);
    }
}

// Pictures in an image set Quorrin writes that its Contents.json does not name.
QStringList UnnamedInImageSets(const ExportPlan& plan, const QStringList& written)
{
    // Looks at the folder as it is on disk, so it must run after the commit, when replaced
    // variants are gone. The names in written are relative to the export folder, just as the paths
    // built here are. A set whose folder does not exist lists no files and gives no warning.
    QStringList warnings;
    for (const QString& set : plan.imageSets) {
        const QDir dir(WithTrailingDelimiter(plan.folder) + set);
        for (const QString& name : dir.entryList(QDir::Files)) {
            const QString path = set + u'/' + name;
            if (name != u"Contents.json" && !written.contains(path))
                warnings.append(Words("%1: the image set's Contents.json does not name it, which Xcode "
                                               "reports; remove it.")
                                    .arg(path));
        }
    }
    return warnings;
}

// The shared core of PlanExport and MakePlan. Pictures come from the map given or else from files;
// in may be null unless the size list is to be read from standard input. The plan's folder is left
// unset, so a caller that means to write must fill it in.
ExportPlan Plan(const ExportRequest& request, const PictureMap& given, QIODevice* in, const SettingNamer& name,
                PlanPurpose purpose = PlanPurpose::Export)
{
    // Comes first, so that a request that fails the check costs no loading of pictures.
    CheckRequest(request, name);
    const ExportLayout layout = request.preset.value_or(ExportLayout::Flat);

    ExportPlan plan;
    plan.jpegQuality = request.jpegQuality.value_or(kDefaultJpegQuality);
    // Only a warning, the value stays: a margin of 0.5 is used as half a percent, and the text
    // asks whether 50 was meant. Exactly 0 and 1 pass without remark.
    for (const auto& [id, value] : {std::pair{SettingId::Margin, request.marginPercent},
                                    std::pair{SettingId::Opacity, request.opacityPercent}})
        if (value > 0 && value < 1) // perhaps meant as a fraction: used as given
            plan.warnings.append(Words("%1 %2 is taken as %2 %; did you mean %3?")
                                     .arg(name(id), QString::number(value))
                                     .arg(value * 100));
    SplashInputs light;
    light.marginPercent = request.marginPercent;
    light.opacityPercent = request.opacityPercent;
    light.stretchBackground = !request.crop;
    light.smoothBackground = request.smoothBackground;
    light.showMainImage = request.showMainImage;
    plan.withDark = request.HasDark();

    // A picture given stands in for its file, or for the built-in picture.
    const auto picture = [&given](SettingId id, const QString& path) {
        return given.contains(id) ? given[id] : LoadPicture(path);
    };
    // True for a picture handed over without a path too, so that such a picture is not passed over
    // for the built-in one.
    const auto named = [&given](SettingId id, const QString& path) { return !path.isEmpty() || given.contains(id); };
    const AppearanceRequest& lightAsked = request.light;
    const AppearanceRequest& darkAsked = request.dark;
    light.mainImage = named(SettingId::Main, lightAsked.main) ? picture(SettingId::Main, lightAsked.main)
                                                              : ToWorkingFormat(BuiltinMainImage());
    // Trimming comes before any margin is applied; otherwise a transparent rim in the file would
    // add to the margin asked for. The built-in logo is trimmed as well.
    if (request.trim) // the margin means what the user sees
        light.mainImage = TrimmedToContent(light.mainImage);
    // A colour wins over a picture, and the built-in background serves only when neither is given.
    light.background = lightAsked.backgroundColor ? ColourPicture(*lightAsked.backgroundColor)
                       : named(SettingId::Background, lightAsked.background)
                           ? picture(SettingId::Background, lightAsked.background)
                           : ToWorkingFormat(BuiltinBackgroundImage());
    plan.inputSets[kLightSplash] = light;
    if (plan.withDark) {
        // Starting from a copy of the light set makes each dark setting optional: margin, opacity
        // and any picture not replaced below stay as in the light set, whose logo is already
        // trimmed.
        SplashInputs dark = light;
        if (!darkAsked.main.isEmpty())
            dark.mainImage = request.trim ? TrimmedToContent(picture(SettingId::DarkMain, darkAsked.main))
                                          : picture(SettingId::DarkMain, darkAsked.main);
        // Same precedence as for the light set: the colour first, then the picture, else the light
        // background stays.
        if (darkAsked.backgroundColor)
            dark.background = ColourPicture(*darkAsked.backgroundColor);
        else if (!darkAsked.background.isEmpty())
            dark.background = picture(SettingId::DarkBackground, darkAsked.background);
        plan.inputSets[kDarkSplash] = dark;
    }

    if (layout == ExportLayout::Flat) {
        SplashAry targets;
        if (!request.sizesFile.isEmpty() || request.sizesText) {
            // A size file wins over sizes in the setup file. When there is no file, the condition
            // above guarantees that sizesText holds a value, so it can be dereferenced below.
            const bool inSetup = request.sizesFile.isEmpty();
            const QString& path = request.sizesFile;
            const QString name = inSetup ? Words("the setup file's sizes")
                                 : path == u"-" ? Words("standard input")
                                                : Native(path);
            try {
                const QStringList lines = inSetup ? request.sizesText->split(u'\n')
                                                  : SizeTextLines(ReadSizeFile(path, in), name);
                targets = ParseSplashSizes(lines);
                for (const SkippedSizeLine& skipped : SkippedSizeLines(lines))
                    plan.warnings.append(SkippedLineWarning(name, skipped));
            } catch (SplashError& error) {
                // An error with a line number comes from the text of the list, so it is given the
                // source's name. Other errors, such as a file that cannot be opened, already name
                // it. The bare throw passes on this same, now amended, error.
                if (error.line() > 0) // a piece of a size line that is not a number
                    error.setSubject(name);
                throw;
            }
            // A list without a single size is an error rather than an export that succeeds and
            // writes nothing.
            if (targets.isEmpty())
                throw SplashError(Words("no target in %1: no line holds a size such as \"640 x 960\".")
                                      .arg(name));
        } else {
            targets = ParseSplashSizes(DefaultSizeLines());
        }
        // The "-dark" suffix keeps the two sets apart, since both are made for the same sizes in
        // the same folder.
        plan.items = FlatExportItems(targets, kLightSplash, QString(), request.format);
        if (plan.withDark)
            plan.items += FlatExportItems(targets, kDarkSplash, QStringLiteral("-dark"), request.format);
        // Counts sizes, not pictures, so a dark set does not raise it. The preset branch below
        // counts its pictures instead.
        plan.targetCount = targets.size();
    } else {
        PresetInputs inputs;
        inputs.light = plan.inputSets[kLightSplash];
        // The dark set is filled even when none was asked for; withDark is what tells the trees
        // whether it is meant.
        inputs.dark = plan.withDark ? plan.inputSets[kDarkSplash] : inputs.light;
        inputs.withDark = plan.withDark;
        inputs.backgroundColor = lightAsked.backgroundColor;
        // The dark background follows the light colour unless something else was given. With a
        // light colour of white and a dark background picture, this line first yields white and
        // the next check clears it; without that, the white would stand in for the dark picture.
        inputs.darkBackgroundColor = darkAsked.backgroundColor ? darkAsked.backgroundColor : lightAsked.backgroundColor;
        if (plan.withDark && !darkAsked.backgroundColor && !darkAsked.background.isEmpty())
            inputs.darkBackgroundColor.reset();
        inputs.iconBackgroundColor = lightAsked.iconBackgroundColor;
        inputs.darkIconBackgroundColor = darkAsked.iconBackgroundColor;
        if (!lightAsked.branding.isEmpty())
            inputs.branding = picture(SettingId::Branding, lightAsked.branding);
        if (!darkAsked.branding.isEmpty())
            inputs.darkBranding = picture(SettingId::DarkBranding, darkAsked.branding);
        if (!request.monochrome.isEmpty())
            inputs.monochrome = picture(SettingId::Monochrome, request.monochrome);
        if (!request.iconBackground.isEmpty())
            inputs.iconBackground = picture(SettingId::IconBackground, request.iconBackground);
        // The purpose sets two switches. Project asks for the layer list in place of full-screen
        // launch pictures, and Preview stops after the pictures, so its otherVariants is empty and
        // such a plan would clean up nothing.
        PresetTree tree = MakePresetTree(layout, inputs,
                                         PresetOptions{.ninePatch = request.ninePatch,
                                                       .logoWidth = request.logoWidth,
                                                       .format = request.format,
                                                       .version = QStringLiteral(QUORRIN_VERSION),
                                                       .webPath = request.webPath.value_or(QString()),
                                                       .icons = request.icons,
                                                       .launchLayers = purpose == PlanPurpose::Project,
                                                       .picturesOnly = purpose == PlanPurpose::Preview,
                                                       .name = name});
        plan.items = std::move(tree.pictures);
        // Replaces the sets stored earlier. The tree's map holds the light and dark sets too,
        // along with whatever further sets its pictures name.
        plan.inputSets = std::move(tree.inputSets);
        plan.texts = std::move(tree.texts);
        plan.otherVariants = std::move(tree.otherVariants);
        plan.imageSets = std::move(tree.imageSets);
        plan.setup = std::move(tree.setup);
        // Appended, not moved over: the plan may already hold the warnings about margin and
        // opacity.
        plan.warnings += tree.warnings;
        plan.targetCount = plan.items.size();
    }

    return plan;
}

} // namespace

// Fits the plan to the files already in plan.folder, which must be set by now. The first part may
// redirect a text into an existing file; the second lists files for removal that would define a
// planned resource twice. It has to run in that order, because the second part collects the final
// paths. No file is changed here, only the plan.
void AddReplacedFormats(ExportPlan& plan, const std::function<QStringList(const QString& folder)>& listFolder)
{
    // The adaptive icon's colour, where a template defines it in a file of
    // its own choosing (colors.xml, say), is updated there: one resource is
    // defined once.
    static const QRegularExpression ownColour(QStringLiteral("^(.*/)?res/values/ic_launcher_background\\.xml$"));
    for (qsizetype t = 0; t < plan.texts.size(); ++t) {
        const QRegularExpressionMatch own = ownColour.match(plan.texts[t].relativePath);
        if (!own.hasMatch())
            continue;
        // The captured prefix is what precedes res/, so a tree nested deeper is searched at its
        // own level: "app/src/main/res/values/ic_launcher_background.xml" leads to
        // "app/src/main/res/values", and a path starting with res/ to "res/values".
        const QString values = own.captured(1) + QStringLiteral("res/values");
        static const QRegularExpression colour(QStringLiteral("(<color\\s+name=\"ic_launcher_background\"\\s*>)([^<]*)(</color>)"));
        // The new colour is read back out of the text already planned, the only place in the plan
        // where it stands as a resource value.
        const QString value = colour.match(QString::fromUtf8(plan.texts[t].contents)).captured(2);
        for (const QString& file : QDir(QDir(plan.folder).filePath(values)).entryList({QStringLiteral("*.xml")}, QDir::Files)) {
            const QString path = values + u'/' + file;
            // A file of the tree's own name from an earlier export holds the same definition, but
            // it is the one to be replaced, not a template's.
            if (path == plan.texts[t].relativePath)
                continue;
            QFile existing(QDir(plan.folder).filePath(path));
            if (!existing.open(QIODevice::ReadOnly))
                continue;
            QString text = QString::fromUtf8(existing.read(4 * 1024 * 1024));
            const QRegularExpressionMatch defined = colour.match(text);
            if (!defined.hasMatch())
                continue;
            // Only the text between the tags changes, so the developer's other resources, comments
            // and layout in that file stay as they are.
            text.replace(defined.capturedStart(2), defined.capturedLength(2), value);
            plan.warnings.append(Words("%1: ic_launcher_background is defined here, so it is set to %2 here.")
                                     .arg(path, value));
            // The planned text now becomes that whole file under its own path, and the separate
            // colour file is no longer written. The empty mark lets CheckOwnFiles accept it, as
            // the developer's file carries none. The loop then stops at the first file that
            // defines the colour.
            plan.texts[t] = TextFile{path, text.toUtf8(), QByteArray()};
            break;
        }
    }

    // One Android resource, one file: a template's ic_launcher.webp beside a
    // new ic_launcher.png would be defined twice, and the build stops.
    static const QRegularExpression resource(QStringLiteral("^(.*/)?res/(mipmap|drawable)[^/]*/[^/.]+\\.(9\\.)?png$"));
    const QDir root(plan.folder);
    QSet<QString> written;
    for (const ExportItem& item : plan.items)
        written.insert(item.relativePath);
    for (const TextFile& text : plan.texts)
        written.insert(text.relativePath);
    QSet<QString> listed;
    for (const ExportItem& item : plan.items) {
        // Restricted to PNGs in mipmap and drawable folders; pictures elsewhere, such as in an
        // asset catalogue, may share a base name with another file.
        if (!resource.match(item.relativePath).hasMatch())
            continue;
        const QString folder = QFileInfo(item.relativePath).path();
        // Android names a resource by what precedes the first dot, so "splash.9.png" and
        // "splash.webp" are both "splash". Cutting at the last dot would give "splash.9" and miss
        // the clash.
        const QString name = QFileInfo(item.relativePath).fileName().section(u'.', 0, 0);
        // A caller's listFolder takes the place of the disk and receives the folder relative to
        // the export root.
        const QStringList files = listFolder ? listFolder(folder) : QDir(root.filePath(folder)).entryList(QDir::Files);
        for (const QString& file : files) {
            const QString path = folder + u'/' + file;
            // Passed over are other resources (ic_launcher_round beside ic_launcher), files this
            // export writes, and files already marked for removal, which need no second entry or
            // warning.
            if (file.section(u'.', 0, 0) != name || written.contains(path) || listed.contains(path)
                || plan.otherVariants.contains(path))
                continue;
            listed.insert(path);
            plan.otherVariants.append(path);
            plan.warnings.append(Words("%1: replaced by %2, since one resource is one file.")
                                     .arg(path, QFileInfo(item.relativePath).fileName()));
        }
    }
}

namespace {

// A platform's tree written one level too deep breaks the app's build
// (res/res, a catalogue inside a catalogue): refused, naming the folder to
// give instead.
void CheckExportLevel(const ExportRequest& request)
{
    // Without a preset the files are flat pictures, which may go into a folder of any name.
    const std::optional<ExportLayout> layout = request.preset;
    if (!layout)
        return;
    // Cleaning drops a trailing slash, without which the last name would be empty:
    // "app/src/main/res/" gives the name "res" and the parent "app/src/main", which the message
    // then suggests.
    const QString folder = QDir::cleanPath(request.exportFolder);
    const QString name = QFileInfo(folder).fileName();
    const QString parent = QDir::toNativeSeparators(QFileInfo(folder).path());
    const bool android = *layout == ExportLayout::Android || *layout == ExportLayout::All;
    const bool ios = *layout == ExportLayout::Ios || *layout == ExportLayout::All;
    if (android && name == u"res")
        throw SplashError::Usage(Words("%3 \"%1\" would make res/res, which Android's resource compiler "
                                        "refuses: the Android preset writes res/ itself. Give %3 \"%2\".")
                                     .arg(Printable(QDir::toNativeSeparators(folder), 200), Printable(parent, 200),
                                          OptionName(SettingId::Export)));
    // Compared without regard to case, unlike "res" above, and for any catalogue name, not just
    // Assets.
    if (ios && name.endsWith(QStringLiteral(".xcassets"), Qt::CaseInsensitive))
        throw SplashError::Usage(Words("%3 \"%1\" would put an asset catalogue inside the catalogue: the iOS "
                                        "preset writes Assets.xcassets itself. Give %3 \"%2\".")
                                     .arg(Printable(QDir::toNativeSeparators(folder), 200), Printable(parent, 200),
                                          OptionName(SettingId::Export)));
}

// Makes the export folder where it is missing.
void MakeFolder(const QString& folder)
{
    // A file in the way is reported in plain words before the system is asked to create anything.
    const QFileInfo info(folder);
    if (info.exists() && !info.isDir())
        throw SplashError(Words("\"%1\" is not a folder.").arg(Native(folder)), QString(), ErrorKind::Output);
    std::error_code error;
    // The UTF-16 path keeps names outside the local code page intact on Windows, and the
    // error_code form reports failure without a filesystem exception. A folder that already exists
    // is not an error.
    std::filesystem::create_directories(std::filesystem::path(folder.toStdU16String()), error);
    if (error || !QFileInfo(folder).isDir())
        throw SplashError(Words("Cannot create the folder \"%1\": %2.")
                              .arg(Native(folder),
                                   error ? QString::fromLocal8Bit(error.message()) : Words("it is not a folder")), QString(), ErrorKind::Output);
}

} // namespace

// Plans without preparing the export folder: it is neither checked nor created, and
// AddReplacedFormats is left to the caller, since it needs the folder set.
ExportPlan PlanExport(const ExportRequest& request, const PictureMap& pictures, QIODevice* in,
                      const SettingNamer& name, PlanPurpose purpose)
{
    return Plan(request, pictures, in, name, purpose);
}

ExportPlan MakePlan(const ExportRequest& request, QIODevice* in)
{
    // Asked before the plain "is required" check, which would also apply here but would hide that
    // the setup file did name a folder.
    if (request.exportFolder.isEmpty() && !request.exportOutside.isEmpty())
        throw SplashError::Usage(Words("the setup file's \"export\" is \"%1\", outside the setup file's "
                                                "folder: a setup file may only export below its own folder. Give "
                                                "%2 DIR to export there.")
                                     .arg(Printable(QDir::toNativeSeparators(request.exportOutside), 200),
                                          OptionName(SettingId::Export)));
    if (request.exportFolder.isEmpty())
        throw SplashError::Usage(Words("%1 DIR is required.").arg(OptionName(SettingId::Export)));
    CheckExportLevel(request);
    // With an empty picture map, what is not built in is loaded from files. Planning comes before
    // MakeFolder, so a request that fails leaves no new empty folder behind.
    ExportPlan plan = Plan(request, {}, in, OptionName);
    // Must precede AddReplacedFormats, which looks up existing files below plan.folder.
    plan.folder = request.exportFolder;
    MakeFolder(plan.folder);
    AddReplacedFormats(plan);
    return plan;
}

// Carries out a plan whose folder is set and exists. The callbacks in progress are tested before
// each call here, except made, which is handed on to the staging step.
ExportEnd WritePlan(const ExportPlan& plan, const PlanProgress& progress)
{
    QStringList paths = RelativePaths(plan.items);
    for (const TextFile& text : plan.texts)
        paths.append(text.relativePath);
    // Every file is made beside its name first; only when all are made do
    // they take their names, so that a failure leaves the tree as it was.
    TreeWriter writer(plan.folder, paths, plan.otherVariants);
    if (plan.keepUnchanged)
        writer.KeepUnchanged();
    CheckOwnFiles(plan, writer);
    ExportSettings settings;
    settings.inputSets = plan.inputSets;
    settings.skipRepeatedPaths = true;
    settings.jpegQuality = plan.jpegQuality;
    settings.made = progress.made;
    const StagedFiles staged = StageItems(plan.items, writer, settings);
    // Cancelling leaves before CommitAll, so none of the staged files has taken its final name.
    if (staged.end == ExportEnd::Cancelled)
        return ExportEnd::Cancelled;
    const QList<ExportedFile>& pictures = staged.files;
    for (const TextFile& text : plan.texts) {
        try {
            writer.Stage(text.relativePath, text.contents);
        } catch (SplashError& error) {
            // Names the file in the error, as the writer's own message need not say which text
            // failed.
            error.setSubject(text.relativePath);
            throw;
        }
    }
    // The last moment at which everything is staged but nothing has its name yet; an exception
    // thrown by the callback leaves here without a commit.
    if (progress.beforeCommit)
        progress.beforeCommit(writer);
    const TreeCommit commit = writer.CommitAll();
    // Progress is reported by what the commit says it placed, not by what was planned, so a
    // planned file that was not placed is not announced.
    const QSet<QString> placed(commit.placed.cbegin(), commit.placed.cend());
    for (const ExportedFile& picture : pictures)
        if (placed.contains(picture.item.relativePath) && progress.picture)
            progress.picture(picture);
    for (const TextFile& text : plan.texts)
        if (placed.contains(text.relativePath) && progress.text)
            progress.text(text);
    for (const QString& path : commit.removed)
        if (progress.removed)
            progress.removed(path);
    // Comes after the reports, so the caller has heard of the files placed and removed even when
    // this throws; the image set warnings are then not reached.
    ThrowOnLeftOver(commit);
    for (const QString& warning : UnnamedInImageSets(plan, paths))
        if (progress.warning)
            progress.warning(warning);
    return ExportEnd::Completed;
}

} // namespace quorrin
