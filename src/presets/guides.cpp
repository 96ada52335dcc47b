#include "guides.h"

#include "android.h"
#include "ios.h"
#include "preset.h"

namespace quorrin {

QPainterPath PictureGuides(const ExportItem& item, bool iconBackground)
{
    const QSizeF size = SplashCompositor::PictureSize(item.target);
    const QPointF centre(size.width() / 2, size.height() / 2);
    QPainterPath path;
    switch (item.inputSet) {
    case kIconLight:
    case kIconDark: {
        const IconGeometry geometry = AndroidIconGeometry(iconBackground);
        const double radius = size.width() * geometry.circle / geometry.canvas / 2;
        path.addEllipse(centre, radius, radius);
        break;
    }
    case kIosSplashLight:
    case kIosSplashDark: {
        const double visible = kIosVisibleShare;
        path.addRect(QRectF(QPointF(), QSizeF(size.width() * visible, size.height())).translated(
            centre.x() - size.width() * visible / 2, 0)); // portrait
        path.addRect(QRectF(QPointF(), QSizeF(size.width(), size.height() * visible)).translated(
            0, centre.y() - size.height() * visible / 2)); // landscape
        break;
    }
    default:
        break;
    }
    return path;
}

} // namespace quorrin
