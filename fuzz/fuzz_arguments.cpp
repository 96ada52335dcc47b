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
        const quorrin::Options options = quorrin::ParseArguments(arguments);
        quorrin::Percent(options, QStringLiteral("margin"), 20, 99);
        quorrin::Percent(options, QStringLiteral("opacity"), 100, 100);
        quorrin::Colour(options, QStringLiteral("background-color"));
        quorrin::Exclusive(options, "sizes", "preset");
    } catch (const quorrin::SplashError& error) {
        if (error.message.isEmpty())
            __builtin_trap(); // every refusal says why
    }
    return 0;
}
