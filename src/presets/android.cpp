/*
 * Fills a PresetTree with what an Android launch screen needs: input sets, pictures to draw, text
 * files, warnings and setup advice. AddAndroidTree drives the helpers, and each picture it appends
 * carries the key of its input set, made of a role and light or dark. Android 11 and older get
 * either whole splash pictures or a layer list; Android 12 and later get an icon, an optional
 * branding picture and colour resources. The layer list borrows the icon and the background colour
 * of the newer side, so the two must be changed together.
 */
#include "android.h"
#include "words.h"

#include <QXmlStreamWriter>

#include <cmath>

namespace quorrin {

namespace {

struct Density {
    const char* name;
    int shortSide; // of the legacy portrait picture
    int longSide;
};

// Android's launch screen densities, portrait sizes of the legacy pictures.
constexpr Density kDensities[] = {
    {"ldpi", 200, 320}, {"mdpi", 320, 480}, {"hdpi", 480, 800},
    {"xhdpi", 720, 1280}, {"xxhdpi", 960, 1600}, {"xxxhdpi", 1280, 1920},
};

// The densities Android 12's splash screen resources are made for, with
// their pixels per dp.
struct Scale {
    const char* name;
    double factor;
};
// One dp is one pixel at mdpi, so these factors turn the dp sizes below into picture sizes.
constexpr Scale kScales[] = {{"mdpi", 1}, {"hdpi", 1.5}, {"xhdpi", 2}, {"xxhdpi", 3}, {"xxxhdpi", 4}};

constexpr double kBrandingWidth = 200; // dp
constexpr double kBrandingHeight = 80;

// These names serve both as file or resource names and as the references to them in the XML and
// the setup lines. Android allows only lower-case letters, digits and underscores in them.
const QString kIconName = QStringLiteral("quorrin_splash_icon");
const QString kBrandingName = QStringLiteral("quorrin_splash_branding");
const QString kBackgroundColourName = QStringLiteral("quorrin_splash_background");
const QString kIconBackgroundColourName = QStringLiteral("quorrin_splash_icon_background");
const QString kColoursFile = QStringLiteral("quorrin_splash_colors.xml");
const QString kLaunchBackgroundName = QStringLiteral("quorrin_launch_background");

// Rounds to the nearest pixel and never gives less than 1, so no picture is empty: 288 dp at hdpi
// is 288 * 1.5 = 432 pixels.
int Pixels(double dp, double factor)
{
    return std::max(1, int(std::lround(dp * factor)));
}

// Each screen of a density and orientation: its folder's qualifiers
// ("port-xxhdpi", "land-night-hdpi") and its size.
template <typename Add>
void ForEachScreen(bool dark, const Add& add)
{
    for (const char* orientation : {"port", "land"}) {
        // The first letter tells the two orientations apart; landscape swaps the sides, so xhdpi
        // is 720 x 1280 in "port" and 1280 x 720 in "land".
        const bool portrait = orientation[0] == 'p';
        for (const Density& d : kDensities)
            add(QStringLiteral("%1%2-%3").arg(QLatin1String(orientation), dark ? QStringLiteral("-night") : QString(),
                                              QLatin1String(d.name)),
                portrait ? TSize{d.shortSide, d.longSide} : TSize{d.longSide, d.shortSide});
    }
}

// Appends 13 pictures for each of light and dark: one for the folder without density or
// orientation, and twelve from ForEachScreen.
void AddLegacyPictures(PresetTree& tree, bool ninePatch, bool withDark)
{
    const QString file = ninePatch ? QStringLiteral("splash.9.png") : QStringLiteral("splash.png");
    for (const bool dark : {false, true}) {
        // Light comes first in the loop, so leaving it here drops the dark pictures alone.
        if (dark && !withDark)
            break;
        const InputKey set = Keyed(InputRole::Splash, dark);
        const QString night = dark ? QStringLiteral("-night") : QString();
        // The plain folder is what Android falls back to when no folder with a closer qualifier
        // matches the device.
        tree.pictures.append({TSplash{{480, 320}, ninePatch}, QStringLiteral("res/drawable%1/%2").arg(night, file), set});
        ForEachScreen(dark, [&](const QString& qualifiers, TSize size) {
            tree.pictures.append({TSplash{size, ninePatch}, QStringLiteral("res/drawable-%1/%2").arg(qualifiers, file), set});
        });
    }
}

// The background picture of each density and orientation, no logo.
void AddLaunchBackgrounds(PresetTree& tree, bool withDark)
{
    for (const bool dark : {false, true}) {
        if (dark && !withDark)
            break;
        ForEachScreen(dark, [&](const QString& qualifiers, TSize size) {
            // No nine-patch here: this runs only for the layer list, which AddAndroidTree rules
            // out when nine-patch is chosen.
            tree.pictures.append({TSplash{size, false},
                                  QStringLiteral("res/drawable-%1/%2.png").arg(qualifiers, kLaunchBackgroundName),
                                  Keyed(InputRole::AndroidBackground, dark)});
        });
    }
}

// The layer list a launch theme shows on Android 11 and older.
QByteArray LaunchScreenXml(bool backgroundPicture, bool logo, const QString& version)
{
    // A layer list draws its items in order, each over the one before, so the colour must come
    // first and the logo last. The colour is always there, as AddAndroidTree writes the colours
    // file in every case.
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- Written by Quorrin %1: the launch "
                                 "screen of Android 11 and older, the background and then the logo at its size. -->\n"
                                 "<layer-list xmlns:android=\"http://schemas.android.com/apk/res/android\">\n"
                                 "    <item android:drawable=\"@color/%2\" />\n")
                      .arg(version, kBackgroundColourName);
    // The caller must pass true only when it also adds the pictures named here, and likewise for
    // the logo; a reference to a missing drawable breaks the app's resource build.
    if (backgroundPicture)
        xml += QStringLiteral("    <item>\n        <bitmap android:gravity=\"fill\" android:src=\"@drawable/%1\" />\n    </item>\n")
                   .arg(kLaunchBackgroundName);
    if (logo)
        xml += QStringLiteral("    <item>\n        <bitmap android:gravity=\"center\" android:src=\"@drawable/%1\" />\n    </item>\n")
                   .arg(kIconName);
    return (xml + QStringLiteral("</layer-list>\n")).toUtf8();
}

QByteArray ColoursXml(const QColor& background, const std::optional<QColor>& iconBackground, const QString& version)
{
    QByteArray xml;
    QXmlStreamWriter writer(&xml);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(4);
    writer.writeStartDocument();
    writer.writeComment(QStringLiteral(" Written by Quorrin %1: the launch screen colours of Android 12 and later. ")
                            .arg(version));
    writer.writeStartElement(QStringLiteral("resources"));
    writer.writeStartElement(QStringLiteral("color"));
    writer.writeAttribute(QStringLiteral("name"), kBackgroundColourName);
    writer.writeCharacters(AndroidColour(background));
    writer.writeEndElement();
    // Without an icon background the element is left out.
    if (iconBackground) {
        writer.writeStartElement(QStringLiteral("color"));
        writer.writeAttribute(QStringLiteral("name"), kIconBackgroundColourName);
        writer.writeCharacters(AndroidColour(*iconBackground));
        writer.writeEndElement();
    }
    writer.writeEndElement();
    writer.writeEndDocument();
    return xml;
}


} // namespace

