#pragma once

#include <QImage>
#include <QPointF>

namespace quorrin {

// A shape that cuts an app icon, or the zone every launcher keeps of it:
// a circle or a rounded square, centred, in units of the icon's side.
struct IconMask {
    double half = 0.5;         // the circle's radius, or half the square's side
    double cornerRadius = 0.5; // equal to half: a circle
};

inline constexpr IconMask kAdaptiveSafeZone{33.0 / 108.0, 33.0 / 108.0}; // the 66 dp circle of 108
inline constexpr IconMask kLauncherRound{0.5, 0.5};
inline constexpr IconMask kLauncherSquare{0.5, 0.08};                   // the legacy icon's rounded square
inline constexpr IconMask kMaskableZone{0.4, 0.4};                      // the central circle of 80 %
inline constexpr IconMask kIosIconShape{0.5, 0.2237};                   // the home screen's rounded square
inline constexpr IconMask kPlayStoreShape{0.5, 0.2};                     // the corners Google Play rounds

// Whether a point (from the icon's centre, in units of its side) lies in the mask.
bool InsideMask(const IconMask& mask, QPointF point);

// The margin, in percent of the icon's side, that fits the logo by its
// visible pixels (not its canvas) into the mask, as large as fits, then
// keeps marginPercent of it free: margin 20 fills 80 % of what fits.
double MarginInMask(const QImage& logo, const IconMask& mask, double marginPercent);

// The share of the mask's area that the logo's visible pixels cover, drawn
// with marginPercent in an icon.
double CoverageInMask(const QImage& logo, const IconMask& mask, double marginPercent);

} // namespace quorrin
