// The File menu's project commands: Export into project, Check project and
// Remove from project, each shown as a dry run first and run in the
// background.
#include "main_form.h"

#include "project_check.h"
#include "project_plan.h"
#include "project_review.h"

#include <QDir>
#include <QProgressBar>
#include <QPushButton>

namespace quorrin {

namespace {

QString Section(const QString& heading, const QStringList& lines)
{
    return heading + u'\n' + lines.join(u'\n');
}

} // namespace

// The first step of all three commands, so this one check keeps a second run from being prepared
// while one is going. Callers treat nullopt as a cancel and stop without a message.
std::optional<QString> TMainForm::ChooseProject()
{
    if (ProjectRun->Running())
        return std::nullopt;
    return Dialogs->SelectDirectory(this, Setup.Kept().project, // empty: where a project was chosen last
                                    Lang1.LookUpText(QStringLiteral("Choose the app project's folder")),
                                    TDialogs::FolderKind::Project);
}

// Takes the window's present settings and pictures and points them at the project folder instead
// of the export folder. The plan is shared and const because the background work and the closing
// message both hold it after the command itself has returned.
std::shared_ptr<const ProjectPlan> TMainForm::PlanForProject(const QString& folder, ProjectAction action) const
{
    PictureMap pictures;
    ExportRequest request = SetupRequest(&pictures);
    request.project = folder;
    request.exportFolder.clear();
    request.projectAction = action;
    return std::make_shared<const ProjectPlan>(
        MakeProjectPlan(request, nullptr, pictures, [this](SettingId id) { return SettingWords(id); }));
}

// Builds up to four sections with a blank line between them. The first is always there, as the
// list of changes or as the words of nothingKey; warnings, what was found and the wiring are left
// out when empty.
QString TMainForm::ProjectSummary(const ProjectPlan& project, const QList<ProjectFileChange>& changes,
                                  const char* nothingKey) const
{
    // What will happen first: the rest says where and why.
    QStringList parts;
    const QStringList will = ChangeSummary(changes);
    parts << (will.isEmpty() ? Lang1.LookUpText(QString::fromLatin1(nothingKey))
                             : Section(Lang1.LookUpText(QStringLiteral("ProjectWill")), will));
    if (!project.plan.warnings.isEmpty())
        parts << Section(Lang1.LookUpText(QStringLiteral("ExportWarnings")), project.plan.warnings);
    if (!project.layout.Found().isEmpty())
        parts << Section(Lang1.LookUpText(QStringLiteral("ProjectFound")), project.layout.Found());
    if (!project.wiring.isEmpty())
        parts << Section(Lang1.LookUpText(QStringLiteral("ProjectWiring")), project.wiring);
    return parts.join(QStringLiteral("\n\n"));
}

// True only when the user agreed and there is something to do. With no changes the apply label
// stays empty, so the dialog offers just Close, and the test on the last line keeps the answer
// false whatever the dialog returns.
bool TMainForm::ReviewProject(const char* titleKey, const QString& summary, const QList<ProjectFileChange>& changes,
                              const char* applyKey)
{
    TProjectReview review;
    review.title = Lang1.LookUpText(QString::fromLatin1(titleKey));
    review.summary = summary;
    review.files = changes;
    if (!changes.isEmpty())
        review.applyLabel = Lang1.LookUpText(QString::fromLatin1(applyKey));
    review.text = [this](const QString& key) { return Lang1.LookUpText(key); };
    return Dialogs->ReviewProject(this, review) && !changes.isEmpty();
}

void TMainForm::ExportIntoProject()
{
    const std::optional<QString> folder = ChooseProject();
    if (!folder)
        return;
    // The plan shown in the review is the very one committed below. Settings are not read again in
    // between, so what the user agreed to is what is passed on.
    const auto project = PlanForProject(*folder, ProjectAction::Write);
    const QList<ProjectFileChange> changes = ProjectChanges(*project);
    if (!ReviewProject("Export into project", ProjectSummary(*project, changes, "ProjectNothing"), changes, "Apply"))
        return;
    // Remembered only after the review is accepted: backing out leaves the setup unchanged and
    // unmarked.
    if (Setup.Kept().project != *folder) {
        Setup.Kept().project = *folder; // saved with the setup
        MarkChanged();
    }
    // Both callbacks run after this method has returned, so they hold the plan through its shared
    // pointer and the folder as a copy, not the local optional.
    StartProjectRun([project](const PlanProgress& progress) { return CommitProject(*project, progress); },
                    project->plan.items.size(), [this, project, folder = *folder](qsizetype changed) {
                        QString details;
                        if (!project->nextSteps.isEmpty())
                            details = Section(Lang1.LookUpText(QStringLiteral("ProjectNext")), project->nextSteps);
                        // The count is filled in before the path. Text that is already inserted is
                        // searched again by the next arg, so a percent sign and digit in a folder
                        // name could be taken for a place marker if the path went first.
                        Dialogs->ShowExportDone(this,
                                                Lang1.LookUpText(QStringLiteral("ProjectDone"))
                                                    .arg(changed)
                                                    .arg(QDir::toNativeSeparators(folder)),
                                                details, QString(), folder,
                                                Lang1.LookUpText(QStringLiteral("Open folder")));
                    });
}

// Goes straight to the background run, with no review to accept, and leaves the remembered project
// folder alone.
void TMainForm::CheckProjectClick()
{
    const std::optional<QString> folder = ChooseProject();
    if (!folder)
        return;
    const auto project = PlanForProject(*folder, ProjectAction::Check);
    // Filled on the worker thread and read by the closing callback. No lock is needed, because
    // TProjectRun waits for the thread to end before it calls finished.
    const auto checks = std::make_shared<QList<PlatformCheck>>();
    StartProjectRun(
        [project, checks](const PlanProgress&) {
            *checks = CheckProject(*project);
            return ExportEnd::Completed;
        },
        0, [this, project, checks, folder = *folder](qsizetype) {
            QStringList lines, problems;
            for (const PlatformCheck& check : *checks) {
                lines << CheckLine(check);
                problems << check.problems;
            }
            QString details = Section(Lang1.LookUpText(QStringLiteral("ProjectFound")), project->layout.Found())
                              + QStringLiteral("\n\n") + lines.join(u'\n');
            // Two or more problems are also listed together below the platforms' lines; a single
            // one is not.
            if (problems.size() > 1)
                details += QStringLiteral("\n\n") + problems.join(u'\n');
            Dialogs->ShowExportDone(this,
                                    Lang1.LookUpText(problems.isEmpty() ? QStringLiteral("ProjectCurrent")
                                                                        : QStringLiteral("ProjectNotCurrent")),
                                    details, QString(), folder, Lang1.LookUpText(QStringLiteral("Open folder")));
        });
}

void TMainForm::RemoveFromProjectClick()
{
    const std::optional<QString> folder = ChooseProject();
    if (!folder)
        return;
    // Of the window's settings only webIndex matters here: the removal is worked out from the
    // folder, not from the pictures now loaded.
    const auto removal = std::make_shared<const ProjectPlan>(RemovalPlan(*folder, SetupRequest().webIndex));
    const QList<ProjectFileChange> changes = ProjectChanges(*removal);
    if (!ReviewProject("Remove from project", ProjectSummary(*removal, changes, "ProjectNothingToRemove"), changes,
                       "Remove"))
        return;
    StartProjectRun([removal](const PlanProgress& progress) { return CommitProject(*removal, progress); },
                    removal->plan.items.size(), [this, folder = *folder](qsizetype changed) {
                        Dialogs->ShowMessage(this, Lang1.LookUpText(QStringLiteral("ProjectRemoved"))
                                                       .arg(changed)
                                                       .arg(QDir::toNativeSeparators(folder)));
                    });
}

// The shared path of the three commands: lock the controls, show zero progress, start the work.
// The hooks come back on the window's thread, so they may touch widgets. done is called only for a
// run that ended without an error and was not cancelled. ChooseProject has to have found no run
// going.
void TMainForm::StartProjectRun(TProjectRun::Work work, qsizetype pictures, std::function<void(qsizetype)> done)
{
    const auto showProgress = [this](qsizetype made, qsizetype total) {
        ExportProgressBar->setTextVisible(true);
        // A range of 0 to 0 would turn the bar into a busy animation, so a total of 0, as a check
        // passes, becomes 0 to 1 with the value at 0.
        ExportProgressBar->setRange(0, int(std::max<qsizetype>(total, 1)));
        // The bar ignores a value beyond its range, so the count is capped at the total.
        ExportProgressBar->setValue(int(std::min(made, total)));
        ExportProgressBar->setFormat(Lang1.LookUpText(QStringLiteral("ExportProgress")).arg(made).arg(total));
    };
    TProjectRun::Hooks hooks;
    hooks.progress = showProgress;
    hooks.finished = [this, done = std::move(done)](const TProjectRun::Outcome& outcome) {
        // The controls are unlocked first, so the window is usable again by the time an error or a
        // closing message appears.
        ShowExporting(false);
        ExportProgressBar->setRange(0, 1);
        ExportProgressBar->setValue(0);
        // Asked before the end state, which work that threw never got to set.
        if (outcome.error) {
            ExportProgressBar->setTextVisible(false);
            ReportError(outcome.error);
        } else if (outcome.end == ExportEnd::Cancelled) {
            // The text stays on the emptied bar as the only notice of a cancelled run.
            ExportProgressBar->setTextVisible(true);
            ExportProgressBar->setFormat(Lang1.LookUpText(QStringLiteral("ProjectCancelled")));
        } else {
            ExportProgressBar->setTextVisible(false);
            Guarded([&] { done(outcome.changed); });
        }
    };
    ShowExporting(true);
    showProgress(0, pictures);
    ProjectRun->Start(std::move(work), pictures, std::move(hooks));
}

// The plain export is locked together with the project commands, and Cancel is seen only while
// something runs.
void TMainForm::ShowExporting(bool running)
{
    ExportButton->setEnabled(!running);
    CancelButton->setVisible(running);
    for (QAction* action : {Menu.ExportAction, Menu.ExportProjectAction, Menu.CheckProjectAction,
                            Menu.RemoveProjectAction})
        action->setEnabled(!running);
}

} // namespace quorrin
