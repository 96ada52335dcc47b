// An app project's files as the wiring reads and edits them: the first byte
// chooses which file the data are (the Android manifest, a styles file, an
// Info.plist, a project.pbxproj, a web page); the others are a template's.
// Whatever the wiring makes must undo to the very bytes it read.
#include "wiring.h"

#include "splash_error.h"

#include <QMap>

#include <cstddef>
#include <cstdint>

namespace {

// The launcher activity names its own theme, Launch, besides the application's AppTheme; kStyles
// defines that same name, so a rename here has to be made there too.
const QString kManifest = QStringLiteral(
    "<manifest xmlns:android=\"http://schemas.android.com/apk/res/android\"><application "
    "android:theme=\"@style/AppTheme\"><activity android:theme=\"@style/Launch\"><intent-filter><category "
    "android:name=\"android.intent.category.LAUNCHER\"/></intent-filter></activity></application></manifest>");
const QString kStyles = QStringLiteral(
    "<resources>\n    <style name=\"Launch\" parent=\"Theme.SplashScreen\">\n        <item "
    "name=\"android:background\">@drawable/splash</item>\n    </style>\n</resources>\n");
const QString kPlist = QStringLiteral(
    "<?xml version=\"1.0\"?>\n<plist version=\"1.0\">\n<dict>\n\t<key>UILaunchStoryboardName</key>\n"
    "\t<string>LaunchScreen</string>\n</dict>\n</plist>\n");
// The two object ids differ only in their last letter: the one ending in B is the build file,
// listed under files, and its fileRef points to the one ending in A, the file reference listed
// under children.
const QString kPbxproj = QStringLiteral(
    "// !$*UTF8*$!\n{\n/* Begin PBXBuildFile section */\n\t\tAAAAAAAAAAAAAAAAAAAAAAAB /* Assets.xcassets in "
    "Resources */ = {isa = PBXBuildFile; fileRef = AAAAAAAAAAAAAAAAAAAAAAAA /* Assets.xcassets */; };\n"
    "/* Begin PBXFileReference section */\n\t\tAAAAAAAAAAAAAAAAAAAAAAAA /* Assets.xcassets */ = {isa = "
    "PBXFileReference; path = Assets.xcassets; sourceTree = \"<group>\"; };\n\t\t\tchildren = (\n"
    "\t\t\t\tAAAAAAAAAAAAAAAAAAAAAAAA /* Assets.xcassets */,\n\t\t\t);\n\t\t\tfiles = (\n"
    "\t\t\t\tAAAAAAAAAAAAAAAAAAAAAAAB /* Assets.xcassets in Resources */,\n\t\t\t);\n}\n");
const QString kPage = QStringLiteral("<html>\n<head>\n  <title>x</title>\n</head>\n<body></body>\n</html>\n");

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first byte is needed below, and with a size of 0 the subtraction size - 1 would wrap
    // around.
    if (size < 1)
        return 0;
    // QMap sorts its keys, so the index below counts in sorted order, not in the order written
    // here: 0 is project.pbxproj, 3 the manifest, 4 the styles. A file added here changes what
    // saved inputs mean.
    QMap<QString, QString> files{{QStringLiteral("main/AndroidManifest.xml"), kManifest},
                                 {QStringLiteral("main/res/values/styles.xml"), kStyles},
                                 {QStringLiteral("App/Info.plist"), kPlist},
                                 {QStringLiteral("App.xcodeproj/project.pbxproj"), kPbxproj},
                                 {QStringLiteral("index.html"), kPage}};
    // Invalid UTF-8 becomes replacement characters here, so the check at the end compares decoded
    // text. An input of one byte makes the chosen file empty.
    const QString fuzzed = QString::fromUtf8(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    files[files.keys().at(data[0] % files.size())] = fuzzed;
    const quorrin::ProjectFiles read{
        [&files](const QString& path) -> std::optional<QString> {
            // A file that exists but is empty gives an empty string, a missing one nullopt; the
            // two are different answers.
            return files.contains(path) ? std::optional<QString>(files[path]) : std::nullopt;
        },
        [&files](const QString& folder) {
            // Names only the files directly in the folder: "main/res/values" gives "styles.xml",
            // while "main/res" gives nothing, as subfolders are not listed.
            QStringList names;
            for (const QString& path : files.keys())
                if (path.startsWith(folder + u'/') && !path.mid(folder.size() + 1).contains(u'/'))
                    names << path.mid(folder.size() + 1);
            return names;
        }};
    // One wiring collects the edits of all three calls. Each call has its own try, so a platform
    // that is refused does not keep the next from running.
    quorrin::Wiring wiring;
    try {
        // The byte that chose the file also sets the options: 13 chooses the manifest (13 % 5 = 3)
        // and, of the bits tested here, sets only 8.
        quorrin::WireAndroid({QStringLiteral("main"), QStringLiteral("main/AndroidManifest.xml"), QString()},
                             {true, (data[0] & 8) != 0, (data[0] & 16) != 0, (data[0] & 32) != 0}, read, wiring);
    } catch (const quorrin::SplashError&) {
    }
    try {
        quorrin::WireIos({QStringLiteral("App.xcodeproj/project.pbxproj"), QStringLiteral("App/Info.plist"),
                          QStringLiteral("App"), QStringLiteral("Assets.xcassets"), 15},
                         {(data[0] & 64) != 0, QStringLiteral("QuorrinLaunchScreen")}, read, wiring);
    } catch (const quorrin::SplashError&) {
    }
    try {
        quorrin::WireWeb({QStringLiteral("index.html"), QString()}, {QStringLiteral("<meta name=\"x\">")}, read, wiring);
    } catch (const quorrin::SplashError&) {
    }
    // files still holds the texts as they were read, since the edits are kept in wiring. For a
    // path that is not in the map value() gives an empty string, so such an edit must undo to
    // empty text.
    for (const quorrin::EditedText& edited : wiring.edited) {
        if (quorrin::UndoEdits(edited.Text(), edited.Edits()) != files.value(edited.File()))
            __builtin_trap(); // --remove would not give the file back
        (void)quorrin::UnifiedDiff(files.value(edited.File()), edited.Text(), edited.File());
    }
    return 0;
}
