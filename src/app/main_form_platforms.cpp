// The window: the platforms, the appearances and the background colour.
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

// A colour chosen for the appearance comes before its background picture; with no colour set, the
// result is read from the picture's border.
QColor TMainForm::AndroidScreenColour(bool dark) const
{
    if (const std::optional<QColor> colour = PictureSets.BackgroundColour(dark))
        return *colour;
    return BorderColour(PictureSets.Background(dark)); // as the colours file takes it
}

// The dark appearance falls back to the light one's circle colour when it has none of its own. The
// result is empty when neither is set, so callers must handle that case.
std::optional<QColor> TMainForm::AndroidIconCircleColour(bool dark) const
{
    if (dark && Setup.Kept().dark.iconBackgroundColor)
        return Setup.Kept().dark.iconBackgroundColor;
    return Setup.Kept().light.iconBackgroundColor;
}

// The user's width replaces the asked one before the total is worked out, so the other side keeps
// its share of 160 either way. Asked for 200 in a splitter 300 wide, the total becomes 360 and the
// sizes 200 and 160.
void TMainForm::SetListWidth(int width)
{
    if (UserListWidth > 0)
        width = UserListWidth; // the user's own, once the line was moved
    const int total = std::max(ListSplitter->width(), width + 160);
    const QSignalBlocker quiet(ListSplitter);
    ListSplitter->setSizes({width, total - width});
}

// Zero or less is stored but resizes nothing; the window's own width comes back with the next
// SetListWidth call.
void TMainForm::SetUserListWidth(int width)
{
    UserListWidth = width;
    if (width > 0)
        SetListWidth(width);
}

// Relies on the size list standing before every platform entry in TargetsCB.
bool TMainForm::ShowsPreset() const
{
    return TargetsCB->currentIndex() > int(TargetChoice::SizeList);
}

// Index 1 is the dark appearance; any other index, also -1 for no selection, counts as light.
bool TMainForm::ShowingDark() const
{
    return AppearanceCB->currentIndex() == 1;
}

// Plans the export from the controls as they stand, rebuilds the list only when its paths differ,
// then renders the selected picture. A change that leaves the paths alone thus keeps the user's
// selection.
void TMainForm::RefreshPresetPreview()
{
    PictureMap pictures;
    const ExportRequest request = SetupRequest(&pictures);
    const QList<ExportItem>& items =
        Preview.Plan(request, pictures, ShowingDark(), [this](SettingId id) { return SettingWords(id); });
    // Compared before PresetItems is overwritten. Handlers that clear PresetItems rely on this: an
    // empty old list differs from any plan with pictures, which forces the rebuild.
    const bool samePaths = RelativePaths(items) == RelativePaths(PresetItems);
    PresetItems = items;
    ShowWarnings(Preview.Warnings());
    if (!samePaths) {
        const QList<QListWidgetItem*> selected = SizeListView->selectedItems();
        // The whole item text is remembered, device line included, because the search after the
        // rebuild matches whole texts.
        const QString was = selected.isEmpty() ? QString() : selected.first()->text();
        // Clearing and refilling would signal selection changes while the list is half built. The
        // blocker lasts to the end of this block, and the rendering below is done once by hand.
        const QSignalBlocker quiet(SizeListView);
        SizeListView->clear();
        int widest = 0;
        for (qsizetype i = 0; i < PresetItems.size(); ++i) {
            const QString path = QDir::toNativeSeparators(PresetItems[i].relativePath);
            widest = qMax(widest, SizeListView->fontMetrics().horizontalAdvance(path));
            // A web start-up picture names the devices it is for.
            const QString devices = AppleScreenDevices(PresetItems[i].relativePath).join(QStringLiteral(", "));
            widest = qMax(widest, SizeListView->fontMetrics().horizontalAdvance(QStringLiteral("    ") + devices));
            // On a line of its own: the path keeps the width it needs.
            auto* item = new QListWidgetItem(devices.isEmpty() ? path : path + QStringLiteral("\n    ") + devices);
            // The index ties the row to PresetItems, so the rows and that list must be replaced
            // together.
            item->setData(kTagRole, int(i));
            item->setToolTip(path + u'\n' + SplashItemText(PresetItems[i].target)
                             + (devices.isEmpty() ? QString() : u'\n' + devices));
            SizeListView->addItem(item);
        }
        // The list widens for the paths, up to half the right side.
        const int chrome = 2 * SizeListView->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 12;
        // The inner qMax keeps the upper bound from falling below SizeListWidth, which std::clamp
        // requires. With a minimum of 200, a need of 330 and a Layout2 width of 500, the list gets
        // 250.
        SetListWidth(std::clamp(widest + chrome, SizeListWidth, qMax(SizeListWidth, Layout2->width() / 2)));
        // The earlier selection returns if its text is still listed; otherwise the first row is
        // taken.
        const QList<QListWidgetItem*> same = SizeListView->findItems(was, Qt::MatchExactly);
        SizeListView->setCurrentRow(same.isEmpty() ? 0 : SizeListView->row(same.first()));
    }
    const QList<QListWidgetItem*> selected = SizeListView->selectedItems();
    if (!selected.isEmpty())
        RenderSplash(selected.first()->data(kTagRole).toInt());
}

