#include "web.h"

#include <QXmlStreamWriter>

namespace quorrin {

namespace {

const QString kHtmlFile = QStringLiteral("apple-splash.html");

QString PictureName(int width, int height, bool dark, PictureFormat format)
{
    return QStringLiteral("apple-splash-%1%2-%3.%4")
        .arg(dark ? QStringLiteral("dark-") : QString())
        .arg(width)
        .arg(height)
        .arg(format == PictureFormat::Jpeg ? QStringLiteral("jpg") : QStringLiteral("png"));
}

QString Media(const AppleScreen& screen, bool landscape, bool dark)
{
    // CSS pixels, the portrait values in both orientations.
    return QStringLiteral("%1(device-width: %2px) and (device-height: %3px) and (-webkit-device-pixel-ratio: %4) and "
                          "(orientation: %5)")
        .arg(dark ? QStringLiteral("(prefers-color-scheme: dark) and ") : QString())
        .arg(screen.width / screen.ratio)
        .arg(screen.height / screen.ratio)
        .arg(screen.ratio)
        .arg(landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
}

} // namespace

const QList<AppleScreen>& AppleScreens()
{
    // Every iPhone and iPad screen in use, portrait. Last checked 2026-12-14;
    // a new device is one line.
    static const QList<AppleScreen> screens = {
        {640, 1136, 2},  {750, 1334, 2},  {828, 1792, 2},  {1125, 2436, 3}, {1170, 2532, 3},
        {1179, 2556, 3}, {1206, 2622, 3}, {1242, 2208, 3}, {1242, 2688, 3}, {1284, 2778, 3},
        {1290, 2796, 3}, {1320, 2868, 3}, {1488, 2266, 2}, {1536, 2048, 2}, {1620, 2160, 2},
        {1640, 2360, 2}, {1668, 2224, 2}, {1668, 2388, 2}, {2048, 2732, 2},
    };
    return screens;
}

double WebMarginPercent(double marginPercent)
{
    return 100 - (100 - marginPercent) * (1 - 2 * kAppleUnsafeShare);
}

void AddWebTree(PresetTree& tree, const PresetInputs& inputs, const PresetOptions& options)
{
    for (const bool dark : {false, true}) {
        SplashInputs& set = tree.inputSets[dark ? kWebDark : kWebLight];
        set = dark ? inputs.dark : inputs.light;
        set.marginPercent = WebMarginPercent(set.marginPercent);
    }

    QByteArray html;
    QXmlStreamWriter w(&html);
    w.setAutoFormatting(true);
    w.writeComment(QStringLiteral(" Written by Quorrin %1: the start-up pictures of a web app added to an iPhone's or "
                                  "iPad's home screen. Put these lines in the page's <head>; the paths are relative "
                                  "to this file. ")
                       .arg(options.version));
    for (const bool dark : {false, true}) {
        if (dark && !inputs.withDark)
            break;
        for (const AppleScreen& screen : AppleScreens()) {
            for (const bool landscape : {false, true}) {
                const int width = landscape ? screen.height : screen.width;
                const int height = landscape ? screen.width : screen.height;
                const QString name = PictureName(width, height, dark, options.format);
                tree.pictures.append({TSplash{{width, height}, false}, name, dark ? kWebDark : kWebLight});
                w.writeEmptyElement(QStringLiteral("link"));
                w.writeAttribute(QStringLiteral("rel"), QStringLiteral("apple-touch-startup-image"));
                w.writeAttribute(QStringLiteral("href"), name);
                w.writeAttribute(QStringLiteral("media"), Media(screen, landscape, dark));
            }
        }
    }
    w.writeEndDocument(); // closes the last element
    html.append('\n');
    tree.texts.append({kHtmlFile, html, QByteArray()});
    tree.setup.append(QStringLiteral("Web: copy the <link> lines of %1 into the page's <head>.").arg(kHtmlFile));
}

} // namespace quorrin
