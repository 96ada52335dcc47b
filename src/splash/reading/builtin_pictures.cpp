#include "builtin_pictures.h"

#include "image_files.h"

namespace quorrin {

// The built-in pictures load as any picture does, in the working format, once
// a process: a new setup, a reset picture and every plan without a picture
// of its own share them (QImage's copies share their pixels).
QImage BuiltinMainImage()
{
    static const QImage picture = LoadPicture(QStringLiteral(":/splash/pictures/main.png"));
    return picture;
}

QImage BuiltinBackgroundImage()
{
    static const QImage picture = LoadPicture(QStringLiteral(":/splash/pictures/background.png"));
    return picture;
}

} // namespace quorrin
