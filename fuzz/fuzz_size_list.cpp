// The size list: a file's bytes to lines, and the lines to targets.
#include "target_list.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Text of exactly the limit still goes through, as it does in the command line's own reader.
    if (qint64(size) > quorrin::kMaxSizeTextBytes)
        return 0;
    try {
        const QStringList lines = quorrin::SizeTextLines(
            QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), QStringLiteral("sizes.txt"));
        const quorrin::SplashAry targets = quorrin::ParseSplashSizes(lines);
        for (const quorrin::TSplash& target : targets) {
            // Each target that parses needs both a file name and a list text; refusing the lines
            // with a SplashError is an equally valid result.
            if (quorrin::SplashFileName(target).isEmpty() || quorrin::SplashItemText(target).isEmpty())
                __builtin_trap();
        }
    } catch (const quorrin::SplashError&) {
    }
    return 0;
}
