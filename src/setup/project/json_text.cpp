/*
 * Parses JSON into a tree that remembers where each value stands, and writes values back in a
 * file's own layout. A recursive reader finds structure and positions, while Qt decodes strings
 * and checks numbers. Callers take positions from the tree, indentation from LineIndent and
 * JsonIndentUnit, and new text from JsonValueText. Positions count QString's UTF-16 units and fit
 * only the exact text that was parsed.
 */
#include "json_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace quorrin {

namespace {

// Bounds the recursion, so that deeply nested input is refused instead of using up the stack. The
// root is at depth 0 and a value at 200 is still read.
constexpr int kMaxDepth = 200;

// One cursor, at_, moves forward through the text and is shared by all the methods. A false from
// any of them ends the whole parse; nothing is retried.
class Reader {
public:
    explicit Reader(const QString& text) : text_(text) {}

    std::optional<JsonNode> Document()
    {
        JsonNode root;
        SkipSpace();
        if (!Value(root, 0))
            return std::nullopt;
        SkipSpace();
        // Anything but white space after the value means the text is not one JSON value.
        if (at_ != text_.size())
            return std::nullopt;
        return root;
    }

private:
    // Steps over c when it comes next.
    bool Take(char16_t c)
    {
        // The cursor stays put when c is not next, so a caller can try another character.
        if (at_ >= text_.size() || text_[at_] != c)
            return false;
        ++at_;
        return true;
    }

    void SkipSpace()
    {
        while (at_ < text_.size()
               && (text_[at_] == u' ' || text_[at_] == u'\t' || text_[at_] == u'\n' || text_[at_] == u'\r'))
            ++at_;
    }

    bool Value(JsonNode& node, int depth)
    {
        if (at_ >= text_.size() || depth > kMaxDepth)
            return false;
        node.start = at_;
        // Object sets memberStart to the key's quote beforehand; it cannot be 0 there, as a brace
        // comes first. Elements and the root still have 0 and get the value's start. In {"a": 1}
        // the member has memberStart 1, start 6 and end 7.
        node.memberStart = node.memberStart ? node.memberStart : at_;
        const QChar c = text_[at_];
        bool read = false;
        if (c == u'{')
            read = Object(node, depth);
        else if (c == u'[')
            read = Array(node, depth);
        else if (c == u'"')
            read = (node.kind = JsonNode::Kind::String, String(node.string));
        else if (c == u'-' || (c >= u'0' && c <= u'9'))
            read = (node.kind = JsonNode::Kind::Number, Number());
        else
            read = (node.kind = JsonNode::Kind::Literal, Literal());
        node.end = at_;
        return read;
    }

    bool Object(JsonNode& node, int depth)
    {
        node.kind = JsonNode::Kind::Object;
        ++at_;
        SkipSpace();
        if (Take(u'}'))
            return true;
        while (true) {
            JsonNode member;
            SkipSpace();
            member.memberStart = at_;
            // String takes for granted that the cursor is on a quote, so that is tested first.
            if (at_ >= text_.size() || text_[at_] != u'"' || !String(member.key))
                return false;
            SkipSpace();
            if (!Take(u':'))
                return false;
            SkipSpace();
            if (!Value(member, depth + 1))
                return false;
            node.children.append(std::move(member));
            SkipSpace();
            // Without a comma the object must close here. After a comma the loop asks for another
            // key, so {"a":1,} is refused.
            if (!Take(u','))
                return Take(u'}');
        }
    }

    bool Array(JsonNode& node, int depth)
    {
        node.kind = JsonNode::Kind::Array;
        ++at_;
        SkipSpace();
        if (Take(u']'))
            return true;
        while (true) {
            JsonNode element;
            SkipSpace();
            // A comma before the closing bracket fails here, since a bracket starts no value.
            if (!Value(element, depth + 1))
                return false;
            node.children.append(std::move(element));
            SkipSpace();
            if (!Take(u','))
                return Take(u']');
        }
    }

    // A string literal, decoded by Qt's own reader, so that escapes read as
    // every JSON reader reads them.
    bool String(QString& value)
    {
        const qsizetype open = at_++;
        while (at_ < text_.size() && text_[at_] != u'"') {
            // Steps over the escaped character too, so that \" does not end the string. A
            // backslash at the very end takes the cursor past the text, which the size check below
            // catches.
            if (text_[at_] == u'\\')
                ++at_;
            else if (text_[at_].unicode() < 0x20)
                return false;
            ++at_;
        }
        if (at_ >= text_.size())
            return false;
        ++at_;
        // The literal is passed with its quotes, in an array, so that it forms a complete
        // document. A bad escape makes it fail.
        const QJsonDocument wrapped =
            QJsonDocument::fromJson('[' + QStringView(text_).mid(open, at_ - open).toUtf8() + ']');
        if (!wrapped.isArray() || !wrapped.array().at(0).isString())
            return false;
        value = wrapped.array().at(0).toString();
        return true;
    }

