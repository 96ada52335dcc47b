/*
 * Turns a preset layout and its inputs into one PresetTree: pictures, texts, the input sets they
 * draw from, and the stale files an export should remove. MakePresetTree fills the tree through
 * AddTrees, then AllVariants runs the same AddTrees over sixteen combinations of settings with
 * one-pixel pictures. The union of those paths, less the ones just planned, becomes otherVariants.
 * Layout names are translated in both directions here, and the remaining helpers make, trim and
 * measure pictures or write colours as text.
 */
#include "preset.h"

#include "android.h"
#include "expo.h"
#include "icons.h"
#include "ios.h"
#include "web.h"

#include <QSet>

#include <cmath>

namespace quorrin {

namespace {

// Appends to the tree and never clears it, so All is simply the Android, iOS and web branches run
// one after the other. Flat matches no branch and adds nothing. AllVariants relies on this same
// function, so a path added here is also known as a possible leftover.
void AddTrees(PresetTree& tree, ExportLayout layout, const PresetInputs& inputs, const PresetOptions& options)
{
    if (layout == ExportLayout::Android || layout == ExportLayout::All)
        AddAndroidTree(tree, inputs, options);
    if (layout == ExportLayout::Ios || layout == ExportLayout::All)
        AddIosTree(tree, inputs, options);
    if (layout == ExportLayout::Web || layout == ExportLayout::All)
        AddWebTree(tree, inputs, options);
    if (layout == ExportLayout::Expo) // the icons are its tree's own
        AddExpoTree(tree, inputs, options);
    // Expo is absent below, so for that layout this flag adds nothing here.
    if (options.icons) {
        if (layout == ExportLayout::Android || layout == ExportLayout::All)
            AddAndroidIcons(tree, inputs, options);
        if (layout == ExportLayout::Ios || layout == ExportLayout::All)
            AddIosIcons(tree, inputs, options);
        if (layout == ExportLayout::Web || layout == ExportLayout::All)
            AddWebIcons(tree, inputs, options);
    }
}

QStringList Paths(const PresetTree& tree)
{
    QStringList paths = RelativePaths(tree.pictures);
    for (const TextFile& text : tree.texts)
        paths << text.relativePath;
    return paths;
}

// Every file the layout's trees hold in any variant: nine-patch or not, with
// a dark set or without, a background colour or picture, with or without a
// logo and a branding picture.
QSet<QString> AllVariants(ExportLayout layout, const PresetInputs& inputs, const PresetOptions& options)
{
    QSet<QString> paths;
    const QImage dot = ColourPicture(Qt::black);
    const QImage darkDot = ColourPicture(Qt::white); // a dark logo of its own: another picture
    // The paths depend on no pixel of the pictures, only on whether the
    // background lets anything through: one-pixel stand-ins, so that no
    // variant's trees measure or copy the real pictures.
    const auto standIn = [&](const QImage& picture) {
        // A null picture stays null, because the trees tell "none given" from "given" by that; a
        // real one is reduced to whether it is opaque.
        return picture.isNull() ? picture : IsOpaque(ToWorkingFormat(picture)) ? dot : TransparentPicture();
    };
    PresetInputs small = inputs;
    for (SplashInputs* set : {&small.light, &small.dark}) {
        set->mainImage = dot;
        set->background = standIn(set->background);
    }
    small.monochrome = small.monochrome.isNull() ? QImage() : dot;
    small.iconBackground = standIn(small.iconBackground);
    // The four low bits of the counter are the four switches. Variant 5 (binary 0101) is
    // nine-patch and dark, in PNG, with a background picture; variant 10 is the exact opposite.
    for (int variant = 0; variant < 16; ++variant) {
        const bool ninePatch = variant & 1, jpeg = variant & 2, dark = variant & 4, colour = variant & 8;
        PresetInputs made = small;
        made.withDark = dark;
        made.light.showMainImage = true;
        made.dark.mainImage = dark ? darkDot : made.light.mainImage; // a dark logo of its own
        made.backgroundColor = colour ? std::optional<QColor>(Qt::black) : std::nullopt;
        made.branding = dot;
        made.darkBranding = dark ? dot : QImage();
        // The other options keep the caller's values. With icons off, the icon functions are not
        // run in any variant, so the paths they would add do not end up among the files to remove.
        PresetOptions flags = options;
        flags.ninePatch = ninePatch;
        flags.format = jpeg ? PictureFormat::Jpeg : PictureFormat::Png;
        PresetTree tree;
        AddTrees(tree, layout, made, flags);
        for (const QString& path : Paths(tree))
            paths.insert(path);
    }
    return paths;
}

} // namespace

// Gives nothing for "flat" as well: the flat layout is what a request without a preset gets, not a
// preset of its own.
std::optional<ExportLayout> PresetLayout(const QString& given)
{
    const QString name = given.toLower(); // "iOS" is ios
    if (name == u"android")
        return ExportLayout::Android;
    if (name == u"ios")
        return ExportLayout::Ios;
    if (name == u"web")
        return ExportLayout::Web;
    if (name == u"all")
        return ExportLayout::All;
    if (name == u"expo")
        return ExportLayout::Expo;
    return std::nullopt;
}

QString PresetName(ExportLayout layout)
{
    switch (layout) {
    case ExportLayout::Flat:
        break;
    case ExportLayout::Android:
        return QStringLiteral("android");
    case ExportLayout::Ios:
        return QStringLiteral("ios");
    case ExportLayout::Web:
        return QStringLiteral("web");
    case ExportLayout::All:
        return QStringLiteral("all");
    case ExportLayout::Expo:
        return QStringLiteral("expo");
    }
    // Reached for Flat, whose case leaves the switch.
    return QString();
}

PresetTree MakePresetTree(ExportLayout layout, const PresetInputs& inputs, const PresetOptions& options)
{
    PresetTree tree;
    // Both sets are stored before the trees are added; the caller takes over the tree's sets
    // whole, so they must be in it.
    tree.inputSets[kLightSplash] = inputs.light;
    tree.inputSets[kDarkSplash] = inputs.dark;
    AddTrees(tree, layout, inputs, options);

    // Returning here spares a preview the sixteen extra trees; otherVariants stays empty.
    if (options.picturesOnly)
        return tree;
    const QStringList written = Paths(tree);
    QSet<QString> others = AllVariants(layout, inputs, options);
    // A path in both lists would be written and also marked for removal, so what is written now is
    // taken out.
    for (const QString& path : written)
        others.remove(path);
    tree.otherVariants = QStringList(others.cbegin(), others.cend());
    // A QSet has no dependable order; sorting gives the same list on each run.
    tree.otherVariants.sort();
    return tree;
}

// Scans once by rows for the smallest box around pixels of non-zero alpha, so even a nearly
// invisible pixel counts as content.
QImage TrimmedToContent(const QImage& picture)
{
    if (picture.isNull() || !picture.hasAlphaChannel())
        return picture;
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The box starts inside out, so the first visible pixel sets all four sides and right stays -1
    // if there is none.
    int left = argb.width(), right = -1, top = argb.height(), bottom = -1;
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        int first = -1, last = -1;
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(line[x]) != 0) {
                if (first < 0)
                    first = x;
                last = x;
            }
        if (first < 0)
            continue;
        // Visible pixels at x 3 to 5 in row 2 and x 1 to 4 in row 4 give left 1, right 5, top 2,
        // bottom 4: a copy of 5 x 3 pixels from (1, 2).
        left = std::min(left, first), right = std::max(right, last);
        top = std::min(top, y), bottom = y;
    }
    if (right < 0 || (left == 0 && top == 0 && right == argb.width() - 1 && bottom == argb.height() - 1))
        return picture;
    // Cut from the picture given, not from the converted one, so its own pixel format is kept.
    return picture.copy(left, top, right - left + 1, bottom - top + 1);
}

