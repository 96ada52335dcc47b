/*
 * Shows a picture at a chosen scale, centred or scrolled, and reports clicks and dragged files
 * through signals. SetBitmap and SetBitmapScale drop the cached copy in display_ and reset the
 * scroll ranges; the next paint asks DisplayImage what to draw and PictureRect where. Those two
 * and UpdateScrollBars start from ScaledSize, so they agree on the shown size. Fit turns on a mode
 * in which resizeEvent fits again, until wheelEvent ends it. Whether a drag is welcome is decided
 * by the slot connected to DragOver, and dropTarget_ keeps the answer for painting.
 */
#include "image_viewer.h"

#include "area_average.h"
#include "fit_scale.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QUrl>

#include <cmath>
#include <new>

namespace quorrin {

namespace {

constexpr float kWheelStep = 0.04f; // per notch of 120 wheel units

} // namespace

TImageViewer::TImageViewer(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAcceptDrops(false);
    setAcceptDrops(false);
}

// The scale stays as it was, so a caller that wants the new picture whole calls Fit afterwards.
// The cached copy belongs to the old picture and has to go with it.
void TImageViewer::SetBitmap(QImage bitmap)
{
    bitmap_ = std::move(bitmap);
    display_ = QImage();
    UpdateScrollBars();
    viewport()->update();
}

void TImageViewer::SetBitmapScale(float scale)
{
    scale = ClampBitmapScale(scale);
    // Returning here keeps the cached copy and the scroll position when Fit finds the same scale
    // again, as it can on a resize.
    if (std::abs(scale - scale_) < 0.0001f)
        return;
    scale_ = scale;
    display_ = QImage();
    UpdateScrollBars();
    // Re-centre the content.
    horizontalScrollBar()->setValue(horizontalScrollBar()->maximum() / 2);
    verticalScrollBar()->setValue(verticalScrollBar()->maximum() / 2);
    viewport()->update();
}

QSize TImageViewer::ScaledSize() const
{
    return QSize(int(std::lround(bitmap_.width() * double(scale_))),
                 int(std::lround(bitmap_.height() * double(scale_))));
}

// Each axis is placed on its own. A picture shown 200 wide in a view 300 wide starts at x = 50;
// one shown 600 wide has a scroll range of 0 to 300 and starts at minus the bar's value.
QRectF TImageViewer::PictureRect() const
{
    const QSize shown = ScaledSize();
    const QSize view = viewport()->size();
    const qreal x = shown.width() < view.width() ? (view.width() - shown.width()) / 2.0
                                                 : -horizontalScrollBar()->value();
    const qreal y = shown.height() < view.height() ? (view.height() - shown.height()) / 2.0
                                                   : -verticalScrollBar()->value();
    return QRectF(QPointF(x, y), QSizeF(shown));
}

void TImageViewer::UpdateScrollBars()
{
    const QSize shown = ScaledSize();
    const QSize view = viewport()->size();
    horizontalScrollBar()->setRange(0, qMax(0, shown.width() - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setRange(0, qMax(0, shown.height() - view.height()));
    verticalScrollBar()->setPageStep(view.height());
}

const QImage& TImageViewer::DisplayImage()
{
    // A reduced picture is drawn from an area-averaged copy at device
    // pixels (sharp on a HiDPI screen), made once per picture, scale and
    // pixel ratio; otherwise the picture itself is drawn.
    const qreal ratio = viewport()->devicePixelRatioF();
    const QSize shown = ScaledSize();
    const QSize device(int(std::lround(shown.width() * ratio)), int(std::lround(shown.height() * ratio)));
    // A copy is made only when device pixels are fewer than the picture's: at scale 0.5 and pixel
    // ratio 2 they are equal, and the picture itself is returned. A null picture leaves here too,
    // since 0 >= 0, and so does a very flat one whose scaled height rounds to 0.
    if (device.width() >= bitmap_.width() || device.isEmpty())
        return bitmap_;
    // A new picture or scale has already cleared display_; the pixel ratio is compared here
    // because it changes without a setter, as when the window moves to another screen.
    if (display_.isNull() || display_.devicePixelRatio() != ratio) {
        try {
            display_ = AreaAverageScaled(bitmap_, device); // one pass over the picture; nothing aliases
        } catch (const std::bad_alloc&) {
            return bitmap_; // no memory for a copy: the painter reduces it, coarser
        }
        display_.setDevicePixelRatio(ratio);
    }
    return display_;
}

namespace {

// A light checkerboard: transparent parts of a picture show as such, and a
// nine-patch ring's black marks stand out, on light and dark desktops alike.
const QBrush& Checkerboard()
{
    // Made at the first call rather than at program start, because a QPixmap needs the application
    // object to exist.
    static const QBrush brush = [] {
        QPixmap tile(16, 16);
        tile.fill(QColor(0xFF, 0xFF, 0xFF));
        QPainter painter(&tile);
        painter.fillRect(0, 0, 8, 8, QColor(0xD9, 0xD9, 0xD9));
        painter.fillRect(8, 8, 8, 8, QColor(0xD9, 0xD9, 0xD9));
        return QBrush(tile);
    }();
    return brush;
}

} // namespace

void TImageViewer::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const QImage& image = DisplayImage();
    if (!image.isNull()) {
        if (!isEnabled())
            painter.setOpacity(0.35);
        const QRectF target = PictureRect();
        if (image.hasAlphaChannel())
            painter.fillRect(target, Checkerboard());
        // When the sizes match, drawing at a point avoids a second resampling, which would blur
        // the reduced copy. Otherwise the painter scales the whole image into the target.
        if (image.deviceIndependentSize().toSize() == target.size().toSize())
            painter.drawImage(target.topLeft(), image);
        else
            painter.drawImage(target, image, QRectF(image.rect()));
        // The overlay is drawn at full strength even over the faded picture of a disabled viewer.
        painter.setOpacity(1);
        if (!overlay_.isEmpty()) {
            // Dashes of white on black read over any picture.
            QTransform toView;
            toView.translate(target.left(), target.top());
            toView.scale(target.width() / bitmap_.width(), target.height() / bitmap_.height());
            // The path is mapped instead of scaling the painter, so the pens stay 3 and 1.5 wide
            // at every zoom. The divisions above are sound because a null picture never gets this
            // far.
            const QPainterPath path = toView.map(overlay_);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(Qt::black, 3));
            painter.drawPath(path);
            painter.setPen(QPen(Qt::white, 1.5, Qt::DashLine));
            painter.drawPath(path);
        }
    }
    if (dropTarget_) { // a dragged file this viewer takes is over it
        QPen pen(palette().color(QPalette::Highlight), 4);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // Half of the pen's width of 4 falls outside the line, so an inset of 2 keeps the whole
        // frame visible.
        painter.drawRect(QRectF(viewport()->rect()).adjusted(2, 2, -2, -2));
    }
}

void TImageViewer::SetOverlay(QPainterPath overlay)
{
    overlay_ = std::move(overlay);
    viewport()->update();
}

void TImageViewer::Fit()
{
    // The order matters to resizeEvent only through fitted_: SetBitmapScale leaves the flag alone,
    // so a scale set directly does not end fitting, while the wheel does.
    SetBitmapScale(FitImageScale(bitmap_.width(), bitmap_.height(), width(), height()));
    fitted_ = true;
}

void TImageViewer::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (fitted_)
        Fit();
    // Needed even after Fit: an unchanged scale returns early from SetBitmapScale, yet the view's
    // size has changed.
    UpdateScrollBars();
}

