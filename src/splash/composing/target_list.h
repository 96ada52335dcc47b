#pragma once

#include "geometry.h"
#include "splash_error.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorrin {

// One target picture: its size in pixels and whether it is a nine-patch.
struct TSplash {
    TSize Size;
    bool Is9patch = false;
    friend bool operator==(const TSplash&, const TSplash&) = default;
};

// The target list, in the order of the target lines of the size text.
using SplashAry = QList<TSplash>;

// The size text a new window starts with: 37 targets and a closing empty line.
QStringList DefaultSizeLines();

// Parses the lines of a size text. A target line holds exactly one lower-case
// "x"; every other line is passed over. A piece that is not a 32-bit integer
// throws SplashError naming the piece, with its line (from 1); the caller's list
// is then left as it was.
SplashAry ParseSplashSizes(const QStringList& lines);

// A non-blank line of a size text that ParseSplashSizes passes over.
struct SkippedSizeLine {
    qsizetype line = 0; // from 1
    QString text;
    // For a line that reads as a size once "×" or "X" is taken for "x": that
    // size ("1242 x 2688", "9-patch: 426 x 320"); empty otherwise.
    QString wouldRead;
};

// The non-blank lines of a size text that hold no target: those without
// exactly one lower-case "x".
QList<SkippedSizeLine> SkippedSizeLines(const QStringList& lines);

// Converts like the platform's string-to-integer: optional sign, decimal
// digits or hexadecimal after "$", "X" or "0X"; the value must fit 32 bits.
std::optional<std::int32_t> StrToInt32(const QString& text);

// The lines of a size list file: UTF-8, with or without a byte order mark,
// or UTF-16 with one; CR, LF and CRLF all end lines. Throws SplashError
// naming the file when the data are not such text.
QStringList SizeTextLines(const QByteArray& data, const QString& name);

// A size list file is refused when it is larger than this.
inline constexpr qint64 kMaxSizeTextBytes = 1024 * 1024;

// "426 x 320 (9-patch)", "640 x 960": the target's entry in the size list.
QString SplashItemText(const TSplash& splash);

// "426x320.9.png", "640x960.png": the file an export writes for the target.
QString SplashFileName(const TSplash& splash);

} // namespace quorrin
