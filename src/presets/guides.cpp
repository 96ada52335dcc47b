/*
 * Works out what a device cuts from an exported picture. PictureGuides builds the outlines, in the
 * picture's own pixels, from the role in the item's input key, and PictureGuidesLegend picks the
 * legend for the same roles, so a role added to one switch needs its case in the other.
 * AndroidIconAsShown paints the masked splash icon itself, taking its circle from
 * AndroidIconGeometry as the outline does. No state is kept between calls.
 */
#include "guides.h"

#include "android.h"
#include "ios.h"
#include "preset.h"

#include <QPainter>

#include <cmath>

namespace quorrin {

namespace {

// A superellipse of exponent 4 filling the square.
QPainterPath Squircle(const QRectF& square)
{
    // With exponent 4, a point at angle t is (sqrt|cos t|, sqrt|sin t|) times the radius, since
    // the fourth powers then add up to 1. At 45 degrees both are about 0.84 of the radius, against
    // 0.71 on a circle.
    QPainterPath path;
    const QPointF centre = square.center();
    const double radius = square.width() / 2;
    for (int step = 0; step <= 72; ++step) {
        const double angle = step * 2 * M_PI / 72;
        const double c = std::cos(angle), s = std::sin(angle);
        // The root needs the absolute value, so copysign gives each coordinate its quadrant back.
        const QPointF point(centre.x() + radius * std::copysign(std::sqrt(std::abs(c)), c),
                            centre.y() + radius * std::copysign(std::sqrt(std::abs(s)), s));
        step == 0 ? path.moveTo(point) : path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

// A circle with its bottom right corner square.
QPainterPath Teardrop(const QRectF& square)
{
    QPainterPath path;
    path.moveTo(square.right(), square.center().y());
    path.lineTo(square.bottomRight());
    path.lineTo(square.center().x(), square.bottom());
    // Qt counts angles counter-clockwise from three o'clock: 270 is the bottom middle, where the
    // last line ended, and the sweep of -270 runs clockwise over left and top back to the right
    // middle.
    path.arcTo(square, 270, -270);
    path.closeSubpath();
    return path;
}

} // namespace

QPainterPath PictureGuides(const ExportItem& item, bool iconBackground)
{
    const QSizeF size = SplashCompositor::PictureSize(item.target);
    const QPointF centre(size.width() / 2, size.height() / 2);
    QPainterPath path;
    switch (item.inputs.role) {
    case InputRole::AndroidIcon: {
        const IconGeometry geometry = AndroidIconGeometry(iconBackground);
        // With 288 and 192 dp, a picture 1152 pixels wide gets a radius of 384.
        const double radius = size.width() * geometry.circle / geometry.canvas / 2;
        path.addEllipse(centre, radius, radius);
        break;
    }
    case InputRole::IosSplash: {
        // Each orientation keeps the full length of one axis and only the central share of the
        // other, so what both bands cover is visible either way.
        const double visible = kIosVisibleShare;
        path.addRect(QRectF(QPointF(), QSizeF(size.width() * visible, size.height())).translated(
            centre.x() - size.width() * visible / 2, 0)); // portrait
        path.addRect(QRectF(QPointF(), QSizeF(size.width(), size.height() * visible)).translated(
            0, centre.y() - size.height() * visible / 2)); // landscape
        break;
    }
    case InputRole::AdaptiveForeground:
    case InputRole::AdaptiveBackground:
    case InputRole::AdaptiveMonochrome: {
        // The launchers' masks over the central 72 of the 108 dp, and the
        // 66 dp safe zone that every one of them keeps.
        const double unit = size.width() / 108.0;
        // At 432 pixels a dp is 4 pixels: the masks span 72 to 360 on both axes, and the safe
        // zone's radius is 132.
        const QRectF shown(centre.x() - 36 * unit, centre.y() - 36 * unit, 72 * unit, 72 * unit);
        path.addEllipse(shown);                                   // circle
        path.addRoundedRect(shown, 12 * unit, 12 * unit);         // rounded square
        path.addPath(Squircle(shown));                            // squircle
        path.addPath(Teardrop(shown));                            // teardrop
        path.addEllipse(centre, 33 * unit, 33 * unit);            // safe zone
        break;
    }
    // The corner share equals kIosIconShape's, into which the logo is fitted; the two have to
    // change together.
    case InputRole::IosAppIcon:
    case InputRole::AppleTouchIcon:
        // The home screen's rounded rectangle.
        path.addRoundedRect(QRectF(QPointF(), size), size.width() * 0.2237, size.height() * 0.2237);
        break;
    case InputRole::WebIconMaskable:
        // The same 0.4 as kMaskableZone: a radius of about 205 pixels at 512.
        path.addEllipse(centre, size.width() * 0.4, size.height() * 0.4);
        break;
    default:
        break;
    }
    return path;
}

QString PictureGuidesLegend(const ExportItem& item)
{
    switch (item.inputs.role) {
    case InputRole::AndroidIcon:
        return QStringLiteral("LegendAndroid12");
    case InputRole::IosSplash:
        return QStringLiteral("LegendIosSplash");
    case InputRole::AdaptiveForeground:
    case InputRole::AdaptiveBackground:
    case InputRole::AdaptiveMonochrome:
        return QStringLiteral("LegendAdaptive");
    case InputRole::IosAppIcon:
    case InputRole::AppleTouchIcon:
        return QStringLiteral("LegendIosIcon");
    case InputRole::WebIconMaskable:
        return QStringLiteral("LegendMaskable");
    default:
        return QString();
    }
}

bool IsAndroidIcon(const ExportItem& item)
{
    return item.inputs.role == InputRole::AndroidIcon;
}

QImage AndroidIconAsShown(const QImage& icon, const QColor& screen, const std::optional<QColor>& circle)
{
    QImage shown(icon.size(), QImage::Format_ARGB32_Premultiplied);
    // An empty icon, or a failed allocation, gives a null picture; a painter could not begin on
    // it.
    if (shown.isNull())
        return shown;
    QColor opaqueScreen = screen;
    opaqueScreen.setAlpha(255);
    shown.fill(opaqueScreen);
    // A circle colour means an icon background, which selects the other canvas and circle.
    const IconGeometry geometry = AndroidIconGeometry(circle.has_value());
    const double radius = icon.width() * geometry.circle / geometry.canvas / 2;
    QPainterPath mask;
    mask.addEllipse(QPointF(icon.width() / 2.0, icon.height() / 2.0), radius, radius);
    QPainter painter(&shown);
    painter.setRenderHint(QPainter::Antialiasing);
    if (circle)
        painter.fillPath(mask, *circle);
    // Set only after the circle's own fill, and before the icon is drawn, so that the icon's
    // pixels outside the circle leave the screen colour showing.
    painter.setClipPath(mask);
    painter.drawImage(0, 0, icon);
    return shown;
}

} // namespace quorrin
