// What Quorrin's files and edits name, checked against what stands in the
// project: a theme item, a launch screen's name, a page's link.
#include "references.h"

#include "project_state.h"
#include "words.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace quorrin {

namespace {

// A file that is missing, cannot be read or is in an encoding Quorrin does not edit gives empty
// text: the errors of both calls end here, so one such file yields no names instead of stopping
// the whole check.
QString Text(const QString& root, const QString& path)
{
    try {
        const std::optional<QByteArray> bytes = ReadProjectFile(root, path);
        return bytes ? DecodeProjectText(path, *bytes).text : QString();
    } catch (const SplashError&) {
        return QString();
    }
}

// The parts of an edited file that are Quorrin's: its marked blocks, or
// the lines that name its objects.
QString OwnParts(const QString& text, const EditedFile& edited)
{
    // An edit counts only while its inserted text stands in the file exactly as recorded; one that
    // was altered or taken out adds nothing. The line break keeps one edit from running into the
    // next.
    QString parts;
    for (const TextEdit& edit : edited.edits)
        if (text.contains(edit.inserted))
            parts += edit.inserted + u'\n';
    return parts;
}

bool AnyFile(const QString& root, const QString& folder, const QStringList& patterns, bool deep)
{
    QDirIterator it(QDir(root).filePath(folder), patterns, QDir::Files,
                    deep ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    return it.hasNext();
}

// Collects the names that lead nowhere, with one method per platform. Android and Ios dereference
// their part of the layout unchecked, so it must be there before they are called;
// DanglingReferences sees to that.
class Checker {
public:
    Checker(const QString& root, const ProjectLayout& layout) : root_(root), layout_(layout) {}

    QStringList problems;

    void Android(const QString& file, const QString& text)
    {
        const QString res = layout_.android->mainDir + QStringLiteral("/res");
        // The type must follow the @ directly, so a platform resource such as @android:color/white
        // is passed over. For @drawable/logo the groups give drawable and logo.
        static const QRegularExpression reference(QStringLiteral("@(drawable|mipmap|color)/([A-Za-z0-9_]+)"));
        for (QRegularExpressionMatchIterator it = reference.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            const QString type = match.captured(1), name = match.captured(2);
            bool found = false;
            for (const QString& folder : QDir(QDir(root_).filePath(res)).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
                // A colour can be an entry in an XML file of values or values-night as well as a
                // file of its own under color, so it gets both this search and the one below.
                if (type == u"color" && folder.startsWith(QStringLiteral("values"))) {
                    for (const QString& values : QDir(QDir(root_).filePath(res + u'/' + folder)).entryList({"*.xml"}, QDir::Files))
                        found |= Text(root_, res + u'/' + folder + u'/' + values)
                                     .contains(QStringLiteral("<color name=\"%1\"").arg(name));
                }
                // The bare folder or one with a qualifier: drawable and drawable-night both count.
                // The dot in the pattern keeps logo from being found as logo_dark.png.
                if (folder == type || folder.startsWith(type + u'-'))
                    found |= AnyFile(root_, res + u'/' + folder, {name + QStringLiteral(".*")}, false);
            }
            if (!found)
                Missing(file, match.captured(0));
        }
    }

    void Ios(const QString& file, const QString& text)
    {
        const QString app = layout_.ios->appDir;
        const QString catalog = (app.isEmpty() ? QString() : app + u'/') + layout_.ios->catalog;
        // The key gives the storyboard's name without its extension. The search goes into
        // subfolders, since a storyboard often lies in one such as Base.lproj.
        static const QRegularExpression storyboard(QStringLiteral("<key>UILaunchStoryboardName</key>\\s*<string>([^<]+)</string>"));
        for (QRegularExpressionMatchIterator it = storyboard.globalMatch(text); it.hasNext();) {
            const QString name = it.next().captured(1);
            if (!AnyFile(root_, app, {name + QStringLiteral(".storyboard")}, true))
                Missing(file, name + QStringLiteral(".storyboard"));
        }
        // Three forms in one pattern: a property list key (groups 1 and 2), a storyboard's image
        // (3) and its named colour (4). One form matches at a time and the other groups come back
        // empty, so joining 2, 3 and 4 gives the name.
        static const QRegularExpression named(
            QStringLiteral("<key>UI(Color|Image)Name</key>\\s*<string>([^<]+)</string>|<image name=\"([^\"]+)\"|<namedColor name=\"([^\"]+)\""));
        for (QRegularExpressionMatchIterator it = named.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            const bool colour = match.captured(1) == u"Color" || !match.captured(4).isEmpty();
            const QString name = match.captured(2) + match.captured(3) + match.captured(4);
            // A colour Back becomes Back.colorset in the catalog, an image Logo becomes
            // Logo.imageset. The set is a folder, and it counts as there when its Contents.json
            // is.
            const QString set = catalog + u'/' + name + (colour ? QStringLiteral(".colorset") : QStringLiteral(".imageset"));
            if (!QFileInfo::exists(QDir(root_).filePath(set + QStringLiteral("/Contents.json"))))
                Missing(file, set);
        }
        static const QRegularExpression path(QStringLiteral("isa = PBXFileReference;[^\\n]*\\bpath = \"?([^\";]+)\"?;"));
        for (QRegularExpressionMatchIterator it = path.globalMatch(text); it.hasNext();) {
            // Relative to its group: the app's folder, or the project's.
            const QString name = it.next().captured(1);
            // Two steps up from the file: ios/App.xcodeproj/project.pbxproj gives
            // ios/App.xcodeproj, then ios.
            const QString projectDir = QFileInfo(QFileInfo(layout_.ios->pbxproj).path()).path();
            if (!QFileInfo::exists(QDir(root_).filePath((app.isEmpty() ? QString() : app + u'/') + name))
                && !QFileInfo::exists(QDir(root_).filePath(projectDir + u'/' + name)))
                Missing(file, name);
        }
    }

    void Web(const QString& file, const QString& text, const QString& from)
    {
        static const QRegularExpression link(QStringLiteral("\\b(?:href|src)=\"([^\"]+)\"|\"src\"\\s*:\\s*\"([^\"]+)\""));
        // Needed because ReplacedNote leaves = and quotes as they are: a page's own icon link that
        // was set aside would still match the pattern above, and a hyphen in its name would be
        // read in its encoded form.
        static const QRegularExpression comment(QStringLiteral("<!--(?:(?!-->)[\\s\\S])*-->"));
        const QString named = QString(text).remove(comment); // a line set aside names nothing
        for (QRegularExpressionMatchIterator it = link.globalMatch(named); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            const QString target = match.captured(1) + match.captured(2);
            if (target.contains(QStringLiteral("://")) || target.startsWith(u'/') || target.startsWith(u'#'))
                continue; // the app's base path, where it is served: not to be told from here
            // Links are relative to the page's folder: from web, the target ../img/a.png is looked
            // for at img/a.png.
            if (!QFileInfo::exists(QDir(root_).filePath(QDir::cleanPath((from.isEmpty() ? QString() : from + u'/') + target))))
                Missing(file, target);
        }
    }

private:
    // The whole sentence is compared, so a name used twice in one file is reported once, and again
    // for another file that uses it.
    void Missing(const QString& file, const QString& what)
    {
        const QString problem = Words("%1 names \"%2\", which is not in the project").arg(file, what);
        if (!problems.contains(problem))
            problems.append(problem);
    }

    const QString& root_;
    const ProjectLayout& layout_;
};

} // namespace

QStringList DanglingReferences(const QString& root, const ProjectLayout& layout, const ProjectRecord& record,
                               ExportLayout platform)
{
    const bool present = platform == ExportLayout::Android ? layout.android.has_value()
                         : platform == ExportLayout::Ios   ? layout.ios.has_value()
                                                           : layout.web.has_value();
    if (!present)
        return {};
    Checker checker(root, layout);
    const auto check = [&](const QString& file, const QString& text) {
        if (platform == ExportLayout::Android)
            checker.Android(file, text);
        else if (platform == ExportLayout::Ios)
            checker.Ios(file, text);
        else
            checker.Web(file, text, QFileInfo(file).path() == u"." ? QString() : QFileInfo(file).path());
    };
    // For pages, XML, property lists and the Xcode project only Quorrin's insertions are looked
    // at, so a dangling name of the project's own is not reported there; other files, such as
    // manifest.json, are read whole.
    for (const EditedFile& edited : record.edited)
        if (edited.platform == platform) {
            const QString text = Text(root, edited.path);
            // A manifest's icons are Quorrin's whole array.
            check(edited.path, edited.path.endsWith(QStringLiteral(".html")) || edited.path.endsWith(QStringLiteral(".xml"))
                                       || edited.path.endsWith(QStringLiteral(".plist")) || edited.path.endsWith(QStringLiteral(".pbxproj"))
                                   ? OwnParts(text, edited)
                                   : text);
        }
    static const QRegularExpression textFile(QStringLiteral("\\.(xml|json|storyboard|html|webmanifest)$"));
    // Pictures are passed over by their extension, and a Contents.json names its pictures under a
    // key that the patterns for iOS do not read.
    for (const RecordedFile& file : record.files) {
        if (file.platform != platform || !textFile.match(file.path).hasMatch()
            || file.path.endsWith(QStringLiteral("Contents.json")))
            continue;
        QString text = Text(root, file.path);
        // A copy of the app's theme: only Quorrin's items are its to check.
        if (file.path.endsWith(QStringLiteral("/quorrin_splash_theme.xml"))) {
            // The filter goes line by line, so an item is checked when its name and its resource
            // stand on one line.
            QStringList own = text.split(u'\n');
            own.removeIf([](const QString& line) { return !line.contains(QStringLiteral("windowSplashScreen")); });
            text = own.join(u'\n');
        }
        check(file.path, text);
    }
    return checker.problems;
}

} // namespace quorrin
