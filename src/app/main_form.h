#pragma once

#include "compositor.h"
#include "dialogs.h"
#include "export_flow.h"
#include "lang.h"
#include "picture_sets.h"
#include "preview_service.h"
#include "project_run.h"
#include "setup_model.h"
#include "window_menu.h"
#include "size_page.h"
#include "splash_page.h"
#include "target_list.h"

#include <QTranslator>
#include <QWidget>

#include <exception>
#include <memory>

class QTabWidget;

namespace quorrin {

// The data role of a target list item that holds its index.
inline constexpr int kTagRole = Qt::UserRole;

class TImageViewer;
class TRippleEffect;
class TFloatAnimation;

// The one window: the Splash tab with the two source pictures, the target
// list and the preview; the Size tab with the size text. It wires the pages'
// events to its handlers and runs the refresh cycle.
class TMainForm : public QWidget, public TSplashPageControls, public TSizePageControls {
    Q_OBJECT

public:
    // dialogs: where dialogs and messages go (the platform's when null);
    // userLocaleName: the interface language to start in.
    explicit TMainForm(std::unique_ptr<TDialogs> dialogs = nullptr,
                       const QString& userLocaleName = QString(), QWidget* parent = nullptr);
    ~TMainForm() override;

    // The controls, named as in the designed control tree; the pages'
    // controls come from TSplashPageControls and TSizePageControls.
    QTabWidget* MainTabControl;
    TWindowMenu Menu;
    TLang Lang1;


    // The platform options the setup holds, and new ones taken in.
    TPlatformOptions PlatformOptions() const;
    void ApplyPlatformOptions(const TPlatformOptions& options);

    // Opens a setup file: asks about unsaved changes first; an error leaves
    // the window as it was. Returns whether it was opened.
    bool OpenSetup(const QString& path);
    // Writes the window's setup to path, which it then belongs to.
    bool SaveSetup(const QString& path);
    // What the window would export, and the pictures that it names.
    ExportRequest SetupRequest(PictureMap* pictures = nullptr) const;
    const QString& SetupPath() const { return Setup.Path(); }
    // Whether the window holds changes not saved to a setup file.
    bool HasUnsavedChanges() const { return Setup.Modified(); }
    const TPictureSets& Pictures() const { return PictureSets; }
    // The targets the list shows: a platform tree's pictures, by path, or
    // the size list.
    bool ShowsPreset() const;
    // The target list's width as the user left it (0: as the window sets it),
    // remembered between runs.
    int UserListWidth = 0;
    void SetUserListWidth(int width);
    // The colour an Android 12 phone shows behind the icon, and the icon's
    // circle colour, of the appearance.
    QColor AndroidScreenColour(bool dark) const;
    std::optional<QColor> AndroidIconCircleColour(bool dark) const;

    // Loads the pictures a start from the command line named: the main image,
    // then the background (either may be empty); errors are shown.
    // Files past the second (leftOut) are named in a message.
    void OpenPictures(const QString& mainImage, const QString& background, const QStringList& leftOut = {});

