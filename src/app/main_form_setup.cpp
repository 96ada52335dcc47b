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

namespace quorrin {

namespace {

struct TargetOptions {
    const char* preset; // nullptr: the size list
    bool ninePatch;
};

// What each TargetsCB entry stands for, in its order.
constexpr TargetOptions kTargetOptions[kTargetChoiceCount] = {
    {nullptr, false}, {"android", false}, {"android", true}, {"ios", false},
    {"web", false},   {"all", false},     {"all", true},
};

int TargetChoiceOf(const Options& options)
{
    const QString preset = options.value(QStringLiteral("preset"));
    const bool ninePatch = options.contains(QStringLiteral("nine-patch"));
    for (int i = 1; i < kTargetChoiceCount; ++i)
        if (preset == QLatin1String(kTargetOptions[i].preset) && ninePatch == kTargetOptions[i].ninePatch)
            return i;
    return 0;
}

QString NumberOption(double value)
{
    return QString::number(value, 'g', 17); // every digit: the same pixels from the file
}

} // namespace

Options TMainForm::SetupOptions(PictureMap* pictures) const
{
    Options options;
    PictureMap loaded;
    PictureSets.AddTo(options, loaded);
    const TargetOptions& targets = kTargetOptions[std::clamp(TargetsCB->currentIndex(), 0, kTargetChoiceCount - 1)];
    if (targets.preset) {
        const QString preset = QLatin1String(targets.preset);
        options.insert(QStringLiteral("preset"), preset);
        if (targets.ninePatch)
            options.insert(QStringLiteral("nine-patch"), QString());
        if (IconsChk->isChecked())
            options.insert(QStringLiteral("icons"), QString());
        if (KeptOptions.contains(QStringLiteral("logo-width")))
            options.insert(QStringLiteral("logo-width"), KeptOptions[QStringLiteral("logo-width")]);
    } else {
        options.insert(kSizesTextOption, SizeMemo->toPlainText());
    }
    // Android's own values, which the other targets refuse.
    const bool android =
        targets.preset && (qstrcmp(targets.preset, "android") == 0 || qstrcmp(targets.preset, "all") == 0);
    const bool web = targets.preset && (qstrcmp(targets.preset, "web") == 0 || qstrcmp(targets.preset, "all") == 0);
    for (const char* name : {"icon-background-color", "dark-icon-background-color"})
        if (android && KeptOptions.contains(QLatin1String(name)))
            options.insert(QLatin1String(name), KeptOptions[QLatin1String(name)]);
    for (const QString& name : {QStringLiteral("project"), kUnknownKeysOption})
        if (KeptOptions.contains(name))
            options.insert(name, KeptOptions[name]);
    if (web && KeptOptions.contains(QStringLiteral("web-path")))
        options.insert(QStringLiteral("web-path"), KeptOptions[QStringLiteral("web-path")]);
    if (!android) {
        for (const SettingId id : {SettingId::Branding, SettingId::DarkBranding}) {
            options.remove(QLatin1String(Describe(id).option));
            loaded.remove(id);
        }
    }
    if (!UseMainImageChk->isChecked())
        options.insert(QStringLiteral("no-main-image"), QString());
    if (!StretchBackImageChk->isChecked())
        options.insert(QStringLiteral("crop"), QString());
    if (SmoothBackImageChk->isChecked())
        options.insert(QStringLiteral("smooth-background"), QString());
    options.insert(QStringLiteral("margin"), NumberOption(MainMarginTrackBar->Value()));
    options.insert(QStringLiteral("opacity"), NumberOption(MainOpacityTrackBar->Value()));
    if (FormatCB->currentIndex() == 1) {
        options.insert(QStringLiteral("format"), QStringLiteral("jpeg"));
        options.insert(QStringLiteral("quality"), QString::number(QualitySpin->value()));
    } else {
        options.insert(QStringLiteral("format"), QStringLiteral("png"));
    }
    if (!ExportFolder.isEmpty())
        options.insert(QStringLiteral("export"), ExportFolder);
    if (pictures)
        *pictures = std::move(loaded);
    return options;
}

void TMainForm::ApplySetup(const Options& options, TPictureSets pictures)
{
    ++Applying;
    PictureSets = std::move(pictures);
    Compositor.ReleaseCopies();
    KeptOptions.clear();
    for (const char* name : {"logo-width", "icon-background-color", "dark-icon-background-color", "web-path", "project",
                             "setup-unknown"})
        if (options.contains(QLatin1String(name)))
            KeptOptions.insert(QLatin1String(name), options[QLatin1String(name)]);
    // A folder outside the setup's is only where the folder dialog starts:
    // the user sees it there and confirms it or chooses another.
    ExportFolder = options.value(QStringLiteral("export"), options.value(kExportOutsideOption));
    {
        const QSignalBlocker quiet(TargetsCB);
        TargetsCB->setCurrentIndex(TargetChoiceOf(options));
    }
    Layout9->setVisible(ShowsPreset());
    {
        const QSignalBlocker quiet(IconsChk);
        IconsChk->setChecked(options.contains(QStringLiteral("icons")));
    }
    {
        const QSignalBlocker quiet(AppearanceCB);
        AppearanceCB->setCurrentIndex(0);
    }
    SizeMemo->setPlainText(options.contains(kSizesTextOption) ? options[kSizesTextOption]
                                                              : DefaultSizeLines().join(u'\n'));
    const QSignalBlocker quietMargin(MainMarginTrackBar), quietOpacity(MainOpacityTrackBar);
    MainMarginTrackBar->SetValue(Percent(options, QStringLiteral("margin"), 20, 99));
    MainOpacityTrackBar->SetValue(Percent(options, QStringLiteral("opacity"), 100, 100));
    const QSignalBlocker quietShow(UseMainImageChk), quietStretch(StretchBackImageChk), quietSmooth(SmoothBackImageChk);
    UseMainImageChk->setChecked(!options.contains(QStringLiteral("no-main-image")));
    MainImageLayout1->setEnabled(UseMainImageChk->isChecked());
    StretchBackImageChk->setChecked(!options.contains(QStringLiteral("crop")));
    SmoothBackImageChk->setChecked(options.contains(QStringLiteral("smooth-background")));
    const QString format = options.value(QStringLiteral("format"));
    FormatCB->setCurrentIndex(format == u"jpeg" || format == u"jpg" ? 1 : 0);
    QualitySpin->setValue(int(Percent(options, QStringLiteral("quality"), kDefaultJpegQuality, 100)));
    --Applying;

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
        const Options options = ReadSetupFile(path, warnings);
        TPictureSets pictures = TPictureSets::FromOptions(options);
        // Every value is checked before the window takes any: a bad file
        // leaves the window as it was. The size text is the Size tab's, which
        // shows what it passes over.
        PictureMap loaded;
        Options checked = options;
        pictures.AddTo(checked, loaded);
        checked.remove(kSizesTextOption);
        PlanExport(checked, loaded);
        ApplySetup(options, std::move(pictures));
    } catch (const SplashError& error) {
        const QString headline = ErrorHeadline(error);
        Dialogs->ShowError(this, headline.startsWith(native) ? headline : native + QStringLiteral(": ") + headline,
                           error.details());
        if (!QFileInfo::exists(path))
            ForgetSetup(path);
        return false;
    }
    SetSetupPath(path);
    setWindowModified(false);
    RememberSetup(path);
    if (!warnings.isEmpty())
        Dialogs->ShowMessage(this, warnings.join(u'\n'));
    return true;
}

