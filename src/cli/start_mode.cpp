/*
 * Sorts the program's arguments into a window start or a command line start. DecideStart walks
 * them once, letting QtOptionLength claim Qt's options together with their values, and takes each
 * remaining argument as a file; the first that is no readable file sends the whole start to the
 * command line. The files collected are then read as one setup file, or as up to two pictures and
 * a rest.
 */
#include "start_mode.h"

#include "setup_file.h"

#include <QFileInfo>

namespace quorrin {

namespace {

// The options QGuiApplication and QApplication take, with or without a value.
const char* const kQtOptionsWithValue[] = {"-platform", "-platformpluginpath", "-platformtheme", "-plugin",
                                           "-qwindowgeometry", "-qwindowtitle", "-qwindowicon", "-style",
                                           "-stylesheet", "-session", "-display", "-geometry", "-title", "-name"};
const char* const kQtSwitches[] = {"-reverse", "-widgetcount", "-nograb", "-dograb", "-sync"};

// How many arguments from index on are one Qt option: 0 when it is none.
int QtOptionLength(const QStringList& arguments, qsizetype index)
{
    const QString& argument = arguments[index];
    const QString name = argument.section(u'=', 0, 0);
    for (const char* option : kQtSwitches)
        if (argument == QLatin1String(option))
            return 1;
    for (const char* option : kQtOptionsWithValue) {
        if (name != QLatin1String(option))
            continue;
        if (argument.contains(u'='))
            return 1;
        // "-style Fusion" takes two arguments. With nothing after it, "-style" gives 0 and goes on
        // to the file test, which makes it a command line start.
        return index + 1 < arguments.size() ? 2 : 0;
    }
    if (argument.startsWith(QStringLiteral("-qmljsdebugger=")))
        return 1;
    return 0;
}

} // namespace

StartArguments DecideStart(const QStringList& arguments)
{
    StartArguments start;
    QStringList files;
    for (qsizetype i = 1; i < arguments.size();) {
        const QString& argument = arguments[i];
        if (const int length = QtOptionLength(arguments, i); length > 0) {
            start.qtArguments += arguments.mid(i, length);
            i += length;
            continue;
        }
        const QFileInfo info(argument);
        // What was gathered so far is dropped, Qt options included.
        if (argument.startsWith(u'-') || !info.isFile() || !info.isReadable())
            return {StartMode::CommandLine, {}, {}, {}, {}};
        files.append(argument);
        ++i;
    }
    // A setup file counts only when it is alone; beside another file it is listed with the
    // pictures.
    if (files.size() == 1 && IsSetupFile(files.first())) {
        start.setup = files.first();
        start.mode = StartMode::WindowWithSetup;
        return start;
    }
    start.pictures = files.mid(0, 2);
    // Five files give two pictures and three left out; mid() past the end gives an empty list.
    start.leftOut = files.mid(2);
    start.mode = files.isEmpty() ? StartMode::Window : StartMode::WindowWithPictures;
    return start;
}

} // namespace quorrin
