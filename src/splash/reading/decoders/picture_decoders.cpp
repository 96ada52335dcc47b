#include "picture_decoder.h"
#include "words.h"

namespace quorrin {

std::optional<qint64> CheckedProduct(qint64 a, qint64 b, qint64 c)
{
    qint64 ab = 0, abc = 0;
    if (a < 0 || b < 0 || c < 0 || __builtin_mul_overflow(a, b, &ab) || __builtin_mul_overflow(ab, c, &abc))
        return std::nullopt;
    return abc;
}

void CheckDecodeMemory(qint64 bytes, const QString& what)
{
    if (bytes < 0 || bytes > kDecodeMemoryLimit)
        throw SplashError(
            Words("The picture holds %1: more than can be read (1 GiB at most).").arg(what));
}

const std::vector<std::unique_ptr<PictureDecoder>>& OwnPictureDecoders()
{
    // Those with signatures first, so that detection by content asks them
    // before the TGA reader, which recognises only TGA 2.0 files by content.
    static const std::vector<std::unique_ptr<PictureDecoder>> decoders = [] {
        std::vector<std::unique_ptr<PictureDecoder>> list;
        list.push_back(MakePngDecoder());
        list.push_back(MakePsdDecoder());
        list.push_back(MakeJpeg2000Decoder());
        list.push_back(MakeSvgDecoder());
        list.push_back(MakeTgaDecoder());
        return list;
    }();
    return decoders;
}

} // namespace quorrin
