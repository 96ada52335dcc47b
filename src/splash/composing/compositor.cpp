#include "compositor.h"

#include "area_average.h"
#include "nine_patch.h"
#include "picture_memory.h"
#include "row_halves.h"
#include "splash_error.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace quorrin {

namespace {

int NearestIndex(double position, int count)
{
    return std::clamp(static_cast<int>(std::floor(position)), 0, count - 1);
}

// Enough pixels to share with a second thread.
bool IsLarge(int width, int height)
{
    return qint64(width) * height >= 1024 * 1024;
}

// Draws patch at its origin on canvas with the opacity, as one painter
// would; a large patch in two bands of rows, each on its own thread with
// its own painter over its part of the canvas.
void DrawPatch(QImage& canvas, const AreaPatch& patch, double opacity)
{
    const QImage& image = patch.image;
    if (image.isNull())
        return; // the logo missed the canvas
    const QPoint origin = patch.origin;
    uchar* const bits = canvas.bits(); // taken once: it may detach
    const auto drawRows = [&](int first, int last) {
        QImage band(bits + qsizetype(origin.y() + first) * canvas.bytesPerLine(), canvas.width(), last - first,
                    canvas.bytesPerLine(), canvas.format());
        const QImage part(image.constBits() + qsizetype(first) * image.bytesPerLine(), image.width(), last - first,
                          image.bytesPerLine(), image.format());
        QPainter painter(&band);
        painter.setOpacity(opacity);
        painter.drawImage(QPoint(origin.x(), 0), part);
    };
    InRowHalves(image.height(), IsLarge(image.width(), image.height()), drawRows);
}

} // namespace

TRectF MarginBox(int width, int height, double marginPercent)
{
    const float dx = -(marginPercent / 100) * width / 2;
    const float dy = -(marginPercent / 100) * height / 2;
    return Inflate(TRectF{0, 0, float(width), float(height)}, dx, dy);
}

TRectF VisibleBox(int width, int height, const SplashInputs& inputs)
{
    double visibleWidth = width, visibleHeight = height;
    if (inputs.narrowestScreen > 0 && inputs.widestScreen >= inputs.narrowestScreen) {
        // A narrower screen crops the sides, a wider one the ends.
        if (width <= height) {
            visibleWidth = std::min<double>(visibleWidth, height * inputs.narrowestScreen);
            visibleHeight = std::min<double>(visibleHeight, width / inputs.widestScreen);
        }
        if (width >= height) {
            visibleHeight = std::min<double>(visibleHeight, width * inputs.narrowestScreen);
            visibleWidth = std::min<double>(visibleWidth, height / inputs.widestScreen);
        }
    }
    const float left = float((width - visibleWidth) / 2), top = float((height - visibleHeight) / 2);
    return TRectF{left, top, left + float(visibleWidth), top + float(visibleHeight)};
}

TRectF LogoBox(int width, int height, const SplashInputs& inputs)
{
    if (!(inputs.narrowestScreen > 0))
        return MarginBox(width, height, inputs.marginPercent);
    const TRectF visible = VisibleBox(width, height, inputs);
    const float dx = -(inputs.marginPercent / 100) * visible.Width() / 2;
    const float dy = -(inputs.marginPercent / 100) * visible.Height() / 2;
    return Inflate(visible, dx, dy);
}

