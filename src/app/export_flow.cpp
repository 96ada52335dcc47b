#include "export_flow.h"

#include "dialogs.h"
#include "export.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QScopedValueRollback>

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

namespace {

// Ends an export that the user cancelled, between two targets.
struct ExportCancelled {};

} // namespace

void TExportFlow::Run(QWidget* parent, SplashAry targets, SplashCompositor& compositor)
{
    // A second click on Export while the window handles events between
    // targets does not start an export inside the running one.
    if (running_)
        return;
    const std::optional<QString> folder = dialogs_.SelectDirectory(parent);
    if (!folder)
        return;
    const QString output = WithTrailingDelimiter(*folder);

    const QScopedValueRollback running(running_, true);
    cancelled_ = false;
    if (hooks_.running)
        hooks_.running(true);
    progressBar_->setTextVisible(true);
    SetProgress(0, targets.size() - 1);

    ExportHooks hooks;
    qsizetype written = 0;
    hooks.beforeTarget = [this](qsizetype index, qsizetype count) {
        SetProgress(index, count - 1);
        QCoreApplication::processEvents();
        if (cancelled_)
            throw ExportCancelled{};
    };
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
    const auto ended = [this] {
        if (hooks_.running)
            hooks_.running(false);
    };
    try {
        ExportSplashes(targets, output, compositor, hooks);
    } catch (const ExportCancelled&) {
        ended();
        progressBar_->setFormat(Text("ExportCancelled").arg(written));
        return;
    } catch (...) {
        ended();
        throw;
    }
    ended();
    dialogs_.ShowExportDone(parent, ExportDoneMessage(output), Text("ExportWrote").arg(written),
                            *folder, Text("Open folder"));
}

} // namespace quorrin
