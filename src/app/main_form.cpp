/*
 * Builds the main window, turns its controls' signals into handlers, and keeps the preview in step
 * with the settings. Most changes of a setting end in SizeListViewChange, which renews the notes
 * and labels and then renders either the selected line of the size list or, with a platform
 * chosen, the preset's picture. CurrentInputs gathers the controls into one value that serves both
 * the preview and the export by size list. Start-up has two stages: the constructor creates and
 * connects the widgets, and the first show sets the language and fills the list, because fitting
 * pictures needs viewers that are already laid out.
 */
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
#include <QProgressBar>
#include <QScrollArea>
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

// The height each image group gets when the left column is height units high.
int HalfSplit(double height)
{
    // Truncated, so an odd height loses its half unit: 401 gives 200.
    return int(std::trunc(height / 2));
}

// The constructor lowers this on a screen that cannot hold it.
constexpr QSize kMinimumWindow(640, 440);

} // namespace

// A null dialogs gets the Qt dialogs, and an empty locale name the user's own. The order of the
// body matters: the pages are built before ExportFlow, which is handed the progress bar, and
// before WireEvents, which connects to their controls. No language is set and no list filled here;
// FormCreate does that at the first show.
TMainForm::TMainForm(std::unique_ptr<TDialogs> dialogs, const QString& userLocaleName, QWidget* parent)
    : QWidget(parent),
      Dialogs(dialogs ? std::move(dialogs) : std::make_unique<TQtDialogs>()),
      UserLocaleName(userLocaleName.isEmpty() ? GetUserLocaleName() : userLocaleName)
{
    // One icon with two sizes lets Qt take the one that suits the place it is shown in.
    QIcon icon;
    icon.addFile(QStringLiteral(":/app/quorrin-48.png"));
    icon.addFile(QStringLiteral(":/app/quorrin-256.png"));
    setWindowIcon(icon);

    auto* formLayout = new QVBoxLayout(this);
    formLayout->setContentsMargins(0, 0, 0, 0);
    MainTabControl = new QTabWidget(this);
    MainTabControl->setDocumentMode(true);
    // On a screen smaller than the controls need (a small one, or one
    // scaled up), the window scrolls: every control and the progress line
    // can still be reached.
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The tabs grow with the window; scroll bars appear once the view is smaller than the tabs'
    // minimum size.
    scroll->setWidgetResizable(true);
    scroll->setWidget(MainTabControl);
    formLayout->addWidget(scroll);
    BuildWindowMenu(Menu, this, Lang1);
    // Set on the outer layout, the menu bar stays above the scroll area and does not scroll away
    // with the controls.
    formLayout->setMenuBar(Menu.MenuBar);
    BuildSplashPage(*this, MainTabControl, Lang1);
    BuildSizePage(*this, MainTabControl, Lang1);
    // The hooks read the controls when they are called, not now, so the flow follows the window's
    // current settings. Row 1 of FormatCB means JPEG; any other row, or no selection (-1), means
    // PNG.
    ExportFlow = std::make_unique<TExportFlow>(
        *Dialogs, ExportProgressBar,
        TExportFlow::Hooks{[this] { return CurrentInputs(); }, [this](QImage picture) { ShowPreview(std::move(picture)); },
                           [this] { return FormatCB->currentIndex() == 1 ? PictureFormat::Jpeg : PictureFormat::Png; },
                           [this] { return QualitySpin->value(); },
                           [this](const QString& key) { return Lang1.LookUpText(key); },
                           [this](bool running) { ShowExporting(running); },
                           [this] { return ShowsPreset() ? Preview.Warnings() : QStringList(); }});
    WireEvents();
    connect(&Setup, &TSetupModel::changed, this, &TMainForm::UpdateTitle);
    // The signal reports later changes only, so the first title is set by hand.
    UpdateTitle();

    resize(953, 691);
    // Small enough for a laptop beside another window, large enough that
    // every control keeps room to be used.
    setMinimumSize(kMinimumWindow);
    // A screen smaller than the designed window (or one scaled up) gets a
    // window that fits it, never a minimum larger than the screen.
    if (const QScreen* display = screen()) {
        // For example, 800 x 480 available leaves 784 x 432 here: the minimum becomes 640 x 432,
        // and the window shrinks from 953 x 691 to 784 x 432. The minimum is lowered before the
        // resize, which reads it back and could not go below it.
        const QSize available = display->availableGeometry().size() - QSize(16, 48);
        setMinimumSize(kMinimumWindow.boundedTo(available));
        resize(size().boundedTo(available).expandedTo(minimumSize()));
    }

    // The window hears the on-screen keyboard's reports like every window.
    KeyboardSubscription = keyboard::PlatformServices::Instance().Messages().Subscribe(
        [this](const keyboard::TVKStateChangeMessage& message) { KeyboardShown = message.KeyboardVisible; });
}

