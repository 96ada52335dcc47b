#pragma once

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QSplitter;
class QTabWidget;
class QWidget;

namespace quorrin {

class TFloatAnimation;
class TImageViewer;
class TLang;
class TRectangle;
class TRippleEffect;
class TTrackBar;

// The controls of the Splash tab, named as in the designed control tree: the
// two source pictures on the left, the export bar, the target list and the
// preview on the right.
struct TSplashPageControls {
    QWidget* SplashTab = nullptr;
    QSplitter* Splitter1 = nullptr; // holds SplashImageLayout and Layout2
    QWidget* SplashImageLayout = nullptr;
    QSplitter* Splitter2 = nullptr; // holds MainImageLayout and BackImageLayout
    QWidget* MainImageLayout = nullptr;
    QWidget* MainImageLayout1 = nullptr;
    QWidget* Layout4 = nullptr;
    TRectangle* Rectangle1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* MainMarginLabel = nullptr;
    TTrackBar* MainMarginTrackBar = nullptr;
    QLabel* MainOpacityLabel = nullptr;
    TTrackBar* MainOpacityTrackBar = nullptr;
    TImageViewer* MainImageViewer = nullptr;
    TRippleEffect* RippleEffect1 = nullptr;
    TFloatAnimation* FloatAnimation1 = nullptr;
    QCheckBox* UseMainImageChk = nullptr;
    QWidget* BackImageLayout = nullptr;
    QWidget* Layout5 = nullptr;
    TRectangle* Rectangle2 = nullptr;
    QLabel* Label2 = nullptr;
    QCheckBox* StretchBackImageChk = nullptr;
    QCheckBox* SmoothBackImageChk = nullptr; // area average and linear enlargement, not nearest pixels
    QCheckBox* TrimMainImageChk = nullptr;   // the logo fitted by its pixels that are not transparent
    QLabel* PreviewLegendLabel = nullptr;    // which outline over the preview is which
    QLabel* WarningsLabel = nullptr;         // what an export of the platform would warn of, before it runs
    TImageViewer* BackImageViewer = nullptr;
    TRippleEffect* RippleEffect2 = nullptr;
    TFloatAnimation* FloatAnimation2 = nullptr;
    QWidget* Layout2 = nullptr;
    TRectangle* Rectangle3 = nullptr;
    QLabel* Label3 = nullptr;
    QWidget* Layout7 = nullptr;
    QLabel* SizeNoteLabel = nullptr; // lines of the size text passed over; hidden when none
    QPushButton* ExportButton = nullptr;
    QPushButton* CancelButton = nullptr; // shown while an export runs
    QComboBox* LangCB = nullptr;
    QComboBox* FormatCB = nullptr;   // PNG or JPEG, for the export
    QSpinBox* QualitySpin = nullptr; // JPEG quality
    QWidget* Layout8 = nullptr;      // the targets and the appearance
    QComboBox* TargetsCB = nullptr;  // the size list or a platform; see TargetChoice
    QComboBox* AppearanceCB = nullptr; // which set the viewers and the preview show
    QPushButton* BackColorButton = nullptr; // a plain background colour instead of the picture
    QWidget* Layout9 = nullptr;             // the platform's row, shown while a platform is chosen
    QPushButton* PlatformButton = nullptr;  // the platforms' options
    QCheckBox* IconsChk = nullptr;          // the platforms' app icons too
    QAction* ResetMainAction = nullptr; // the source viewers' context menus
    QAction* ResetBackAction = nullptr;
    QSplitter* ListSplitter = nullptr; // the target list and the preview
    QListWidget* SizeListView = nullptr;
    int SizeListWidth = 0; // as built; a platform's paths widen it
    TImageViewer* SplashImageViewer = nullptr;
    QProgressBar* ExportProgressBar = nullptr;
};

// The targets the window makes, in the order TargetsCB lists them.
enum class TargetChoice { SizeList, Android, AndroidNinePatch, Ios, Web, All, AllNinePatch };
inline constexpr int kTargetChoiceCount = 7;

// Builds the Splash tab as the first page of tabs, with its designed values
// and the built-in pictures, and binds its texts to lang.
void BuildSplashPage(TSplashPageControls& page, QTabWidget* tabs, TLang& lang);

} // namespace quorrin
