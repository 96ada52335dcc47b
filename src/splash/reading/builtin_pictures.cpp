#include "builtin_pictures.h"

#include "image_files.h"

namespace quorrin {

// The built-in pictures load as any picture does, in the working format.
QImage BuiltinMainImage()
{
    return LoadPicture(QStringLiteral(":/splash/pictures/main.png"));
}

QImage BuiltinBackgroundImage()
{
    return LoadPicture(QStringLiteral(":/splash/pictures/background.png"));
}

} // namespace quorrin
