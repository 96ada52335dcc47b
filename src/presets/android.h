#pragma once

#include "export.h"

#include <QList>

namespace quorrin {

// The Android resource tree: res/drawable/splash.png (480 x 320) and the
// portrait and landscape pictures of each density; the dark set under the
// same folders with "night". With ninePatch every file is a nine-patch
// picture named splash.9.png.
QList<ExportItem> AndroidItems(bool ninePatch, bool withDark);

} // namespace quorrin
