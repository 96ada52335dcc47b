#pragma once

#include <QByteArrayView>
#include <QImage>

namespace quorrin {

// Encodes opaque pictures as baseline JPEG files through libjpeg-turbo,
// keeping its output buffer from one picture to the next; use one encoder
// per thread.
class JpegEncoder {
public:
    JpegEncoder();
    ~JpegEncoder();
    JpegEncoder(const JpegEncoder&) = delete;
    JpegEncoder& operator=(const JpegEncoder&) = delete;

    // The JPEG data of a premultiplied ARGB32 picture at quality 1 to 100,
    // valid until the next call. Throws SplashError for a picture that is
    // not fully opaque (JPEG holds no transparency) or that the library
    // refuses, std::bad_alloc when memory runs out.
    QByteArrayView Encode(const QImage& picture, int quality);

private:
    void* handle_ = nullptr;
    unsigned char* output_ = nullptr;
    unsigned long capacity_ = 0;
};

} // namespace quorrin