// A missing picture counts as square, which also keeps the height from being a zero divisor.
double Aspect(const QImage& picture)
{
    return picture.isNull() || picture.height() == 0 ? 1.0 : double(picture.width()) / picture.height();
}

// A given colour is returned silently. Otherwise the colour comes from the picture's border and
// each call adds a warning, so callers avoid a second call for the same picture.
QColor ScreenColour(const std::optional<QColor>& given, const QImage& background, bool dark,
                    const SettingNamer& name, QStringList& warnings)
{
    if (given)
        return *given;
    const QColor mean = BorderColour(background);
    warnings.append(Words("Android 12 and later show one colour behind the icon: the mean colour of the %1 "
                                   "background picture's border, %2, is used; %3 chooses it.")
                        .arg(dark ? Words("dark") : Words("light"), mean.name(QColor::HexRgb).toUpper(),
                             name(dark ? SettingId::DarkBackgroundColor : SettingId::BackgroundColor)));
    return mean;
}

// Derives the icon's input set from the splash's: the same logo and settings, but on a transparent
// ground, as the system paints its own colour behind the icon, and with a margin worked out for
// the icon's circle.
void AddAndroidIconInputs(PresetTree& tree, const PresetInputs& inputs, const PresetOptions& options,
                          const IconGeometry& geometry, bool dark)
{
    const SplashInputs& source = dark ? inputs.dark : inputs.light;
    SplashInputs& icon = tree.inputSets[Keyed(InputRole::AndroidIcon, dark)];
    icon = source;
    icon.background = TransparentPicture();
    QString warning;
    icon.marginPercent = IconMarginPercent(Aspect(source.mainImage), geometry, options.logoWidth, &warning);
    // Copies of one QImage share a cache key. When dark uses the light logo, its warning would be
    // the same text again, so it is dropped.
    if (!warning.isEmpty() && (!dark || inputs.dark.mainImage.cacheKey() != inputs.light.mainImage.cacheKey()))
        tree.warnings.append(Words("Android 12 icon: ") + warning + u'.');
}

