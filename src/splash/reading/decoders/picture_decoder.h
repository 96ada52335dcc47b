#pragma once

#include "splash_error.h"

#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace quorrin {

// The most memory one picture may take while it is decoded: what the
// largest bitmap holds (16384 x 16384 pixels of 4 bytes).
inline constexpr qint64 kDecodeMemoryLimit = qint64(1) << 30;

// Refuses a decode whose buffers, bytes in all, would pass the limit; what
// names them for the message ("4 components of 9000 x 9000 pixels").
void CheckDecodeMemory(qint64 bytes, const QString& what);

// bytes = a * b * c with every factor at least 0, or nothing when the product
// passes what a qint64 holds.
std::optional<qint64> CheckedProduct(qint64 a, qint64 b, qint64 c = 1);

// A decoder for a kind of picture file that Qt's image plugins lack or read
// badly. The loader asks these before Qt's plugins. Decoders work on the
// whole file in memory and throw SplashError for data they cannot
// read: a truncated or damaged file is an error, never a partial picture.
class PictureDecoder {
public:
    virtual ~PictureDecoder() = default;

    // A short name for messages and tests: "tga", "psd", ...
    virtual const char* Name() const = 0;
    // Whether files with this lower-case extension (without its dot) are of
    // the decoder's kind.
    virtual bool TakesExtension(QStringView extension) const = 0;
    // Whether the data look like the decoder's kind. With byName set, the
    // file's name already says so and a plausible header is enough; without
    // it the data must carry a signature.
    virtual bool CanRead(QByteArrayView data, bool byName) const = 0;
    // The picture's size as its header states it, before any pixel is read.
    virtual QSize Size(QByteArrayView data) const = 0;
    // The picture, at most maxSize on each side where the decoder can reduce
    // cheaply while decoding (a larger result is reduced by the caller).
    virtual QImage Read(QByteArrayView data, QSize maxSize) const = 0;
};

// The project's own decoders, in the order they are asked.
const std::vector<std::unique_ptr<PictureDecoder>>& OwnPictureDecoders();

std::unique_ptr<PictureDecoder> MakePngDecoder();
std::unique_ptr<PictureDecoder> MakeTgaDecoder();
std::unique_ptr<PictureDecoder> MakePsdDecoder();
std::unique_ptr<PictureDecoder> MakeJpeg2000Decoder();
std::unique_ptr<PictureDecoder> MakeSvgDecoder();

} // namespace quorrin
