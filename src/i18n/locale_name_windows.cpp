#include "locale_name.h"

#include <windows.h>

#include <exception>

namespace quorrin {

namespace {

// The text of one locale setting, up to its first NUL; empty when the query fails.
QString GetLocaleString(LCID locale, LCTYPE type)
{
    wchar_t buffer[1024];
    buffer[0] = 0;
    GetLocaleInfoW(locale, type, buffer, 1024);
    qsizetype length = 0;
    while (length < 1024 && buffer[length] != 0)
        ++length;
    return QString::fromWCharArray(buffer, length);
}

} // namespace

QString GetUserLocaleName()
{
    try {
        const LCID locale = GetUserDefaultLCID();
        return QStringLiteral("%1_%2").arg(GetLocaleString(locale, LOCALE_SISO639LANGNAME),
                                          GetLocaleString(locale, LOCALE_SISO3166CTRYNAME));
    } catch (const std::exception&) {
        return QStringLiteral("en");
    }
}

QString SystemDecimalSeparator()
{
    return GetLocaleString(GetThreadLocale(), LOCALE_SDECIMAL);
}

} // namespace quorrin
