/*
 * Lists the pixel sizes of Apple screens and turns them into web start-up pictures and the HTML
 * lines that refer to them. AddWebTree walks the screen table for each appearance and orientation,
 * and the one name that PictureName returns goes both into the picture list and into the link's
 * href, so the two cannot drift apart. Nothing is drawn or written to disk here: pictures, their
 * inputs and the HTML text are added to the PresetTree for a later step. AppleScreenDevices goes
 * the other way, from a file name back to its table entry.
 */
#include "web.h"

#include <QRegularExpression>
#include <QXmlStreamWriter>

namespace quorrin {

namespace {

const QString kHtmlFile = QStringLiteral("apple-splash.html");

// Width and height come in the order of the picture itself, so a landscape one has its long side
// first: 2868 by 1320, dark, as PNG gives apple-splash-dark-2868-1320.png. The pattern in
// AppleScreenDevices reads these names back and must change together with this one.
QString PictureName(int width, int height, bool dark, PictureFormat format)
{
    return QStringLiteral("apple-splash-%1%2-%3.%4")
        .arg(dark ? QStringLiteral("dark-") : QString())
        .arg(width)
        .arg(height)
        .arg(format == PictureFormat::Jpeg ? QStringLiteral("jpg") : QStringLiteral("png"));
}

// The ratio is part of the condition because the CSS size alone does not tell screens apart: 1242
// x 2688 @3 and 828 x 1792 @2 are both 414 x 896. The divisions are exact for the table's sizes; a
// side that its ratio does not divide would be rounded down and ask for another size.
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

// The pixel size alone names a picture file, so two entries of the same size would give two
// pictures one name. The list is built at the first call and lives as long as the program, so
// callers may keep the reference.
const QList<AppleScreen>& AppleScreens()
{
    // Every iPhone and iPad screen in use, portrait, as each device reports
    // it to a web page (CSS points times the pixel ratio). Last checked
    // 2026-12-14; a new device is one line. Two traps: the 12 and 13 mini
    // report 375 x 812 @3 (not their panels' 1080 x 2340), the 6/7/8 Plus
    // 414 x 736 @3 (1242 x 2208, not 1080 x 1920).
    static const QList<AppleScreen> screens = {
        {1320, 2868, 3, "iPhone 16 Pro Max, iPhone 17 Pro Max"},
        {1260, 2736, 3, "iPhone Air"},
        {1206, 2622, 3, "iPhone 16 Pro, iPhone 17, iPhone 17 Pro"},
        {1290, 2796, 3, "iPhone 14 Pro Max, iPhone 15 Plus, iPhone 15 Pro Max, iPhone 16 Plus"},
        {1179, 2556, 3, "iPhone 14 Pro, iPhone 15, iPhone 15 Pro, iPhone 16"},
        {1284, 2778, 3, "iPhone 12 Pro Max, iPhone 13 Pro Max, iPhone 14 Plus"},
        {1170, 2532, 3, "iPhone 12, iPhone 12 Pro, iPhone 13, iPhone 13 Pro, iPhone 14, iPhone 16e"},
        {1125, 2436, 3, "iPhone X, iPhone XS, iPhone 11 Pro, iPhone 12 mini, iPhone 13 mini"},
        {1242, 2688, 3, "iPhone XS Max, iPhone 11 Pro Max"},
        {828, 1792, 2, "iPhone XR, iPhone 11"},
        {1242, 2208, 3, "iPhone 6 Plus, iPhone 6s Plus, iPhone 7 Plus, iPhone 8 Plus"},
        {750, 1334, 2, "iPhone 6, iPhone 6s, iPhone 7, iPhone 8, iPhone SE (2nd and 3rd generation)"},
        {640, 1136, 2, "iPhone 5, iPhone 5s, iPhone SE (1st generation), iPod touch"},
        {2064, 2752, 2, "iPad Pro 13-inch (M4, M5)"},
        {2048, 2732, 2, "iPad Pro 12.9-inch, iPad Air 13-inch (M2, M3)"},
        {1668, 2420, 2, "iPad Pro 11-inch (M4, M5)"},
        {1668, 2388, 2, "iPad Pro 11-inch (1st to 4th generation)"},
        {1668, 2224, 2, "iPad Pro 10.5-inch, iPad Air (3rd generation)"},
        {1640, 2360, 2, "iPad Air (4th, 5th generation), iPad Air 11-inch (M2, M3), iPad (10th generation, A16)"},
        {1620, 2160, 2, "iPad (7th, 8th, 9th generation)"},
        {1536, 2048, 2, "iPad 9.7-inch, iPad Air (1st, 2nd generation), iPad Pro 9.7-inch, iPad mini (2nd to 5th generation)"},
        {1488, 2266, 2, "iPad mini (6th generation, A17 Pro)"},
    };
    return screens;
}

QStringList AppleScreenDevices(const QString& relativePath)
{
    // Anchored only at the end, so folders before the file name do not matter.
    static const QRegularExpression name(QStringLiteral("apple-splash-(?:dark-)?(\\d+)-(\\d+)\\.(?:png|jpg)$"));
    const QRegularExpressionMatch match = name.match(relativePath);
    if (!match.hasMatch())
        return {};
    const int a = match.captured(1).toInt(), b = match.captured(2).toInt();
    // The table holds portrait sizes, so both orders are tried: 2868 and 1320 find the entry 1320
    // x 2868. A number too large for an int becomes 0 and matches no screen.
    for (const AppleScreen& screen : AppleScreens())
        if ((screen.width == a && screen.height == b) || (screen.width == b && screen.height == a))
            return QString::fromUtf8(screen.devices).split(QStringLiteral(", "));
    return {};
}

// The logo box takes 100 - marginPercent of the screen, and that is scaled by the share left
// between the two unsafe ends, 1 - 2 * 62 / 874 or about 0.858. A margin of 20 becomes about 31.4,
// 0 becomes about 14.2, and 100 stays 100.
double WebMarginPercent(double marginPercent)
{
    return 100 - (100 - marginPercent) * (1 - 2 * kAppleUnsafeShare);
}

void AddWebTree(PresetTree& tree, const PresetInputs& inputs, const PresetOptions& options)
{
    // Each set is a copy, so the wider margin stays with the web pictures. Both keys are filled
    // even when no dark pictures follow.
    for (const bool dark : {false, true}) {
        SplashInputs& set = tree.inputSets[Keyed(InputRole::WebSplash, dark)];
        set = dark ? inputs.dark : inputs.light;
        set.marginPercent = WebMarginPercent(set.marginPercent);
    }

    QByteArray html;
    QXmlStreamWriter w(&html);
    w.setAutoFormatting(true);
    w.writeComment(QStringLiteral(" Written by Quorrin %1: the start-up pictures of a web app added to an iPhone's or "
                                  "iPad's home screen. Put these lines in the page's <head>; %2. ")
                       .arg(options.version,
                            options.webPath.isEmpty() ? QStringLiteral("the paths are relative to this file")
                                                      : QStringLiteral("the paths begin with ") + options.webPath));
    // Without it, iOS shows no start-up picture at all.
    w.writeEmptyElement(QStringLiteral("meta"));
    w.writeAttribute(QStringLiteral("name"), QStringLiteral("apple-mobile-web-app-capable"));
    w.writeAttribute(QStringLiteral("content"), QStringLiteral("yes"));
    // Light links carry no colour-scheme condition and match in dark mode too, so the dark ones
    // have to come after them. The 22 screens in two orientations make 44 pictures, or 88 with the
    // dark set.
    for (const bool dark : {false, true}) {
        if (dark && !inputs.withDark)
            break;
        for (const AppleScreen& screen : AppleScreens()) {
            for (const bool landscape : {false, true}) {
                const int width = landscape ? screen.height : screen.width;
                const int height = landscape ? screen.width : screen.height;
                const QString name = PictureName(width, height, dark, options.format);
                tree.pictures.append({TSplash{{width, height}, false}, name, Keyed(InputRole::WebSplash, dark)});
                w.writeEmptyElement(QStringLiteral("link"));
                w.writeAttribute(QStringLiteral("rel"), QStringLiteral("apple-touch-startup-image"));
                // The prefix is joined as it stands, with no slash added between it and the name.
                w.writeAttribute(QStringLiteral("href"), options.webPath + name);
                w.writeAttribute(QStringLiteral("media"), Media(screen, landscape, dark));
            }
        }
    }
    w.writeEndDocument(); // closes the last element
    html.append('\n');
    tree.texts.append({kHtmlFile, html, QByteArray()});
    tree.setup.append(QStringLiteral("Web: copy the <meta> and <link> lines of %1 into the page's <head>%2.")
                          .arg(kHtmlFile, options.webPath.isEmpty()
                                              ? QStringLiteral(" (their paths are relative to it; %1 sets "
                                                               "where the page finds the pictures)")
                                                    .arg(options.name(SettingId::WebPath))
                                              : QString()));
}

} // namespace quorrin
