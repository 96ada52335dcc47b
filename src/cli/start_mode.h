#pragma once

#include <QStringList>

namespace quorrin {

// How the program was asked to start.
enum class StartMode {
    Window,             // no arguments but Qt's own options
    WindowWithPictures, // picture files: the main image, then the background
    WindowWithSetup,    // one setup file (.quorrin), opened in the window
    CommandLine,        // anything else: options, parsed by RunCommandLine
};

struct StartArguments {
    StartMode mode = StartMode::Window;
    QStringList qtArguments; // Qt's own options (-style Fusion, -reverse), for the window
    QStringList pictures;    // at most two: the main image, then the background
    QStringList leftOut;     // picture files past the second, which the window cannot take
    QString setup;           // the setup file the window opens
};

// arguments[0] is the program. Only readable files and Qt's options open the
// window; any other argument is the command line's to judge.
StartArguments DecideStart(const QStringList& arguments);

inline StartMode DecideStartMode(const QStringList& arguments)
{
    return DecideStart(arguments).mode;
}

} // namespace quorrin
