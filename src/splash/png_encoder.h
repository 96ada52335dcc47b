#pragma once

#include <QByteArray>
#include <QImage>

namespace quorrin {

// Encodes a picture as an RGBA PNG, 8 bits per channel, alpha not
// premultiplied. Tuned for launch pictures (smooth backgrounds, one logo):
// the "up" filter with run-length deflate is several times faster than the
// usual adaptive filtering and writes smaller files for them. Returns an
// empty array when the picture has no pixels or encoding fails.
QByteArray EncodeRgbaPng(const QImage& picture);

} // namespace quorrin
