/*
 * Expands a label format in one pass, copying plain characters and replacing number placeholders;
 * ReadNumber moves the shared index past the digits it reads.
 */
#include "label_format.h"

namespace quorrin {

namespace {

// Gives 0 when there are no digits. Reading stops once the number reaches 1000, which keeps it
// from overflowing: "12345" gives 1234 and leaves the "5" unread.
int ReadNumber(const QString& text, qsizetype& i)
{
    int number = 0;
    while (i < text.size() && text.at(i).isDigit() && number < 1000)
        number = number * 10 + text.at(i++).digitValue();
    return number;
}

} // namespace

QString FormatLabel(const QString& format, double value, const QString& decimalSeparator)
{
    QString result;
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar c = format.at(i);
        if (c != u'%') {
            result += c;
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format.at(i + 1) == u'%') {
            result += u'%';
            i += 2;
            continue;
        }

        const qsizetype start = i++;
        const bool leftAlign = i < format.size() && format.at(i) == u'-';
        if (leftAlign)
            ++i;
        const int width = ReadNumber(format, i);
        int precision = 2;
        if (i < format.size() && format.at(i) == u'.') {
            ++i;
            precision = ReadNumber(format, i);
        }
        if (i >= format.size() || format.at(i).toLower() != u'f') {
            // The character at i is left for the next turn: "%5d" adds "%5" here, then "d" as
            // plain text.
            result += format.mid(start, i - start);
            continue;
        }
        ++i;
        QString number = QString::number(value, 'f', std::min(precision, 99));
        // Done before padding, so the separator counts towards the width: 3.14159 in "%6.1f" with
        // "," gives three spaces and "3,1".
        number.replace(u'.', decimalSeparator);
        result += leftAlign ? number.leftJustified(width) : number.rightJustified(width);
    }
    return result;
}

} // namespace quorrin