bool TMainForm::SaveSetup(const QString& path)
{
    try {
        WriteFileAtomically(path, SetupDocument(SetupOptions(), path));
    } catch (const SplashError& error) {
        Dialogs->ShowError(this, error.message(), error.details());
        return false;
    }
    SetSetupPath(path);
    setWindowModified(false);
    RememberSetup(path);
    return true;
}

void TMainForm::NewSetupClick()
{
    if (!MayDropChanges())
        return;
    ApplySetup(Options(), TPictureSets());
    ExportFolder.clear();
    CurrentSetupPath.clear();
    UpdateTitle();
    setWindowModified(false);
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

bool TMainForm::SaveSetupClick()
{
    return CurrentSetupPath.isEmpty() ? SaveSetupAsClick() : SaveSetup(CurrentSetupPath);
}

bool TMainForm::SaveSetupAsClick()
{
    const QString suggested = CurrentSetupPath.isEmpty() ? QStringLiteral("splash.quorrin") : CurrentSetupPath;
    const auto file = Dialogs->SaveSetupFile(this, suggested, Lang1.LookUpText(QStringLiteral("SetupFilter")));
    if (!file)
        return false;
    QString path = *file;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".quorrin");
    return SaveSetup(path);
}

void TMainForm::RecentMenuShow()
{
    QMenu* menu = Menu.RecentMenu;
    menu->clear();
    const QStringList files = RecentSetups();
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString file = files[i];
        QAction* item = menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(file)));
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
    if (Applying == 0)
        setWindowModified(true);
}

