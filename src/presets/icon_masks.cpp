#include "icon_masks.h"

#include <QHash>
#include <QList>
#include <QMutex>

#include <algorithm>
#include <cmath>

namespace quorrin {

namespace {

constexpr int kSampleSide = 128; // the reduced copy the visible pixels are taken from

// The outer corner of every visible pixel, from the logo's centre, in units
// of its longer side: the corner farthest out in both directions, so that a
// point inside a mask means the whole pixel is.
QList<QPointF> MeasureCorners(const QImage& logo)
{
    QList<QPointF> corners;
    if (logo.isNull())
        return corners;
    const QImage sample = (logo.width() > kSampleSide || logo.height() > kSampleSide
                               ? logo.scaled(kSampleSide, kSampleSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                               : logo)
                              .convertToFormat(QImage::Format_ARGB32);
    const double longer = std::max(sample.width(), sample.height());
    const double cx = sample.width() / 2.0, cy = sample.height() / 2.0;
    for (int y = 0; y < sample.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(sample.constScanLine(y));
        for (int x = 0; x < sample.width(); ++x) {
            if (qAlpha(line[x]) == 0)
                continue;
            const double left = x - cx, right = x + 1 - cx, top = y - cy, bottom = y + 1 - cy;
            corners.append(QPointF(std::abs(left) > std::abs(right) ? left : right,
                                   std::abs(top) > std::abs(bottom) ? top : bottom)
                           / longer);
        }
    }
    return corners;
}

struct Corners {
    // The corners no other is farther out from in both directions, as
    // distances from the centre: every mask keeps the others where it keeps
    // these, since a mask that keeps a point keeps each nearer the centre.
    QList<QPointF> outermost;
    qsizetype visible = 0; // the visible pixels of the reduced copy
};

Corners Outermost(const QList<QPointF>& corners)
{
    QList<QPointF> distances;
    distances.reserve(corners.size());
    for (const QPointF& corner : corners)
        distances.append(QPointF(std::abs(corner.x()), std::abs(corner.y())));
    std::sort(distances.begin(), distances.end(), [](QPointF a, QPointF b) {
        return a.x() != b.x() ? a.x() > b.x() : a.y() > b.y();
    });
    Corners result;
    result.visible = corners.size();
    double highest = -1;
    for (const QPointF& point : distances)
        if (point.y() > highest) {
            result.outermost.append(point);
            highest = point.y();
        }
    return result;
}

// A run asks for the corners of the same logo under every mask: each
// logo's are measured once (by its cache key, which changes with its pixels).
Corners VisibleCorners(const QImage& logo)
{
    static QMutex mutex;
    static QHash<qint64, Corners> known;
    {
        const QMutexLocker lock(&mutex);
        const auto found = known.constFind(logo.cacheKey());
        if (found != known.cend())
            return *found;
    }
    Corners corners = Outermost(MeasureCorners(logo));
    const QMutexLocker lock(&mutex);
    if (known.size() >= 16)
        known.clear();
    known.insert(logo.cacheKey(), corners);
    return corners;
}

} // namespace

bool InsideMask(const IconMask& mask, QPointF point)
{
    const double x = std::abs(point.x()), y = std::abs(point.y());
    if (x > mask.half || y > mask.half)
        return false;
    const double inner = mask.half - mask.cornerRadius;
    if (x <= inner || y <= inner)
        return true;
    return std::hypot(x - inner, y - inner) <= mask.cornerRadius;
}

double MarginInMask(const QImage& logo, const IconMask& mask, double marginPercent)
{
    const QList<QPointF> corners = VisibleCorners(logo).outermost;
    if (corners.isEmpty())
        return marginPercent;
    // The largest scale (the logo's longer side in units of the icon's)
    // that keeps every visible corner inside.
    const auto fits = [&](double scale) {
        return std::all_of(corners.cbegin(), corners.cend(), [&](QPointF p) { return InsideMask(mask, p * scale); });
    };
    double low = 0, high = 1;
    if (fits(high))
        low = high;
    for (int step = 0; step < 30 && high - low > 1e-6; ++step) {
        const double middle = (low + high) / 2;
        (fits(middle) ? low : high) = middle;
    }
    return std::clamp(100 * (1 - low * (1 - marginPercent / 100)), 0.0, 99.0);
}

double CoverageInMask(const QImage& logo, const IconMask& mask, double marginPercent)
{
    if (logo.isNull() || logo.width() == 0 || logo.height() == 0)
        return 0;
    const double visible = double(VisibleCorners(logo).visible);
    const QSize sample = logo.width() > kSampleSide || logo.height() > kSampleSide
                             ? logo.size().scaled(kSampleSide, kSampleSide, Qt::KeepAspectRatio)
                             : logo.size();
    const double longer = std::max(sample.width(), sample.height());
    const double share = 1 - marginPercent / 100; // the logo's longer side in units of the icon's
    const double covered = visible / (longer * longer) * share * share;
    const double r = mask.cornerRadius, side = 2 * mask.half;
    const double maskArea = side * side - (4 - M_PI) * r * r;
    return covered / maskArea;
}

} // namespace quorrin
