/*
 * Turns the program's arguments into an export without a window, and decides whether a window
 * should open instead. Arguments are parsed against one option table into a map of names and
 * values, from which a plan is made: folder, items and one or two sets of inputs. The plan is then
 * exported, while a callback records each finished file for the text or JSON report. Bad arguments
 * end with status 2 and the usage text, failures of the export itself with status 1. Control
 * characters in quoted arguments are escaped before they reach an error message.
 */
#include "command_line.h"

#include "builtin_pictures.h"
#include "compositor.h"
#include "export.h"
#include "file_writer.h"
#include "image_files.h"
#include "presets.h"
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
#include <QMap>
#include <QRegularExpression>
#include <QTextStream>

#include <optional>

namespace quorrin {

namespace {

// One row serves both the parser and the usage text.
struct CommandOption {
    const char* name;
    const char* value; // what the value is, or nullptr for a switch
    // A line break starts a continuation line, which the usage text indents to the help column.
    const char* help;
};

// The usage text lists the options in this order. A new row is accepted and listed at once, but
// has no effect until MakePlan or RunCommandLine looks for its name.
constexpr CommandOption kOptions[] = {
    {"export", "DIR", "folder to write into; made when missing (required)"},
    {"main", "FILE", "main image (logo); the built-in placeholder when not given"},
    {"background", "FILE", "background image; the built-in gradient when not given"},
    {"background-color", "COLOR", "a plain background colour instead (#RRGGBB, #RRGGBBAA or a name)"},
    {"sizes", "FILE", "size list, one target per line (\"640 x 960\", \"9-patch: 426 x 320\");\n"
                      "the built-in list when not given; - reads standard input"},
    {"preset", "NAME", "android, ios or all: write the platform's files instead of a size list"},
    {"nine-patch", nullptr, "with an Android preset: nine-patch pictures (splash.9.png)"},
    {"dark-main", "FILE", "main image of the dark appearance"},
    {"dark-background", "FILE", "background image of the dark appearance"},
    {"dark-background-color", "COLOR", "background colour of the dark appearance"},
    {"margin", "PERCENT", "margin around the main image, 0 to 99 (default 20)"},
    {"opacity", "PERCENT", "opacity of the main image, 0 to 100 (default 100)"},
    {"crop", nullptr, "scale and crop the background instead of stretching it"},
    {"no-main-image", nullptr, "background only"},
    {"json", nullptr, "print one JSON document about the export instead of lines"},
    {"version", nullptr, "print the version"},
    {"help", nullptr, "print this text"},
};

// Takes the name without its dashes and compares it exactly, case included. Returns nullptr for an
// unknown name, and also for the empty name that a bare "--" leaves.
const CommandOption* FindOption(const QString& name)
{
    for (const CommandOption& option : kOptions)
        if (name == QLatin1String(option.name))
            return &option;
    return nullptr;
}

// Wrong arguments: reported with the usage text and status 2, where an ExportFailure gives its
// message alone and status 1.
struct UsageError {
    QString message;
};

// A failed export, with what it is about.
struct ExportFailure {
    QString message;
};

using Options = QMap<QString, QString>; // option name to value ("" for a switch)

// Checks only the form: known names, no repeats, and a value exactly where the table asks for one.
// What the values mean is left to MakePlan. The first mistake throws, so a returned map is
// complete.
Options ParseArguments(const QStringList& arguments)
{
    Options options;
    // Index 0 is the program's name.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (!argument.startsWith(QStringLiteral("--"))) {
            if (argument.startsWith(u'-') && argument.size() > 1) {
                // Drops whatever was parsed before it, so help is shown even after other options.
                if (argument == u"-h")
                    return {{QStringLiteral("help"), QString()}};
                const QString name = argument.mid(1).section(u'=', 0, 0);
                throw UsageError{FindOption(name)
                                     ? QStringLiteral("unknown option \"%1\": options begin with two dashes, as in --%2.")
                                           .arg(Printable(argument), name)
                                     : QStringLiteral("unknown option \"%1\".").arg(Printable(argument))};
            }
            throw UsageError{QStringLiteral("unexpected argument \"%1\"; every value follows its option.")
                                 .arg(Printable(argument))};
        }
        const qsizetype equals = argument.indexOf(u'=');
        // For "--margin=10" the equals sign is at index 8, so 6 characters from index 2 give
        // "margin". Without one, -1 takes the rest of the argument.
        const QString name = argument.mid(2, equals < 0 ? -1 : equals - 2);
        const CommandOption* option = FindOption(name);
        if (!option)
            throw UsageError{QStringLiteral("unknown option \"--%1\".").arg(Printable(name))};
        if (options.contains(name))
            throw UsageError{QStringLiteral("--%1 is given twice.").arg(name)};
        QString value;
        if (!option->value) {
            if (equals >= 0)
                throw UsageError{QStringLiteral("--%1 takes no value.").arg(name)};
        } else if (equals >= 0) {
            // Only the first equals sign separates, so a value may contain more of them.
            value = argument.mid(equals + 1);
        } else {
            if (i + 1 >= arguments.size())
                throw UsageError{QStringLiteral("--%1 needs a value: --%1 %2.").arg(name, QLatin1String(option->value))};
            value = arguments[++i];
            // Catches a forgotten value, as in "--main --crop". A single dash passes, which
            // "--sizes -" needs, and a value that really begins with two dashes can be given after
            // an equals sign.
            if (value.startsWith(QStringLiteral("--")))
                throw UsageError{QStringLiteral("--%1 needs a value (%2), not the option \"%3\".")
                                     .arg(name, QLatin1String(option->value), Printable(value))};
        }
        // Covers both "--main=" and a separate empty argument, so later code can take a present
        // value option as not empty.
        if (option->value && value.isEmpty())
            throw UsageError{QStringLiteral("--%1 needs a value that is not empty.").arg(name)};
        options.insert(name, value);
    }
    return options;
}

