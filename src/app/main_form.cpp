#include "main_form.h"

#include "dock_layout.h"
#include "export.h"
#include "image_files.h"
#include "image_viewer.h"
#include "keyboard_services.h"
#include "label_format.h"
#include "locale_name.h"
#include "ripple_effect.h"
#include "splash_error.h"
#include "touch_text_gestures.h"
#include "widgets.h"

#include "builtin_pictures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QLibraryInfo>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>
#include <new>

namespace quorrin {

namespace {

constexpr int kTagRole = Qt::UserRole; // an item's index in the target list

// The height each image group gets when the left column is height units high.
int HalfSplit(double height)
{
    return int(std::trunc(height / 2));
}

// The centred title that covers a title bar. The bars have fixed pale fills,
// so their titles have fixed dark text, whatever the desktop's theme.
QLabel* TitleLabel(TRectangle* bar)
{
    auto* label = new QLabel(bar);
    label->setAlignment(Qt::AlignCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0x1A, 0x1A, 0x1A));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x5A, 0x5A, 0x5A));
    label->setPalette(palette);
    (new DockLayout(bar))->addDocked(label, DockLayout::Align::Contents);
    return label;
}

// The drop ripple of a source viewer: off until a drop; its animation takes
// the frequency from 30 to 0 in one second.
void AttachRipple(TImageViewer* viewer, TRippleEffect*& effect, TFloatAnimation*& animation)
{
    effect = new TRippleEffect(viewer);
    effect->setEnabled(false);
    // On the viewport, which draws the picture: the scroll area itself is
    // covered by it and never repainted, so an effect there froze.
    viewer->viewport()->setGraphicsEffect(effect);
    animation = new TFloatAnimation(effect, "Frequency", effect);
    animation->setStartValue(30.0);
    animation->setEndValue(0.0);
    animation->setDuration(1000);
    animation->setEasingCurve(QEasingCurve::Linear);
}

TImageViewer* SourceViewer(QWidget* parent)
{
    auto* viewer = new TImageViewer(parent);
    viewer->viewport()->setAcceptDrops(true);
    return viewer;
}

constexpr QSize kMinimumWindow(640, 440);
constexpr int kMinimumViewerHeight = 60;

// The list is 146 wide by design; a larger font widens it as far as the
// widest entry of the built-in sizes needs, so "(9-patch)" is never cut.
int SizeListWidth(const QListWidget* list)
{
    int widest = 0;
    for (const TSplash& target : ParseSplashSizes(DefaultSizeLines()))
        widest = qMax(widest, list->fontMetrics().horizontalAdvance(SplashItemText(target)));
    const int chrome = 2 * list->frameWidth() + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent)
                       + 2 * list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 12;
    return qMax(146, widest + chrome);
}

// The width the widest slider label of any language needs.
int SliderLabelWidth(const QFontMetrics& metrics)
{
    int widest = 0;
    TLang lang;
    for (const QString& name : lang.Resources()) {
        lang.SetLang(name);
        for (const QString& label :
             {FormatLabel(lang.LookUpText(QStringLiteral("MainMargin")), 99.0, UserDecimalSeparator()),
              FormatLabel(lang.LookUpText(QStringLiteral("MainOpacity")), 100.0, UserDecimalSeparator())})
            widest = qMax(widest, metrics.horizontalAdvance(label));
    }
    return widest + 4;
}

} // namespace

TMainForm::TMainForm(std::unique_ptr<TDialogs> dialogs, const QString& userLocaleName, QWidget* parent)
    : QWidget(parent),
      dialogs_(dialogs ? std::move(dialogs) : std::make_unique<TQtDialogs>()),
      userLocaleName_(userLocaleName.isEmpty() ? GetUserLocaleName() : userLocaleName)
{
    setWindowTitle(QStringLiteral("Quorrin - launch screen maker"));
    QIcon icon;
    icon.addFile(QStringLiteral(":/app/quorrin-48.png"));
    icon.addFile(QStringLiteral(":/app/quorrin-256.png"));
    setWindowIcon(icon);
    BuildControls();
    WireEvents();
    resize(953, 691);
    // Small enough for a laptop beside another window, large enough that
    // every control keeps room to be used.
    setMinimumSize(kMinimumWindow);
    // A screen smaller than the designed window (or one scaled up) gets a
    // window that fits it.
    if (const QScreen* display = screen()) {
        const QSize available = display->availableGeometry().size() - QSize(16, 48);
        resize(size().boundedTo(available).expandedTo(kMinimumWindow));
    }

    // The size text brings up the on-screen keyboard where there is one; the
    // window hears the keyboard's reports like every window.
    new platform::KeyboardDriver(SizeMemo);
    // On a touch screen a finger pans the size text, a long tap opens its
    // menu and a double tap selects a number.
    new TouchTextGestures(SizeMemo);
    keyboardSubscription_ = platform::PlatformServices::Instance().Messages().Subscribe(
        [this](const platform::TVKStateChangeMessage& message) { keyboardVisible_ = message.KeyboardVisible; });
}

