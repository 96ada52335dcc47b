#pragma once

#include "export_request.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quorrin {

// The largest setup file read.
inline constexpr qint64 kMaxSetupFileBytes = 1024 * 1024;

// A setup file (.quorrin): a JSON document holding everything an export
// needs, read into a request:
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
// Unknown keys are kept in the request's unknownSetupKeys.
ExportRequest ReadSetupFile(const QString& path, QStringList& warnings);

// The setup file at path that ReadSetupFile reads as the request: paths are
// written relative to the file's folder.
QByteArray SetupDocument(const ExportRequest& request, const QString& path);

// Whether path names a setup file: its name ends in ".quorrin".
bool IsSetupFile(const QString& path);

} // namespace quorrin
