#include "main_form.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorrin"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.0.0"));

    quorrin::TMainForm MainForm;
    MainForm.show();
    return app.exec();
}
