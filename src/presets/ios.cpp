/*
 * Fills a PresetTree with the iOS splash and launch files: pictures to render, JSON and storyboard
 * texts, and setup lines for the user. No picture is drawn here; each picture entry names a size,
 * a path and a key into tree.inputSets, where the inputs for that role and appearance are stored.
 * AddIosTree runs two steps, the square splash image set and then the launch screen with its logo
 * set, background set and storyboard. The names of the catalogue sets are shared constants,
 * because the storyboard, the catalogue folders and the Info.plist lines have to agree on them.
 */
#include "ios.h"
#include "words.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamWriter>

#include <cmath>

namespace quorrin {

namespace {

// Ends in a slash so that set names can be appended directly. Paths put in tree.imageSets have no
// slash at their end.
const QString kCatalogue = QStringLiteral("Assets.xcassets/");
const QString kSplashSet = QStringLiteral("Splash.imageset");
const QString kLogoName = QStringLiteral("QuorrinSplashLogo");
const QString kBackgroundName = QStringLiteral("QuorrinSplashBackground");
const QString kStoryboardName = QStringLiteral("QuorrinLaunchScreen");
// Goes into the storyboard's opening comment and also into its tree.texts entry, so the mark in
// the entry is always found in the text itself. The JSON texts carry an empty mark.
const QByteArray kStoryboardMark = "Written by Quorrin";

QJsonObject Info(const QString& version)
{
    // The number 1 is the version of the catalogue format; the program's own version goes into the
    // author string.
    return QJsonObject{{QStringLiteral("author"), QStringLiteral("quorrin %1").arg(version)},
                       {QStringLiteral("version"), 1}};
}

// The qualifier that makes an entry the dark variant. An entry without it serves as the default
// for any appearance, so light entries leave it out.
QJsonArray DarkAppearance()
{
    return QJsonArray{QJsonObject{{QStringLiteral("appearance"), QStringLiteral("luminosity")},
                                  {QStringLiteral("value"), QStringLiteral("dark")}}};
}

// An image set's Contents.json entry.
QJsonObject Image(const QString& filename, int scale, bool dark)
{
    QJsonObject image{{QStringLiteral("idiom"), QStringLiteral("universal")}, {QStringLiteral("filename"), filename}};
    // Scale 0 means one file for all scales: the key is then left out, as for the background
    // picture.
    if (scale > 0)
        image.insert(QStringLiteral("scale"), QStringLiteral("%1x").arg(scale));
    if (dark)
        image.insert(QStringLiteral("appearances"), DarkAppearance());
    return image;
}

// The key names the array and depends on the kind of set: "images" for an image set, "colors" for
// a colour set.
QByteArray Contents(const char* key, const QJsonArray& entries, const QString& version)
{
    return QJsonDocument(QJsonObject{{QLatin1String(key), entries}, {QStringLiteral("info"), Info(version)}})
        .toJson(QJsonDocument::Indented);
}

// Used for both the file's path and its JSON entry, so the two can't drift apart. Scale 2 in dark
// gives Default@2x~universal~anyany-dark.png.
QString SplashFileName(int scale, bool dark)
{
    return QStringLiteral("Default@%1x~universal~anyany%2.png").arg(scale).arg(dark ? QStringLiteral("-dark") : QString());
}

// The name is substituted first and the later arg calls scan the result again, so a name must not
// contain a place marker such as %2.
QString ScaledName(const QString& name, int scale, bool dark)
{
    return QStringLiteral("%1@%2x%3.png").arg(name).arg(scale).arg(dark ? QStringLiteral("-dark") : QString());
}

QJsonObject ColourEntry(const QColor& colour, bool dark)
{
    // The catalogue takes components as strings from 0 to 1. QString::number ignores the locale,
    // so the decimal mark is always a point: a channel of 128 out of 255 becomes "0.502".
    const auto component = [](double value) { return QString::number(value, 'f', 3); };
    QJsonObject entry{{QStringLiteral("idiom"), QStringLiteral("universal")},
                      {QStringLiteral("color"),
                       QJsonObject{{QStringLiteral("color-space"), QStringLiteral("srgb")},
                                   {QStringLiteral("components"),
                                    QJsonObject{{QStringLiteral("red"), component(colour.redF())},
                                                {QStringLiteral("green"), component(colour.greenF())},
                                                {QStringLiteral("blue"), component(colour.blueF())},
                                                {QStringLiteral("alpha"), component(colour.alphaF())}}}}}};
    if (dark)
        entry.insert(QStringLiteral("appearances"), DarkAppearance());
    return entry;
}

void AddSplashImageSet(PresetTree& tree, const PresetInputs& inputs, const PresetOptions& options)
{
    // Both input sets are filled even when there is no dark variant; it is the loop below that
    // leaves out the dark pictures.
    for (const bool dark : {false, true}) {
        SplashInputs& set = tree.inputSets[Keyed(InputRole::IosSplash, dark)];
        set = dark ? inputs.dark : inputs.light;
        // Changes the copy in the tree, so the caller's margin stays as it was for the launch
        // screen.
        set.marginPercent = IosSplashMarginPercent(set.marginPercent);
    }
    QJsonArray images;
    for (int scale = 1; scale <= 3; ++scale) {
        for (const bool dark : {false, true}) {
            if (dark && !inputs.withDark)
                continue;
            // The side is the same at all three scales; just the name and the scale in the JSON
            // differ. That gives three pictures, or six with dark.
            tree.pictures.append({TSplash{{kIosSplashSide, kIosSplashSide}, false},
                                  kCatalogue + kSplashSet + u'/' + SplashFileName(scale, dark),
                                  Keyed(InputRole::IosSplash, dark)});
            images.append(Image(SplashFileName(scale, dark), scale, dark));
        }
    }
    tree.texts.append({kCatalogue + kSplashSet + QStringLiteral("/Contents.json"),
                       Contents("images", images, options.version), QByteArray()});
    tree.imageSets.append(kCatalogue + kSplashSet);
}

// The storyboard: the background (a named colour, or a picture that fills
// the screen), then the logo at its own size in the centre.
QByteArray Storyboard(QSizeF logo, bool backgroundPicture, const QColor& colour, const QString& version)
{
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    // An empty element stays open for attributes until the next element is written and takes no
    // writeEndElement, while each writeStartElement needs its own. Attributes must therefore come
    // straight after their element.
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(4);
    w.writeStartDocument();
    // XML forbids a double hyphen inside a comment, so the version string must not contain one.
    // The three values are substituted in a single arg call, so a percent sign in one of them is
    // not expanded again.
    w.writeComment(QStringLiteral(" %1 %2: the launch screen of QuorrinSplashLogo on %3. ")
                       .arg(QString::fromLatin1(kStoryboardMark), version,
                            backgroundPicture ? QStringLiteral("its background picture") : kBackgroundName));
    w.writeStartElement(QStringLiteral("document"));
    // A list keeps the attributes in this order. The initialViewController value must equal the id
    // given to the viewController element below.
    const QList<std::pair<const char*, QString>> documentAttributes = {
        {"type", QStringLiteral("com.apple.InterfaceBuilder3.CocoaTouch.Storyboard.XIB")},
        {"version", QStringLiteral("3.0")},
        {"toolsVersion", QStringLiteral("21701")},
        {"targetRuntime", QStringLiteral("iOS.CocoaTouch")},
        {"propertyAccessControl", QStringLiteral("none")},
        {"useAutolayout", QStringLiteral("YES")},
        {"launchScreen", QStringLiteral("YES")},
        {"useTraitCollections", QStringLiteral("YES")},
        {"useSafeAreas", QStringLiteral("YES")},
        {"colorMatched", QStringLiteral("YES")},
        {"initialViewController", QStringLiteral("Qrn-VC-001")},
    };
    for (const auto& [name, value] : documentAttributes)
        w.writeAttribute(QLatin1String(name), value);
    w.writeEmptyElement(QStringLiteral("device"));
    w.writeAttribute(QStringLiteral("id"), QStringLiteral("retina6_12"));
    w.writeAttribute(QStringLiteral("orientation"), QStringLiteral("portrait"));
    w.writeAttribute(QStringLiteral("appearance"), QStringLiteral("light"));
    w.writeStartElement(QStringLiteral("dependencies"));
    w.writeEmptyElement(QStringLiteral("plugIn"));
    w.writeAttribute(QStringLiteral("identifier"), QStringLiteral("com.apple.InterfaceBuilder.IBCocoaTouchPlugin"));
    w.writeAttribute(QStringLiteral("version"), QStringLiteral("21679"));
    // Inside this loop, version is the capability's version and hides the function's parameter of
    // the same name.
    for (const auto& [name, version] : {std::pair{"Named colors", "9.0"}, std::pair{"Safe area layout guides", "9.0"},
                                        std::pair{"documents saved in the Xcode 8 format", "8.0"}}) {
        w.writeEmptyElement(QStringLiteral("capability"));
        w.writeAttribute(QStringLiteral("name"), QLatin1String(name));
        w.writeAttribute(QStringLiteral("minToolsVersion"), QLatin1String(version));
    }
    w.writeEndElement(); // dependencies

    // These sizes just give the frames stored in the file. On a device of another size the
    // constraints and the autoresizing mask decide the layout.
    const double screenWidth = 393, screenHeight = 852; // the device above, in points
    w.writeStartElement(QStringLiteral("scenes"));
    w.writeStartElement(QStringLiteral("scene"));
    w.writeAttribute(QStringLiteral("sceneID"), QStringLiteral("Qrn-SC-001"));
    w.writeStartElement(QStringLiteral("objects"));
    w.writeStartElement(QStringLiteral("viewController"));
    w.writeAttribute(QStringLiteral("id"), QStringLiteral("Qrn-VC-001"));
    w.writeAttribute(QStringLiteral("sceneMemberID"), QStringLiteral("viewController"));
    w.writeStartElement(QStringLiteral("view"));
    w.writeAttribute(QStringLiteral("key"), QStringLiteral("view"));
    w.writeAttribute(QStringLiteral("contentMode"), QStringLiteral("scaleToFill"));
    w.writeAttribute(QStringLiteral("id"), QStringLiteral("Qrn-VW-001"));
    // Writes a child rect into the element that is open. Call it after that element's own
    // attributes, since later ones would land on the rect.
    const auto frame = [&w](double x, double y, double width, double height) {
        w.writeEmptyElement(QStringLiteral("rect"));
        w.writeAttribute(QStringLiteral("key"), QStringLiteral("frame"));
        w.writeAttribute(QStringLiteral("x"), QString::number(x));
        w.writeAttribute(QStringLiteral("y"), QString::number(y));
        w.writeAttribute(QStringLiteral("width"), QString::number(width));
        w.writeAttribute(QStringLiteral("height"), QString::number(height));
    };
    frame(0, 0, screenWidth, screenHeight);
    w.writeEmptyElement(QStringLiteral("autoresizingMask"));
    w.writeAttribute(QStringLiteral("key"), QStringLiteral("autoresizingMask"));
    w.writeAttribute(QStringLiteral("widthSizable"), QStringLiteral("YES"));
    w.writeAttribute(QStringLiteral("heightSizable"), QStringLiteral("YES"));
    w.writeStartElement(QStringLiteral("subviews"));
    // Turning off the translated autoresizing mask leaves placement to the constraints, so each
    // view added here needs matching pins below under the same id.
    const auto imageView = [&](const QString& id, const QString& image, const char* mode, QRectF rect) {
        w.writeStartElement(QStringLiteral("imageView"));
        w.writeAttribute(QStringLiteral("clipsSubviews"), QStringLiteral("YES"));
        w.writeAttribute(QStringLiteral("userInteractionEnabled"), QStringLiteral("NO"));
        w.writeAttribute(QStringLiteral("contentMode"), QLatin1String(mode));
        w.writeAttribute(QStringLiteral("image"), image);
        w.writeAttribute(QStringLiteral("translatesAutoresizingMaskIntoConstraints"), QStringLiteral("NO"));
        w.writeAttribute(QStringLiteral("id"), id);
        frame(rect.x(), rect.y(), rect.width(), rect.height());
        w.writeEndElement();
    };
    // Later subviews are drawn over earlier ones, so the background has to come before the logo.
    if (backgroundPicture)
        imageView(QStringLiteral("Qrn-BG-001"), kBackgroundName, "scaleAspectFill",
                  QRectF(0, 0, screenWidth, screenHeight));
    // A default QSizeF counts as empty and means no logo. The frame is centred: a logo of 200 x
    // 100 points gets x = (393 - 200) / 2 = 96.5 and y = (852 - 100) / 2 = 376. The "center" mode
    // draws it unscaled.
    if (!logo.isEmpty())
        imageView(QStringLiteral("Qrn-LG-001"), kLogoName, "center",
                  QRectF((screenWidth - logo.width()) / 2, (screenHeight - logo.height()) / 2, logo.width(),
                         logo.height()));
    w.writeEndElement(); // subviews
    w.writeEmptyElement(QStringLiteral("color"));
    w.writeAttribute(QStringLiteral("key"), QStringLiteral("backgroundColor"));
    // Whichever colour is named here must also be declared under resources, which branches on the
    // same flag.
    if (backgroundPicture) {
        w.writeAttribute(QStringLiteral("systemColor"), QStringLiteral("systemBackgroundColor"));
    } else {
        w.writeAttribute(QStringLiteral("name"), kBackgroundName);
    }
    w.writeStartElement(QStringLiteral("constraints"));
    int constraint = 0;
    // Ties one attribute of the item to the same attribute of the root view, not of the safe area,
    // so a background reaches the screen's edges. The counter keeps ids unique: a background
    // picture takes Qrn-CN-001 to 004 and the logo then 005 and 006, or 001 and 002 without a
    // picture.
    const auto pin = [&](const QString& item, const char* attribute) {
        w.writeEmptyElement(QStringLiteral("constraint"));
        w.writeAttribute(QStringLiteral("firstItem"), item);
        w.writeAttribute(QStringLiteral("firstAttribute"), QLatin1String(attribute));
        w.writeAttribute(QStringLiteral("secondItem"), QStringLiteral("Qrn-VW-001"));
        w.writeAttribute(QStringLiteral("secondAttribute"), QLatin1String(attribute));
        w.writeAttribute(QStringLiteral("id"), QStringLiteral("Qrn-CN-%1").arg(++constraint, 3, 10, QChar(u'0')));
    };
    if (backgroundPicture)
        for (const char* edge : {"top", "bottom", "leading", "trailing"})
            pin(QStringLiteral("Qrn-BG-001"), edge);
    // Only the centre is fixed. Width and height come from the image's own size in points, so the
    // pixel sizes in the logo's image set decide how large it appears.
    if (!logo.isEmpty()) {
        pin(QStringLiteral("Qrn-LG-001"), "centerX");
        pin(QStringLiteral("Qrn-LG-001"), "centerY");
    }
    w.writeEndElement(); // constraints
    w.writeEndElement(); // view
    w.writeEndElement(); // viewController
    w.writeEmptyElement(QStringLiteral("placeholder"));
    w.writeAttribute(QStringLiteral("placeholderIdentifier"), QStringLiteral("IBFirstResponder"));
    w.writeAttribute(QStringLiteral("id"), QStringLiteral("Qrn-FR-001"));
    w.writeAttribute(QStringLiteral("userLabel"), QStringLiteral("First Responder"));
    w.writeAttribute(QStringLiteral("sceneMemberID"), QStringLiteral("firstResponder"));
    w.writeEndElement(); // objects
    w.writeEmptyElement(QStringLiteral("point"));
    w.writeAttribute(QStringLiteral("key"), QStringLiteral("canvasLocation"));
    w.writeAttribute(QStringLiteral("x"), QStringLiteral("0"));
    w.writeAttribute(QStringLiteral("y"), QStringLiteral("0"));
    w.writeEndElement(); // scene
    w.writeEndElement(); // scenes

    w.writeStartElement(QStringLiteral("resources"));
    // Records the image's name and size for the storyboard. The name has to be that of the image
    // set in the catalogue.
    const auto imageResource = [&w](const QString& name, QSizeF size) {
        w.writeEmptyElement(QStringLiteral("image"));
        w.writeAttribute(QStringLiteral("name"), name);
        w.writeAttribute(QStringLiteral("width"), QString::number(size.width()));
        w.writeAttribute(QStringLiteral("height"), QString::number(size.height()));
    };
    // The conditions from here on mirror those of the subviews, so each image or colour used above
    // has its resource.
    if (!logo.isEmpty())
        imageResource(kLogoName, logo);
    if (backgroundPicture) {
        imageResource(kBackgroundName, QSizeF(kIosSplashSide, kIosSplashSide));
        w.writeStartElement(QStringLiteral("systemColor"));
        w.writeAttribute(QStringLiteral("name"), QStringLiteral("systemBackgroundColor"));
        w.writeEmptyElement(QStringLiteral("color"));
        w.writeAttribute(QStringLiteral("white"), QStringLiteral("1"));
        w.writeAttribute(QStringLiteral("alpha"), QStringLiteral("1"));
        w.writeAttribute(QStringLiteral("colorSpace"), QStringLiteral("custom"));
        w.writeAttribute(QStringLiteral("customColorSpace"), QStringLiteral("genericGamma22GrayColorSpace"));
        w.writeEndElement();
    } else {
        // Holds the light colour alone; a dark one is stored in the colour set of the same name.
        // The three decimals match those of ColourEntry.
        w.writeStartElement(QStringLiteral("namedColor"));
        w.writeAttribute(QStringLiteral("name"), kBackgroundName);
        w.writeEmptyElement(QStringLiteral("color"));
        w.writeAttribute(QStringLiteral("red"), QString::number(colour.redF(), 'f', 3));
        w.writeAttribute(QStringLiteral("green"), QString::number(colour.greenF(), 'f', 3));
        w.writeAttribute(QStringLiteral("blue"), QString::number(colour.blueF(), 'f', 3));
        w.writeAttribute(QStringLiteral("alpha"), QString::number(colour.alphaF(), 'f', 3));
        w.writeAttribute(QStringLiteral("colorSpace"), QStringLiteral("custom"));
        w.writeAttribute(QStringLiteral("customColorSpace"), QStringLiteral("sRGB"));
        w.writeEndElement();
    }
    w.writeEndElement(); // resources
    w.writeEndElement(); // document
    w.writeEndDocument();
    return xml;
}

// Adds the logo set, then the background as a picture or a colour set, then the storyboard that
// refers to both by name, and last the setup lines. The flags withLogo and backgroundPicture steer
// all of these, so that the storyboard names just the sets written here.
void AddLaunchScreen(PresetTree& tree, const PresetInputs& inputs, const PresetOptions& options)
{
    // The logo at its width in points, at each scale.
    const QImage& logo = inputs.light.mainImage;
    // The light inputs alone decide whether there is a logo, for the dark variant too.
    const bool withLogo = inputs.light.showMainImage && !logo.isNull();
    const double points = options.logoWidth.value_or(kIosLogoWidth);
    // The 1.0 avoids a division by zero and stands in when there is no logo; logoPoints is then
    // not used.
    const double aspect = withLogo && logo.height() > 0 ? double(logo.width()) / logo.height() : 1.0;
    // The height is rounded to a tenth of a point: a 300 x 200 logo at 100 points wide gives 100 /
    // 1.5 = 66.67, so 66.7.
    const QSizeF logoPoints(points, std::round(points / aspect * 10) / 10);
    for (const bool dark : {false, true}) {
        SplashInputs& set = tree.inputSets[Keyed(InputRole::IosLogo, dark)];
        set = dark ? inputs.dark : inputs.light;
        // The logo picture must be transparent around the logo, because the storyboard lays it
        // over the background.
        set.background = TransparentPicture();
        // The picture already has the logo's proportions, so a margin would make the logo smaller
        // than the width asked for.
        set.marginPercent = 0;
        SplashInputs& background = tree.inputSets[Keyed(InputRole::IosBackground, dark)];
        background = dark ? inputs.dark : inputs.light;
        // The logo has its own view in the storyboard; left on here, it would appear twice.
        background.showMainImage = false;
    }
    // The cache key tells whether two QImages share the same data, not whether their pixels match.
    // A dark logo that is a plain copy of the light one adds no files, while an equal picture
    // loaded separately counts as different.
    const bool darkLogo = inputs.withDark && inputs.dark.mainImage.cacheKey() != inputs.light.mainImage.cacheKey();
    if (withLogo) {
        QJsonArray images;
        for (int scale = 1; scale <= 3; ++scale) {
            for (const bool dark : {false, true}) {
                if (dark && !darkLogo)
                    continue;
                // Points times scale, to whole pixels: 100 x 66.7 points gives 100 x 67, 200 x 133
                // and 300 x 200. The lower bound keeps a very flat logo from rounding to a side of
                // 0.
                const TSize size{std::max(1, int(std::lround(logoPoints.width() * scale))),
                                 std::max(1, int(std::lround(logoPoints.height() * scale)))};
                const QString name = ScaledName(kLogoName, scale, dark);
                tree.pictures.append({TSplash{size, false}, kCatalogue + kLogoName + QStringLiteral(".imageset/") + name,
                                      Keyed(InputRole::IosLogo, dark)});
                images.append(Image(name, scale, dark));
            }
        }
        tree.texts.append({kCatalogue + kLogoName + QStringLiteral(".imageset/Contents.json"),
                           Contents("images", images, options.version), QByteArray()});
        tree.imageSets.append(kCatalogue + kLogoName + QStringLiteral(".imageset"));
    }

    // Without a single background colour the background has to be rendered as a picture.
    const bool backgroundPicture = !inputs.backgroundColor.has_value();
    // White is just a filler for the picture case, where Storyboard ignores the colour.
    const QColor light = inputs.backgroundColor.value_or(QColor(Qt::white));
    if (backgroundPicture) {
        const QString folder = kCatalogue + kBackgroundName + QStringLiteral(".imageset/");
        QJsonArray images;
        for (const bool dark : {false, true}) {
            if (dark && !inputs.withDark)
                continue;
            const QString name = kBackgroundName + (dark ? QStringLiteral("-dark.png") : QStringLiteral(".png"));
            tree.pictures.append({TSplash{{kIosSplashSide, kIosSplashSide}, false}, folder + name,
                                  Keyed(InputRole::IosBackground, dark)});
            // Scale 0, since one large picture serves all scales and the image view fills the
            // screen with it.
            images.append(Image(name, 0, dark));
        }
        tree.texts.append({folder + QStringLiteral("Contents.json"), Contents("images", images, options.version),
                           QByteArray()});
        // Drops the slash at the end, to give the same form as the other entries of imageSets.
        tree.imageSets.append(folder.chopped(1));
    } else {
        // If dark is wanted but has no colour of its own, the dark entry repeats the light colour.
        // A colour set has no pictures and is not listed in imageSets.
        QJsonArray colours{ColourEntry(light, false)};
        if (inputs.withDark)
            colours.append(ColourEntry(inputs.darkBackgroundColor.value_or(light), true));
        tree.texts.append({kCatalogue + kBackgroundName + QStringLiteral(".colorset/Contents.json"),
                           Contents("colors", colours, options.version), QByteArray()});
    }

    // The storyboard goes beside the catalogue, not into it. Passing an empty size is what makes
    // Storyboard leave out the logo's view, pins and resource.
    tree.texts.append({kStoryboardName + QStringLiteral(".storyboard"),
                       Storyboard(withLogo ? logoPoints : QSizeF(), backgroundPicture, light, options.version),
                       kStoryboardMark});
    tree.setup.append(Words("iOS: add %1.storyboard to the app target, then in Info.plist:").arg(kStoryboardName));
    tree.setup.append(QStringLiteral("  <key>UILaunchStoryboardName</key><string>%1</string>").arg(kStoryboardName));
    // These keys can name one colour and one image, and the logo takes the image, so they are
    // offered only for a plain background colour.
    if (!backgroundPicture) {
        tree.setup.append(Words("iOS 14+, without a storyboard: the UILaunchScreen keys instead:"));
        QString keys = QStringLiteral("  <key>UILaunchScreen</key><dict><key>UIColorName</key><string>%1</string>")
                           .arg(kBackgroundName);
        if (withLogo)
            keys += QStringLiteral("<key>UIImageName</key><string>%1</string>").arg(kLogoName);
        // The dict is closed here because the logo's key may have been added inside it.
        tree.setup.append(keys + QStringLiteral("</dict>"));
    }
}

} // namespace

double IosSplashMarginPercent(double marginPercent)
{
    return 100 - (100 - marginPercent) * kIosVisibleShare;
}

void AddIosTree(PresetTree& tree, const PresetInputs& inputs, const PresetOptions& options)
{
    // The two steps use different input roles, so neither overwrites the other's input sets; their
    // order sets the order of the entries in the tree.
    AddSplashImageSet(tree, inputs, options);
    AddLaunchScreen(tree, inputs, options);
}

} // namespace quorrin
