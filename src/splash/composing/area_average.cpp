#include "area_average.h"

#include "worker_pool.h"

#include "picture_memory.h"
#include "row_halves.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <cmath>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace quorrin {

namespace {

// The channels of one pixel, and of two side by side, as vectors the
// compiler maps to SIMD.
typedef float Floats __attribute__((vector_size(16)));
typedef float Floats2 __attribute__((vector_size(32)));
typedef std::int32_t Ints2 __attribute__((vector_size(32)));
typedef std::uint8_t Bytes2 __attribute__((vector_size(8)));
typedef std::uint8_t IntBytes2 __attribute__((vector_size(32)));
typedef std::uint8_t Bytes4 __attribute__((vector_size(16)));    // four pixels
typedef std::uint16_t Words4 __attribute__((vector_size(32)));   // four pixels, wide
typedef std::uint16_t Words2 __attribute__((vector_size(16)));   // two pixels, wide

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
    const std::vector<Floats2>& taps; // empty when a pixel covers more than three
    const std::vector<int>& at;       // where each pixel's first tap is in the summed row
    std::uint8_t* out;                // the patch's first line; taken once, as it may detach
    qsizetype outBytesPerLine;
    int width;
    int xBegin; // the pixels of each line that may cover content; the rest are 0
    int xEnd;
    int firstColumn;
    std::size_t channels;
};

// out[i] = the sum over k of weights[k] * lines[k][i], for i below
// channels: count source rows summed into one, each byte read once.
void SumDownPlain(const std::uint8_t* const* lines, const float* weights, int count, std::size_t channels, float* out)
{
    std::fill(out, out + channels, 0.0f);
    for (int k = 0; k < count; ++k)
        for (std::size_t i = 0; i < channels; ++i)
            out[i] += weights[k] * float(lines[k][i]);
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same, 32 channels at a time over all rows, in registers. Multiplies
// and adds stay apart (no fused multiply-add), in the same order, so that
// both give the same sums to the last bit.
__attribute__((target("avx2"))) void SumDownAvx2(const std::uint8_t* const* lines, const float* weights, int count,
                                                 std::size_t channels, float* out)
{
    std::size_t i = 0;
    for (; i + 32 <= channels; i += 32) {
        __m256 sum[4] = {_mm256_setzero_ps(), _mm256_setzero_ps(), _mm256_setzero_ps(), _mm256_setzero_ps()};
        for (int k = 0; k < count; ++k) {
            const __m256 w = _mm256_set1_ps(weights[k]);
            const std::uint8_t* line = lines[k] + i;
            for (int b = 0; b < 4; ++b) {
                const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(line + 8 * b));
                const __m256 values = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(bytes));
                sum[b] = _mm256_add_ps(sum[b], _mm256_mul_ps(w, values));
            }
        }
        for (int b = 0; b < 4; ++b)
            _mm256_storeu_ps(out + i + 8 * b, sum[b]);
    }
    for (; i < channels; ++i) {
        float sum = 0;
        for (int k = 0; k < count; ++k)
            sum += weights[k] * float(lines[k][i]);
        out[i] = sum;
    }
}
#endif

void SumDown(const std::uint8_t* const* lines, const float* weights, int count, std::size_t channels, float* out)
{
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2)
        return SumDownAvx2(lines, weights, count, channels, out);
#endif
    SumDownPlain(lines, weights, count, channels, out);
}

