#pragma once

#include "compositor.h"
#include "dialogs.h"
#include "export_flow.h"
#include "lang.h"
#include "size_page.h"
#include "splash_page.h"
#include "target_list.h"

#include <QTranslator>
#include <QWidget>

#include <exception>
#include <memory>

class QTabWidget;

namespace quorrin {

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
    TLang Lang1;

    // Event handlers.
    void FormCreate();
    void FormShow();
    void MainTabControlChange();
    void SizeListViewChange();
    void UseMainImageChkChange();
    void SplashImageLayoutResize();
    void LangCBChange();
    void ExportButtonClick();
    void MainImageViewerClick(TImageViewer* sender);
    void MainImageViewerDblClick();
    void BackImageViewerDblClick();
    void MainImageViewerDragOver(const QStringList& files, bool* accept);
    void MainImageViewerDragDrop(const QStringList& files);
    void BackImageViewerDragDrop(const QStringList& files);
    void FloatAnimation1Finish();
    void FloatAnimation2Finish();
    void ShowHelp(); // F1: what the window does, in a message

    // Loads the pictures a start from the command line named: the main image,
    // then the background (either may be empty); errors are shown.
    // Files past the second (leftOut) are named in a message.
    void OpenPictures(const QString& mainImage, const QString& background, const QStringList& leftOut = {});

    const quorrin::SplashAry& Targets() const { return SplashAry; }
    // What the on-screen keyboard last reported: shown, and where.
    bool KeyboardVisible() const { return KeyboardShown; }
    const TRectF& MainImageRect() const { return LastMainImageRect; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ApplyLanguage(const QString& name);
    void WireEvents();
    void LoadSplashSizes();
    void ShowSizeNote();
    void FillSizeList();
    void RenderSplash(int index);
    SplashInputs CurrentInputs() const;
    void ShowPreview(QImage picture);
    void LoadImageInto(TImageViewer* viewer, const QString& path);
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
    int LangCBUpdating = 0;
    bool Created = false;
    bool KeyboardShown = false;
    int KeyboardSubscription = 0;
};

} // namespace quorrin
