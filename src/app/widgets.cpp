/*
 * Paints a rounded, outlined rectangle, and gives Qt's integer slider a floating-point value by
 * counting in hundredths.
 */
#include "widgets.h"

#include <QPainter>

#include <cmath>

namespace quorrin {

TRectangle::TRectangle(QColor fill, QColor stroke, qreal radius, QWidget* parent)
    : QWidget(parent), fill_(fill), stroke_(stroke), radius_(radius)
{
}

void TRectangle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.45);
    painter.setPen(QPen(stroke_, 1));
    painter.setBrush(fill_);
    // A pen one pixel wide straddles its path, so the half-pixel inset keeps the outline inside: a
    // width of 100 is drawn from 0.5 to 99.5.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
}

TTrackBar::TTrackBar(double min, double max, double value, QWidget* parent)
    : QSlider(Qt::Horizontal, parent)
{
    setRange(int(std::lround(min * kStepsPerUnit)), int(std::lround(max * kStepsPerUnit)));
    setSingleStep(kStepsPerUnit);
    setPageStep(10 * kStepsPerUnit);
    SetValue(value);
    // Connected after SetValue, so the initial value is not reported.
    connect(this, &QSlider::valueChanged, this, [this] { emit ValueChanged(Value()); });
}

void TTrackBar::SetValue(double value)
{
    // Rounding matters: 0.29 * 100 falls just below 29 and would be cut to 28.
    setValue(int(std::lround(value * kStepsPerUnit)));
}

} // namespace quorrin
