#include "arguments.h"

#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace quorrin {

namespace {

struct CommandOption {
    const char* name;
    const char* value; // what the value is, or nullptr for a switch
    const char* help;
};

constexpr CommandOption kOptions[] = {
    {"export", "DIR", "folder to write into; made when missing (required, unless the\n"
                      "setup file names it)"},
    {"project", "DIR", "an app project instead of --export: its Android, iOS and web apps\n"
                       "are found, each tree written where it belongs and wired in"},
    {"dry-run", nullptr, "with --project: print what would be written and a diff of every\n"
                         "text file that would change; write nothing"},
    {"remove", nullptr, "with --project: take out every file and edit Quorrin made there"},
    {"check", nullptr, "with --project: say whether each platform's launch screen is wired\n"
                       "and current; exit 1 when one is not"},
    {"web-index", "FILE", "with --project: the web page to wire, when it is not found"},
    {"setup", "FILE", "a setup file (.quorrin, JSON) with everything an export needs;\n"
                      "options given beside it override its values"},
    {"main", "FILE", "main image (logo); the built-in placeholder when not given"},
    {"background", "FILE", "background image; the built-in gradient when not given"},
    {"background-color", "COLOR", "a plain background colour instead (#RRGGBB, #RRGGBBAA or a name)"},
    {"sizes", "FILE", "size list, one target per line (\"640 x 960\", \"9-patch: 426 x 320\");\n"
                      "the built-in list when not given; - reads standard input"},
    {"preset", "NAME", "android, ios, web or all: write the platform's trees instead of a\n"
                       "size list"},
    {"nine-patch", nullptr, "with an Android preset: nine-patch pictures (splash.9.png)"},
    {"icons", nullptr, "with a preset: the platforms' app icons too, from the same logo and\n"
                       "background"},
    {"logo-width", "SIZE", "with a preset: the logo's width on Android 12's icon (dp) and on\n"
                           "the iOS launch screen (points), 1 to 10000; as large as fits the\n"
                           "icon's circle and 160 points when not given"},
    {"icon-background-color", "COLOR", "with an Android preset: Android 12's icon on a circle of this colour"},
    {"branding", "FILE", "with an Android preset: Android 12's branding picture (200 x 80 dp)"},
    {"dark-main", "FILE", "main image of the dark appearance"},
    {"dark-background", "FILE", "background image of the dark appearance"},
    {"dark-background-color", "COLOR", "background colour of the dark appearance"},
    {"dark-icon-background-color", "COLOR", "with --icon-background-color: the circle's colour in the dark\n"
                                            "appearance"},
    {"dark-branding", "FILE", "with --branding: Android 12's branding picture in the dark appearance"},
    {"web-path", "PREFIX", "with the web preset: put before every path in apple-splash.html,\n"
                           "for a page that lives elsewhere (/splash/, say)"},
    {"margin", "PERCENT", "the part of the picture's width and height kept free around the\n"
                          "main image, half of it on each side: 0 to 99 (default 20)"},
    {"opacity", "PERCENT", "opacity of the main image, 0 to 100 (default 100)"},
    {"crop", nullptr, "scale and crop the background instead of stretching it"},
    {"smooth-background", nullptr, "reduce the background by an exact area average and enlarge it\n"
                                   "linearly, not at the nearest pixel"},
    {"format", "FORMAT", "png or jpeg (default png): the pictures of a size list and of the\n"
                         "web preset; nine-patch, Android and iOS pictures stay PNG"},
    {"quality", "QUALITY", "JPEG quality, 1 to 100 (default 85)"},
    {"no-main-image", nullptr, "background only"},
    {"json", nullptr, "print one JSON document about the export instead of lines"},
    {"version", nullptr, "print the version"},
    {"help", nullptr, "print this text"},
};

const CommandOption* FindOption(const QString& name)
{
    for (const CommandOption& option : kOptions)
        if (name == QLatin1String(option.name))
            return &option;
    return nullptr;
}

// "; did you mean --export?" for a name near one option, else ".".
QString Suggestion(const QString& name)
{
    const CommandOption* nearest = nullptr;
    qsizetype best = 3; // more edits than two is no near miss
    for (const CommandOption& option : kOptions) {
        const qsizetype distance = EditDistance(name, QLatin1String(option.name));
        if (distance < best) {
            best = distance;
            nearest = &option;
        }
    }
    return nearest ? QStringLiteral("; did you mean --%1?").arg(QLatin1String(nearest->name)) : QStringLiteral(".");
}

// An argument that is neither an option nor a value: a picture meant for the
// window that is not there, or a value without its option.
QString StrayArgument(const QString& argument)
{
    const QFileInfo info(argument);
    if (!info.exists() && !info.isSymLink())
        return QStringLiteral("%1: no such file.").arg(Printable(argument));
    if (!info.isFile() || !info.isReadable())
        return QStringLiteral("%1: not a readable file.").arg(Printable(argument));
    return QStringLiteral("unexpected argument \"%1\"; every value follows its option.").arg(Printable(argument));
}

} // namespace

