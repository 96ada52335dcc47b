#include "area_average.h"

#include "picture_memory.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cmath>
#include <new>
#include <thread>
#include <vector>

namespace quorrin {

namespace {

// The four channels of a pixel, as vectors the compiler maps to SIMD.
typedef std::uint8_t Bytes __attribute__((vector_size(4)));
typedef float Floats __attribute__((vector_size(16)));
typedef std::int32_t Ints __attribute__((vector_size(16)));

// For each destination pixel along one axis, the source pixels it covers
// and their weights: the length of each source pixel inside it, in
// destination units, so the weights add up to the pixel's coverage.
struct AxisWeights {
    std::vector<int> first;  // first source index of destination pixel d
    std::vector<int> offset; // where its weights start in weights
    std::vector<int> count;
    std::vector<float> weights;
};

AxisWeights Weigh(int destStart, int destEnd, double lo, double hi, int sourceSize)
{
    AxisWeights axis;
    const double scale = sourceSize / (hi - lo); // source pixels per destination pixel
    for (int d = destStart; d < destEnd; ++d) {
        const double a = std::max<double>(d, lo);
        const double b = std::min<double>(d + 1, hi);
        const double u0 = std::clamp((a - lo) * scale, 0.0, double(sourceSize));
        const double u1 = std::clamp((b - lo) * scale, 0.0, double(sourceSize));
        const int i0 = std::min(int(std::floor(u0)), sourceSize - 1);
        const int i1 = std::min(int(std::ceil(u1)), sourceSize);
        axis.first.push_back(i0);
        axis.offset.push_back(int(axis.weights.size()));
        int count = 0;
        for (int i = i0; b > a && i < i1; ++i) {
            const double overlap = std::min<double>(i + 1, u1) - std::max<double>(i, u0);
            if (overlap <= 0)
                continue;
            axis.weights.push_back(float(overlap / scale));
            ++count;
        }
        // Indices stay consecutive: a skipped zero overlap can only be the last.
        axis.count.push_back(count);
    }
    return axis;
}

// What the rows of one area average share.
struct RowsJob {
    const QImage& src;
    const AxisWeights& columns;
    const AxisWeights& rows;
    const std::vector<float>& taps;
    QImage& out;
    int firstColumn;
    std::size_t channels;
};

// Destination rows yBegin to yEnd: the source rows each covers summed down
// into one row of channels, then that row averaged
// across, three taps a pixel, the four channels of a tap as one vector.
// Built for AVX2 as well, and chosen at start where the processor has it:
// the average of a large logo takes a third less time.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
void AverageRows(const RowsJob& job, int yBegin, int yEnd)
{
    const int width = job.out.width();
    std::vector<float> down(job.channels + 8); // room for the third tap at the end
    for (int y = yBegin; y < yEnd; ++y) {
        std::fill(down.begin(), down.end(), 0.0f);
        const float* wy = job.rows.weights.data() + job.rows.offset[y];
        for (int k = 0; k < job.rows.count[y]; ++k) {
            const std::uint8_t* line = job.src.constScanLine(job.rows.first[y] + k) + std::size_t(job.firstColumn) * 4;
            const float w = wy[k];
            float* d = down.data();
            for (std::size_t i = 0; i < job.channels; ++i)
                d[i] += w * float(line[i]);
        }
        std::uint8_t* out = job.out.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const float* w = job.taps.data() + std::size_t(x) * 3;
            const float* d = down.data() + std::size_t(job.columns.first[x] - job.firstColumn) * 4;
            Floats f0, f1, f2;
            std::memcpy(&f0, d, sizeof f0);
            std::memcpy(&f1, d + 4, sizeof f1);
            std::memcpy(&f2, d + 8, sizeof f2);
            const Floats sum = w[0] * f0 + w[1] * f1 + w[2] * f2 + 0.5f;
            Ints v = __builtin_convertvector(sum, Ints);
            v = v < 0 ? 0 : v;
            v = v > 255 ? 255 : v;
            // Premultiplied: no colour above its alpha.
            const Ints alpha = {v[3], v[3], v[3], v[3]};
            v = v < alpha ? v : alpha;
            const Bytes bytes = __builtin_convertvector(v, Bytes);
            std::memcpy(out + std::size_t(x) * 4, &bytes, 4);
        }
    }
}

// The general case, for reductions by two or more: a loop over every tap.
AreaPatch AreaAverageWide(const QImage& src, const AxisWeights& columns, const AxisWeights& rows, AreaPatch& patch)
{
    const int width = patch.image.width();
    std::vector<float> sum(std::size_t(width) * 4);
    for (int y = 0; y < patch.image.height(); ++y) {
        std::fill(sum.begin(), sum.end(), 0.0f);
        for (int j = 0; j < rows.count[y]; ++j) {
            const float wy = rows.weights[rows.offset[y] + j];
            const std::uint8_t* line = src.constScanLine(rows.first[y] + j);
            for (int x = 0; x < width; ++x)
                for (int k = 0; k < columns.count[x]; ++k) {
                    const float w = wy * columns.weights[columns.offset[x] + k];
                    const std::uint8_t* p = line + std::size_t(columns.first[x] + k) * 4;
                    for (int c = 0; c < 4; ++c)
                        sum[std::size_t(x) * 4 + c] += w * p[c];
                }
        }
        std::uint8_t* out = patch.image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const int alpha = std::clamp(int(sum[std::size_t(x) * 4 + 3] + 0.5f), 0, 255);
            for (int c = 0; c < 3; ++c)
                out[x * 4 + c] = std::uint8_t(std::min(std::clamp(int(sum[std::size_t(x) * 4 + c] + 0.5f), 0, 255), alpha));
            out[x * 4 + 3] = std::uint8_t(alpha);
        }
    }
    return patch;
}

} // namespace

