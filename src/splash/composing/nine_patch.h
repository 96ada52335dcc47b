#pragma once

#include "geometry.h"

#include <QImage>

namespace quorrin {

inline constexpr quint32 kNinePatchBlack = 0xFF000000u;
inline constexpr quint32 kNinePatchClear = 0u;

// Writes the guide ring of a nine-patch picture over the outermost pixels of
// picture (32-bit ARGB): the top row and left column are black where the
// picture may stretch, that is everywhere except the band of the main image
// widened by one pixel on each side; bottom row, right column and corners are
// transparent. Without a shown main image the whole ring is transparent.
// A picture without pixels is left alone.
void MarkNinePatch(QImage& picture, const TRectF& mainImageRect, bool mainImageShown);

} // namespace quorrin
