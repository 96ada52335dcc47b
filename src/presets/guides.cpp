#include "guides.h"

#include "android.h"
#include "ios.h"
#include "preset.h"

#include <QPainter>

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

bool IsAndroidIcon(const ExportItem& item)
{
    return item.inputSet == kIconLight || item.inputSet == kIconDark;
}

QImage AndroidIconAsShown(const QImage& icon, const QColor& screen, const std::optional<QColor>& circle)
{
    QImage shown(icon.size(), QImage::Format_ARGB32_Premultiplied);
    if (shown.isNull())
        return shown;
    QColor opaqueScreen = screen;
    opaqueScreen.setAlpha(255);
    shown.fill(opaqueScreen);
    const IconGeometry geometry = AndroidIconGeometry(circle.has_value());
    const double radius = icon.width() * geometry.circle / geometry.canvas / 2;
    QPainterPath mask;
    mask.addEllipse(QPointF(icon.width() / 2.0, icon.height() / 2.0), radius, radius);
    QPainter painter(&shown);
    painter.setRenderHint(QPainter::Antialiasing);
    if (circle)
        painter.fillPath(mask, *circle);
    painter.setClipPath(mask);
    painter.drawImage(0, 0, icon);
    return shown;
}

} // namespace quorrin