    const quorrin::SplashAry& Targets() const { return SplashAry; }
    // What the on-screen keyboard last reported: shown, and where.
    bool KeyboardVisible() const { return KeyboardShown; }
    const TRectF& MainImageRect() const { return LastMainImageRect; }
    // A setting as the window names it in messages: by its control.
    QString SettingWords(SettingId id) const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    // The event handlers, each wired to its control in WireEvents.
    void FormCreate();
    void FormShow();
    void MainTabControlChange();
    void SizeListViewChange();
    void UseMainImageChkChange();
    void SplashImageLayoutResize();
    void LangCBChange();
    void ExportButtonClick();
    // File > Export into project...: the project folder asked for, what was
    // found and every change shown before anything is written.
    void ExportIntoProject();
    // File > Check project...: whether the project stands as an export with
    // these settings would leave it, each platform's findings.
    void CheckProjectClick();
    // File > Remove from project...: Quorrin's work taken out, shown first.
    void RemoveFromProjectClick();
    void MainImageViewerClick(TImageViewer* sender);
    void MainImageViewerDblClick();
    void BackImageViewerDblClick();
    void MainImageViewerDragOver(const QStringList& files, bool* accept);
    void MainImageViewerDragDrop(const QStringList& files);
    void BackImageViewerDragDrop(const QStringList& files);
    void FloatAnimation1Finish();
    void FloatAnimation2Finish();
    void ShowHelp(); // F1: what the window does, in a message
    // The viewer's picture back to its default: the built-in picture, or in
    // the dark appearance the light one's.
    void ResetPicture(TImageViewer* viewer);
    void TargetsCBChange();
    // The format box and the quality: usable where a picture may be JPEG
    // (a size list, the web), else off with the reason in their tooltips.
    void UpdateFormatControls();
    // The background colour button: a swatch and the colour's value, while one is chosen.
    void ShowColourOnButton();
    // What an export of the platform shown would warn of, above the list.
    void ShowWarnings(const QStringList& warnings);
    void AppearanceCBChange();
    void BackColorButtonClick();
    // Edits what the platforms take beyond the pictures: logo width, icon
    // circle colours, branding pictures, the web page's path.
    void PlatformButtonClick();
    void OpenSetupClick();
    // File > New: the built-in pictures and the defaults, asked first over changes.
    void NewSetupClick();
    // Help > About: the version, the licence, the libraries.
    void ShowAbout();
    bool SaveSetupClick();   // false when nothing was saved
    bool SaveSetupAsClick();
    void RecentMenuShow();

private:
    void ApplyLanguage(const QString& name);
    void WireEvents();
    void LoadSplashSizes();
    void ShowSizeNote();
    void FillSizeList();
    void RenderSplash(int index);
    SplashInputs CurrentInputs() const;
    void ShowPreview(QImage picture);
    void ShowSourcePicture(TImageViewer* viewer); // the shown appearance's
    void ShowSourcePictures();                    // in both viewers
    void ShowSliderLabels();
    void RefreshPresetPreview();
    void SetListWidth(int width);
    bool ShowingDark() const;
    // Something the setup holds changed: the title gets its mark.
    void MarkChanged();
    void UpdateTitle();
    // Asks about unsaved changes; false when the user chose to stay.
    bool MayDropChanges();
    void ApplySetup(const ExportRequest& request, TPictureSets pictures);
    void ExportPlanned();
    void LoadImageInto(TImageViewer* viewer, const QString& path);
    // The project commands' parts: the folder, the dry run's words and
    // dialog (false unless Apply), the work in the background.
    std::optional<QString> ChooseProject();
    // The plan of the window's setup for the project in folder.
    std::shared_ptr<const ProjectPlan> PlanForProject(const QString& folder, ProjectAction action) const;
    QString ProjectSummary(const ProjectPlan& project, const QList<ProjectFileChange>& changes,
                           const char* nothingKey) const;
    bool ReviewProject(const char* titleKey, const QString& summary, const QList<ProjectFileChange>& changes,
                       const char* applyKey);
    void StartProjectRun(TProjectRun::Work work, qsizetype pictures, std::function<void(qsizetype changed)> done);
    // An export or a project's work runs: what would start another is off.
    void ShowExporting(bool running);
    void StartRipple(TImageViewer* viewer, TRippleEffect* effect, TFloatAnimation* animation);

    // Runs a handler; an error it raises ends it and is shown to the user,
    // and the window carries on.
    template <class Handler>
    void Guarded(Handler&& handler) noexcept;
    void ReportError(std::exception_ptr error) noexcept;

    // Every member of the window is named in one style, the designed
    // control tree's.
    std::unique_ptr<TDialogs> Dialogs;
    QTranslator QtTranslator;
    QString UserLocaleName;
    quorrin::SplashAry SplashAry;
    QList<SkippedSizeLine> SkippedLines; // of the size text SplashAry was read from
    SplashCompositor Compositor;
    std::unique_ptr<TExportFlow> ExportFlow;
    TRectF LastMainImageRect;
    TPictureSets PictureSets;
    TSetupModel Setup;          // the setup file, its unsaved mark, the values no control shows
    QList<ExportItem> PresetItems; // the platform tree's pictures the list shows
    TPreviewService Preview;       // the plan they come from, and their pictures as shown
    int Applying = 0;           // controls are being set from a setup, not by the user
    int LangCBUpdating = 0;
    bool Created = false;
    bool KeyboardShown = false;
    int KeyboardSubscription = 0;

public:
    // The project commands' work; last, so that it ends before the window's
    // parts go.
    std::unique_ptr<TProjectRun> ProjectRun = std::make_unique<TProjectRun>();
};

template <class Handler>
void TMainForm::Guarded(Handler&& handler) noexcept
{
    try {
        handler();
    } catch (...) {
        ReportError(std::current_exception());
    }
}

} // namespace quorrin
