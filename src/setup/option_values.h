#pragma once

#include "splash_error.h"

#include <QColor>
#include <QString>

#include <optional>

namespace quorrin {

// A colour as a setting's value: "#RRGGBB", or "#RRGGBBAA" when not opaque.
QString ColourName(const QColor& colour);

// A colour given as #RRGGBB, #RRGGBBAA or a name such as white; nothing for
// any other text.
std::optional<QColor> ParseColour(const QString& text);

// A path from outside as a file's path: Qt reads a path that begins with
// ":" from the program's own resources, so such a name gets "./" before it.
QString FilePath(const QString& path);

// Edits (insert, delete, replace, compared without regard to case) from a
// to b: what makes a near miss.
qsizetype EditDistance(const QString& a, const QString& b);

} // namespace quorrin