// Returns the fallback when the option is absent; the range includes both ends.
double Percent(const Options& options, const QString& name, double fallback, double maximum)
{
    if (!options.contains(name))
        return fallback;
    bool ok = false;
    const double value = options[name].toDouble(&ok);
    // The range test is negated as a whole so that NaN, for which both comparisons are false, is
    // refused too.
    if (!ok || !(value >= 0 && value <= maximum))
        throw UsageError{QStringLiteral("--%1 takes a number from 0 to %2, not \"%3\".")
                             .arg(name)
                             .arg(maximum)
                             .arg(Printable(options[name]))};
    return value;
}

// Gives nullopt when the option is absent, so the caller can tell that from a colour; text that is
// no colour throws.
std::optional<QColor> Colour(const Options& options, const QString& name)
{
    if (!options.contains(name))
        return std::nullopt;
    const QString text = options[name];
    QColor colour;
    static const QRegularExpression rgba(QStringLiteral("^#([0-9A-Fa-f]{6})([0-9A-Fa-f]{2})$"));
    // Eight digits must be handled before Qt sees them, because Qt reads them with alpha first.
    // "#FF000080" is meant as red with alpha 128; Qt would take it as an opaque dark blue.
    if (const QRegularExpressionMatch match = rgba.match(text); match.hasMatch()) {
        colour = QColor(u'#' + match.captured(1));
        colour.setAlpha(match.captured(2).toInt(nullptr, 16));
    } else if (QColor::isValidColorName(text)) {
        colour = QColor::fromString(text);
    }
    // The colour is still invalid here if neither branch above accepted the text.
    if (!colour.isValid())
        throw UsageError{QStringLiteral("--%1 takes a colour (#RRGGBB, #RRGGBBAA or a name such as white), not \"%2\".")
                             .arg(name, Printable(text))};
    return colour;
}

// Symmetric in its two names; the order only decides how the message reads.
void Exclusive(const Options& options, const char* a, const char* b)
{
    if (options.contains(QLatin1String(a)) && options.contains(QLatin1String(b)))
        throw UsageError{QStringLiteral("--%1 and --%2 exclude each other.").arg(QLatin1String(a), QLatin1String(b))};
}