// Any viewer other than the main one is treated as the background's, where a chosen colour is
// shown in place of the picture.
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
    ShowColourOnButton();
}

void TMainForm::ShowWarnings(const QStringList& warnings)
{
    // The first in a line above the list; all of them in its tooltip.
    WarningsLabel->setVisible(!warnings.isEmpty() && ShowsPreset());
    // The label is already hidden here, so its old text and tooltip may stay.
    if (warnings.isEmpty())
        return;
    // The count first: a long warning is cut at the line's end.
    const QString count = warnings.size() > 1 ? QStringLiteral("(%1) ").arg(warnings.size()) : QString();
    WarningsLabel->setText(Lang1.LookUpText(QStringLiteral("ExportWarnings")) + u' ' + count + warnings.first());
    WarningsLabel->setToolTip(warnings.join(u'\n'));
}

void TMainForm::ShowColourOnButton()
{
    // The colour chosen, as a swatch and its value; the words alone for a picture.
    const std::optional<QColor> colour = PictureSets.BackgroundColour(ShowingDark());
    if (colour) {
        QPixmap swatch(14, 14);
        swatch.fill(*colour);
        BackColorButton->setIcon(QIcon(swatch));
        // Alpha is written only when it matters: opaque red gives #FF0000, red with alpha 128
        // gives #80FF0000.
        BackColorButton->setText(colour->name(colour->alpha() < 255 ? QColor::HexArgb : QColor::HexRgb).toUpper());
    } else {
        BackColorButton->setIcon(QIcon());
        BackColorButton->setText(Lang1.LookUpText(QStringLiteral("Colour...")));
    }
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
    // A freshly built set serves as the source of the built-in pictures.
    const TPictureSets defaults;
    if (viewer == MainImageViewer) {
        set.Main = dark ? QImage() : defaults.Light.Main; // the dark set then shows the light one's
        set.MainPath.clear();
        Compositor.ReleaseCopies();
    } else {
        set.Back = dark ? QImage() : defaults.Light.Back;
        set.BackPath.clear();
        // The colour must go too, since it would otherwise still be shown instead of the restored
        // picture.
        set.BackColor.reset();
    }
    MarkChanged();
    ShowSourcePicture(viewer);
    SizeListViewChange();
}

// The quality needs both a target that allows JPEG and JPEG chosen in the format box, its index 1.
// The combined targets keep the format box on, although they include Android.
void TMainForm::UpdateFormatControls()
{
    const int choice = TargetsCB->currentIndex();
    const bool pngOnly = choice == int(TargetChoice::Android) || choice == int(TargetChoice::AndroidNinePatch)
                         || choice == int(TargetChoice::Ios);
    FormatCB->setEnabled(!pngOnly);
    QualitySpin->setEnabled(!pngOnly && FormatCB->currentIndex() == 1);
    const QString hint = Lang1.LookUpText(QStringLiteral("ExportFormatHint"));
    const QString tip = pngOnly ? Lang1.LookUpText(QStringLiteral("ExportFormatPngOnly")) + u'\n' + hint : hint;
    FormatCB->setToolTip(tip);
    QualitySpin->setToolTip(tip);
}

void TMainForm::TargetsCBChange()
{
    MarkChanged();
    UpdateFormatControls();
    if (!ShowsPreset())
        WarningsLabel->hide();
    Layout9->setVisible(ShowsPreset());
    ShowSizeNote();
    // Forces RefreshPresetPreview to rebuild the list, even if the new target had the same paths.
    PresetItems.clear();
    SplashImageViewer->SetOverlay({});
    MainTabControlChange();
}

// Does not mark the setup as changed: the appearance only selects which set is viewed, and
// SetupRequest does not read it.
void TMainForm::AppearanceCBChange()
{
    ShowSourcePictures();
    ShowSizeNote();
    PresetItems.clear(); // the list shows the other set's paths
    MainTabControlChange();
}

void TMainForm::BackColorButtonClick()
{
    const bool dark = ShowingDark();
    const QColor initial = PictureSets.BackgroundColour(dark).value_or(Qt::white);
    const std::optional<QColor> colour = Dialogs->ChooseColour(
        this, initial, Lang1.LookUpText(dark ? QStringLiteral("Background colour (dark)") : QStringLiteral("Background colour (light)")));
    if (!colour)
        return;
    // The background picture stays in the set; the colour merely takes precedence until it is
    // reset.
    PictureSets.Set(dark).BackColor = *colour;
    MarkChanged();
    ShowSourcePicture(BackImageViewer);
    SizeListViewChange();
}

} // namespace quorrin
