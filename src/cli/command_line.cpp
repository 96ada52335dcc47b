#include "command_line.h"

#include "arguments.h"
#include "setup_file.h"
#include "builtin_pictures.h"
#include "compositor.h"
#include "export.h"
#include "export_folder.h"
#include "file_writer.h"
#include "image_files.h"
#include "preset.h"
#include "splash_error.h"
#include "target_list.h"

#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <filesystem>
#include <optional>
#include <system_error>

namespace quorrin {

namespace {

// A failed export, with what it is about.
struct ExportFailure {
    QString message;
};

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString SkippedLineWarning(const QString& source, const SkippedSizeLine& skipped)
{
    QString text = QStringLiteral("%1:%2: \"%3\" is passed over: a size line holds exactly one lower-case \"x\"")
                       .arg(source)
                       .arg(skipped.line)
                       .arg(Printable(skipped.text));
    if (!skipped.wouldRead.isEmpty())
        text += QStringLiteral(" (\"%1\" would be read)").arg(skipped.wouldRead);
    return text + u'.';
}

// The size list file, read whole only when it is small enough.
QByteArray ReadSizeFile(const QString& path, QIODevice& in)
{
    const bool standardInput = path == u"-";
    const QString name = standardInput ? QStringLiteral("standard input") : Native(path);
    const auto tooLarge = [&name] {
        return SplashError(QStringLiteral("\"%1\" is larger than 1 MiB: too large for a size list.").arg(name));
    };
    QFile file;
    QIODevice* device = &in; // reads block until data come or the input ends
    if (!standardInput) {
        file.setFileName(path);
        const QFileInfo info(path);
        if (info.isDir())
            throw SplashError(QStringLiteral("\"%1\" is a folder, not a size list.").arg(name));
        if (info.isFile() && info.size() > kMaxSizeTextBytes)
            throw tooLarge();
        if (!file.open(QIODevice::ReadOnly))
            throw SplashError(QStringLiteral("Cannot open file \"%1\". %2").arg(name, file.errorString()));
        device = &file;
    }
    QByteArray data;
    while (data.size() <= kMaxSizeTextBytes) {
        const QByteArray chunk = device->read(kMaxSizeTextBytes + 1 - data.size());
        if (chunk.isEmpty())
            break;
        data += chunk;
    }
    if (const auto* fileDevice = qobject_cast<const QFileDevice*>(device);
        fileDevice && fileDevice->error() != QFileDevice::NoError)
        throw SplashError(QStringLiteral("Cannot read file \"%1\". %2").arg(name, fileDevice->errorString()));
    if (data.size() > kMaxSizeTextBytes)
        throw tooLarge();
    return data;
}

struct Plan {
    QString folder;
    QList<ExportItem> items;
    QList<SplashInputs> inputSets;
    QList<TextFile> texts; // written after the pictures
    QStringList otherVariants; // removed when they stand in the tree
    QStringList imageSets;
    QStringList setup;
    int jpegQuality = kDefaultJpegQuality;
    qsizetype targetCount = 0;
    bool withDark = false;
    QStringList warnings; // about the arguments and the size list; they change no pixel
};

Plan MakePlan(const Options& options, QIODevice& in)
{
    if (!options.contains(QStringLiteral("export")))
        throw UsageError{QStringLiteral("--export DIR is required.")};
    Exclusive(options, "sizes", "preset");
    if (options.contains(kSizesTextOption) && options.contains(QStringLiteral("preset")))
        throw UsageError{QStringLiteral("the setup file holds both \"sizes\" and \"preset\"; they exclude each other.")};
    Exclusive(options, "background", "background-color");
    Exclusive(options, "dark-background", "dark-background-color");

    ExportLayout layout = ExportLayout::Flat;
    if (options.contains(QStringLiteral("preset"))) {
        const QString preset = options[QStringLiteral("preset")];
        const std::optional<ExportLayout> named = PresetLayout(preset);
        if (!named)
            throw UsageError{QStringLiteral("--preset takes android, ios, web or all, not \"%1\".").arg(Printable(preset))};
        layout = *named;
    }
    const bool ninePatch = options.contains(QStringLiteral("nine-patch"));
    if (ninePatch && layout != ExportLayout::Android && layout != ExportLayout::All)
        throw UsageError{QStringLiteral("--nine-patch goes with --preset android or --preset all.")};
    for (const char* androidOnly : {"icon-background-color", "branding"})
        if (options.contains(QLatin1String(androidOnly)) && layout != ExportLayout::Android && layout != ExportLayout::All)
            throw UsageError{QStringLiteral("--%1 goes with --preset android or --preset all.").arg(QLatin1String(androidOnly))};
    if (options.contains(QStringLiteral("logo-width")) && layout == ExportLayout::Flat)
        throw UsageError{QStringLiteral("--logo-width goes with --preset.")};
    std::optional<double> logoWidth;
    if (options.contains(QStringLiteral("logo-width"))) {
        bool ok = false;
        const double width = options[QStringLiteral("logo-width")].toDouble(&ok);
        if (!ok || !(width > 0 && width <= 10000))
            throw UsageError{QStringLiteral("--logo-width takes a width from 0 to 10000, not \"%1\".")
                                 .arg(Printable(options[QStringLiteral("logo-width")]))};
        logoWidth = width;
    }
    const std::optional<QColor> iconBackgroundColour = Colour(options, QStringLiteral("icon-background-color"));
    PictureFormat format = PictureFormat::Png;
    if (options.contains(QStringLiteral("format"))) {
        const QString name = options[QStringLiteral("format")];
        if (name == u"jpeg" || name == u"jpg")
            format = PictureFormat::Jpeg;
        else if (name != u"png")
            throw UsageError{QStringLiteral("--format takes png or jpeg, not \"%1\".").arg(Printable(name))};
    }
    if (options.contains(QStringLiteral("quality")) && format != PictureFormat::Jpeg)
        throw UsageError{QStringLiteral("--quality goes with --format jpeg.")};

    Plan plan;
    plan.jpegQuality = int(Percent(options, QStringLiteral("quality"), kDefaultJpegQuality, 100));
    if (plan.jpegQuality < 1)
        throw UsageError{QStringLiteral("--quality takes a number from 1 to 100, not \"%1\".")
                             .arg(Printable(options[QStringLiteral("quality")]))};
    SplashInputs light;
    light.marginPercent = Percent(options, QStringLiteral("margin"), 20, 99);
    light.opacityPercent = Percent(options, QStringLiteral("opacity"), 100, 100);
    for (const char* name : {"margin", "opacity"})
        if (const std::optional<QString> warning = PercentWarning(options, QLatin1String(name)))
            plan.warnings.append(*warning);
    light.stretchBackground = !options.contains(QStringLiteral("crop"));
    light.smoothBackground = options.contains(QStringLiteral("smooth-background"));
    light.showMainImage = !options.contains(QStringLiteral("no-main-image"));
    const std::optional<QColor> backgroundColour = Colour(options, QStringLiteral("background-color"));
    const std::optional<QColor> darkBackgroundColour = Colour(options, QStringLiteral("dark-background-color"));

    plan.withDark = options.contains(QStringLiteral("dark-main")) || options.contains(QStringLiteral("dark-background"))
                    || darkBackgroundColour;

    // From here on, failures are the export's, not the arguments'.
    const auto picture = [&options](const char* name) { return LoadPicture(options[QLatin1String(name)]); };
    light.mainImage = options.contains(QStringLiteral("main")) ? picture("main") : ToWorkingFormat(BuiltinMainImage());
    light.background = backgroundColour ? ColourPicture(*backgroundColour)
                       : options.contains(QStringLiteral("background")) ? picture("background")
                                                                         : ToWorkingFormat(BuiltinBackgroundImage());
    plan.inputSets.append(light);
    if (plan.withDark) {
        SplashInputs dark = light;
        if (options.contains(QStringLiteral("dark-main")))
            dark.mainImage = picture("dark-main");
        if (darkBackgroundColour)
            dark.background = ColourPicture(*darkBackgroundColour);
        else if (options.contains(QStringLiteral("dark-background")))
            dark.background = picture("dark-background");
        plan.inputSets.append(dark);
    }

    if (layout == ExportLayout::Flat) {
        SplashAry targets;
        if (options.contains(QStringLiteral("sizes")) || options.contains(kSizesTextOption)) {
            const bool inSetup = !options.contains(QStringLiteral("sizes"));
            const QString path = options.value(QStringLiteral("sizes"));
            const QString name = inSetup ? QStringLiteral("the setup file's sizes")
                                 : path == u"-" ? QStringLiteral("standard input")
                                                : Native(path);
            try {
                const QStringList lines = inSetup ? options[kSizesTextOption].split(u'\n')
                                                  : SizeTextLines(ReadSizeFile(path, in), name);
                targets = ParseSplashSizes(lines);
                for (const SkippedSizeLine& skipped : SkippedSizeLines(lines))
                    plan.warnings.append(SkippedLineWarning(name, skipped));
            } catch (const SizeConversionError& error) {
                throw ExportFailure{QStringLiteral("%1:%2: '%3' is not a valid integer value for Integer type")
                                        .arg(name)
                                        .arg(error.line())
                                        .arg(Printable(error.piece()))};
            }
            if (targets.isEmpty())
                throw ExportFailure{QStringLiteral("no target in %1: no line holds a size such as \"640 x 960\".")
                                        .arg(name)};
        } else {
            targets = ParseSplashSizes(DefaultSizeLines());
        }
        plan.items = FlatExportItems(targets, kLightSet, QString(), format);
        if (plan.withDark)
            plan.items += FlatExportItems(targets, kDarkSet, QStringLiteral("-dark"), format);
        plan.targetCount = targets.size();
    } else {
        PresetInputs inputs;
        inputs.light = plan.inputSets.value(kLightSet);
        inputs.dark = plan.inputSets.value(kDarkSet, inputs.light);
        inputs.withDark = plan.withDark;
        inputs.backgroundColor = backgroundColour;
        inputs.darkBackgroundColor = darkBackgroundColour ? darkBackgroundColour : backgroundColour;
        if (plan.withDark && !darkBackgroundColour && options.contains(QStringLiteral("dark-background")))
            inputs.darkBackgroundColor.reset();
        inputs.iconBackgroundColor = iconBackgroundColour;
        if (options.contains(QStringLiteral("branding")))
            inputs.branding = picture("branding");
        PresetTree tree = MakePresetTree(layout, inputs,
                                         PresetOptions{.ninePatch = ninePatch,
                                                       .logoWidth = logoWidth,
                                                       .format = format,
                                                       .version = QStringLiteral(QUORRIN_VERSION)});
        plan.items = std::move(tree.pictures);
        plan.inputSets = std::move(tree.inputSets);
        plan.texts = std::move(tree.texts);
        plan.otherVariants = std::move(tree.otherVariants);
        plan.imageSets = std::move(tree.imageSets);
        plan.setup = std::move(tree.setup);
        plan.warnings += tree.warnings;
        plan.targetCount = plan.items.size();
    }

    plan.folder = options[QStringLiteral("export")];
    const QFileInfo info(plan.folder);
    if (info.exists() && !info.isDir())
        throw SplashError(QStringLiteral("\"%1\" is not a folder.").arg(Native(plan.folder)));
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(plan.folder.toStdU16String()), error);
    if (error || !QFileInfo(plan.folder).isDir())
        throw SplashError(QStringLiteral("Cannot create the folder \"%1\": %2.")
                              .arg(Native(plan.folder),
                                   error ? QString::fromLocal8Bit(error.message()) : QStringLiteral("it is not a folder")));
    return plan;
}

// A text file that Quorrin names but a developer may have made is replaced
// only when it carries Quorrin's mark.
void CheckOwnFiles(const Plan& plan)
{
    for (const TextFile& text : plan.texts) {
        if (text.ownMark.isEmpty())
            continue;
        QFile file(WithTrailingDelimiter(plan.folder) + text.relativePath);
        if (!file.exists())
            continue;
        if (!file.open(QIODevice::ReadOnly) || !file.read(4096).contains(text.ownMark))
            throw SplashError(QStringLiteral("\"%1\" was not written by Quorrin: it is not replaced. Move it away, "
                                             "or use it as it is.")
                                  .arg(Native(text.relativePath)));
    }
}

// Removes the files of the tree's other variants that stand in it (a
// splash.png beside the new splash.9.png, say); returns their paths.
QStringList RemoveOtherVariants(const Plan& plan)
{
    QStringList removed;
    const QString root = WithTrailingDelimiter(plan.folder);
    for (const QString& path : plan.otherVariants) {
        const QFileInfo info(root + path);
        if ((!info.isFile() && !info.isSymLink()) || !QFile::remove(root + path))
            continue;
        removed.append(path);
        // A folder left empty by it goes too: an empty colour set, say.
        for (QString folder = QFileInfo(path).path(); folder != u"." && !folder.isEmpty();
             folder = QFileInfo(folder).path()) {
            if (!QDir(root).rmdir(folder))
                break;
        }
    }
    return removed;
}

// Pictures in an image set Quorrin writes that its Contents.json does not name.
QStringList UnnamedInImageSets(const Plan& plan, const QStringList& written)
{
    QStringList warnings;
    for (const QString& set : plan.imageSets) {
        const QDir dir(WithTrailingDelimiter(plan.folder) + set);
        for (const QString& name : dir.entryList(QDir::Files)) {
            const QString path = set + u'/' + name;
            if (name != u"Contents.json" && !written.contains(path))
                warnings.append(QStringLiteral("%1: the image set's Contents.json does not name it, which Xcode "
                                               "reports; remove it.")
                                    .arg(path));
        }
    }
    return warnings;
}

QJsonObject FileJson(const ExportedFile& file)
{
    QJsonArray warnings;
    for (const QString& warning : file.warnings)
        warnings.append(warning);
    QJsonObject document{
        {QStringLiteral("path"), file.item.relativePath},
        {QStringLiteral("width"), file.item.target.Size.cx},
        {QStringLiteral("height"), file.item.target.Size.cy},
        {QStringLiteral("ninePatch"), file.item.target.Is9patch},
        {QStringLiteral("dark"), file.item.inputSet == kDarkSet},
        {QStringLiteral("bytes"), double(file.bytes)},
        {QStringLiteral("warnings"), warnings},
    };
    if (!file.sameAs.isEmpty())
        document.insert(QStringLiteral("sameAs"), file.sameAs);
    return document;
}

QString ErrorText(const SplashError& error)
{
    QString text = error.message();
    if (!error.details().isEmpty())
        text += u' ' + error.details();
    if (!error.subject().isEmpty())
        text = error.subject() + QStringLiteral(": ") + text;
    return text;
}

// The value an option was given in the raw arguments, for reports made before
// or without a successful parse.
QString RawValue(const QStringList& arguments, const QString& name)
{
    const QString option = QStringLiteral("--") + name;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == option && i + 1 < arguments.size())
            return arguments[i + 1];
        if (arguments[i].startsWith(option + u'='))
            return arguments[i].mid(option.size() + 1);
    }
    return QString();
}

