/*
 * Describes the app icons of Android, iOS and the web in a PresetTree. Each Add function derives
 * input sets from the light or dark inputs, files them by role, lists pictures that refer to those
 * sets by key, and adds the text files that name the pictures. Where a platform cuts an icon to a
 * shape, MarginInMask sizes the logo by its visible pixels. Only the favicon is rendered here, so
 * any other listed picture depends on its key having an input set. Silhouette, Greys and Glyph
 * make the one-colour and grey logos for themed and tinted icons.
 */
#include "icons.h"

#include "android.h"
#include "icon_masks.h"
#include "export.h"
#include "picture_memory.h"
#include "worker_pool.h"
#include "splash_error.h"
#include "words.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamWriter>
#include <QtEndian>

#include <cmath>
#include <functional>
#include <mutex>
#include <new>

namespace quorrin {

namespace {

// The name completes the resource folder, as in res/mipmap-hdpi/, so it has to be a qualifier
// Android knows.
struct Density {
    const char* name;
    double factor; // pixels per dp
};
// A 48 dp icon becomes 48, 72, 96, 144 and 192 pixels, and a 108 dp layer 108, 162, 216, 324 and
// 432.
constexpr Density kDensities[] = {{"mdpi", 1}, {"hdpi", 1.5}, {"xhdpi", 2}, {"xxhdpi", 3}, {"xxxhdpi", 4}};

constexpr double kAdaptiveCanvas = 108; // dp
constexpr double kLegacyIcon = 48;
constexpr int kIosIconSide = 1024;
constexpr int kPlayStoreIcon = 512;

// An Android resource file with its comment, its root element made by body.
QByteArray ResourceXml(const QString& comment, const QString& root, const std::function<void(QXmlStreamWriter&)>& body)
{
    // The writer keeps a pointer to this array, which therefore has to outlive it. The body runs
    // while the root's start tag is still open, so a namespace it writes first lands on the root.
    // XML forbids two hyphens in a row inside a comment, which the version text put there has to
    // respect.
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(4);
    w.writeStartDocument();
    w.writeComment(comment);
    w.writeStartElement(root);
    body(w);
    w.writeEndElement();
    w.writeEndDocument();
    return xml;
}

// The flag decides which resource the background layer names: the colour that ColourXml defines,
// or the picture of each density. It has to match what AddAndroidIcons really adds, or the icon
// would refer to a resource that does not exist.
QByteArray AdaptiveIconXml(bool colourBackground, const QString& version)
{
    return ResourceXml(QStringLiteral(" Written by Quorrin %1: the adaptive and themed app icon. ").arg(version),
                       QStringLiteral("adaptive-icon"), [colourBackground](QXmlStreamWriter& w) {
                           w.writeNamespace(QStringLiteral("http://schemas.android.com/apk/res/android"),
                                            QStringLiteral("android"));
                           // The attribute name is written as given, so its prefix has to be the
                           // one declared on the root just above.
                           const auto layer = [&w](const char* name, const QString& drawable) {
                               w.writeEmptyElement(QLatin1String(name));
                               w.writeAttribute(QStringLiteral("android:drawable"), drawable);
                           };
                           layer("background", colourBackground ? QStringLiteral("@color/ic_launcher_background")
                                                                : QStringLiteral("@mipmap/ic_launcher_background"));
                           layer("foreground", QStringLiteral("@mipmap/ic_launcher_foreground"));
                           layer("monochrome", QStringLiteral("@mipmap/ic_launcher_monochrome"));
                       });
}

QByteArray ColourXml(const QColor& colour, const QString& version)
{
    return ResourceXml(QStringLiteral(" Written by Quorrin %1: the adaptive icon's background. ").arg(version),
                       QStringLiteral("resources"), [&colour](QXmlStreamWriter& w) {
                           w.writeStartElement(QStringLiteral("color"));
                           // AdaptiveIconXml refers to the colour by this name.
                           w.writeAttribute(QStringLiteral("name"), QStringLiteral("ic_launcher_background"));
                           w.writeCharacters(AndroidColour(colour));
                           w.writeEndElement();
                       });
}

} // namespace

// Keeps the logo's alpha and replaces its colours, so soft edges stay soft. A null logo is let
// through as a null result; only a failed allocation for a real logo throws.
QImage Silhouette(const QImage& logo, const QColor& colour)
{
    const QImage source = ToWorkingFormat(logo);
    QImage shape(source.size(), QImage::Format_ARGB32_Premultiplied); // every pixel written below
    if (shape.isNull() && !source.isNull())
        throw std::bad_alloc();
    // Each alpha's pixel, made once.
    const int red = colour.red(), green = colour.green(), blue = colour.blue();
    // The format is premultiplied, so each channel is scaled by the alpha: a red of 200 at alpha
    // 128 is stored as 100. No channel can then exceed its alpha, as the format demands.
    QRgb pixel[256];
    for (int alpha = 0; alpha < 256; ++alpha)
        pixel[alpha] = qRgba(red * alpha / 255, green * alpha / 255, blue * alpha / 255, alpha);
    const int width = source.width();
    // Taken once, before the bands start: the non-const accessors may detach the image, which must
    // not happen inside a band. Each band then writes only its own rows.
    std::uint8_t* bits = shape.bits();
    const qsizetype stride = shape.bytesPerLine();
    ForEachRowBand(source.height(), [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            const QRgb* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
            QRgb* out = reinterpret_cast<QRgb*>(bits + y * stride);
            for (int x = 0; x < width; ++x)
                out[x] = pixel[qAlpha(in[x])];
        }
    });
    return shape;
}

