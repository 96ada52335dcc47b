#pragma once

#include "compositor.h"
#include "dialogs.h"
#include "lang.h"
#include "target_list.h"

#include <QTranslator>
#include <QWidget>

#include <exception>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSplitter;
class QTabWidget;

namespace quorrin {

class TImageViewer;
class TRectangle;
class TRippleEffect;
class TFloatAnimation;
class TTrackBar;

// The one window: the Splash tab with the two source pictures, the target
// list and the preview; the Size tab with the size text.
class TMainForm : public QWidget {
    Q_OBJECT

public:
    // dialogs: where dialogs and messages go (the platform's when null);
    // userLocaleName: the interface language to start in.
    explicit TMainForm(std::unique_ptr<TDialogs> dialogs = nullptr,
                       const QString& userLocaleName = QString(), QWidget* parent = nullptr);
    ~TMainForm() override;

    // The controls, named as in the designed control tree.
    QTabWidget* MainTabControl;
    QWidget* SplashTab;
    QSplitter* Splitter1; // holds SplashImageLayout and Layout2
    QWidget* SplashImageLayout;
    QSplitter* Splitter2; // holds MainImageLayout and BackImageLayout
    QWidget* MainImageLayout;
    QWidget* MainImageLayout1;
    QWidget* Layout4;
    TRectangle* Rectangle1;
    QLabel* Label1;
    QLabel* MainMarginLabel;
    TTrackBar* MainMarginTrackBar;
    QLabel* MainOpacityLabel;
    TTrackBar* MainOpacityTrackBar;
    TImageViewer* MainImageViewer;
    TRippleEffect* RippleEffect1;
    TFloatAnimation* FloatAnimation1;
    QCheckBox* UseMainImageChk;
    QWidget* BackImageLayout;
    QWidget* Layout5;
    TRectangle* Rectangle2;
    QLabel* Label2;
    QCheckBox* StretchBackImageChk;
    TImageViewer* BackImageViewer;
    TRippleEffect* RippleEffect2;
    TFloatAnimation* FloatAnimation2;
    QWidget* Layout2;
    TRectangle* Rectangle3;
    QLabel* Label3;
    QWidget* Layout7;
    QPushButton* ExportButton;
    QComboBox* LangCB;
    QListWidget* SizeListView;
    TImageViewer* SplashImageViewer;
    QProgressBar* ExportProgressBar;
    QWidget* SizeTab;
    QPlainTextEdit* SizeMemo;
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

    // Loads the pictures a start from the command line named: the main image,
    // then the background (either may be empty); errors are shown.
    void OpenPictures(const QString& mainImage, const QString& background);

    const SplashAry& Targets() const { return SplashAry_; }
    // What the on-screen keyboard last reported: shown, and where.
    bool KeyboardVisible() const { return keyboardVisible_; }
    const TRectF& MainImageRect() const { return mainImageRect_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void ApplyLanguage(const QString& name);
    void WireEvents();
    void LoadSplashSizes();
    void FillSizeList();
    void RenderSplash(int index);
    SplashInputs CurrentInputs() const;
    void ShowPreview(QImage picture);
    void SetExportProgress(qsizetype value, qsizetype maximum);
    void LoadImageInto(TImageViewer* viewer, const QString& path);
    void StartRipple(TImageViewer* viewer, TRippleEffect* effect, TFloatAnimation* animation);

    // Runs a handler; an error it raises ends it and is shown to the user,
    // and the window carries on.
    template <class Handler>
    void Guarded(Handler&& handler) noexcept;
    void ReportError(std::exception_ptr error) noexcept;

    std::unique_ptr<TDialogs> dialogs_;
    QTranslator qtTranslator_;
    QString userLocaleName_;
    SplashAry SplashAry_;
    SplashCompositor compositor_;
    TRectF mainImageRect_;
    int langCBUpdating_ = 0;
    bool created_ = false;
    bool exporting_ = false;
    bool keyboardVisible_ = false;
    int keyboardSubscription_ = 0;
};

} // namespace quorrin
