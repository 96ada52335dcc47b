#include "picture_decoder.h"

namespace quorrin {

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
