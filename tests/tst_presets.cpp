/*
 * Checks the file trees that MakePresetTree builds for Android, iOS and the web. Each test makes
 * its own inputs, builds a tree, and looks up pictures by path with Find or text files with
 * FindText. Where the look matters, the picture's target and the input set it refers to go through
 * SplashCompositor, and the bounds of what was drawn are compared with the part of the picture a
 * device would show. The generated JSON, XML and HTML are parsed back rather than compared as
 * text, so their formatting may change but their names and values may not.
 */
#include "android.h"
#include "guides.h"
#include "icons.h"
#include "ios.h"
#include "picture_memory.h"
#include "preset.h"
#include "preset_fixture.h"
#include "splash_error.h"
#include "web.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTest>
#include <QtEndian>
#include <QXmlStreamReader>

#include <cmath>

using namespace quorrin;
using namespace quorrin::testing;


// Qt Test runs the private slots as tests; a slot named like another plus _data fills that test's
// table first, and the test then runs once for each row. No state is kept in the class, so the
// tests don't depend on their order.
class TestPresets : public QObject {
    Q_OBJECT

private slots:
    // The pictures of each tree: where they go and how large they are.
    void trees_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<bool>("ninePatch");
        QTest::addColumn<bool>("withDark");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size"); // empty: not in the tree
        // The layout travels through the table as an int, and trees() casts it back to
        // ExportLayout.
        const int android = int(ExportLayout::Android), ios = int(ExportLayout::Ios);
        QTest::newRow("legacy landscape") << android << false << false << "res/drawable-land-xxxhdpi/splash.png" << QSize(1920, 1280);
        QTest::newRow("legacy nine-patch") << android << true << false << "res/drawable-port-mdpi/splash.9.png" << QSize(320, 480);
        // With nine-patch on, the plain name must be missing from the pictures and listed in
        // otherVariants instead.
        QTest::newRow("no plain with nine-patch") << android << true << false << "res/drawable-port-mdpi/splash.png" << QSize();
        // The icon is 288 pixels square at mdpi and grows with the density: 288 x 1.5 = 432 at
        // hdpi, 288 x 2 = 576 at xhdpi and 288 x 4 = 1152 at xxxhdpi.
        QTest::newRow("icon mdpi") << android << false << false << "res/drawable-mdpi/quorrin_splash_icon.png" << QSize(288, 288);
        QTest::newRow("icon hdpi") << android << false << false << "res/drawable-hdpi/quorrin_splash_icon.png" << QSize(432, 432);
        QTest::newRow("icon xxxhdpi") << android << false << false << "res/drawable-xxxhdpi/quorrin_splash_icon.png" << QSize(1152, 1152);
        QTest::newRow("night icon") << android << false << true << "res/drawable-night-xhdpi/quorrin_splash_icon.png" << QSize(576, 576);
        QTest::newRow("no night icon") << android << false << false << "res/drawable-night-xhdpi/quorrin_splash_icon.png" << QSize();
        // The 3x and 2x files are both 2400 pixels square: 2400 x 2400 x 4 = 23,040,000 bytes,
        // which stays under the limit of 25,000,000 checked in trees().
        QTest::newRow("iOS splash 3x") << ios << false << false << "Assets.xcassets/Splash.imageset/Default@3x~universal~anyany.png" << QSize(2400, 2400);
        QTest::newRow("iOS splash dark") << ios << false << true << "Assets.xcassets/Splash.imageset/Default@2x~universal~anyany-dark.png" << QSize(2400, 2400);
        // Half as high as wide, like the 200 x 100 logo that trees() passes in; the 3x file is
        // three times this, 480 x 240.
        QTest::newRow("iOS logo 1x") << ios << false << false << "Assets.xcassets/QuorrinSplashLogo.imageset/QuorrinSplashLogo@1x.png" << QSize(160, 80);
        const int web = int(ExportLayout::Web);
        QTest::newRow("web portrait") << web << false << false << "apple-splash-1206-2622.png" << QSize(1206, 2622);
        QTest::newRow("web landscape") << web << false << false << "apple-splash-2732-2048.png" << QSize(2732, 2048);
        QTest::newRow("web dark") << web << false << true << "apple-splash-dark-640-1136.png" << QSize(640, 1136);
        QTest::newRow("web, no dark") << web << false << false << "apple-splash-dark-640-1136.png" << QSize();
        QTest::newRow("iOS logo 3x") << ios << false << false << "Assets.xcassets/QuorrinSplashLogo.imageset/QuorrinSplashLogo@3x.png" << QSize(480, 240);
    }

    void trees()
    {
        QFETCH(int, layout);
        QFETCH(bool, ninePatch);
        QFETCH(bool, withDark);
        QFETCH(QString, path);
        QFETCH(QSize, size);
        PresetInputs inputs = Inputs(Logo(200, 100));
        inputs.withDark = withDark;
        const PresetTree tree = MakePresetTree(ExportLayout(layout), inputs, Options(ninePatch));
        const ExportItem* item = Find(tree, path);
        // A default QSize() is empty, so such a row demands that the picture is absent and the
        // others that it is present.
        QCOMPARE(item != nullptr, !size.isEmpty());
        if (item)
            QCOMPARE(QSize(item->target.Size.cx, item->target.Size.cy), size);
        else
            QVERIFY(tree.otherVariants.contains(path)); // removed when it stands there
        // No picture of an iOS tree decodes to more than iOS accepts.
        for (const ExportItem& picture : tree.pictures)
            QVERIFY(qint64(picture.target.Size.cx) * picture.target.Size.cy * 4 <= 25'000'000);
        // The inputs member is the key of the set a picture is rendered from. The rendering tests
        // below pass it straight to inputSets.at(), so a key without a set would break them.
        for (const ExportItem& picture : tree.pictures)
            QVERIFY(tree.inputSets.contains(picture.inputs));
    }

    // The icon's logo is as large as fits with its corners inside the circle,
    // or as wide as asked, with a warning when it then leaves the circle.
    void iconCircle_data()
    {
        QTest::addColumn<QSize>("logo");
        QTest::addColumn<double>("logoWidth"); // 0: the default
        QTest::addColumn<bool>("iconBackground");
        QTest::addColumn<bool>("warned");
        QTest::newRow("square") << QSize(100, 100) << 0.0 << false << false;
        QTest::newRow("wide") << QSize(300, 100) << 0.0 << false << false;
        QTest::newRow("tall") << QSize(50, 200) << 0.0 << false << false;
        QTest::newRow("on a background") << QSize(100, 100) << 0.0 << true << false;
        // At 4 pixels per unit of width, 120 gives a 480 pixel square whose corners lie about 339
        // pixels from the centre; 180 in the next row gives 720 pixels and about 509. The circle's
        // radius has to fall between the two.
        QTest::newRow("narrow enough") << QSize(100, 100) << 120.0 << false << false;
        QTest::newRow("too wide") << QSize(100, 100) << 180.0 << false << true;
    }

    void iconCircle()
    {
        QFETCH(QSize, logo);
        QFETCH(double, logoWidth);
        QFETCH(bool, iconBackground);
        QFETCH(bool, warned);
        PresetInputs inputs = Inputs(Logo(logo.width(), logo.height()));
        if (iconBackground)
            inputs.iconBackgroundColor = QColor(Qt::white);
        // A width of 0 in the table becomes nullopt, which leaves the choice of size to the
        // preset.
        const PresetTree tree = MakePresetTree(
            ExportLayout::Android, inputs,
            Options(false, logoWidth > 0 ? std::optional<double>(logoWidth) : std::nullopt));
        // Matches part of the warning's wording, so a change to that text must be made here too.
        QCOMPARE(!tree.warnings.filter(QStringLiteral("outside the circle")).isEmpty(), warned);

        // The largest density is used, so that rounding to whole pixels weighs least against the
        // tolerances below.
        const ExportItem* item = Find(tree, QStringLiteral("res/drawable-xxxhdpi/quorrin_splash_icon.png"));
        QVERIFY(item);
        SplashCompositor compositor;
        const QImage icon = compositor.Render(item->target, tree.inputSets.at(item->inputs)).image;
        QCOMPARE(qAlpha(icon.pixel(0, 0)), 0); // transparent around the logo
        const IconGeometry geometry = AndroidIconGeometry(iconBackground);
        // The circle's share of the canvas, scaled to the icon's pixels and halved to give a
        // radius. The geometry depends on whether the icon has a background, so the same flag must
        // be passed here as was used for the tree.
        const double radius = geometry.circle / geometry.canvas * icon.width() / 2;
        const QRect drawn = Drawn(icon);
        const QPointF centre(icon.width() / 2.0, icon.height() / 2.0);
        double farthest = 0;
        // QRect's right and bottom name the last pixel inside, so 1 is added to reach the outer
        // edge. Without it the far corners would measure too short.
        for (const QPointF corner : {drawn.topLeft(), drawn.topRight() + QPoint(1, 0), drawn.bottomLeft() + QPoint(0, 1),
                                     drawn.bottomRight() + QPoint(1, 1)})
            farthest = std::max(farthest, std::hypot(corner.x() - centre.x(), corner.y() - centre.y()));
        // The limits leave room for soft edge pixels: a logo that fits may pass the radius by 1.5
        // pixels, and one that was warned about must pass it by more than 1.
        if (warned) {
            QVERIFY(farthest > radius + 1);
        } else {
            QVERIFY2(farthest <= radius + 1.5, qPrintable(QStringLiteral("%1 > %2").arg(farthest).arg(radius)));
            if (logoWidth == 0) // as large as fits
                QVERIFY2(farthest >= radius - 2, qPrintable(QStringLiteral("%1 < %2").arg(farthest).arg(radius)));
        }
        // The width asked for is in density-independent units and xxxhdpi has 4 pixels to each, so
        // 120 should draw about 480 pixels wide.
        if (logoWidth > 0)
            QVERIFY(std::abs(drawn.width() - logoWidth * 4) <= 2);
        // The preview's guide is that circle.
        const QRectF guide = PictureGuides(*item, iconBackground).boundingRect();
        QCOMPARE(guide.center(), centre);
        QVERIFY(std::abs(guide.width() - 2 * radius) < 0.01 && std::abs(guide.height() - 2 * radius) < 0.01);
    }

    // Cropped to a phone's screen in either orientation, the full-screen iOS
    // picture still shows the whole logo.
    void iosLogoIsSeenOnEveryPhone_data()
    {
        QTest::addColumn<double>("margin");
        QTest::newRow("default") << 20.0;
        // Without a margin the logo reaches the edges of the visible square, the tightest case for
        // the crop.
        QTest::newRow("none") << 0.0;
    }

    void iosLogoIsSeenOnEveryPhone()
    {
        QFETCH(double, margin);
        // The logo is wider than high, so its width is what the margin limits; the width check
        // further down relies on that.
        PresetInputs inputs = Inputs(Logo(300, 120));
        inputs.light.marginPercent = margin;
        const PresetTree tree = MakePresetTree(ExportLayout::Ios, inputs, Options());
        const ExportItem* item = Find(tree, QStringLiteral("Assets.xcassets/Splash.imageset/Default@2x~universal~anyany.png"));
        QVERIFY(item);
        SplashCompositor compositor;
        const QImage picture = compositor.Render(item->target, tree.inputSets.at(item->inputs)).image;
        const QRect drawn = Drawn(picture);
        for (const QSize screen : {QSize(1179, 2556), QSize(2556, 1179), QSize(1206, 2622), QSize(2048, 2732)}) {
            // Aspect fill: the square is scaled to cover the screen, the rest cut off.
            const double scale = std::max(double(screen.width()) / picture.width(), double(screen.height()) / picture.height());
            // Dividing by the scale turns the screen into picture pixels. A 1179 x 2556 screen on
            // a 2400 pixel square gives a scale of 2556 / 2400 = 1.065, so about 1107 x 2400 of
            // the picture shows, starting about 646 pixels from the left.
            const QSizeF shown(screen.width() / scale, screen.height() / scale);
            const QRectF visible((picture.width() - shown.width()) / 2, (picture.height() - shown.height()) / 2,
                                 shown.width(), shown.height());
            QVERIFY2(visible.adjusted(-1, -1, 1, 1).contains(QRectF(drawn)), // within the edge pixel
                     qPrintable(QStringLiteral("%1 x %2").arg(screen.width()).arg(screen.height())));
        }
        // The margin applies inside the square every phone shows.
        const double square = picture.width() * kIosVisibleShare;
        QVERIFY(std::abs(drawn.width() - square * (1 - margin / 100)) <= 2);
        // The preview's guides outline the tallest phone in portrait and in
        // landscape, whose common square holds the logo.
        const QPainterPath guides = PictureGuides(*item, false);
        const QRectF portrait(picture.width() * (1 - kIosVisibleShare) / 2, 0, square, picture.height());
        // transposed() swaps width and height but keeps the corner at (left, 0), so the shift
        // moves it to (0, left). This gives the landscape band only because the picture is square.
        const QRectF landscape = portrait.transposed().translated(-portrait.left(), portrait.left());
        const QList<QPolygonF> outlines = guides.toSubpathPolygons();
        // The two outlines are expected as separate subpaths, portrait first; the comparisons
        // below depend on that order.
        QCOMPARE(outlines.size(), 2);
        QCOMPARE(outlines[0].boundingRect(), portrait);
        QCOMPARE(outlines[1].boundingRect(), landscape);
        QVERIFY(portrait.intersected(landscape).adjusted(-1, -1, 1, 1).contains(QRectF(drawn)));
    }

    // Xcode's files name exactly what the tree writes.
    void iosFilesReadBack()
    {
        PresetInputs inputs = Inputs(Logo(200, 100));
        inputs.withDark = true;
        // The dark logo has another shape than the light one, and the dark background is set as
        // well, so both appearances have content of their own.
        inputs.dark.mainImage = Logo(100, 100);
        inputs.darkBackgroundColor = QColor(Qt::black);
        const PresetTree tree = MakePresetTree(ExportLayout::Ios, inputs, Options());
        // Collects the paths really written, against which the names in the JSON files are
        // checked.
        QSet<QString> written;
        for (const ExportItem& item : tree.pictures)
            written.insert(item.relativePath);

        for (const QString& set : {QStringLiteral("Assets.xcassets/Splash.imageset"),
                                  QStringLiteral("Assets.xcassets/QuorrinSplashLogo.imageset")}) {
            const TextFile* contents = FindText(tree, set + QStringLiteral("/Contents.json"));
            QVERIFY(contents);
            const QJsonArray images = QJsonDocument::fromJson(contents->contents).object().value("images").toArray();
            // Three scales, each in a light and a dark version.
            QCOMPARE(images.size(), 6);
            int dark = 0;
            for (const QJsonValue& image : images) {
                // File names in Contents.json are relative to the set's own folder, so the folder
                // is put in front before looking them up.
                QVERIFY(written.contains(set + u'/' + image.toObject().value("filename").toString()));
                // Entries with an "appearances" key are the dark ones; the bool adds 0 or 1.
                dark += image.toObject().contains("appearances");
            }
            QCOMPARE(dark, 3);
        }
        const TextFile* colours = FindText(tree, QStringLiteral("Assets.xcassets/QuorrinSplashBackground.colorset/Contents.json"));
        QVERIFY(colours);
        const QJsonArray entries = QJsonDocument::fromJson(colours->contents).object().value("colors").toArray();
        QCOMPARE(entries.size(), 2);
        // The light colour has to come first. The dark one is black, so its red would be zero
        // here.
        QCOMPARE(entries[0].toObject().value("color").toObject().value("components").toObject().value("red").toString(),
                 QStringLiteral("0.118"));

        // The storyboard is a well-formed launch screen that refers only to
        // the names written.
        const TextFile* storyboard = FindText(tree, QStringLiteral("QuorrinLaunchScreen.storyboard"));
        QVERIFY(storyboard);
        // An empty mark would be found in any contents, so that case is ruled out first.
        QVERIFY(!storyboard->ownMark.isEmpty() && storyboard->contents.contains(storyboard->ownMark));
        QXmlStreamReader xml(storyboard->contents);
        // Ids and references are gathered separately and compared after the loop, because an
        // element may refer to an id that comes later in the file.
        QSet<QString> ids, references, images, colourNames;
        bool launchScreen = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            const QXmlStreamAttributes a = xml.attributes();
            // The root element has to declare itself a launch screen as well as a storyboard.
            if (xml.name() == u"document")
                launchScreen = a.value("launchScreen") == u"YES" && a.value("type").endsWith(u"Storyboard.XIB");
            if (a.hasAttribute("id"))
                ids.insert(a.value("id").toString());
            for (const char* reference : {"firstItem", "secondItem", "initialViewController"})
                if (a.hasAttribute(QLatin1String(reference)))
                    references.insert(a.value(QLatin1String(reference)).toString());
            // A missing image attribute would add an empty string to the set and fail the
            // comparison below, so image views without a picture are caught too.
            if (xml.name() == u"imageView")
                images.insert(a.value("image").toString());
            if (xml.name() == u"color" && a.hasAttribute("name"))
                colourNames.insert(a.value("name").toString());
        }
        // atEnd() is also true after a parse error, so the loop can stop early; this tells a
        // complete read from a broken one.
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QVERIFY(launchScreen);
        // With a set as its argument, contains() asks whether all of its members are present.
        QVERIFY(ids.contains(references));
        QCOMPARE(images, QSet<QString>{QStringLiteral("QuorrinSplashLogo")});
        QCOMPARE(colourNames, QSet<QString>{QStringLiteral("QuorrinSplashBackground")});
    }

    // Every Apple screen in use, as CSS points and pixel ratio (portrait):
    // the table holds each, with the devices that report it.
    void appleScreens_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("ratio");
        // The ratio is part of a screen's identity: 414 x 896 appears at both 3 and 2, and the two
        // have different pixel sizes.
        const int rows[][3] = {
            {440, 956, 3},   {420, 912, 3},   {402, 874, 3},   {430, 932, 3},   {393, 852, 3},   {428, 926, 3},
            {390, 844, 3},   {375, 812, 3},   {414, 896, 3},   {414, 896, 2},   {414, 736, 3},   {375, 667, 2},
            {320, 568, 2},   {1032, 1376, 2}, {1024, 1366, 2}, {834, 1210, 2},  {834, 1194, 2},  {834, 1112, 2},
            {820, 1180, 2},  {810, 1080, 2},  {768, 1024, 2},  {744, 1133, 2},
        };
        for (const auto& row : rows)
            QTest::addRow("%dx%d@%d", row[0], row[1], row[2]) << row[0] << row[1] << row[2];
    }

    void appleScreens()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, ratio);
        // The table above has 22 different rows and each must be found exactly once, so the list
        // can hold no other screen. Adding one means changing the rows and this count.
        QCOMPARE(AppleScreens().size(), 22);
        int found = 0;
        // The list holds pixels and the rows hold points: 440 x 956 at ratio 3 must appear as 1320
        // x 2868.
        for (const AppleScreen& screen : AppleScreens())
            if (screen.width == width * ratio && screen.height == height * ratio && screen.ratio == ratio) {
                ++found;
                QVERIFY(!QString::fromUtf8(screen.devices).isEmpty());
            }
        QCOMPARE(found, 1);

        // The page, as a browser on that screen reads it in each orientation
        // and scheme, takes the last link that matches: a picture of exactly
        // the screen's pixels, dark in the dark scheme.
        PresetInputs inputs = Inputs(Logo(100, 100));
        inputs.withDark = true;
        PresetOptions options = Options();
        // The path is put in front of each file name in the links, while the names in the tree
        // stay without it.
        options.webPath = QStringLiteral("/splash/");
        const PresetTree tree = MakePresetTree(ExportLayout::Web, inputs, options);
        const TextFile* html = FindText(tree, QStringLiteral("apple-splash.html"));
        QVERIFY(html);
        for (const bool landscape : {false, true}) {
            for (const bool dark : {false, true}) {
                const int w = landscape ? height : width, h = landscape ? width : height;
                QString chosen;
                // The generated file is a run of tags without a root, which XML requires, so it is
                // wrapped in a head element. The links must therefore be well-formed XML as well
                // as HTML.
                QXmlStreamReader xml("<head>" + html->contents + "</head>");
                // Keeps overwriting the choice, so that the last matching link wins. If nothing
                // matches, the choice stays empty and the comparison below fails.
                while (!xml.atEnd())
                    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"link"
                        && Matches(xml.attributes().value("media").toString(), w, h, ratio, dark))
                        chosen = xml.attributes().value("href").toString();
                // For 440 x 956 at ratio 3, landscape and dark, this is
                // apple-splash-dark-2868-1320.png.
                const QString expected = QStringLiteral("apple-splash-%1%2-%3.png")
                                             .arg(dark ? QStringLiteral("dark-") : QString())
                                             .arg(w * ratio)
                                             .arg(h * ratio);
                QCOMPARE(chosen, QStringLiteral("/splash/") + expected);
                const ExportItem* picture = Find(tree, expected);
                QVERIFY(picture);
                QCOMPARE(QSize(picture->target.Size.cx, picture->target.Size.cy), QSize(w * ratio, h * ratio));
                // The devices are looked up from the file name alone, so the name has to lead back
                // to a known screen in landscape and dark as well.
                QVERIFY(AppleScreenDevices(expected).size() >= 1);
            }
        }
    }

    // Android 11 and older centre-crop the legacy picture to the screen: on
    // every phone and tablet from 9 : 21 to 3 : 4, in either orientation, the
    // whole logo shows, and the margin applies inside what shows.
    void androidLegacyLogoIsSeen_data()
    {
        QTest::addColumn<QString>("path");
        // Covers the folder without qualifiers as well as portrait and landscape ones at several
        // densities.
        for (const char* path : {"res/drawable/splash.png", "res/drawable-port-ldpi/splash.png",
                                 "res/drawable-port-xxhdpi/splash.png", "res/drawable-port-xxxhdpi/splash.png",
                                 "res/drawable-land-hdpi/splash.png", "res/drawable-land-xxhdpi/splash.png"})
            QTest::newRow(path) << QString::fromLatin1(path);
    }

    void androidLegacyLogoIsSeen()
    {
        QFETCH(QString, path);
        // A wide logo is at risk when the sides are cut off and a tall one when top and bottom
        // are, so both are tried.
        for (const QImage& logo : {Logo(400, 100), Logo(100, 400)}) {
            const PresetTree tree = MakePresetTree(ExportLayout::Android, Inputs(logo), Options());
            const ExportItem* item = Find(tree, path);
            QVERIFY(item);
            SplashCompositor compositor;
            const QImage picture = compositor.Render(item->target, tree.inputSets.at(item->inputs)).image;
            const QRect drawn = Drawn(picture);
            // The orientation is taken from the picture, because the path of the plain drawable
            // folder doesn't tell it.
            const bool landscape = picture.width() > picture.height();
            double narrowestShown = 1e9;
            for (const QSize shape : {QSize(9, 21), QSize(9, 20), QSize(9, 16), QSize(3, 4)}) {
                // The shapes are listed as portrait, width first, and are turned for a landscape
                // picture. Only their proportions matter, so they need no pixel size.
                const QSizeF screen = landscape ? QSizeF(shape.height(), shape.width()) : QSizeF(shape);
                const double scale = std::max(screen.width() / picture.width(), screen.height() / picture.height());
                // On a 320 x 480 picture, a 9 : 21 screen gives a scale of 21 / 480 and shows
                // about 206 x 480, cutting the sides. A 3 : 4 screen gives 3 / 320 and shows 320 x
                // 427, cutting top and bottom.
                const QSizeF shown(screen.width() / scale, screen.height() / scale);
                const QRectF visible((picture.width() - shown.width()) / 2, (picture.height() - shown.height()) / 2,
                                     shown.width(), shown.height());
                QVERIFY2(visible.adjusted(-1, -1, 1, 1).contains(QRectF(drawn)),
                         qPrintable(QStringLiteral("%1 : %2").arg(shape.width()).arg(shape.height())));
                // Keeps the smallest extent across the short side, which 9 : 21 sets on a 320 x
                // 480 picture with about 206 pixels. The wide logo should then fill 80 % of it,
                // about 165 pixels.
                narrowestShown = std::min(narrowestShown, landscape ? shown.height() : shown.width());
            }
            // A wide logo fills the margin box of the narrowest screen's part across.
            if (logo.width() > logo.height() && !landscape)
                QVERIFY(std::abs(drawn.width() - narrowestShown * 0.8) <= 2);
        }
    }

    // The night appearance's icon circle and branding are its own where
    // given; the light ones stand in where not.
    void androidNightExtras()
    {
        PresetInputs inputs = Inputs(Logo(10, 10));
        inputs.withDark = true;
        inputs.iconBackgroundColor = QColor(Qt::white);
        inputs.darkIconBackgroundColor = QColor(0x20, 0x20, 0x20);
        // The two brandings differ in size, so the size alone tells below which one was used.
        inputs.branding = Logo(20, 8);
        inputs.darkBranding = Logo(40, 16);
        PresetTree tree = MakePresetTree(ExportLayout::Android, inputs, Options());
        const TextFile* night = FindText(tree, QStringLiteral("res/values-night/quorrin_splash_colors.xml"));
        QVERIFY(night && night->contents.contains("#202020"));
        const ExportItem* branding = Find(tree, QStringLiteral("res/drawable-night-hdpi/quorrin_splash_branding.png"));
        QVERIFY(branding);
        // The branding picture has an input set of its own, with the branding in the place of the
        // main image.
        QCOMPARE(tree.inputSets.at(branding->inputs).mainImage.size(), QSize(40, 16));

        // The second half repeats the build without the night extras, while the dark appearance
        // itself stays on.
        inputs.darkIconBackgroundColor.reset();
        inputs.darkBranding = QImage();
        tree = MakePresetTree(ExportLayout::Android, inputs, Options());
        night = FindText(tree, QStringLiteral("res/values-night/quorrin_splash_colors.xml"));
        // The night colour file is still written, now with the light icon background, white.
        QVERIFY(night && night->contents.contains("#FFFFFF"));
        // Branding is handled differently: no night file is written, so Android falls back to the
        // light drawable, and the night path is listed among the other variants.
        QVERIFY(!Find(tree, QStringLiteral("res/drawable-night-hdpi/quorrin_splash_branding.png")));
        QVERIFY(tree.otherVariants.contains(QStringLiteral("res/drawable-night-hdpi/quorrin_splash_branding.png")));
    }

    // Android's colours: the one given, or the mean of the picture's border
    // with a warning.
    void androidColours()
    {
        QImage background(4, 4, QImage::Format_ARGB32_Premultiplied);
        // All 12 border pixels have this colour, so their mean is exact: 200 is C8 in hexadecimal,
        // which gives #0000C8. Counting the white pixel inside would raise red and green above
        // zero.
        background.fill(QColor(0, 0, 200));
        background.setPixel(1, 1, qRgb(255, 255, 255)); // inside: not counted
        // No background colour is passed, which forces it to be worked out from the picture.
        PresetInputs inputs = Inputs(Logo(10, 10), std::nullopt);
        inputs.light.background = background;
        inputs.iconBackgroundColor = QColor(0x12, 0x34, 0x56);
        const PresetTree tree = MakePresetTree(ExportLayout::Android, inputs, Options());
        const TextFile* colours = FindText(tree, QStringLiteral("res/values/quorrin_splash_colors.xml"));
        QVERIFY(colours);
        QXmlStreamReader xml(colours->contents);
        QMap<QString, QString> values;
        // readNextStartElement() returns false at a closing tag, not just at the end of the file,
        // so the second condition carries the loop on to the next sibling. The body must then
        // check that it really stands on a start element.
        while (xml.readNextStartElement() || !xml.atEnd()) {
            if (xml.isStartElement() && xml.name() == u"color") {
                // The name is taken first because readElementText() moves the reader on to the
                // closing tag, where the attributes are gone.
                const QString name = xml.attributes().value("name").toString();
                values.insert(name, xml.readElementText());
            }
        }
        QCOMPARE(values.value("quorrin_splash_background"), QStringLiteral("#0000C8"));
        QCOMPARE(values.value("quorrin_splash_icon_background"), QStringLiteral("#123456"));
        // Exactly one warning: the background was estimated, while the icon background was given
        // and needs none.
        QCOMPARE(tree.warnings.filter(QStringLiteral("mean colour")).size(), 1);
        QVERIFY(tree.setup.join(u'\n').contains(QStringLiteral("windowSplashScreenIconBackgroundColor")));
        // Without a dark appearance there is no night colour file, but its path is still listed so
        // that one from an earlier export can be recognised.
        QVERIFY(!FindText(tree, QStringLiteral("res/values-night/quorrin_splash_colors.xml")));
        QVERIFY(tree.otherVariants.contains(QStringLiteral("res/values-night/quorrin_splash_colors.xml")));
    }
};

// A core application is enough, as the pictures are drawn into QImage and no window is opened. The
// moc file is included after the class because Q_OBJECT is used in a source file rather than a
// header.
QTEST_GUILESS_MAIN(TestPresets)
#include "tst_presets.moc"
