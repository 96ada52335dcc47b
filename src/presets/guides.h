#pragma once

#include "export.h"

#include <QPainterPath>

namespace quorrin {

// What a phone does to a picture of a platform tree, for a preview to draw
// over it: the circle that Android 12 masks an icon with; the parts of a
// full-screen iOS picture that a portrait and a landscape phone show. In the
// picture's pixels; empty for a picture that is shown whole. Never part of
// the picture itself.
QPainterPath PictureGuides(const ExportItem& item, bool iconBackground);

} // namespace quorrin