// What a run did, reported as lines or as one JSON document.
struct Report {
    QJsonArray files;
    QJsonArray removed;
    QJsonArray setup;
    QJsonArray warnings;
    qsizetype written = 0;
    qsizetype targets = 0;
    qint64 bytes = 0;
    QString folder;
    QString error;
};

void PrintJson(QTextStream& out, const Report& report, int code, double seconds)
{
    QJsonObject document{
        {QStringLiteral("ok"), code == 0},
        {QStringLiteral("exitCode"), code},
        {QStringLiteral("folder"), report.folder.isEmpty() ? QString() : WithTrailingDelimiter(report.folder)},
        {QStringLiteral("files"), report.files},
        {QStringLiteral("removed"), report.removed},
        {QStringLiteral("setup"), report.setup},
        {QStringLiteral("warnings"), report.warnings},
        {QStringLiteral("totals"), QJsonObject{{QStringLiteral("files"), int(report.written)},
                                               {QStringLiteral("targets"), int(report.targets)},
                                               {QStringLiteral("bytes"), double(report.bytes)}}},
        {QStringLiteral("elapsedSeconds"), seconds},
    };
    if (!report.error.isEmpty())
        document.insert(QStringLiteral("error"), report.error);
    out << QJsonDocument(document).toJson(QJsonDocument::Indented);
}

