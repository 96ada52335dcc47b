/*
 * Lists the files of an Android resource tree and an iOS image set, with their sizes, relative
 * paths and input sets, and builds the JSON that describes the image set. The lists hold no
 * pixels; they tell an export what to render and where to put it. Paths and JSON take the iOS
 * names from IosFileName, so they agree. IosItems and IosContentsJson must get the same withDark,
 * or the JSON and the files differ.
 */
#include "presets.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace quorrin {

namespace {

// The short side is the width in portrait and the height in landscape, so one entry serves both
// orientations.
struct Density {
    const char* name;
    int shortSide;
    int longSide;
};

// Android's launch screen densities, portrait sizes.
constexpr Density kDensities[] = {
    {"ldpi", 200, 320}, {"mdpi", 320, 480}, {"hdpi", 480, 800},
    {"xhdpi", 720, 1280}, {"xxhdpi", 960, 1600}, {"xxxhdpi", 1280, 1920},
};

constexpr char kImageSet[] = "Assets.xcassets/Splash.imageset/";

// Scale 2 and dark give "Default@2x~universal~anyany-dark.png".
QString IosFileName(int scale, bool dark)
{
    return QStringLiteral("Default@%1x~universal~anyany%2.png").arg(scale).arg(dark ? QStringLiteral("-dark") : QString());
}

} // namespace

// Yields 13 items for a set, one default and six densities in two orientations, so 26 with the
// dark set. Light items come first.
QList<ExportItem> AndroidItems(bool ninePatch, bool withDark)
{
    const QString file = ninePatch ? QStringLiteral("splash.9.png") : QStringLiteral("splash.png");
    QList<ExportItem> items;
    for (const bool dark : {false, true}) {
        if (dark && !withDark)
            break;
        const int set = dark ? kDarkSet : kLightSet;
        const QString night = dark ? QStringLiteral("-night") : QString();
        items.append({TSplash{{480, 320}, ninePatch}, QStringLiteral("res/drawable%1/%2").arg(night, file), set});
        for (const char* orientation : {"port", "land"}) {
            const bool portrait = orientation[0] == 'p';
            for (const Density& d : kDensities) {
                // For hdpi this is 480 x 800 in portrait and 800 x 480 in landscape. Android
                // expects the qualifiers in the order orientation, night, density, as in
                // "res/drawable-land-night-hdpi/splash.png".
                const TSize size = portrait ? TSize{d.shortSide, d.longSide} : TSize{d.longSide, d.shortSide};
                items.append({TSplash{size, ninePatch},
                              QStringLiteral("res/drawable-%1%2-%3/%4")
                                  .arg(QLatin1String(orientation), night, QLatin1String(d.name), file),
                              set});
            }
        }
    }
    return items;
}

QList<ExportItem> IosItems(bool withDark)
{
    QList<ExportItem> items;
    for (const bool dark : {false, true}) {
        if (dark && !withDark)
            break;
        // The scales differ in name only; the pixel size stays the same.
        for (int scale = 1; scale <= 3; ++scale)
            items.append({TSplash{{2732, 2732}, false}, QLatin1String(kImageSet) + IosFileName(scale, dark),
                          dark ? kDarkSet : kLightSet});
    }
    return items;
}

QString IosContentsPath()
{
    return QLatin1String(kImageSet) + QStringLiteral("Contents.json");
}

QByteArray IosContentsJson(bool withDark, const QString& version)
{
    QJsonArray images;
    for (int scale = 1; scale <= 3; ++scale) {
        for (const bool dark : {false, true}) {
            // Skips just the dark entry of this scale; the later scales still need their light
            // ones.
            if (dark && !withDark)
                continue;
            QJsonObject image{{QStringLiteral("idiom"), QStringLiteral("universal")},
                              {QStringLiteral("filename"), IosFileName(scale, dark)},
                              {QStringLiteral("scale"), QStringLiteral("%1x").arg(scale)}};
            // An entry without appearances serves any appearance, so the light picture is also the
            // fallback.
            if (dark)
                image.insert(QStringLiteral("appearances"),
                             QJsonArray{QJsonObject{{QStringLiteral("appearance"), QStringLiteral("luminosity")},
                                                    {QStringLiteral("value"), QStringLiteral("dark")}}});
            images.append(image);
        }
    }
    const QJsonObject info{{QStringLiteral("author"), QStringLiteral("quorrin %1").arg(version)},
                           {QStringLiteral("version"), 1}};
    return QJsonDocument(QJsonObject{{QStringLiteral("images"), images}, {QStringLiteral("info"), info}})
        .toJson(QJsonDocument::Indented);
}

} // namespace quorrin