// Destination rows yBegin to yEnd: the source rows each covers summed down
// into one row of channels, then that row averaged across. Reductions by
// less than two take at most three taps a pixel, two pixels at a time in
// one vector; larger ones any number, a pixel at a time. Built for AVX2 as
// well, and chosen at start where the processor has it.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
void AverageRows(const RowsJob& job, int yBegin, int yEnd)
{
    // Locals, not the job's fields: stores of bytes may alias anything, and
    // fields would be read again after every one.
    const int width = job.width;
    const int xBegin = job.xBegin;
    const int xEnd = job.xEnd;
    const std::size_t channels = job.channels;
    const int firstColumn = job.firstColumn;
    const int* offset = job.columns.offset.data();
    const int* count = job.columns.count.data();
    const float* weights = job.columns.weights.data();
    const Floats2* taps = job.taps.data();
    const int* at = job.at.data();
    const bool paired = !job.taps.empty();
    std::vector<float> down(channels + 8); // room for the third tap at the end
    std::vector<const std::uint8_t*> lines;
    const std::size_t start = std::size_t(firstColumn) * 4;
    for (int y = yBegin; y < yEnd; ++y) {
        lines.clear();
        for (int k = 0; k < job.rows.count[y]; ++k)
            lines.push_back(job.src.constScanLine(job.rows.first[y] + k) + start);
        const float* d = down.data();
        SumDown(lines.data(), job.rows.weights.data() + job.rows.offset[y], int(lines.size()), channels, down.data());
        std::uint8_t* out = job.out + y * job.outBytesPerLine;
        std::memset(out, 0, std::size_t(xBegin) * 4);
        std::memset(out + std::size_t(xEnd) * 4, 0, std::size_t(width - xEnd) * 4);
        if (!paired) {
            for (int x = xBegin; x < xEnd; ++x) {
                const float* dx = d + at[x];
                const float* w = weights + offset[x];
                Floats sum = {};
                for (int k = 0; k < count[x]; ++k) {
                    Floats one;
                    std::memcpy(&one, dx + 4 * k, sizeof one);
                    sum += w[k] * one;
                }
                sum = sum < 255.0f ? sum : 255.0f;
                const Floats alpha = {sum[3], sum[3], sum[3], sum[3]};
                sum = sum < alpha ? sum : alpha;
                for (int c = 0; c < 4; ++c)
                    out[std::size_t(x) * 4 + c] = std::uint8_t(sum[c] + 0.5f);
            }
            continue;
        }
        const auto pair = [&](int x, int second) {
            const float* d0 = d + at[x];
            const float* d1 = d + at[second];
            const Floats2* w = taps + std::size_t(x / 2) * 3;
            Floats2 tap[3];
            for (int k = 0; k < 3; ++k) {
                Floats one, two;
                std::memcpy(&one, d0 + 4 * k, sizeof one);
                std::memcpy(&two, d1 + 4 * k, sizeof two);
                tap[k] = w[k] * __builtin_shufflevector(one, two, 0, 1, 2, 3, 4, 5, 6, 7);
            }
            Floats2 sum = tap[0] + tap[1] + tap[2];
            // No channel above 255 or above its alpha (premultiplied).
            sum = sum < 255.0f ? sum : 255.0f;
            const Floats2 alpha = __builtin_shufflevector(sum, sum, 3, 3, 3, 3, 7, 7, 7, 7);
            sum = sum < alpha ? sum : alpha;
            // Sums are not negative, so truncation after adding a half
            // rounds; each lane's low byte is then the channel.
            const IntBytes2 lanes = reinterpret_cast<IntBytes2>(__builtin_convertvector(sum + 0.5f, Ints2));
            return Bytes2(__builtin_shufflevector(lanes, lanes, 0, 4, 8, 12, 16, 20, 24, 28));
        };
        int x = xBegin; // even: pairs share their taps' vectors
        for (; x + 1 < xEnd; x += 2) {
            const Bytes2 pixels = pair(x, x + 1);
            std::memcpy(out + std::size_t(x) * 4, &pixels, 8);
        }
        if (x < xEnd) { // an odd last pixel, paired with itself
            const Bytes2 pixels = pair(x, x);
            std::memcpy(out + std::size_t(x) * 4, &pixels, 4);
        }
    }
}

// Each pixel of half the mean of a 2 x 2 block of src, rounded. Two
// pixels at a time, the channels in 16-bit lanes; built for AVX2 as well.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
void HalveRows(const QImage& src, std::uint8_t* halfBits, qsizetype halfLine, int width, int firstRow, int endRow)
{
    const int lastY = src.height() - 1;
    // A source one pixel wide is its own right neighbour.
    const std::size_t right = src.width() > 1 ? 4 : 0;
    for (int y = firstRow; y < endRow; ++y) {
        const std::uint8_t* top = src.constScanLine(std::min(2 * y, lastY));
        const std::uint8_t* bottom = src.constScanLine(std::min(2 * y + 1, lastY));
        std::uint8_t* out = halfBits + y * halfLine;
        int x = 0;
        for (; x + 1 < width && right; x += 2) {
            Bytes4 upper, lower;
            std::memcpy(&upper, top + std::size_t(x) * 8, sizeof upper);
            std::memcpy(&lower, bottom + std::size_t(x) * 8, sizeof lower);
            const Words4 sum = __builtin_convertvector(upper, Words4) + __builtin_convertvector(lower, Words4);
            const Words2 pair = __builtin_shufflevector(sum, sum, 0, 1, 2, 3, 8, 9, 10, 11)
                                + __builtin_shufflevector(sum, sum, 4, 5, 6, 7, 12, 13, 14, 15) + 2;
            const Bytes2 pixels = __builtin_convertvector(pair >> 2, Bytes2);
            std::memcpy(out + std::size_t(x) * 4, &pixels, sizeof pixels);
        }
        for (; x < width; ++x) {
            const std::size_t l = std::size_t(x) * 8;
            for (std::size_t c = 0; c < 4; ++c)
                out[std::size_t(x) * 4 + c] = std::uint8_t(
                    (top[l + c] + top[l + right + c] + bottom[l + c] + bottom[l + right + c] + 2) >> 2);
        }
    }
}

// The range of destination pixels along an axis whose source pixels reach
// into the source pixels [from, to).
std::pair<int, int> CoveringSpan(const AxisWeights& axis, int from, int to)
{
    const int count = int(axis.first.size());
    int begin = 0;
    while (begin < count && axis.first[begin] + axis.count[begin] <= from)
        ++begin;
    int end = count;
    while (end > begin && axis.first[end - 1] >= to)
        --end;
    return {begin, end};
}

} // namespace

