#pragma once

// What both of the engine's exports share: the results workers leave, and
// how an item's file is written.

#include "export.h"
#include "png_encoder.h"

#include <QImage>
#include <QMap>

#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <vector>

namespace quorrin {

class SplashError;
class TreeWriter;

// Worker threads for this many items, or as many as requested.
int ThreadCount(int requested, qsizetype items);

QString FullPath(const QString& folder, const QString& relativePath);

// An item's file, written under a temporary name, or why it failed.
struct ItemResult {
    int staged = -1; // the writer's name for the file
    ExportedFile exported;
    std::exception_ptr error;
    QImage picture; // kept for the window's error report
};

SplashError EmptyPictureError();

// Where workers leave the results of items, and the calling thread takes
// them in list order.
class ResultSlots {
public:
    explicit ResultSlots(qsizetype count) : slots_(static_cast<std::size_t>(count)) {}

    void Put(qsizetype index, ItemResult result)
    {
        {
            std::lock_guard lock(mutex_);
            slots_[std::size_t(index)] = std::move(result);
        }
        filled_.notify_all();
    }

    // The result of item index; with wait unset, nothing when it is not done.
    std::optional<ItemResult> Take(qsizetype index, bool wait)
    {
        std::unique_lock lock(mutex_);
        std::optional<ItemResult>& slot = slots_[std::size_t(index)];
        if (wait)
            filled_.wait(lock, [&slot] { return slot.has_value(); });
        std::optional<ItemResult> taken = std::move(slot);
        slot.reset();
        return taken;
    }

    // Drops every result not taken: their temporary files are removed.
    void Clear()
    {
        std::lock_guard lock(mutex_);
        slots_.clear();
    }

private:
    std::mutex mutex_;
    std::condition_variable filled_;
    std::vector<std::optional<ItemResult>> slots_;
};

// Rethrows an item's error with the item's file as its subject.
[[noreturn]] void RethrowFor(const ExportItem& item, std::exception_ptr error);

// Stages the item's data in writer, into result. Throws SplashError.
void WriteItem(const ExportItem& item, TreeWriter& writer, QByteArrayView data, ItemResult& result);

// Whether the pictures made from inputs are opaque whatever is drawn on
// them: an opaque background, cut to no shape. Each background is scanned
// once; not thread-safe.
class OpaqueInputs {
public:
    bool Opaque(const SplashInputs& inputs);

private:
    QMap<qint64, bool> backgrounds_; // by cacheKey
};

// How an item's picture is encoded: nine-patch pictures stay RGBA, as
// Android's tools read their ring so; a picture known to be opaque is RGB
// without a scan.
PngEncoder::Alpha AlphaFor(const ExportItem& item, bool knownOpaque);

} // namespace quorrin
