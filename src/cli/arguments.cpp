/*
 * Turns the program's arguments into a map from setting to text, and prints the usage from the
 * same setting table, so an option added to the table is both accepted and listed. ParseArguments
 * walks the arguments once and throws a usage error at the first one it cannot accept; the two
 * helpers word the errors for unknown options and stray arguments. Apart from file paths, values
 * stay as typed: whether they make sense is not judged here.
 */
#include "arguments.h"

#include "option_values.h"
#include "settings.h"

#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace quorrin {

namespace {

// "; did you mean --export?" for a name near one option, else ".".
QString Suggestion(const QString& name)
{
    const SettingDescriptor* nearest = nullptr;
    // Since the comparison below is strict, only distances 0 to 2 count, and on a tie the option
    // that comes first in the table wins. "expor" is one edit from "export", so that option is
    // suggested.
    qsizetype best = 3; // more edits than two is no near miss
    for (const SettingDescriptor& setting : SettingTable()) {
        const qsizetype distance = EditDistance(name, QLatin1String(setting.option));
        if (distance < best) {
            best = distance;
            nearest = &setting;
        }
    }
    return nearest ? QStringLiteral("; did you mean --%1?").arg(QLatin1String(nearest->option)) : QStringLiteral(".");
}

// An argument that is neither an option nor a value: a picture meant for the
// window that is not there, or a value without its option.
QString StrayArgument(const QString& argument)
{
    const QFileInfo info(argument);
    // exists() follows links, so it is false for a link whose target is gone. The isSymLink test
    // lets such a link through to the next message, which does not claim that nothing is there.
    if (!info.exists() && !info.isSymLink())
        return QStringLiteral("%1: no such file.").arg(Printable(argument));
    if (!info.isFile() || !info.isReadable())
        return QStringLiteral("%1: not a readable file.").arg(Printable(argument));
    return QStringLiteral("unexpected argument \"%1\"; every value follows its option.").arg(Printable(argument));
}

} // namespace

SettingTexts ParseArguments(const QStringList& arguments)
{
    SettingTexts options;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (!argument.startsWith(QStringLiteral("--"))) {
            // A lone "-" is not treated as an option; it goes on to StrayArgument.
            if (argument.startsWith(u'-') && argument.size() > 1) {
                // Returns at once: options already read are dropped and later arguments are not
                // looked at. --help, in contrast, is stored like any other option, so a bad
                // argument after it still throws.
                if (argument == u"-h")
                    return {{SettingId::Help, QString()}};
                // "-export=out" gives the name "export"; if the table knows it, the message shows
                // the spelling with two dashes.
                const QString name = argument.mid(1).section(u'=', 0, 0);
                throw SplashError::Usage(SettingOfOption(name)
                                     ? QStringLiteral("unknown option \"%1\": options begin with two dashes, as in --%2.")
                                           .arg(Printable(argument), name)
                                     : QStringLiteral("unknown option \"%1\"%2").arg(Printable(argument), Suggestion(name)));
            }
            throw SplashError::Usage(StrayArgument(argument));
        }
        const qsizetype equals = argument.indexOf(u'=');
        // For "--export=out" the sign is at index 8, so the name is the 6 characters from index 2
        // and the value starts at index 9. Only the first "=" splits, so a value may contain more
        // of them. A length of -1 takes the rest.
        const QString name = argument.mid(2, equals < 0 ? -1 : equals - 2);
        const SettingDescriptor* option = SettingOfOption(name);
        if (!option)
            throw SplashError::Usage(QStringLiteral("unknown option \"--%1\"%2").arg(Printable(name), Suggestion(name)));
        if (options.contains(option->id) && option->id != SettingId::Keep)
            throw SplashError::Usage(QStringLiteral("--%1 is given twice.").arg(name));
        QString value;
        // An option without a valueName is a flag: it is stored with an empty text, and its
        // presence in the map is what counts.
        if (!option->valueName) {
            if (equals >= 0)
                throw SplashError::Usage(QStringLiteral("--%1 takes no value.").arg(name));
        } else if (equals >= 0) {
            value = argument.mid(equals + 1);
        } else {
            if (i + 1 >= arguments.size())
                throw SplashError::Usage(QStringLiteral("--%1 needs a value: --%1 %2.").arg(name, QLatin1String(option->valueName)));
            value = arguments[++i];
            // Catches a forgotten value before the next option is swallowed as one. A single "-"
            // passes, as "--sizes -" needs, and a value that does begin with two dashes can be
            // given after "=".
            if (value.startsWith(QStringLiteral("--")))
                throw SplashError::Usage(QStringLiteral("--%1 needs a value (%2), not the option \"%3\".")
                                     .arg(name, QLatin1String(option->valueName), Printable(value)));
        }
        if (option->valueName && value.isEmpty())
            throw SplashError::Usage(QStringLiteral("--%1 needs a value that is not empty.").arg(name));
        // Done before the joining below, so FilePath gets one path at a time and not a list.
        if (option->kind == SettingKind::File || option->kind == SettingKind::Folder)
            value = FilePath(value);
        if (option->id == SettingId::Keep) { // one line a file
            // The line break separates the paths in the stored text: "a" and then "b" become
            // "a\nb". A path containing one would later read as two.
            if (value.contains(u'\n'))
                throw SplashError::Usage(QStringLiteral("--%1 takes a path without a line break.").arg(name));
            value = options.contains(option->id) ? options[option->id] + u'\n' + value : value;
        }
        options.insert(option->id, value);
    }
    return options;
}

QString CommandLineUsage()
{
    QStringList lefts;
    qsizetype column = 0;
    for (const SettingDescriptor& setting : SettingTable()) {
        QString left = QStringLiteral("  --%1").arg(QLatin1String(setting.option));
        if (setting.valueName)
            left += u' ' + QLatin1String(setting.valueName);
        // The widest left part sets the column: "  --export DIR" has 14 characters and asks for
        // column 16.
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
        // lefts was filled in table order, so the same index finds the setting's help. Its first
        // line goes beside the option and the others are indented to the column.
        const QStringList help = QString::fromUtf8(SettingTable()[std::size_t(i)].help).split(u'\n');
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