// A one-pixel picture of a colour: stretched or cropped, it fills any target.
QImage ColourPicture(const QColor& colour)
{
    QImage picture(1, 1, QImage::Format_ARGB32_Premultiplied);
    // setPixel stores the value as it is, so it has to be premultiplied like the format: red 255
    // with alpha 128 is stored as red 128.
    picture.setPixel(0, 0, qPremultiply(colour.rgba()));
    return picture;
}

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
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
        // Refuses a large regular file before opening it. The loop below still has to count, since
        // other kinds of input are not measured here and a file can grow.
        if (info.isFile() && info.size() > kMaxSizeTextBytes)
            throw tooLarge();
        if (!file.open(QIODevice::ReadOnly))
            throw SplashError(QStringLiteral("Cannot open file \"%1\". %2").arg(name, file.errorString()));
        device = &file;
    }
    QByteArray data;
    // Asks for at most one byte beyond the limit, which is enough to prove the input too large
    // without reading the rest. Input of exactly the limit goes round once more, gets an empty
    // chunk and passes.
    while (data.size() <= kMaxSizeTextBytes) {
        const QByteArray chunk = device->read(kMaxSizeTextBytes + 1 - data.size());
        if (chunk.isEmpty())
            break;
        data += chunk;
    }
    // An empty chunk means either the end or an error, so the device is asked which it was;
    // otherwise a list cut short by a read error would pass as whole.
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
    // The light set comes first, then the dark one if there is any; each item names its set with
    // kLightSet or kDarkSet.
    QList<SplashInputs> inputSets;
    // Counts sizes for a size list but items for a preset: three sizes with a dark appearance make
    // six items and still three targets.
    qsizetype targetCount = 0;
    // Asks RunCommandLine to write the iOS contents file, which is not among the items.
    bool iosContents = false;
    bool withDark = false;
};

