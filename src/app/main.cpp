#include "command_line.h"
#include "keyboard_services.h"
#include "main_form.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QSettings>
#include <QTextStream>

#include <csignal>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    // A file-size limit (ulimit -f) makes a write fail with "File too large",
    // which the export reports, rather than end the program without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    QStringList arguments;
    QList<qsizetype> undecodable; // arguments that do not survive the trip to text and back
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
        if (arguments.last().toLocal8Bit() != QByteArray(argv[i]))
            undecodable << i;
    }

    const quorrin::StartArguments start = quorrin::DecideStart(arguments);
    if (start.mode == quorrin::StartMode::CommandLine) {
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
        return quorrin::RunCommandLine(arguments, out, err, in, undecodable);
    }

    // Qt's own options (-style Fusion, -reverse, ...) go to Qt; the pictures
    // are the window's.
    std::vector<QByteArray> qtArguments{QByteArray(argv[0])};
    for (const QString& argument : start.qtArguments)
        qtArguments.push_back(argument.toLocal8Bit());
    std::vector<char*> qtArgv;
    for (QByteArray& argument : qtArguments)
        qtArgv.push_back(argument.data());
    qtArgv.push_back(nullptr);
    int qtArgc = int(qtArguments.size());

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // Without a display Qt would abort with a core dump; say what to do instead.
    const bool platformGiven = !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
                               || start.qtArguments.contains(QStringLiteral("-platform"))
                               || !start.qtArguments.filter(QStringLiteral("-platform=")).isEmpty();
    if (!platformGiven && qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "quorrin: no display to open the window on; the command line exports without one "
                             "(quorrin --setup FILE, quorrin --help).\n");
        return 1;
    }
#endif

    quorrin::keyboard::RegisterPlatformServices();
    QApplication app(qtArgc, qtArgv.data());
    QApplication::setApplicationName(QStringLiteral("Quorrin"));
    QApplication::setApplicationVersion(QStringLiteral(QUORRIN_VERSION));

    QApplication::setOrganizationName(QStringLiteral("Quorrin"));
    quorrin::TMainForm MainForm;
    // The window comes back where and as large as it was left.
    QSettings settings;
    MainForm.restoreGeometry(settings.value(QStringLiteral("window/geometry")).toByteArray());
    QObject::connect(&app, &QApplication::aboutToQuit, [&MainForm] {
        QSettings().setValue(QStringLiteral("window/geometry"), MainForm.saveGeometry());
        QSettings().setValue(QStringLiteral("window/targetListWidth"), MainForm.UserListWidth);
    });
    MainForm.show();
    MainForm.SetUserListWidth(settings.value(QStringLiteral("window/targetListWidth"), 0).toInt());
    if (start.mode == quorrin::StartMode::WindowWithSetup)
        MainForm.OpenSetup(start.setup);
    if (start.mode == quorrin::StartMode::WindowWithPictures)
        MainForm.OpenPictures(start.pictures.value(0), start.pictures.value(1), start.leftOut);
    return app.exec();
}
