// The window's setup file: what it saves and opens, the title that names it,
// and the question before unsaved changes would be lost.

#include "main_form.h"

#include "file_writer.h"
#include "image_files.h"
#include "library_versions.h"
#include "image_viewer.h"
#include "recent_setups.h"
#include "setup_file.h"
#include "size_page.h"
#include "splash_error.h"
#include "widgets.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QSpinBox>

#include <cmath>

namespace quorrin {

namespace {

// The layout alone does not identify an entry: Android and All each stand twice in the table and
// differ only in ninePatch.
struct TargetEntry {
    std::optional<ExportLayout> preset; // nothing: the size list
    bool ninePatch;
};

// What each TargetsCB entry stands for, in its order.
const TargetEntry kTargetChoices[kTargetChoiceCount] = {
    {std::nullopt, false},       {ExportLayout::Android, false}, {ExportLayout::Android, true},
    {ExportLayout::Ios, false},  {ExportLayout::Web, false},     {ExportLayout::All, false},
    {ExportLayout::All, true},
};

// The reverse of the table lookup in SetupRequest. All with ninePatch gives 6, All without it
// gives 5, and a request with no preset matches none of the entries from 1 on and gives 0, the
// size list.
int TargetChoiceOf(const ExportRequest& request)
{
    for (int i = 1; i < kTargetChoiceCount; ++i)
        if (request.preset == kTargetChoices[i].preset && request.ninePatch == kTargetChoices[i].ninePatch)
            return i;
    return 0;
}

} // namespace

// Settings edited in the same place share their words: logo width, icon circle colours, web path
// and branding all answer with those of the platform options. The words are looked up at each
// call, so they follow the current language.
QString TMainForm::SettingWords(SettingId id) const
{
    using enum SettingId;
    const auto words = [this](const char* key) { return Lang1.LookUpText(QLatin1String(key)); };
    switch (id) {
    case BackgroundColor:
        return words("WordsColour");
    case DarkBackgroundColor:
        return words("WordsDarkColour");
    case IconBackgroundColor:
    case DarkIconBackgroundColor:
    case LogoWidth:
    case WebPath:
    case Branding:
    case DarkBranding:
        return words("WordsPlatform");
    case NinePatch:
        return words("WordsNinePatch");
    case Preset:
        return words("WordsTargets");
    case Icons:
        return words("WordsIcons");
    case Margin:
        return words("WordsMargin");
    case Opacity:
        return words("WordsOpacity");
    case Format:
    case Quality:
        return words("WordsFormat");
    default:
        return OptionName(id); // no control of the window sets it
    }
}

// Builds the request from three sources: the picture sets, the controls, and the values Setup
// keeps because no control shows them. ApplySetup is its counterpart, so a setting added here
// needs its place there too.
ExportRequest TMainForm::SetupRequest(PictureMap* pictures) const
{
    ExportRequest request;
    PictureMap loaded;
    PictureSets.AddTo(request, loaded);
    // With nothing selected the index is -1, which the clamp turns into 0, the size list.
    const TargetEntry& targets = kTargetChoices[std::clamp(TargetsCB->currentIndex(), 0, kTargetChoiceCount - 1)];
    request.preset = targets.preset;
    if (targets.preset) {
        request.ninePatch = targets.ninePatch;
        request.icons = IconsChk->isChecked();
    } else {
        // The size text goes into the request for the size list only; a platform target leaves it
        // unset, and ApplySetup then fills in the default lines.
        request.sizesText = SizeMemo->toPlainText();
    }
    if (!request.WithAndroid()) { // Android's own, which the other targets refuse
        // Both the request and the loaded pictures are stripped, so that neither names a branding
        // picture the other lacks.
        request.light.branding.clear();
        request.dark.branding.clear();
        loaded.remove(SettingId::Branding);
        loaded.remove(SettingId::DarkBranding);
    }
    request.showMainImage = UseMainImageChk->isChecked();
    request.crop = !StretchBackImageChk->isChecked();
    request.smoothBackground = SmoothBackImageChk->isChecked();
    request.trim = TrimMainImageChk->isChecked();
    // The values the labels show, to one decimal: what a setup file keeps.
    request.marginPercent = std::round(MainMarginTrackBar->Value() * 10) / 10;
    // For example, 66.67 is scaled to 666.7, rounded to 667 and stored as 66.7.
    request.opacityPercent = std::round(MainOpacityTrackBar->Value() * 10) / 10;
    // The quality is stored only along with JPEG; for other formats it stays unset.
    if (FormatCB->currentIndex() == 1) {
        request.format = PictureFormat::Jpeg;
        request.jpegQuality = QualitySpin->value();
    }
    Setup.AddKept(request);
    if (pictures)
        *pictures = std::move(loaded);
    return request;
}

// Puts a whole setup into the window: pictures and kept values first, then the controls, and one
// refresh at the end. Most controls are blocked while they are set, so what their handlers would
// do is done here by hand.
void TMainForm::ApplySetup(const ExportRequest& request, TPictureSets pictures)
{
    // The size text, format and quality controls are not blocked, so their handlers may run; while
    // this counter is above zero, MarkChanged ignores them.
    ++Applying;
    PictureSets = std::move(pictures);
    Compositor.ReleaseCopies();
    Setup.Keep(request); // the values that have no control of their own
    {
        // Without the blocker, TargetsCBChange would refresh the list from controls that still
        // hold the previous setup.
        const QSignalBlocker quiet(TargetsCB);
        TargetsCB->setCurrentIndex(TargetChoiceOf(request));
    }
    Layout9->setVisible(ShowsPreset());
    {
        const QSignalBlocker quiet(IconsChk);
        IconsChk->setChecked(request.icons);
    }
    {
        const QSignalBlocker quiet(AppearanceCB);
        // An opened setup starts in the light appearance.
        AppearanceCB->setCurrentIndex(0);
    }
    SizeMemo->setPlainText(request.sizesText.value_or(DefaultSizeLines().join(u'\n')));
    // These blockers last to the end of the method, which is why the slider labels are refreshed
    // explicitly below.
    const QSignalBlocker quietMargin(MainMarginTrackBar), quietOpacity(MainOpacityTrackBar);
    MainMarginTrackBar->SetValue(request.marginPercent);
    MainOpacityTrackBar->SetValue(request.opacityPercent);
    const QSignalBlocker quietShow(UseMainImageChk), quietStretch(StretchBackImageChk), quietSmooth(SmoothBackImageChk),
        quietTrim(TrimMainImageChk);
    TrimMainImageChk->setChecked(request.trim);
    UseMainImageChk->setChecked(request.showMainImage);
    // Done here because the blocked check box does not tell its handler.
    MainImageLayout1->setEnabled(UseMainImageChk->isChecked());
    StretchBackImageChk->setChecked(!request.crop);
    SmoothBackImageChk->setChecked(request.smoothBackground);
    FormatCB->setCurrentIndex(request.format == PictureFormat::Jpeg ? 1 : 0);
    QualitySpin->setValue(request.jpegQuality.value_or(kDefaultJpegQuality));
    UpdateFormatControls();
    --Applying;

    // An empty list makes the next refresh rebuild the rows, even if the new setup has the same
    // paths.
    PresetItems.clear();
    ShowSourcePictures();
    ShowSliderLabels();
    MainTabControlChange(); // the list and the preview, when the Splash tab shows
}

bool TMainForm::OpenSetup(const QString& path)
{
    if (!MayDropChanges())
        return false;
    const QString native = QDir::toNativeSeparators(path);
    QStringList warnings;
    try {
        // Reading completes before ApplySetup touches the window, so a file that cannot be read
        // leaves everything in place.
        TSetupModel::Opened opened = TSetupModel::Read(path, [this](SettingId id) { return SettingWords(id); });
        warnings = opened.warnings;
        ApplySetup(opened.request, std::move(opened.pictures));
    } catch (SplashError& error) {
        // The caught object itself is amended, so ReportError sees the new subject. A subject
        // "logo.png" becomes the setup's path, a colon and "logo.png"; an empty one becomes the
        // path alone.
        if (!ErrorHeadline(error).startsWith(native)) // the file is named first
            error.setSubject(error.subject().isEmpty() ? native : native + QStringLiteral(": ") + error.subject());
        // Only a file that no longer exists leaves the recent list; one that merely failed to open
        // stays.
        if (!QFileInfo::exists(path))
            ForgetSetup(path);
        ReportError(std::current_exception());
        return false;
    }
    // The path and the clean mark are set only after the setup has been applied, so a failed
    // opening keeps the previous ones.
    Setup.SetPath(path);
    Setup.SetModified(false);
    RememberSetup(path);
    // Warnings do not undo the opening; they are shown once the window is up to date.
    if (!warnings.isEmpty())
        Dialogs->ShowMessage(this, warnings.join(u'\n'));
    return true;
}

// The recent list gets the path only after the write succeeded. A SplashError is reported here and
// turned into false; other exceptions pass on to the caller.
bool TMainForm::SaveSetup(const QString& path)
{
    try {
        Setup.Write(path, SetupRequest());
    } catch (const SplashError&) {
        ReportError(std::current_exception());
        return false;
    }
    RememberSetup(path);
    return true;
}

void TMainForm::NewSetupClick()
{
    if (!MayDropChanges())
        return;
    ApplySetup(ExportRequest(), TPictureSets());
    // With no path, the next Save asks for a file name.
    Setup.SetPath(QString());
    Setup.SetModified(false);
}

void TMainForm::ShowAbout()
{
    Dialogs->ShowMessage(this, Lang1.LookUpText(QStringLiteral("AboutText"))
                                   .arg(QStringLiteral(QUORRIN_VERSION), LibraryVersions()));
}

void TMainForm::OpenSetupClick()
{
    if (const auto file = Dialogs->OpenSetupFile(this, Lang1.LookUpText(QStringLiteral("SetupFilter"))))
        OpenSetup(*file);
}

// Returns what the save achieved, which MayDropChanges relies on to decide whether the changes may
// go.
bool TMainForm::SaveSetupClick()
{
    return Setup.Path().isEmpty() ? SaveSetupAsClick() : SaveSetup(Setup.Path());
}

bool TMainForm::SaveSetupAsClick()
{
    const QString suggested = Setup.Path().isEmpty() ? QStringLiteral("splash.quorrin") : Setup.Path();
    const auto file = Dialogs->SaveSetupFile(this, suggested, Lang1.LookUpText(QStringLiteral("SetupFilter")));
    if (!file)
        return false;
    QString path = *file;
    // Only a name without a suffix gets one: "phone" becomes "phone.quorrin", while "phone.json"
    // stays as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".quorrin");
    return SaveSetup(path);
}

// Rebuilds the menu each time it opens, so that it shows the recent list as it is now.
void TMainForm::RecentMenuShow()
{
    QMenu* menu = Menu.RecentMenu;
    menu->clear();
    const QStringList files = RecentSetups();
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString file = files[i];
        // The ampersand makes the digit the entry's access key: the second file reads "&2" and its
        // path.
        QAction* item = menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(file)));
        // The path is captured by value, as the action is triggered after this method's locals are
        // gone.
        connect(item, &QAction::triggered, this, [this, file] { Guarded([&] { OpenSetup(file); }); });
    }
    if (files.isEmpty())
        menu->addAction(Lang1.LookUpText(QStringLiteral("No recent setups")))->setEnabled(false);
    menu->addSeparator();
    QAction* clear = menu->addAction(Lang1.LookUpText(QStringLiteral("Clear list")));
    clear->setEnabled(!files.isEmpty());
    connect(clear, &QAction::triggered, this, [] { ForgetAllSetups(); });
}

