#pragma once

#include "preset.h"

namespace quorrin {

// The side of the full-screen pictures of Splash.imageset: 2400 x 2400 x 4
// bytes decode to 23,040,000, under the 25,000,000 that iOS 14 and later
// accept for a launch image.
inline constexpr int kIosSplashSide = 2400;

// The part of a square picture that every phone shows when it fills the
// screen (aspect fill), in portrait and in landscape: the central square of
// side x 1206 / 2622, the proportions of the tallest screen (iPhone 16 Pro;
// a little narrower than the 9 : 19.5 that is often quoted).
inline constexpr double kIosVisibleShare = 1206.0 / 2622.0;

// The default width of the launch storyboard's logo, in points.
inline constexpr double kIosLogoWidth = 160;

// The iOS files:
// - Assets.xcassets/Splash.imageset: the full-screen launch picture at 1x,
//   2x and 3x (and dark ones), as Capacitor's template shows it, the logo
//   inside the square every phone shows;
// - the modern launch screen: the logo as QuorrinSplashLogo.imageset, the
//   background as QuorrinSplashBackground.colorset (or an image set when it
//   is a picture), and QuorrinLaunchScreen.storyboard that shows them.
void AddIosTree(PresetTree& tree, const PresetInputs& inputs, const PresetOptions& options);

// The margin that keeps a logo box of marginPercent inside the visible square.
double IosSplashMarginPercent(double marginPercent);

} // namespace quorrin
