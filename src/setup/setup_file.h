#pragma once

#include "option_values.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quorrin {

// The option that holds a setup file's size text itself, where the command
// line names a size list file (--sizes).
inline const QString kSizesTextOption = QStringLiteral("sizes-text");

// The option that holds a setup file's export folder when it leads outside
// the file's folder: used only when the user confirms it (the window's folder
// dialog) or gives --export instead.
inline const QString kExportOutsideOption = QStringLiteral("export-outside");
// The same for the app project's folder (--project).
inline const QString kProjectOutsideOption = QStringLiteral("project-outside");

// The option that holds a setup file's keys this version does not read,
// with their values, as a JSON object (those of "dark" in its "dark"), so
// that saving the setup again loses none of them.
inline const QString kUnknownKeysOption = QStringLiteral("setup-unknown");

// The largest setup file read.
inline constexpr qint64 kMaxSetupFileBytes = 1024 * 1024;

// A setup file (.quorrin): a JSON document holding everything an export
// needs, read into the command line's options:
//   "main", "background", "branding"      pictures, relative to the file
//   "backgroundColor", "iconBackgroundColor"
//   "showMain", "crop", "smoothBackground", "ninePatch"   true or false
//   "margin", "opacity", "logoWidth", "quality"           numbers
//   "sizes" (the size text) or "preset" ("android", "ios", "web", "all")
//   "dark": {"main", "background", "backgroundColor", "iconBackgroundColor", "branding"}
//   "webPath" (before every path of the web preset's HTML)
//   "format" ("png" or "jpeg"), "export" (the folder, relative to the file)
//   "version": 1
// Absent keys take the defaults; an unknown key is a warning; a wrong value,
// a key given twice, a path with a control character, a file that is not
// UTF-8 or not a regular file throws SplashError (ErrorKind::Usage) naming the file and the key.
Options ReadSetupFile(const QString& path, QStringList& warnings);

// The setup file at path that ReadSetupFile reads as options: paths are
// written relative to the file's folder.
QByteArray SetupDocument(const Options& options, const QString& path);

// Whether path names a setup file: its name ends in ".quorrin".
bool IsSetupFile(const QString& path);

// The file's options with the command line's over them: an option given on
// the command line replaces the file's, and its alternatives (--sizes for a
// preset, a colour for a picture) too.
Options MergeSetup(const Options& file, const Options& commandLine);

} // namespace quorrin
