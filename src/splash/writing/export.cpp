#include "export.h"

#include "export_parts.h"

#include "jpeg_encoder.h"
#include "nine_patch.h"
#include "picture_memory.h"
#include "png_encoder.h"
#include "splash_error.h"
#include "tree_writer.h"
#include "worker_pool.h"
#include "words.h"

#include <QDir>
#include <QMap>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <vector>

namespace quorrin {

namespace {

// Pictures larger than this in all are not made side by side.
constexpr qint64 kMemoryBudget = qint64(1100) * 1024 * 1024;

// What making an item's file takes in memory: the picture, and at most as
// much again for the compressed data.
qint64 MemoryCost(const TSplash& target)
{
    // Widened to 64 bits before the first multiplication, and a negative side counts as 0. For
    // 1080 x 1920: 8,294,400 bytes of pixels, doubled to 16,588,800, plus 65,536 makes 16,654,336.
    return qint64(std::max(0, target.Size.cx)) * std::max(0, target.Size.cy) * 4 * 2 + 64 * 1024;
}

// A worker's own means: an encoder, compositors and a picture buffer, all
// reused from one item to the next.
struct WorkerState {
    PngEncoder encoder;
    JpegEncoder jpeg;
    std::vector<SplashCompositor> compositors;
    PictureBuffer canvasBuffer;
    // The compositors' reduced main image, one at a time.
    std::shared_ptr<SplashCompositor::SharedReduction> reduction = std::make_shared<SplashCompositor::SharedReduction>();