// Runs the export the options describe; returns its exit code.
int Export(const Options& options, QTextStream& out, QTextStream& err, QIODevice& in, bool json, Report& report)
{
    const auto warn = [&](const QString& text) {
        report.warnings.append(text);
        err << "quorrin: warning: " << text << '\n';
    };
    Plan plan;
    try {
        try {
            plan = MakePlan(options, in);
            report.targets = plan.targetCount;
            for (const QString& warning : plan.warnings)
                warn(warning);
            QStringList paths = RelativePaths(plan.items);
            for (const TextFile& text : plan.texts)
                paths.append(text.relativePath);
            const ExportFolderGuard guard(plan.folder, paths + plan.otherVariants); // removals stay inside too
            CheckOwnFiles(plan);
            ExportSettings settings;
            settings.inputSets = plan.inputSets;
            settings.skipRepeatedPaths = true;
            settings.guardFolder = false;
            settings.jpegQuality = plan.jpegQuality;
            settings.committed = [&](const ExportedFile& file) {
                ++report.written;
                report.bytes += file.bytes;
                report.files.append(FileJson(file));
                for (const QString& warning : file.warnings)
                    warn(file.item.relativePath + QStringLiteral(": ") + warning);
                if (!json)
                    out << Native(WithTrailingDelimiter(plan.folder) + file.item.relativePath) << '\n';
            };
            ExportItems(plan.items, plan.folder, settings);
            for (const TextFile& text : plan.texts) {
                try {
                    const QString path = WithTrailingDelimiter(plan.folder) + text.relativePath;
                    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
                        throw SplashError(QStringLiteral("Cannot create the folder \"%1\".")
                                              .arg(Native(QFileInfo(path).absolutePath())));
                    WriteFileAtomically(path, text.contents);
                } catch (SplashError& error) {
                    error.setSubject(text.relativePath);
                    throw;
                }
                ++report.written;
                report.bytes += text.contents.size();
                report.files.append(QJsonObject{{QStringLiteral("path"), text.relativePath},
                                                {QStringLiteral("bytes"), double(text.contents.size())}});
                if (!json)
                    out << Native(WithTrailingDelimiter(plan.folder) + text.relativePath) << '\n';
            }
            for (const QString& path : RemoveOtherVariants(plan)) {
                report.removed.append(path);
                if (!json)
                    out << "Removed " << Native(WithTrailingDelimiter(plan.folder) + path) << '\n';
            }
            for (const QString& warning : UnnamedInImageSets(plan, paths))
                warn(warning);
        } catch (const SplashError& error) {
            throw ExportFailure{ErrorText(error)};
        } catch (const std::bad_alloc&) {
            throw ExportFailure{QStringLiteral("Out of memory.")};
        }
    } catch (const ExportFailure& failure) {
        report.error = failure.message;
        err << "quorrin: " << failure.message << '\n';
        return 1;
    }
    for (const QString& line : plan.setup)
        report.setup.append(line);
    if (!json) {
        out << "Wrote " << report.written << (report.written == 1 ? " file" : " files") << " for " << report.targets
            << (report.targets == 1 ? " target" : " targets") << " into " << Native(WithTrailingDelimiter(plan.folder))
            << '\n';
        if (!plan.setup.isEmpty())
            out << "\nTo use them:\n" << plan.setup.join(u'\n') << '\n';
    }
    return 0;
}

} // namespace

