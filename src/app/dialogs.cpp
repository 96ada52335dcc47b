/*
 * Shows the window's file, folder, colour and message dialogs and turns each answer into a plain
 * value, with nothing standing for a cancelled choice. The file and folder dialogs all run through
 * one helper that limits their size, and store the folder in QSettings only after a choice was
 * accepted. Text for the message boxes is first given word joiners inside its paths, so it is for
 * display only; the lines to copy and the folder to open are passed on unchanged.
 */
#include "dialogs.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <QPushButton>
#include <QSettings>
#include <QTextDocument>
#include <QTextEdit>
#include <QUrl>

namespace quorrin {

namespace {

// Where the dialogs start, remembered between runs.
const QString kOpenFolderKey = QStringLiteral("folders/open");
const QString kExportFolderKey = QStringLiteral("folders/export");
const QString kProjectFolderKey = QStringLiteral("folders/project");

// Runs a file dialog no larger than its screen's free area, so that its
// buttons stay reachable on a small or scaled-up screen. The file or folder
// chosen; nothing when cancelled.
std::optional<QString> Chosen(QFileDialog& dialog)
{
    // The parent's screen is preferred because the dialog has not been shown yet. Width and height
    // are limited separately to nine tenths of the free area, 1728 x 936 on one of 1920 x 1040,
    // which leaves room for the window frame that resize() does not count.
    if (const QScreen* display = dialog.parentWidget() ? dialog.parentWidget()->screen() : dialog.screen())
        dialog.resize(dialog.sizeHint().boundedTo(display->availableGeometry().size() * 9 / 10));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

} // namespace

std::optional<QString> TQtDialogs::OpenImageFile(QWidget* parent, const QString& title)
{
    QSettings settings;
    // Before anything was stored the value is an empty string, which leaves the starting folder to
    // Qt.
    QFileDialog dialog(parent, title, settings.value(kOpenFolderKey).toString(), pictureFilter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const std::optional<QString> file = Chosen(dialog);
    if (file)
        settings.setValue(kOpenFolderKey, QFileInfo(*file).absolutePath());
    return file;
}

std::optional<QString> TQtDialogs::SelectDirectory(QWidget* parent, const QString& start, const QString& title,
                                                   FolderKind kind)
{
    QSettings settings;
    const QString key = kind == FolderKind::Project ? kProjectFolderKey : kExportFolderKey;
    // A given start takes precedence over the remembered folder, but the folder then chosen is
    // still remembered under the kind's key.
    QFileDialog dialog(parent, title, start.isEmpty() ? settings.value(key).toString() : start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    const std::optional<QString> folder = Chosen(dialog);
    if (folder)
        settings.setValue(key, *folder);
    return folder;
}

std::optional<QString> TQtDialogs::OpenSetupFile(QWidget* parent, const QString& filter)
{
    // Setup files and pictures share one remembered folder, so opening either moves the start of
    // both.
    QSettings settings;
    QFileDialog dialog(parent, QString(), settings.value(kOpenFolderKey).toString(), filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const std::optional<QString> file = Chosen(dialog);
    if (file)
        settings.setValue(kOpenFolderKey, QFileInfo(*file).absolutePath());
    return file;
}

std::optional<QString> TQtDialogs::SaveSetupFile(QWidget* parent, const QString& suggested, const QString& filter)
{
    QSettings settings;
    // An absolute suggestion keeps its own folder; a bare name goes into the remembered one:
    // "app.quorrin" with "/work" stored starts as "/work/app.quorrin".
    const QString start = QFileInfo(suggested).isAbsolute()
                              ? suggested
                              : QDir(settings.value(kOpenFolderKey).toString()).filePath(suggested);
    QFileDialog dialog(parent, QString(), start, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Added only to a name typed without a suffix: "app" becomes "app.quorrin".
    dialog.setDefaultSuffix(QStringLiteral("quorrin"));
    dialog.selectFile(QFileInfo(start).fileName());
    const std::optional<QString> file = Chosen(dialog);
    if (file)
        settings.setValue(kOpenFolderKey, QFileInfo(*file).absolutePath());
    return file;
}

std::optional<QColor> TQtDialogs::ChooseColour(QWidget* parent, const QColor& initial, const QString& title)
{
    // getColor returns an invalid colour when cancelled, which is how a cancel is told from a
    // choice.
    const QColor colour = QColorDialog::getColor(initial, parent, title, QColorDialog::ShowAlphaChannel);
    if (!colour.isValid())
        return std::nullopt;
    return colour;
}

TDialogs::Unsaved TQtDialogs::AskUnsaved(QWidget* parent, const QString& text)
{
    // Closing the box or pressing Escape counts as Cancel, so changes are discarded only by an
    // explicit click.
    switch (QMessageBox::warning(parent, QStringLiteral("Quorrin"), text,
                                 QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save)) {
    case QMessageBox::Save:
        return Unsaved::Save;
    case QMessageBox::Discard:
        return Unsaved::Discard;
    default:
        return Unsaved::Cancel;
    }
}

QString KeepPathsWhole(const QString& text)
{
    if (Qt::mightBeRichText(text))
        return text; // its tags' slashes are no paths; Help and About name none

    // Matches a run with at least one slash or backslash, ended by white space, quotes,
    // parentheses or Chinese punctuation. "/a b/c" is therefore two matches, and a line may still
    // break at its space.
    static const QRegularExpression path(
        QStringLiteral("[^\\s\"'\u300C\u300D\u201C\u201D\uFF0C\u3002\uFF1A\uFF1B\uFF08\uFF09()]*[/\\\\]"
                       "[^\\s\"'\u300C\u300D\u201C\u201D\uFF0C\u3002\uFF1A\uFF1B\uFF08\uFF09()]*"));
    QString result;
    qsizetype last = 0;
    // last is the end of the previous match: the text between matches is copied as it is, and
    // without a match the whole text is copied after the loop.
    for (const QRegularExpressionMatch& match : path.globalMatch(text)) {
        result += QStringView(text).mid(last, match.capturedStart() - last);
        const QString found = match.captured();
        for (qsizetype i = 0; i < found.size(); ++i) {
            // No joiner goes before the first character or between the halves of a surrogate pair,
            // which would split one character in two. "/a/b" gets three joiners.
            if (i > 0 && !found[i].isLowSurrogate())
                result += QChar(0x2060);
            result += found[i];
        }
        last = match.capturedEnd();
    }
    result += QStringView(text).mid(last);
    return result;
}

void TQtDialogs::ShowMessage(QWidget* parent, const QString& text)
{
    QMessageBox::information(parent, QStringLiteral("Quorrin"), KeepPathsWhole(text));
}

void TQtDialogs::ShowExportDone(QWidget* parent, const QString& text, const QString& details, const QString& more,
                                const QString& folder, const QString& openFolderLabel)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("Quorrin"), KeepPathsWhole(text), QMessageBox::Ok, parent);
    box.setInformativeText(KeepPathsWhole(details));
    // Passed without joiners, since they would end up in the files the lines are pasted into.
    box.setDetailedText(more);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The text field exists only once a non-empty detailed text has been set, so the search comes
    // after that call and may find nothing.
    if (auto* lines = box.findChild<QTextEdit*>()) { // code lines, whole, to copy from
        lines->setLineWrapMode(QTextEdit::NoWrap);
        lines->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        int widest = 0;
        for (const QString& line : more.split(u'\n'))
            widest = qMax(widest, lines->fontMetrics().horizontalAdvance(line));
        const int character = lines->fontMetrics().horizontalAdvance(QLatin1Char('x'));
        // The font has to be set before measuring. The width fits the longest line plus two
        // characters, within 40 to 100 characters: at 8 pixels each, a line of 500 gives 516, and
        // one of 2000 stops at 800 and scrolls.
        lines->setMinimumWidth(qBound(character * 40, widest + 2 * character, character * 100));
    }
    // The box owns this button; its click ends exec(), and the folder is opened after that.
    QPushButton* open = box.addButton(openFolderLabel, QMessageBox::ActionRole);
    box.exec();
    if (box.clickedButton() == open)
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

bool TQtDialogs::ReviewProject(QWidget* parent, const TProjectReview& review)
{
    TProjectReviewDialog dialog(parent, review);
    // Closing the dialog in any way other than accepting it gives false; nothing is applied here.
    return dialog.exec() == QDialog::Accepted;
}

void TQtDialogs::ShowError(QWidget* parent, const QString& text, const QString& details)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Quorrin"), KeepPathsWhole(text), QMessageBox::Ok, parent);
    box.setInformativeText(KeepPathsWhole(details));
    box.exec();
}

} // namespace quorrin
