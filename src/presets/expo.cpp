#include "expo.h"

#include "android.h"
#include "icons.h"
#include "words.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace quorrin {

namespace {

constexpr int kSplashDensity = 4; // xxxhdpi: the plugin scales down from it
constexpr int kAdaptiveSide = 432;  // 108 dp at xxxhdpi
constexpr int kIosIconSide = 1024;
constexpr int kFaviconSide = 48;

QString AssetPath(const char* name)
{
    return QStringLiteral("./") + QLatin1String(kExpoAssets) + QLatin1String(name);
}

} // namespace

void AddExpoTree(PresetTree& tree, const PresetInputs& inputs, const PresetOptions& options)
{
    // The plugin fits the picture into imageWidth dp on Android 12's canvas:
    // given the whole canvas, it keeps the picture's pixels as they are.
    const IconGeometry geometry = AndroidIconGeometry(false);
    const int side = int(std::lround(geometry.canvas * kSplashDensity));
    QJsonObject splash{{QStringLiteral("imageWidth"), geometry.canvas},
                       {QStringLiteral("resizeMode"), QStringLiteral("contain")}};
    QJsonObject dark;
    for (const bool night : {false, true}) {
        if (night && !inputs.withDark)
            break;
        const SplashInputs& source = night ? inputs.dark : inputs.light;
        const QColor colour = ScreenColour(night ? inputs.darkBackgroundColor : inputs.backgroundColor,
                                           source.background, night, options.name, tree.warnings);
        QJsonObject& set = night ? dark : splash;
        set.insert(QStringLiteral("backgroundColor"), colour.name(QColor::HexRgb).toUpper());
        if (!source.showMainImage)
            continue;
        AddAndroidIconInputs(tree, inputs, options, geometry, night);
        const char* name = night ? "splash-icon-dark.png" : "splash-icon.png";
        tree.pictures.append({TSplash{{side, side}, false}, QLatin1String(name), Keyed(InputRole::AndroidIcon, night)});
        set.insert(QStringLiteral("image"), AssetPath(name));
    }
    if (!dark.isEmpty())
        splash.insert(QStringLiteral("dark"), dark);
    QJsonObject config{
        {QStringLiteral("plugins"), QJsonArray{QJsonArray{QStringLiteral("expo-splash-screen"), splash}}}};

    if (options.icons) {
        // The platforms' icon inputs, at the sizes Expo's icon plugins scale from.
        PresetTree icons;
        AddAndroidIcons(icons, inputs, options);
        AddIosIcons(icons, inputs, options);
        // The web's favicon is the logo on the background, as the web tree's
        // icons are; that tree's favicon.ico is not made for nothing.
        icons.inputSets[InputKey{InputRole::WebIcon}] = inputs.light;
        tree.warnings += icons.warnings;
        const QList<std::tuple<const char*, int, InputKey>> pictures = {
            {"icon.png", kIosIconSide, InputKey{InputRole::IosAppIcon}},
            {"ios-icon-dark.png", kIosIconSide, InputKey{InputRole::IosAppIcon, Appearance::Dark}},
            {"ios-icon-tinted.png", kIosIconSide, InputKey{InputRole::IosAppIcon, Appearance::Tinted}},
            {"adaptive-icon-foreground.png", kAdaptiveSide, InputKey{InputRole::AdaptiveForeground}},
            {"adaptive-icon-background.png", kAdaptiveSide, InputKey{InputRole::AdaptiveBackground}},
            {"adaptive-icon-monochrome.png", kAdaptiveSide, InputKey{InputRole::AdaptiveMonochrome}},
            {"favicon.png", kFaviconSide, InputKey{InputRole::WebIcon}}};
        for (const auto& [name, pixels, key] : pictures) {
            tree.inputSets[key] = icons.inputSets.at(key);
            tree.pictures.append({TSplash{{pixels, pixels}, false}, QLatin1String(name), key});
        }
        // Expo flattens a tinted icon onto white, where the white glyph would
        // vanish: it gets the black iOS tints on, opaque, instead.
        tree.inputSets[InputKey{InputRole::IosAppIcon, Appearance::Tinted}].background = ColourPicture(Qt::black);
        // The background as a picture always (a colour too), so that a
        // template's own background picture never shows through; a colour
        // the template names beside it is then unused.
        config.insert(QStringLiteral("icon"), AssetPath("icon.png"));
        config.insert(QStringLiteral("android"),
                      QJsonObject{{QStringLiteral("adaptiveIcon"),
                                   QJsonObject{{QStringLiteral("foregroundImage"), AssetPath("adaptive-icon-foreground.png")},
                                               {QStringLiteral("backgroundImage"), AssetPath("adaptive-icon-background.png")},
                                               {QStringLiteral("monochromeImage"), AssetPath("adaptive-icon-monochrome.png")}}}});
        config.insert(QStringLiteral("ios"),
                      QJsonObject{{QStringLiteral("icon"),
                                   QJsonObject{{QStringLiteral("light"), AssetPath("icon.png")},
                                               {QStringLiteral("dark"), AssetPath("ios-icon-dark.png")},
                                               {QStringLiteral("tinted"), AssetPath("ios-icon-tinted.png")}}}});
        config.insert(QStringLiteral("web"), QJsonObject{{QStringLiteral("favicon"), AssetPath("favicon.png")}});
    }
    tree.texts.append({QLatin1String(kExpoConfigFile), QJsonDocument(config).toJson(QJsonDocument::Indented), QByteArray()});
    tree.setup.append(Words("Expo: put these pictures in assets/quorrin/ and merge expo-config.json into app.json's "
                            "\"expo\" object; `npx expo prebuild` then makes the native launch screens and icons "
                            "(with expo-splash-screen installed: `npx expo install expo-splash-screen`)."));
}

} // namespace quorrin
