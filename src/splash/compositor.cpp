/*
 * Composes a splash picture in layers on one premultiplied ARGB32 canvas. The background is
 * sampled over the whole canvas first, then the main image is blended into its margin box, and
 * last a nine-patch target gets its guide ring. Render makes the canvas and passes it to
 * RenderInto, which does the drawing. Half-size copies of the main image stay in the compositor
 * between renders, so calls on one object share and change that state.
 */
#include "compositor.h"

#include "nine_patch.h"
#include "splash_error.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace quorrin {

namespace {

// Limits the index to the picture, since a position on or beyond the edge would read outside it.
// count must be at least 1.
int NearestIndex(double position, int count)
{
    return std::clamp(static_cast<int>(std::floor(position)), 0, count - 1);
}

} // namespace

QImage ToWorkingFormat(const QImage& image)
{
    QImage working = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A picture that cannot be converted must not pass for an empty one.
    if (working.isNull() && !image.isNull())
        throw std::bad_alloc();
    return working;
}

// Inflate with negative amounts shrinks: 100 x 50 at 20 percent gives dx -10 and dy -5, so the box
// runs from 10, 5 to 90, 45.
TRectF MarginBox(int width, int height, double marginPercent)
{
    const float dx = -(marginPercent / 100) * width / 2;
    const float dy = -(marginPercent / 100) * height / 2;
    return Inflate(TRectF{0, 0, float(width), float(height)}, dx, dy);
}

// Fits the picture's shape into the background, not the reverse. A 100 x 100 picture on a 200 x
// 100 background takes the columns from 50 to 150 at full height.
TRectF CropSourceRect(int width, int height, const QImage& background)
{
    return FitInto(TRectF{0, 0, float(width), float(height)},
                   TRectF{0, 0, float(background.width()), float(background.height())});
}

void ScaleNearest(const QImage& image, const TRectF& src, QImage& dest)
{
    const int width = dest.width();
    const int height = dest.height();
    if (width <= 0 || height <= 0)
        return;
    // Cleared rather than left, as the canvas may hold old or uninitialised pixels.
    if (image.isNull()) {
        dest.fill(0);
        return;
    }

    // Each destination pixel takes the source pixel under its centre.
    const double stepX = double(src.Width()) / width;
    const double stepY = double(src.Height()) / height;
    // Source columns are the same for every row, so they are worked out once. Reducing 4 pixels to
    // 2 gives a step of 2, centres at 1 and 3, and so columns 1 and 3.
    std::vector<int> columns(width);
    for (int x = 0; x < width; ++x)
        columns[x] = NearestIndex(src.Left + (x + 0.5) * stepX, image.width());

    const qsizetype rowBytes = qsizetype(width) * 4;
    // No valid row is -1, so the first row is always sampled and the copy from the row above never
    // starts at row 0.
    int previousSourceRow = -1;
    for (int y = 0; y < height; ++y) {
        const int sourceRow = NearestIndex(src.Top + (y + 0.5) * stepY, image.height());
        auto* out = reinterpret_cast<quint32*>(dest.scanLine(y));
        if (sourceRow == previousSourceRow) {
            std::memcpy(out, dest.constScanLine(y - 1), rowBytes);
            continue;
        }
        const auto* in = reinterpret_cast<const quint32*>(image.constScanLine(sourceRow));
        for (int x = 0; x < width; ++x)
            out[x] = in[columns[x]];
        previousSourceRow = sourceRow;
    }
}

const QImage& SplashCompositor::MainImageLevelFor(const QImage& mainImage, float width, float height)
{
    // The cache key changes when the caller's image does, so it is taken from that image and not
    // from the converted copy. It is stored after the conversion: if that throws, the old copies
    // and old key still match.
    if (levels_.empty() || levelsKey_ != mainImage.cacheKey()) {
        levels_.assign(1, ToWorkingFormat(mainImage));
        levelsKey_ = mainImage.cacheKey();
    }
    // Use the smallest half-size copy that is still at least as large as the
    // destination, so the linear filter never reduces by two or more.
    std::size_t level = 0;
    for (;;) {
        const int nextWidth = levels_[level].width() / 2;
        const int nextHeight = levels_[level].height() / 2;
        // For a 1000 x 1000 image drawn at 200 x 200, the copies of 500 and 250 are used up and
        // 125 is too small, so 250 is returned. The reference points into levels_ and holds only
        // until that list next changes.
        if (nextWidth < 1 || nextHeight < 1 || nextWidth < width || nextHeight < height)
            return levels_[level];
        if (level + 1 == levels_.size()) {
            QImage next = levels_[level].scaled(nextWidth, nextHeight, Qt::IgnoreAspectRatio,
                                                Qt::SmoothTransformation);
            if (next.isNull())
                throw std::bad_alloc();
            levels_.push_back(std::move(next));
        }
        ++level;
    }
}

// Negative sides become 0 before the limit is tested, so they give an empty picture and no error.
QSize SplashCompositor::PictureSize(const TSplash& target)
{
    const int width = std::max(0, target.Size.cx);
    const int height = std::max(0, target.Size.cy);
    if (width > kMaxBitmapSize || height > kMaxBitmapSize)
        throw SplashError(QStringLiteral("Bitmap size too big."));
    return QSize(width, height);
}

SplashPicture SplashCompositor::Render(const TSplash& target, const SplashInputs& inputs)
{
    const QSize size = PictureSize(target);
    SplashPicture picture;
    if (size.isEmpty())
        return picture;
    // QImage leaves new pixels uninitialised; the background step of RenderInto writes every one
    // of them.
    picture.image = QImage(size, QImage::Format_ARGB32_Premultiplied);
    if (picture.image.isNull())
        throw SplashError(QStringLiteral("Bitmap size too big."));
    picture.mainImageRect = RenderInto(target, inputs, picture.image);
    return picture;
}

// The size comes from the canvas; target only tells whether to add the guide ring.
TRectF SplashCompositor::RenderInto(const TSplash& target, const SplashInputs& inputs, QImage& canvas)
{
    const int width = canvas.width();
    const int height = canvas.height();
    TRectF mainImageRect;

    const QImage background = ToWorkingFormat(inputs.background);
    const TRectF source = inputs.stretchBackground
                              ? TRectF{0, 0, float(background.width()), float(background.height())}
                              : CropSourceRect(width, height, background);
    // Must come first, because it replaces pixels instead of blending.
    ScaleNearest(background, source, canvas);

    if (inputs.showMainImage) {
        const QImage& mainImage = inputs.mainImage;
        mainImageRect = FitInto(TRectF{0, 0, float(mainImage.width()), float(mainImage.height())},
                                MarginBox(width, height, inputs.marginPercent));
        const TRectF& r = mainImageRect;
        // The rectangle is already set here, so a main image at opacity 0 still keeps its band in
        // the nine-patch guides.
        if (!mainImage.isNull() && inputs.opacityPercent > 0) {
            const QImage& level = MainImageLevelFor(mainImage, r.Width(), r.Height());
            // The painter ends with this block, before MarkNinePatch writes to the pixels
            // directly.
            QPainter painter(&canvas);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.setOpacity(inputs.opacityPercent / 100);
            painter.drawImage(QRectF(r.Left, r.Top, r.Width(), r.Height()), level, QRectF(level.rect()));
        }
    }

    // Last, so that neither background nor main image covers the guide pixels.
    if (target.Is9patch)
        MarkNinePatch(canvas, mainImageRect, inputs.showMainImage);
    return mainImageRect;
}

} // namespace quorrin
