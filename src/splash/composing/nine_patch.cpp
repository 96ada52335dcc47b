#include "nine_patch.h"

namespace quorrin {

namespace {

// Whether guide pixel i of a run of n may stretch: strictly inside the run's
// ends and strictly outside [lo - 1, hi + 1], compared in double precision.
bool Stretchable(int i, int n, float lo, float hi)
{
    return (i > 0 && i < double(lo) - 1) || (i < n - 1 && i > double(hi) + 1);
}

} // namespace

void MarkNinePatch(QImage& picture, const TRectF& mainImageRect, bool mainImageShown)
{
    const int width = picture.width();
    const int height = picture.height();
    if (width <= 0 || height <= 0 || picture.depth() != 32)
        return;

    const auto pixel = [&picture](int x, int y) -> quint32& {
        return reinterpret_cast<quint32*>(picture.scanLine(y))[x];
    };
    const auto guide = [mainImageShown](bool stretchable) {
        return mainImageShown && stretchable ? kNinePatchBlack : kNinePatchClear;
    };

    for (int x = 0; x < width; ++x)
        pixel(x, 0) = guide(Stretchable(x, width, mainImageRect.Left, mainImageRect.Right));
    for (int x = 0; x < width; ++x)
        pixel(x, height - 1) = kNinePatchClear;
    for (int y = 0; y < height; ++y) {
        pixel(0, y) = guide(Stretchable(y, height, mainImageRect.Top, mainImageRect.Bottom));
        pixel(width - 1, y) = kNinePatchClear;
    }
}

} // namespace quorrin
