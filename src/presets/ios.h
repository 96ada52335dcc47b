#pragma once

#include "export.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace quorrin {

// The asset catalogue image set Assets.xcassets/Splash.imageset: a
// 2732 x 2732 picture for each of the scales 1x, 2x and 3x, and dark ones
// beside them.
QList<ExportItem> IosItems(bool withDark);

// Where the iOS image set's Contents.json goes, below the export folder.
QString IosContentsPath();

// The Contents.json that Xcode reads for the image set of IosItems.
QByteArray IosContentsJson(bool withDark, const QString& version);

} // namespace quorrin
