#pragma once

#include <QStringList>

class QIODevice;
class QTextStream;

namespace quorrin {

// How the program was asked to start.
enum class StartMode {
    Window,             // no arguments
    WindowWithPictures, // one or two picture files: the main image, then the background
    CommandLine,        // anything else: options, parsed by RunCommandLine
};

// arguments[0] is the program.
StartMode DecideStartMode(const QStringList& arguments);

// Runs the command line:
//   quorrin --export DIR [options]   writes every target as a PNG file
//   quorrin --version | --help
// arguments[0] is the program; in is standard input (for "--sizes -").
// Returns the exit code: 0 when every file was written, 1 when the export
// failed, 2 for bad arguments (one line naming the problem, then the usage).
int RunCommandLine(const QStringList& arguments, QTextStream& out, QTextStream& err, QIODevice& in);

} // namespace quorrin