// Canvas and circle stand 3 to 2 in both cases, so a logo fitted to the circle gets the same
// margin with or without an icon background; only a fixed logo width makes a difference.
IconGeometry AndroidIconGeometry(bool iconBackground)
{
    return iconBackground ? IconGeometry{240, 160} : IconGeometry{288, 192};
}

// Gives the margin as a percentage of the canvas. The aspect must be above 0, as Aspect gives it.
// A square logo without a set width, on 288 with a circle of 192, gets a side of 192 / 1.414 =
// 135.8 and so a margin of about 52.9.
double IconMarginPercent(double aspect, const IconGeometry& geometry, std::optional<double> logoWidth,
                         QString* warning)
{
    // The logo is fitted into a square box of side `side`, centred.
    const double across = std::min(1.0, aspect);      // its width per box side
    const double down = std::min(1.0, 1.0 / aspect);  // its height per box side
    // By default the logo's diagonal equals the circle's diameter, so its corners just touch the
    // circle.
    double side = geometry.circle / std::hypot(across, down);
    if (logoWidth) {
        // The set width is the logo's, not the box's. A logo of aspect 0.5 set to 100 dp needs a
        // box of 200; its diagonal is then 223.6, which is more than 192 and gives the warning
        // below.
        side = *logoWidth / across;
        const double diagonal = side * std::hypot(across, down);
        // The small tolerance keeps a logo that fits exactly from being reported because of
        // rounding.
        if (warning && diagonal > geometry.circle + 1e-9)
            *warning = Words("a logo %1 dp wide has corners outside the circle of %2 dp that Android 12 masks "
                                      "the icon with (its diagonal is %3 dp)")
                           .arg(*logoWidth)
                           .arg(geometry.circle)
                           .arg(std::round(diagonal * 10) / 10);
        // The box is cut down as a whole, so the logo keeps its proportions. This message replaces
        // the one about the circle, which such a logo exceeds as well.
        if (side > geometry.canvas) {
            side = geometry.canvas;
            if (warning)
                *warning = Words("a logo %1 dp wide does not fit the icon's %2 dp: it is made as large as fits")
                               .arg(*logoWidth)
                               .arg(geometry.canvas);
        }
    }
    // A box as large as the canvas gives 0. The upper limit leaves the logo at least one percent,
    // however small the set width.
    return std::clamp(100 * (1 - side / geometry.canvas), 0.0, 99.0);
}

