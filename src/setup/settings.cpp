/*
 * Keeps one constant table of settings and answers lookups in it by id, by command line name and
 * by setup file key. Each lookup walks the rows from the top and hands back the row itself, so
 * what it returns stays valid for the program's whole run. A lookup by id must succeed, while a
 * lookup by name may find nothing and then answers nullptr. The two functions that build names for
 * messages go through the lookup by id. Nothing here changes at run time, so no call depends on an
 * earlier one.
 */
#include "settings.h"

#include <array>

namespace quorrin {

namespace {

using enum SettingId;
using enum SettingKind;

// The array's length is deduced from the rows, so a new setting needs only its id and a row here,
// at the place where the help should list it. Minimum and maximum count only for a Number: the
// setup file reader checks them for that kind alone, and other rows carry 0, 0. The help texts
// repeat ranges and defaults by hand (margin has 0, 99, 20 and says "0 to 99 (default 20)"), so
// both must be changed together. The dot in a key such as "dark.main" is what puts it inside the
// file's "dark" object.
constexpr std::array kSettings = {
    SettingDescriptor{Export, "export", "export", Folder, "DIR", 0, 0, {},
                      "folder to write into; made when missing (required, unless the\n"
                      "setup file names it)"},
    SettingDescriptor{Project, "project", "project", Folder, "DIR", 0, 0, {},
                      "an app project instead of --export: its Android, iOS and web apps\n"
                      "are found, each tree written where it belongs and wired in"},
    SettingDescriptor{DryRun, "dry-run", nullptr, Switch, nullptr, 0, 0, {},
                      "with --project: print what would be written and a diff of every\n"
                      "text file that would change; write nothing"},
    SettingDescriptor{Remove, "remove", nullptr, Switch, nullptr, 0, 0, {},
                      "with --project: take out every file and edit Quorrin made there"},
    SettingDescriptor{Check, "check", nullptr, Switch, nullptr, 0, 0, {},
                      "with --project: say whether each platform's launch screen is wired\n"
                      "and current; exit 1 when one is not"},
    SettingDescriptor{WebIndex, "web-index", nullptr, File, "FILE", 0, 0, {},
                      "with --project: the web page to wire, when it is not found"},
    SettingDescriptor{Keep, "keep", nullptr, File, "FILE", 0, 0, {},
                      "with --project: a file Quorrin wrote that you changed, kept as\n"
                      "yours: Quorrin no longer writes or removes it (may be given more\n"
                      "than once; delete the file to let Quorrin write it again)"},
    SettingDescriptor{Setup, "setup", nullptr, File, "FILE", 0, 0, {},
                      "a setup file (.quorrin, JSON) with everything an export needs;\n"
                      "options given beside it override its values"},
    SettingDescriptor{Main, "main", "main", File, "FILE", 0, 0, {},
                      "main image (logo); the built-in placeholder when not given"},
    SettingDescriptor{Background, "background", "background", File, "FILE", 0, 0, {},
                      "background image; the built-in gradient when not given"},
    SettingDescriptor{BackgroundColor, "background-color", "backgroundColor", Colour, "COLOR", 0, 0, {},
                      "a plain background colour instead (#RRGGBB, #RRGGBBAA or a name)"},
    SettingDescriptor{Sizes, "sizes", nullptr, File, "FILE", 0, 0, {},
                      "size list, one target per line (\"640 x 960\", \"9-patch: 426 x 320\");\n"
                      "the built-in list when not given; - reads standard input"},
    SettingDescriptor{Preset, "preset", "preset", Text, "NAME", 0, 0, {},
                      "android, ios, web or all: write the platform's trees instead of a\n"
                      "size list; expo: an Expo app's pictures and the app.json members\n"
                      "that name them"},
    SettingDescriptor{NinePatch, "nine-patch", "ninePatch", Switch, nullptr, 0, 0, {},
                      "with an Android preset: nine-patch pictures (splash.9.png)"},
    SettingDescriptor{Icons, "icons", "icons", Switch, nullptr, 0, 0, {},
                      "with a preset: the platforms' app icons too, from the same logo and\n"
                      "background"},
    SettingDescriptor{Monochrome, "monochrome", "monochrome", File, "FILE", 0, 0, {},
                      "with --icons: the Android themed icon's layer and the iOS tinted\n"
                      "icon, from this picture (its alpha, or its brightness where it is\n"
                      "opaque); the logo's silhouette when not given"},
    SettingDescriptor{IconBackground, "icon-background", "iconBackground", File, "FILE", 0, 0, {},
                      "with --icons: the launcher icons' background picture, in place of\n"
                      "the splash background"},
    // A logo under 1 dp or point would have no pixel.
    SettingDescriptor{LogoWidth, "logo-width", "logoWidth", Number, "SIZE", 1, 10000, {},
                      "with a preset: the logo's width on Android 12's icon (dp) and on\n"
                      "the iOS launch screen (points), 1 to 10000; as large as fits the\n"
                      "icon's circle and 160 points when not given"},
    SettingDescriptor{IconBackgroundColor, "icon-background-color", "iconBackgroundColor", Colour, "COLOR", 0, 0, {},
                      "with an Android preset: Android 12's icon on a circle of this colour"},
    SettingDescriptor{Branding, "branding", "branding", File, "FILE", 0, 0, {},
                      "with an Android preset: Android 12's branding picture (200 x 80 dp)"},
    SettingDescriptor{DarkMain, "dark-main", "dark.main", File, "FILE", 0, 0, {},
                      "main image of the dark appearance"},
    SettingDescriptor{DarkBackground, "dark-background", "dark.background", File, "FILE", 0, 0, {},
                      "background image of the dark appearance"},
    SettingDescriptor{DarkBackgroundColor, "dark-background-color", "dark.backgroundColor", Colour, "COLOR", 0, 0, {},
                      "background colour of the dark appearance"},
    SettingDescriptor{DarkIconBackgroundColor, "dark-icon-background-color", "dark.iconBackgroundColor", Colour,
                      "COLOR", 0, 0, {},
                      "with --icon-background-color: the circle's colour in the dark\n"
                      "appearance"},
    SettingDescriptor{DarkBranding, "dark-branding", "dark.branding", File, "FILE", 0, 0, {},
                      "with --branding: Android 12's branding picture in the dark appearance"},
    SettingDescriptor{WebPath, "web-path", "webPath", Text, "PREFIX", 0, 0, {},
                      "with the web preset: put before every path in apple-splash.html,\n"
                      "for a page that lives elsewhere (/splash/, say)"},
    SettingDescriptor{Margin, "margin", "margin", Number, "PERCENT", 0, 99, 20,
                      "the part of the picture's width and height kept free around the\n"
                      "main image, half of it on each side: 0 to 99 (default 20)"},
    SettingDescriptor{Opacity, "opacity", "opacity", Number, "PERCENT", 0, 100, 100,
                      "opacity of the main image, 0 to 100 (default 100)"},
    SettingDescriptor{Trim, "trim", "trim", Switch, nullptr, 0, 0, {},
                      "fit the main image by the box of its pixels that are not\n"
                      "transparent, on every picture and icon: transparent space around\n"
                      "it does not shrink it"},
    SettingDescriptor{Crop, "crop", "crop", Switch, nullptr, 0, 0, {},
                      "scale and crop the background instead of stretching it"},
    SettingDescriptor{SmoothBackground, "smooth-background", "smoothBackground", Switch, nullptr, 0, 0, {},
                      "reduce the background by an exact area average and enlarge it\n"
                      "linearly, not at the nearest pixel"},
    SettingDescriptor{Format, "format", "format", Text, "FORMAT", 0, 0, {},
                      "png or jpeg (default png): the pictures of a size list and of the\n"
                      "web preset; nine-patch, Android and iOS pictures stay PNG"},
    SettingDescriptor{Quality, "quality", "quality", Number, "QUALITY", 1, 100, 85,
                      "JPEG quality, 1 to 100 (default 85)"},
    SettingDescriptor{NoMainImage, "no-main-image", nullptr, Switch, nullptr, 0, 0, {}, "background only"},
    SettingDescriptor{Json, "json", nullptr, Switch, nullptr, 0, 0, {},
                      "print one JSON document about the export instead of lines"},
    SettingDescriptor{Version, "version", nullptr, Switch, nullptr, 0, 0, {}, "print the version"},
    SettingDescriptor{Help, "help", nullptr, Switch, nullptr, 0, 0, {}, "print this text"},
};

} // namespace

// The span points at the static table and copies no rows. Callers may keep it, or the address of a
// row in it, without caring about lifetime; LevelKeys in setup_file.cpp builds its list from such
// addresses.
std::span<const SettingDescriptor> SettingTable()
{
    return kSettings;
}

// The id must have a row in the table. The result is a reference, so there is no way to answer
// that nothing was found.
const SettingDescriptor& Describe(SettingId id)
{
    for (const SettingDescriptor& setting : kSettings)
        if (setting.id == id)
            return setting;
    // Reached only by an id without a row, and the compiler may assume that this never happens:
    // such a call is undefined behaviour, not an error that can be caught. Add the row together
    // with the enumerator.
    Q_UNREACHABLE();
}

// The name comes without its leading dashes, as the table stores it: "margin" finds a row,
// "--margin" does not. The comparison is exact and minds case, and abbreviations are not matched,
// so "Margin" and "marg" find nothing either.
const SettingDescriptor* SettingOfOption(QStringView name)
{
    for (const SettingDescriptor& setting : kSettings)
        if (name == QLatin1String(setting.option))
            return &setting;
    // An unknown name is an ordinary outcome here, unlike in Describe, so the caller has to test
    // the pointer before using it.
    return nullptr;
}

// Expects the full key with its level, "dark.main" and not "main" for a member of the "dark"
// object; "main" alone is a different row, the logo of the normal appearance. The setup file
// reader puts the prefix on before it calls this.
const SettingDescriptor* SettingOfSetupKey(QStringView key)
{
    // Rows without a setup key have to be passed over before the comparison. A null pointer makes
    // an empty QLatin1String, which equals an empty key, so a file with the member "" would
    // otherwise be taken to name the first row that has no key, dry-run.
    for (const SettingDescriptor& setting : kSettings)
        if (setting.setupKey && key == QLatin1String(setting.setupKey))
            return &setting;
    // The setup file reader takes this answer as an unknown key: it warns and keeps the member
    // instead of failing.
    return nullptr;
}

// Takes only ids that have a row, as Describe does.
QString OptionName(SettingId id)
{
    return QStringLiteral("--") + QLatin1String(Describe(id).option);
}

// Meant for messages, since the quotes are part of the result; code that needs the bare key, as
// SetupDocument does for the export folder, reads setupKey from Describe instead.
QString SetupKeyName(SettingId id)
{
    const SettingDescriptor& setting = Describe(id);
    // DarkMain gives "dark.main" in quotes, with its level, while DryRun has no key and gives
    // --dry-run without quotes.
    return setting.setupKey ? u'"' + QLatin1String(setting.setupKey) + u'"' : OptionName(id);
}

} // namespace quorrin
