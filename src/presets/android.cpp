#include "android.h"

namespace quorrin {

namespace {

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

} // namespace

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

} // namespace quorrin
