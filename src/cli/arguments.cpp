#include "arguments.h"

#include <QRegularExpression>

namespace quorrin {

namespace {

struct CommandOption {
    const char* name;
    const char* value; // what the value is, or nullptr for a switch
    const char* help;
};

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

const CommandOption* FindOption(const QString& name)
{
    for (const CommandOption& option : kOptions)
        if (name == QLatin1String(option.name))
            return &option;
    return nullptr;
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
                throw UsageError{FindOption(name)
                                     ? QStringLiteral("unknown option \"%1\": options begin with two dashes, as in --%2.")
                                           .arg(Printable(argument), name)
                                     : QStringLiteral("unknown option \"%1\".").arg(Printable(argument))};
            }
            throw UsageError{QStringLiteral("unexpected argument \"%1\"; every value follows its option.")
                                 .arg(Printable(argument))};
        }
        const qsizetype equals = argument.indexOf(u'=');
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
            value = argument.mid(equals + 1);
        } else {
            if (i + 1 >= arguments.size())
                throw UsageError{QStringLiteral("--%1 needs a value: --%1 %2.").arg(name, QLatin1String(option->value))};
            value = arguments[++i];
            if (value.startsWith(QStringLiteral("--")))
                throw UsageError{QStringLiteral("--%1 needs a value (%2), not the option \"%3\".")
                                     .arg(name, QLatin1String(option->value), Printable(value))};
        }
        if (option->value && value.isEmpty())
            throw UsageError{QStringLiteral("--%1 needs a value that is not empty.").arg(name)};
        options.insert(name, value);
    }
    return options;
}

double Percent(const Options& options, const QString& name, double fallback, double maximum)
{
    if (!options.contains(name))
        return fallback;
    bool ok = false;
    const double value = options[name].toDouble(&ok);
    if (!ok || !(value >= 0 && value <= maximum))
        throw UsageError{QStringLiteral("--%1 takes a number from 0 to %2, not \"%3\".")
                             .arg(name)
                             .arg(maximum)
                             .arg(Printable(options[name]))};
    return value;
}

std::optional<QColor> Colour(const Options& options, const QString& name)
{
    if (!options.contains(name))
        return std::nullopt;
    const QString text = options[name];
    QColor colour;
    static const QRegularExpression rgba(QStringLiteral("^#([0-9A-Fa-f]{6})([0-9A-Fa-f]{2})$"));
    if (const QRegularExpressionMatch match = rgba.match(text); match.hasMatch()) {
        colour = QColor(u'#' + match.captured(1));
        colour.setAlpha(match.captured(2).toInt(nullptr, 16));
    } else if (QColor::isValidColorName(text)) {
        colour = QColor::fromString(text);
    }
    if (!colour.isValid())
        throw UsageError{QStringLiteral("--%1 takes a colour (#RRGGBB, #RRGGBBAA or a name such as white), not \"%2\".")
                             .arg(name, Printable(text))};
    return colour;
}

void Exclusive(const Options& options, const char* a, const char* b)
{
    if (options.contains(QLatin1String(a)) && options.contains(QLatin1String(b)))
        throw UsageError{QStringLiteral("--%1 and --%2 exclude each other.").arg(QLatin1String(a), QLatin1String(b))};
}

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

} // namespace quorrin
