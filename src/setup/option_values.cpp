/*
 * Reads and writes colours as option text, guards file paths against Qt's resource prefix, and
 * counts the edits between two words. ColourName puts alpha last and ParseColour reads it from
 * there, so 8-bit colours survive the round trip.
 */
#include "option_values.h"

#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace quorrin {

QString ColourName(const QColor& colour)
{
    QString name = colour.name(QColor::HexRgb).toUpper();
    if (colour.alpha() != 255)
        name += QStringLiteral("%1").arg(colour.alpha(), 2, 16, QChar(u'0')).toUpper();
    return name;
}

std::optional<QColor> ParseColour(const QString& text)
{
    QColor colour;
    // QColor reads eight digits as #AARRGGBB, with alpha first, so this order is split by hand:
    // #FF000080 becomes red with alpha 128.
    static const QRegularExpression rgba(QStringLiteral("^#([0-9A-Fa-f]{6})([0-9A-Fa-f]{2})$"));
    if (const QRegularExpressionMatch match = rgba.match(text); match.hasMatch()) {
        colour = QColor(u'#' + match.captured(1));
        colour.setAlpha(match.captured(2).toInt(nullptr, 16));
    } else if (text.startsWith(u'#') && text.size() != 4 && text.size() != 7) {
        return std::nullopt; // #RRRGGGBBB and wider: more than 8 bits a channel, which no file here keeps
    } else if (QColor::isValidColorName(text)) {
        colour = QColor::fromString(text);
    }
    if (!colour.isValid())
        return std::nullopt;
    return colour;
}

QString FilePath(const QString& path)
{
    return path.startsWith(u':') ? QStringLiteral("./") + path : path;
}

qsizetype EditDistance(const QString& a, const QString& b)
{
    // One row stands for the whole table: after pass i, row[j] is the distance from the first i
    // characters of a to the first j of b. Colour against color ends at 1.
    std::vector<qsizetype> row(std::size_t(b.size()) + 1);
    for (qsizetype j = 0; j <= b.size(); ++j)
        row[std::size_t(j)] = j;
    for (qsizetype i = 1; i <= a.size(); ++i) {
        qsizetype diagonal = row[0];
        row[0] = i;
        for (qsizetype j = 1; j <= b.size(); ++j) {
            // Kept before it is overwritten, as it is the diagonal of the next column.
            const qsizetype above = row[std::size_t(j)];
            const bool same = a[i - 1].toLower() == b[j - 1].toLower();
            row[std::size_t(j)] = std::min({above + 1, row[std::size_t(j - 1)] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[std::size_t(b.size())];
}

} // namespace quorrin
