/*
 * Keeps the first separator found for the whole process; a later locale change goes unnoticed.
 */
#include "locale_name.h"

namespace quorrin {

QString UserDecimalSeparator()
{
    static const QString separator = [] {
        const QString fromLocale = SystemDecimalSeparator();
        return fromLocale.isEmpty() ? QStringLiteral(".") : fromLocale;
    }();
    return separator;
}

} // namespace quorrin
