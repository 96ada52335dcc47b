/*
 * Holds a light and a dark set of pictures and settles which of them an appearance is made from,
 * the dark set giving way to the light one separately for main picture and background. A plain
 * colour outranks a background picture: Background asks BackgroundColour first and looks at the
 * pictures when it gets none. AddTo and FromRequest carry the sets into an export request and
 * back, so a field added to one has to be added to the other.
 */
#include "picture_sets.h"

#include "builtin_pictures.h"
#include "image_files.h"
#include "preset.h"

namespace quorrin {

TPictureSets::TPictureSets()
{
    Light.Main = ToWorkingFormat(BuiltinMainImage());
    Light.Back = ToWorkingFormat(BuiltinBackgroundImage());
}

QImage TPictureSets::MainImage(bool dark) const
{
    return dark && !Dark.Main.isNull() ? Dark.Main : Light.Main;
}

std::optional<QColor> TPictureSets::BackgroundColour(bool dark) const
{
    // A dark picture without a dark colour returns no colour, so that the light colour does not
    // cover it. With a red light set, dark gives red until a dark background picture is set, then
    // none.
    if (dark && (Dark.BackColor || !Dark.Back.isNull()))
        return Dark.BackColor;
    return Light.BackColor;
}

QImage TPictureSets::Background(bool dark) const
{
    if (const std::optional<QColor> colour = BackgroundColour(dark))
        return ColourPicture(*colour);
    return dark && !Dark.Back.isNull() ? Dark.Back : Light.Back;
}

void TPictureSets::AddTo(ExportRequest& request, PictureMap& pictures) const
{
    const auto picture = [&](SettingId id, QString& file, const QString& path, const QImage& image) {
        // A path without a picture, or a picture without a path, leaves the request and the map as
        // they were.
        if (path.isEmpty() || image.isNull())
            return;
        file = path;
        pictures.insert(id, image);
    };
    picture(SettingId::Main, request.light.main, Light.MainPath, Light.Main);
    request.light.backgroundColor = Light.BackColor;
    if (!Light.BackColor)
        picture(SettingId::Background, request.light.background, Light.BackPath, Light.Back);
    // The built-in pictures, already made, have no file.
    pictures.insert(SettingId::Main, Light.Main);
    if (!Light.BackColor)
        pictures.insert(SettingId::Background, Light.Back);
    picture(SettingId::DarkMain, request.dark.main, Dark.MainPath, Dark.Main);
    request.dark.backgroundColor = Dark.BackColor;
    if (!Dark.BackColor)
        picture(SettingId::DarkBackground, request.dark.background, Dark.BackPath, Dark.Back);
    picture(SettingId::Branding, request.light.branding, BrandingPath, Branding);
    picture(SettingId::DarkBranding, request.dark.branding, DarkBrandingPath, DarkBranding);
}

TPictureSets TPictureSets::FromRequest(const ExportRequest& request)
{
    // The constructor has put in the built-in light pictures, so an empty light path keeps them.
    TPictureSets sets;
    const auto load = [](const QString& file, QImage& image, QString& path) {
        if (file.isEmpty())
            return;
        path = file;
        image = LoadPicture(path);
    };
    load(request.light.main, sets.Light.Main, sets.Light.MainPath);
    load(request.light.background, sets.Light.Back, sets.Light.BackPath);
    load(request.dark.main, sets.Dark.Main, sets.Dark.MainPath);
    load(request.dark.background, sets.Dark.Back, sets.Dark.BackPath);
    load(request.light.branding, sets.Branding, sets.BrandingPath);
    load(request.dark.branding, sets.DarkBranding, sets.DarkBrandingPath);
    sets.Light.BackColor = request.light.backgroundColor;
    sets.Dark.BackColor = request.dark.backgroundColor;
    return sets;
}

} // namespace quorrin
