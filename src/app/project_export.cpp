// File > Export into project...: the window's export into an app project.
#include "main_form.h"

#include "project_plan.h"

#include <QApplication>
#include <QDir>
#include <QProgressBar>

namespace quorrin {

void TMainForm::ExportIntoProject()
{
    const std::optional<QString> folder =
        Dialogs->SelectDirectory(this, Setup.Kept().project, // empty: where a project was chosen last
                                 Lang1.LookUpText(QStringLiteral("Choose the app project's folder")),
                                 TDialogs::FolderKind::Project);
    if (!folder)
        return;
    PictureMap pictures;
    ExportRequest request = SetupRequest(&pictures);
    request.project = *folder;
    request.exportFolder.clear();
    const ProjectPlan project =
        MakeProjectPlan(request, nullptr, pictures, [this](SettingId id) { return SettingWords(id); });
    QStringList pictureList;
    const QString diff = ProjectDiff(project.plan, &pictureList);
    const QString summary = Lang1.LookUpText(QStringLiteral("ProjectFound")) + u'\n'
                            + project.layout.Found().join(u'\n') + QStringLiteral("\n\n")
                            + Lang1.LookUpText(QStringLiteral("ProjectWiring")) + u'\n' + project.wiring.join(u'\n')
                            + QStringLiteral("\n\n")
                            + Lang1.LookUpText(QStringLiteral("ProjectPictures")).arg(pictureList.size());
    if (!Dialogs->ConfirmChanges(this, summary, diff, Lang1.LookUpText(QStringLiteral("Apply"))))
        return;
    if (Setup.Kept().project != *folder) {
        Setup.Kept().project = *folder; // saved with the setup
        MarkChanged();
    }
    qsizetype changed = 0;
    PlanProgress progress;
    progress.picture = [&changed](const ExportedFile&) { ++changed; };
    progress.text = [&changed](const TextFile&) { ++changed; };
    progress.removed = [&changed](const QString&) { ++changed; };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        CommitProject(project, progress);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    Dialogs->ShowMessage(this, Lang1.LookUpText(QStringLiteral("ProjectDone"))
                                   .arg(changed)
                                   .arg(QDir::toNativeSeparators(*folder)));
}

} // namespace quorrin
