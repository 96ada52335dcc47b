/*
 * Grows or shrinks float rectangles and fits one into another with its proportions kept.
 */
#include "geometry.h"

#include <algorithm>

namespace quorrin {

TRectF Inflate(const TRectF& r, float dx, float dy)
{
    return {r.Left - dx, r.Top - dy, r.Right + dx, r.Bottom + dy};
}

TRectF FitInto(const TRectF& r, const TRectF& area)
{
    const float areaWidth = area.Width();
    const float areaHeight = area.Height();
    if (areaWidth <= 0 || areaHeight <= 0)
        return r;
    // The larger ratio decides, so neither side overflows: 200 x 100 into 100 x 100 gives ratio 2,
    // then 100 x 50 with Top 25.
    const float ratio = std::max(r.Width() / areaWidth, r.Height() / areaHeight);
    if (ratio == 0)
        return r;
    const float width = r.Width() / ratio;
    const float height = r.Height() / ratio;
    const float left = area.Left + areaWidth / 2 - width / 2;
    const float top = area.Top + areaHeight / 2 - height / 2;
    return {left, top, left + width, top + height};
}

} // namespace quorrin