TMainForm::~TMainForm()
{
    platform::PlatformServices::Instance().Messages().Unsubscribe(keyboardSubscription_);
}

void TMainForm::BuildControls()
{
    auto* formLayout = new QVBoxLayout(this);
    formLayout->setContentsMargins(0, 0, 0, 0);
    MainTabControl = new QTabWidget(this);
    MainTabControl->setDocumentMode(true);
    formLayout->addWidget(MainTabControl);

    // Splash tab: the two source groups, then the list and the preview.
    SplashTab = new QWidget;
    MainTabControl->addTab(SplashTab, QString());
    auto* splashTabLayout = new QVBoxLayout(SplashTab);
    splashTabLayout->setContentsMargins(0, 0, 0, 0);
    Splitter1 = new QSplitter(Qt::Horizontal, SplashTab);
    Splitter1->setHandleWidth(10);
    Splitter1->setChildrenCollapsible(false);
    splashTabLayout->addWidget(Splitter1);

    SplashImageLayout = new QWidget;
    SplashImageLayout->setMinimumWidth(200);
    auto* splashImageLayout = new QVBoxLayout(SplashImageLayout);
    splashImageLayout->setContentsMargins(5, 5, 0, 5);
    Splitter2 = new QSplitter(Qt::Vertical, SplashImageLayout);
    Splitter2->setHandleWidth(10);
    Splitter2->setChildrenCollapsible(false);
    splashImageLayout->addWidget(Splitter2);

    // Main image group; the check box lies over it, outside the group.
    MainImageLayout = new QWidget;
    MainImageLayout->setMinimumHeight(121 + kMinimumViewerHeight);
    auto* mainImageLayout = new DockLayout(MainImageLayout, QSize(295, 325));
    MainImageLayout1 = new QWidget(MainImageLayout);
    mainImageLayout->addDocked(MainImageLayout1, DockLayout::Align::Client);
    UseMainImageChk = new QCheckBox(MainImageLayout);
    UseMainImageChk->setChecked(true);
    mainImageLayout->addFree(UseMainImageChk, QRect(5, 30, 191, 25));
    UseMainImageChk->raise();

    auto* mainGroupLayout = new DockLayout(MainImageLayout1, QSize(295, 325));
    Layout4 = new QWidget(MainImageLayout1);
    mainGroupLayout->addDocked(Layout4, DockLayout::Align::Top, 121);
    MainImageViewer = SourceViewer(MainImageLayout1);
    mainGroupLayout->addDocked(MainImageViewer, DockLayout::Align::Client);

    auto* headerLayout = new DockLayout(Layout4, QSize(295, 121));
    Rectangle1 = new TRectangle(QColor(0x98, 0xFB, 0x98), QColor(0x00, 0xFF, 0x00), 5, Layout4);
    headerLayout->addDocked(Rectangle1, DockLayout::Align::Top, 25);
    Label1 = TitleLabel(Rectangle1);
    MainMarginLabel = new QLabel(QStringLiteral("MainMargin"), Layout4);
    MainMarginLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    MainOpacityLabel = new QLabel(QStringLiteral("MainOpacity"), Layout4);
    MainOpacityLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The value labels are 81 wide by design; a wider font widens them and
    // shortens the sliders, so no language's label is ever cut.
    const int labelWidth = qMax(81, SliderLabelWidth(MainMarginLabel->fontMetrics()));
    const int sliderShift = labelWidth - 81;
    headerLayout->addFree(MainMarginLabel, QRect(5, 55, labelWidth, 30));
    headerLayout->addFree(MainOpacityLabel, QRect(5, 85, labelWidth, 30));
    MainMarginTrackBar = new TTrackBar(0, 99, 20, Layout4);
    headerLayout->addFree(MainMarginTrackBar, QRect(90 + sliderShift, 60, 200 - sliderShift, 20),
                          DockLayout::AnchorLeft | DockLayout::AnchorTop | DockLayout::AnchorRight);
    MainOpacityTrackBar = new TTrackBar(0, 100, 100, Layout4);
    headerLayout->addFree(MainOpacityTrackBar, QRect(90 + sliderShift, 90, 200 - sliderShift, 20),
                          DockLayout::AnchorLeft | DockLayout::AnchorTop | DockLayout::AnchorRight);

    AttachRipple(MainImageViewer, RippleEffect1, FloatAnimation1);

    // Background group.
    BackImageLayout = new QWidget;
    BackImageLayout->setMinimumHeight(65 + kMinimumViewerHeight);
    auto* backImageLayout = new DockLayout(BackImageLayout, QSize(295, 320));
    Layout5 = new QWidget(BackImageLayout);
    backImageLayout->addDocked(Layout5, DockLayout::Align::Top, 65);
    BackImageViewer = SourceViewer(BackImageLayout);
    backImageLayout->addDocked(BackImageViewer, DockLayout::Align::Client);
    auto* backHeaderLayout = new DockLayout(Layout5, QSize(295, 65));
    Rectangle2 = new TRectangle(QColor(0xDD, 0xA0, 0xDD), QColor(0xDB, 0x70, 0x93), 5, Layout5);
    backHeaderLayout->addDocked(Rectangle2, DockLayout::Align::Top, 25);
    Label2 = TitleLabel(Rectangle2);
    StretchBackImageChk = new QCheckBox(Layout5);
    StretchBackImageChk->setChecked(true);
    backHeaderLayout->addFree(StretchBackImageChk, QRect(5, 30, 186, 30));

    AttachRipple(BackImageViewer, RippleEffect2, FloatAnimation2);

    Splitter2->addWidget(MainImageLayout);
    Splitter2->addWidget(BackImageLayout);
    Splitter2->setSizes({325, 320});

    // Right side: title, export bar, target list, preview and progress.
    Layout2 = new QWidget;
    auto* rightLayout = new DockLayout(Layout2, QSize(643, 665));
    rightLayout->setContentsMargins(0, 5, 5, 0);
    Rectangle3 = new TRectangle(QColor(0xFF, 0xD7, 0x00), QColor(0xDA, 0xA5, 0x20), 5, Layout2);
    rightLayout->addDocked(Rectangle3, DockLayout::Align::Top, 25);
    Label3 = TitleLabel(Rectangle3);
    Layout7 = new QWidget(Layout2);
    rightLayout->addDocked(Layout7, DockLayout::Align::Top, 40);
    auto* exportBarLayout = new DockLayout(Layout7);
    exportBarLayout->setContentsMargins(5, 5, 5, 5);
    ExportButton = new QPushButton(Layout7);
    exportBarLayout->addDocked(ExportButton, DockLayout::Align::Left, 80);
    LangCB = new QComboBox(Layout7);
    exportBarLayout->addDocked(LangCB, DockLayout::Align::Right, 78);
    SizeListView = new QListWidget(Layout2);
    SizeListView->setSelectionMode(QAbstractItemView::SingleSelection);
    SizeListView->setUniformItemSizes(true);
    const int listWidth = SizeListWidth(SizeListView);
    rightLayout->addDocked(SizeListView, DockLayout::Align::Left, listWidth);
    Layout2->setMinimumWidth(listWidth + 160 + 5); // the list and a usable preview
    SplashImageViewer = new TImageViewer(Layout2);
    rightLayout->addDocked(SplashImageViewer, DockLayout::Align::Client);
    ExportProgressBar = new QProgressBar(Layout2);
    ExportProgressBar->setRange(0, 100);
    ExportProgressBar->setValue(0);
    ExportProgressBar->setTextVisible(false);
    rightLayout->addDocked(ExportProgressBar, DockLayout::Align::Bottom, 20);

    Splitter1->addWidget(SplashImageLayout);
    Splitter1->addWidget(Layout2);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({300, 643});

    // Size tab: the size text alone.
    SizeTab = new QWidget;
    MainTabControl->addTab(SizeTab, QString());
    SizeMemo = new QPlainTextEdit(SizeTab);
    SizeMemo->setPlainText(DefaultSizeLines().join(u'\n'));
    (new DockLayout(SizeTab))->addDocked(SizeMemo, DockLayout::Align::Client);

    MainImageViewer->SetBitmap(ToWorkingFormat(BuiltinMainImage()));
    BackImageViewer->SetBitmap(ToWorkingFormat(BuiltinBackgroundImage()));

    // Translated texts: each control's key is its design text.
    const auto bindText = [this](auto* control, const char* key) {
        Lang1.Bind(control, QString::fromUtf8(key), [control](const QString& text) { control->setText(text); });
    };
    const auto bindTab = [this](QWidget* page, const char* key) {
        Lang1.Bind(page, QString::fromUtf8(key), [this, page](const QString& text) {
            MainTabControl->setTabText(MainTabControl->indexOf(page), text);
        });
    };
    bindTab(SplashTab, "Splash");
    bindTab(SizeTab, "Size");
    bindText(ExportButton, "Export...");
    bindText(Label3, "Splash image");
    bindText(Label1, "Main image");
    bindText(Label2, "Background image");
    bindText(UseMainImageChk, "Show");
    bindText(StretchBackImageChk, "Stretch");
}

