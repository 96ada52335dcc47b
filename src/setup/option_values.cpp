#include "option_values.h"

#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace quorrin {

double Number(const Options& options, const QString& name, double fallback, double minimum, double maximum)
{
    if (!options.contains(name))
        return fallback;
    bool ok = false;
    const double value = options[name].toDouble(&ok);
    if (!ok || !(value >= minimum && value <= maximum))
        throw SplashError::Usage(QStringLiteral("--%1 takes a number from %2 to %3, not \"%4\".")
                             .arg(name)
                             .arg(minimum)
                             .arg(maximum)
                             .arg(Printable(options[name])));
    return value;
}

double Percent(const Options& options, const QString& name, double fallback, double maximum)
{
    return Number(options, name, fallback, 0, maximum);
}

std::optional<QString> PercentWarning(const Options& options, const QString& name)
{
    bool ok = false;
    const double value = options.value(name).toDouble(&ok);
    if (!ok || !(value > 0 && value < 1))
        return std::nullopt;
    return QStringLiteral("--%1 %2 is taken as %2 %; did you mean %3?").arg(name, options[name]).arg(value * 100);
}

std::optional<QColor> ParseColour(const QString& text)
{
    QColor colour;
    static const QRegularExpression rgba(QStringLiteral("^#([0-9A-Fa-f]{6})([0-9A-Fa-f]{2})$"));
    if (const QRegularExpressionMatch match = rgba.match(text); match.hasMatch()) {
        colour = QColor(u'#' + match.captured(1));
        colour.setAlpha(match.captured(2).toInt(nullptr, 16));
    } else if (QColor::isValidColorName(text)) {
        colour = QColor::fromString(text);
    }
    if (!colour.isValid())
        return std::nullopt;
    return colour;
}

std::optional<QColor> Colour(const Options& options, const QString& name)
{
    if (!options.contains(name))
        return std::nullopt;
    const QString text = options[name];
    const std::optional<QColor> colour = ParseColour(text);
    if (!colour)
        throw SplashError::Usage(QStringLiteral("--%1 takes a colour (#RRGGBB, #RRGGBBAA or a name such as white), not \"%2\".")
                             .arg(name, Printable(text)));
    return colour;
}

void Exclusive(const Options& options, const char* a, const char* b)
{
    if (options.contains(QLatin1String(a)) && options.contains(QLatin1String(b)))
        throw SplashError::Usage(QStringLiteral("--%1 and --%2 exclude each other.").arg(QLatin1String(a), QLatin1String(b)));
}

QString FilePath(const QString& path)
{
    return path.startsWith(u':') ? QStringLiteral("./") + path : path;
}

qsizetype EditDistance(const QString& a, const QString& b)
{
    std::vector<qsizetype> row(std::size_t(b.size()) + 1);
    for (qsizetype j = 0; j <= b.size(); ++j)
        row[std::size_t(j)] = j;
    for (qsizetype i = 1; i <= a.size(); ++i) {
        qsizetype diagonal = row[0];
        row[0] = i;
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const qsizetype above = row[std::size_t(j)];
            const bool same = a[i - 1].toLower() == b[j - 1].toLower();
            row[std::size_t(j)] = std::min({above + 1, row[std::size_t(j - 1)] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[std::size_t(b.size())];
}

} // namespace quorrin
