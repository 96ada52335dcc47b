#pragma once

// What the platform trees' tests share: small logos and inputs, and ways to
// find and measure what a tree holds.

#include "preset.h"

#include <QImage>
#include <QString>

#include <algorithm>
#include <optional>

namespace quorrin::testing {

// A fully opaque logo of the given size on a transparent surround-free canvas.
inline QImage Logo(int width, int height)
{
    QImage logo(width, height, QImage::Format_ARGB32_Premultiplied);
    logo.fill(Qt::red);
    return logo;
}

inline PresetInputs Inputs(const QImage& logo, std::optional<QColor> background = QColor(0x1E, 0x2A, 0x44))
{
    PresetInputs inputs;
    inputs.light.mainImage = logo;
    inputs.light.background = background ? ColourPicture(*background) : ColourPicture(Qt::gray);
    inputs.dark = inputs.light;
    inputs.backgroundColor = background;
    return inputs;
}

inline PresetOptions Options(bool ninePatch = false, std::optional<double> logoWidth = std::nullopt)
{
    PresetOptions options;
    options.ninePatch = ninePatch;
    options.logoWidth = logoWidth;
    options.version = QStringLiteral("1");
    return options;
}

inline const ExportItem* Find(const PresetTree& tree, const QString& path)
{
    for (const ExportItem& item : tree.pictures)
        if (item.relativePath == path)
            return &item;
    return nullptr;
}

inline const TextFile* FindText(const PresetTree& tree, const QString& path)
{
    for (const TextFile& text : tree.texts)
        if (text.relativePath == path)
            return &text;
    return nullptr;
}

// The bounds of the pixels that differ from the corner pixel.
inline QRect Drawn(const QImage& picture)
{
    const QRgb background = picture.pixel(0, 0);
    QRect bounds;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != background)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// What a browser makes of a media query of the page's links on a screen of
// width x height CSS pixels at a pixel ratio, in the light or dark scheme.
inline bool Matches(const QString& media, int width, int height, int ratio, bool dark)
{
    for (const QString& part : media.split(QStringLiteral(" and "))) {
        const QString feature = part.section(u':', 0, 0).mid(1).trimmed();
        const QString value = part.section(u':', 1).chopped(1).trimmed();
        const bool landscape = width > height;
        if ((feature == u"device-width" && value != QString::number(std::min(width, height)) + QStringLiteral("px"))
            || (feature == u"device-height" && value != QString::number(std::max(width, height)) + QStringLiteral("px"))
            || (feature == u"-webkit-device-pixel-ratio" && value.toInt() != ratio)
            || (feature == u"orientation" && (value == u"landscape") != landscape)
            || (feature == u"prefers-color-scheme" && (value == u"dark") != dark))
            return false;
    }
    return true;
}

} // namespace quorrin::testing