AreaPatch AreaAverage(const QImage& source, const TRectF& r, QSize canvasSize, PictureBuffer* memory,
                      const std::optional<QRect>& content)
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

    const QImage src = ToWorkingFormat(source);
    const AxisWeights columns = Weigh(x0, x1, r.Left, r.Right, src.width());
    const AxisWeights rows = Weigh(y0, y1, r.Top, r.Bottom, src.height());
    const int width = x1 - x0;
    const int height = y1 - y0;

    patch.origin = QPoint(x0, y0);
    patch.image = memory ? memory->Picture(QSize(width, height)) : NewPicture(QSize(width, height));

    // Only the pixels whose source area reaches the content are averaged;
    // the others are transparent.
    const QRect whole = src.rect();
    const QRect reached = content ? *content & whole : whole;
    auto [xBegin, xEnd] = CoveringSpan(columns, reached.left(), reached.left() + reached.width());
    const auto [yBegin, yEnd] = CoveringSpan(rows, reached.top(), reached.top() + reached.height());
    std::uint8_t* const bits = patch.image.bits(); // taken once: it may detach
    const qsizetype bytesPerLine = patch.image.bytesPerLine();
    const bool empty = xBegin >= xEnd || yBegin >= yEnd;
    for (int y = 0; y < height; ++y)
        if (empty || y < yBegin || y >= yEnd)
            std::memset(bits + y * bytesPerLine, 0, std::size_t(width) * 4);
    if (empty)
        return patch;
    xBegin -= xBegin % 2; // pairs start at even pixels

    const int firstColumn = columns.first[xBegin];
    const int lastColumn = columns.first[xEnd - 1] + std::max(1, columns.count[xEnd - 1]);
    const std::size_t channels = std::size_t(lastColumn - firstColumn) * 4;
    // The across weights as three taps a pixel, each weight spread over the
    // pixel's four channels, two pixels a vector.
    std::vector<Floats2> taps;
    if (*std::max_element(columns.count.begin(), columns.count.end()) <= 3) {
        taps.assign(std::size_t(width + 1) / 2 * 3, Floats2{});
        for (int x = 0; x < width; ++x)
            for (int k = 0; k < columns.count[x]; ++k)
                for (int c = 0; c < 4; ++c)
                    taps[std::size_t(x / 2) * 3 + k][(x % 2) * 4 + c] = columns.weights[columns.offset[x] + k];
    }
    std::vector<int> at(width);
    for (int x = xBegin; x < xEnd; ++x)
        at[x] = (columns.first[x] - firstColumn) * 4;
    const RowsJob job{src,    columns, rows, taps,        at,      bits, bytesPerLine,
                      width,  xBegin,  xEnd, firstColumn, channels};
    // Large work is shared with a second thread.
    const int averaged = yEnd - yBegin;
    const qint64 sourceRows = rows.first[yEnd - 1] + rows.count[yEnd - 1] - rows.first[yBegin];
    const bool large = qint64(xEnd - xBegin) * averaged + qint64(channels / 4) * sourceRows >= 1024 * 1024;
    const int firstRow = yBegin; // clang 14 cannot capture a structured binding
    InRowHalves(averaged, large,
                [&job, firstRow](int first, int last) { AverageRows(job, firstRow + first, firstRow + last); });
    return patch;
}

QRect ContentBounds(const QImage& picture)
{
    const int width = picture.width(), height = picture.height();
    std::mutex mutex;
    int left = width, right = -1, top = height, bottom = -1;
    ForEachRowBand(height, [&](int first, int end) {
        int bandLeft = width, bandRight = -1, bandTop = -1, bandBottom = -1;
        for (int y = first; y < end; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
            int x = 0;
            while (x < width && line[x] == 0)
                ++x;
            if (x == width)
                continue; // fully transparent
            int last = width - 1;
            while (line[last] == 0)
                --last;
            bandLeft = std::min(bandLeft, x);
            bandRight = std::max(bandRight, last);
            if (bandTop < 0)
                bandTop = y;
            bandBottom = y;
        }
        if (bandTop < 0)
            return;
        const std::lock_guard lock(mutex);
        left = std::min(left, bandLeft);
        right = std::max(right, bandRight);
        top = std::min(top, bandTop);
        bottom = std::max(bottom, bandBottom);
    });
    if (bottom < 0)
        return QRect();
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

QImage HalvedImage(const QImage& source)
{
    if (source.isNull())
        return QImage();
    const QImage src = ToWorkingFormat(source);
    QImage half = NewPicture(QSize(std::max(1, src.width() / 2), std::max(1, src.height() / 2)));
    std::uint8_t* bits = half.bits(); // once, before the bands write their rows
    const qsizetype line = half.bytesPerLine();
    const int width = half.width();
    ForEachRowBand(half.height(), [&](int first, int end) { HalveRows(src, bits, line, width, first, end); });
    return half;
}

QImage AreaAverageScaled(const QImage& source, QSize size)
{
    return AreaAverage(source, TRectF{0, 0, float(size.width()), float(size.height())}, size).image;
}

} // namespace quorrin
