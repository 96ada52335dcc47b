#pragma once

#include "compositor.h"
#include "export.h"
#include "target_list.h"

#include <QImage>
#include <QString>

#include <functional>

class QProgressBar;
class QWidget;

namespace quorrin {

class TDialogs;

// The window's export: asks for a folder, renders every target in list order
// while the progress bar and the preview follow it, writes the files, and
// ends with the completion message.
class TExportFlow {
public:
    struct Hooks {
        std::function<SplashInputs()> inputs;              // read afresh for every target
        std::function<void(QImage picture)> showPicture;    // the target just rendered
        std::function<PictureFormat()> format;             // read when the export begins
        std::function<int()> jpegQuality;
        std::function<QString(const QString& key)> text;   // the window's language
        std::function<void(bool running)> running;         // an export begins or ends
    };

    TExportFlow(TDialogs& dialogs, QProgressBar* progressBar, Hooks hooks);

    // The window handles events between targets: true while an export runs.
    bool Running() const { return running_; }

    // Stops a running export after the file being made: every file written
    // stays complete, and no completion message is shown.
    void Cancel() { cancelled_ = true; }

    // Exports targets, a copy: returning to the Splash tab meanwhile rebuilds
    // the window's list, not this one. Throws SplashError at the first target
    // that cannot be rendered or written.
    void Run(QWidget* parent, SplashAry targets, SplashCompositor& compositor);

private:
    void SetProgress(qsizetype value, qsizetype maximum);
    QString Text(const char* key) const;

    TDialogs& dialogs_;
    QProgressBar* progressBar_;
    Hooks hooks_;
    bool running_ = false;
    bool cancelled_ = false;
};

} // namespace quorrin