template <class Handler>
void TMainForm::Guarded(Handler&& handler) noexcept
{
    try {
        handler();
    } catch (...) {
        ReportError(std::current_exception());
    }
}

void TMainForm::ReportError(std::exception_ptr error) noexcept
{
    QString text;
    QString details;
    try {
        std::rethrow_exception(error);
    } catch (const SplashError& e) {
        text = e.message();
        details = e.details();
    } catch (const std::bad_alloc&) {
        text = QStringLiteral("Out of memory.");
    } catch (const std::exception& e) {
        text = QString::fromLocal8Bit(e.what());
    } catch (...) {
        text = QStringLiteral("An unknown error occurred.");
    }
    try {
        dialogs_->ShowError(this, text, details);
    } catch (...) {
        qCritical("%s", qPrintable(text));
    }
}

void TMainForm::WireEvents()
{
    // Every event goes through Guarded: an error ends its handler, is shown,
    // and never reaches the event loop.
    const auto on = [this](auto* sender, auto signal, auto handler) {
        connect(sender, signal, this, [this, handler](auto&&... args) {
            Guarded([&] { handler(args...); });
        });
    };
    on(MainTabControl, &QTabWidget::currentChanged, [this](int) { MainTabControlChange(); });
    on(SizeListView, &QListWidget::itemSelectionChanged, [this] { SizeListViewChange(); });
    on(MainMarginTrackBar, &TTrackBar::ValueChanged, [this](double) { SizeListViewChange(); });
    on(MainOpacityTrackBar, &TTrackBar::ValueChanged, [this](double) { SizeListViewChange(); });
    on(StretchBackImageChk, &QCheckBox::toggled, [this](bool) { SizeListViewChange(); });
    on(UseMainImageChk, &QCheckBox::toggled, [this](bool) { UseMainImageChkChange(); });
    on(ExportButton, &QPushButton::clicked, [this](bool) { ExportButtonClick(); });
    on(LangCB, &QComboBox::currentIndexChanged, [this](int) { LangCBChange(); });
    for (TImageViewer* viewer : {MainImageViewer, BackImageViewer, SplashImageViewer})
        on(viewer, &TImageViewer::Clicked, [this, viewer] { MainImageViewerClick(viewer); });
    on(MainImageViewer, &TImageViewer::DoubleClicked, [this] { MainImageViewerDblClick(); });
    on(BackImageViewer, &TImageViewer::DoubleClicked, [this] { BackImageViewerDblClick(); });
    for (TImageViewer* viewer : {MainImageViewer, BackImageViewer})
        on(viewer, &TImageViewer::DragOver,
           [this](const QStringList& files, bool* accept) { MainImageViewerDragOver(files, accept); });
    on(MainImageViewer, &TImageViewer::DragDrop,
       [this](const QStringList& files) { MainImageViewerDragDrop(files); });
    on(BackImageViewer, &TImageViewer::DragDrop,
       [this](const QStringList& files) { BackImageViewerDragDrop(files); });
    on(FloatAnimation1, &QAbstractAnimation::finished, [this] { FloatAnimation1Finish(); });
    on(FloatAnimation2, &QAbstractAnimation::finished, [this] { FloatAnimation2Finish(); });
    SplashImageLayout->installEventFilter(this);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == SplashImageLayout && event->type() == QEvent::Resize)
        Guarded([this] { SplashImageLayoutResize(); });
    return QWidget::eventFilter(watched, event);
}

void TMainForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    // The window is created once it is first laid out, so that its viewers
    // have their sizes when the pictures are fitted to them.
    if (!created_) {
        created_ = true;
        Guarded([this] { FormCreate(); });
    }
    Guarded([this] { FormShow(); });
}

void TMainForm::ApplyLanguage(const QString& name)
{
    Lang1.SetLang(name);
    // Qt's own texts (dialogs, message box buttons) in the same language.
    QCoreApplication::removeTranslator(&qtTranslator_);
    const QString section = Lang1.Resources().contains(name) ? name : QStringLiteral("en");
    if (section != u"en"
        && qtTranslator_.load(QStringLiteral("qtbase_") + section, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTranslator_);
}

void TMainForm::FormCreate()
{
    ApplyLanguage(userLocaleName_);
    QStringList languages;
    ListLanguages(Lang1, languages, false);
    ++langCBUpdating_;
    LangCB->clear();
    LangCB->addItems(languages);
    LangCB->setCurrentIndex(-1);
    --langCBUpdating_;

    MainTabControlChange();
    FitImageViewer(BackImageViewer);
    FitImageViewer(MainImageViewer);
}

void TMainForm::FormShow()
{
    ++langCBUpdating_;
    LangCB->setCurrentIndex(LangCB->findText(Lang1.Lang(), Qt::MatchExactly | Qt::MatchCaseSensitive));
    --langCBUpdating_;
}

void TMainForm::LangCBChange()
{
    if (langCBUpdating_ > 0)
        return;
    ApplyLanguage(LangCB->currentText());
    SizeListViewChange();
}

void TMainForm::MainTabControlChange()
{
    if (MainTabControl->currentWidget() != SplashTab)
        return;
    LoadSplashSizes();
    FillSizeList();
    if (SizeListView->count() == 0)
        return;
    {
        const QSignalBlocker quiet(SizeListView);
        SizeListView->setCurrentRow(0);
    }
    SizeListViewChange();
}

void TMainForm::LoadSplashSizes()
{
    // A text that does not parse leaves the list as it was, so the list and
    // its view never disagree.
    SplashAry_ = ParseSplashSizes(SizeMemo->toPlainText().split(u'\n'));
}

void TMainForm::FillSizeList()
{
    const QSignalBlocker quiet(SizeListView);
    SizeListView->setUpdatesEnabled(false);
    SizeListView->clear();
    for (qsizetype i = 0; i < SplashAry_.size(); ++i) {
        auto* item = new QListWidgetItem(SplashItemText(SplashAry_[i]));
        item->setData(kTagRole, int(i));
        item->setSizeHint(QSize(0, 24));
        SizeListView->addItem(item);
    }
    SizeListView->setUpdatesEnabled(true);
}

void TMainForm::SizeListViewChange()
{
    const QString separator = UserDecimalSeparator();
    MainMarginLabel->setText(
        FormatLabel(Lang1.LookUpText(QStringLiteral("MainMargin")), MainMarginTrackBar->Value(), separator));
    MainOpacityLabel->setText(
        FormatLabel(Lang1.LookUpText(QStringLiteral("MainOpacity")), MainOpacityTrackBar->Value(), separator));
    const QList<QListWidgetItem*> selected = SizeListView->selectedItems();
    if (!selected.isEmpty())
        RenderSplash(selected.first()->data(kTagRole).toInt());
}

void TMainForm::RenderSplash(int index)
{
    if (index < 0 || index >= SplashAry_.size())
        return;
    SplashPicture picture = compositor_.Render(SplashAry_[index], CurrentInputs());
    mainImageRect_ = picture.mainImageRect;
    ShowPreview(std::move(picture.image));
}

void TMainForm::UseMainImageChkChange()
{
    MainImageLayout1->setEnabled(UseMainImageChk->isChecked());
    SizeListViewChange();
}

void TMainForm::SplashImageLayoutResize()
{
    const int half = HalfSplit(SplashImageLayout->height());
    const int available = Splitter2->height() - Splitter2->handleWidth();
    Splitter2->setSizes({qMax(0, available - half), half});
}

SplashInputs TMainForm::CurrentInputs() const
{
    SplashInputs inputs;
    inputs.background = BackImageViewer->Bitmap();
    inputs.mainImage = MainImageViewer->Bitmap();
    inputs.stretchBackground = StretchBackImageChk->isChecked();
    inputs.showMainImage = UseMainImageChk->isChecked();
    inputs.marginPercent = MainMarginTrackBar->Value();
    inputs.opacityPercent = MainOpacityTrackBar->Value();
    return inputs;
}

void TMainForm::ShowPreview(QImage picture)
{
    SplashImageViewer->SetBitmap(std::move(picture));
    FitImageViewer(SplashImageViewer);
}

void TMainForm::SetExportProgress(qsizetype value, qsizetype maximum)
{
    // A bar whose maximum is not above its minimum would show Qt's busy
    // animation: one target shows a full bar, none an empty one.
    if (maximum <= 0) {
        ExportProgressBar->setRange(0, 1);
        ExportProgressBar->setValue(maximum == 0 ? 1 : 0);
        return;
    }
    ExportProgressBar->setRange(0, int(maximum));
    ExportProgressBar->setValue(int(value));
}

void TMainForm::ExportButtonClick()
{
    // The window handles events between targets; a second click on Export
    // meanwhile does not start an export inside the running one.
    if (exporting_)
        return;
    const std::optional<QString> folder = dialogs_->SelectDirectory(this);
    if (!folder)
        return;
    const QString output = WithTrailingDelimiter(*folder);

    // The export works on the list as it stood when it began: returning to
    // the Splash tab meanwhile rebuilds the window's list, not this one.
    const SplashAry targets = SplashAry_;
    const QScopedValueRollback running(exporting_, true);
    SetExportProgress(0, targets.size() - 1);

    ExportHooks hooks;
    hooks.beforeTarget = [this](qsizetype index, qsizetype count) {
        SetExportProgress(index, count - 1);
        QCoreApplication::processEvents();
    };
    hooks.inputs = [this] { return CurrentInputs(); };
    hooks.rendered = [this](const QImage& picture) { ShowPreview(picture); };
    // Files are written while later targets are rendered: a failure shows the
    // target that failed, as if the export had stopped right there.
    hooks.failed = [this, &targets](qsizetype index, const QImage& picture) {
        SetExportProgress(index, targets.size() - 1);
        if (!picture.isNull())
            ShowPreview(picture);
    };
    ExportSplashes(targets, output, compositor_, hooks);
    dialogs_->ShowMessage(this, ExportDoneMessage(output));
}

void TMainForm::MainImageViewerClick(TImageViewer* sender)
{
    FitImageViewer(sender);
}

void TMainForm::LoadImageInto(TImageViewer* viewer, const QString& path)
{
    viewer->SetBitmap(LoadPicture(path));
    if (viewer == MainImageViewer)
        compositor_.ReleaseCopies(); // nothing of the old logo stays behind
    FitImageViewer(viewer);
    SizeListViewChange();
}

void TMainForm::OpenPictures(const QString& mainImage, const QString& background)
{
    if (!mainImage.isEmpty())
        Guarded([&] { LoadImageInto(MainImageViewer, mainImage); });
    if (!background.isEmpty())
        Guarded([&] { LoadImageInto(BackImageViewer, background); });
}

void TMainForm::MainImageViewerDblClick()
{
    if (const auto file = dialogs_->OpenImageFile(this))
        LoadImageInto(MainImageViewer, *file);
}

void TMainForm::BackImageViewerDblClick()
{
    if (const auto file = dialogs_->OpenImageFile(this))
        LoadImageInto(BackImageViewer, *file);
}

void TMainForm::MainImageViewerDragOver(const QStringList& files, bool* accept)
{
    if (!files.isEmpty() && IsAcceptedImageFile(files.first()))
        *accept = true;
}

void TMainForm::StartRipple(TImageViewer* viewer, TRippleEffect* effect, TFloatAnimation* animation)
{
    effect->SetCenter(QPointF(viewer->width() / 2.0, viewer->height() / 2.0));
    effect->setEnabled(true);
    animation->SetEnabled(true);
}

void TMainForm::MainImageViewerDragDrop(const QStringList& files)
{
    if (files.isEmpty())
        return;
    LoadImageInto(MainImageViewer, files.first());
    StartRipple(MainImageViewer, RippleEffect1, FloatAnimation1);
}

void TMainForm::BackImageViewerDragDrop(const QStringList& files)
{
    if (files.isEmpty())
        return;
    LoadImageInto(BackImageViewer, files.first());
    StartRipple(BackImageViewer, RippleEffect2, FloatAnimation2);
}

void TMainForm::FloatAnimation1Finish()
{
    RippleEffect1->setEnabled(false);
    FloatAnimation1->SetEnabled(false);
}

void TMainForm::FloatAnimation2Finish()
{
    RippleEffect2->setEnabled(false);
    FloatAnimation2->SetEnabled(false);
}

} // namespace quorrin
