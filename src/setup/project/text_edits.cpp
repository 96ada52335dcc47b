/*
 * Turns a project file's bytes into text and back, and records each change made in between so that
 * it can be undone. DecodeProjectText picks the encoding, EditedText makes the edits and lists
 * them in order, and EncodeProjectText needs the encoding that decoding reported, or bytes outside
 * the edits could change. The marker and note lines say inside the file itself what an edit did.
 * The other functions find places in a text, name objects of project.pbxproj and print a diff.
 */
#include "text_edits.h"

#include "splash_error.h"
#include "words.h"

#include <QCryptographicHash>
#include <QDir>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace quorrin {

QJsonObject TextEdit::ToJson() const
{
    return QJsonObject{{QStringLiteral("file"), file},
                       {QStringLiteral("inserted"), inserted},
                       {QStringLiteral("replaced"), replaced}};
}

TextEdit TextEdit::FromJson(const QJsonObject& object)
{
    return TextEdit{object.value(QStringLiteral("file")).toString(), object.value(QStringLiteral("inserted")).toString(),
                    object.value(QStringLiteral("replaced")).toString()};
}

ProjectText DecodeProjectText(const QString& path, const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        const QString text = decoder(bytes.mid(3));
        if (!decoder.hasError())
            return ProjectText{text, TextEncoding::Utf8Bom};
        return ProjectText{QString::fromLatin1(bytes), TextEncoding::Bytes}; // a mark, then no UTF-8
    }
    // Tested before the fallback below, which would take such a file for single bytes. The length
    // 4 is needed: the last literal begins with zero bytes and would otherwise count as empty, and
    // every file starts with an empty string.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF") || bytes.startsWith(QByteArray("\0\0\xFE\xFF", 4)))
        throw SplashError(Words("The project's \"%1\" is in UTF-16 or UTF-32, which Quorrin does not edit. "
                                         "Save it as UTF-8, then export again. Nothing was changed.")
                              .arg(QDir::toNativeSeparators(path)),
                          QString(), ErrorKind::Input);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder(bytes);
    if (!decoder.hasError())
        return ProjectText{text, TextEncoding::Utf8};
    // Latin-1 gives each byte the character of the same number, so any bytes come back unchanged,
    // whatever the real encoding is.
    return ProjectText{QString::fromLatin1(bytes), TextEncoding::Bytes};
}

QByteArray EncodeProjectText(const QString& path, const QString& text, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return text.toUtf8();
    case TextEncoding::Utf8Bom:
        return "\xEF\xBB\xBF" + text.toUtf8();
    case TextEncoding::Bytes:
        break;
    }
    // Checked first because toLatin1 would lose such a character without an error: é (U+00E9) fits
    // in one byte, an en dash (U+2013) throws.
    for (const QChar c : text)
        if (c.unicode() > 0xFF)
            throw SplashError(Words("The project's \"%1\" is not in UTF-8, and what Quorrin would write "
                                             "there holds \"%2\", which its encoding may not hold. Save the file as "
                                             "UTF-8, then export again. Nothing was changed.")
                                  .arg(QDir::toNativeSeparators(path), QString(c)),
                              QString(), ErrorKind::Input);
    return text.toLatin1();
}

EditedText::EditedText(QString file, QString text) : file_(std::move(file)), text_(std::move(text))
{
    const qsizetype lines = text_.count(u'\n');
    // More than half of the line ends decide: of 10, 6 with CR LF are enough (12 > 10), 5 are not.
    crlf_ = lines > 0 && text_.count(QStringLiteral("\r\n")) * 2 > lines;
}

void EditedText::Insert(qsizetype position, const QString& inserted)
{
    Replace(position, 0, inserted);
}

// The position counts in the text as it stands after the earlier edits. The record takes the
// inserted text after its line ends were adapted, so it matches what is in the file.
void EditedText::Replace(qsizetype position, qsizetype length, const QString& given)
{
    QString inserted = given;
    if (crlf_) {
        // To LF first, or a CR LF already there would become CR CR LF.
        inserted.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        inserted.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    }
    // Before the replacement, which destroys the text recorded here.
    edits_.append(TextEdit{file_, inserted, text_.mid(position, length)});
    text_.replace(position, length, inserted);
}

QString BeginMarker(const QString& commentStart, const QString& commentEnd)
{
    // No "--": an XML comment may not hold it.
    return commentStart + QStringLiteral(" Quorrin: launch screen, begin; Quorrin's remove option takes it out ") + commentEnd;
}

QString EndMarker(const QString& commentStart, const QString& commentEnd)
{
    return commentStart + QStringLiteral(" Quorrin: launch screen, end ") + commentEnd;
}

namespace {

const QString kReplacedNote = QStringLiteral("<!-- Quorrin: in place of: ");

} // namespace

// A line break becomes %0A, so the note stays on one line, and with no bare hyphen left inside,
// the first comment end after the start is the note's own. ReplacedOfNote relies on both.
QString ReplacedNote(const QString& indent, const QString& replaced)
{
    // Percent-encoded, "-" too: a comment may hold no "--".
    return indent + kReplacedNote
           + QString::fromLatin1(replaced.toUtf8().toPercentEncoding(QByteArrayLiteral(" <>/=\"\t:;.,()[]{}_"),
                                                                     QByteArrayLiteral("-")))
           + QStringLiteral(" -->");
}

