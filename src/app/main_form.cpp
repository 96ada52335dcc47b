#include "main_form.h"

#include "dock_layout.h"
#include "guides.h"
#include "image_files.h"
#include "image_viewer.h"
#include "keyboard_services.h"
#include "setup_file.h"
#include "label_format.h"
#include "locale_name.h"
#include "ripple_effect.h"
#include "splash_error.h"
#include "web.h"
#include "widgets.h"

#include <QAction>
#include <QPainter>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QLibraryInfo>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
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

constexpr QSize kMinimumWindow(640, 440);

} // namespace

TMainForm::TMainForm(std::unique_ptr<TDialogs> dialogs, const QString& userLocaleName, QWidget* parent)
    : QWidget(parent),
      Dialogs(dialogs ? std::move(dialogs) : std::make_unique<TQtDialogs>()),
      UserLocaleName(userLocaleName.isEmpty() ? GetUserLocaleName() : userLocaleName)
{
    QIcon icon;
    icon.addFile(QStringLiteral(":/app/quorrin-48.png"));
    icon.addFile(QStringLiteral(":/app/quorrin-256.png"));
    setWindowIcon(icon);

    auto* formLayout = new QVBoxLayout(this);
    formLayout->setContentsMargins(0, 0, 0, 0);
    MainTabControl = new QTabWidget(this);
    MainTabControl->setDocumentMode(true);
    formLayout->addWidget(MainTabControl);
    BuildWindowMenu(Menu, this, Lang1);
    formLayout->setMenuBar(Menu.MenuBar);
    BuildSplashPage(*this, MainTabControl, Lang1);
    BuildSizePage(*this, MainTabControl, Lang1);
    ExportFlow = std::make_unique<TExportFlow>(
        *Dialogs, ExportProgressBar,
        TExportFlow::Hooks{[this] { return CurrentInputs(); }, [this](QImage picture) { ShowPreview(std::move(picture)); },
                           [this] { return FormatCB->currentIndex() == 1 ? PictureFormat::Jpeg : PictureFormat::Png; },
                           [this] { return QualitySpin->value(); },
                           [this](const QString& key) { return Lang1.LookUpText(key); },
                           [this](bool running) {
                               ExportButton->setEnabled(!running);
                               CancelButton->setVisible(running);
                           }});
    WireEvents();
    UpdateTitle();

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

    // The window hears the on-screen keyboard's reports like every window.
    KeyboardSubscription = keyboard::PlatformServices::Instance().Messages().Subscribe(
        [this](const keyboard::TVKStateChangeMessage& message) { KeyboardShown = message.KeyboardVisible; });
}

