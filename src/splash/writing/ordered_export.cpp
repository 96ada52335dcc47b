#include "export.h"

#include "export_parts.h"
#include "jpeg_encoder.h"
#include "png_encoder.h"
#include "splash_error.h"
#include "tree_writer.h"
#include "worker_pool.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

// The window's export: target by target on the calling thread, each file
// taking its name as soon as it is written.
namespace quorrin {

ExportEnd ExportSplashes(const SplashAry& targets, const QString& folder, SplashCompositor& compositor,
                    const ExportHooks& hooks)
{
    const qsizetype count = targets.size();
    const QList<ExportItem> items = FlatExportItems(targets, kLightSplash, QString(), hooks.format);
    TreeWriter writer(folder, RelativePaths(items));

    // Encoding and writing go to worker threads while the next target is
    // rendered; a bounded number of pictures wait at once.
    struct Job {
        qsizetype index;
        QImage picture;
        bool opaque; // known from its inputs
    };
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Job> queue; // guarded by mutex, with stop
    ResultSlots results(count);
    bool stop = false;
    const int threads = ThreadCount(0, count);
    const std::size_t maxWaiting = std::size_t(threads);

    const auto work = [&] {
        std::optional<PngEncoder> encoder;
        std::optional<JpegEncoder> jpeg;
        std::exception_ptr meansFailure; // reported for every job, so that the export fails rather than waits
        try {
            encoder.emplace();
            jpeg.emplace();
        } catch (...) {
            meansFailure = std::current_exception();
        }
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return stop || !queue.empty(); });
                if (queue.empty())
                    return;
                job = std::move(queue.front());
                queue.pop_front();
            }
            changed.notify_all(); // room in the queue
            ItemResult result;
            try {
                if (meansFailure)
                    std::rethrow_exception(meansFailure);
                const ExportItem& item = items[job.index];
                WriteItem(item, writer,
                          IsJpegPath(item.relativePath) ? jpeg->Encode(job.picture, hooks.jpegQuality)
                                                        : encoder->Encode(job.picture, AlphaFor(item, job.opaque)),
                          result);
            } catch (...) {
                result.error = std::current_exception();
            }
            result.picture = std::move(job.picture);
            results.Put(job.index, std::move(result));
        }
    };
    std::vector<std::shared_ptr<WorkerPool::Task>> workers;
    for (int i = 0; i < threads; ++i)
        workers.push_back(WorkerPool::Instance().Start(work));

    // Ends the workers once the queue is done, or at once when dropping it.
    const auto stopWorkers = [&](bool dropQueue) {
        {
            std::lock_guard lock(mutex);
            stop = true;
            if (dropQueue)
                queue.clear();
        }
        changed.notify_all();
        for (const auto& worker : workers)
            WorkerPool::Finish(worker);
    };

    OpaqueInputs opaqueInputs;
    qsizetype committed = 0;
    const auto failAt = [&](qsizetype index, const QImage& picture, std::exception_ptr error) {
        if (hooks.failed)
            hooks.failed(index, picture);
        RethrowFor(items[index], error);
    };
    // Gives every finished file its name, in order; with wait set, waits
    // until every file up to index is finished.
    const auto commitUpTo = [&](qsizetype index, bool wait) {
        while (committed <= index) {
            std::optional<ItemResult> taken = results.Take(committed, wait);
            if (!taken)
                return;
            ItemResult& result = *taken;
            if (result.error)
                failAt(committed, result.picture, result.error);
            try {
                writer.Commit(result.staged);
            } catch (...) {
                failAt(committed, result.picture, std::current_exception());
            }
            if (hooks.written)
                hooks.written(FullPath(folder, items[committed].relativePath));
            ++committed;
        }
    };

    try {
        for (qsizetype i = 0; i < count; ++i) {
            if (hooks.beforeTarget && !hooks.beforeTarget(i, count)) {
                commitUpTo(i - 1, true); // the targets made so far are written whole
                stopWorkers(false);
                return ExportEnd::Cancelled;
            }
            QImage picture;
            bool opaque = false;
            try {
                const SplashInputs inputs = hooks.inputs();
                picture = compositor.Render(targets[i], inputs).image;
                opaque = opaqueInputs.Opaque(inputs);
                if (picture.isNull())
                    throw EmptyPictureError();
            } catch (...) {
                // The files before this target come first, and so do their errors.
                const std::exception_ptr error = std::current_exception();
                commitUpTo(i - 1, true);
                failAt(i, picture, error);
            }
            if (hooks.rendered)
                hooks.rendered(picture);
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return queue.size() < maxWaiting; });
                queue.push_back({i, picture, opaque});
            }
            changed.notify_all();
            commitUpTo(i, false);
        }
        commitUpTo(count - 1, true);
    } catch (...) {
        stopWorkers(true);
        throw;
    }
    stopWorkers(false);
    return ExportEnd::Completed;
}

} // namespace quorrin
