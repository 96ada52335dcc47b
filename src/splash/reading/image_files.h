#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

namespace quorrin {

// The extensions a dropped file may have, with their dots, in this order.
const QStringList& ImageFileExts();

// The extension of a path: from the last dot after the last "/", "\" or ":",
// dot included; empty when there is none.
QString FileExtension(const QString& path);

// Whether a dragged file may be dropped on a picture: its last extension is
// one of ImageFileExts or names another kind the program loads (SVG, WebP,
// J2K, ...), letters compared without regard to ASCII case.
bool IsAcceptedImageFile(const QString& path);

// Reads a picture file, choosing the decoder by the file's content, and
// returns it in the compositor's working format. A picture wider or higher
// than the largest bitmap is reduced proportionally. Throws SplashError:
// "Cannot open file ..." with the system's reason when the file cannot be
// opened, "Loading bitmap failed (path)." with the decoder's reason as details
// when it cannot be decoded or claims a size too large to read.
QImage LoadPicture(const QString& path);

// Every extension a picture file the program reads may have, lower case,
// without dots: its own readers' and Qt's image plugins'.
QStringList ReadableExtensions();

// A picture size reduced, proportionally, to fit the largest bitmap; a thin
// picture keeps at least one pixel across.
QSize ReducedToBitmapSize(QSize size);

} // namespace quorrin