TMainForm::~TMainForm()
{
    // The subscribed handler writes to KeyboardShown through this, so it has to go before the
    // window does; a later message would reach a destroyed object.
    keyboard::PlatformServices::Instance().Messages().Unsubscribe(KeyboardSubscription);
}

// Rethrows the stored exception to sort it by type and shows it in a dialog. Being noexcept, it
// must let nothing escape, or the program would terminate.
void TMainForm::ReportError(std::exception_ptr error) noexcept
{
    QString text;
    QString details;
    try {
        std::rethrow_exception(error);
    } catch (const SplashError& e) {
        text = ErrorHeadline(e);
        details = e.details();
    } catch (const std::bad_alloc&) {
        // Caught ahead of std::exception, its base class, which would otherwise take it and show
        // the library's own wording.
        text = QStringLiteral("Out of memory.");
    } catch (const std::exception& e) {
        text = QString::fromLocal8Bit(e.what());
    } catch (...) {
        text = QStringLiteral("An unknown error occurred.");
    }
    try {
        Dialogs->ShowError(this, text, details);
    } catch (...) {
        // When showing the dialog fails as well, the headline still reaches Qt's log.
        qCritical("%s", qPrintable(text));
    }
}

// Connects every control once, after the pages and the menu exist. Qt calls the slots of one
// signal in the order they were connected, so a moved slider first refreshes the preview and then
// marks the setup as changed.
void TMainForm::WireEvents()
{
    // Every event goes through Guarded: an error ends its handler, is shown,
    // and never reaches the event loop.
    const auto on = [this](auto* sender, auto signal, auto handler) {
        // The handler is copied into the slot because on's parameter is gone when on returns.
        // Passing this as the context ends the connection along with the window.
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
    on(TrimMainImageChk, &QCheckBox::toggled, [this](bool) { SizeListViewChange(); });
    on(UseMainImageChk, &QCheckBox::toggled, [this](bool) { UseMainImageChkChange(); });
    on(ExportButton, &QPushButton::clicked, [this](bool) { ExportButtonClick(); });
    // One button serves both kinds of export: a running project export takes the request,
    // otherwise ExportFlow does. ExportFlow only notes it and stops after the file being made.
    on(CancelButton, &QPushButton::clicked, [this](bool) {
        if (ProjectRun->Running())
            ProjectRun->Cancel();
        else
            ExportFlow->Cancel();
    });
    on(LangCB, &QComboBox::currentIndexChanged, [this](int) { LangCBChange(); });
    // The viewer is captured by value, since the loop variable does not outlive the loop and the
    // handler needs to know which picture was clicked.
    for (TImageViewer* viewer : {MainImageViewer, BackImageViewer, SplashImageViewer})
        on(viewer, &TImageViewer::Clicked, [this, viewer] { MainImageViewerClick(viewer); });
    on(MainImageViewer, &TImageViewer::DoubleClicked, [this] { MainImageViewerDblClick(); });
    on(BackImageViewer, &TImageViewer::DoubleClicked, [this] { BackImageViewerDblClick(); });
    // Only the two source pictures take dropped files; the preview shows a result and is left out.
    for (TImageViewer* viewer : {MainImageViewer, BackImageViewer})
        on(viewer, &TImageViewer::DragOver,
           [this](const QStringList& files, bool* accept) { MainImageViewerDragOver(files, accept); });
    on(MainImageViewer, &TImageViewer::DragDrop,
       [this](const QStringList& files) { MainImageViewerDragDrop(files); });
    on(BackImageViewer, &TImageViewer::DragDrop,
       [this](const QStringList& files) { BackImageViewerDragDrop(files); });
    // The menu's commands; their shortcuts are the actions'.
    on(Menu.NewAction, &QAction::triggered, [this](bool) { NewSetupClick(); });
    on(Menu.OpenAction, &QAction::triggered, [this](bool) { OpenSetupClick(); });
    on(Menu.OpenMainAction, &QAction::triggered, [this](bool) { MainImageViewerDblClick(); });
    on(Menu.OpenBackAction, &QAction::triggered, [this](bool) { BackImageViewerDblClick(); });
    on(Menu.AboutAction, &QAction::triggered, [this](bool) { ShowAbout(); });
    on(Menu.SaveAction, &QAction::triggered, [this](bool) { SaveSetupClick(); });
    on(Menu.SaveAsAction, &QAction::triggered, [this](bool) { SaveSetupAsClick(); });
    on(Menu.ExportAction, &QAction::triggered, [this](bool) { ExportButtonClick(); });
    on(Menu.ExportProjectAction, &QAction::triggered, [this](bool) { ExportIntoProject(); });
    on(Menu.CheckProjectAction, &QAction::triggered, [this](bool) { CheckProjectClick(); });
    on(Menu.RemoveProjectAction, &QAction::triggered, [this](bool) { RemoveFromProjectClick(); });
    on(Menu.QuitAction, &QAction::triggered, [this](bool) { close(); });
    on(Menu.HelpAction, &QAction::triggered, [this](bool) { ShowHelp(); });
    on(Menu.RecentMenu, &QMenu::aboutToShow, [this] { RecentMenuShow(); });
    on(TargetsCB, &QComboBox::currentIndexChanged, [this](int) { TargetsCBChange(); });
    on(AppearanceCB, &QComboBox::currentIndexChanged, [this](int) { AppearanceCBChange(); });
    on(BackColorButton, &QPushButton::clicked, [this](bool) { BackColorButtonClick(); });
    on(PlatformButton, &QPushButton::clicked, [this](bool) { PlatformButtonClick(); });
    // Remembers the width the user drags to; main.cpp stores it on quit and hands it back at the
    // next start.
    on(ListSplitter, &QSplitter::splitterMoved, [this](int, int) { UserListWidth = ListSplitter->sizes().value(0); });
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
    for (QCheckBox* box : {UseMainImageChk, StretchBackImageChk, SmoothBackImageChk, TrimMainImageChk})
        connect(box, &QCheckBox::toggled, this, [this] { MarkChanged(); });
    // This signal and the next two also fire when code sets the value, not just when the user
    // does, so filling these controls reaches MarkChanged too.
    connect(SizeMemo, &QPlainTextEdit::textChanged, this, [this] { MarkChanged(); });
    connect(FormatCB, &QComboBox::currentIndexChanged, this, [this] { MarkChanged(); });
    connect(QualitySpin, &QSpinBox::valueChanged, this, [this] { MarkChanged(); });
    on(FloatAnimation1, &QAbstractAnimation::finished, [this] { FloatAnimation1Finish(); });
    on(FloatAnimation2, &QAbstractAnimation::finished, [this] { FloatAnimation2Finish(); });
    // The filter lets the window react to the layout's resize without a widget class of its own
    // for it.
    SplashImageLayout->installEventFilter(this);
}

// Only looks on: the event is passed to the base class and not consumed, so the layout still
// handles its own resize.
bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == SplashImageLayout && event->type() == QEvent::Resize)
        Guarded([this] { SplashImageLayoutResize(); });
    return QWidget::eventFilter(watched, event);
}

