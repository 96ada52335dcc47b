/*
 * Turns catalogue text into sections of key and text pairs, and keeps the built-in catalogue,
 * which is parsed from a Qt resource on first use and shared by later calls.
 */
#include "catalogue.h"

#include <QFile>

namespace quorrin {

Catalogue ParseCatalogue(QStringView text)
{
    Catalogue catalogue;
    for (QStringView line : text.split(u'\n')) {
        // With CRLF line ends, a "\r" left in place would hide the closing "]" and end up in the
        // texts.
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            catalogue.append({line.mid(1, line.size() - 2).toString(), {}});
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0 || catalogue.isEmpty())
            continue;
        // Nothing is trimmed: spaces around "=" belong to the key and the text.
        catalogue.last().lines.append({line.left(equals).toString(), line.mid(equals + 1).toString()});
    }
    return catalogue;
}

const Catalogue& BuiltinCatalogue()
{
    static const Catalogue catalogue = [] {
        QFile file(QStringLiteral(":/i18n/catalogue.lang"));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("the built-in interface catalogue is missing");
        return ParseCatalogue(QString::fromUtf8(file.readAll()));
    }();
    return catalogue;
}

} // namespace quorrin
