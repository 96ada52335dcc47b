#pragma once

#include <QString>

#include <functional>

namespace quorrin {

// Every setting a front end takes, by what it is, not by how a front end
// names it.
enum class SettingId : quint8 {
    Export, Project, DryRun, Remove, Check, WebIndex, Keep, Setup,
    Main, Background, BackgroundColor, Sizes, Preset, NinePatch, Icons, Monochrome, IconBackground, LogoWidth,
    IconBackgroundColor, Branding,
    DarkMain, DarkBackground, DarkBackgroundColor, DarkIconBackgroundColor, DarkBranding,
    WebPath, Margin, Opacity, Trim, Crop, SmoothBackground, Format, Quality, NoMainImage,
    Json, Version, Help,
};

// How a front end names a setting in what it tells the user: the command
// line by its option ("--background-color"), a setup file by its key, the
// window by its control.
using SettingNamer = std::function<QString(SettingId)>;

} // namespace quorrin
