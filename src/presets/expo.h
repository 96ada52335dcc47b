#pragma once

#include "preset.h"

namespace quorrin {

// Where an Expo app keeps Quorrin's pictures, and the file of the tree that
// holds the settings naming them.
inline constexpr const char* kExpoAssets = "assets/quorrin/";
inline constexpr const char* kExpoConfigFile = "expo-config.json";

// An Expo app's launch screen (and with options.icons its icons), for
// continuous native generation: the pictures that Expo's config plugins turn
// into the native ones, and expo-config.json, the members of app.json's
// "expo" object that name them (paths as the app sees them, below
// assets/quorrin/):
// - splash-icon.png (and splash-icon-dark.png): the Android 12 launch icon
//   at xxxhdpi, 288 dp on its canvas, the logo inside the circle (or
//   options.logoWidth dp wide); the expo-splash-screen plugin entry shows it
//   at imageWidth 288 on the background colour;
// - icon.png, ios-icon-dark.png, ios-icon-tinted.png: the iOS app icon's
//   appearances, icon.png the app's icon everywhere else too;
// - adaptive-icon-foreground/-background/-monochrome.png: Android's
//   adaptive icon layers at xxxhdpi; favicon.png for the web.
void AddExpoTree(PresetTree& tree, const PresetInputs& inputs, const PresetOptions& options);

} // namespace quorrin
