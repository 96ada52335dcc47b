/*
 * Holds the steps that turn an item's encoded bytes into a staged file and its failures into
 * errors naming that file. A worker's WriteItem fills an ItemResult; the calling thread later
 * commits it by its staged number, or passes the stored exception to RethrowFor.
 */
#include "export_parts.h"

#include "splash_error.h"
#include "tree_writer.h"
#include "words.h"

#include <QThread>

#include <algorithm>

namespace quorrin {

int ThreadCount(int requested, qsizetype items)
{
    const int threads = requested > 0 ? requested : std::max(1, QThread::idealThreadCount());
    // Three items on eight threads give 3; no items still give 1.
    return int(std::clamp<qsizetype>(items, 1, threads));
}

QString FullPath(const QString& folder, const QString& relativePath)
{
    return WithTrailingDelimiter(folder) + relativePath;
}

SplashError EmptyPictureError()
{
    return SplashError(Words("The picture is empty: a target without pixels cannot be saved."));
}

[[noreturn]] void RethrowFor(const ExportItem& item, std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (SplashError& e) {
        // A subject set closer to the failure is kept.
        if (e.subject().isEmpty())
            e.setSubject(item.relativePath);
        throw;
    } catch (const std::bad_alloc&) {
        // bad_alloc can carry no subject, so it becomes a SplashError; other exception types pass
        // through unchanged.
        SplashError e(Words("Out of memory."));
        e.setSubject(item.relativePath);
        throw e;
    }
}

void WriteItem(const ExportItem& item, TreeWriter& writer, QByteArrayView png, ItemResult& result)
{
    // The encoders return an empty view for a null picture.
    if (png.isEmpty())
        throw EmptyPictureError();
    result.staged = writer.Stage(item.relativePath, png);
    result.exported.item = item;
    result.exported.bytes = png.size();
}

bool OpaqueInputs::Opaque(const SplashInputs& inputs)
{
    if (inputs.shape != SplashInputs::Shape::Whole || inputs.background.isNull())
        return false;
    const qint64 key = inputs.background.cacheKey();
    const auto known = backgrounds_.constFind(key);
    if (known != backgrounds_.constEnd())
        return *known;
    return *backgrounds_.insert(key, IsOpaque(ToWorkingFormat(inputs.background)));
}

PngEncoder::Alpha AlphaFor(const ExportItem& item, bool knownOpaque)
{
    // Keep outranks knownOpaque, so an opaque nine-patch still gets its alpha channel.
    if (item.target.Is9patch || item.keepAlpha)
        return PngEncoder::Alpha::Keep;
    return knownOpaque ? PngEncoder::Alpha::Drop : PngEncoder::Alpha::Auto;
}

} // namespace quorrin