void TMainForm::SetSetupPath(const QString& path)
{
    CurrentSetupPath = QFileInfo(path).absoluteFilePath();
    UpdateTitle();
}

void TMainForm::UpdateTitle()
{
    // "[*]" is where Qt shows the changed mark.
    setWindowTitle(CurrentSetupPath.isEmpty() ? QStringLiteral("Quorrin - launch screen maker[*]")
                                              : QFileInfo(CurrentSetupPath).fileName() + QStringLiteral("[*] - Quorrin"));
}

bool TMainForm::MayDropChanges()
{
    if (!isWindowModified())
        return true;
    const QString name = CurrentSetupPath.isEmpty() ? Lang1.LookUpText(QStringLiteral("this setup"))
                                                    : QFileInfo(CurrentSetupPath).fileName();
    switch (Dialogs->AskUnsaved(this, Lang1.LookUpText(QStringLiteral("UnsavedChanges")).arg(name))) {
    case TDialogs::Unsaved::Save:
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
    Guarded([&] { close = MayDropChanges(); });
    if (close)
        event->accept();
    else
        event->ignore();
}

TPlatformOptions TMainForm::PlatformOptions() const
{
    TPlatformOptions options;
    if (KeptOptions.contains(QStringLiteral("logo-width")))
        options.logoWidth = KeptOptions[QStringLiteral("logo-width")].toDouble();
    options.iconBackground = AndroidIconCircleColour(false);
    if (KeptOptions.contains(QStringLiteral("dark-icon-background-color")))
        options.darkIconBackground = AndroidIconCircleColour(true);
    options.branding = PictureSets.BrandingPath;
    options.darkBranding = PictureSets.DarkBrandingPath;
    options.webPath = KeptOptions.value(QStringLiteral("web-path"));
    return options;
}

void TMainForm::ApplyPlatformOptions(const TPlatformOptions& options)
{
    if (options == PlatformOptions())
        return;
    // The pictures first: one that cannot be loaded changes nothing.
    const auto load = [](const QString& path, const QString& was, const QImage& loaded) {
        return path.isEmpty() ? QImage() : path == was && !loaded.isNull() ? loaded : LoadPicture(path);
    };
    const QImage branding = load(options.branding, PictureSets.BrandingPath, PictureSets.Branding);
    const QImage darkBranding = load(options.darkBranding, PictureSets.DarkBrandingPath, PictureSets.DarkBranding);
    PictureSets.Branding = branding;
    PictureSets.BrandingPath = options.branding;
    PictureSets.DarkBranding = darkBranding;
    PictureSets.DarkBrandingPath = options.darkBranding;
    const auto keep = [this](const char* name, const std::optional<QString>& value) {
        if (value)
            KeptOptions.insert(QLatin1String(name), *value);
        else
            KeptOptions.remove(QLatin1String(name));
    };
    keep("logo-width", options.logoWidth ? std::optional<QString>(NumberOption(*options.logoWidth)) : std::nullopt);
    keep("icon-background-color",
         options.iconBackground ? std::optional<QString>(ColourOption(*options.iconBackground)) : std::nullopt);
    keep("dark-icon-background-color", options.darkIconBackground
                                           ? std::optional<QString>(ColourOption(*options.darkIconBackground))
                                           : std::nullopt);
    keep("web-path", options.webPath.isEmpty() ? std::nullopt : std::optional<QString>(options.webPath));
    MarkChanged();
    PresetItems.clear(); // the paths may change: a branding picture, say
    MainTabControlChange();
}

void TMainForm::PlatformButtonClick()
{
    const std::optional<TPlatformOptions> edited =
        Dialogs->EditPlatformOptions(this, PlatformOptions(), [this](const QString& key) { return Lang1.LookUpText(key); });
    if (edited)
        Guarded([&] { ApplyPlatformOptions(*edited); });
}

} // namespace quorrin