int RunCommandLine(const QStringList& arguments, QTextStream& out, QTextStream& err, QIODevice& in,
                   const QList<qsizetype>& undecodable)
{
    QElapsedTimer clock;
    clock.start();
    const bool json = arguments.contains(QStringLiteral("--json"));
    Report report;
    report.folder = RawValue(arguments, QStringLiteral("export"));
    int code = 0;
    try {
        if (!undecodable.isEmpty())
            throw UsageError{QStringLiteral("argument %1 is not text in this system's encoding: rename what it names "
                                            "with UTF-8 characters.")
                                 .arg(undecodable.first())};
        Options options = ParseArguments(arguments);
        if (options.contains(QStringLiteral("setup"))) {
            QStringList setupWarnings;
            options = MergeSetup(ReadSetupFile(options[QStringLiteral("setup")], setupWarnings), options);
            for (const QString& warning : setupWarnings) {
                report.warnings.append(warning);
                err << "quorrin: warning: " << warning << '\n';
            }
            if (report.folder.isEmpty())
                report.folder = options.value(QStringLiteral("export"));
        }
        if (options.contains(QStringLiteral("help"))) {
            out << CommandLineUsage();
        } else if (options.contains(QStringLiteral("version"))) {
            out << "quorrin " << QUORRIN_VERSION << '\n';
        } else {
            code = Export(options, out, err, in, json, report);
        }
    } catch (const UsageError& error) {
        report.error = error.message;
        err << "quorrin: " << error.message << '\n' << "Try 'quorrin --help' for more information.\n";
        code = 2;
    }
    if (json)
        PrintJson(out, report, code, clock.nsecsElapsed() / 1e9);

    // Output that could not be printed is a failure, not a success.
    out.flush();
    err.flush();
    if (out.status() != QTextStream::Ok || err.status() != QTextStream::Ok)
        return code == 0 ? 1 : code;
    return code;
}

} // namespace quorrin
