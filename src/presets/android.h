#pragma once

#include "preset.h"

namespace quorrin {

// The screens, short side over long side, on which the legacy full-screen
// pictures show the whole logo when a phone or tablet centre-crops them:
// from 9 : 21 (the tallest phones) to 3 : 4 (tablets).
inline constexpr double kAndroidNarrowestScreen = 9.0 / 21.0;
inline constexpr double kAndroidWidestScreen = 3.0 / 4.0;

// The Android resource tree:
// - the legacy full-screen pictures for Android 11 and older:
//   res/drawable/splash.png (480 x 320) and the portrait and landscape
//   picture of each density, as splash.9.png with the guide ring when
//   options.ninePatch; the dark set under the "night" qualifiers;
// - Android 12 and later: the splash icon for each density (the logo fitted
//   to the circle Android masks it with), its night variant, the optional
//   branding picture, and the colours as resources.
// The names are Quorrin's own (quorrin_splash_*), so that no template's
// resource is defined twice.
// With options.launchLayers (and no nine-patch), Android 11 and older get
// res/drawable/quorrin_launch_screen.xml instead of the full-screen
// pictures: the background colour, or the background picture of each
// density and orientation filling the screen, then Android 12's icon
// centred at its size.
void AddAndroidTree(PresetTree& tree, const PresetInputs& inputs, const PresetOptions& options);

// The layer list's resource name, for a launch theme's windowBackground.
inline constexpr const char* kAndroidLaunchScreen = "quorrin_launch_screen";

// The Android 12 icon's geometry in dp: the canvas side and the diameter of
// the circle that masks it (288 and 192, or 240 and 160 with an icon
// background).
struct IconGeometry {
    double canvas;
    double circle;
};
IconGeometry AndroidIconGeometry(bool iconBackground);

// The margin that puts a logo of the given aspect (width / height) into the
// icon: as large as fits with its corners inside the circle, or logoWidth dp
// wide. warning is set when the logo then leaves the circle or the canvas.
double IconMarginPercent(double aspect, const IconGeometry& geometry, std::optional<double> logoWidth,
                         QString* warning);

// The inputs of Android 12's launch icon of an appearance: the logo on
// nothing, sized for the geometry's circle (or options.logoWidth wide), with
// a warning where it leaves the circle.
void AddAndroidIconInputs(PresetTree& tree, const PresetInputs& inputs, const PresetOptions& options,
                          const IconGeometry& geometry, bool dark);

// A picture's width per height; 1 for none.
double Aspect(const QImage& picture);

// The single colour Android 12 shows behind the icon (and Expo's launch
// screen): the one given, else the mean colour of the background picture's
// border, with a warning that names the setting to choose it.
QColor ScreenColour(const std::optional<QColor>& given, const QImage& background, bool dark,
                    const SettingNamer& name, QStringList& warnings);

} // namespace quorrin
