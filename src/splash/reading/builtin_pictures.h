#pragma once

#include <QImage>

namespace quorrin {

// The 3000 x 3000 placeholder logo with transparent surroundings.
QImage BuiltinMainImage();

// The opaque 450 x 300 pale yellow radial gradient.
QImage BuiltinBackgroundImage();

} // namespace quorrin
