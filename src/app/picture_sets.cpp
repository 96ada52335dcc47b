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

QString ColourOption(const QColor& colour)
{
    QString name = colour.name(QColor::HexRgb).toUpper();
    if (colour.alpha() != 255)
        name += QStringLiteral("%1").arg(colour.alpha(), 2, 16, QChar(u'0')).toUpper();
    return name;
}

void TPictureSets::AddTo(Options& options, PictureMap& pictures) const
{
    const auto picture = [&](const char* name, const QString& path, const QImage& image) {
        if (path.isEmpty() || image.isNull())
            return;
        options.insert(QLatin1String(name), path);
        pictures.insert(QLatin1String(name), image);
    };
    picture("main", Light.MainPath, Light.Main);
    if (Light.BackColor)
        options.insert(QStringLiteral("background-color"), ColourOption(*Light.BackColor));
    else
        picture("background", Light.BackPath, Light.Back);
    // The built-in pictures, already made, have no option.
    pictures.insert(QStringLiteral("main"), Light.Main);
    if (!Light.BackColor)
        pictures.insert(QStringLiteral("background"), Light.Back);
    picture("dark-main", Dark.MainPath, Dark.Main);
    if (Dark.BackColor)
        options.insert(QStringLiteral("dark-background-color"), ColourOption(*Dark.BackColor));
    else
        picture("dark-background", Dark.BackPath, Dark.Back);
    picture("branding", BrandingPath, Branding);
    picture("dark-branding", DarkBrandingPath, DarkBranding);
}

TPictureSets TPictureSets::FromOptions(const Options& options)
{
    TPictureSets sets;
    const auto load = [&options](const char* name, QImage& image, QString& path) {
        if (!options.contains(QLatin1String(name)))
            return;
        path = options[QLatin1String(name)];
        image = LoadPicture(path);
    };
    load("main", sets.Light.Main, sets.Light.MainPath);
    load("background", sets.Light.Back, sets.Light.BackPath);
    load("dark-main", sets.Dark.Main, sets.Dark.MainPath);
    load("dark-background", sets.Dark.Back, sets.Dark.BackPath);
    load("branding", sets.Branding, sets.BrandingPath);
    load("dark-branding", sets.DarkBranding, sets.DarkBrandingPath);
    sets.Light.BackColor = Colour(options, QStringLiteral("background-color"));
    sets.Dark.BackColor = Colour(options, QStringLiteral("dark-background-color"));
    return sets;
}

} // namespace quorrin
