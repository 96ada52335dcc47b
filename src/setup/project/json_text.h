#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace quorrin {

// Where a value of a JSON text stands, so that one value can be replaced or
// a member added with every other character of the text kept.
struct JsonNode {
    enum class Kind : quint8 { Object, Array, String, Number, Literal };
    Kind kind = Kind::Literal;
    qsizetype start = 0; // the value's first character
    qsizetype end = 0;   // one past its last
    QString key;               // as an object's member: its key
    qsizetype memberStart = 0; // as a member: where its key's quote opens; else start
    QString string;            // a string's value
    QList<JsonNode> children;  // an object's members or an array's elements, in order

    // The member of an object with this key (the last, as JSON readers
    // take it); nullptr for none or for a value that is no object.
    const JsonNode* Member(const QString& name) const;
};

// The value a JSON text holds, with white space around it; nothing when the
// text is not one JSON value, or nests deeper than 200 levels.
std::optional<JsonNode> ParseJsonText(const QString& text);

// The indentation a JSON text's nested members use ("  ", "\t"); empty for
// a text written on one line.
QString JsonIndentUnit(const QString& text, const JsonNode& root);

// value as JSON text in the file's style: nested lines indented by unit
// after indent (one line when unit is empty), its members in QJsonObject's
// order.
QString JsonValueText(const QJsonValue& value, const QString& unit, const QString& indent);

// The white space a line starts with, for the line that holds position.
QString LineIndent(const QString& text, qsizetype position);

} // namespace quorrin
