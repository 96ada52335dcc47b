#pragma once

#include "project_layout.h"
#include "text_edits.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace quorrin {

// How the project's files are read while the wiring is planned: the text as
// it would be without Quorrin's earlier edits (nothing for a file that is not
// there), and the files of a folder.
struct ProjectFiles {
    std::function<std::optional<QString>(const QString& path)> read;
    std::function<QStringList(const QString& folder)> list; // file names, not paths
};

// What wiring a platform into the project makes.
struct Wiring {
    QList<EditedText> edited;            // project files with marked edits
    QList<std::pair<QString, QByteArray>> ownFiles; // files Quorrin writes whole, by path
    QStringList lines;                   // what it did, one line each
};

struct AndroidWiringInputs {
    bool icon = true;
    bool iconBackground = false;
    bool branding = false;
    bool night = false; // a dark set is given
    bool launchLayers = false; // Android 11 and older: the tree's layer list as the launch theme's window background, else its nine-patch splash
};

// Sets Android 12's launch items on the launcher activity's theme: on the
// androidx Theme.SplashScreen where it is defined, else on values-v31 (and
// values-night-v31) definitions of the theme that keep its parent and items.
// Android 11 and older show the tree's layer list (its nine-patch splash
// without launchLayers): the launch theme's window background (Capacitor's
// background item) names it,
// where the launcher activity has a launch theme of its own that the app
// leaves at start; where its theme is the app's for its whole life (React
// Native), that is said in the lines and nothing is changed for them.
// Throws SplashError naming a file that cannot be parsed or a theme that
// sets an item already.
void WireAndroid(const AndroidProject& android, const AndroidWiringInputs& inputs, const ProjectFiles& files,
                 Wiring& wiring);

struct IosWiringInputs {
    bool backgroundColour = false; // a plain colour (with the logo image set), not a picture
    QString storyboard;            // Quorrin's storyboard's name, without ".storyboard"
};

// Names the launch screen in Info.plist: the UILaunchScreen dictionary for a
// plain colour on iOS 14 and later, else Quorrin's storyboard, added to the
// app target's resources in project.pbxproj. The project's own storyboard is
// never changed.
void WireIos(const IosProject& ios, const IosWiringInputs& inputs, const ProjectFiles& files, Wiring& wiring);

// Puts the meta line (unless the page has it) and the start-up links, given
// as lines, between two markers before </head>. The page's own icon and
// touch icon links, where the lines bring their own, are set aside in notes
// that the removal reads back, so that the page names one of each.
void WireWeb(const WebProject& web, const QStringList& headLines, const ProjectFiles& files, Wiring& wiring);

// Puts the icons (a JSON document with an "icons" array, paths relative to
// the page) into the web manifest the page links, in place of its own
// "icons"; false, changing nothing, for a page that links none.
bool WireWebManifest(const WebProject& web, const QByteArray& icons, const ProjectFiles& files, Wiring& wiring);

// A manifest of Quorrin's with the icons, in the pictures' folder, for a
// page that links none: returns the link to it for the page's head lines,
// its path after linkPrefix (the pictures' path from the page).
QString OwnWebManifest(const WebProject& web, const QByteArray& icons, const QString& linkPrefix, Wiring& wiring);

// Sets, in an Expo app's app.json, the members of its "expo" object that
// config (the Expo tree's expo-config.json) names: the expo-splash-screen
// plugin's entry in "plugins" (in place of one there), a splash of the
// older form, and the icon keys, each a JSON text edit that keeps every other
// character, the file's order and indentation. A value of the user's own
// that one replaces is named in the lines. A config that is a program
// (app.config.js) is not edited: what to merge is in nextSteps. Throws
// SplashError for an app.json that is not a JSON object with an "expo"
// object.
void WireExpo(const ExpoProject& expo, const QByteArray& config, const ProjectFiles& files, Wiring& wiring,
              QStringList& nextSteps);

} // namespace quorrin