void ScaleSmooth(const QImage& image, const TRectF& src, QImage& dest)
{
    if (image.isNull() || dest.isNull() || src.Width() <= 0 || src.Height() <= 0)
        return;
    // Where the whole image lies on dest when src covers dest.
    const double sx = dest.width() / double(src.Width());
    const double sy = dest.height() / double(src.Height());
    const QRectF whole(-src.Left * sx, -src.Top * sy, image.width() * sx, image.height() * sy);
    QPainter painter(&dest);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (sx <= 1 && sy <= 1) { // an exact average, fractional edges included
        const AreaPatch patch = AreaAverage(
            image, TRectF{float(whole.left()), float(whole.top()), float(whole.right()), float(whole.bottom())},
            dest.size());
        painter.drawImage(patch.origin, patch.image);
        return;
    }
    // Along a reducing axis the image is area-averaged to its final size
    // first; what is left to do enlarges, which the painter does linearly.
    const QSize reduced(sx < 1 ? std::max(1, int(std::lround(image.width() * sx))) : image.width(),
                        sy < 1 ? std::max(1, int(std::lround(image.height() * sy))) : image.height());
    const QImage step = reduced == image.size() ? image : AreaAverageScaled(image, reduced);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, step.size() != whole.size().toSize());
    painter.drawImage(whole, step);
}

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
    if (image.isNull()) {
        dest.fill(0);
        return;
    }

    // Each destination pixel takes the source pixel under its centre.
    const double stepX = double(src.Width()) / width;
    const double stepY = double(src.Height()) / height;
    std::vector<int> columns(width);
    for (int x = 0; x < width; ++x)
        columns[x] = NearestIndex(src.Left + (x + 0.5) * stepX, image.width());

    const qsizetype rowBytes = qsizetype(width) * 4;
    uchar* const bits = dest.bits(); // taken once: it may detach
    const qsizetype bytesPerLine = dest.bytesPerLine();
    const auto scaleRows = [&](int first, int last) {
        int previousSourceRow = -1;
        for (int y = first; y < last; ++y) {
            const int sourceRow = NearestIndex(src.Top + (y + 0.5) * stepY, image.height());
            auto* out = reinterpret_cast<quint32*>(bits + y * bytesPerLine);
            if (sourceRow == previousSourceRow) {
                std::memcpy(out, bits + (y - 1) * bytesPerLine, rowBytes);
                continue;
            }
            const auto* in = reinterpret_cast<const quint32*>(image.constScanLine(sourceRow));
            for (int x = 0; x < width; ++x)
                out[x] = in[columns[x]];
            previousSourceRow = sourceRow;
        }
    };
    InRowHalves(height, IsLarge(width, height), scaleRows);
}

const AreaPatch& SplashCompositor::ReducedMainImage(const MainImageLevel& level, const TRectF& r, QSize canvasSize)
{
    ReducedMainImageCache& cache = reduced_;
    PictureBuffer* memory = &cache.memory;
    if (shared_) {
        memory = &shared_->memory;
        if (shared_->user != this) { // another's patch lies there now
            cache.key = 0;
            shared_->user = this;
        }
    }
    // The same logo in the same place, as while the opacity is dragged: reuse.
    if (cache.key != level.image.cacheKey() || !(cache.rect == r) || cache.canvas != canvasSize) {
        cache.key = 0; // nothing valid while the memory is overwritten
        cache.patch = AreaAverage(level.image, r, canvasSize, memory, level.content);
        cache.key = level.image.cacheKey();
        cache.rect = r;
        cache.canvas = canvasSize;
    }
    return cache.patch;
}

const SplashCompositor::MainImageLevel& SplashCompositor::MainImageLevelFor(const QImage& mainImage, float width,
                                                                           float height)
{
    if (levels_.empty() || levelsKey_ != mainImage.cacheKey()) {
        ReleaseCopies(); // the previous logo's go first, before new ones are made
        QImage working = ToWorkingFormat(mainImage);
        const QRect content = ContentBounds(working);
        levels_.push_back({std::move(working), content});
        levelsKey_ = mainImage.cacheKey();
    }
    // Use the smallest half-size copy that is still at least as large as the
    // destination, so the linear filter never reduces by two or more.
    std::size_t level = 0;
    for (;;) {
        const int nextWidth = levels_[level].image.width() / 2;
        const int nextHeight = levels_[level].image.height() / 2;
        if (nextWidth < 1 || nextHeight < 1 || nextWidth < width || nextHeight < height)
            return levels_[level];
        if (level + 1 == levels_.size()) {
            const QImage& from = levels_[level].image;
            // Even sides halve exactly by 2 x 2 blocks; odd ones need the
            // general average to keep the picture's extent.
            QImage next = from.width() % 2 == 0 && from.height() % 2 == 0
                              ? HalvedImage(from)
                              : AreaAverageScaled(from, QSize(nextWidth, nextHeight));
            const QRect content = ContentBounds(next);
            levels_.push_back({std::move(next), content});
        }
        ++level;
    }
}

void SplashCompositor::PrepareCopies(const QImage& mainImage)
{
    if (!mainImage.isNull())
        MainImageLevelFor(mainImage, 1, 1); // every copy, down to the smallest
}

void SplashCompositor::ReleaseCopies()
{
    levels_.clear();
    reduced_.Clear();
}

