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
    using enum SettingId;
    const auto option = [&](SettingId id, const QString& value) {
        options.insert(QLatin1String(Describe(id).option), value);
    };
    const auto picture = [&](SettingId id, const QString& path, const QImage& image) {
        if (path.isEmpty() || image.isNull())
            return;
        option(id, path);
        pictures.insert(id, image);
    };
    picture(Main, Light.MainPath, Light.Main);
    if (Light.BackColor)
        option(BackgroundColor, ColourOption(*Light.BackColor));
    else
        picture(Background, Light.BackPath, Light.Back);
    // The built-in pictures, already made, have no option.
    pictures.insert(Main, Light.Main);
    if (!Light.BackColor)
        pictures.insert(Background, Light.Back);
    picture(DarkMain, Dark.MainPath, Dark.Main);
    if (Dark.BackColor)
        option(DarkBackgroundColor, ColourOption(*Dark.BackColor));
    else
        picture(DarkBackground, Dark.BackPath, Dark.Back);
    picture(SettingId::Branding, BrandingPath, this->Branding);
    picture(SettingId::DarkBranding, DarkBrandingPath, this->DarkBranding);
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