// Works in two passes over the rows: the first turns the logo grey and finds its brightest value,
// the second stretches the greys so that this value becomes 255. Alpha is left as it is, and a
// null logo gives a null result.
QImage Greys(const QImage& logo)
{
    const QImage source = ToWorkingFormat(logo);
    QImage greys(source.size(), QImage::Format_ARGB32_Premultiplied); // every pixel written below
    if (greys.isNull() && !source.isNull())
        throw std::bad_alloc();
    const int width = source.width();
    std::uint8_t* bits = greys.bits();
    const qsizetype stride = greys.bytesPerLine();
    // Premultiplied luminance first, and the brightest of the glyph's own
    // (as if opaque): iOS tints the greys, so the brightest becomes white.
    std::mutex mutex;
    // Shared by all bands. Each band collects its own maximum and merges it once under the mutex,
    // so the pixel loop takes no lock.
    int brightest = 0;
    ForEachRowBand(source.height(), [&](int first, int end) {
        int bright = 0;
        for (int y = first; y < end; ++y) {
            const QRgb* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
            QRgb* out = reinterpret_cast<QRgb*>(bits + y * stride);
            for (int x = 0; x < width; ++x) {
                const int alpha = qAlpha(in[x]);
                // The weights add up to 1000, so the grey of premultiplied channels is at most the
                // alpha and is itself a valid premultiplied value. A grey of 50 at alpha 128
                // counts as 99 when made opaque.
                const int grey = (qRed(in[x]) * 299 + qGreen(in[x]) * 587 + qBlue(in[x]) * 114) / 1000;
                out[x] = qRgba(grey, grey, grey, alpha);
                // Divided only where it could beat the brightest so far.
                if (alpha > 0 && grey * 255 >= (bright + 1) * alpha)
                    bright = std::max(bright, grey * 255 / alpha);
            }
        }
        const std::lock_guard lock(mutex);
        brightest = std::max(brightest, bright);
    });
    // Zero means a black or fully transparent logo, which has nothing to stretch and would divide
    // by zero below; 255 means the greys already reach white.
    if (brightest == 0 || brightest >= 255)
        return greys;
    // Each grey's stretched value, made once; a pixel's is at most its alpha.
    int stretched[256];
    for (int grey = 0; grey < 256; ++grey)
        stretched[grey] = grey * 255 / brightest;
    ForEachRowBand(source.height(), [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(bits + y * stride);
            for (int x = 0; x < width; ++x) {
                const int alpha = qAlpha(line[x]);
                // The brightest value was rounded down, so a stretched grey can pass its alpha by
                // a little: 101 at alpha 200 measures 128, and 101 * 255 / 128 is 201. The cap
                // keeps the pixel valid.
                const int grey = std::min(alpha, stretched[qRed(line[x])]);
                line[x] = qRgba(grey, grey, grey, alpha);
            }
        }
    });
    return greys;
}

