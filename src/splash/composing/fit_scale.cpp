/*
 * Works out the scale that fits a picture into its viewer and limits scales to the viewer's range.
 */
#include "fit_scale.h"

#include <algorithm>

namespace quorrin {

float ClampBitmapScale(float scale)
{
    return std::clamp(scale, kMinBitmapScale, kMaxBitmapScale);
}

float FitImageScale(float width, float height, float viewWidth, float viewHeight)
{
    float ratio = 1;
    if (viewWidth > 0 && viewHeight > 0)
        ratio = std::max(width / viewWidth, height / viewHeight);
    // 1000 x 500 in a 500 x 500 viewer: ratio 2, scale 0.5.
    const float scale = ratio >= 1 ? 1 / ratio : 1;
    return ClampBitmapScale(scale);
}

} // namespace quorrin
