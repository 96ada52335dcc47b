// The window: opening, dropping and resetting the source pictures.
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

// Fits the picture to whichever viewer was clicked; the sender tells the two source viewers apart,
// so one handler can serve both.
void TMainForm::MainImageViewerClick(TImageViewer* sender)
{
    FitImageViewer(sender);
}

// The common path of the file dialogs, the drops and the command line. The picture goes into the
// set of the appearance being shown, so the same file dropped while the dark one shows leaves the
// light set alone.
void TMainForm::LoadImageInto(TImageViewer* viewer, const QString& path)
{
    // Loaded before the set is touched: an error raised here leaves the old picture, its path and
    // the unsaved mark as they were.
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
    // From here on the new state is shown: the title's mark, then the source viewer, then the
    // preview made from it.
    MarkChanged();
    ShowSourcePicture(viewer);
    SizeListViewChange();
}

void TMainForm::OpenPictures(const QString& mainImage, const QString& background, const QStringList& leftOut)
{
    // Each picture has its own guard, so a main image that fails to load is reported and the
    // background is still tried.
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
    // A cancelled dialog gives no file, and nothing changes.
    if (const auto file = Dialogs->OpenImageFile(this, Lang1.LookUpText(QStringLiteral("Open main image"))))
        LoadImageInto(MainImageViewer, *file);
}

void TMainForm::BackImageViewerDblClick()
{
    if (const auto file = Dialogs->OpenImageFile(this, Lang1.LookUpText(QStringLiteral("Open background image"))))
        LoadImageInto(BackImageViewer, *file);
}

void TMainForm::MainImageViewerDragOver(const QStringList& files, bool* accept)
{
    // Only the first file counts, as in the drop handlers. The flag is only ever raised here, so
    // the caller must set it to false beforehand.
    if (!files.isEmpty() && (IsAcceptedImageFile(files.first()) || IsSetupFile(files.first())))
        *accept = true;
}

void TMainForm::StartRipple(TImageViewer* viewer, TRippleEffect* effect, TFloatAnimation* animation)
{
    // The ripple starts from the middle of the viewer; dividing by 2.0 keeps the half pixel, so a
    // width of 101 gives 50.5. The centre is set before the effect is switched on.
    effect->SetCenter(QPointF(viewer->width() / 2.0, viewer->height() / 2.0));
    effect->setEnabled(true);
    animation->SetEnabled(true);
}

void TMainForm::MainImageViewerDragDrop(const QStringList& files)
{
    // first() needs a list that is not empty.
    if (files.isEmpty())
        return;
    if (IsSetupFile(files.first())) { // a setup dropped anywhere opens
        OpenSetup(files.first());
        return;
    }
    LoadImageInto(MainImageViewer, files.first());
    // Reached only when the picture has loaded, since an error leaves the handler before it.
    StartRipple(MainImageViewer, RippleEffect1, FloatAnimation1);
}

void TMainForm::BackImageViewerDragDrop(const QStringList& files)
{
    if (files.isEmpty())
        return;
    // Handled as on the main viewer: a setup replaces everything, so neither a picture is loaded
    // nor a ripple started.
    if (IsSetupFile(files.first())) {
        OpenSetup(files.first());
        return;
    }
    LoadImageInto(BackImageViewer, files.first());
    StartRipple(BackImageViewer, RippleEffect2, FloatAnimation2);
}

// Switches off the pair that StartRipple switched on for the main viewer; the background viewer
// has its own pair, so both ripples can run at once.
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
