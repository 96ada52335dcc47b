#pragma once

#include <QList>
#include <QStringList>

#include "start_mode.h"

class QIODevice;
class QTextStream;

namespace quorrin {

// Runs the command line:
//   quorrin --export DIR [options]   writes every target as a PNG file
//   quorrin --version | --help
// arguments[0] is the program; in is standard input (for "--sizes -");
// undecodable lists the arguments whose bytes are not text in the system's
// encoding, which are refused rather than changed. Returns the exit code: 0
// when every file was written, 1 when the export failed or its output could
// not be printed, 2 for bad arguments (one line naming the problem, then a
// pointer to --help). With --json, standard output gets one JSON document
// whatever the outcome.
int RunCommandLine(const QStringList& arguments, QTextStream& out, QTextStream& err, QIODevice& in,
                   const QList<qsizetype>& undecodable = {});

} // namespace quorrin
