#include "preview_service.h"

#include "guides.h"

#include <QPainter>

namespace quorrin {

namespace {

// The request as far as it decides the paths of a tree.
ExportRequest WithoutSliders(ExportRequest request)
{
    request.marginPercent = 0;
    request.opacityPercent = 0;
    return request;
}

QList<qint64> KeysOf(const PictureMap& pictures)
{
    QList<qint64> keys;
    for (auto it = pictures.cbegin(); it != pictures.cend(); ++it)
        keys << qint64(it.key()) << it.value().cacheKey();
    return keys;
}

} // namespace

const QList<ExportItem>& TPreviewService::Plan(const ExportRequest& request, const PictureMap& pictures, bool dark,
                                               const SettingNamer& name)
{
    const ExportRequest shape = WithoutSliders(request);
    const QList<qint64> keys = KeysOf(pictures);
    const bool samePaths = planned_ && *planned_ == shape && pictureKeys_ == keys && dark_ == dark;
    if (samePaths && margin_ == request.marginPercent && opacity_ == request.opacityPercent)
        return items_; // nothing changed
    const ExportPlan plan = PlanExport(request, pictures, nullptr, name, PlanPurpose::Preview);
    inputSets_ = plan.inputSets;
    warnings_ = plan.warnings;
    margin_ = request.marginPercent;
    opacity_ = request.opacityPercent;
    iconBackground_ = request.light.iconBackgroundColor.has_value();
    if (samePaths)
        return items_; // the sliders move the inputs, never the paths
    planned_ = shape;
    pictureKeys_ = keys;
    dark_ = dark;
    // The appearance shown: the light pictures, or the dark ones where the
    // tree has them.
    // The iOS icon's dark variant is a file of its own in both.
    const bool darkShown = dark && plan.withDark;
    items_.clear();
    for (const ExportItem& item : plan.items)
        if (item.inputs.IsDark() == darkShown || item.inputs.role == InputRole::IosAppIcon)
            items_ << item;
    // favicon.ico, a text file of the plan's made of pictures: its largest.
    for (const TextFile& text : plan.texts)
        if (text.relativePath.endsWith(QStringLiteral("favicon.ico")))
            items_ << ExportItem{TSplash{{48, 48}, false}, text.relativePath, InputKey{InputRole::WebIcon}};
    return items_;
}

void TPreviewService::Clear()
{
    planned_.reset();
    items_.clear();
    inputSets_.clear();
    warnings_.clear();
}

TPreviewService::Preview TPreviewService::Render(const ExportItem& item, SplashCompositor& compositor,
                                                 const AndroidColours& colours) const
{
    const auto inputs = inputSets_.find(item.inputs);
    if (inputs == inputSets_.end())
        return {};
    SplashPicture picture = compositor.Render(item.target, inputs->second);
    const auto background = inputSets_.find(InputKey{InputRole::AdaptiveBackground});
    if (item.inputs.role == InputRole::AdaptiveForeground && background != inputSets_.end()) {
        // The foreground as a launcher shows it: over the background.
        QImage both = SplashCompositor().Render(item.target, background->second).image;
        QPainter painter(&both);
        painter.drawImage(0, 0, picture.image);
        painter.end();
        picture.image = both;
    }
    if (IsAndroidIcon(item)) // as the phone shows it, not on a checkerboard
        picture.image = AndroidIconAsShown(picture.image, colours.screen, colours.circle);
    if (item.inputs.role == InputRole::AdaptiveMonochrome || item.inputs.appearance == Appearance::Tinted) {
        // White on a dark tile, as a themed home screen shows it.
        QImage tile(picture.image.size(), QImage::Format_ARGB32_Premultiplied);
        tile.fill(QColor(0x30, 0x30, 0x30));
        QPainter painter(&tile);
        painter.drawImage(0, 0, picture.image);
        painter.end();
        picture.image = tile;
    }
    return {picture.image, picture.mainImageRect, PictureGuides(item, iconBackground_), PictureGuidesLegend(item)};
}

} // namespace quorrin
