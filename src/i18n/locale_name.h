#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace quorrin {

// The user's interface language as "language_COUNTRY" ("zh_TW", "en_US");
// a locale without a country gives a name ending in "_"; a locale that cannot
// be read gives "en".
QString GetUserLocaleName();

// The decimal separator of the user's locale, read once; "." when it gives none.
QString UserDecimalSeparator();

// The decimal separator the system reports now; empty when it reports none.
QString SystemDecimalSeparator();

// Reads an environment variable; an empty result stands for an unset one.
using EnvironmentLookup = std::function<QByteArray(const char* name)>;

// The name that GetUserLocaleName gives on POSIX systems for the messages
// locale in the environment: LC_ALL, else LC_MESSAGES, else LANG, each of the
// form language[_COUNTRY][.codeset][@modifier]. Unless that locale is C or
// POSIX, the first entry of the LANGUAGE list that the catalogue has comes
// before it ("zh_TW" of LANGUAGE=zh_TW:en). An unset, "C" or "POSIX"
// locale, or one whose language is not two or three letters, gives "en".
QString LocaleNameFromEnvironment(const EnvironmentLookup& getenv);

} // namespace quorrin