// Spontaneous show events come from the window system, such as a return from the minimised state,
// and need no work. show() delivers its event before it returns, so main.cpp can open a setup
// right after it and find FormCreate already run.
void TMainForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    // The window is created once it is first laid out, so that its viewers
    // have their sizes when the pictures are fitted to them.
    if (!Created) {
        // Set before the call, so that FormCreate is not repeated when it fails or when the window
        // is shown again.
        Created = true;
        Guarded([this] { FormCreate(); });
    }
    // Guarded apart from FormCreate, so it runs even after an error there.
    Guarded([this] { FormShow(); });
}

void TMainForm::ApplyLanguage(const QString& name)
{
    // Dialogs of another type, handed to the constructor, have no such filter and are left alone.
    if (auto* dialogs = dynamic_cast<TQtDialogs*>(Dialogs.get())) {
        QStringList patterns;
        for (const QString& extension : ReadableExtensions())
            patterns << QStringLiteral("*.") + extension;
        dialogs->pictureFilter = QStringLiteral("%1 (%2);;%3 (*)")
                                     .arg(Lang1.LookUpText(QStringLiteral("Pictures")), patterns.join(u' '),
                                          Lang1.LookUpText(QStringLiteral("All files")));
    }
    Lang1.SetLang(name);
    // Qt's own texts (dialogs, message box buttons) in the same language.
    QCoreApplication::removeTranslator(&QtTranslator);
    // A language without a section of its own counts as English, which is Qt's built-in wording
    // and needs no file. For "de" the file sought is qtbase_de. The old translator is already
    // removed, so a failed load leaves Qt's texts in English and not in the previous language.
    const QString section = Lang1.Resources().contains(name) ? name : QStringLiteral("en");
    if (section != u"en"
        && QtTranslator.load(QStringLiteral("qtbase_") + section, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&QtTranslator);
}

// The language comes first, because the notes and labels made below are looked up in it.
void TMainForm::FormCreate()
{
    ApplyLanguage(UserLocaleName);
    QStringList languages;
    ListLanguages(Lang1, languages, false);
    // Adding items to an empty combo box selects the first, and the signal would make LangCBChange
    // switch to that language. The count holds it off until the box is filled.
    ++LangCBUpdating;
    LangCB->clear();
    LangCB->addItems(languages);
    // Nothing is selected yet; FormShow picks the current language.
    LangCB->setCurrentIndex(-1);
    --LangCBUpdating;

    // No tab change is signalled for the page shown at the start, so its content is loaded by
    // hand.
    MainTabControlChange();
    FitImageViewer(BackImageViewer);
    FitImageViewer(MainImageViewer);
}

void TMainForm::FormShow()
{
    ++LangCBUpdating;
    // findText gives -1 for a language that is not in the list, which leaves the box without a
    // selection.
    LangCB->setCurrentIndex(LangCB->findText(Lang1.Lang(), Qt::MatchExactly | Qt::MatchCaseSensitive));
    --LangCBUpdating;
}

void TMainForm::LangCBChange()
{
    // Above zero while FormCreate or FormShow fills the box: that is no choice of the user's.
    if (LangCBUpdating > 0)
        return;
    ApplyLanguage(LangCB->currentText());
    UpdateFormatControls(); // its tooltip's reason in the new language
    ShowColourOnButton();
    // Renews the size note, the slider labels and the picture's legend in the new language.
    SizeListViewChange();
}

void TMainForm::MainTabControlChange()
{
    // The size text is parsed on the way back to the Splash tab, not at each key typed on the
    // other one.
    if (MainTabControl->currentWidget() != SplashTab)
        return;
    if (ShowsPreset()) {
        ShowSizeNote(); // no skipped lines with a platform; the dark note may stand
        SizeListView->setUniformItemSizes(false); // a web picture's devices take a second line
        RefreshPresetPreview();
        return;
    }
    SizeListView->setUniformItemSizes(true); // fast for a long size list
    SetListWidth(SizeListWidth);
    LoadSplashSizes();
    FillSizeList();
    // FillSizeList has already emptied the preview.
    if (SizeListView->count() == 0)
        return;
    {
        // Quiet, because selecting the row would render the picture once by signal and again by
        // the call below.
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
    // An error leaves before the assignment, so SplashAry, SkippedLines and the note stay as the
    // last good text made them, and the caller does not get to refill the list.
    SplashAry = ParseSplashSizes(lines);
    SkippedLines = SkippedSizeLines(lines);
    ShowSizeNote();
}

// One label carries two messages, and the dark note wins over the skipped lines. Called again at
// each refresh, so the words follow the language and the mode.
void TMainForm::ShowSizeNote()
{
    // The Size tab says when its text is not used, and why.
    SizeTabNote->setVisible(ShowsPreset());
    if (ShowsPreset())
        SizeTabNote->setText(Lang1.LookUpText(QStringLiteral("SizeTabUnused")).arg(TargetsCB->currentText()));
    // Dark without a dark set shows the light pictures: said, with how to give dark ones.
    if (ShowingDark() && !PictureSets.HasDark()) {
        SizeNoteLabel->setVisible(true);
        SizeNoteLabel->setText(Lang1.LookUpText(QStringLiteral("DarkNote")));
        SizeNoteLabel->setToolTip(Lang1.LookUpText(QStringLiteral("DarkNoteHint")));
        return;
    }
    SizeNoteLabel->setVisible(!SkippedLines.isEmpty() && !ShowsPreset());
    if (SkippedLines.isEmpty())
        return;
    QStringList numbers;
    QStringList details;
    for (const SkippedSizeLine& skipped : SkippedLines) {
        numbers << QString::number(skipped.line);
        // The number goes in before the text: a skipped line that itself holds "%1" would
        // otherwise be filled in as a placeholder. The text is cut to 60 characters to keep the
        // tooltip readable.
        QString detail = Lang1.LookUpText(QStringLiteral("SkippedLine")).arg(skipped.line).arg(skipped.text.left(60));
        if (!skipped.wouldRead.isEmpty())
            detail += QStringLiteral(" → ") + skipped.wouldRead;
        details << detail;
    }
    // The label gives the numbers alone, such as "3, 7"; the tooltip gives each line's text.
    SizeNoteLabel->setText(Lang1.LookUpText(QStringLiteral("SkippedLines")).arg(numbers.join(QStringLiteral(", "))));
    SizeNoteLabel->setToolTip(Lang1.LookUpText(QStringLiteral("SkippedLinesHint")) + u'\n' + details.join(u'\n'));
}

void TMainForm::FillSizeList()
{
    // Clearing the list changes the selection, which would start a render while the rows are being
    // replaced.
    const QSignalBlocker quiet(SizeListView);
    SizeListView->setUpdatesEnabled(false);
    SizeListView->clear();
    for (qsizetype i = 0; i < SplashAry.size(); ++i) {
        auto* item = new QListWidgetItem(SplashItemText(SplashAry[i]));
        // The item carries its index into SplashAry; SizeListViewChange reads it back to know what
        // to render.
        item->setData(kTagRole, int(i));
        item->setSizeHint(QSize(0, 24));
        SizeListView->addItem(item);
    }
    SizeListView->setUpdatesEnabled(true);
    if (SplashAry.isEmpty()) { // nothing to preview: no old picture, no old export's words
        ShowPreview(QImage());
        SplashImageViewer->SetOverlay({});
        PreviewLegendLabel->hide();
        ExportProgressBar->setValue(0);
        ExportProgressBar->setFormat(QString());
        ExportProgressBar->setTextVisible(false);
    }
}

void TMainForm::ShowSliderLabels()
{
    // The wording follows the window's language, the decimal separator the user's settings.
    const QString separator = UserDecimalSeparator();
    MainMarginLabel->setText(
        FormatLabel(Lang1.LookUpText(QStringLiteral("MainMargin")), MainMarginTrackBar->Value(), separator));
    MainOpacityLabel->setText(
        FormatLabel(Lang1.LookUpText(QStringLiteral("MainOpacity")), MainOpacityTrackBar->Value(), separator));
}

// The common refresh, called for changed settings as well as for a new selection. With nothing
// selected in the size list, the preview stays as it is.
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

// Takes an index into PresetItems when a platform is chosen, else into SplashAry. An index outside
// the current list is ignored, so a row left from another list does no harm.
void TMainForm::RenderSplash(int index)
{
    if (ShowsPreset()) {
        if (index < 0 || index >= PresetItems.size())
            return;
        const ExportItem& item = PresetItems[index];
        // Taken from the item and not from the window's appearance box, so the screen colours
        // match the picture's own set.
        const bool dark = item.inputs.IsDark();
        TPreviewService::Preview picture =
            Preview.Render(item, Compositor, {AndroidScreenColour(dark), AndroidIconCircleColour(dark)});
        // Without a picture the old one stays, together with its rectangle, overlay and legend.
        if (picture.image.isNull())
            return;
        LastMainImageRect = picture.mainImageRect;
        ShowPreview(std::move(picture.image));
        SplashImageViewer->SetOverlay(picture.overlay);
        PreviewLegendLabel->setText(picture.legend.isEmpty() ? QString() : Lang1.LookUpText(picture.legend));
        PreviewLegendLabel->setVisible(!picture.legend.isEmpty());
        return;
    }
    if (index < 0 || index >= SplashAry.size())
        return;
    SplashPicture picture = Compositor.Render(SplashAry[index], CurrentInputs());
    LastMainImageRect = picture.mainImageRect;
    ShowPreview(std::move(picture.image));
    // Lines left from a platform's preview would otherwise lie over this picture.
    SplashImageViewer->SetOverlay({});
    PreviewLegendLabel->hide();
}

void TMainForm::UseMainImageChkChange()
{
    MainImageLayout1->setEnabled(UseMainImageChk->isChecked());
    SizeListViewChange();
}

void TMainForm::SplashImageLayoutResize()
{
    // With both heights 600 and a handle of 5, half is 300 and 595 are available, so the panes get
    // 295 and 300: the handle's width comes off the first. In a very low window the difference can
    // fall below zero, and qMax holds it at 0.
    const int half = HalfSplit(SplashImageLayout->height());
    const int available = Splitter2->height() - Splitter2->handleWidth();
    Splitter2->setSizes({qMax(0, available - half), half});
}

SplashInputs TMainForm::CurrentInputs() const
{
    SplashInputs inputs;
    inputs.background = PictureSets.Background(ShowingDark());
    // Trimming works on the picture as it is read here; the one kept in PictureSets is not
    // replaced.
    inputs.mainImage = TrimMainImageChk->isChecked() ? TrimmedToContent(PictureSets.MainImage(ShowingDark()))
                                                     : PictureSets.MainImage(ShowingDark());
    inputs.stretchBackground = StretchBackImageChk->isChecked();
    inputs.smoothBackground = SmoothBackImageChk->isChecked();
    inputs.showMainImage = UseMainImageChk->isChecked();
    // The values the labels show, as the setup keeps them.
    inputs.marginPercent = std::round(MainMarginTrackBar->Value() * 10) / 10;
    inputs.opacityPercent = std::round(MainOpacityTrackBar->Value() * 10) / 10;
    return inputs;
}

void TMainForm::ShowPreview(QImage picture)
{
    // The new bitmap goes in before the fit, which takes the scale from its size. A null picture
    // empties the preview.
    SplashImageViewer->SetBitmap(std::move(picture));
    FitImageViewer(SplashImageViewer);
}

void TMainForm::ExportButtonClick()
{
    std::optional<QString> folder;
    // A platform or a dark set needs several files per picture or sets side by side, so these go
    // through a plan; a plain size list does not.
    if (ShowsPreset() || PictureSets.HasDark()) {
        folder = ExportFlow->RunPlan(
            this, Setup.ExportFolder,
            [this](const QString& chosen) {
                PictureMap pictures;
                ExportPlan plan = PlanExport(SetupRequest(&pictures), pictures, nullptr,
                                             [this](SettingId id) { return SettingWords(id); });
                // The folder is known only once the dialog has closed, and it is set before
                // AddReplacedFormats receives the plan.
                plan.folder = chosen;
                AddReplacedFormats(plan);
                return plan;
            },
            Compositor);
    } else {
        // The size list goes target by target, as the window shows them,
        // with the window's settings as they are at each.
        folder = ExportFlow->Run(this, Setup.ExportFolder, SplashAry, Compositor);
    }
    SizeListViewChange(); // the preview shows the selected target again
    // Empty when the folder dialog was cancelled. Both paths are cleaned before they are compared,
    // so "/a/b/" and "/a/b" count as the same folder and do not mark the setup as changed. An
    // export that throws never gets here, and the setup keeps its old folder.
    if (folder && QDir::cleanPath(*folder) != QDir::cleanPath(Setup.ExportFolder)) {
        Setup.ExportFolder = QDir::cleanPath(*folder);
        MarkChanged();
    }
}

void TMainForm::ShowHelp()
{
    Dialogs->ShowMessage(this, Lang1.LookUpText(QStringLiteral("HelpText")));
}

} // namespace quorrin