QImage TransparentPicture()
{
    QImage picture(1, 1, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    return picture;
}

QImage ColourPicture(const QColor& colour)
{
    QImage picture(1, 1, QImage::Format_ARGB32_Premultiplied);
    // In this format setPixel stores the value as it is, so the colour must be premultiplied
    // first: red at alpha 128 is stored with a red of 128, not 255.
    picture.setPixel(0, 0, qPremultiply(colour.rgba()));
    return picture;
}

// Averages red, green and blue without weighing them by alpha. A null picture gives white, which
// also keeps the division below from a count of zero.
QColor BorderColour(const QImage& picture)
{
    if (picture.isNull())
        return QColor(Qt::white);
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    double red = 0, green = 0, blue = 0;
    qint64 count = 0;
    const auto add = [&](int x, int y) {
        const QRgb pixel = image.pixel(x, y);
        red += qRed(pixel);
        green += qGreen(pixel);
        blue += qBlue(pixel);
        ++count;
    };
    const int w = image.width(), h = image.height();
    for (int x = 0; x < w; ++x) {
        add(x, 0);
        if (h > 1)
            add(x, h - 1);
    }
    // The rows above already took the corners, so the sides run from row 1 to the last but one: a
    // 3 x 3 picture counts 6 + 2 = 8 pixels. The checks on h and w keep a single row or column
    // from counting twice.
    for (int y = 1; y + 1 < h; ++y) {
        add(0, y);
        if (w > 1)
            add(w - 1, y);
    }
    return QColor(int(std::lround(red / count)), int(std::lround(green / count)), int(std::lround(blue / count)));
}

QString AndroidColour(const QColor& colour)
{
    if (colour.alpha() == 255)
        return colour.name(QColor::HexRgb).toUpper();
    // Qt puts alpha first, as Android does: red at alpha 128 is "#80FF0000".
    return colour.name(QColor::HexArgb).toUpper();
}

} // namespace quorrin