TMainForm::~TMainForm()
{
    keyboard::PlatformServices::Instance().Messages().Unsubscribe(KeyboardSubscription);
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
    } catch (const ExportFailure& e) {
        text = e.message;
    } catch (const UsageError& e) {
        text = e.message;
    } catch (const std::bad_alloc&) {
        text = QStringLiteral("Out of memory.");
    } catch (const std::exception& e) {
        text = QString::fromLocal8Bit(e.what());
    } catch (...) {
        text = QStringLiteral("An unknown error occurred.");
    }
    try {
        Dialogs->ShowError(this, text, details);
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
            this->Guarded([&] { handler(args...); });
        });
    };
    on(MainTabControl, &QTabWidget::currentChanged, [this](int) { MainTabControlChange(); });
    on(SizeListView, &QListWidget::itemSelectionChanged, [this] { SizeListViewChange(); });
    on(MainMarginTrackBar, &TTrackBar::ValueChanged, [this](double) { SizeListViewChange(); });
    on(MainOpacityTrackBar, &TTrackBar::ValueChanged, [this](double) { SizeListViewChange(); });
    on(StretchBackImageChk, &QCheckBox::toggled, [this](bool) { SizeListViewChange(); });
    on(SmoothBackImageChk, &QCheckBox::toggled, [this](bool) { SizeListViewChange(); });
    on(UseMainImageChk, &QCheckBox::toggled, [this](bool) { UseMainImageChkChange(); });
    on(ExportButton, &QPushButton::clicked, [this](bool) { ExportButtonClick(); });
    on(CancelButton, &QPushButton::clicked, [this](bool) { ExportFlow->Cancel(); });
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
    // The menu's commands; their shortcuts are the actions'.
    on(Menu.OpenAction, &QAction::triggered, [this](bool) { OpenSetupClick(); });
    on(Menu.SaveAction, &QAction::triggered, [this](bool) { SaveSetupClick(); });
    on(Menu.SaveAsAction, &QAction::triggered, [this](bool) { SaveSetupAsClick(); });
    on(Menu.ExportAction, &QAction::triggered, [this](bool) { ExportButtonClick(); });
    on(Menu.ExportProjectAction, &QAction::triggered, [this](bool) { ExportIntoProject(); });
    on(Menu.QuitAction, &QAction::triggered, [this](bool) { close(); });
    on(Menu.HelpAction, &QAction::triggered, [this](bool) { ShowHelp(); });
    on(Menu.RecentMenu, &QMenu::aboutToShow, [this] { RecentMenuShow(); });
    on(TargetsCB, &QComboBox::currentIndexChanged, [this](int) { TargetsCBChange(); });
    on(AppearanceCB, &QComboBox::currentIndexChanged, [this](int) { AppearanceCBChange(); });
    on(BackColorButton, &QPushButton::clicked, [this](bool) { BackColorButtonClick(); });
    on(PlatformButton, &QPushButton::clicked, [this](bool) { PlatformButtonClick(); });
    on(IconsChk, &QCheckBox::toggled, [this](bool) {
        MarkChanged();
        PresetItems.clear(); // the icons join the list or leave it
        MainTabControlChange();
    });
    on(ResetMainAction, &QAction::triggered, [this](bool) { ResetPicture(MainImageViewer); });
    on(ResetBackAction, &QAction::triggered, [this](bool) { ResetPicture(BackImageViewer); });
    // What the setup holds: a change marks the title.
    for (TTrackBar* slider : {MainMarginTrackBar, MainOpacityTrackBar})
        connect(slider, &TTrackBar::ValueChanged, this, [this] { MarkChanged(); });
    for (QCheckBox* box : {UseMainImageChk, StretchBackImageChk, SmoothBackImageChk})
        connect(box, &QCheckBox::toggled, this, [this] { MarkChanged(); });
    connect(SizeMemo, &QPlainTextEdit::textChanged, this, [this] { MarkChanged(); });
    connect(FormatCB, &QComboBox::currentIndexChanged, this, [this] { MarkChanged(); });
    connect(QualitySpin, &QSpinBox::valueChanged, this, [this] { MarkChanged(); });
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
    if (!Created) {
        Created = true;
        Guarded([this] { FormCreate(); });
    }
    Guarded([this] { FormShow(); });
}