void TImageViewer::scrollContentsBy(int, int)
{
    // The distances are not used, because PictureRect reads the bars again at the next paint.
    viewport()->update();
}

void TImageViewer::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    if (delta == 0) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    // A full notch of 120 changes the scale by 0.04 and a touchpad's step of 30 by 0.01. Purely
    // horizontal movement has gone to the base class above.
    SetBitmapScale(scale_ + kWheelStep * (delta / 120.0f));
    fitted_ = false;
    event->accept();
}

void TImageViewer::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
    QAbstractScrollArea::mousePressEvent(event);
}

void TImageViewer::mouseReleaseEvent(QMouseEvent* event)
{
    // A click needs both press and release of the left button, with the release still inside the
    // viewport; dragging out before letting go cancels it.
    const bool click = pressed_ && event->button() == Qt::LeftButton && viewport()->rect().contains(event->position().toPoint());
    pressed_ = false;
    QAbstractScrollArea::mouseReleaseEvent(event);
    if (click)
        emit Clicked();
}

void TImageViewer::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && isEnabled())
        emit DoubleClicked();
    QAbstractScrollArea::mouseDoubleClickEvent(event);
}

QStringList TImageViewer::DraggedFiles(const QMimeData* data)
{
    QStringList files;
    if (data && data->hasUrls()) {
        for (const QUrl& url : data->urls())
            if (url.isLocalFile())
                files.append(url.toLocalFile());
    }
    return files;
}

void TImageViewer::dragEnterEvent(QDragEnterEvent* event)
{
    dragMoveEvent(event);
}

void TImageViewer::dragMoveEvent(QDragMoveEvent* event)
{
    // A disabled viewer takes no drops: the scroll area's viewport would
    // otherwise pass them on.
    bool accept = false;
    // The slot answers through a pointer to a local variable, so it must be connected directly and
    // run before emit returns. Without a slot the answer stays false and the drag is refused.
    if (isEnabled())
        emit DragOver(DraggedFiles(event->mimeData()), &accept);
    if (accept) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
    SetDropTarget(accept);
}

void TImageViewer::dragLeaveEvent(QDragLeaveEvent* event)
{
    SetDropTarget(false);
    QAbstractScrollArea::dragLeaveEvent(event);
}

void TImageViewer::SetDropTarget(bool dropTarget)
{
    if (dropTarget_ == dropTarget)
        return;
    dropTarget_ = dropTarget;
    viewport()->update();
}

void TImageViewer::dropEvent(QDropEvent* event)
{
    // A drop is not followed by a leave event, so the frame has to be taken away here.
    SetDropTarget(false);
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    emit DragDrop(DraggedFiles(event->mimeData()));
}

void FitImageViewer(TImageViewer* viewer)
{
    if (viewer)
        viewer->Fit();
}

} // namespace quorrin
