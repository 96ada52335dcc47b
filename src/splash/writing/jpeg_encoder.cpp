#include "jpeg_encoder.h"

#include "picture_memory.h"
#include "splash_error.h"
#include "words.h"

#include <turbojpeg.h>

#include <algorithm>
#include <new>

namespace quorrin {

namespace {

// Chroma at half resolution both ways. Measured on the built-in pictures at
// 1284 x 2778, quality 85: full-resolution chroma (4:4:4) makes the file 52 %
// larger (94 against 62 KB); what 4:2:0 costs is a fringe one pixel wide on
// the logo's coloured edges (error in the logo region 1.1 % against 0.7 %
// RMS), which the 2x and 3x screens these pictures are made for do not show.
constexpr int kSubsampling = TJSAMP_420;

} // namespace

JpegEncoder::JpegEncoder()
    : handle_(tjInitCompress())
{
    if (!handle_)
        throw std::bad_alloc();
}

JpegEncoder::~JpegEncoder()
{
    tjFree(output_);
    tjDestroy(handle_);
}

QByteArrayView JpegEncoder::Encode(const QImage& picture, int quality)
{
    if (picture.isNull())
        return {};
    if (picture.format() != QImage::Format_ARGB32_Premultiplied && picture.format() != QImage::Format_RGB32)
        return Encode(picture.convertToFormat(QImage::Format_ARGB32_Premultiplied), quality);
    if (picture.format() == QImage::Format_ARGB32_Premultiplied && !IsOpaque(picture))
        throw SplashError(Words("The picture is not opaque, and a JPEG file holds no transparency: give a "
                                         "background colour, or choose PNG."));
    // An opaque premultiplied pixel is the plain colour; in memory B, G, R, A
    // on little-endian machines, A, R, G, B on big-endian ones.
    const int pixelFormat = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? TJPF_BGRA : TJPF_ARGB;
    unsigned long size = capacity_;
    if (tjCompress2(handle_, picture.constBits(), picture.width(), int(picture.bytesPerLine()), picture.height(),
                    pixelFormat, &output_, &size, kSubsampling, std::clamp(quality, 1, 100), 0)
        != 0) {
        throw SplashError(Words("The JPEG encoder failed: %1.")
                              .arg(QString::fromLocal8Bit(tjGetErrorStr2(handle_))));
    }
    capacity_ = std::max(capacity_, size);
    return QByteArrayView(reinterpret_cast<const char*>(output_), qsizetype(size));
}

} // namespace quorrin
