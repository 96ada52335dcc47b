/*
 * Decodes the bytes of a size list into lines, reads those lines into targets and words each
 * target for display and for its file name. SizeTextLines comes first, and its lines can go to
 * both ParseSplashSizes and SkippedSizeLines, which split them between them: a line with exactly
 * one lower-case x is parsed, and any other line that isn't blank is reported. SkippedSizeLines
 * runs its guesses through the parser itself, so a suggestion is a line the parser accepts.
 * Failures leave as SplashError; no state is kept between calls.
 */
#include "target_list.h"

#include "splash_error.h"
#include "words.h"

#include <QStringDecoder>

#include <limits>

namespace quorrin {

namespace {

const QString kNinePatchMarker = QStringLiteral("9-patch:");

// Strips every code unit up to U+0020 from both ends, so tabs go as well as spaces. A no-break
// space stays and makes the number invalid.
QString TrimControls(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

std::int32_t ToInteger(const QString& piece, qsizetype line)
{
    if (const auto value = StrToInt32(piece))
        return *value;
    // Both arguments go into one arg call, so a "%2" inside the piece isn't taken for a
    // placeholder.
    SplashError error(
        QStringLiteral("'%1' is not a valid integer value for %2 type").arg(Printable(piece), QStringLiteral("Integer")));
    error.setLine(line);
    throw error;
}

int HexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

} // namespace

// The whole text must be a number: empty text, a lone sign or prefix, or any space gives nullopt.
std::optional<std::int32_t> StrToInt32(const QString& text)
{
    const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
    const char16_t* const end = p + text.size();

    bool negative = false;
    if (p != end && (*p == u'+' || *p == u'-')) {
        negative = *p == u'-';
        ++p;
    }

    int base = 10;
    // The prefix follows the sign, so "-$10" is -16. A lower-case x is no prefix: ParseSplashSizes
    // splits the line at it.
    if (p != end && (*p == u'$' || *p == u'X')) {
        base = 16;
        ++p;
    } else if (end - p >= 2 && p[0] == u'0' && p[1] == u'X') {
        base = 16;
        p += 2;
    }
    if (p == end)
        return std::nullopt;

    // Accumulate the magnitude; the negative range is one larger.
    const std::int64_t limit = negative ? -std::int64_t(std::numeric_limits<std::int32_t>::min())
                                        : std::numeric_limits<std::int32_t>::max();
    std::int64_t magnitude = 0;
    for (; p != end; ++p) {
        const int digit = base == 16 ? HexDigit(*p) : (*p >= u'0' && *p <= u'9' ? *p - u'0' : -1);
        if (digit < 0)
            return std::nullopt;
        magnitude = magnitude * base + digit;
        // Checked after each digit, so the 64-bit magnitude can't overflow however long the text
        // is. "-2147483648" passes; "2147483648" and "$80000000" don't, as hex is read as a
        // magnitude, not a bit pattern.
        if (magnitude > limit)
            return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

QStringList SizeTextLines(const QByteArray& data, const QString& name)
{
    QByteArrayView bytes(data);
    QStringConverter::Encoding encoding = QStringConverter::Utf8;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes = bytes.sliced(3);
    } else if (bytes.startsWith("\xFF\xFE")) {
        encoding = QStringConverter::Utf16LE;
        bytes = bytes.sliced(2);
    } else if (bytes.startsWith("\xFE\xFF")) {
        encoding = QStringConverter::Utf16BE;
        bytes = bytes.sliced(2);
    }
    // Stateless makes a sequence cut off at the end of the data an error.
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    // The conversion to QString does the decoding, so it must come before hasError is asked.
    const QString text = decoder.decode(bytes);
    // UTF-16 without a mark is read as UTF-8, where the zero bytes of its ASCII characters are
    // valid; the search for U+0000 catches it.
    if (decoder.hasError() || text.contains(QChar(u'\0')))
        throw SplashError(Words("\"%1\" is not text: a size list is UTF-8, or UTF-16 with a byte order mark.")
                              .arg(name));
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            lines.append(text.mid(start, i - start));
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    // The rest is added even when empty: "a\n" gives "a" and "", and empty data gives one empty
    // line.
    lines.append(text.mid(start));
    return lines;
}

SplashAry ParseSplashSizes(const QStringList& lines)
{
    SplashAry targets;
    qsizetype number = 0;
    for (const QString& line : lines) {
        // Skipped lines count too, so an error carries the line's 1-based place in the list.
        ++number;
        const QStringList pieces = line.split(u'x');
        if (pieces.size() != 2)
            continue;

        TSplash target;
        QString widthText = pieces.at(0);
        // The marker may stand anywhere before the x; text ahead of it is dropped.
        if (const qsizetype marker = widthText.indexOf(kNinePatchMarker); marker >= 0) {
            widthText = widthText.mid(marker + kNinePatchMarker.size());
            target.Is9patch = true;
        }
        target.Size.cx = ToInteger(TrimControls(widthText), number);
        target.Size.cy = ToInteger(TrimControls(pieces.at(1)), number);
        targets.append(target);
    }
    return targets;
}

QList<SkippedSizeLine> SkippedSizeLines(const QStringList& lines)
{
    QList<SkippedSizeLine> skipped;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.count(u'x') == 1 || TrimControls(line).isEmpty())
            continue;
        SkippedSizeLine entry{i + 1, line, QString()};
        if (line.count(u'x') == 0) {
            // The multiplication sign is tried first, leaving X as a hex prefix: "0X10 × 20"
            // suggests "16 x 20".
            for (const QChar look : {QChar(0x00D7), QChar(u'X')}) {
                QString fixed = line;
                fixed.replace(look, u'x');
                // Exactly one x guarantees that the parser returns a target or throws, so first()
                // below has an element.
                if (fixed.count(u'x') != 1)
                    continue;
                try {
                    const SplashAry read = ParseSplashSizes({fixed});
                    entry.wouldRead = read.first().Is9patch ? QStringLiteral("9-patch: %1 x %2") : QStringLiteral("%1 x %2");
                    entry.wouldRead = entry.wouldRead.arg(read.first().Size.cx).arg(read.first().Size.cy);
                    break;
                } catch (const SplashError&) {
                }
            }
        }
        skipped.append(entry);
    }
    return skipped;
}

QStringList DefaultSizeLines()
{
    return {
        QStringLiteral("9-patch: 426 x 320"),
        QStringLiteral("9-patch: 470 x 320"),
        QStringLiteral("9-patch: 640 x 480"),
        QStringLiteral("9-patch: 960 x 720"),
        QStringLiteral("320 x 480"),
        QStringLiteral("426 x 320"),
        QStringLiteral("470 x 320"),
        QStringLiteral("640 x 480"),
        QStringLiteral("640 x 960"),
        QStringLiteral("640 x 1136"),
        QStringLiteral("750 x 1334"),
        QStringLiteral("768 x 1004"),
        QStringLiteral("768 x 1024"),
        QStringLiteral("828 x 1792"),
        QStringLiteral("960 x 720"),
        QStringLiteral("1024 x 500"),
        QStringLiteral("1024 x 748"),
        QStringLiteral("1024 x 768"),
        QStringLiteral("1125 x 2436"),
        QStringLiteral("1136 x 640"),
        QStringLiteral("1242 x 2208"),
        QStringLiteral("1242 x 2688"),
        QStringLiteral("1334 x 750"),
        QStringLiteral("1536 x 2008"),
        QStringLiteral("1536 x 2048"),
        QStringLiteral("1668 x 2224"),
        QStringLiteral("1668 x 2388"),
        QStringLiteral("1792 x 828"),
        QStringLiteral("2048 x 1496"),
        QStringLiteral("2048 x 1536"),
        QStringLiteral("2048 x 2732"),
        QStringLiteral("2208 x 1242"),
        QStringLiteral("2224 x 1668"),
        QStringLiteral("2388 x 1668"),
        QStringLiteral("2436 x 1125"),
        QStringLiteral("2688 x 1242"),
        QStringLiteral("2732 x 2048"),
        QString(),
    };
}

// Not a size list line: parsing it back throws, because the suffix lands in the height.
QString SplashItemText(const TSplash& splash)
{
    QString text = QStringLiteral("%1 x %2").arg(splash.Size.cx).arg(splash.Size.cy);
    if (splash.Is9patch)
        text += QStringLiteral(" (9-patch)");
    return text;
}

QString SplashFileName(const TSplash& splash)
{
    return QStringLiteral("%1x%2%3")
        .arg(splash.Size.cx)
        .arg(splash.Size.cy)
        .arg(splash.Is9patch ? QStringLiteral(".9.png") : QStringLiteral(".png"));
}

} // namespace quorrin
