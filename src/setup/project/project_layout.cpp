/*
 * Works out which app platforms a folder holds, and where each keeps the files that a launch
 * screen is wired into. FindProject runs one search per platform and collects the results in a
 * ProjectLayout, whose paths are relative to the project's root. An absent platform leaves its
 * part of the layout empty, while a project that is there but cannot be edited throws SplashError
 * with the reason. An Expo app takes the place of the Android and iOS projects below it.
 * Everything here only reads, and the layout can then describe itself for the user or as bytes to
 * compare.
 */
#include "project_layout.h"

#include "preset.h"
#include "settings.h"

#include "bounded_file.h"
#include "splash_error.h"
#include "words.h"

#include <QDir>
#include <QSet>
#include <QJsonObject>
#include <QJsonDocument>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

namespace quorrin {

namespace {

// The message in ReadText gives this limit in words, as 16 MiB, so the two have to change
// together.
constexpr qint64 kMaxProjectFile = 16 * 1024 * 1024;

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// QFileInfo::isFile() follows a link to its target, so links are ruled out separately. Searches
// that use this pass over a linked file as if it were not there.
bool IsFile(const QDir& root, const QString& path)
{
    const QFileInfo info(root.filePath(path));
    return info.isFile() && !info.isSymLink();
}

// Throws rather than returning an empty text, so a file that cannot be read is not mistaken for
// one without the setting looked for. Bytes that are not UTF-8 become replacement characters, so
// the result is for searching, not for writing back.
QString ReadText(const QDir& root, const QString& path)
{
    const BoundedRead file = ReadBoundedFile(root.filePath(path), kMaxProjectFile);
    if (file.status != BoundedRead::Status::Read)
        throw SplashError(Words("Cannot read the project's \"%1\". %2")
                              .arg(Native(path), file.status == BoundedRead::Status::TooLarge
                                                     ? Words("It is larger than 16 MiB.")
                                                     : file.reason));
    return QString::fromUtf8(file.data);
}

// A link is followed here: an app.json that is a link is found, and then
// refused by the wiring with the reason, never taken for no app at all.
QJsonObject JsonObjectOf(const QDir& root, const QString& path)
{
    // A missing file and one that does not parse as a JSON object both give an empty object, so
    // callers just find their key absent. A file that is there but cannot be read throws, from
    // ReadText.
    if (!QFileInfo(root.filePath(path)).isFile())
        return QJsonObject();
    return QJsonDocument::fromJson(ReadText(root, path).toUtf8()).object();
}

// An Expo app that `expo prebuild` makes the native folders of.
std::optional<ExpoProject> FindExpo(const QDir& root)
{
    // Three things must hold: package.json depends on expo, there is an app config, and neither
    // native folder is committed. If one fails, the folder is searched for native projects as any
    // other.
    const QJsonObject package = JsonObjectOf(root, QStringLiteral("package.json"));
    const auto depends = [&package](const QString& name) {
        return package.value(QStringLiteral("dependencies")).toObject().contains(name)
               || package.value(QStringLiteral("devDependencies")).toObject().contains(name);
    };
    if (!depends(QStringLiteral("expo")))
        return std::nullopt;
    ExpoProject expo;
    for (const char* name : {"app.config.ts", "app.config.js", "app.config.mjs", "app.config.cjs"})
        if (IsFile(root, QLatin1String(name)))
            expo.dynamicConfig = QLatin1String(name);
    // A dynamic config is enough by itself, and the static one is then not read. Without it, the
    // static config must hold an "expo" object.
    if (expo.dynamicConfig.isEmpty() && !JsonObjectOf(root, expo.config).value(QStringLiteral("expo")).isObject())
        return std::nullopt;
    const QString ignore = IsFile(root, QStringLiteral(".gitignore")) ? ReadText(root, QStringLiteral(".gitignore")) : QString();
    // Matches a line that ignores the whole folder, such as "android", "/ios" or "android/", but
    // not "android/build" or "!ios". The trailing \s* also takes the carriage return of a file
    // with Windows line endings.
    static const QRegularExpression line(QStringLiteral("^/?(android|ios)/?\\s*$"), QRegularExpression::MultilineOption);
    QSet<QString> ignored;
    for (const QRegularExpressionMatch& match : line.globalMatch(ignore))
        ignored.insert(match.captured(1));
    // One committed folder is enough. With "/android" ignored and ios/ present but not ignored,
    // the app is treated as a native project.
    for (const QString& folder : {QStringLiteral("android"), QStringLiteral("ios")})
        if (root.exists(folder) && !ignored.contains(folder))
            return std::nullopt; // committed: the native projects are edited as any other
    // Only noted, not required: an app without the plugin is still an Expo app, and CheckProject
    // reports what is missing.
    expo.splashPlugin = depends(QStringLiteral("expo-splash-screen"));
    return expo;
}

// MainActivity.kt or .java below the module's java/ or kotlin/ folder.
QString FindMainActivity(const QDir& root, const QString& mainDir)
{
    // The java folder is searched before kotlin, and the first match at any depth is taken, so
    // package folders need not be known. An empty result means that no activity was found, which
    // is no error here.
    for (const char* sources : {"java", "kotlin"}) {
        QDirIterator it(root.filePath(mainDir + u'/' + QLatin1String(sources)),
                        {QStringLiteral("MainActivity.kt"), QStringLiteral("MainActivity.java")}, QDir::Files,
                        QDirIterator::Subdirectories);
        if (it.hasNext()) {
            const QString found = root.relativeFilePath(it.next());
            return found.startsWith(QStringLiteral("../")) ? QString() : found;
        }
    }
    return QString();
}

// Takes the first project in sorted order that names an Info.plist for its app. Projects that name
// none are passed over, but one that is not in text form, or whose Info.plist is outside the
// project or missing, throws at once without trying the rest.
std::optional<IosProject> FindIos(const QDir& root)
{
    // The .xcodeproj below ios/ (Capacitor's ios/App/App.xcodeproj), or at the top.
    QStringList projects;
    if (root.exists(QStringLiteral("ios"))) {
        QDirIterator it(root.filePath(QStringLiteral("ios")), {QStringLiteral("*.xcodeproj")}, QDir::Dirs,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString found = root.relativeFilePath(it.next());
            // Three slashes allow ios/a/b/App.xcodeproj and nothing deeper, which keeps out
            // projects buried in dependencies. CocoaPods' own ios/Pods/Pods.xcodeproj would pass
            // by depth, so it is dropped by name.
            if (found.count(u'/') <= 3 && !found.contains(QStringLiteral("/Pods/")))
                projects << found;
        }
    }
    for (const QString& top : root.entryList({QStringLiteral("*.xcodeproj")}, QDir::Dirs))
        projects << top;
    // Folder listings come in no fixed order. Sorting makes each run choose the same project when
    // several would do.
    projects.sort();
    for (const QString& project : projects) {
        const QString pbxproj = project + QStringLiteral("/project.pbxproj");
        if (!IsFile(root, pbxproj))
            continue;
        const QString text = ReadText(root, pbxproj);
        if (!text.startsWith(QStringLiteral("// !$*UTF8*$!")))
            throw SplashError(Words("The project's \"%1\" is not an Xcode project file in its text form, "
                                             "which Quorrin can edit; nothing was changed.")
                                  .arg(Native(pbxproj)));
        const QString setting = PbxprojSetting(text, QStringLiteral("INFOPLIST_FILE"));
        // Without an INFOPLIST_FILE there is no file to edit, so the next project gets its turn.
        if (setting.isEmpty())
            continue;
        // INFOPLIST_FILE is relative to the folder that holds the .xcodeproj.
        const QString base = QFileInfo(project).path();
        // For ios/App/App.xcodeproj the base is ios/App, so "App/Info.plist" becomes
        // ios/App/App/Info.plist. "$(SRCROOT)/App/Info.plist" comes to the same once the next line
        // removes the variable, which stands for that same base folder.
        QString plist = QDir::cleanPath((base == u"." ? QString() : base + u'/') + setting);
        plist.replace(QStringLiteral("$(SRCROOT)/"), QString());
        plist = QDir::cleanPath(plist);
        // This test needs the cleaned path, where any ".." that leaves the root has moved to the
        // front. With the base ios/App, "../../../Other/Info.plist" becomes "../Other/Info.plist"
        // and is refused.
        if (plist.startsWith(QStringLiteral("../")) || plist == u".." || QDir::isAbsolutePath(plist))
            throw SplashError(Words("\"%1\" names the app's Info.plist \"%2\", outside the project: Quorrin "
                                             "edits files of the project only. Nothing was changed.")
                                  .arg(Native(pbxproj), Native(setting)),
                              QString(), ErrorKind::Conflict);
        if (!IsFile(root, plist))
            throw SplashError(Words("\"%1\" names the app's Info.plist \"%2\", which is not there.")
                                  .arg(Native(pbxproj), Native(plist)));
        IosProject ios;
        ios.pbxproj = pbxproj;
        ios.infoPlist = plist;
        // QFileInfo gives "." for a file at the root. It is stored as an empty string, so users of
        // appDir must allow for that; Found() turns it back into ".".
        ios.appDir = QFileInfo(plist).path() == u"." ? QString() : QFileInfo(plist).path();
        const QDir app(root.filePath(ios.appDir));
        // Images.xcassets is used only when it stands alone. With both or neither the name is
        // Assets.xcassets, so the catalog named here may not exist yet.
        ios.catalog = app.exists(QStringLiteral("Images.xcassets")) && !app.exists(QStringLiteral("Assets.xcassets"))
                          ? QStringLiteral("Images.xcassets")
                          : QStringLiteral("Assets.xcassets");
        // A target that is absent or not a number becomes 0, which Found() shows as "not given".
        ios.deploymentTarget = PbxprojSetting(text, QStringLiteral("IPHONEOS_DEPLOYMENT_TARGET")).toDouble();
        return ios;
    }
    return std::nullopt;
}

} // namespace

// Returns the first value of a build setting that does not belong to a test target, or an empty
// string. The name goes into the pattern unescaped, so it must be a plain identifier.
QString PbxprojSetting(const QString& pbxproj, const QString& name)
{
    // The word boundary keeps INFOPLIST_FILE from matching inside GENERATE_INFOPLIST_FILE, as an
    // underscore counts as part of a word. Quotes are optional and not captured: INFOPLIST_FILE =
    // "App/Info.plist"; gives App/Info.plist.
    const QRegularExpression setting(QStringLiteral("\\b%1 = \"?([^\";\\n]*)\"?;").arg(name));
    for (QRegularExpressionMatchIterator it = setting.globalMatch(pbxproj); it.hasNext();) {
        const QString value = it.next().captured(1).trimmed();
        // A project file repeats a setting for each target and configuration. Skipping a value
        // such as "AppTests/Info.plist" leads on to the app's own.
        if (!value.contains(QStringLiteral("Tests")) && !value.contains(QStringLiteral("UITests")))
            return value;
    }
    return QString();
}

// The platforms found and their main paths as bytes, equal for equal layouts. The root is left
// out, so a project moved to another folder keeps its identity. Adding or reordering parts changes
// the bytes of projects that have not changed themselves.
QByteArray ProjectLayout::Identity() const
{
    QStringList parts;
    if (android)
        parts << QStringLiteral("android") << android->mainDir << android->manifest;
    if (ios)
        parts << QStringLiteral("ios") << ios->appDir << ios->pbxproj << ios->catalog
              << QString::number(ios->deploymentTarget);
    if (web)
        parts << QStringLiteral("web") << web->index << web->dir;
    if (expo)
        parts << QStringLiteral("expo") << expo->config << expo->dynamicConfig;
    return parts.join(u'\n').toUtf8();
}

QStringList ProjectLayout::Found() const
{
    QStringList lines;
    if (android)
        lines << Words("Android: %1 (%2)").arg(Native(android->mainDir), Native(android->manifest));
    if (ios)
        lines << Words("iOS: %1 (%2, %3, deployment target %4)")
                     .arg(Native(ios->appDir.isEmpty() ? QStringLiteral(".") : ios->appDir), Native(ios->pbxproj),
                          ios->catalog, ios->deploymentTarget > 0 ? QString::number(ios->deploymentTarget)
                                                                  : Words("not given"));
    // An empty dir means that the page lies at the root. It is handled apart, since joining it
    // would give "/splash/", which reads as an absolute path.
    if (web)
        lines << Words("Web: %1 (pictures in %2)")
                     .arg(Native(web->index), Native(web->dir.isEmpty() ? QStringLiteral("splash/") : web->dir + QStringLiteral("/splash/")));
    if (expo)
        lines << Words("Expo: %1 (continuous native generation: `expo prebuild` makes android/ and ios/ from it; "
                       "pictures in %2)")
                     .arg(Native(expo->dynamicConfig.isEmpty() ? expo->config : expo->dynamicConfig),
                          Native(QStringLiteral("assets/quorrin/")));
    return lines;
}

// Layouts that are not one of these four have no place in a project, so the default answers false
// for them.
bool HasPlatform(const ProjectLayout& layout, ExportLayout platform)
{
    switch (platform) {
    case ExportLayout::Android: return layout.android.has_value();
    case ExportLayout::Ios: return layout.ios.has_value();
    case ExportLayout::Web: return layout.web.has_value();
    case ExportLayout::Expo: return layout.expo.has_value();
    default: return false;
    }
}

ProjectLayout FindProject(const QString& rootPath, const QString& webIndex)
{
    // Absolute, so that what is found below it reads back as paths below it.
    const QDir root(QFileInfo(rootPath).absoluteFilePath());
    if (!QFileInfo(rootPath).isDir())
        throw SplashError(Words("\"%1\" is not a folder: --project takes the app project's folder.")
                              .arg(Native(rootPath)));
    ProjectLayout layout;
    layout.root = rootPath;
    layout.expo = FindExpo(root);
    // The nested android/ folder of a cross-platform app is tried before a plain Android project,
    // and the first manifest found ends the search. Its folder, such as android/app/src/main,
    // becomes mainDir, below which the main activity is looked for.
    for (const char* manifest : {"android/app/src/main/AndroidManifest.xml", "app/src/main/AndroidManifest.xml"}) {
        if (IsFile(root, QLatin1String(manifest))) {
            layout.android = AndroidProject{QFileInfo(QLatin1String(manifest)).path(), QLatin1String(manifest), QString()};
            layout.android->mainActivity = FindMainActivity(root, layout.android->mainDir);
            break;
        }
    }
    layout.ios = FindIos(root);
    // Edits to these folders would be lost at the next prebuild, so for an Expo app the native
    // finds are dropped and the wiring goes through its config.
    if (layout.expo) { // what prebuild made is its to make again
        layout.android.reset();
        layout.ios.reset();
    }
    if (!webIndex.isEmpty()) {
        // A relative path is resolved against the current folder, as a command line means it, and
        // then made relative to the project. Run beside a project folder "app",
        // app/public/index.html becomes public/index.html, with public as its dir.
        const QString index = QDir::cleanPath(root.relativeFilePath(QDir(QDir::currentPath()).absoluteFilePath(webIndex)));
        // A page that was asked for must be there: there is no falling back to the search below,
        // which might wire another page unnoticed.
        if (index.startsWith(QStringLiteral("../")) || !IsFile(root, index))
            throw SplashError(Words("%1 \"%2\" is not a file of the project.")
                                  .arg(OptionName(SettingId::WebIndex), Native(webIndex)));
        layout.web = WebProject{index, QFileInfo(index).path() == u"." ? QString() : QFileInfo(index).path()};
    } else {
        // The page's source, never a build's output.
        for (const char* dir : {"", "src", "public", "web", "www"}) {
            // The empty entry stands for the root and comes first, so index.html at the top wins
            // over one in src/ or public/.
            const QString index = QString::fromLatin1(dir).isEmpty() ? QStringLiteral("index.html")
                                                                     : QLatin1String(dir) + QStringLiteral("/index.html");
            if (IsFile(root, index)) {
                layout.web = WebProject{index, QLatin1String(dir)};
                break;
            }
        }
    }
    // A caller that gets a layout back can count on at least one platform in it.
    if (!layout.android && !layout.ios && !layout.web && !layout.expo)
        throw SplashError(Words("\"%1\" holds no app platform that Quorrin knows: it looked for "
                                         "android/app/src/main/AndroidManifest.xml, app/src/main/AndroidManifest.xml, "
                                         "an .xcodeproj under ios/ or at the top, index.html at the top or in "
                                         "src/, public/, web/ or www/, and an Expo app's package.json and app.json.")
                              .arg(Native(rootPath)));
    return layout;
}

} // namespace quorrin
