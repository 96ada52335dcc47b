#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorrin {

// An app project's platforms, as their own files show them. Paths are
// relative to the project folder, with "/".
struct AndroidProject {
    QString mainDir;  // the Gradle app module's src/main: res/ goes below it
    QString manifest; // its AndroidManifest.xml
    QString mainActivity; // the source of the activity named MainActivity (.kt or .java); empty when none is found
};

struct IosProject {
    QString pbxproj;           // the .xcodeproj's project.pbxproj
    QString infoPlist;         // the app target's Info.plist (INFOPLIST_FILE)
    QString appDir;            // the folder of Info.plist: the catalogue and the storyboard go there
    QString catalog;           // "Assets.xcassets" or "Images.xcassets", in appDir
    double deploymentTarget = 0; // IPHONEOS_DEPLOYMENT_TARGET of the app target; 0 when not given
};

struct WebProject {
    QString index; // the page's source index.html
    QString dir;   // its folder ("" for the project's top): the pictures go in splash/ there
};

// An Expo app whose android/ and ios/ folders `expo prebuild` makes anew
// from its config (continuous native generation): they are absent, or git
// ignores them. Quorrin configures it, and never touches those folders.
struct ExpoProject {
    QString config = QStringLiteral("app.json"); // the static config, with an "expo" object
    QString dynamicConfig; // app.config.js or app.config.ts where there is one: then nothing is edited
    bool splashPlugin = false; // package.json depends on expo-splash-screen
};

struct ProjectLayout {
    QString root; // the project folder, as given
    std::optional<AndroidProject> android;
    std::optional<IosProject> ios;
    std::optional<WebProject> web;
    std::optional<ExpoProject> expo;

    // One line for each platform found: "Android: android/app/src/main (AndroidManifest.xml)".
    // In the interface's language.
    QStringList Found() const;
    // What was found, in words of no language: what a record's hash is made of.
    QByteArray Identity() const;
};

enum class ExportLayout;
// Whether the layout holds the platform (Android, Ios, Web or Expo).
bool HasPlatform(const ProjectLayout& layout, ExportLayout platform);

// Finds the platforms of the project at root. webIndex, when given, names
// the page instead of the usual places. Throws SplashError for a project
// file that cannot be read or parsed, and for a project with no platform,
// naming what was looked for.
ProjectLayout FindProject(const QString& root, const QString& webIndex = QString());

// The build setting's value in a project.pbxproj: the first one given for the
// app target (a setting of a test target is passed over); empty when none.
QString PbxprojSetting(const QString& pbxproj, const QString& name);

} // namespace quorrin
