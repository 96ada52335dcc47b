#pragma once

#include "preset.h"

namespace quorrin {

// An iPhone or iPad screen: its portrait size in pixels and its device pixel
// ratio.
struct AppleScreen {
    int width;
    int height;
    int ratio;
    const char* devices; // that report this screen to a web page
};

// The screens a web app's start-up picture is made for.
const QList<AppleScreen>& AppleScreens();

// The part of each end of a screen's long side that the Dynamic Island, the
// notch or the home indicator may cover: 62 of 874 points on the tallest
// iPhone (16 Pro Max, portrait, the island's inset; its home indicator takes
// 34). The logo box stays inside the screen less this at both ends.
inline constexpr double kAppleUnsafeShare = 62.0 / 874.0;

// The start-up pictures of a web app added to an iPhone's or iPad's home
// screen: apple-splash-W-H.png (or .jpg) for each screen in portrait and in
// landscape, apple-splash-dark-W-H for the dark set, and apple-splash.html
// with the <link rel="apple-touch-startup-image"> lines for the page's head
// (the dark ones last: Safari takes the last that matches).
void AddWebTree(PresetTree& tree, const PresetInputs& inputs, const PresetOptions& options);

// The devices of the web start-up picture at relativePath (either
// orientation, light or dark); empty for any other path.
QStringList AppleScreenDevices(const QString& relativePath);

// The margin that keeps a logo box of marginPercent inside the safe area.
double WebMarginPercent(double marginPercent);

} // namespace quorrin
