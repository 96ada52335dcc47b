#pragma once

#include "preset.h"

namespace quorrin {

// The app icons of each platform (--icons), from the logo, the background,
// the margin and opacity of the splash pictures.

// Android, below res/: adaptive icons (mipmap-*/ic_launcher_foreground.png
// on a 108 dp canvas with the logo in the 66 dp safe zone, the background as
// ic_launcher_background.png or the colour ic_launcher_background, the
// themed icon's ic_launcher_monochrome.png, and mipmap-anydpi-v26/
// ic_launcher.xml and ic_launcher_round.xml naming them) and the legacy 48 dp
// ic_launcher.png (a rounded square) and ic_launcher_round.png (a circle);
// and, at the tree's top, Google Play's 512 px ic_launcher-playstore.png,
// opaque, in 32 bits. Each holds the whole logo inside the shape that cuts
// it, fitted by its visible pixels.
void AddAndroidIcons(PresetTree& tree, const PresetInputs& inputs, const PresetOptions& options);

// iOS: Assets.xcassets/AppIcon.appiconset, one 1024 x 1024 icon with its
// dark and tinted variants. The icon has no alpha channel: a background
// that is not opaque throws SplashError.
void AddIosIcons(PresetTree& tree, const PresetInputs& inputs, const PresetOptions& options);

// The web: favicon.ico (16, 32 and 48 px), apple-touch-icon.png (180 px),
// icon-192.png and icon-512.png, the maskable icon-maskable-192.png and
// -512.png, the manifest's icons (icons.webmanifest.json) and the page's
// lines (icons.html).
void AddWebIcons(PresetTree& tree, const PresetInputs& inputs, const PresetOptions& options);

// An .ico file of PNG pictures, each at most 256 px on a side.
QByteArray IcoFile(const QList<QByteArray>& pngs, const QList<int>& sides);

// The logo's shape in one colour, its alpha kept.
QImage Silhouette(const QImage& logo, const QColor& colour);

// The glyph of the themed and tinted icons: the monochrome picture's alpha,
// or its brightness where it is opaque; the logo where none is given.
QImage Glyph(const PresetInputs& inputs, const QImage& logo);

// The logo in greys, its alpha kept, stretched so that its brightest part
// is white: what iOS tints keeps its inner contrast and takes the tint.
QImage Greys(const QImage& logo);

} // namespace quorrin
