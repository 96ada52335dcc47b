#pragma once

#include <QStringList>

class QTextStream;

namespace quorrin {

// Whether the program was started for the command-line export rather than
// the window: any of the export options or --help among the arguments.
bool IsCommandLineRun(const QStringList& arguments);

// Exports without a window:
//   quorrin --export DIR [--main FILE] [--background FILE] [--sizes FILE]
//           [--margin PERCENT] [--opacity PERCENT] [--crop] [--no-main-image]
// arguments[0] is the program. Returns the exit code: 0 when every file was
// written, 1 when the export failed, 2 for bad arguments (after the usage).
int RunCommandLine(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace quorrin
