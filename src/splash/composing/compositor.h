#pragma once

#include "area_average.h"
#include "geometry.h"
#include "picture_memory.h"
#include "target_list.h"

#include <QImage>

#include <memory>
#include <vector>

namespace quorrin {

// The largest width or height of a picture the compositor makes. A bigger
// target fails with "Bitmap size too big." before any memory is taken.
inline constexpr int kMaxBitmapSize = 16384;

// What a splash picture is made of, read afresh for every picture.
struct SplashInputs {
    QImage background;
    QImage mainImage;
    bool stretchBackground = true;
    bool showMainImage = true;
    double marginPercent = 20;   // 0 to 99: part of each dimension kept free
    double opacityPercent = 100; // 0 to 100: opacity of the main image
    // The background reduced by an exact area average and enlarged linearly,
    // not sampled at the nearest pixel.
    bool smoothBackground = false;
    // When set, the margin box lies in the part of the picture that every
    // screen shows which centre-crops it: screens whose short side over long
    // side is from narrowestScreen to widestScreen, turned as the picture is
    // (either way for a square one). 0: the whole picture.
    double narrowestScreen = 0;
    double widestScreen = 0;
    // The shape the picture is cut to: outside it, transparent (a launcher
    // icon's rounded square or circle).
    enum class Shape { Whole, RoundedSquare, Circle };
    Shape shape = Shape::Whole;
};

// One composed target.
struct SplashPicture {
    QImage image;        // W x H premultiplied ARGB; null when W or H is 0
    TRectF mainImageRect; // where the main image went; zero when not shown
};

// The margin box: the picture's rectangle shrunk by margin percent of each
// dimension, half on each side.
TRectF MarginBox(int width, int height, double marginPercent);

// The part of a width x height picture that every screen of the inputs'
// range shows when it centre-crops the picture; all of it without a range.
TRectF VisibleBox(int width, int height, const SplashInputs& inputs);

// The box the main image is fitted into: the margin box of the visible box.
TRectF LogoBox(int width, int height, const SplashInputs& inputs);

// The part of the background that covers a width x height picture when it is
// cropped rather than stretched.
TRectF CropSourceRect(int width, int height, const QImage& background);

// Copies source rectangle src of image into the whole of dest, sampling the
// nearest source pixel for every destination pixel. Both images must be
// ARGB32_Premultiplied. The copy replaces dest's pixels.
void ScaleNearest(const QImage& image, const TRectF& src, QImage& dest);

// Draws source rectangle src of image over the whole of dest smoothly: an
// exact area average along an axis it reduces, linear interpolation along
// one it enlarges. Both images must be ARGB32_Premultiplied.
void ScaleSmooth(const QImage& image, const TRectF& src, QImage& dest);

// Composes splash pictures. It keeps reduced copies of the last main image so
// that a logo shrunk many times is drawn from a copy near its final size:
// smooth rather than aliased, and fast on repeated renders.
class SplashCompositor {
public:
    // Throws SplashError("Bitmap size too big.") for a target wider or higher
    // than kMaxBitmapSize; widths and heights of 0 or less give a null image.
    SplashPicture Render(const TSplash& target, const SplashInputs& inputs);

    // Renders into canvas, a premultiplied ARGB32 picture of the target's
    // size that the caller made (over memory it reuses, say); returns where
    // the main image went.
    TRectF RenderInto(const TSplash& target, const SplashInputs& inputs, QImage& canvas);

    // Makes every reduced copy of mainImage now, so that copies of this
    // compositor (one per worker thread) share them instead of each making
    // its own.
    void PrepareCopies(const QImage& mainImage);

    // Frees the reduced copies of the main image at once (the next render
    // makes what it needs).
    void ReleaseCopies();

    // The target's picture size, 0 for a side of 0 or less. Throws
    // SplashError("Bitmap size too big.") for a side above kMaxBitmapSize.
    static QSize PictureSize(const TSplash& target);

    // At most the bytes a render's reduced main image takes (its patch of
    // the picture); 0 where the main image is not drawn reduced.
    static std::size_t ReductionBytes(const TSplash& target, const SplashInputs& inputs);

    // Memory for the reduced main image that compositors share, as a
    // worker's do (it renders one picture at a time), sized once for the
    // largest: a compositor's reduction is made anew after another used it.
    struct SharedReduction {
        PictureBuffer memory;
        const SplashCompositor* user = nullptr;
    };
    void ShareReductionMemory(std::shared_ptr<SharedReduction> memory) { shared_ = std::move(memory); }

private:
    // A copy of the main image, and where its not fully transparent pixels are.
    struct MainImageLevel {
        QImage image;
        QRect content;
    };

    const MainImageLevel& MainImageLevelFor(const QImage& mainImage, float width, float height);
    const AreaPatch& ReducedMainImage(const MainImageLevel& level, const TRectF& r, QSize canvasSize);

    // The last reduced main image and where it went, over memory reused
    // from one to the next; reused itself while only the opacity changes.
    // A copy starts empty: the patch lies in its original's memory.
    struct ReducedMainImageCache {
        ReducedMainImageCache() = default;
        ReducedMainImageCache(const ReducedMainImageCache&) {}
        ReducedMainImageCache& operator=(const ReducedMainImageCache&)
        {
            Clear();
            return *this;
        }
        void Clear()
        {
            patch = AreaPatch();
            key = 0;
            memory.Release();
        }

        PictureBuffer memory;
        AreaPatch patch;
        qint64 key = 0;
        TRectF rect;
        QSize canvas;
    };

    qint64 levelsKey_ = 0;
    std::vector<MainImageLevel> levels_; // level 0 is the main image; each next one half as large
    ReducedMainImageCache reduced_;
    std::shared_ptr<SharedReduction> shared_; // when set, the reduced main image's memory
    // The pictures Render made. One the caller let go of is drawn over again
    // rather than a new one taken: at each step of a slider drag the preview
    // holds the last picture while the next is made, and an export's
    // pictures wait for their encoders.
    CanvasPool canvases_{2};
};

} // namespace quorrin