void AddAndroidTree(PresetTree& tree, const PresetInputs& inputs, const PresetOptions& options)
{
    // Only the screen limits are set; the rest of both splash sets stays as the tree already holds
    // it.
    for (const InputKey set : {kLightSplash, kDarkSplash}) {
        tree.inputSets[set].narrowestScreen = kAndroidNarrowestScreen;
        tree.inputSets[set].widestScreen = kAndroidWidestScreen;
    }
    // Nine-patch wins when both options are set, and the whole splash pictures are written.
    const bool layers = options.launchLayers && !options.ninePatch;
    if (layers) {
        for (const bool dark : {false, true}) {
            SplashInputs& background = tree.inputSets[Keyed(InputRole::AndroidBackground, dark)];
            background = dark ? inputs.dark : inputs.light;
            // The logo is a layer of its own in the XML, so it must not be drawn into the
            // background too.
            background.showMainImage = false;
        }
        // With one background colour the colour layer is enough. The same condition goes to
        // LaunchScreenXml below, so the XML names background pictures just when they exist.
        if (!inputs.backgroundColor)
            AddLaunchBackgrounds(tree, inputs.withDark);
        tree.texts.append({QStringLiteral("res/drawable/%1.xml").arg(QLatin1String(kAndroidLaunchScreen)),
                           LaunchScreenXml(!inputs.backgroundColor, inputs.light.showMainImage, options.version),
                           QByteArray()});
    } else {
        AddLegacyPictures(tree, options.ninePatch, inputs.withDark);
    }

    // The light setting alone decides the geometry, for the dark icon as well.
    const bool iconBackground = inputs.iconBackgroundColor.has_value();
    const IconGeometry geometry = AndroidIconGeometry(iconBackground);
    for (const bool dark : {false, true})
        AddAndroidIconInputs(tree, inputs, options, geometry, dark);
    for (const bool dark : {false, true}) {
        SplashInputs& branding = tree.inputSets[Keyed(InputRole::Branding, dark)];
        // The branding starts from the light set even for dark. The lines below then replace its
        // picture and undo the logo's margin and opacity, so that the branding fills its own
        // picture fully opaque.
        branding = inputs.light;
        branding.background = TransparentPicture();
        branding.mainImage = dark && !inputs.darkBranding.isNull() ? inputs.darkBranding : inputs.branding;
        branding.showMainImage = true;
        branding.marginPercent = 0;
        branding.opacityPercent = 100;
    }

    // The layer list and the theme's icon line hang on this same flag; keep the three together.
    if (inputs.light.showMainImage) {
        for (const bool dark : {false, true}) {
            if (dark && !inputs.withDark)
                break;
            for (const Scale& scale : kScales) {
                // Without an icon background the sides are 288, 432, 576, 864 and 1152 pixels;
                // with one they run from 240 to 960.
                const int side = Pixels(geometry.canvas, scale.factor);
                tree.pictures.append({TSplash{{side, side}, false},
                                      QStringLiteral("res/drawable-%1%2/%3.png")
                                          .arg(dark ? QStringLiteral("night-") : QString(), QLatin1String(scale.name),
                                               kIconName),
                                      Keyed(InputRole::AndroidIcon, dark)});
            }
        }
    }
    for (const bool dark : {false, true}) {
        // Night pictures need a dark branding of their own. Without one, Android takes the light
        // branding from the folders without "night".
        if (dark ? !inputs.withDark || inputs.darkBranding.isNull() : inputs.branding.isNull())
            continue;
        // The sizes run from 200 x 80 pixels at mdpi to 800 x 320 at xxxhdpi.
        for (const Scale& scale : kScales)
            tree.pictures.append({TSplash{{Pixels(kBrandingWidth, scale.factor), Pixels(kBrandingHeight, scale.factor)}, false},
                                  QStringLiteral("res/drawable-%1%2/%3.png")
                                      .arg(dark ? QStringLiteral("night-") : QString(), QLatin1String(scale.name),
                                           kBrandingName),
                                  Keyed(InputRole::Branding, dark)});
    }

    const QColor light = ScreenColour(inputs.backgroundColor, inputs.light.background, false, options.name, tree.warnings);
    tree.texts.append({QStringLiteral("res/values/") + kColoursFile,
                       ColoursXml(light, inputs.iconBackgroundColor, options.version), QByteArray()});
    if (inputs.withDark) {
        // The dark colour is the given one, else the light colour when both modes share one
        // background picture, else the mean of the dark picture's border. The middle case spares
        // the user a second warning about the same picture.
        const QColor dark = inputs.darkBackgroundColor ? *inputs.darkBackgroundColor
                            : inputs.dark.background.cacheKey() == inputs.light.background.cacheKey()
                                ? light
                                : ScreenColour(std::nullopt, inputs.dark.background, true, options.name, tree.warnings);
        // A dark icon colour that is not set falls back to the light one, so the night file
        // defines the same names as the day file.
        tree.texts.append({QStringLiteral("res/values-night/") + kColoursFile,
                           ColoursXml(dark,
                                      inputs.darkIconBackgroundColor ? inputs.darkIconBackgroundColor
                                                                     : inputs.iconBackgroundColor,
                                      options.version),
                           QByteArray()});
    }

    // This concerns only the whole pictures with the logo drawn in; neither nine-patch nor the
    // layer list stretches the logo.
    if (!options.ninePatch && !layers)
        tree.setup.append(Words("Android 11 and older: a template that stretches its splash picture over the "
                                         "screen (Capacitor's FIT_XY, say) distorts it on most phones; %1 "
                                         "writes pictures of which only the background stretches.")
                              .arg(options.name(SettingId::NinePatch)));
    // Each optional line below is added under the condition that wrote its resource in the light
    // folders, so the theme is not told to use a name that does not exist.
    tree.setup.append(Words("Android 12+: in the launch theme (res/values/styles.xml):"));
    tree.setup.append(QStringLiteral("  <item name=\"android:windowSplashScreenBackground\">@color/%1</item>")
                          .arg(kBackgroundColourName));
    if (inputs.light.showMainImage)
        tree.setup.append(QStringLiteral("  <item name=\"android:windowSplashScreenAnimatedIcon\">@drawable/%1</item>")
                              .arg(kIconName));
    if (iconBackground)
        tree.setup.append(
            QStringLiteral("  <item name=\"android:windowSplashScreenIconBackgroundColor\">@color/%1</item>")
                .arg(kIconBackgroundColourName));
    if (!inputs.branding.isNull())
        tree.setup.append(QStringLiteral("  <item name=\"android:windowSplashScreenBrandingImage\">@drawable/%1</item>")
                              .arg(kBrandingName));
}

} // namespace quorrin