// The result carries the shape in its alpha, which is what Silhouette and MarginInMask read.
// Without a monochrome picture the logo itself serves.
QImage Glyph(const PresetInputs& inputs, const QImage& logo)
{
    if (inputs.monochrome.isNull())
        return logo;
    // Straight, not premultiplied, alpha: the loop below can store full white beside any alpha.
    QImage glyph = inputs.monochrome.convertToFormat(QImage::Format_ARGB32);
    if (!IsOpaque(glyph))
        return glyph; // its alpha is the glyph
    // Opaque: its brightness is.
    for (int y = 0; y < glyph.height(); ++y) {
        // White becomes fully visible, black disappears, and a mid grey of 128 becomes white at
        // alpha 128. The picture is therefore expected to show a light glyph on a dark ground.
        QRgb* line = reinterpret_cast<QRgb*>(glyph.scanLine(y));
        for (int x = 0; x < glyph.width(); ++x)
            line[x] = qRgba(255, 255, 255, qGray(line[x]));
    }
    return glyph;
}

// Packs finished PNG files into one icon file: a 6-byte header, a 16-byte entry for each picture,
// then the PNG data in the same order. The sides pair with the pngs by index, so there must be at
// least as many of them. Bytes not set here stay zero from the constructor.
QByteArray IcoFile(const QList<QByteArray>& pngs, const QList<int>& sides)
{
    QByteArray ico(6 + 16 * pngs.size(), '\0');
    qToLittleEndian<quint16>(1, ico.data() + 2); // an icon
    qToLittleEndian<quint16>(quint16(pngs.size()), ico.data() + 4);
    // The data starts behind the entries: with three pictures at 6 + 3 * 16 = 54, and each later
    // offset adds the sizes of the PNGs before it.
    quint32 offset = quint32(ico.size());
    for (qsizetype i = 0; i < pngs.size(); ++i) {
        char* entry = ico.data() + 6 + 16 * i;
        // The field is a single byte, in which 256 does not fit.
        entry[0] = char(sides[i] >= 256 ? 0 : sides[i]); // 0 stands for 256
        entry[1] = entry[0];
        qToLittleEndian<quint16>(1, entry + 4);  // planes
        qToLittleEndian<quint16>(32, entry + 6); // bits per pixel
        qToLittleEndian<quint32>(quint32(pngs[i].size()), entry + 8);
        qToLittleEndian<quint32>(offset, entry + 12);
        offset += quint32(pngs[i].size());
    }
    for (const QByteArray& png : pngs)
        ico += png;
    return ico;
}

