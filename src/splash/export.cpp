/*
 * Renders a list of targets and saves them as PNG files in one folder. ExportSplashes drives the
 * loop: it renders a picture, has EncodePng build the complete PNG in memory, and hands the bytes
 * to WriteFileAtomically. Failures to encode or write become a SplashError, which ends the loop.
 * Hooks run between these steps, on the caller's thread.
 */
#include "export.h"

#include "png_encoder.h"
#include "splash_error.h"

#include <QDir>
#include <QSaveFile>

namespace quorrin {

namespace {

// Qt gives "Unknown error" or no text when it recorded no cause; the fallback then names a likely
// one.
QString Reason(const QString& qtReason, const QString& fallback)
{
    if (qtReason.isEmpty() || qtReason == QLatin1String("Unknown error"))
        return fallback;
    return qtReason;
}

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
    // Tested first because EncodeRgbaPng returns an empty array for a null picture too; further
    // down, empty data mean that encoding failed.
    if (picture.isNull())
        throw SplashError(QStringLiteral("The picture is empty: a target without pixels cannot be saved."));
    QByteArray data = EncodeRgbaPng(picture);
    if (data.isEmpty())
        throw SplashError(QStringLiteral("The picture could not be encoded as PNG: out of memory."));
    return data;
}

void WriteFileAtomically(const QString& path, const QByteArray& data)
{
    const QString nativePath = QDir::toNativeSeparators(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw SplashError(QStringLiteral("Cannot create file \"%1\". %2")
                              .arg(nativePath, Reason(file.errorString(), QStringLiteral("Access denied."))));
    if (file.write(data) != data.size()) {
        // Taken before cancelWriting, which replaces the error text with its own.
        const QString reason = Reason(file.errorString(), QStringLiteral("The disk may be full."));
        file.cancelWriting();
        throw SplashError(QStringLiteral("Cannot write file \"%1\". %2").arg(nativePath, reason));
    }
    // QSaveFile has written to a temporary file so far; commit puts it in place of path.
    if (!file.commit())
        throw SplashError(QStringLiteral("Cannot write file \"%1\". %2")
                              .arg(nativePath, Reason(file.errorString(), QStringLiteral("The disk may be full."))));
}

void ExportSplashes(const SplashAry& targets, const QString& folder, SplashCompositor& compositor,
                    const ExportHooks& hooks)
{
    const QString prefix = WithTrailingDelimiter(folder);
    const qsizetype count = targets.size();
    for (qsizetype i = 0; i < count; ++i) {
        if (hooks.beforeTarget)
            hooks.beforeTarget(i, count);
        // The inputs hook must be set: unlike the other hooks, it is called without a test.
        const QImage picture = compositor.Render(targets[i], hooks.inputs()).image;
        if (hooks.rendered)
            hooks.rendered(picture);
        const QString path = prefix + SplashFileName(targets[i]);
        WriteFileAtomically(path, EncodePng(picture));
        if (hooks.written)
            hooks.written(path);
    }
}

} // namespace quorrin
