#include "dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace quorrin {

std::optional<QString> TQtDialogs::OpenImageFile(QWidget* parent)
{
    const QString file = QFileDialog::getOpenFileName(parent, QString(), lastImageFolder_);
    if (file.isEmpty())
        return std::nullopt;
    lastImageFolder_ = QFileInfo(file).absolutePath();
    return file;
}

std::optional<QString> TQtDialogs::SelectDirectory(QWidget* parent)
{
    const QString folder = QFileDialog::getExistingDirectory(parent, QString(), QString());
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

void TQtDialogs::ShowMessage(QWidget* parent, const QString& text)
{
    QMessageBox::information(parent, QStringLiteral("Quorrin"), text);
}

void TQtDialogs::ShowError(QWidget* parent, const QString& text, const QString& details)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Quorrin"), text, QMessageBox::Ok, parent);
    box.setInformativeText(details);
    box.exec();
}

} // namespace quorrin