// Fills the sets for the adaptive layers, the legacy launcher icons and the store icon, then lists
// their pictures and resources. The keys matter beyond this function: AddExpoTree runs it on a
// tree of its own and takes the adaptive sets out by key.
void AddAndroidIcons(PresetTree& tree, const PresetInputs& inputs, const PresetOptions& options)
{
    const SplashInputs& light = inputs.light;
    // These references stay in use while more sets are added, so inputSets has to be a container
    // whose elements do not move on insertion.
    SplashInputs& foreground = tree.inputSets[InputKey{InputRole::AdaptiveForeground}];
    foreground = light;
    foreground.background = TransparentPicture();
    // Every launcher's mask keeps the safe zone's circle: the whole logo
    // inside it, by its visible pixels.
    foreground.marginPercent = MarginInMask(light.mainImage, kAdaptiveSafeZone, light.marginPercent);
    // Starts from the finished foreground, so it inherits the transparent background; the margin
    // is measured again because the glyph may have another outline than the logo.
    SplashInputs& monochrome = tree.inputSets[InputKey{InputRole::AdaptiveMonochrome}];
    monochrome = foreground;
    const QImage glyph = Glyph(inputs, light.mainImage);
    monochrome.mainImage = Silhouette(glyph, Qt::white);
    monochrome.marginPercent = MarginInMask(glyph, kAdaptiveSafeZone, light.marginPercent);
    // The themed layer is drawn at full strength, whatever opacity the splash gives its logo.
    monochrome.opacityPercent = 100;
    if (inputs.monochrome.isNull()) {
        // A solid square logo with margin 0 covers about 64 % of the circle and is warned about;
        // with margin 20 its area shrinks to 0.8 * 0.8 of that, about 41 %, and passes. The check
        // is skipped when a monochrome picture is given, since the logo is then not the themed
        // glyph.
        const double covered = CoverageInMask(light.mainImage, kAdaptiveSafeZone, foreground.marginPercent);
        if (covered > 0.5)
            tree.warnings.append(Words("Android's themed icon: the logo's silhouette covers %1 % of the safe "
                                                "zone, a blob in one colour; %2 gives the themed layer a picture of "
                                                "its own.")
                                     .arg(std::lround(covered * 100))
                                     .arg(options.name(SettingId::Monochrome)));
    }
    // The launcher icons' background: a picture of their own, or the splash's.
    const bool ownBackground = !inputs.iconBackground.isNull();
    // Without a picture of their own, the sets keep the background they were copied with.
    const auto iconBackground = [&](SplashInputs& set) {
        if (ownBackground)
            set.background = inputs.iconBackground;
    };
    // Made even when a plain colour replaces its pictures below, because AddExpoTree looks this
    // key up and relies on finding it.
    SplashInputs& background = tree.inputSets[InputKey{InputRole::AdaptiveBackground}];
    background = light;
    background.showMainImage = false;
    iconBackground(background);
    for (const bool round : {false, true}) {
        SplashInputs& legacy = tree.inputSets[InputKey{round ? InputRole::LauncherRound : InputRole::LauncherSquare}];
        legacy = light;
        legacy.shape = round ? SplashInputs::Shape::Circle : SplashInputs::Shape::RoundedSquare;
        // The margin depends on the shape: at margin 0 a solid square logo gets about 29 % in the
        // circle, but only about 5 % in the rounded square, where just the corners are in the way.
        legacy.marginPercent = MarginInMask(light.mainImage, round ? kLauncherRound : kLauncherSquare, light.marginPercent);
        iconBackground(legacy);
    }

    // A plain colour goes out as one resource in place of a picture for each density. The same
    // flag steers the picture list, the colour file and the adaptive XML below; they have to
    // agree. An icon background picture wins over the colour.
    const bool colour = inputs.backgroundColor.has_value() && !ownBackground;
    for (const Density& density : kDensities) {
        const QString folder = QStringLiteral("res/mipmap-%1/").arg(QLatin1String(density.name));
        const int adaptive = int(std::lround(kAdaptiveCanvas * density.factor));
        const int legacy = int(std::lround(kLegacyIcon * density.factor));
        // Adds one square picture to this density's folder; its file name without the extension is
        // the resource name the XML and the manifest use.
        const auto add = [&](int side, const char* name, InputKey set) {
            tree.pictures.append({TSplash{{side, side}, false}, folder + QLatin1String(name) + QStringLiteral(".png"), set});
        };
        add(adaptive, "ic_launcher_foreground", InputKey{InputRole::AdaptiveForeground});
        if (!colour)
            add(adaptive, "ic_launcher_background", InputKey{InputRole::AdaptiveBackground});
        add(adaptive, "ic_launcher_monochrome", InputKey{InputRole::AdaptiveMonochrome});
        add(legacy, "ic_launcher", InputKey{InputRole::LauncherSquare});
        add(legacy, "ic_launcher_round", InputKey{InputRole::LauncherRound});
    }
    // Google Play's icon, where Android Studio puts it: beside the manifest.
    SplashInputs& store = tree.inputSets[InputKey{InputRole::PlayStoreIcon}];
    // Cut with rounded corners too, so the margin is measured against that shape. The set is filed
    // even when the picture is then left out for a background that is not opaque.
    store = light;
    store.marginPercent = MarginInMask(light.mainImage, kPlayStoreShape, light.marginPercent);
    iconBackground(store);
    if (IsOpaque(store.background))
        tree.pictures.append({TSplash{{kPlayStoreIcon, kPlayStoreIcon}, false}, QStringLiteral("ic_launcher-playstore.png"),
                              InputKey{InputRole::PlayStoreIcon}, true});
    else
        tree.warnings.append(Words("Google Play's icon (ic_launcher-playstore.png) is opaque, and the background "
                                            "lets what is behind it through: it is not written; give an opaque "
                                            "background (%1, say).")
                                 .arg(options.name(SettingId::BackgroundColor)));
    if (colour)
        tree.texts.append({QStringLiteral("res/values/ic_launcher_background.xml"),
                           ColourXml(*inputs.backgroundColor, options.version), QByteArray()});
    // The qualifier limits these to API 26 and later, where adaptive icons exist; older systems
    // fall back to the legacy pictures of the same names. Both names get the same XML, since the
    // launcher applies the mask itself.
    for (const char* name : {"ic_launcher", "ic_launcher_round"})
        tree.texts.append({QStringLiteral("res/mipmap-anydpi-v26/%1.xml").arg(QLatin1String(name)),
                           AdaptiveIconXml(colour, options.version), QByteArray()});
    tree.setup.append(QStringLiteral("Android icons: the manifest's android:icon=\"@mipmap/ic_launcher\" and "
                                     "android:roundIcon=\"@mipmap/ic_launcher_round\", as every template has them."));
    tree.setup.append(Words("Store icons: ic_launcher-playstore.png (512 x 512) for Google Play; the App "
                                     "Store takes the iOS AppIcon's 1024 x 1024 picture."));
}