void TMainForm::MarkChanged()
{
    // Applying is a count rather than a flag, so nested use would stay quiet until the outermost
    // one ends.
    if (Applying == 0)
        Setup.SetModified(true);
}

void TMainForm::UpdateTitle()
{
    // "[*]" is where Qt shows the changed mark.
    setWindowTitle(Setup.Path().isEmpty() ? QStringLiteral("Quorrin - launch screen maker[*]")
                                          : QFileInfo(Setup.Path()).fileName() + QStringLiteral("[*] - Quorrin"));
    // Qt replaces "[*]" according to this flag: a changed phone.quorrin typically shows as
    // "phone.quorrin* - Quorrin".
    setWindowModified(Setup.Modified());
}

// True means the caller may replace or close the setup: nothing was unsaved, the user discarded
// the changes, or they were saved.
bool TMainForm::MayDropChanges()
{
    if (!Setup.Modified())
        return true;
    // An untitled setup has words of its own: no file name to set apart.
    const QString question = Setup.Path().isEmpty()
                                 ? Lang1.LookUpText(QStringLiteral("UnsavedChangesUntitled"))
                                 : Lang1.LookUpText(QStringLiteral("UnsavedChanges")).arg(QFileInfo(Setup.Path()).fileName());
    switch (Dialogs->AskUnsaved(this, question)) {
    case TDialogs::Unsaved::Save:
        // A cancelled file dialog or a failed write gives false, so the changes are not lost after
        // a save that did not happen.
        return SaveSetupClick();
    case TDialogs::Unsaved::Discard:
        return true;
    case TDialogs::Unsaved::Cancel:
        break;
    }
    return false;
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // A running export stops after the file being written; the window stays
    // until it has.
    if (ExportFlow->Running()) {
        ExportFlow->Cancel();
        event->ignore();
        return;
    }
    bool close = true;
    // Guarded reports an error from the question or the save, since exceptions must not leave a Qt
    // event handler.
    Guarded([&] { close = MayDropChanges(); });
    if (close)
        event->accept();
    else
        event->ignore();
}