    // A picture over the reused buffer, with a spare byte a line so that the
    // encoder can filter it in place.
    static qsizetype CanvasLine(QSize size) { return (qsizetype(size.width()) * 4 + 1 + 3) / 4 * 4; }
    static std::size_t CanvasBytes(QSize size) { return std::size_t(CanvasLine(size)) * std::size_t(size.height()); }
    QImage Canvas(QSize size) { return canvasBuffer.Picture(size, CanvasLine(size)); }
};

} // namespace

QString WithTrailingDelimiter(const QString& folder)
{
    if (folder.endsWith(u'/') || folder.endsWith(QDir::separator()))
        return folder;
    return folder + QDir::separator();
}

QString ExportDoneMessage(const QString& folderWithDelimiter)
{
    return QStringLiteral("匯出到 ") + folderWithDelimiter + QStringLiteral(" 目錄完成！");
}

QByteArray EncodePng(const QImage& picture)
{
    if (picture.isNull())
        throw EmptyPictureError();
    return EncodeRgbaPng(picture);
}

QStringList RelativePaths(const QList<ExportItem>& items)
{
    QStringList paths;
    for (const ExportItem& item : items)
        paths.append(item.relativePath);
    return paths;
}

bool IsJpegPath(const QString& relativePath)
{
    return relativePath.endsWith(QStringLiteral(".jpg"));
}

QList<ExportItem> FlatExportItems(const SplashAry& targets, InputKey inputs, const QString& nameSuffix,
                                  PictureFormat format)
{
    QList<ExportItem> items;
    for (const TSplash& target : targets) {
        QString name = SplashFileName(target);
        // Swaps the last four characters, so the name must end in an extension of that length. The
        // new ending is also what later selects the JPEG encoder, through IsJpegPath; nine-patch
        // names keep theirs and stay PNG.
        if (format == PictureFormat::Jpeg && !target.Is9patch)
            name.replace(name.size() - 4, 4, QStringLiteral(".jpg"));
        // Inserted before the first dot, not the last, to keep a nine-patch ending whole:
        // "426x320.9.png" with the suffix "-x" becomes "426x320-x.9.png".
        if (!nameSuffix.isEmpty())
            name.insert(name.indexOf(u'.'), nameSuffix);
        items.append({target, name, inputs});
    }
    return items;
}

QStringList NinePatchWarnings(const TSplash& target, const QImage& picture)
{
    QStringList warnings;
    if (!target.Is9patch)
        return warnings;
    if (target.Size.cx < 3 || target.Size.cy < 3) {
        warnings << Words("a nine-patch picture smaller than 3 x 3 pixels, which Android's build tools refuse");
        return warnings;
    }
    const auto marked = [&picture](bool topRow) {
        const int count = topRow ? picture.width() : picture.height();
        for (int i = 0; i < count; ++i) {
            const QRgb pixel = topRow ? reinterpret_cast<const QRgb*>(picture.constScanLine(0))[i]
                                      : reinterpret_cast<const QRgb*>(picture.constScanLine(i))[0];
            if (pixel == kNinePatchBlack)
                return true;
        }
        return false;
    };
    if (!marked(true))
        warnings << Words("no stretch mark along the top edge, which older Android packaging tools refuse");
    if (!marked(false))
        warnings << Words("no stretch mark along the left edge, which older Android packaging tools refuse");
    return warnings;
}

QList<ExportedFile> ExportItems(const QList<ExportItem>& items, const QString& folder, const ExportSettings& settings)
{
    TreeWriter writer(folder, RelativePaths(items));
    StagedFiles staged = StageItems(items, writer, settings);
    if (staged.end == ExportEnd::Cancelled)
        return {}; // the folder as it was
    const TreeCommit commit = writer.CommitAll();
    ThrowOnLeftOver(commit);
    return staged.files;
}

StagedFiles StageItems(const QList<ExportItem>& allItems, TreeWriter& writer, const ExportSettings& settings)
{
    QList<ExportItem> items;
    QSet<QString> paths;
    for (const ExportItem& item : allItems) {
        if (settings.skipRepeatedPaths && paths.contains(item.relativePath))
            continue;
        paths.insert(item.relativePath);
        items.append(item);
    }

    // The input sets in order, and each item's place among them: a key
    // without inputs is a fault of the plan, reported before anything is made.
    std::vector<const SplashInputs*> sets;
    std::vector<InputKey> keys;
    for (const auto& [key, inputs] : settings.inputSets) {
        keys.push_back(key);
        sets.push_back(&inputs);
    }
    std::vector<std::size_t> setOf(std::size_t(items.size()));
    for (qsizetype i = 0; i < items.size(); ++i) {
        const auto found = std::lower_bound(keys.begin(), keys.end(), items[i].inputs);
        if (found == keys.end() || *found != items[i].inputs) {
            SplashError error(Words("The export has no inputs for this picture."));
            error.setSubject(items[i].relativePath);
            throw error;
        }
        setOf[std::size_t(i)] = std::size_t(found - keys.begin());
    }

    // An item whose picture another one before it makes too (the same size,
    // kind, format and inputs: the scales of an image set, say) is not made
    // again: its file gets the other's bytes.
    const auto sameInputs = [&sets](std::size_t a, std::size_t b) {
        const SplashInputs& x = *sets[a];
        const SplashInputs& y = *sets[b];
        return x.background.cacheKey() == y.background.cacheKey() && x.mainImage.cacheKey() == y.mainImage.cacheKey()
               && x.stretchBackground == y.stretchBackground && x.smoothBackground == y.smoothBackground
               && x.showMainImage == y.showMainImage
               && x.marginPercent == y.marginPercent && x.opacityPercent == y.opacityPercent
               && x.narrowestScreen == y.narrowestScreen && x.widestScreen == y.widestScreen && x.shape == y.shape;
    };
    std::vector<qsizetype> copyOf(std::size_t(items.size()), -1);
    for (qsizetype i = 0; i < items.size(); ++i) {
        const ExportItem& item = items[i];
        for (qsizetype j = 0; j < i && copyOf[std::size_t(i)] < 0; ++j) {
            const ExportItem& earlier = items[j];
            if (copyOf[std::size_t(j)] < 0 && earlier.target.Size.cx == item.target.Size.cx
                && earlier.target.Size.cy == item.target.Size.cy && earlier.target.Is9patch == item.target.Is9patch
                && IsJpegPath(earlier.relativePath) == IsJpegPath(item.relativePath)
                && sameInputs(setOf[std::size_t(j)], setOf[std::size_t(i)]))
                copyOf[std::size_t(i)] = j;
        }
    }

    const qsizetype count = items.size();
    std::size_t largestCanvas = 0, largestReduction = 0;
    for (qsizetype i = 0; i < count; ++i) {
        if (copyOf[std::size_t(i)] >= 0)
            continue;
        largestReduction = std::max(largestReduction, SplashCompositor::ReductionBytes(items[i].target, *sets[setOf[std::size_t(i)]]));
        try {
            largestCanvas = std::max(largestCanvas, WorkerState::CanvasBytes(SplashCompositor::PictureSize(items[i].target)));
        } catch (const SplashError&) {
            // Too large to make: its own item says so, naming its file.
        }
    }
    ResultSlots results(count);
    std::mutex mutex; // guards next, memoryInUse and stop
    std::condition_variable changed;
    qsizetype next = 0;
    qint64 memoryInUse = 0;
    bool stop = false;

    // Which sets' pictures are opaque whatever is drawn on them: they are not
    // scanned for it.
    std::vector<bool> opaqueSet(sets.size(), false);
    {
        OpaqueInputs opaque;
        for (std::size_t set = 0; set < sets.size(); ++set)
            opaqueSet[set] = opaque.Opaque(*sets[set]);
    }

    // The reduced copies of each main image are made once, here, and shared.
    std::vector<SplashCompositor> prepared(sets.size());
    // A platform tree has many sets over the same one or two logos.
    std::vector<std::size_t> preparedFor; // the sets whose copies were made
    for (std::size_t set = 0; set < sets.size(); ++set) {
        const SplashInputs& inputs = *sets[set];
        if (!inputs.showMainImage)
            continue;
        const auto same = std::find_if(preparedFor.begin(), preparedFor.end(), [&](std::size_t earlier) {
            return sets[earlier]->mainImage.cacheKey() == inputs.mainImage.cacheKey();
        });
        if (same != preparedFor.end()) {
            prepared[set] = prepared[*same];
        } else {
            prepared[set].PrepareCopies(inputs.mainImage);
            preparedFor.push_back(set);
        }
    }

    const auto work = [&] {
        // A worker that cannot get its means reports that for every item it
        // takes, so that the export fails rather than waits.
        std::optional<WorkerState> means;
        std::exception_ptr meansFailure;
        try {
            means.emplace();
            means->compositors = prepared;
            // Sized once for the largest picture: reused for every one, never
            // mapped and zeroed again as the pictures grow.
            means->canvasBuffer.Bytes(largestCanvas);
            means->reduction->memory.Bytes(largestReduction);
            for (SplashCompositor& compositor : means->compositors)
                compositor.ShareReductionMemory(means->reduction);
        } catch (...) {
            meansFailure = std::current_exception();
        }
        for (;;) {
            qsizetype index;
            qint64 cost;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] {
                    if (stop || next >= count)
                        return true;
                    const qint64 wanted = MemoryCost(items[next].target);
                    return memoryInUse == 0 || memoryInUse + wanted <= kMemoryBudget;
                });
                if (stop || next >= count)
                    return;
                index = next++;
                cost = copyOf[std::size_t(index)] >= 0 ? 0 : MemoryCost(items[index].target);
                memoryInUse += cost;
            }
            ItemResult result;
            if (copyOf[std::size_t(index)] >= 0) { // made by the thread that commits it
                results.Put(index, std::move(result));
                continue;
            }
            const ExportItem& item = items[index];
            try {
                if (!means)
                    std::rethrow_exception(meansFailure);
                WorkerState& state = *means;
                const QSize size = SplashCompositor::PictureSize(item.target);
                if (size.isEmpty())
                    throw EmptyPictureError();
                QImage canvas = state.Canvas(size);
                const std::size_t set = setOf[std::size_t(index)];
                state.compositors[set].RenderInto(item.target, *sets[set], canvas);
                result.exported.warnings = NinePatchWarnings(item.target, canvas); // before the encoder filters it
                WriteItem(item, writer,
                          IsJpegPath(item.relativePath)
                              ? state.jpeg.Encode(canvas, settings.jpegQuality)
                              : state.encoder.EncodeInPlace(canvas, AlphaFor(item, opaqueSet[set])),
                          result);
            } catch (...) {
                result.error = std::current_exception();
            }
            results.Put(index, std::move(result));
            {
                std::lock_guard lock(mutex);
                memoryInUse -= cost;
            }
            changed.notify_all();
        }
    };

    std::vector<std::shared_ptr<WorkerPool::Task>> workers;
    const int threads = ThreadCount(settings.threads, count);
    for (int i = 0; i < threads; ++i)
        workers.push_back(WorkerPool::Instance().Start(work));
    const auto finish = [&] {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        changed.notify_all();
        for (const auto& worker : workers)
            WorkerPool::Finish(worker); // work catches what it throws
        results.Clear();
    };

    QList<ExportedFile> written;
    ExportEnd end = ExportEnd::Completed;
    try {
        for (qsizetype i = 0; i < count; ++i) {
            ItemResult result = std::move(*results.Take(i, true));
            if (result.error)
                RethrowFor(items[i], result.error);
            try {
                if (const qsizetype source = copyOf[std::size_t(i)]; source >= 0) {
                    WriteItem(items[i], writer, writer.Staged(items[source].relativePath), result);
                    result.exported.warnings = written[source].warnings;
                    result.exported.sameAs = items[source].relativePath;
                }
            } catch (...) {
                RethrowFor(items[i], std::current_exception());
            }
            written.append(result.exported);
            if (settings.made && !settings.made(result.exported)) {
                end = ExportEnd::Cancelled;
                break;
            }
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
    return StagedFiles{written, end};
}

} // namespace quorrin