// The opacity check comes before anything is added, so a refused background leaves the tree as it
// was.
void AddIosIcons(PresetTree& tree, const PresetInputs& inputs, const PresetOptions& options)
{
    // The App Store refuses an app icon with alpha: the background is
    // flattened in, and one that lets anything through is refused.
    if (!IsOpaque(inputs.light.background))
        throw SplashError(Words("The iOS app icon cannot be transparent (the App Store refuses it), and "
                                         "the background lets what is behind it through: give an opaque background "
                                         "(%1, say) with %2.")
                              .arg(options.name(SettingId::BackgroundColor), options.name(SettingId::Icons)),
                          QString());
    // The home screen cuts the icon to its rounded square: the whole logo inside.
    SplashInputs& light = tree.inputSets[InputKey{InputRole::IosAppIcon}];
    light = inputs.light;
    // Reads the set's own percentage and replaces it with the fitted one. Running this twice on a
    // set would shrink the logo twice.
    light.marginPercent = MarginInMask(light.mainImage, kIosIconShape, light.marginPercent);
    SplashInputs& dark = tree.inputSets[InputKey{InputRole::IosAppIcon, Appearance::Dark}];
    // Without dark inputs the light logo is used, still on a transparent background, behind which
    // iOS puts its own dark one.
    dark = inputs.withDark ? inputs.dark : inputs.light;
    dark.background = TransparentPicture();
    dark.marginPercent = MarginInMask(dark.mainImage, kIosIconShape, dark.marginPercent);
    SplashInputs& tinted = tree.inputSets[InputKey{InputRole::IosAppIcon, Appearance::Tinted}];
    // Copied after the dark set is complete, so it takes over the transparent background and the
    // fitted margin. Greys changes no alpha, so that margin still holds for the grey logo; only a
    // separate glyph needs measuring again.
    tinted = dark;
    if (inputs.monochrome.isNull()) {
        tinted.mainImage = Greys(dark.mainImage);
    } else { // the glyph in white, for iOS to tint
        const QImage glyph = Glyph(inputs, dark.mainImage);
        tinted.mainImage = Silhouette(glyph, Qt::white);
        tinted.marginPercent = MarginInMask(glyph, kIosIconShape, inputs.light.marginPercent);
    }

    const QString set = QStringLiteral("Assets.xcassets/AppIcon.appiconset/");
    QJsonArray images;
    // File name, appearance value in the catalogue, and input set; the null appearance marks the
    // default icon.
    const QList<std::tuple<const char*, const char*, InputKey>> variants = {
        {"AppIcon.png", nullptr, InputKey{InputRole::IosAppIcon}},
        {"AppIcon-dark.png", "dark", InputKey{InputRole::IosAppIcon, Appearance::Dark}},
        {"AppIcon-tinted.png", "tinted", InputKey{InputRole::IosAppIcon, Appearance::Tinted}}};
    for (const auto& [file, appearance, inputSet] : variants) {
        tree.pictures.append({TSplash{{kIosIconSide, kIosIconSide}, false}, set + QLatin1String(file), inputSet});
        QJsonObject image{{QStringLiteral("filename"), QLatin1String(file)},
                          {QStringLiteral("idiom"), QStringLiteral("universal")},
                          {QStringLiteral("platform"), QStringLiteral("ios")},
                          {QStringLiteral("size"), QStringLiteral("1024x1024")}};
        // An entry without appearances is the one iOS uses by default, so the light icon must not
        // get the member.
        if (appearance)
            image.insert(QStringLiteral("appearances"),
                         QJsonArray{QJsonObject{{QStringLiteral("appearance"), QStringLiteral("luminosity")},
                                                {QStringLiteral("value"), QLatin1String(appearance)}}});
        images.append(image);
    }
    const QJsonObject contents{{QStringLiteral("images"), images},
                               {QStringLiteral("info"), QJsonObject{{QStringLiteral("author"), QStringLiteral("xcode")},
                                                                    {QStringLiteral("version"), 1}}}};
    tree.texts.append({set + QStringLiteral("Contents.json"), QJsonDocument(contents).toJson(QJsonDocument::Indented),
                       QByteArray()});
    // Registered without the trailing slash: Assets.xcassets/AppIcon.appiconset.
    tree.imageSets.append(set.chopped(1));
    (void)options;
}