Options ParseArguments(const QStringList& arguments)
{
    Options options;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (!argument.startsWith(QStringLiteral("--"))) {
            if (argument.startsWith(u'-') && argument.size() > 1) {
                if (argument == u"-h")
                    return {{QStringLiteral("help"), QString()}};
                const QString name = argument.mid(1).section(u'=', 0, 0);
                throw SplashError::Usage(FindOption(name)
                                     ? QStringLiteral("unknown option \"%1\": options begin with two dashes, as in --%2.")
                                           .arg(Printable(argument), name)
                                     : QStringLiteral("unknown option \"%1\"%2").arg(Printable(argument), Suggestion(name)));
            }
            throw SplashError::Usage(StrayArgument(argument));
        }
        const qsizetype equals = argument.indexOf(u'=');
        const QString name = argument.mid(2, equals < 0 ? -1 : equals - 2);
        const CommandOption* option = FindOption(name);
        if (!option)
            throw SplashError::Usage(QStringLiteral("unknown option \"--%1\"%2").arg(Printable(name), Suggestion(name)));
        if (options.contains(name))
            throw SplashError::Usage(QStringLiteral("--%1 is given twice.").arg(name));
        QString value;
        if (!option->value) {
            if (equals >= 0)
                throw SplashError::Usage(QStringLiteral("--%1 takes no value.").arg(name));
        } else if (equals >= 0) {
            value = argument.mid(equals + 1);
        } else {
            if (i + 1 >= arguments.size())
                throw SplashError::Usage(QStringLiteral("--%1 needs a value: --%1 %2.").arg(name, QLatin1String(option->value)));
            value = arguments[++i];
            if (value.startsWith(QStringLiteral("--")))
                throw SplashError::Usage(QStringLiteral("--%1 needs a value (%2), not the option \"%3\".")
                                     .arg(name, QLatin1String(option->value), Printable(value)));
        }
        if (option->value && value.isEmpty())
            throw SplashError::Usage(QStringLiteral("--%1 needs a value that is not empty.").arg(name));
        if (option->value && (qstrcmp(option->value, "FILE") == 0 || qstrcmp(option->value, "DIR") == 0))
            value = FilePath(value);
        options.insert(name, value);
    }
    return options;
}

QString CommandLineUsage()
{
    QStringList lefts;
    qsizetype column = 0;
    for (const CommandOption& option : kOptions) {
        QString left = QStringLiteral("  --%1").arg(QLatin1String(option.name));
        if (option.value)
            left += u' ' + QLatin1String(option.value);
        column = std::max(column, left.size() + 2); // two spaces at least before the text
        lefts.append(left);
    }
    QString usage = QStringLiteral(
        "Usage: quorrin --export DIR [options]\n"
        "  or:  quorrin [Qt options] [MAIN-IMAGE [BACKGROUND-IMAGE]]\n"
        "Writes every target of the size list, or every file of a platform preset,\n"
        "into DIR as the window's Export... does, without a window or a display.\n"
        "Without arguments, or with only picture files, quorrin opens its window\n"
        "(with the first picture as the logo and the second as the background).\n"
        "\n"
        "Options:\n");
    for (qsizetype i = 0; i < lefts.size(); ++i) {
        const QStringList help = QString::fromUtf8(kOptions[i].help).split(u'\n');
        usage += lefts[i].leftJustified(column) + help.first() + u'\n';
        for (qsizetype line = 1; line < help.size(); ++line)
            usage += QString(column, u' ') + help[line] + u'\n';
    }
    usage += QStringLiteral(
        "\n"
        "Exit status:\n"
        "  0  every file was written\n"
        "  1  the export failed: a bad size line, no target, a picture that cannot be\n"
        "     read, a folder or file that cannot be made or written, output that\n"
        "     cannot be printed; the files written before the failure are complete,\n"
        "     no later one is written\n"
        "  2  bad arguments\n");
    return usage;
}

} // namespace quorrin
