#include "command_line.h"
#include "keyboard_services.h"
#include "main_form.h"

#include <QApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    // The command-line export needs no display.
    if (quorrin::IsCommandLineRun(arguments)) {
        QCoreApplication app(argc, argv);
        QTextStream out(stdout);
        QTextStream err(stderr);
        return quorrin::RunCommandLine(QCoreApplication::arguments(), out, err);
    }

    quorrin::platform::RegisterPlatformServices();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorrin"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.0.0"));

    quorrin::TMainForm MainForm;
    MainForm.show();
    return app.exec();
}
