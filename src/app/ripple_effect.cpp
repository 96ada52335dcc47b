/*
 * Draws a widget with rings around a centre by taking each output pixel from a shifted place in
 * the source picture. draw() fetches the source and turns the centre into device pixels, and
 * Ripple() does the rest on a plain image. TFloatAnimation adds an on-off switch to a property
 * animation.
 */
#include "ripple_effect.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quorrin {

TRippleEffect::TRippleEffect(QObject* parent)
    : QGraphicsEffect(parent)
{
}

QImage TRippleEffect::Ripple(const QImage& source, QPointF centre) const
{
    const QImage in = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage out(in.size(), QImage::Format_ARGB32_Premultiplied);
    const int width = in.width();
    const int height = in.height();
    // Keeps the divisions below from dividing by zero.
    if (width == 0 || height == 0)
        return out;

    // Work in unit coordinates across the picture, the vertical squeezed by
    // the aspect ratio, so the rings are round on a wide widget.
    const double cx = centre.x() / width;
    const double cy = centre.y() / height;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const double dx = (x + 0.5) / width - cx;
            // On 200 by 100 pixels with aspectRatio_ 2, 50 pixels down give 0.5 / 2 = 0.25, the
            // same as 50 pixels across.
            const double dy = ((y + 0.5) / height - cy) / aspectRatio_;
            double distance = std::hypot(dx, dy);
            const double wave = frequency_ * distance + phase_;
            double falloff = std::clamp(1 - distance, 0.0, 1.0);
            falloff *= falloff;
            // The shift fades to nothing at distance 1. At 0.5 the falloff is 0.25, so amplitude
            // 0.1 on a crest of the sine gives 0.525.
            const double shifted = distance + amplitude_ * std::sin(wave) * falloff;
            // A pixel right at the centre has no direction to shift in, and 1 avoids 0 / 0.
            const double scale = distance > 0 ? shifted / distance : 1;
            // Samples beyond the picture repeat its edge pixels.
            const int sx = std::clamp(int(std::floor((cx + dx * scale) * width)), 0, width - 1);
            const int sy = std::clamp(int(std::floor((cy + dy * scale * aspectRatio_) * height)), 0, height - 1);
            QRgb pixel = reinterpret_cast<const QRgb*>(in.constScanLine(sy))[sx];
            // Light the crests and shade the troughs a little.
            const double light = 1 - amplitude_ * 0.2 * (1 - std::clamp(std::cos(wave) * falloff, 0.0, 1.0));
            // With amplitude_ from 0 to 5 the factor stays within 0 and 1, so no colour exceeds
            // its alpha, as the premultiplied format requires.
            pixel = qRgba(int(qRed(pixel) * light), int(qGreen(pixel) * light), int(qBlue(pixel) * light),
                          qAlpha(pixel));
            line[x] = pixel;
        }
    }
    return out;
}

void TRippleEffect::draw(QPainter* painter)
{
    if (frequency_ == 0) {
        drawSource(painter);
        return;
    }
    QPoint offset;
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    if (pixmap.isNull())
        return;
    const qreal ratio = pixmap.devicePixelRatio();
    // From logical to pixmap pixels: centre (60, 40), offset (10, 0) and ratio 2 give (100, 80).
    const QPointF centre = (center_ - QPointF(offset)) * ratio;
    QImage rippled = Ripple(pixmap.toImage(), centre);
    // Without this the picture would be drawn at twice its size on a screen of ratio 2.
    rippled.setDevicePixelRatio(ratio);
    painter->drawImage(offset, rippled);
}

TFloatAnimation::TFloatAnimation(QObject* target, const QByteArray& property, QObject* parent)
    : QPropertyAnimation(target, property, parent)
{
}

void TFloatAnimation::SetEnabled(bool enabled)
{
    if (enabled == Enabled())
        return;
    if (enabled)
        start();
    else
        stop();
}

} // namespace quorrin
