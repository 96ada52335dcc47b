/*
 * Works out the interface language from environment variables and asks QLocale for the decimal
 * separator. LocaleNameFromEnvironment strips each candidate with WithoutCodeset, shapes it with
 * Normalised and compares the LANGUAGE entries with the catalogue's sections before it settles for
 * the locale itself.
 */
#include "locale_name.h"

#include "lang.h"

#include <QLocale>

#include <cstdlib>
#include <optional>

namespace quorrin {

namespace {

// An empty text passes, so the length has to be checked separately.
bool IsAsciiLetters(const QString& text)
{
    for (const QChar c : text)
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
            return false;
    return true;
}

// Cuts at whichever suffix is there: "de_DE.UTF-8" and "de_DE@euro" both give "de_DE".
QString WithoutCodeset(QString locale)
{
    for (const QChar suffix : {u'.', u'@'}) {
        if (const qsizetype at = locale.indexOf(suffix); at >= 0)
            locale.truncate(at);
    }
    return locale;
}

// "language_COUNTRY" from a locale, or nothing when it is not one.
std::optional<QString> Normalised(const QString& locale)
{
    const qsizetype underscore = locale.indexOf(u'_');
    // Without an underscore the index is -1, for which left() returns the whole text; "de" thus
    // becomes "de_".
    const QString language = locale.left(underscore).toLower();
    const QString country = underscore < 0 ? QString() : locale.mid(underscore + 1).toUpper();
    if (language.size() < 2 || language.size() > 3 || !IsAsciiLetters(language))
        return std::nullopt;
    return QStringLiteral("%1_%2").arg(language, country);
}

} // namespace

QString LocaleNameFromEnvironment(const EnvironmentLookup& getenv)
{
    const QString fallback = QStringLiteral("en");
    QString locale;
    // An empty variable counts as unset, so the next one is tried.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = QString::fromLocal8Bit(getenv(variable));
        if (!locale.isEmpty())
            break;
    }
    locale = WithoutCodeset(locale);
    // The codeset is already gone, so "C.UTF-8" ends here as well, before LANGUAGE is read.
    if (locale.isEmpty() || locale == u"C" || locale == u"POSIX")
        return fallback;

    // As gettext does: the user's list of languages comes first, its first
    // entry that the catalogue has (a language alone, or with its country).
    const QStringList sections = TLang().Resources();
    for (const QString& entry : QString::fromLocal8Bit(getenv("LANGUAGE")).split(u':', Qt::SkipEmptyParts)) {
        const std::optional<QString> name = Normalised(WithoutCodeset(entry));
        if (!name)
            continue;
        if (sections.contains(*name))
            return *name;
        // With a section "de", the entry "de_AT" is returned whole, while "de", held as "de_",
        // loses its underscore again.
        if (sections.contains(name->section(u'_', 0, 0)))
            return name->endsWith(u'_') ? name->chopped(1) : *name;
    }
    return Normalised(locale).value_or(fallback);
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
