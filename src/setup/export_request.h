#pragma once

#include "export.h"
#include "preset.h"
#include "settings.h"

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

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
    QStringList keep;       // files of Quorrin's in the project that the user changed and keeps
    QString monochrome;     // the themed and tinted icons' picture; empty: the logo's silhouette
    QString iconBackground; // the launcher icons' background picture; empty: the splash background
    bool trim = false;      // the logo fitted by its pixels that are not transparent
    ProjectAction projectAction = ProjectAction::Write;

    QJsonObject unknownSetupKeys; // what a setup file held that this version does not read, kept

    bool operator==(const ExportRequest&) const = default;

    // Whether a dark appearance is given, even if only in part.
    bool HasDark() const { return dark != AppearanceRequest(); }
    bool IsFlat() const { return !preset || *preset == ExportLayout::Flat; }
    // Whether the preset's trees hold Android's, or the web's.
    bool WithAndroid() const { return preset == ExportLayout::Android || preset == ExportLayout::All; }
    bool WithWeb() const { return preset == ExportLayout::Web || preset == ExportLayout::All; }
};

// A request that cannot be run as it is: which setting, and why, in the
// words of a front end.
struct SettingProblem {
    SettingId id;
    QString message;
};

// The problems of a request: settings that do not go together, each tagged
// with the setting it is about; empty when it can be run.
// Each message names the settings as name does.
QList<SettingProblem> RequestProblems(const ExportRequest& request, const SettingNamer& name = OptionName);

// Throws SplashError (ErrorKind::Usage) with the first of RequestProblems.
void CheckRequest(const ExportRequest& request, const SettingNamer& name = OptionName);

// Settings as text, by setting: what a command line gives ("" for a switch).
using SettingTexts = QMap<SettingId, QString>;

// A setting's value in a request, of the type its kind reads as: QString for
// a path or text, QColor, double, bool for a switch, ExportLayout for the
// preset, PictureFormat for the format; an invalid QVariant when the request
// does not give it. Run settings (the setup file, --json, --help, --version,
// the project's action) are not a request's values.
QVariant SettingValue(const ExportRequest& request, SettingId id);

// Sets a setting's value, of the type SettingValue gives; an invalid QVariant
// takes it out.
void SetSetting(ExportRequest& request, SettingId id, const QVariant& value);

// The name of a text setting's value, as the command line and a setup file
// give it: "android" for the Android preset, "jpeg" for the format.
QString SettingName(SettingId id, const QVariant& value);

// A setting's value read from text, as the command line gives it. Throws
// SplashError (ErrorKind::Usage), naming the setting as name does, for a
// value that is not of its setting's kind and range.
QVariant SettingFromText(SettingId id, const QString& text, const SettingNamer& name = OptionName);

// The request with the settings given as text over it: each replaces the
// request's value, and its alternatives (a colour for a picture, a preset for
// a size list). Throws SplashError (ErrorKind::Usage) for a value that is
// not of its setting's kind and range; the request is not checked as a whole
// (CheckRequest).
ExportRequest ApplySettingTexts(ExportRequest request, const SettingTexts& texts);

} // namespace quorrin
