#pragma once

#include "project_check.h"

#include <QDialog>
#include <QString>

#include <functional>

class QListWidget;
class QPlainTextEdit;
class QSplitter;

namespace quorrin {

// What a project dialog shows before anything changes: the dry run.
struct TProjectReview {
    QString title;
    QString summary; // what was found and what will happen, in words
    QList<ProjectFileChange> files;
    QString applyLabel; // empty when nothing would change: only Close is offered
    std::function<QString(const QString& key)> text; // the window's language
};

// The dry run, readable: the summary above a list of the files, one entry
// each, and the selected one's change beside it (a text file's coloured
// unified diff; a binary file by its size). Resizable.
class TProjectReviewDialog : public QDialog {
    Q_OBJECT
public:
    TProjectReviewDialog(QWidget* parent, const TProjectReview& review);

private:
    void ShowFile(int row);
    QString Text(const char* key) const;

    TProjectReview review_;
    QSplitter* splitter_ = nullptr; // the files beside the selected one's change
    QListWidget* files_ = nullptr;
    QPlainTextEdit* change_ = nullptr;
};

} // namespace quorrin
