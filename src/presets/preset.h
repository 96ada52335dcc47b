#pragma once

#include "compositor.h"
#include "export.h"
#include "setting_id.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorrin {

// Where an export puts its files.
enum class ExportLayout {
    Flat,    // WxH.png beside each other, WxH-dark.png for the dark set
    Android, // an Android resource tree
    Ios,     // Xcode asset catalogues and a launch storyboard
    Web,     // start-up pictures of a web app on iPhones and iPads, and their HTML
    All,     // Android, iOS and the web together
    Expo,    // an Expo app's pictures and the app.json settings that name them, for `expo prebuild`
};

// The layout a preset name stands for ("android", "ios", "web", "all", "expo"); nothing for
// any other name.
std::optional<ExportLayout> PresetLayout(const QString& name);
// The name of a platform layout's preset ("android"); "" for Flat.
QString PresetName(ExportLayout layout);

// A text file a platform tree needs beside its pictures.
struct TextFile {
    QString relativePath;
    QByteArray contents;
    // Replaces only a file that Quorrin wrote (one that holds this mark), so
    // that a developer's own file of that name is never overwritten.
    QByteArray ownMark;
};

// What a platform tree is made from.
struct PresetInputs {
    SplashInputs light;
    SplashInputs dark; // the light set where no dark one is given
    bool withDark = false;
    std::optional<QColor> backgroundColor; // as given; else the background is a picture
    std::optional<QColor> darkBackgroundColor;
    std::optional<QColor> iconBackgroundColor; // Android 12's icon background variant
    std::optional<QColor> darkIconBackgroundColor; // the same at night; the light one where not given
    QImage branding;                          // Android 12's branding picture; null for none
    QImage darkBranding;                      // the same at night; null: the light one stands in
    QImage monochrome;                        // the themed and tinted icons' picture; null: the logo's silhouette
    QImage iconBackground;                    // the launcher icons' background picture; null: the splash background
};

struct PresetOptions {
    bool ninePatch = false;         // Android's legacy pictures as splash.9.png with the guide ring
    std::optional<double> logoWidth; // Android: dp, iOS: points; the default when not given
    PictureFormat format = PictureFormat::Png; // of the web pictures; the Android and iOS trees are PNG
    QString version;                // the program's, named in the files that say who wrote them
    QString webPath;                // put before every href of the web pictures ("/splash/"); empty: beside the HTML
    bool icons = false;             // the platforms' app icons too
    // Android 11 and older: a layer list of the background and the logo at
    // its size, which a launch theme shows undistorted on any screen, in
    // place of the full-screen pictures (unless ninePatch).
    bool launchLayers = false;
    // Only what a preview shows: the pictures and their inputs, not the
    // other variants' files that an export removes.
    bool picturesOnly = false;
    // Names the settings in warnings and notes, as the front end does.
    SettingNamer name = [](SettingId) { return QStringLiteral("its setting"); };
};

// Everything a platform tree holds.
struct PresetTree {
    QList<ExportItem> pictures;
    InputSets inputSets;            // every key that the pictures name
    QList<TextFile> texts;          // written after the pictures
    // Files Quorrin writes in other variants of these trees (nine-patch or
    // not, with a dark set or without): those not written this time are
    // removed, so that a tree never holds two variants at once.
    QStringList otherVariants;
    // Image sets this tree writes: a picture in one that its Contents.json
    // does not name breaks the build, and gets a warning.
    QStringList imageSets;
    QStringList warnings;           // change no pixel
    QStringList setup;              // what the developer adds by hand: theme items, Info.plist keys
};

// The tree of a platform layout (not Flat).
PresetTree MakePresetTree(ExportLayout layout, const PresetInputs& inputs, const PresetOptions& options);

// A transparent picture: stretched or cropped, it leaves any target clear.
QImage TransparentPicture();

// A one-pixel picture of a colour: stretched or cropped, it fills any target.
QImage ColourPicture(const QColor& colour);

// The picture cut to the box of its pixels that are not transparent (the
// picture itself when it has none, or none that are).
QImage TrimmedToContent(const QImage& picture);

// The mean colour of a picture's outermost pixels, opaque.
QColor BorderColour(const QImage& picture);

// "#RRGGBB", or "#AARRGGBB" when not opaque: Android's colour resource form.
QString AndroidColour(const QColor& colour);

} // namespace quorrin
