#pragma once

#include "compositor.h"
#include "input_key.h"
#include "target_list.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace quorrin {

class TreeWriter;

// The folder with exactly one path delimiter at its end.
QString WithTrailingDelimiter(const QString& folder);

// The message that ends a completed export; never translated.
QString ExportDoneMessage(const QString& folderWithDelimiter);

// The picture as PNG data: 8 bits per channel with alpha, not premultiplied.
// Throws SplashError for a picture without pixels.
QByteArray EncodePng(const QImage& picture);

// One file of an export: the target to render, with which inputs, and where
// the file goes below the export folder.
struct ExportItem {
    TSplash target;
    QString relativePath; // "640x960.png", "res/drawable/splash.9.png"
    InputKey inputs;      // which of the export's input sets it is made from
    bool keepAlpha = false; // RGBA even when opaque: a store's 32-bit icon
};

// How an export writes its pictures. Nine-patch pictures are always PNG.
enum class PictureFormat { Png, Jpeg };

// The JPEG quality an export uses unless told otherwise.
inline constexpr int kDefaultJpegQuality = 85;

// Whether an item's file is written as JPEG: its name ends in ".jpg".
bool IsJpegPath(const QString& relativePath);

// Where the items' files go, in order.
QStringList RelativePaths(const QList<ExportItem>& items);

// The items of a plain export: one file per target, named after its size
// ("640x960.png", "640x960.jpg"; nine-patch pictures "426x320.9.png").
QList<ExportItem> FlatExportItems(const SplashAry& targets, InputKey inputs = kLightSplash,
                                  const QString& nameSuffix = QString(),
                                  PictureFormat format = PictureFormat::Png);

// A file an export wrote.
struct ExportedFile {
    ExportItem item;
    qint64 bytes = 0;
    QStringList warnings; // what Android's tools may object to; no pixel changes
    QString sameAs;       // the earlier file of the export whose picture it holds, made once for both
};

// Warnings about a rendered nine-patch picture that Android's packaging
// tools refuse or may refuse: smaller than 3 x 3, or a ring without a
// stretch mark along the top or the left edge.
QStringList NinePatchWarnings(const TSplash& target, const QImage& picture);

// How an export ended: every file written, or stopped by its caller.
enum class ExportEnd { Completed, Cancelled };

struct ExportSettings {
    InputSets inputSets; // one for every key the items name
    int threads = 0;               // 0: one per core
    int jpegQuality = kDefaultJpegQuality; // for the items whose names end in ".jpg"
    bool skipRepeatedPaths = false; // a path already written is not written again
    // Called on the calling thread after each file was made complete beside
    // its name, in order; false stops the export, and no file takes its name.
    std::function<bool(const ExportedFile&)> made;
};

// The files an export made beside their names, and how it ended.
struct StagedFiles {
    QList<ExportedFile> files;
    ExportEnd end = ExportEnd::Completed;
};

// Renders, encodes and stages the items into writer on worker threads, each
// with buffers it reuses; the caller gives them their names. Pictures too
// large to be made side by side are made alone. Throws SplashError at the
// first item that cannot be rendered or written, with the item's path as its
// subject.
StagedFiles StageItems(const QList<ExportItem>& items, TreeWriter& writer, const ExportSettings& settings);

// The items written into folder through a TreeWriter, all or none: a failure,
// or a made hook that stops the export (then nothing is returned), leaves the
// folder as it was.
QList<ExportedFile> ExportItems(const QList<ExportItem>& items, const QString& folder, const ExportSettings& settings);

// The window's export: renders every target in list order on the calling
// thread, as the hooks steer it, while worker threads encode and write the
// files, which take their names in list order.
struct ExportHooks {
    // Before target index of count is rendered: show progress, handle input;
    // false stops the export there, the targets before it written whole.
    std::function<bool(qsizetype index, qsizetype count)> beforeTarget;
    // The settings to render with, read afresh for every target.
    std::function<SplashInputs()> inputs;
    // After a target was rendered, before its file is written.
    std::function<void(const QImage& picture)> rendered;
    // After a file took its name.
    std::function<void(const QString& path)> written;
    // When target index failed: its picture (null when it was not rendered).
    std::function<void(qsizetype index, const QImage& picture)> failed;
    PictureFormat format = PictureFormat::Png;
    int jpegQuality = kDefaultJpegQuality;
};

// Throws SplashError at the first target that cannot be rendered or written:
// the files before it stay, no later one is written.
ExportEnd ExportSplashes(const SplashAry& targets, const QString& folder, SplashCompositor& compositor,
                    const ExportHooks& hooks);

} // namespace quorrin