void TMainForm::ApplyLanguage(const QString& name)
{
    Lang1.SetLang(name);
    // Qt's own texts (dialogs, message box buttons) in the same language.
    QCoreApplication::removeTranslator(&QtTranslator);
    const QString section = Lang1.Resources().contains(name) ? name : QStringLiteral("en");
    if (section != u"en"
        && QtTranslator.load(QStringLiteral("qtbase_") + section, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&QtTranslator);
}

void TMainForm::FormCreate()
{
    ApplyLanguage(UserLocaleName);
    QStringList languages;
    ListLanguages(Lang1, languages, false);
    ++LangCBUpdating;
    LangCB->clear();
    LangCB->addItems(languages);
    LangCB->setCurrentIndex(-1);
    --LangCBUpdating;

    MainTabControlChange();
    FitImageViewer(BackImageViewer);
    FitImageViewer(MainImageViewer);
}

void TMainForm::FormShow()
{
    ++LangCBUpdating;
    LangCB->setCurrentIndex(LangCB->findText(Lang1.Lang(), Qt::MatchExactly | Qt::MatchCaseSensitive));
    --LangCBUpdating;
}

void TMainForm::LangCBChange()
{
    if (LangCBUpdating > 0)
        return;
    ApplyLanguage(LangCB->currentText());
    SizeListViewChange();
}

void TMainForm::MainTabControlChange()
{
    if (MainTabControl->currentWidget() != SplashTab)
        return;
    if (ShowsPreset()) {
        SizeNoteLabel->hide();
        RefreshPresetPreview();
        return;
    }
    SetListWidth(SizeListWidth);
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
    const QStringList lines = SizeMemo->toPlainText().split(u'\n');
    SplashAry = ParseSplashSizes(lines);
    SkippedLines = SkippedSizeLines(lines);
    ShowSizeNote();
}

void TMainForm::ShowSizeNote()
{
    SizeNoteLabel->setVisible(!SkippedLines.isEmpty());
    if (SkippedLines.isEmpty())
        return;
    QStringList numbers;
    QStringList details;
    for (const SkippedSizeLine& skipped : SkippedLines) {
        numbers << QString::number(skipped.line);
        QString detail = Lang1.LookUpText(QStringLiteral("SkippedLine")).arg(skipped.line).arg(skipped.text.left(60));
        if (!skipped.wouldRead.isEmpty())
            detail += QStringLiteral(" → ") + skipped.wouldRead;
        details << detail;
    }
    SizeNoteLabel->setText(Lang1.LookUpText(QStringLiteral("SkippedLines")).arg(numbers.join(QStringLiteral(", "))));
    SizeNoteLabel->setToolTip(Lang1.LookUpText(QStringLiteral("SkippedLinesHint")) + u'\n' + details.join(u'\n'));
}

void TMainForm::FillSizeList()
{
    const QSignalBlocker quiet(SizeListView);
    SizeListView->setUpdatesEnabled(false);
    SizeListView->clear();
    for (qsizetype i = 0; i < SplashAry.size(); ++i) {
        auto* item = new QListWidgetItem(SplashItemText(SplashAry[i]));
        item->setData(kTagRole, int(i));
        item->setSizeHint(QSize(0, 24));
        SizeListView->addItem(item);
    }
    SizeListView->setUpdatesEnabled(true);
}

void TMainForm::ShowSliderLabels()
{
    const QString separator = UserDecimalSeparator();
    MainMarginLabel->setText(
        FormatLabel(Lang1.LookUpText(QStringLiteral("MainMargin")), MainMarginTrackBar->Value(), separator));
    MainOpacityLabel->setText(
        FormatLabel(Lang1.LookUpText(QStringLiteral("MainOpacity")), MainOpacityTrackBar->Value(), separator));
}

void TMainForm::SizeListViewChange()
{
    ShowSizeNote(); // in the current language
    ShowSliderLabels();
    if (ShowsPreset() && MainTabControl->currentWidget() == SplashTab) {
        RefreshPresetPreview(); // renders the selected picture
        return;
    }
    const QList<QListWidgetItem*> selected = SizeListView->selectedItems();
    if (!selected.isEmpty())
        RenderSplash(selected.first()->data(kTagRole).toInt());
}

void TMainForm::RenderSplash(int index)
{
    if (ShowsPreset()) {
        if (index < 0 || index >= PresetItems.size() || PresetInputSets.isEmpty())
            return;
        const ExportItem& item = PresetItems[index];
        const int set = std::clamp(item.inputSet, 0, int(PresetInputSets.size()) - 1);
        SplashPicture picture = Compositor.Render(item.target, PresetInputSets[set]);
        LastMainImageRect = picture.mainImageRect;
        if (item.inputSet == kAdaptiveForeground && kAdaptiveBackground < PresetInputSets.size()) {
            // The foreground as a launcher shows it: over the background.
            QImage both = SplashCompositor().Render(item.target, PresetInputSets[kAdaptiveBackground]).image;
            QPainter painter(&both);
            painter.drawImage(0, 0, picture.image);
            painter.end();
            picture.image = both;
        }
        if (IsAndroidIcon(item)) // as the phone shows it, not on a checkerboard
            picture.image = AndroidIconAsShown(picture.image, AndroidScreenColour(IsDarkInputSet(item.inputSet)),
                                               AndroidIconCircleColour(IsDarkInputSet(item.inputSet)));
        ShowPreview(std::move(picture.image));
        SplashImageViewer->SetOverlay(
            PictureGuides(item, KeptOptions.contains(QStringLiteral("icon-background-color"))));
        return;
    }
    if (index < 0 || index >= SplashAry.size())
        return;
    SplashPicture picture = Compositor.Render(SplashAry[index], CurrentInputs());
    LastMainImageRect = picture.mainImageRect;
    ShowPreview(std::move(picture.image));
    SplashImageViewer->SetOverlay({});
}

QColor TMainForm::AndroidScreenColour(bool dark) const
{
    if (const std::optional<QColor> colour = PictureSets.BackgroundColour(dark))
        return *colour;
    return BorderColour(PictureSets.Background(dark)); // as the colours file takes it
}

std::optional<QColor> TMainForm::AndroidIconCircleColour(bool dark) const
{
    const QString key = QStringLiteral("icon-background-color");
    const QString name = dark && KeptOptions.contains(QStringLiteral("dark-") + key) ? QStringLiteral("dark-") + key : key;
    if (!KeptOptions.contains(name))
        return std::nullopt;
    try {
        return Colour(KeptOptions, name);
    } catch (const UsageError&) {
        return std::nullopt;
    }
}

void TMainForm::SetListWidth(int width)
{
    static_cast<DockLayout*>(Layout2->layout())->setExtent(SizeListView, width);
}

bool TMainForm::ShowsPreset() const
{
    return TargetsCB->currentIndex() > int(TargetChoice::SizeList);
}

bool TMainForm::ShowingDark() const
{
    return AppearanceCB->currentIndex() == 1;
}

void TMainForm::RefreshPresetPreview()
{
    PictureMap pictures;
    const Options options = SetupOptions(&pictures);
    const ExportPlan plan = PlanExport(options, pictures);
    // The appearance shown: the light pictures, or the dark ones where the
    // tree has them.
    const bool dark = ShowingDark() && plan.withDark;
    QList<ExportItem> items;
    for (const ExportItem& item : plan.items)
        if (IsDarkInputSet(item.inputSet) == dark)
            items << item;
    PresetInputSets = plan.inputSets;
    const bool samePaths = RelativePaths(items) == RelativePaths(PresetItems);
    PresetItems = items;
    if (!samePaths) {
        const QList<QListWidgetItem*> selected = SizeListView->selectedItems();
        const QString was = selected.isEmpty() ? QString() : selected.first()->text();
        const QSignalBlocker quiet(SizeListView);
        SizeListView->clear();
        int widest = 0;
        for (qsizetype i = 0; i < PresetItems.size(); ++i) {
            const QString path = QDir::toNativeSeparators(PresetItems[i].relativePath);
            widest = qMax(widest, SizeListView->fontMetrics().horizontalAdvance(path));
            // A web start-up picture names the devices it is for.
            const QString devices = AppleScreenDevices(PresetItems[i].relativePath).join(QStringLiteral(", "));
            auto* item = new QListWidgetItem(devices.isEmpty() ? path : path + QStringLiteral("  \u2014  ") + devices);
            item->setData(kTagRole, int(i));
            item->setToolTip(path + u'\n' + SplashItemText(PresetItems[i].target)
                             + (devices.isEmpty() ? QString() : u'\n' + devices));
            SizeListView->addItem(item);
        }
        // The list widens for the paths, up to half the right side.
        const int chrome = 2 * SizeListView->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 12;
        SetListWidth(std::clamp(widest + chrome, SizeListWidth, qMax(SizeListWidth, Layout2->width() / 2)));
        const QList<QListWidgetItem*> same = SizeListView->findItems(was, Qt::MatchExactly);
        SizeListView->setCurrentRow(same.isEmpty() ? 0 : SizeListView->row(same.first()));
    }
    const QList<QListWidgetItem*> selected = SizeListView->selectedItems();
    if (!selected.isEmpty())
        RenderSplash(selected.first()->data(kTagRole).toInt());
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
    inputs.background = PictureSets.Background(ShowingDark());
    inputs.mainImage = PictureSets.MainImage(ShowingDark());
    inputs.stretchBackground = StretchBackImageChk->isChecked();
    inputs.smoothBackground = SmoothBackImageChk->isChecked();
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

void TMainForm::ExportButtonClick()
{
    std::optional<QString> folder;
    if (ShowsPreset() || PictureSets.HasDark()) {
        folder = ExportFlow->RunPlan(
            this, ExportFolder,
            [this](const QString& chosen) {
                PictureMap pictures;
                const Options options = SetupOptions(&pictures);
                ExportPlan plan = PlanExport(options, pictures);
                plan.folder = chosen;
                return plan;
            },
            Compositor);
    } else {
        // The size list goes target by target, as the window shows them,
        // with the window's settings as they are at each.
        folder = ExportFlow->Run(this, ExportFolder, SplashAry, Compositor);
    }
    if (folder && QDir::cleanPath(*folder) != QDir::cleanPath(ExportFolder)) {
        ExportFolder = QDir::cleanPath(*folder);
        MarkChanged();
    }
}

void TMainForm::ShowHelp()
{
    Dialogs->ShowMessage(this, Lang1.LookUpText(QStringLiteral("HelpText")));
}

void TMainForm::MainImageViewerClick(TImageViewer* sender)
{
    FitImageViewer(sender);
}

void TMainForm::LoadImageInto(TImageViewer* viewer, const QString& path)
{
    QImage picture = LoadPicture(path);
    TPictureSet& set = PictureSets.Set(ShowingDark());
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (viewer == MainImageViewer) {
        set.Main = std::move(picture);
        set.MainPath = absolute;
        Compositor.ReleaseCopies(); // nothing of the old logo stays behind
    } else {
        set.Back = std::move(picture);
        set.BackPath = absolute;
        set.BackColor.reset(); // a picture replaces the plain colour
    }
    MarkChanged();
    ShowSourcePicture(viewer);
    SizeListViewChange();
}

void TMainForm::ShowSourcePicture(TImageViewer* viewer)
{
    const bool dark = ShowingDark();
    if (viewer == MainImageViewer) {
        MainImageViewer->SetBitmap(PictureSets.MainImage(dark));
    } else if (const std::optional<QColor> colour = PictureSets.BackgroundColour(dark)) {
        QImage swatch(64, 64, QImage::Format_ARGB32_Premultiplied); // a plain colour, large enough to see
        swatch.fill(*colour);
        BackImageViewer->SetBitmap(swatch);
    } else {
        BackImageViewer->SetBitmap(PictureSets.Background(dark));
    }
    FitImageViewer(viewer);
}

void TMainForm::ShowSourcePictures()
{
    ShowSourcePicture(MainImageViewer);
    ShowSourcePicture(BackImageViewer);
}

void TMainForm::ResetPicture(TImageViewer* viewer)
{
    const bool dark = ShowingDark();
    TPictureSet& set = PictureSets.Set(dark);
    const TPictureSets defaults;
    if (viewer == MainImageViewer) {
        set.Main = dark ? QImage() : defaults.Light.Main; // the dark set then shows the light one's
        set.MainPath.clear();
        Compositor.ReleaseCopies();
    } else {
        set.Back = dark ? QImage() : defaults.Light.Back;
        set.BackPath.clear();
        set.BackColor.reset();
    }
    MarkChanged();
    ShowSourcePicture(viewer);
    SizeListViewChange();
}

void TMainForm::TargetsCBChange()
{
    MarkChanged();
    PlatformButton->setVisible(ShowsPreset());
    IconsChk->setVisible(ShowsPreset());
    PresetItems.clear();
    SplashImageViewer->SetOverlay({});
    MainTabControlChange();
}

void TMainForm::AppearanceCBChange()
{
    ShowSourcePictures();
    PresetItems.clear(); // the list shows the other set's paths
    MainTabControlChange();
}

void TMainForm::BackColorButtonClick()
{
    const bool dark = ShowingDark();
    const QColor initial = PictureSets.BackgroundColour(dark).value_or(Qt::white);
    const std::optional<QColor> colour = Dialogs->ChooseColour(this, initial);
    if (!colour)
        return;
    PictureSets.Set(dark).BackColor = *colour;
    MarkChanged();
    ShowSourcePicture(BackImageViewer);
    SizeListViewChange();
}

void TMainForm::OpenPictures(const QString& mainImage, const QString& background, const QStringList& leftOut)
{
    if (!mainImage.isEmpty())
        Guarded([&] { LoadImageInto(MainImageViewer, mainImage); });
    if (!background.isEmpty())
        Guarded([&] { LoadImageInto(BackImageViewer, background); });
    if (!leftOut.isEmpty()) {
        QStringList names;
        for (const QString& file : leftOut)
            names << QDir::toNativeSeparators(file);
        Dialogs->ShowMessage(this, Lang1.LookUpText(QStringLiteral("LeftOutFiles")) + u'\n' + names.join(u'\n'));
    }
}

void TMainForm::MainImageViewerDblClick()
{
    if (const auto file = Dialogs->OpenImageFile(this))
        LoadImageInto(MainImageViewer, *file);
}

void TMainForm::BackImageViewerDblClick()
{
    if (const auto file = Dialogs->OpenImageFile(this))
        LoadImageInto(BackImageViewer, *file);
}

void TMainForm::MainImageViewerDragOver(const QStringList& files, bool* accept)
{
    if (!files.isEmpty() && (IsAcceptedImageFile(files.first()) || IsSetupFile(files.first())))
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
    if (IsSetupFile(files.first())) { // a setup dropped anywhere opens
        OpenSetup(files.first());
        return;
    }
    LoadImageInto(MainImageViewer, files.first());
    StartRipple(MainImageViewer, RippleEffect1, FloatAnimation1);
}

void TMainForm::BackImageViewerDragDrop(const QStringList& files)
{
    if (files.isEmpty())
        return;
    if (IsSetupFile(files.first())) {
        OpenSetup(files.first());
        return;
    }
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
