#pragma once

#include "export.h"

#include <QColor>
#include <QImage>
#include <QPainterPath>

#include <optional>

namespace quorrin {

// What a phone does to a picture of a platform tree, for a preview to draw
// over it: the circle that Android 12 masks an icon with; the parts of a
// full-screen iOS picture that a portrait and a landscape phone show. In the
// picture's pixels; empty for a picture that is shown whole. Never part of
// the picture itself.
QPainterPath PictureGuides(const ExportItem& item, bool iconBackground);

// Whether the item is an Android 12 splash icon.
// The catalogue key of the words that say which outline of PictureGuides is
// which ("LegendAdaptive", ...); empty where it draws none.
QString PictureGuidesLegend(const ExportItem& item);

bool IsAndroidIcon(const ExportItem& item);

// An Android 12 icon as a phone shows it: on the screen's colour, only what
// lies inside the circle the icon is masked with, on the circle's own colour
// when there is one.
QImage AndroidIconAsShown(const QImage& icon, const QColor& screen, const std::optional<QColor>& circle);

} // namespace quorrin