QSize SplashCompositor::PictureSize(const TSplash& target)
{
    const int width = std::max(0, target.Size.cx);
    const int height = std::max(0, target.Size.cy);
    if (width > kMaxBitmapSize || height > kMaxBitmapSize)
        throw SplashError(QStringLiteral("Bitmap size too big."));
    return QSize(width, height);
}

std::size_t SplashCompositor::ReductionBytes(const TSplash& target, const SplashInputs& inputs)
{
    const QImage& mainImage = inputs.mainImage;
    if (!inputs.showMainImage || mainImage.isNull() || !(inputs.opacityPercent > 0))
        return 0;
    const int width = std::max(0, target.Size.cx), height = std::max(0, target.Size.cy);
    const TRectF r = FitInto(TRectF{0, 0, float(mainImage.width()), float(mainImage.height())},
                             LogoBox(width, height, inputs));
    if (!(r.Width() < mainImage.width() && r.Height() < mainImage.height()))
        return 0; // enlarged, or at its size: drawn without a patch
    const int x0 = std::max(0, int(std::floor(r.Left))), x1 = std::min(width, int(std::ceil(r.Right)));
    const int y0 = std::max(0, int(std::floor(r.Top))), y1 = std::min(height, int(std::ceil(r.Bottom)));
    return x1 > x0 && y1 > y0 ? std::size_t(x1 - x0) * std::size_t(y1 - y0) * 4 : 0;
}

SplashPicture SplashCompositor::Render(const TSplash& target, const SplashInputs& inputs)
{
    const QSize size = PictureSize(target);
    SplashPicture picture;
    if (size.isEmpty())
        return picture;
    QImage* canvas = nullptr;
    try {
        canvas = &canvases_.Take(size);
    } catch (const std::bad_alloc&) {
        throw SplashError(QStringLiteral("Bitmap size too big."));
    }
    picture.mainImageRect = RenderInto(target, inputs, *canvas);
    picture.image = *canvas;
    return picture;
}

TRectF SplashCompositor::RenderInto(const TSplash& target, const SplashInputs& inputs, QImage& canvas)
{
    const int width = canvas.width();
    const int height = canvas.height();
    TRectF mainImageRect;
    // Copies of a logo that was replaced go now, whether or not it is drawn.
    if (!levels_.empty() && levelsKey_ != inputs.mainImage.cacheKey())
        ReleaseCopies();

    const QImage background = ToWorkingFormat(inputs.background);
    const TRectF source = inputs.stretchBackground
                              ? TRectF{0, 0, float(background.width()), float(background.height())}
                              : CropSourceRect(width, height, background);
    if (inputs.smoothBackground)
        ScaleSmooth(background, source, canvas);
    else
        ScaleNearest(background, source, canvas);

    if (inputs.showMainImage) {
        const QImage& mainImage = inputs.mainImage;
        mainImageRect = FitInto(TRectF{0, 0, float(mainImage.width()), float(mainImage.height())},
                                LogoBox(width, height, inputs));
        const TRectF& r = mainImageRect;
        if (!mainImage.isNull() && inputs.opacityPercent > 0) {
            const MainImageLevel& level = MainImageLevelFor(mainImage, r.Width(), r.Height());
            const double opacity = inputs.opacityPercent / 100;
            if (r.Width() < level.image.width() && r.Height() < level.image.height()) {
                // Reduced: an exact area average, at the rectangle's own
                // fractional position, so no step aliases.
                DrawPatch(canvas, ReducedMainImage(level, r, canvas.size()), opacity);
            } else {
                // Enlarged: the linear filter keeps a small logo smooth.
                QPainter painter(&canvas);
                painter.setOpacity(opacity);
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                painter.drawImage(QRectF(r.Left, r.Top, r.Width(), r.Height()), level.image,
                                  QRectF(level.image.rect()));
            }
        }
    }

    if (inputs.shape != SplashInputs::Shape::Whole) {
        QPainterPath shape;
        const QRectF whole(0, 0, width, height);
        if (inputs.shape == SplashInputs::Shape::Circle)
            shape.addEllipse(whole);
        else // the legacy launcher icon's rounded square
            shape.addRoundedRect(whole, width * 0.08, height * 0.08);
        QPainterPath outside;
        outside.addRect(whole);
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.fillPath(outside.subtracted(shape), Qt::transparent);
    }

    if (target.Is9patch)
        MarkNinePatch(canvas, mainImageRect, inputs.showMainImage);
    return mainImageRect;
}

} // namespace quorrin
