#pragma once

#include <QByteArrayView>
#include <QDir>
#include <QString>

#include <optional>

namespace quorrin {

// Checks on a setup file's text, which others may send: each says what the
// JSON reader itself lets pass.

// Whether text holds a control character (NUL, a line end, ...).
bool HasControlCharacter(const QString& text);

// Whether path, relative to base, names base or a folder below it, once the
// links of what already exists of it are followed.
bool StaysBelow(const QDir& base, const QString& path);

// Nothing for UTF-8 text; else what the bytes look like instead (" (it is
// UTF-16)"), or an empty text when they are simply not UTF-8.
std::optional<QString> NotUtf8(QByteArrayView data);

// The first key that an object of the JSON document gives twice, with the
// keys of the objects around it ("dark.main"); empty when there is none. The
// document must be valid JSON.
QString FirstRepeatedKey(QByteArrayView json);

} // namespace quorrin
