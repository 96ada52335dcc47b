#pragma once

#include "geometry.h"
#include "picture_memory.h"

#include <QImage>
#include <QPoint>
#include <QRect>

#include <optional>

namespace quorrin {

// A picture reduced by exact area averaging: every destination pixel is the
// mean of the source area it covers, weighted by how much of each source
// pixel lies in it. Nothing aliases, nothing rings.
struct AreaPatch {
    QImage image;  // premultiplied ARGB32; edge pixels carry partial coverage
    QPoint origin; // where image's top left pixel goes on the canvas
};

// The premultiplied ARGB32 source drawn into the rectangle r of a canvas of
// canvasSize pixels: the canvas pixels r touches, with r's fractional edges
// as partial coverage. Empty when r misses the canvas. With memory, the
// patch lies in it, valid until its next use; else in memory of its own.
// Throws std::bad_alloc.
// content, when given, holds every pixel of source that is not fully
// transparent (see ContentBounds): the work outside it is skipped, with the
// same result.
AreaPatch AreaAverage(const QImage& source, const TRectF& r, QSize canvasSize, PictureBuffer* memory = nullptr,
                      const std::optional<QRect>& content = std::nullopt);

// The smallest rectangle of a premultiplied ARGB32 picture outside which
// every pixel is fully transparent; empty when all of it is.
QRect ContentBounds(const QImage& picture);

// The source reduced to size as a whole. Throws std::bad_alloc.
QImage AreaAverageScaled(const QImage& source, QSize size);

// The picture at half its size, rounded down, each pixel the mean of a 2 x 2
// block: a fast first step for large reductions. Throws std::bad_alloc.
QImage HalvedImage(const QImage& source);

} // namespace quorrin
