#include "command_line.h"

#include "builtin_pictures.h"
#include "compositor.h"
#include "export.h"
#include "image_files.h"
#include "splash_error.h"
#include "target_list.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <optional>

namespace quorrin {

namespace {

const QStringList kOptionNames = {
    QStringLiteral("export"), QStringLiteral("main"),   QStringLiteral("background"),
    QStringLiteral("sizes"),  QStringLiteral("margin"), QStringLiteral("opacity"),
    QStringLiteral("crop"),   QStringLiteral("no-main-image"), QStringLiteral("help"),
};

const char* const kUsage =
    "Usage: quorrin --export DIR [options]\n"
    "Writes every target of the size list as a PNG file into DIR, as the\n"
    "window's Export... does. Without arguments quorrin opens its window.\n"
    "\n"
    "Options:\n"
    "  --export DIR         folder to write into; made when missing\n"
    "  --main FILE          main image (logo); the built-in one when not given\n"
    "  --background FILE    background image; the built-in one when not given\n"
    "  --sizes FILE         size list, one target per line (\"640 x 960\",\n"
    "                       \"9-patch: 426 x 320\"); the built-in list when not given\n"
    "  --margin PERCENT     margin around the main image, 0 to 99 (default 20)\n"
    "  --opacity PERCENT    opacity of the main image, 0 to 100 (default 100)\n"
    "  --crop               scale and crop the background instead of stretching it\n"
    "  --no-main-image      background only\n"
    "  --help               show this text\n";

struct UsageError {
    QString message;
};

double Percent(const QCommandLineParser& parser, const QString& name, double fallback, double maximum)
{
    if (!parser.isSet(name))
        return fallback;
    bool ok = false;
    const double value = parser.value(name).toDouble(&ok);
    if (!ok || !(value >= 0 && value <= maximum))
        throw UsageError{QStringLiteral("--%1 takes a number from 0 to %2, not \"%3\".")
                             .arg(name)
                             .arg(maximum)
                             .arg(parser.value(name))};
    return value;
}

QStringList SizeLines(const QCommandLineParser& parser)
{
    if (!parser.isSet(QStringLiteral("sizes")))
        return DefaultSizeLines();
    const QString path = parser.value(QStringLiteral("sizes"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SplashError(QStringLiteral("Cannot open file \"%1\". %2")
                              .arg(QDir::toNativeSeparators(path), file.errorString()));
    QString text = QString::fromUtf8(file.readAll());
    text.remove(u'\r');
    return text.split(u'\n');
}

QString OutputFolder(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isDir())
        throw SplashError(QStringLiteral("\"%1\" is not a folder.").arg(QDir::toNativeSeparators(path)));
    if (!QDir().mkpath(path))
        throw SplashError(QStringLiteral("Cannot create the folder \"%1\".").arg(QDir::toNativeSeparators(path)));
    return path;
}

} // namespace

bool IsCommandLineRun(const QStringList& arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == u"-h")
            return true;
        if (!argument.startsWith(QStringLiteral("--")))
            continue;
        const QString name = argument.mid(2).section(u'=', 0, 0);
        if (kOptionNames.contains(name))
            return true;
    }
    return false;
}

int RunCommandLine(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions({
        {QStringLiteral("export"), QString(), QStringLiteral("DIR")},
        {QStringLiteral("main"), QString(), QStringLiteral("FILE")},
        {QStringLiteral("background"), QString(), QStringLiteral("FILE")},
        {QStringLiteral("sizes"), QString(), QStringLiteral("FILE")},
        {QStringLiteral("margin"), QString(), QStringLiteral("PERCENT")},
        {QStringLiteral("opacity"), QString(), QStringLiteral("PERCENT")},
        {QStringLiteral("crop"), QString()},
        {QStringLiteral("no-main-image"), QString()},
        {{QStringLiteral("help"), QStringLiteral("h")}, QString()},
    });

    try {
        if (!parser.parse(arguments))
            throw UsageError{parser.errorText()};
        if (parser.isSet(QStringLiteral("help"))) {
            out << kUsage;
            return 0;
        }
        if (!parser.positionalArguments().isEmpty())
            throw UsageError{QStringLiteral("Unexpected argument \"%1\".").arg(parser.positionalArguments().first())};
        if (!parser.isSet(QStringLiteral("export")))
            throw UsageError{QStringLiteral("--export DIR is required.")};

        SplashInputs inputs;
        inputs.marginPercent = Percent(parser, QStringLiteral("margin"), 20, 99);
        inputs.opacityPercent = Percent(parser, QStringLiteral("opacity"), 100, 100);
        inputs.stretchBackground = !parser.isSet(QStringLiteral("crop"));
        inputs.showMainImage = !parser.isSet(QStringLiteral("no-main-image"));

        try {
            inputs.mainImage = parser.isSet(QStringLiteral("main"))
                                   ? LoadPicture(parser.value(QStringLiteral("main")))
                                   : ToWorkingFormat(BuiltinMainImage());
            inputs.background = parser.isSet(QStringLiteral("background"))
                                    ? LoadPicture(parser.value(QStringLiteral("background")))
                                    : ToWorkingFormat(BuiltinBackgroundImage());
            const SplashAry targets = ParseSplashSizes(SizeLines(parser));
            const QString folder = OutputFolder(parser.value(QStringLiteral("export")));

            qsizetype written = 0;
            ExportHooks hooks;
            hooks.inputs = [&inputs] { return inputs; };
            hooks.written = [&out, &written](const QString& path) {
                out << QDir::toNativeSeparators(path) << '\n';
                out.flush();
                ++written;
            };
            SplashCompositor compositor;
            ExportSplashes(targets, folder, compositor, hooks);
            out << "Wrote " << written << (written == 1 ? " file" : " files") << " for " << targets.size()
                << (targets.size() == 1 ? " target" : " targets") << " into "
                << QDir::toNativeSeparators(WithTrailingDelimiter(folder)) << '\n';
            return 0;
        } catch (const SplashError& error) {
            err << "quorrin: " << error.message();
            if (!error.details().isEmpty())
                err << ' ' << error.details();
            err << '\n';
            return 1;
        }
    } catch (const UsageError& error) {
        err << "quorrin: " << error.message << "\n\n" << kUsage;
        return 2;
    } catch (const std::bad_alloc&) {
        err << "quorrin: out of memory\n";
        return 1;
    }
}

} // namespace quorrin