std::optional<QString> ReplacedOfNote(const QString& line)
{
    const qsizetype at = line.indexOf(kReplacedNote);
    const qsizetype end = line.indexOf(QStringLiteral(" -->"), at);
    if (at < 0 || end < 0)
        return std::nullopt;
    const qsizetype start = at + kReplacedNote.size();
    return QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(start, end - start).toLatin1()));
}

// Depth counts all three kinds together and does not check that they pair. In [{"a":"]"}] from 0
// it goes 1, 2, 1, 0 and gives 10, the bracket in the string being skipped. The start must lie
// outside a string.
qsizetype ClosingBracket(const QString& text, qsizetype from)
{
    qsizetype depth = 0;
    bool inString = false;
    for (qsizetype at = from; at < text.size(); ++at) {
        const QChar c = text[at];
        if (inString) {
            if (c == u'\\')
                ++at;
            else if (c == u'"')
                inString = false;
        } else if (c == u'"') {
            inString = true;
        } else if (c == u'{' || c == u'[' || c == u'(') {
            ++depth;
        } else if ((c == u'}' || c == u']' || c == u')') && --depth == 0) {
            return at;
        }
    }
    return text.size();
}

// The first 24 of SHA-1's 40 hex digits. Another prefix or role text gives another identifier,
// which no longer matches objects from earlier runs.
QString PbxprojObjectId(const QString& role)
{
    return QString::fromLatin1(QCryptographicHash::hash(("quorrin " + role).toUtf8(), QCryptographicHash::Sha1)
                                   .toHex()
                                   .left(24)
                                   .toUpper());
}

QString IndentAt(const QString& text, qsizetype position)
{
    // One back, so that a position on a line break belongs to the line it ends; without the clamp,
    // position 0 would become -1, a search from the text's end.
    const qsizetype lineStart = text.lastIndexOf(u'\n', std::max<qsizetype>(0, position - 1)) + 1;
    qsizetype end = lineStart;
    while (end < text.size() && (text[end] == u' ' || text[end] == u'\t'))
        ++end;
    return text.mid(lineStart, end - lineStart);
}

namespace {

QStringList Lines(const QString& text)
{
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the end of the last line, not a line
    return lines;
}

} // namespace

QString UnifiedDiff(const QString& before, const QString& after, const QString& path)
{
    if (before == after)
        return QString();
    const QStringList a = Lines(before), b = Lines(after);
    // The common ends first: Quorrin's edits are a few blocks in a file.
    qsizetype head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head])
        ++head;
    qsizetype tail = 0;
    // Bounded by what head left over, so no line counts in both: for one line x against two, head
    // is 1 and tail stays 0.
    while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;
    const qsizetype n = a.size() - head - tail, m = b.size() - head - tail;

    // ops: ' ' kept, '-' removed, '+' added, over the middle part.
    std::vector<std::pair<char, QString>> ops;
    // The table needs about n times m cells: 2000 by 2000 lines still get one, and beyond that all
    // old lines are removed and all new ones added.
    if (n * m <= 4'000'000) {
        // common[i][j] is the most lines that can be kept, in order, from i and j to the end; the
        // extra row and column of zeros stand for nothing left.
        std::vector<std::vector<int>> common(std::size_t(n + 1), std::vector<int>(std::size_t(m + 1), 0));
        for (qsizetype i = n; i-- > 0;)
            for (qsizetype j = m; j-- > 0;)
                common[i][j] = a[head + i] == b[head + j] ? common[i + 1][j + 1] + 1
                                                          : std::max(common[i + 1][j], common[i][j + 1]);
        qsizetype i = 0, j = 0;
        // On a tie the removal goes first, so a changed line shows as - and then +.
        while (i < n || j < m) {
            if (i < n && j < m && a[head + i] == b[head + j]) {
                ops.emplace_back(' ', a[head + i]), ++i, ++j;
            } else if (i < n && (j == m || common[i + 1][j] >= common[i][j + 1])) {
                ops.emplace_back('-', a[head + i]), ++i;
            } else {
                ops.emplace_back('+', b[head + j]), ++j;
            }
        }
    } else {
        for (qsizetype i = 0; i < n; ++i)
            ops.emplace_back('-', a[head + i]);
        for (qsizetype j = 0; j < m; ++j)
            ops.emplace_back('+', b[head + j]);
    }

    // One hunk around the middle part, with three lines of context.
    constexpr qsizetype kContext = 3;
    const qsizetype from = std::max<qsizetype>(0, head - kContext);
    QStringList lines;
    qsizetype oldCount = 0, newCount = 0;
    for (qsizetype k = from; k < head; ++k, ++oldCount, ++newCount)
        lines << u' ' + a[k];
    for (const auto& [op, line] : ops) {
        lines << QChar::fromLatin1(op) + line;
        oldCount += op != '+';
        newCount += op != '-';
    }
    for (qsizetype k = a.size() - tail; k < std::min(a.size(), a.size() - tail + kContext); ++k, ++oldCount, ++newCount)
        lines << u' ' + a[k];
    const auto range = [](qsizetype start, qsizetype count) {
        // Line numbers start at 1, but an empty side names the line before it: three lines added
        // to an empty text give -0,0 +1,3.
        return count == 0 ? QStringLiteral("%1,0").arg(start) : QStringLiteral("%1,%2").arg(start + 1).arg(count);
    };
    return QStringLiteral("--- %1\n+++ %1\n@@ -%2 +%3 @@\n").arg(path, range(from, oldCount), range(from, newCount))
           + lines.join(u'\n') + u'\n';
}

} // namespace quorrin
