#include "ios.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace quorrin {

namespace {

constexpr char kImageSet[] = "Assets.xcassets/Splash.imageset/";

QString IosFileName(int scale, bool dark)
{
    return QStringLiteral("Default@%1x~universal~anyany%2.png").arg(scale).arg(dark ? QStringLiteral("-dark") : QString());
}

} // namespace

QList<ExportItem> IosItems(bool withDark)
{
    QList<ExportItem> items;
    for (const bool dark : {false, true}) {
        if (dark && !withDark)
            break;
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
            if (dark && !withDark)
                continue;
            QJsonObject image{{QStringLiteral("idiom"), QStringLiteral("universal")},
                              {QStringLiteral("filename"), IosFileName(scale, dark)},
                              {QStringLiteral("scale"), QStringLiteral("%1x").arg(scale)}};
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
