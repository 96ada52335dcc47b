#include "setup_model.h"

#include "export_plan.h"
#include "file_writer.h"
#include "setup_file.h"

#include <QFileInfo>

namespace quorrin {

TSetupModel::Opened TSetupModel::Read(const QString& path, const SettingNamer& words)
{
    QStringList warnings;
    ExportRequest request = ReadSetupFile(path, warnings);
    TPictureSets pictures = TPictureSets::FromRequest(request);
    // Every value is checked before the window takes any: a bad file leaves
    // the window as it was. The size text is the Size tab's, which shows
    // what it passes over.
    PictureMap loaded;
    ExportRequest checked = request;
    pictures.AddTo(checked, loaded);
    checked.sizesText.reset();
    CheckRequest(checked, SetupKeyName); // the file's own words
    PlanExport(checked, loaded, nullptr, words, PlanPurpose::Preview);
    return Opened{std::move(request), std::move(pictures), std::move(warnings)};
}

void TSetupModel::Write(const QString& path, const ExportRequest& request)
{
    WriteFileAtomically(path, SetupDocument(request, path));
    SetPath(path);
    SetModified(false);
}

void TSetupModel::SetPath(const QString& path)
{
    const QString absolute = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    if (absolute == path_)
        return;
    path_ = absolute;
    emit changed();
}

void TSetupModel::SetModified(bool modified)
{
    if (modified == modified_)
        return;
    modified_ = modified;
    emit changed();
}

void TSetupModel::Keep(const ExportRequest& request)
{
    kept_ = ExportRequest();
    kept_.logoWidth = request.logoWidth;
    kept_.light.iconBackgroundColor = request.light.iconBackgroundColor;
    kept_.dark.iconBackgroundColor = request.dark.iconBackgroundColor;
    kept_.webPath = request.webPath;
    kept_.project = request.project;
    kept_.unknownSetupKeys = request.unknownSetupKeys;
    // A folder outside the setup's is only where the folder dialog starts:
    // the user sees it there and confirms it or chooses another.
    ExportFolder = request.exportFolder.isEmpty() ? request.exportOutside : request.exportFolder;
}

void TSetupModel::AddKept(ExportRequest& request) const
{
    if (!request.IsFlat())
        request.logoWidth = kept_.logoWidth;
    // Android's own values, which the other targets refuse.
    if (request.WithAndroid()) {
        request.light.iconBackgroundColor = kept_.light.iconBackgroundColor;
        request.dark.iconBackgroundColor = kept_.dark.iconBackgroundColor;
    }
    if (request.WithWeb())
        request.webPath = kept_.webPath;
    request.project = kept_.project;
    request.unknownSetupKeys = kept_.unknownSetupKeys;
    request.exportFolder = ExportFolder;
}

} // namespace quorrin
