// The command line's options: the data are the arguments, separated by NUL
// bytes, after the program's name.
#include "arguments.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QStringList arguments{QStringLiteral("quorrin")};
    for (const QByteArray& piece : QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\0'))
        arguments << QString::fromUtf8(piece);
    try {
        quorrin::SettingTexts texts = quorrin::ParseArguments(arguments);
        for (const quorrin::SettingId run :
             {quorrin::SettingId::Setup, quorrin::SettingId::Json, quorrin::SettingId::Help, quorrin::SettingId::Version})
            texts.remove(run);
        quorrin::CheckRequest(quorrin::ApplySettingTexts(quorrin::ExportRequest(), texts));
    } catch (const quorrin::SplashError& error) {
        if (error.message().isEmpty())
            __builtin_trap(); // every refusal says why
    }
    return 0;
}
