#pragma once

#include "compositor.h"
#include "export.h"
#include "export_plan.h"
#include "target_list.h"

#include <QImage>
#include <QString>

#include <functional>
#include <optional>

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
        std::function<QStringList()> shownWarnings;        // the warnings the window showed before the export
    };

    TExportFlow(TDialogs& dialogs, QProgressBar* progressBar, Hooks hooks);

    // The window handles events between targets: true while an export runs.
    bool Running() const { return running_; }

    // Stops a running export after the file being made: every file written
    // stays complete, and no completion message is shown.
    void Cancel() { cancelled_ = true; }

    // Exports targets, a copy: returning to the Splash tab meanwhile rebuilds
    // the window's list, not this one. The folder dialog starts in
    // startFolder when it is given. Returns the folder chosen, nothing when
    // the dialog was cancelled. Throws SplashError at the first target that
    // cannot be rendered or written.
    std::optional<QString> Run(QWidget* parent, const QString& startFolder, SplashAry targets,
                               SplashCompositor& compositor);

    // Exports the plan that makePlan makes for the chosen folder (a platform
    // tree, or light and dark sets), as Run does, the preview following it.
    // Throws SplashError at the first file that cannot be written.
    std::optional<QString> RunPlan(QWidget* parent, const QString& startFolder,
                                   const std::function<ExportPlan(const QString& folder)>& makePlan,
                                   SplashCompositor& compositor);

private:
    // Asks for the folder and shows the export running; nothing when the
    // dialog was cancelled.
    std::optional<QString> Begin(QWidget* parent, const QString& startFolder, qsizetype count);
    // Shows the end of an export that wrote written files into folder, with
    // what it warns of and the lines the developer adds by hand to use them.
    void End(QWidget* parent, const QString& folder, qsizetype written, const QStringList& setup = {},
             const QStringList& warnings = {});
    void Ended();
    // Runs an export's work and ends it: false when the user cancelled it
    // after written files; an error passes on.
    // An export that ended or failed leaves no count behind on the bar.
    void ClearProgress();
    bool Completed(const std::function<ExportEnd()>& work, const qsizetype& written, bool whole = false);
    // Shows progress, handles events; false when the user cancelled.
    bool Between(qsizetype index, qsizetype count);
    void SetProgress(qsizetype value, qsizetype maximum);
    QString Text(const char* key) const;

    TDialogs& dialogs_;
    QProgressBar* progressBar_;
    Hooks hooks_;
    bool running_ = false;
    bool cancelled_ = false;
};

} // namespace quorrin
