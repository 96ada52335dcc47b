#include "export_flow.h"

#include "dialogs.h"
#include "export.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QElapsedTimer>

#include <algorithm>

namespace quorrin {

TExportFlow::TExportFlow(TDialogs& dialogs, QProgressBar* progressBar, Hooks hooks)
    : dialogs_(dialogs), progressBar_(progressBar), hooks_(std::move(hooks))
{
}

QString TExportFlow::Text(const char* key) const
{
    return hooks_.text ? hooks_.text(QString::fromLatin1(key)) : QString::fromLatin1(key);
}

void TExportFlow::SetProgress(qsizetype value, qsizetype maximum)
{
    // A bar whose maximum is not above its minimum would show Qt's busy
    // animation: one target shows a full bar, none an empty one.
    if (maximum <= 0) {
        progressBar_->setRange(0, 1);
        progressBar_->setValue(maximum == 0 ? 1 : 0);
    } else {
        progressBar_->setRange(0, int(maximum));
        progressBar_->setValue(int(value));
    }
    // "n of m": the target being made, counted from 1.
    progressBar_->setFormat(Text("ExportProgress").arg(value + 1).arg(maximum + 1));
}

std::optional<QString> TExportFlow::Begin(QWidget* parent, const QString& startFolder, qsizetype count)
{
    // A second click on Export while the window handles events between
    // targets does not start an export inside the running one.
    if (running_)
        return std::nullopt;
    const std::optional<QString> folder = dialogs_.SelectDirectory(parent, startFolder, Text("Export into folder"));
    if (!folder)
        return std::nullopt;
    running_ = true;
    cancelled_ = false;
    if (hooks_.running)
        hooks_.running(true);
    progressBar_->setTextVisible(true);
    SetProgress(0, count - 1);
    return folder;
}

void TExportFlow::Ended()
{
    running_ = false;
    if (hooks_.running)
        hooks_.running(false);
}

bool TExportFlow::Between(qsizetype index, qsizetype count)
{
    SetProgress(index, count - 1);
    QCoreApplication::processEvents();
    return !cancelled_;
}

void TExportFlow::End(QWidget* parent, const QString& folder, qsizetype written, const QStringList& setup,
                      const QStringList& warnings)
{
    QString details = Text("ExportWrote").arg(written);
    if (!warnings.isEmpty())
        details += QStringLiteral("\n\n") + Text("ExportWarnings") + u'\n' + warnings.join(u'\n');
    QString more;
    if (!setup.isEmpty()) // what the developer adds by hand: theme items, Info.plist keys
        more = Text("ExportSetup") + u'\n' + setup.join(u'\n');
    dialogs_.ShowExportDone(parent, ExportDoneMessage(WithTrailingDelimiter(folder)), details, more, folder,
                            Text("Open folder"));
}

bool TExportFlow::Completed(const std::function<ExportEnd()>& work, const qsizetype& written, bool whole)
{
    ExportEnd end;
    try {
        end = work();
    } catch (...) {
        Ended();
        ClearProgress(); // the error says what happened
        throw;
    }
    Ended();
    if (end == ExportEnd::Cancelled) {
        // A platform's tree is written whole or not at all.
        progressBar_->setFormat(whole ? Text("ExportCancelledWhole") : Text("ExportCancelled").arg(written));
        return false;
    }
    ClearProgress(); // the end's message says what happened
    return true;
}

void TExportFlow::ClearProgress()
{
    progressBar_->setTextVisible(false);
    progressBar_->setFormat(QString());
    progressBar_->setRange(0, 1);
    progressBar_->setValue(0);
}

std::optional<QString> TExportFlow::Run(QWidget* parent, const QString& startFolder, SplashAry targets,
                                        SplashCompositor& compositor)
{
    const std::optional<QString> folder = Begin(parent, startFolder, targets.size());
    if (!folder)
        return std::nullopt;
    const QString output = WithTrailingDelimiter(*folder);

    ExportHooks hooks;
    qsizetype written = 0;
    hooks.beforeTarget = [this](qsizetype index, qsizetype count) { return Between(index, count); };
    hooks.inputs = hooks_.inputs;
    if (hooks_.format)
        hooks.format = hooks_.format();
    if (hooks_.jpegQuality)
        hooks.jpegQuality = hooks_.jpegQuality();
    hooks.rendered = [this](const QImage& picture) { hooks_.showPicture(picture); };
    hooks.written = [&written](const QString&) { ++written; };
    // Files are written while later targets are rendered: a failure shows the
    // target that failed, as if the export had stopped right there.
    hooks.failed = [this, &targets](qsizetype index, const QImage& picture) {
        SetProgress(index, targets.size() - 1);
        if (!picture.isNull())
            hooks_.showPicture(picture);
    };
    if (Completed([&] { return ExportSplashes(targets, output, compositor, hooks); }, written))
        End(parent, *folder, written);
    return folder;
}

std::optional<QString> TExportFlow::RunPlan(QWidget* parent, const QString& startFolder,
                                            const std::function<ExportPlan(const QString& folder)>& makePlan,
                                            SplashCompositor& compositor)
{
    const std::optional<QString> folder = Begin(parent, startFolder, 0);
    if (!folder)
        return std::nullopt;
    qsizetype written = 0;
    QStringList setup;
    QStringList warnings;
    const auto work = [&] {
        const ExportPlan plan = makePlan(*folder);
        setup = plan.setup;
        // The end repeats only what the window did not show beforehand.
        const QStringList before = hooks_.shownWarnings ? hooks_.shownWarnings() : QStringList();
        for (const QString& warning : plan.warnings)
            if (!before.contains(warning))
                warnings << warning;
        QStringList paths = RelativePaths(plan.items);
        paths.removeDuplicates(); // a repeated path is written once
        const qsizetype total = paths.size() + plan.texts.size();
        SetProgress(0, total - 1);
        QElapsedTimer shown; // the preview follows the export a few times a second, not at every file
        const auto show = [&](const ExportItem& item) {
            const auto inputs = plan.inputSets.find(item.inputs);
            if (inputs != plan.inputSets.end())
                hooks_.showPicture(compositor.Render(item.target, inputs->second).image);
            shown.start();
        };
        PlanProgress progress;
        qsizetype made = 0;
        progress.made = [&](const ExportedFile& file) {
            ++made;
            if (!shown.isValid() || shown.elapsed() > 150)
                show(file.item);
            return Between(std::min(made, total - 1), total);
        };
        progress.picture = [&](const ExportedFile& file) {
            ++written;
            for (const QString& warning : file.warnings)
                warnings << file.item.relativePath + QStringLiteral(": ") + warning;
        };
        progress.text = [&](const TextFile&) { ++written; };
        progress.warning = [&](const QString& warning) { warnings << warning; };
        if (WritePlan(plan, progress) == ExportEnd::Cancelled)
            return ExportEnd::Cancelled;
        SetProgress(total - 1, total - 1);
        if (!plan.items.isEmpty())
            show(plan.items.last()); // the preview ends on the last picture, as a size list's does
        return ExportEnd::Completed;
    };
    if (Completed(work, written, true))
        End(parent, *folder, written, setup, warnings);
    return folder;
}

} // namespace quorrin
