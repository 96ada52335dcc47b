// Quorrin's edits found again in a file that a tool may have saved anew.
#include "text_edits.h"

#include "splash_error.h"
#include "words.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>

namespace quorrin {

namespace {

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

bool IsPbxproj(const QString& file)
{
    return file.endsWith(QStringLiteral(".pbxproj"));
}

bool IsJson(const QString& file)
{
    return file.endsWith(QStringLiteral(".json")) || file.endsWith(QStringLiteral(".webmanifest"));
}

QString WithoutComments(QString text)
{
    static const QRegularExpression comment(QStringLiteral("<!--(?:(?!-->)[\\s\\S])*-->"));
    return text.remove(comment);
}

// The [start, end) of the one place where text holds the same tokens as
// inserted, with any white space (and, in XML or HTML, comments) between
// them; widened to whole lines where the place has them to itself.
std::optional<std::pair<qsizetype, qsizetype>> FindLoosely(const QString& text, const QString& inserted, bool json)
{
    static const QRegularExpression token(QStringLiteral("\"(?:[^\"\\\\]|\\\\.)*\"|[A-Za-z0-9_.@#%+-]+|\\S"));
    QString core = json ? inserted : WithoutComments(inserted);
    const bool onlyComment = core.trimmed().isEmpty(); // a note that sets a line aside
    if (onlyComment)
        core = inserted;
    QStringList tokens;
    for (QRegularExpressionMatchIterator it = token.globalMatch(core); it.hasNext();)
        tokens << QRegularExpression::escape(it.next().captured(0));
    if (tokens.isEmpty())
        return std::nullopt;
    const QString between = json ? QStringLiteral("\\s*") : QStringLiteral("(?:\\s|<!--(?:(?!-->)[\\s\\S])*-->)*");
    // Quorrin's own comments around it go with it.
    const QString marks = json || onlyComment ? QString() : QStringLiteral("(?:<!--[^>]*Quorrin(?:(?!-->)[\\s\\S])*-->\\s*)*");
    const QRegularExpression pattern(marks + tokens.join(onlyComment ? QStringLiteral("\\s*") : between)
                                     + (json || onlyComment ? QString()
                                                            : QStringLiteral("(?:\\s*<!--[^>]*Quorrin: launch screen, end[^>]*-->)?")));
    QRegularExpressionMatchIterator it = pattern.globalMatch(text);
    if (!it.hasNext())
        return std::nullopt;
    const QRegularExpressionMatch match = it.next();
    if (it.hasNext())
        return std::nullopt; // twice: which one is Quorrin's cannot be told
    qsizetype start = match.capturedStart(), end = match.capturedEnd();
    const qsizetype lineStart = text.lastIndexOf(u'\n', start - 1) + 1;
    qsizetype lineEnd = text.indexOf(u'\n', end);
    if (lineEnd < 0)
        lineEnd = text.size();
    if (text.mid(lineStart, start - lineStart).trimmed().isEmpty() && text.mid(end, lineEnd - end).trimmed().isEmpty()
        && inserted.endsWith(u'\n')) {
        start = lineStart;
        end = lineEnd < text.size() ? lineEnd + 1 : lineEnd;
    }
    return std::pair{start, end};
}

// project.pbxproj without the objects and list entries that ids name: "ID
// /* name */ = { ... };" and "ID /* name */,", wherever and however written.
QString WithoutPbxprojObjects(const QString& text, const QStringList& ids, bool* found)
{
    QString out = text;
    for (const QString& id : ids) {
        const QRegularExpression at(QStringLiteral("(?:^|(?<=\\n))[ \\t]*%1(?:\\s*/\\*(?:(?!\\*/)[\\s\\S])*\\*/)?\\s*([=,])").arg(id));
        for (QRegularExpressionMatch match = at.match(out); match.hasMatch(); match = at.match(out)) {
            *found = true;
            qsizetype end = match.capturedEnd();
            if (match.captured(1) == u"=") {
                end = out.indexOf(u';', ClosingBracket(out, end));
                if (end < 0)
                    break;
                ++end;
            }
            // The rest of its line, when nothing else stands there.
            const qsizetype lineEnd = out.indexOf(u'\n', end);
            if (lineEnd >= 0 && out.mid(end, lineEnd - end).trimmed().isEmpty())
                end = lineEnd + 1;
            out.remove(match.capturedStart(), end - match.capturedStart());
        }
    }
    return out;
}

// The words of Quorrin's own in a text ("QuorrinLaunchScreen",
// "quorrin_splash_icon"): where none of them stands any more, an insertion
// was taken out.
QSet<QString> OwnWords(const QString& text)
{
    static const QRegularExpression word(QStringLiteral("[A-Za-z0-9_]*[Qq]uorrin[A-Za-z0-9_]+"));
    QSet<QString> words;
    for (QRegularExpressionMatchIterator it = word.globalMatch(WithoutComments(text)); it.hasNext();)
        words.insert(it.next().captured(0));
    return words;
}

bool HoldsAny(const QString& text, const QSet<QString>& words)
{
    for (const QString& word : words)
        if (text.contains(word))
            return true;
    return false;
}

// What of Quorrin's stands changed, for the message: an item, a key.
QString Changed(const QString& text, const QString& inserted)
{
    static const QRegularExpression item(QStringLiteral("<item name=\"([^\"]+)\">([^<]*)</item>|<key>([^<]+)</key>\\s*<string>([^<]*)</string>"));
    for (QRegularExpressionMatchIterator it = item.globalMatch(inserted); it.hasNext();) {
        const QRegularExpressionMatch ours = it.next();
        const bool isItem = !ours.captured(1).isEmpty();
        const QString key = isItem ? ours.captured(1) : ours.captured(3);
        const QString value = isItem ? ours.captured(2) : ours.captured(4);
        const QRegularExpression now(isItem ? QStringLiteral("<item name=\"%1\">([^<]*)</item>").arg(QRegularExpression::escape(key))
                                            : QStringLiteral("<key>%1</key>\\s*<string>([^<]*)</string>").arg(QRegularExpression::escape(key)));
        const QRegularExpressionMatch there = now.match(text);
        if (!there.hasMatch())
            return Words(" %1 \"%2\" is gone.").arg(isItem ? Words("The item") : Words("The key"), key);
        if (there.captured(1) != value)
            return Words(" %1 \"%2\" is \"%3\" there now, where Quorrin wrote \"%4\".")
                .arg(isItem ? Words("The item") : Words("The key"), key, Printable(there.captured(1)),
                     Printable(value));
    }
    return QString();
}

} // namespace

QString UndoEdits(const QString& text, const QList<TextEdit>& edits)
{
    QString undone = text;
    for (qsizetype i = edits.size(); i-- > 0;) {
        const TextEdit& edit = edits[i];
        if (edit.inserted.isEmpty())
            continue;
        const qsizetype at = undone.indexOf(edit.inserted);
        if (at >= 0 && undone.indexOf(edit.inserted, at + 1) < 0) {
            undone.replace(at, edit.inserted.size(), edit.replaced);
            continue;
        }
        if (IsPbxproj(edit.file) && edit.replaced.isEmpty()) {
            // Quorrin's object is the one the edit defines or lists first;
            // its identifier is made from its name, never taken on trust.
            static const QRegularExpression own(QStringLiteral("^\\s*([0-9A-F]{24}) /\\* (.+?)( in Resources)? \\*/"));
            const QRegularExpressionMatch match = own.match(edit.inserted);
            const QString role = (match.captured(3).isEmpty() ? QStringLiteral("file ") : QStringLiteral("build "))
                                 + match.captured(2);
            if (match.hasMatch() && PbxprojObjectId(role) == match.captured(1)) {
                bool found = false;
                undone = WithoutPbxprojObjects(undone, {match.captured(1)}, &found);
                continue;
            }
        }
        if (const auto place = FindLoosely(undone, edit.inserted, IsJson(edit.file))) {
            undone.replace(place->first, place->second - place->first, edit.replaced);
            continue;
        }
        const QSet<QString> words = OwnWords(edit.inserted);
        if (edit.replaced.isEmpty() && !words.isEmpty() && !HoldsAny(undone, words))
            continue; // taken out already
        throw SplashError(Words("\"%1\": Quorrin's edit was changed by hand, so it is neither updated nor "
                                         "undone.%2 Put it back as Quorrin wrote it (the record in .quorrin/project.json "
                                         "holds it), or take it out by hand, then run again. The project's other "
                                         "platforms can still be updated with --preset.")
                              .arg(Native(edit.file), Changed(undone, edit.inserted)),
                          QString(), ErrorKind::Conflict);
    }
    return undone;
}

} // namespace quorrin
