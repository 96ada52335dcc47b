/*
 * Decodes a PNG from the Qt resources on each call; a failed load yields a null image.
 */
#include "builtin_pictures.h"

namespace quorrin {

QImage BuiltinMainImage()
{
    return QImage(QStringLiteral(":/splash/pictures/main.png"));
}

QImage BuiltinBackgroundImage()
{
    return QImage(QStringLiteral(":/splash/pictures/background.png"));
}

} // namespace quorrin
