#pragma once

#include "compositor.h"
#include "target_list.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>

namespace quorrin {

// The folder with exactly one path delimiter at its end.
QString WithTrailingDelimiter(const QString& folder);

// The message that ends a completed export; never translated.
QString ExportDoneMessage(const QString& folderWithDelimiter);

// The picture as PNG data: 8 bits per channel with alpha, not premultiplied.
// Throws SplashError for a picture without pixels.
QByteArray EncodePng(const QImage& picture);

// Writes PNG data to path. An existing file is replaced only once the new one
// is complete, so a failure never leaves a half-written file in its place.
// Throws SplashError naming the file and the reason.
void WriteFileAtomically(const QString& path, const QByteArray& data);

// Renders every target in list order and writes each as a PNG file, named
// after its size, into a folder. The hooks let a caller follow and steer it.
struct ExportHooks {
    // Before target index of count is rendered: show progress, handle input.
    std::function<void(qsizetype index, qsizetype count)> beforeTarget;
    // The settings to render with, read afresh for every target.
    std::function<SplashInputs()> inputs;
    // After a target was rendered, before its file is written.
    std::function<void(const QImage& picture)> rendered;
    // After a file was written.
    std::function<void(const QString& path)> written;
};

// Throws SplashError at the first target that cannot be rendered or written:
// the files before it stay, no later one is written.
void ExportSplashes(const SplashAry& targets, const QString& folder, SplashCompositor& compositor,
                    const ExportHooks& hooks);

} // namespace quorrin
