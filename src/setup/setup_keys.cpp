/*
 * Text and path checks on raw input, none of which keeps state between calls. StaysBelow first
 * judges the path as text and then again on disk. NotUtf8 goes from byte patterns to a full
 * decode, and FirstRepeatedKey walks the bytes with a stack of open objects and arrays.
 */
#include "setup_keys.h"
#include "words.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QList>
#include <QSet>
#include <QStringDecoder>

namespace quorrin {

bool HasControlCharacter(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    return false;
}

bool StaysBelow(const QDir& base, const QString& path)
{
    if (!QDir::isRelativePath(path))
        return false;
    const QString clean = QDir::cleanPath(path);
    // cleanPath leaves ".." only at the front, so "a/../../b" arrives here as "../b", while a name
    // such as "..b" passes.
    if (clean == u".." || clean.startsWith(QStringLiteral("../")))
        return false;
    // What exists of it may be a link that leads away.
    const QString root = QFileInfo(base.absolutePath()).canonicalFilePath();
    QString existing = QDir::cleanPath(base.absoluteFilePath(clean));
    // canonicalFilePath is empty for what does not exist, so climb to the nearest existing folder,
    // at most up to base.
    while (!QFileInfo::exists(existing) && existing != base.absolutePath())
        existing = QFileInfo(existing).absolutePath();
    const QString real = QFileInfo(existing).canonicalFilePath();
    // The added slash keeps "/a/set" from matching "/a/settings". An empty root would otherwise
    // match every absolute path.
    return !root.isEmpty() && (real == root || real.startsWith(root + u'/'));
}

std::optional<QString> NotUtf8(QByteArrayView data)
{
    // Must come before the UTF-16 test: FF FE 00 00 also begins with FF FE.
    if (data.startsWith(QByteArrayView("\xFF\xFE\0\0", 4)) || data.startsWith(QByteArrayView("\0\0\xFE\xFF", 4)))
        return Words(" (it is UTF-32)");
    if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF"))
        return Words(" (it is UTF-16)");
    // NUL is valid UTF-8, so the decoder below would not report it.
    if (data.contains('\0'))
        return Words(" (it holds NUL bytes, as UTF-16 and UTF-32 do)");
    // Stateless makes a sequence cut off at the end an error, not something to be continued.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(data);
    if (decoder.hasError())
        return QString();
    return std::nullopt;
}

QString FirstRepeatedKey(QByteArrayView json)
{
    struct Level {
        bool object = false;
        // Set after "{" and after each comma in an object; tells a key from a string value.
        bool expectKey = false;
        QString prefix;
        QSet<QString> keys;
    };
    QList<Level> levels;
    QString lastKey;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (c == '{' || c == '[') {
            Level level;
            level.object = c == '{';
            level.expectKey = level.object;
            if (!levels.isEmpty())
                level.prefix = levels.last().prefix + (levels.last().object ? lastKey + u'.' : QString());
            levels.append(level);
        } else if (c == '}' || c == ']') {
            if (!levels.isEmpty())
                levels.removeLast();
        } else if (c == ',') {
            if (!levels.isEmpty() && levels.last().object)
                levels.last().expectKey = true;
        } else if (c == '"') {
            const qsizetype start = i;
            // Consumes the whole string, so brackets and commas inside it never reach the tests
            // above; a backslash skips the next byte, so \" does not end it.
            for (++i; i < json.size() && json[i] != '"'; ++i)
                if (json[i] == '\\')
                    ++i;
            if (i >= json.size())
                break;
            if (levels.isEmpty() || !levels.last().object || !levels.last().expectKey)
                continue; // a value
            // Decoded as JSON decodes it: "m\u0061in" is "main".
            QByteArray quoted = "[" + json.sliced(start, i + 1 - start).toByteArray() + "]";
            const QString key = QJsonDocument::fromJson(quoted).array().at(0).toString();
            Level& level = levels.last();
            level.expectKey = false;
            if (level.keys.contains(key))
                return level.prefix + key;
            level.keys.insert(key);
            lastKey = key;
        }
    }
    return QString();
}

} // namespace quorrin
