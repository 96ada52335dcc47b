#include "dialogs.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QUrl>

namespace quorrin {

namespace {

// Where the dialogs start, remembered between runs.
const QString kOpenFolderKey = QStringLiteral("folders/open");
const QString kExportFolderKey = QStringLiteral("folders/export");

} // namespace

std::optional<QString> TQtDialogs::OpenImageFile(QWidget* parent)
{
    QSettings settings;
    const QString file = QFileDialog::getOpenFileName(parent, QString(), settings.value(kOpenFolderKey).toString());
    if (file.isEmpty())
        return std::nullopt;
    settings.setValue(kOpenFolderKey, QFileInfo(file).absolutePath());
    return file;
}

std::optional<QString> TQtDialogs::SelectDirectory(QWidget* parent)
{
    QSettings settings;
    const QString folder =
        QFileDialog::getExistingDirectory(parent, QString(), settings.value(kExportFolderKey).toString());
    if (folder.isEmpty())
        return std::nullopt;
    settings.setValue(kExportFolderKey, folder);
    return folder;
}

void TQtDialogs::ShowMessage(QWidget* parent, const QString& text)
{
    QMessageBox::information(parent, QStringLiteral("Quorrin"), text);
}

void TQtDialogs::ShowExportDone(QWidget* parent, const QString& text, const QString& details, const QString& folder,
                                const QString& openFolderLabel)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("Quorrin"), text, QMessageBox::Ok, parent);
    box.setInformativeText(details);
    QPushButton* open = box.addButton(openFolderLabel, QMessageBox::ActionRole);
    box.exec();
    if (box.clickedButton() == open)
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void TQtDialogs::ShowError(QWidget* parent, const QString& text, const QString& details)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Quorrin"), text, QMessageBox::Ok, parent);
    box.setInformativeText(details);
    box.exec();
}

} // namespace quorrin
