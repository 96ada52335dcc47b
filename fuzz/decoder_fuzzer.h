#pragma once

// One libFuzzer entry point per picture reader of the engine: the data go
// through the reader as the loader drives it (signature, claimed size, then
// the picture), and every refusal must be a SplashError.

#include "decoders/picture_decoder.h"

#include <QSize>

#include <cstddef>
#include <cstdint>
#include <new>

namespace quorrin::fuzz {

// Pictures claimed larger than this are not decoded here: the loader refuses
// only what passes 1 GiB, and allocating that much on every input would slow
// the search to a crawl. The readers' own memory checks still run on every
// header.
inline constexpr qint64 kFuzzPixelLimit = qint64(1024) * 1024;

inline int FuzzDecoder(const PictureDecoder& decoder, const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        for (const bool byName : {false, true}) {
            if (!decoder.CanRead(bytes, byName))
                continue;
            const QSize claimed = decoder.Size(bytes);
            if (!claimed.isValid() || qint64(claimed.width()) * claimed.height() > kFuzzPixelLimit)
                return 0;
            const QImage image = decoder.Read(bytes, QSize(16384, 16384));
            if (image.isNull())
                __builtin_trap(); // a reader returns a picture or throws
            return 0;
        }
    } catch (const SplashError&) {
    } catch (const std::bad_alloc&) {
    }
    return 0;
}

} // namespace quorrin::fuzz

#define QUORRIN_DECODER_FUZZER(make)                                                      \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)    \
    {                                                                                     \
        static const auto decoder = make();                                               \
        return quorrin::fuzz::FuzzDecoder(*decoder, data, size);                          \
    }