AreaPatch AreaAverage(const QImage& source, const TRectF& r, QSize canvasSize)
{
    AreaPatch patch;
    if (source.isNull() || !(r.Width() > 0) || !(r.Height() > 0))
        return patch;
    const int x0 = std::max(0, int(std::floor(r.Left)));
    const int y0 = std::max(0, int(std::floor(r.Top)));
    const int x1 = std::min(canvasSize.width(), int(std::ceil(r.Right)));
    const int y1 = std::min(canvasSize.height(), int(std::ceil(r.Bottom)));
    if (x1 <= x0 || y1 <= y0)
        return patch;

    const QImage src = source.format() == QImage::Format_ARGB32_Premultiplied
                           ? source
                           : source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (src.isNull())
        throw std::bad_alloc();
    const AxisWeights columns = Weigh(x0, x1, r.Left, r.Right, src.width());
    const AxisWeights rows = Weigh(y0, y1, r.Top, r.Bottom, src.height());
    const int width = x1 - x0;

    patch.origin = QPoint(x0, y0);
    patch.image = NewPicture(QSize(width, y1 - y0));

    const int firstColumn = columns.first.front();
    const int lastColumn = columns.first.back() + std::max(1, columns.count.back());
    const std::size_t channels = std::size_t(lastColumn - firstColumn) * 4;
    // The across weights as three taps a pixel.
    std::vector<float> taps(std::size_t(width) * 3, 0.0f);
    for (int x = 0; x < width; ++x) {
        if (columns.count[x] > 3)
            return AreaAverageWide(src, columns, rows, patch);
        for (int k = 0; k < columns.count[x]; ++k)
            taps[std::size_t(x) * 3 + k] = columns.weights[columns.offset[x] + k];
    }
    const RowsJob job{src, columns, rows, taps, patch.image, firstColumn, channels};
    const auto averageRows = [&job](int yBegin, int yEnd) { AverageRows(job, yBegin, yEnd); };
    // A large patch is shared with a second thread: the preview of the
    // largest targets comes back twice as fast while a slider is dragged.
    const int height = y1 - y0;
    if (qint64(width) * height >= 512 * 1024) {
        std::thread lower(averageRows, height / 2, height);
        averageRows(0, height / 2);
        lower.join();
    } else {
        averageRows(0, height);
    }
    return patch;
}

QImage HalvedImage(const QImage& source)
{
    const QImage src = source.format() == QImage::Format_ARGB32_Premultiplied
                           ? source
                           : source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (src.isNull())
        throw std::bad_alloc();
    QImage half = NewPicture(QSize(std::max(1, src.width() / 2), std::max(1, src.height() / 2)));
    const int lastX = src.width() - 1;
    const int lastY = src.height() - 1;
    for (int y = 0; y < half.height(); ++y) {
        const auto* top = reinterpret_cast<const QRgb*>(src.constScanLine(std::min(2 * y, lastY)));
        const auto* bottom = reinterpret_cast<const QRgb*>(src.constScanLine(std::min(2 * y + 1, lastY)));
        auto* out = reinterpret_cast<QRgb*>(half.scanLine(y));
        for (int x = 0; x < half.width(); ++x) {
            const int l = std::min(2 * x, lastX), r = std::min(2 * x + 1, lastX);
            const QRgb a = top[l], b = top[r], c = bottom[l], d = bottom[r];
            // Two channels at a time, in 16-bit lanes.
            const quint64 sumRB = quint64(a & 0xFF00FF) + (b & 0xFF00FF) + (c & 0xFF00FF) + (d & 0xFF00FF) + 0x20002;
            const quint64 sumAG = quint64((a >> 8) & 0xFF00FF) + ((b >> 8) & 0xFF00FF) + ((c >> 8) & 0xFF00FF)
                                  + ((d >> 8) & 0xFF00FF) + 0x20002;
            out[x] = QRgb(((sumRB >> 2) & 0xFF00FF) | (((sumAG >> 2) & 0xFF00FF) << 8));
        }
    }
    return half;
}

QImage AreaAverageScaled(const QImage& source, QSize size)
{
    return AreaAverage(source, TRectF{0, 0, float(size.width()), float(size.height())}, size).image;
}

} // namespace quorrin
