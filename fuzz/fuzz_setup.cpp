// The setup file: the data are a .quorrin file, read into a request and a
// command line's settings put over it; what is read, written again and read
// back, is the same.
#include "setup_file.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("app.quorrin"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    try {
        QStringList warnings;
        const quorrin::ExportRequest request = quorrin::ReadSetupFile(path, warnings);
        try {
            quorrin::ApplySettingTexts(request, {{quorrin::SettingId::Margin, QStringLiteral("10")}});
        } catch (const quorrin::SplashError& error) {
            if (error.kind() != quorrin::ErrorKind::Usage) // settings that do not go together
                __builtin_trap();
        }
        const QString again = dir.filePath(QStringLiteral("again.quorrin"));
        QFile file(again);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(quorrin::SetupDocument(request, again));
        file.close();
        QStringList none;
        // Unknown keys are kept, so they are named again; nothing else is.
        if (!(quorrin::ReadSetupFile(again, none) == request) || none.size() != warnings.size())
            __builtin_trap(); // the window's saved setup would not be what it opened
    } catch (const quorrin::SplashError& error) {
        if (error.message().isEmpty())
            __builtin_trap(); // every refusal says why
    }
    return 0;
}
