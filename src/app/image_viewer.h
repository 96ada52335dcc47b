#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QPainterPath>

class QMimeData;

namespace quorrin {

// A scrollable picture view. It shows its bitmap at BitmapScale (0.01 to 10),
// centred while it is smaller than the view; a scaled-down picture is drawn
// from a smoothly reduced copy. The mouse wheel zooms by 0.04 a notch.
class TImageViewer : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit TImageViewer(QWidget* parent = nullptr);

    const QImage& Bitmap() const { return bitmap_; }
    // Shows a new picture; the viewer shares it and never changes it.
    void SetBitmap(QImage bitmap);

    // Lines drawn over the picture, in its pixels, scaled with it: what a
    // phone masks or crops. They are the view's alone, never the bitmap's.
    void SetOverlay(QPainterPath overlay);
    const QPainterPath& Overlay() const { return overlay_; }

    float BitmapScale() const { return scale_; }
    // Limited to 0.01 to 10; a change of less than 0.0001 is ignored.
    void SetBitmapScale(float scale);

    // Whether a dragged file that the viewer takes is over it (it shows so).
    bool IsDropTarget() const { return dropTarget_; }

    // Where the picture lies in the viewport, in viewport coordinates.
    QRectF PictureRect() const;

    // Fits the whole picture into the view, and keeps it fitted as the view
    // is resized until the user zooms with the wheel.
    void Fit();

signals:
    void Clicked();
    void DoubleClicked();
    // Dragged files over the viewer; set *accept to let them be dropped.
    void DragOver(const QStringList& files, bool* accept);
    void DragDrop(const QStringList& files);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void UpdateScrollBars();
    void SetDropTarget(bool dropTarget);
    QSize ScaledSize() const;
    const QImage& DisplayImage();
    static QStringList DraggedFiles(const QMimeData* data);

    QImage bitmap_;
    QPainterPath overlay_;
    float scale_ = 1;
    QImage display_; // bitmap_ reduced to the shown size, made when first painted
    bool pressed_ = false;
    bool fitted_ = false;
    bool dropTarget_ = false;
};

// Sets the viewer's scale so that its whole picture is in view: shrunk to
// fit, never enlarged.
void FitImageViewer(TImageViewer* viewer);

} // namespace quorrin
