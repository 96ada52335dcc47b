#pragma once

#include "splash_error.h"

#include <QColor>
#include <QMap>
#include <QString>

#include <optional>

namespace quorrin {

// What an export is asked to do, by the command line's option names: from
// the arguments, from a setup file, or from the window's controls.
using Options = QMap<QString, QString>; // option name to value ("" for a switch)

// The value of a number option, fallback when it is not given. Throws
// SplashError (ErrorKind::Usage) for a value that is not a number from minimum to maximum,
// naming that range.
double Number(const Options& options, const QString& name, double fallback, double minimum, double maximum);

// The value of a percent option, fallback when it is not given. Throws
// SplashError (ErrorKind::Usage) for a value that is not a number from 0 to maximum.
double Percent(const Options& options, const QString& name, double fallback, double maximum);

// A warning for a percent option given as a fraction (0.5 for 50): the
// value is used as given.
std::optional<QString> PercentWarning(const Options& options, const QString& name);

// The colour of a colour option, nothing when it is not given. Throws
// SplashError (ErrorKind::Usage) for a value that is not a colour.
std::optional<QColor> Colour(const Options& options, const QString& name);

// A colour given as #RRGGBB, #RRGGBBAA or a name such as white; nothing for
// any other text.
std::optional<QColor> ParseColour(const QString& text);

// Throws SplashError (ErrorKind::Usage) when both options are given.
void Exclusive(const Options& options, const char* a, const char* b);

// A path from outside as a file's path: Qt reads a path that begins with
// ":" from the program's own resources, so such a name gets "./" before it.
QString FilePath(const QString& path);

// Edits (insert, delete, replace, compared without regard to case) from a
// to b: what makes a near miss.
qsizetype EditDistance(const QString& a, const QString& b);

} // namespace quorrin