// Builds on the light inputs alone. The plain icon keeps their margin because no mask cuts it,
// while the touch icon and the maskable icon are fitted to their shapes: at margin 0 a solid
// square logo gets a margin of about 43 % in the maskable circle.
void AddWebIcons(PresetTree& tree, const PresetInputs& inputs, const PresetOptions& options)
{
    SplashInputs& icon = tree.inputSets[InputKey{InputRole::WebIcon}];
    icon = inputs.light;
    SplashInputs& touch = tree.inputSets[InputKey{InputRole::AppleTouchIcon}];
    touch = inputs.light;
    touch.marginPercent = MarginInMask(inputs.light.mainImage, kIosIconShape, inputs.light.marginPercent);
    SplashInputs& maskable = tree.inputSets[InputKey{InputRole::WebIconMaskable}];
    maskable = inputs.light;
    // The logo's visible pixels inside the central circle of 80 % of the side.
    maskable.marginPercent = MarginInMask(inputs.light.mainImage, kMaskableZone, inputs.light.marginPercent);

    constexpr InputKey iconKey{InputRole::WebIcon}, maskableKey{InputRole::WebIconMaskable},
        touchKey{InputRole::AppleTouchIcon};
    // The names reappear in the manifest entries and the HTML lines below, so a renamed picture
    // has to be changed there as well.
    for (const auto& [name, side, set] : QList<std::tuple<const char*, int, InputKey>>{
             {"apple-touch-icon.png", 180, touchKey}, {"icon-192.png", 192, iconKey}, {"icon-512.png", 512, iconKey},
             {"icon-maskable-192.png", 192, maskableKey}, {"icon-maskable-512.png", 512, maskableKey}})
        tree.pictures.append({TSplash{{side, side}, false}, QLatin1String(name), set});

    // favicon.ico: three small pictures in one file, made here.
    SplashCompositor compositor;
    // The PNGs and the sides share one order, which IcoFile relies on. The rendering uses the
    // plain icon's set, so that set has to be complete by now. The sizes listed in the HTML's icon
    // link are these three.
    QList<QByteArray> pngs;
    const QList<int> sides = {16, 32, 48};
    for (const int side : sides)
        pngs << EncodePng(compositor.Render(TSplash{{side, side}, false}, icon).image);
    tree.texts.append({QStringLiteral("favicon.ico"), IcoFile(pngs, sides), QByteArray()});

    QJsonArray icons;
    // The web path is put directly before each file name, so a folder has to come with its closing
    // slash. The sizes pattern names %1 twice and arg fills both: 192 gives 192x192.
    for (const auto& [src, side, purpose] : QList<std::tuple<const char*, int, const char*>>{
             {"icon-192.png", 192, "any"}, {"icon-512.png", 512, "any"},
             {"icon-maskable-192.png", 192, "maskable"}, {"icon-maskable-512.png", 512, "maskable"}})
        icons.append(QJsonObject{{QStringLiteral("src"), options.webPath + QLatin1String(src)},
                                 {QStringLiteral("sizes"), QStringLiteral("%1x%1").arg(side)},
                                 {QStringLiteral("type"), QStringLiteral("image/png")},
                                 {QStringLiteral("purpose"), QLatin1String(purpose)}});
    tree.texts.append({QStringLiteral("icons.webmanifest.json"),
                       QJsonDocument(QJsonObject{{QStringLiteral("icons"), icons}}).toJson(QJsonDocument::Indented),
                       QByteArray()});
    // The version and the path are filled in by one arg call, so a percent sign followed by a
    // digit inside the version is not taken for a place to fill.
    const QByteArray html = QStringLiteral("<!-- Written by Quorrin %1: the icons' lines for the page's <head>. -->\n"
                                           "<link rel=\"icon\" href=\"%2favicon.ico\" sizes=\"16x16 32x32 48x48\"/>\n"
                                           "<link rel=\"apple-touch-icon\" href=\"%2apple-touch-icon.png\"/>\n")
                                .arg(options.version, options.webPath)
                                .toUtf8();
    tree.texts.append({QStringLiteral("icons.html"), html, QByteArray()});
    tree.setup.append(QStringLiteral("Web icons: copy the lines of icons.html into the page's <head>, and the icons "
                                     "of icons.webmanifest.json into the web manifest."));
}

} // namespace quorrin