// Goes from cheap to costly: arguments first, then pictures, then targets, and the folder last. A
// wrong argument is thus reported before any picture is loaded, and an unreadable picture or size
// list leaves no new folder behind. Throws UsageError for arguments, and SplashError or
// ExportFailure for the rest.
Plan MakePlan(const Options& options, QIODevice& in)
{
    if (!options.contains(QStringLiteral("export")))
        throw UsageError{QStringLiteral("--export DIR is required.")};
    Exclusive(options, "sizes", "preset");
    Exclusive(options, "background", "background-color");
    Exclusive(options, "dark-background", "dark-background-color");

    ExportLayout layout = ExportLayout::Flat;
    if (options.contains(QStringLiteral("preset"))) {
        const QString preset = options[QStringLiteral("preset")];
        if (preset == u"android")
            layout = ExportLayout::Android;
        else if (preset == u"ios")
            layout = ExportLayout::Ios;
        else if (preset == u"all")
            layout = ExportLayout::All;
        else
            throw UsageError{QStringLiteral("--preset takes android, ios or all, not \"%1\".").arg(Printable(preset))};
    }
    const bool ninePatch = options.contains(QStringLiteral("nine-patch"));
    // Also refuses the switch without a preset, since a size list marks its nine-patch targets
    // line by line.
    if (ninePatch && layout != ExportLayout::Android && layout != ExportLayout::All)
        throw UsageError{QStringLiteral("--nine-patch goes with --preset android or --preset all.")};

    SplashInputs light;
    light.marginPercent = Percent(options, QStringLiteral("margin"), 20, 99);
    light.opacityPercent = Percent(options, QStringLiteral("opacity"), 100, 100);
    light.stretchBackground = !options.contains(QStringLiteral("crop"));
    light.showMainImage = !options.contains(QStringLiteral("no-main-image"));
    // Both colours are parsed before the first picture is loaded, so a bad one counts as a usage
    // error.
    const std::optional<QColor> backgroundColour = Colour(options, QStringLiteral("background-color"));
    const std::optional<QColor> darkBackgroundColour = Colour(options, QStringLiteral("dark-background-color"));

    Plan plan;
    // Any one dark option is enough to add the whole dark set.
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
        // Starts as a copy, so whatever has no dark option of its own stays as in the light set:
        // with only --dark-main, the background, margin and opacity are shared.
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
        if (options.contains(QStringLiteral("sizes"))) {
            const QString path = options[QStringLiteral("sizes")];
            const QString name = path == u"-" ? QStringLiteral("standard input") : Native(path);
            // Caught here because the name of the list is known here; the message then begins with
            // name and line, as in "sizes.txt:3:".
            try {
                targets = ParseSplashSizes(SizeTextLines(ReadSizeFile(path, in), name));
            } catch (const SizeConversionError& error) {
                throw ExportFailure{QStringLiteral("%1:%2: '%3' is not a valid integer value for Integer type")
                                        .arg(name)
                                        .arg(error.line())
                                        .arg(Printable(error.piece()))};
            }
            // A list without a single size is a failure, not an export of nothing that reports
            // success.
            if (targets.isEmpty())
                throw ExportFailure{QStringLiteral("no target in %1: no line holds a size such as \"640 x 960\".")
                                        .arg(name)};
        } else {
            targets = ParseSplashSizes(DefaultSizeLines());
        }
        plan.items = FlatExportItems(targets, kLightSet);
        // The suffix keeps the dark files from taking the names of the light ones in the same
        // folder.
        if (plan.withDark)
            plan.items += FlatExportItems(targets, kDarkSet, QStringLiteral("-dark"));
        plan.targetCount = targets.size();
    } else {
        // The two tests exclude rather than select, so the "all" preset passes both and gets both
        // platforms' items.
        if (layout != ExportLayout::Ios)
            plan.items += AndroidItems(ninePatch, plan.withDark);
        if (layout != ExportLayout::Android) {
            plan.items += IosItems(plan.withDark);
            plan.iosContents = true;
        }
        plan.targetCount = plan.items.size();
    }

    plan.folder = options[QStringLiteral("export")];
    const QFileInfo info(plan.folder);
    // Tested before mkpath so that a file in the way gets its own message.
    if (info.exists() && !info.isDir())
        throw SplashError(QStringLiteral("\"%1\" is not a folder.").arg(Native(plan.folder)));
    if (!QDir().mkpath(plan.folder))
        throw SplashError(QStringLiteral("Cannot create the folder \"%1\".").arg(Native(plan.folder)));
    return plan;
}

// The byte count becomes a double, as JSON numbers are in Qt; whole numbers stay exact up to 2^53.
QJsonObject FileJson(const ExportedFile& file)
{
    QJsonArray warnings;
    for (const QString& warning : file.warnings)
        warnings.append(warning);
    return QJsonObject{
        {QStringLiteral("path"), file.item.relativePath},
        {QStringLiteral("width"), file.item.target.Size.cx},
        {QStringLiteral("height"), file.item.target.Size.cy},
        {QStringLiteral("ninePatch"), file.item.target.Is9patch},
        {QStringLiteral("dark"), file.item.inputSet == kDarkSet},
        {QStringLiteral("bytes"), double(file.bytes)},
        {QStringLiteral("warnings"), warnings},
    };
}

// Joins the parts as "subject: message details" and leaves out the empty ones.
QString ErrorText(const SplashError& error)
{
    QString text = error.message();
    if (!error.details().isEmpty())
        text += u' ' + error.details();
    if (!error.subject().isEmpty())
        text = error.subject() + QStringLiteral(": ") + text;
    return text;
}

} // namespace

// Makes given text fit for one line of a message by escaping control characters: a tab becomes \t,
// the escape character \x1b. The length is tested before each character and counts the escaped
// output, so the last escape may run past maxLength. With a limit of 4, "ab", a tab and "cd" give
// ab\t followed by three dots, while text that just fits gets no dots.
QString Printable(const QString& text, qsizetype maxLength)
{
    QString out;
    for (const QChar c : text) {
        if (out.size() >= maxLength) {
            out += QStringLiteral("...");
            break;
        }
        const char16_t u = c.unicode();
        if (u == u'\t')
            out += QStringLiteral("\\t");
        else if (u == u'\n')
            out += QStringLiteral("\\n");
        else if (u == u'\r')
            out += QStringLiteral("\\r");
        else if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0))
            out += QStringLiteral("\\x%1").arg(int(u), 2, 16, QChar(u'0'));
        else
            out += c;
    }
    return out;
}