    bool Number()
    {
        // Gathers whatever could belong to a number and leaves the judging to Qt: 1-2 is taken
        // whole and then refused.
        const qsizetype from = at_;
        while (at_ < text_.size()
               && (text_[at_].isDigit() || text_[at_] == u'-' || text_[at_] == u'+' || text_[at_] == u'.'
                   || text_[at_] == u'e' || text_[at_] == u'E'))
            ++at_;
        const QJsonDocument wrapped = QJsonDocument::fromJson('[' + QStringView(text_).mid(from, at_ - from).toUtf8() + ']');
        return wrapped.isArray() && wrapped.array().at(0).isDouble();
    }

    bool Literal()
    {
        // Only the word's start is compared. In truex the x is left over, and the caller refuses
        // it because it is no comma or closing bracket.
        for (const QLatin1StringView word : {QLatin1StringView("true"), QLatin1StringView("false"), QLatin1StringView("null")})
            if (QStringView(text_).mid(at_).startsWith(word)) {
                at_ += word.size();
                return true;
            }
        return false;
    }

    // Held by reference, so the text must outlive the reader.
    const QString& text_;
    qsizetype at_ = 0;
};

} // namespace

const JsonNode* JsonNode::Member(const QString& name) const
{
    if (kind != Kind::Object)
        return nullptr;
    // Searched from the back so that the last of duplicate keys wins. The pointer leads into
    // children and is good only while the tree lives unchanged.
    for (qsizetype i = children.size(); i-- > 0;)
        if (children[i].key == name)
            return &children[i];
    return nullptr;
}

std::optional<JsonNode> ParseJsonText(const QString& text)
{
    return Reader(text).Document();
}

QString LineIndent(const QString& text, qsizetype position)
{
    // Goes back to the line's start, then takes its blanks and tabs. Any position on the line
    // gives the same answer.
    qsizetype lineStart = position;
    while (lineStart > 0 && text[lineStart - 1] != u'\n')
        --lineStart;
    qsizetype end = lineStart;
    while (end < text.size() && (text[end] == u' ' || text[end] == u'\t'))
        ++end;
    return text.mid(lineStart, end - lineStart);
}

QString JsonIndentUnit(const QString& text, const JsonNode& root)
{
    // The first member or element that starts a line of its own.
    const auto find = [&text](const JsonNode& node, const auto& self) -> QString {
        // Searches depth first and stops at the first usable pair of lines. With the root brace at
        // column 0 and "expo" two spaces in, the unit is two spaces.
        for (const JsonNode& child : node.children) {
            qsizetype before = child.memberStart;
            while (before > 0 && (text[before - 1] == u' ' || text[before - 1] == u'\t'))
                --before;
            if (before > 0 && text[before - 1] == u'\n') {
                const QString outer = LineIndent(text, node.start);
                const QString inner = LineIndent(text, child.memberStart);
                // The child's indentation must continue its parent's; a mix such as tabs outside
                // and spaces inside gives no unit, and the search goes on.
                if (inner.size() > outer.size() && inner.startsWith(outer))
                    return inner.mid(outer.size());
            }
            const QString nested = self(child, self);
            if (!nested.isEmpty())
                return nested;
        }
        return QString();
    };
    return find(root, find);
}

QString JsonValueText(const QJsonValue& value, const QString& unit, const QString& indent)
{
    if (!value.isObject() && !value.isArray()) {
        // A lone value is written inside an array, as Qt writes documents, and the two brackets
        // are cut off again.
        const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
    }
    const QJsonDocument document = value.isObject() ? QJsonDocument(value.toObject()) : QJsonDocument(value.toArray());
    if (unit.isEmpty())
        return QString::fromUtf8(document.toJson(QJsonDocument::Compact));
    // Qt indents by four spaces a level: those become the file's unit.
    QStringList lines = QString::fromUtf8(document.toJson(QJsonDocument::Indented)).split(u'\n');
    // Qt ends indented text with a newline, which would leave an empty last line.
    if (lines.last().isEmpty())
        lines.removeLast();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        qsizetype spaces = 0;
        while (spaces < lines[i].size() && lines[i][spaces] == u' ')
            ++spaces;
        // The first line gets no indent because it follows a key or indentation already written.
        // With a tab as unit and an indent of two tabs, a line Qt starts with eight spaces gets
        // four tabs.
        lines[i] = (i > 0 ? indent : QString()) + unit.repeated(spaces / 4) + lines[i].mid(spaces);
    }
    return lines.join(u'\n');
}

} // namespace quorrin
