#pragma once

#include "export.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace quorrin {

// Where an export puts its files.
enum class ExportLayout {
    Flat,    // WxH.png beside each other, WxH-dark.png for the dark set
    Android, // an Android resource tree: res/drawable*/splash.png
    Ios,     // an Xcode asset catalogue image set
    All,     // Android and iOS together
};

// The input set of the light pictures and, when there is one, the dark set.
inline constexpr int kLightSet = 0;
inline constexpr int kDarkSet = 1;

// The Android resource tree: res/drawable/splash.png (480 x 320) and the
// portrait and landscape pictures of each density; the dark set under the
// same folders with "night". With ninePatch every file is a nine-patch
// picture named splash.9.png.
QList<ExportItem> AndroidItems(bool ninePatch, bool withDark);

// The asset catalogue image set Assets.xcassets/Splash.imageset: a
// 2732 x 2732 picture for each of the scales 1x, 2x and 3x, and dark ones
// beside them.
QList<ExportItem> IosItems(bool withDark);

// Where the iOS image set's Contents.json goes, below the export folder.
QString IosContentsPath();

// The Contents.json that Xcode reads for the image set of IosItems.
QByteArray IosContentsJson(bool withDark, const QString& version);

} // namespace quorrin