// Opens the window for no arguments or for one or two existing files. Everything else goes to the
// command line, so a mistyped picture name ends in the parser's message about an unexpected
// argument instead of an empty window.
StartMode DecideStartMode(const QStringList& arguments)
{
    if (arguments.size() <= 1)
        return StartMode::Window;
    // The count includes the program's name, so 3 means two pictures.
    if (arguments.size() > 3)
        return StartMode::CommandLine;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QFileInfo info(arguments[i]);
        if (arguments[i].startsWith(u'-') || !info.isFile())
            return StartMode::CommandLine;
    }
    return StartMode::WindowWithPictures;
}

// Builds the option list from the table, so the text cannot miss an option that the parser
// accepts.
QString CommandLineUsage()
{
    constexpr int kHelpColumn = 32; // where the explanations start
    QString usage = QStringLiteral(
        "Usage: quorrin --export DIR [options]\n"
        "       quorrin [MAIN-IMAGE [BACKGROUND-IMAGE]]\n"
        "Writes every target of the size list as a PNG file into DIR, as the window's\n"
        "Export... does, without a window. Without arguments, or with only picture\n"
        "files, quorrin opens its window.\n"
        "\n"
        "Options:\n");
    for (const CommandOption& option : kOptions) {
        QString left = QStringLiteral("  --%1").arg(QLatin1String(option.name));
        if (option.value)
            left += u' ' + QLatin1String(option.value);
        const QStringList help = QString::fromUtf8(option.help).split(u'\n');
        // The left part is padded to 31 characters plus a space. "  --dark-background-color COLOR"
        // is exactly 31 long; a longer option would not be cut but would push its help out of the
        // column.
        usage += left.leftJustified(kHelpColumn - 1) + u' ' + help.first() + u'\n';
        for (qsizetype i = 1; i < help.size(); ++i)
            usage += QString(kHelpColumn, u' ') + help[i] + u'\n';
    }
    usage += QStringLiteral(
        "\n"
        "Exit status:\n"
        "  0  every file was written\n"
        "  1  the export failed: a bad size line, a picture that cannot be read, a\n"
        "     folder or file that cannot be made or written; the files written\n"
        "     before the failure are complete, no later one is written\n"
        "  2  bad arguments\n");
    return usage;
}

