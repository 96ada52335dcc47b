#include "command_line.h"
#include "keyboard_services.h"
#include "main_form.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    const quorrin::StartMode mode = quorrin::DecideStartMode(arguments);
    if (mode == quorrin::StartMode::CommandLine) {
        // The command line needs no display: it draws (SVG text included)
        // off screen, and no argument of its own goes to Qt.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Standard error carries the export's own lines only: Qt's notes
        // about the machine (no runtime folder, say) are not a pipeline's.
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
            if (type == QtCriticalMsg || type == QtFatalMsg)
                std::fprintf(stderr, "quorrin: %s\n", qPrintable(message));
        });
        int qtArgc = 1;
        QGuiApplication app(qtArgc, argv);
        QTextStream out(stdout);
        QTextStream err(stderr);
        QFile in;
        in.open(stdin, QIODevice::ReadOnly);
        return quorrin::RunCommandLine(arguments, out, err, in);
    }

    quorrin::keyboard::RegisterPlatformServices();
    int qtArgc = 1; // every argument is ours
    QApplication app(qtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorrin"));
    QApplication::setApplicationVersion(QStringLiteral(QUORRIN_VERSION));

    quorrin::TMainForm MainForm;
    MainForm.show();
    if (mode == quorrin::StartMode::WindowWithPictures)
        MainForm.OpenPictures(arguments.value(1), arguments.value(2));
    return app.exec();
}
