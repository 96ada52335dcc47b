// The app icons of each platform: files, sizes, where the logo lies, and
// the text files that name them.
#include "icon_masks.h"
#include "icons.h"
#include "picture_memory.h"
#include "preset.h"
#include "preset_fixture.h"
#include "splash_error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTest>
#include <QtEndian>

#include <cmath>

using namespace quorrin;
using namespace quorrin::testing;

class TestIcons : public QObject {
    Q_OBJECT

private slots:
    // The app icons: where each goes and how large it is.
    void icons_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("side");
        QTest::newRow("adaptive foreground") << "res/mipmap-xxxhdpi/ic_launcher_foreground.png" << 432;
        QTest::newRow("monochrome") << "res/mipmap-mdpi/ic_launcher_monochrome.png" << 108;
        QTest::newRow("legacy") << "res/mipmap-xxhdpi/ic_launcher.png" << 144;
        QTest::newRow("legacy round") << "res/mipmap-hdpi/ic_launcher_round.png" << 72;
        QTest::newRow("iOS") << "Assets.xcassets/AppIcon.appiconset/AppIcon.png" << 1024;
        QTest::newRow("iOS tinted") << "Assets.xcassets/AppIcon.appiconset/AppIcon-tinted.png" << 1024;
        QTest::newRow("touch icon") << "apple-touch-icon.png" << 180;
        QTest::newRow("maskable") << "icon-maskable-512.png" << 512;
        QTest::newRow("Google Play") << "ic_launcher-playstore.png" << 512;
    }

    void icons()
    {
        QFETCH(QString, path);
        QFETCH(int, side);
        PresetOptions options = Options();
        options.icons = true;
        const PresetTree tree = MakePresetTree(ExportLayout::All, Inputs(Logo(300, 100)), options);
        const ExportItem* item = Find(tree, path);
        QVERIFY(item);
        QCOMPARE(QSize(item->target.Size.cx, item->target.Size.cy), QSize(side, side));
        SplashCompositor compositor;
        const QImage picture = compositor.Render(item->target, tree.inputSets.at(item->inputs)).image;
        const QRect drawn = Drawn(picture);
        if (path.contains(QStringLiteral("maskable")) || path.contains(QStringLiteral("foreground"))) {
            // Every corner of the logo inside the circle (80 % of the side) or
            // the safe zone (66 of 108 dp) that every mask keeps.
            const double radius = side * (path.contains(QStringLiteral("maskable")) ? 0.4 : 33.0 / 108.0);
            const QPointF centre(side / 2.0, side / 2.0);
            for (const QPointF corner : {QPointF(drawn.topLeft()), QPointF(drawn.bottomRight()) + QPointF(1, 1)})
                QVERIFY2(std::hypot(corner.x() - centre.x(), corner.y() - centre.y()) <= radius + 1,
                         qPrintable(QStringLiteral("%1, %2").arg(corner.x()).arg(corner.y())));
        }
        if (path.endsWith(QStringLiteral("AppIcon.png")) || path.contains(QStringLiteral("touch"))
            || path.contains(QStringLiteral("playstore")))
            QVERIFY(IsOpaque(picture));
        QCOMPARE(item->keepAlpha, path.contains(QStringLiteral("playstore"))); // Play asks for a 32-bit PNG
        if (path.contains(QStringLiteral("ic_launcher_round")))
            QCOMPARE(qAlpha(picture.pixel(0, 0)), 0); // cut to its circle
        if (path.contains(QStringLiteral("monochrome")))
            QCOMPARE(QColor(picture.pixel(side / 2, side / 2)), QColor(Qt::white));
        if (path.contains(QStringLiteral("tinted"))) { // a red logo's brightest part white, on transparent
            QVERIFY2(qGray(picture.pixel(side / 2, side / 2)) >= 250, qPrintable(QColor(picture.pixel(side / 2, side / 2)).name()));
            QCOMPARE(qAlpha(picture.pixel(0, 0)), 0);
        }
    }

    // Every launcher icon holds the whole logo inside the shape that cuts
    // it, fitted by the logo's visible pixels: no logo pixel outside the
    // mask, and the logo as large as the margin leaves it.
    void logoInsideEveryMask_data()
    {
        QTest::addColumn<QImage>("logo");
        QTest::addColumn<QString>("path");
        QTest::addColumn<double>("half");   // the mask, in units of the icon's side
        QTest::addColumn<double>("corner");
        QTest::addColumn<double>("fills");  // the share of the mask's width the logo spans at least; 0: not checked
        QImage circle(100, 100, QImage::Format_ARGB32_Premultiplied);
        circle.fill(Qt::transparent);
        {
            QPainter painter(&circle);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::red);
            painter.drawEllipse(QRectF(0, 0, 100, 100));
        }
        QImage padded(100, 100, QImage::Format_ARGB32_Premultiplied);
        padded.fill(Qt::transparent);
        QPainter(&padded).fillRect(25, 25, 50, 50, Qt::red);
        const QList<std::tuple<const char*, QImage, double>> logos = {
            {"square", Logo(100, 100), 0}, {"circle", circle, 0.8}, {"wide", Logo(200, 100), 0},
            {"tall", Logo(100, 200), 0}, {"padded", padded, 0}};
        const QList<std::tuple<const char*, const char*, double, double>> icons = {
            {"adaptive", "res/mipmap-xxxhdpi/ic_launcher_foreground.png", 33.0 / 108, 33.0 / 108},
            {"round", "res/mipmap-xxxhdpi/ic_launcher_round.png", 0.5, 0.5},
            {"square", "res/mipmap-xxxhdpi/ic_launcher.png", 0.5, 0.08},
            {"maskable", "icon-maskable-512.png", 0.4, 0.4},
            {"iOS", "Assets.xcassets/AppIcon.appiconset/AppIcon.png", 0.5, 0.2237},
            {"touch icon", "apple-touch-icon.png", 0.5, 0.2237}};
        for (const auto& [logoName, image, fills] : logos)
            for (const auto& [iconName, path, half, corner] : icons)
                QTest::addRow("%s logo, %s", logoName, iconName)
                    << image << QString::fromLatin1(path) << half << corner << (half == corner ? fills : 0.0);
    }

    void logoInsideEveryMask()
    {
        QFETCH(QImage, logo);
        QFETCH(QString, path);
        QFETCH(double, half);
        QFETCH(double, corner);
        QFETCH(double, fills);
        PresetOptions options = Options();
        options.icons = true;
        const PresetTree tree = MakePresetTree(ExportLayout::All, Inputs(logo), options);
        const ExportItem* item = Find(tree, path);
        QVERIFY(item);
        const QImage picture = SplashCompositor().Render(item->target, tree.inputSets.at(item->inputs)).image;
        const double side = picture.width();
        int left = picture.width(), right = -1;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QColor colour = QColor::fromRgba(picture.pixel(x, y));
                if (colour.alpha() < 8 || colour.red() < 120 || colour.green() > 100)
                    continue; // not the logo
                left = std::min(left, x), right = std::max(right, x);
                // Clear of the mask's edge: a logo cut by the mask would
                // reach it.
                const QPointF point((x + 0.5) / side - 0.5, (y + 0.5) / side - 0.5);
                const double inset = 2 / side;
                QVERIFY2(InsideMask(IconMask{half - inset, corner - inset}, point),
                         qPrintable(QStringLiteral("a logo pixel at %1, %2 on or past the mask").arg(x).arg(y)));
            }
        QVERIFY(right >= left);
        if (fills > 0) // margin 20: the logo spans 80 % of the mask's width
            QVERIFY2(std::abs((right - left + 1) / side - fills * 2 * half) < 0.03,
                     qPrintable(QStringLiteral("spans %1 of the side").arg((right - left + 1) / side)));
    }

    // The text files of the icons: Xcode's three appearances, the favicon's
    // three sizes, the manifest's purposes, the adaptive icon's layers.
    void iconFiles()
    {
        PresetOptions options = Options();
        options.icons = true;
        const PresetTree tree = MakePresetTree(ExportLayout::All, Inputs(Logo(100, 100)), options);
        const TextFile* contents = FindText(tree, QStringLiteral("Assets.xcassets/AppIcon.appiconset/Contents.json"));
        QVERIFY(contents);
        // An image without appearances gives an empty string, as reading past the end of a
        // QJsonArray yields an undefined value rather than an error. That is the light icon.
        QStringList appearances;
        for (const QJsonValue& image : QJsonDocument::fromJson(contents->contents).object().value("images").toArray())
            appearances << image.toObject().value("appearances").toArray().at(0).toObject().value("value").toString();
        QCOMPARE(appearances, (QStringList{"", "dark", "tinted"}));

        const TextFile* ico = FindText(tree, QStringLiteral("favicon.ico"));
        // An ICO file starts with 6 bytes, then 16 for each picture: three entries take 54 bytes,
        // and the pictures follow.
        QVERIFY(ico && ico->contents.size() > 6 + 3 * 16);
        QCOMPARE(int(uchar(ico->contents[4])), 3);
        for (int i = 0; i < 3; ++i) {
            // Entry 1 starts at byte 22, its length field at 30 and its offset field at 34. uchar
            // keeps bytes above 127 from turning negative.
            const int side = uchar(ico->contents[6 + 16 * i]);
            QCOMPARE(side, QList<int>({16, 32, 48})[i]);
            const quint32 size = qFromLittleEndian<quint32>(ico->contents.constData() + 6 + 16 * i + 8);
            const quint32 offset = qFromLittleEndian<quint32>(ico->contents.constData() + 6 + 16 * i + 12);
            // Decoding the bytes proves that offset and length point at a whole picture of the
            // side the entry names.
            QCOMPARE(QImage::fromData(ico->contents.mid(offset, size)).size(), QSize(side, side));
        }

        const TextFile* manifest = FindText(tree, QStringLiteral("icons.webmanifest.json"));
        QVERIFY(manifest);
        // A combined "any maskable" would fail here: the purpose has to be one of the two words
        // alone.
        for (const QJsonValue& icon : QJsonDocument::fromJson(manifest->contents).object().value("icons").toArray())
            QVERIFY(QStringList({"any", "maskable"}).contains(icon.toObject().value("purpose").toString()));
        const TextFile* adaptive = FindText(tree, QStringLiteral("res/mipmap-anydpi-v26/ic_launcher.xml"));
        QVERIFY(adaptive && adaptive->contents.contains("@color/ic_launcher_background")
                && adaptive->contents.contains("<monochrome"));

        // An iOS icon over a background that lets something through is refused.
        PresetInputs clear = Inputs(Logo(100, 100), std::nullopt);
        clear.light.background = TransparentPicture();
        QVERIFY_THROWS_EXCEPTION(SplashError, MakePresetTree(ExportLayout::Ios, clear, options));
    }

};

QTEST_GUILESS_MAIN(TestIcons)
#include "tst_icons.moc"