// Returns the exit status and writes only to the streams it is given; the input is read only for
// "--sizes -".
int RunCommandLine(const QStringList& arguments, QTextStream& out, QTextStream& err, QIODevice& in)
{
    QElapsedTimer clock;
    clock.start();
    Options options;
    try {
        options = ParseArguments(arguments);
    } catch (const UsageError& error) {
        err << "quorrin: " << error.message << "\n\n" << CommandLineUsage();
        return 2;
    }
    // Help and version come before the plan is made, so they work without --export. A mistake
    // found by the parser still wins over both.
    if (options.contains(QStringLiteral("help"))) {
        out << CommandLineUsage();
        return 0;
    }
    if (options.contains(QStringLiteral("version"))) {
        out << "quorrin " << QUORRIN_VERSION << '\n';
        return 0;
    }

    // Changes only the report of an export that was tried: wrong arguments give the usage text on
    // the error stream and no JSON, here as above.
    const bool json = options.contains(QStringLiteral("json"));
    QList<ExportedFile> written;
    QJsonArray files;
    QJsonArray warnings;
    qint64 bytes = 0;
    QString failure;
    Plan plan;
    try {
        // Two levels are needed because an exception thrown from a handler is not caught by the
        // handlers beside it. The inner try turns picture, file and memory errors into an
        // ExportFailure; the outer one reports that, or a UsageError from MakePlan that passed
        // through.
        try {
            plan = MakePlan(options, in);
            ExportSettings settings;
            settings.inputSets = plan.inputSets;
            settings.skipRepeatedPaths = true;
            // Collects into variables outside the try, so files finished before a failure still
            // appear in the JSON report. Warnings go to the error stream in both modes, which
            // keeps the JSON on the output stream parseable.
            settings.committed = [&](const ExportedFile& file) {
                written.append(file);
                bytes += file.bytes;
                files.append(FileJson(file));
                for (const QString& warning : file.warnings) {
                    const QString text = file.item.relativePath + QStringLiteral(": ") + warning;
                    warnings.append(text);
                    err << "quorrin: warning: " << text << '\n';
                }
                if (!json)
                    out << Native(WithTrailingDelimiter(plan.folder) + file.item.relativePath) << '\n';
            };
            ExportItems(plan.items, plan.folder, settings);
            // Written after the pictures, so a failed picture export leaves this file unwritten.
            if (plan.iosContents) {
                const QByteArray contents = IosContentsJson(plan.withDark, QStringLiteral(QUORRIN_VERSION));
                try {
                    WriteFileAtomically(WithTrailingDelimiter(plan.folder) + IosContentsPath(), contents);
                } catch (SplashError& error) {
                    // Names the file for ErrorText. The error is caught by reference, so the
                    // rethrow carries the subject along.
                    error.setSubject(IosContentsPath());
                    throw;
                }
                // The empty target is only a filler: from here on, just the number of entries in
                // this list is used.
                written.append({{TSplash{}, IosContentsPath(), kLightSet}, contents.size(), {}});
                bytes += contents.size();
                files.append(QJsonObject{{QStringLiteral("path"), IosContentsPath()},
                                         {QStringLiteral("bytes"), double(contents.size())}});
                if (!json)
                    out << Native(WithTrailingDelimiter(plan.folder) + IosContentsPath()) << '\n';
            }
        } catch (const SplashError& error) {
            throw ExportFailure{ErrorText(error)};
        } catch (const std::bad_alloc&) {
            throw ExportFailure{QStringLiteral("Out of memory.")};
        }
    } catch (const UsageError& error) {
        err << "quorrin: " << error.message << "\n\n" << CommandLineUsage();
        return 2;
    } catch (const ExportFailure& error) {
        // An empty text stands for success from here on, so each ExportFailure must carry a
        // message.
        failure = error.message;
        err << "quorrin: " << failure << '\n';
    }

    const double seconds = clock.nsecsElapsed() / 1e9;
    if (json) {
        // The plan is assigned only when MakePlan returns, so a failure inside it reports an empty
        // folder and 0 targets.
        QJsonObject document{
            {QStringLiteral("ok"), failure.isEmpty()},
            {QStringLiteral("folder"), plan.folder.isEmpty() ? QString() : WithTrailingDelimiter(plan.folder)},
            {QStringLiteral("files"), files},
            {QStringLiteral("warnings"), warnings},
            {QStringLiteral("totals"), QJsonObject{{QStringLiteral("files"), int(written.size())},
                                                   {QStringLiteral("targets"), int(plan.targetCount)},
                                                   {QStringLiteral("bytes"), double(bytes)}}},
            {QStringLiteral("elapsedSeconds"), seconds},
        };
        if (!failure.isEmpty())
            document.insert(QStringLiteral("error"), failure);
        out << QJsonDocument(document).toJson(QJsonDocument::Indented);
    } else if (failure.isEmpty()) {
        // The files can outnumber the targets: three sizes with a dark set give "Wrote 6 files for
        // 3 targets", and the iOS contents file counts as a file but not as a target.
        const qsizetype count = written.size();
        out << "Wrote " << count << (count == 1 ? " file" : " files") << " for " << plan.targetCount
            << (plan.targetCount == 1 ? " target" : " targets") << " into "
            << Native(WithTrailingDelimiter(plan.folder)) << '\n';
    }
    return failure.isEmpty() ? 0 : 1;
}

} // namespace quorrin
