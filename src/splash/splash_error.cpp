/*
 * Builds the one-line texts of an error, with its subject and line before the message and its
 * details after it, and escapes outside text for use in messages.
 */
#include "splash_error.h"

namespace quorrin {

QString ErrorHeadline(const SplashError& error)
{
    if (error.subject().isEmpty())
        return error.message();
    if (error.line() > 0)
        return QStringLiteral("%1:%2: %3").arg(error.subject()).arg(error.line()).arg(error.message());
    return error.subject() + QStringLiteral(": ") + error.message();
}

QString ErrorText(const SplashError& error)
{
    const QString headline = ErrorHeadline(error);
    return error.details().isEmpty() ? headline : headline + u' ' + error.details();
}

QString Printable(const QString& text, qsizetype maxLength)
{
    QString out;
    for (const QChar c : text) {
        // The limit counts escaped output, so a four-character escape can end up to three
        // characters past it, before the dots.
        if (out.size() >= maxLength) {
            out += QStringLiteral("...");
            break;
        }
        const char16_t u = c.unicode();
        // The remaining control characters become two hex digits: 0x1B gives \x1b.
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

} // namespace quorrin
