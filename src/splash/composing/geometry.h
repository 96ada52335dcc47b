#pragma once

#include <cstdint>

namespace quorrin {

// A pixel size: width cx and height cy, as 32-bit signed integers.
struct TSize {
    std::int32_t cx = 0;
    std::int32_t cy = 0;
    friend bool operator==(const TSize&, const TSize&) = default;
};

// A rectangle in single precision. Geometry of a splash picture is kept in
// floats and never rounded to whole pixels before it is drawn.
struct TRectF {
    float Left = 0;
    float Top = 0;
    float Right = 0;
    float Bottom = 0;

    float Width() const { return Right - Left; }
    float Height() const { return Bottom - Top; }
    friend bool operator==(const TRectF&, const TRectF&) = default;
};

// Moves Left by -dx, Top by -dy, Right by +dx and Bottom by +dy.
TRectF Inflate(const TRectF& r, float dx, float dy);

// The largest rectangle with r's proportions that fits into area, centred in
// it. r is enlarged as readily as it is reduced. An area without width or
// height, or an r without width and height, gives r unchanged.
TRectF FitInto(const TRectF& r, const TRectF& area);

} // namespace quorrin