// Gathers the options from their two holders, the kept setup values and the picture sets. An unset
// web path becomes an empty string, which ApplyPlatformOptions turns back into unset.
TPlatformOptions TMainForm::PlatformOptions() const
{
    TPlatformOptions options;
    options.logoWidth = Setup.Kept().logoWidth;
    options.iconBackground = Setup.Kept().light.iconBackgroundColor;
    options.darkIconBackground = Setup.Kept().dark.iconBackgroundColor;
    options.branding = PictureSets.BrandingPath;
    options.darkBranding = PictureSets.DarkBrandingPath;
    options.webPath = Setup.Kept().webPath.value_or(QString());
    return options;
}

void TMainForm::ApplyPlatformOptions(const TPlatformOptions& options)
{
    // Confirming the dialog without an edit neither marks the setup nor refreshes the preview.
    if (options == PlatformOptions())
        return;
    // The path and the pictures first: one that cannot be used changes nothing.
    const std::optional<QString> webPath =
        options.webPath.isEmpty() ? std::nullopt
                                  : std::optional<QString>(SettingFromText(SettingId::WebPath, options.webPath,
                                                                    [this](SettingId id) { return SettingWords(id); }).toString());
    // An empty path gives a null picture, and an unchanged path reuses the picture already in
    // memory, so the file is read only for a new path or when nothing was loaded.
    const auto load = [](const QString& path, const QString& was, const QImage& loaded) {
        return path.isEmpty() ? QImage() : path == was && !loaded.isNull() ? loaded : LoadPicture(path);
    };
    const QImage branding = load(options.branding, PictureSets.BrandingPath, PictureSets.Branding);
    const QImage darkBranding = load(options.darkBranding, PictureSets.DarkBrandingPath, PictureSets.DarkBranding);
    // Assignments start only after both pictures are loaded: if the dark one fails, the new light
    // one is not kept either.
    PictureSets.Branding = branding;
    PictureSets.BrandingPath = options.branding;
    PictureSets.DarkBranding = darkBranding;
    PictureSets.DarkBrandingPath = options.darkBranding;
    Setup.Kept().logoWidth = options.logoWidth;
    Setup.Kept().light.iconBackgroundColor = options.iconBackground;
    Setup.Kept().dark.iconBackgroundColor = options.darkIconBackground;
    Setup.Kept().webPath = webPath;
    MarkChanged();
    PresetItems.clear(); // the paths may change: a branding picture, say
    MainTabControlChange();
}

void TMainForm::PlatformButtonClick()
{
    const std::optional<TPlatformOptions> edited =
        Dialogs->EditPlatformOptions(this, PlatformOptions(), [this](const QString& key) { return Lang1.LookUpText(key); });
    // A web path or picture that cannot be used raises an error; Guarded shows it, and the earlier
    // options stay in force.
    if (edited)
        Guarded([&] { ApplyPlatformOptions(*edited); });
}

} // namespace quorrin
