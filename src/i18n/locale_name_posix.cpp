#include "locale_name.h"

#include <QLocale>

#include <cstdlib>

namespace quorrin {

namespace {

bool IsAsciiLetters(const QString& text)
{
    for (const QChar c : text)
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
            return false;
    return true;
}

} // namespace

QString LocaleNameFromEnvironment(const EnvironmentLookup& getenv)
{
    const QString fallback = QStringLiteral("en");
    QString locale;
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = QString::fromLocal8Bit(getenv(variable));
        if (!locale.isEmpty())
            break;
    }
    for (const QChar suffix : {u'.', u'@'}) {
        if (const qsizetype at = locale.indexOf(suffix); at >= 0)
            locale.truncate(at);
    }
    if (locale.isEmpty() || locale == u"C" || locale == u"POSIX")
        return fallback;

    const qsizetype underscore = locale.indexOf(u'_');
    const QString language = locale.left(underscore).toLower();
    const QString country = underscore < 0 ? QString() : locale.mid(underscore + 1).toUpper();
    if (language.size() < 2 || language.size() > 3 || !IsAsciiLetters(language))
        return fallback;
    return QStringLiteral("%1_%2").arg(language, country);
}

QString GetUserLocaleName()
{
    return LocaleNameFromEnvironment([](const char* name) { return qgetenv(name); });
}

QString SystemDecimalSeparator()
{
    return QLocale::system().decimalPoint();
}

} // namespace quorrin
