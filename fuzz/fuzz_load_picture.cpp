// The whole loading path of a picture file: the choice of reader by name and
// by content, Qt's readers behind the completeness checks, the reduction of
// large pictures and the conversion to the working format. The first byte
// chooses the file's extension; the rest is the file.
#include "image_files.h"
#include "splash_error.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <new>

namespace {

const char* const kExtensions[] = {".png", ".jpg", ".gif", ".bmp", ".tif", ".tga", ".psd",
                                   ".jp2", ".j2k", ".svg", ".webp", ".icns", ""};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_load_picture";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    static QTemporaryDir dir;
    (void)app;
    if (size < 1)
        return 0;
    const QString path = dir.filePath(QStringLiteral("picture") + QLatin1String(kExtensions[data[0] % std::size(kExtensions)]));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1));
    }
    try {
        const QImage image = quorrin::LoadPicture(path);
        if (image.isNull())
            __builtin_trap(); // a picture or an error, never nothing
    } catch (const quorrin::SplashError&) {
    } catch (const std::bad_alloc&) {
    }
    QFile::remove(path);
    return 0;
}
