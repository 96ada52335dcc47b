#pragma once

#include "export.h"
#include "option_values.h"
#include "preset.h"
#include "settings.h"

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace quorrin {

// The pictures or colours of one appearance. In the dark one, what is not
// given is the light one's.
struct AppearanceRequest {
    QString main;       // the logo's file; empty: the built-in logo
    QString background; // the background's file; empty: the built-in gradient
    std::optional<QColor> backgroundColor; // a plain background instead of a picture
    std::optional<QColor> iconBackgroundColor; // Android 12's icon on a circle of this colour
    QString branding;   // Android 12's branding picture; empty: none

    bool operator==(const AppearanceRequest&) const = default;
};

// What a run does with an app project.
enum class ProjectAction : quint8 { Write, DryRun, Remove, RemoveDryRun, Check };

// Everything an export or a project run needs, from whichever front end.
struct ExportRequest {
    AppearanceRequest light;
    AppearanceRequest dark;

    // What is made: a size list's targets, or a preset's platform trees.
    std::optional<ExportLayout> preset;
    QString sizesFile;                // a size list's file, "-" for standard input; empty: none
    std::optional<QString> sizesText; // a setup file's size text
    bool ninePatch = false;
    bool icons = false;
    std::optional<double> logoWidth;  // dp and points
    std::optional<QString> webPath;   // put before the web pictures' paths, ending in "/"

    // How every picture is composed.
    double marginPercent = 20;
    double opacityPercent = 100;
    bool crop = false;
    bool smoothBackground = false;
    bool showMainImage = true;
    PictureFormat format = PictureFormat::Png;
    std::optional<int> jpegQuality;

    // Where it goes: a folder or an app project.
    QString exportFolder;
    QString exportOutside;  // a setup file's folder outside its own: used only when confirmed
    QString project;
    QString projectOutside; // the same for the project
    QString webIndex;       // the project's web page, when it is not found
    ProjectAction projectAction = ProjectAction::Write;

    QJsonObject unknownSetupKeys; // what a setup file held that this version does not read, kept
    QStringList warnings;         // about values used as given: a margin of 0.5, say

    bool operator==(const ExportRequest&) const = default;

    // Whether a dark appearance is given, even if only in part.
    bool HasDark() const { return dark != AppearanceRequest(); }
    bool IsFlat() const { return !preset || *preset == ExportLayout::Flat; }
    // Whether the preset's trees hold Android's, or the web's.
    bool WithAndroid() const { return preset == ExportLayout::Android || preset == ExportLayout::All; }
    bool WithWeb() const { return preset == ExportLayout::Web || preset == ExportLayout::All; }
};

// A request that cannot be run as it is: which setting, and why, in the
// command line's words.
struct SettingProblem {
    SettingId id;
    QString message;
};

// The problems of a request: settings that do not go together, each tagged
// with the setting it is about; empty when it can be run.
QList<SettingProblem> RequestProblems(const ExportRequest& request);

// The request that the options (by the command line's names) describe.
// Throws SplashError (ErrorKind::Usage) for a value that is not of its
// setting's kind and range, and for the first of RequestProblems.
ExportRequest RequestFromOptions(const Options& options);

} // namespace quorrin
