#include "preset.h"

#include "android.h"
#include "ios.h"

namespace quorrin {

std::optional<ExportLayout> PresetLayout(const QString& name)
{
    if (name == u"android")
        return ExportLayout::Android;
    if (name == u"ios")
        return ExportLayout::Ios;
    if (name == u"all")
        return ExportLayout::All;
    return std::nullopt;
}

PresetTree MakePresetTree(ExportLayout layout, const PresetOptions& options)
{
    PresetTree tree;
    if (layout == ExportLayout::Android || layout == ExportLayout::All)
        tree.pictures += AndroidItems(options.ninePatch, options.withDark);
    if (layout == ExportLayout::Ios || layout == ExportLayout::All) {
        tree.pictures += IosItems(options.withDark);
        tree.texts.append({IosContentsPath(), IosContentsJson(options.withDark, options.version)});
    }
    return tree;
}

} // namespace quorrin
