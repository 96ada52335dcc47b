// iOS: the launch screen named in Info.plist, Quorrin's storyboard in the
// app target's resources.
#include "wiring.h"

#include "splash_error.h"
#include "words.h"

#include <QCryptographicHash>
#include <QDir>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstring>

namespace quorrin {

namespace {

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The top dictionary's end in an XML property list.
qsizetype PlistEnd(const QString& path, const QString& plist)
{
    // The reader runs to the end of the text even after the dictionary is found, so that an XML
    // error further on is caught before any position is used.
    QXmlStreamReader xml(plist);
    int depth = 0;
    qsizetype end = -1;
    bool isPlist = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            // Only a root element named plist counts; other XML is refused below.
            isPlist |= depth == 1 && xml.name() == u"plist";
        } else if (xml.isEndElement()) {
            // The depth is lowered after this test, so the top dictionary's end tag is seen at 2,
            // inside plist at 1; nested dictionaries close at 3 or deeper. The reader then stands
            // behind the tag, and the search back finds where it opens.
            if (depth == 2 && xml.name() == u"dict")
                end = plist.lastIndexOf(QStringLiteral("</"), xml.characterOffset() - 1);
            --depth;
        }
    }
    if (xml.hasError() || !isPlist || end < 0)
        throw SplashError(Words("The project's \"%1\" is not an XML property list with a dictionary (%2); "
                                         "a binary one can be turned into XML with `plutil -convert xml1`. Nothing "
                                         "was changed.")
                              .arg(Native(path), xml.hasError() ? xml.errorString() : Words("none found")));
    return end;
}

// A key of the top dictionary, with its value: where they start and end.
std::optional<std::pair<qsizetype, qsizetype>> PlistEntry(const QString& plist, const QString& key)
{
    // The pattern takes any key whose value is a string or a dictionary, so it is compiled once
    // and the name is compared in the loop. Keys with other kinds of value are not found.
    static const QRegularExpression entry(
        QStringLiteral("<key>(%1)</key>\\s*(<string>[^<]*</string>|<string/>|<dict>(?:(?!</dict>).)*</dict>|<dict/>)")
            .arg(QStringLiteral("[A-Za-z~]+")),
        QRegularExpression::DotMatchesEverythingOption);
    for (QRegularExpressionMatchIterator it = entry.globalMatch(plist); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // The whole name is compared: UILaunchStoryboardName~ipad does not pass for
        // UILaunchStoryboardName.
        if (match.captured(1) == key)
            return std::pair{match.capturedStart(0), match.capturedEnd(0)};
    }
    return std::nullopt;
}

// Works on the project file as text. The asset catalogue's entries serve as landmarks: its folder,
// its group and its resources list are where the storyboard goes too.
void AddStoryboard(const IosProject& ios, const QString& storyboard, const ProjectFiles& files, Wiring& wiring)
{
    const std::optional<QString> text = files.read(ios.pbxproj);
    if (!text)
        throw SplashError(Words("Cannot read the project's \"%1\".").arg(Native(ios.pbxproj)));
    const QString pbxproj = *text;
    const QString name = storyboard + QStringLiteral(".storyboard");
    // The catalogue's file reference, its build file and the group holding it.
    const QRegularExpression catalogRef(
        QStringLiteral("\\n\\s*([0-9A-F]{24}) /\\* %1 \\*/ = \\{isa = PBXFileReference;[^\\n]*path = \"?([^\";]*)\"?;")
            .arg(QRegularExpression::escape(ios.catalog)));
    // The first capture is the catalogue's object identifier, the second its path without quotes.
    // Its name is escaped because the dot would otherwise match any character.
    const QRegularExpressionMatch reference = catalogRef.match(pbxproj);
    // The comma after the comment picks the line in a resources list. The line that defines the
    // build file has an equals sign there and does not match.
    const QRegularExpressionMatch buildFile =
        QRegularExpression(QStringLiteral("\\n(\\s*)([0-9A-F]{24}) /\\* %1 in Resources \\*/,").arg(QRegularExpression::escape(ios.catalog)))
            .match(pbxproj);
    // Needs the identifier captured above; without it an empty match stands in and the check below
    // refuses the project.
    const QRegularExpressionMatch groupChild =
        reference.hasMatch()
            ? QRegularExpression(QStringLiteral("\\n(\\s*)%1 /\\* %2 \\*/,").arg(reference.captured(1), QRegularExpression::escape(ios.catalog)))
                  .match(pbxproj)
            : QRegularExpressionMatch();
    // The newline is part of the searched text, so position plus length is the start of the
    // section's first entry.
    const qsizetype buildFiles = pbxproj.indexOf(QStringLiteral("/* Begin PBXBuildFile section */\n"));
    const qsizetype references = pbxproj.indexOf(QStringLiteral("/* Begin PBXFileReference section */\n"));
    // All landmarks are checked before an edit is built, so the project file gets all four lines
    // or none.
    if (!reference.hasMatch() || !buildFile.hasMatch() || !groupChild.hasMatch() || buildFiles < 0 || references < 0)
        throw SplashError(Words("\"%1\": the app target's %2 is not found among its resources, so Quorrin "
                                         "cannot add its storyboard beside it. Nothing was changed.")
                              .arg(Native(ios.pbxproj), ios.catalog));
    // Keeps a repeated run from adding the objects twice. The launch entry in Info.plist is still
    // written by the caller.
    if (pbxproj.contains(QStringLiteral("/* %1 */").arg(name)))
        return; // the storyboard is in the project already
    QString path = reference.captured(2);
    // Keeps the catalogue's folder: App/Images.xcassets gives App/ and then the storyboard's name.
    // With no slash lastIndexOf gives -1, so left(0) is empty and the name stands alone.
    path = path.left(path.lastIndexOf(u'/') + 1) + name;
    // The two prefixes give the file reference and the build file different inputs for their
    // identifiers. The build file points to the first through fileRef.
    const QString fileId = PbxprojObjectId(QStringLiteral("file ") + name), buildId = PbxprojObjectId(QStringLiteral("build ") + name);
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./]+$"));
    // A path with other characters, such as a space, must be quoted in this format.
    const QString pathValue = plain.match(path).hasMatch() ? path : u'"' + path + u'"';

    // Four lines in the form Xcode writes them, found again by the
    // objects' identifiers; inserted from the last to the first so that the
    // earlier positions hold.
    struct Insertion {
        // A position in the unedited text, at the start of a line; the line put there brings its
        // own newline.
        qsizetype at;
        QString line;
    };
    // In order: the build file, the file reference, the group's child and the resources entry. The
    // last two matches end at a comma, so one more steps over the newline, and the captured white
    // space lines the new entry up with the catalogue's.
    QList<Insertion> lines = {
        {buildFiles + qsizetype(strlen("/* Begin PBXBuildFile section */\n")),
         QStringLiteral("\t\t%1 /* %2 in Resources */ = {isa = PBXBuildFile; fileRef = %3 /* %2 */; };\n")
             .arg(buildId, name, fileId)},
        {references + qsizetype(strlen("/* Begin PBXFileReference section */\n")),
         QStringLiteral("\t\t%1 /* %2 */ = {isa = PBXFileReference; lastKnownFileType = file.storyboard; path = %3; "
                        "sourceTree = \"<group>\"; };\n")
             .arg(fileId, name, pathValue)},
        {groupChild.capturedEnd(0) + 1, groupChild.captured(1) + QStringLiteral("%1 /* %2 */,\n").arg(fileId, name)},
        {buildFile.capturedEnd(0) + 1,
         buildFile.captured(1) + QStringLiteral("%1 /* %2 in Resources */,\n").arg(buildId, name)},
    };
    // With positions 100 and 900, for example, the text goes in at 900 first, which leaves 100
    // where it was.
    std::sort(lines.begin(), lines.end(), [](const Insertion& a, const Insertion& b) { return a.at > b.at; });
    EditedText edited(ios.pbxproj, pbxproj);
    for (const Insertion& insertion : lines)
        edited.Insert(insertion.at, insertion.line);
    wiring.edited.append(edited);
    wiring.lines << Words("iOS: %1 in the app target's resources (%2)").arg(name, Native(ios.pbxproj));
}

} // namespace

// Names the launch screen in Info.plist in one of two ways: a UILaunchScreen dictionary when a
// background colour is asked for, else a storyboard, which is also added to the Xcode project.
// Both ways end in put, which makes the one edit to the plist.
void WireIos(const IosProject& ios, const IosWiringInputs& inputs, const ProjectFiles& files, Wiring& wiring)
{
    const std::optional<QString> read = files.read(ios.infoPlist);
    if (!read)
        throw SplashError(Words("Cannot read the project's \"%1\".").arg(Native(ios.infoPlist)));
    if (read->startsWith(QStringLiteral("bplist")))
        PlistEnd(ios.infoPlist, QString()); // refused with the way to XML
    const QString plist = *read;
    // Checked before the ways part, so neither edits a plist that does not parse.
    const qsizetype end = PlistEnd(ios.infoPlist, plist);
    // The last key before the dictionary's end gives the indentation for the new lines.
    const QString indent = IndentAt(plist, plist.lastIndexOf(QStringLiteral("<key>"), end));
    const QString begin = BeginMarker("<!--", "-->"), finish = EndMarker("<!--", "-->");
    // The positions used in put are measured in plist, which stays unchanged; that holds because
    // put makes a single edit.
    EditedText edited(ios.infoPlist, plist);
    // The entry goes in place of UILaunchStoryboardName (UILaunchScreen is
    // not read while a storyboard is named), or at the dictionary's end.
    const auto put = [&](const QString& entry) {
        if (const auto storyboard = PlistEntry(plist, QStringLiteral("UILaunchStoryboardName"))) {
            // Taken from the start of the line, so that the old indentation goes too; entry brings
            // its own. The newline after the old value is not part of the replaced range and ends
            // the new entry.
            const qsizetype lineStart = plist.lastIndexOf(u'\n', storyboard->first) + 1;
            const QString replaced = plist.mid(lineStart, storyboard->second - lineStart);
            QString noted = entry;
            // The note with the old text goes on the second line, just inside the begin marker, so
            // what was replaced stays between the markers.
            noted.insert(noted.indexOf(u'\n') + 1, ReplacedNote(indent, replaced) + u'\n');
            edited.Replace(lineStart, storyboard->second - lineStart, noted);
        } else {
            // Goes in at the start of the line that closes the dictionary, so the closing tag
            // keeps its own line and indentation.
            edited.Insert(plist.lastIndexOf(u'\n', end - 1) + 1, entry + u'\n');
        }
        wiring.edited.append(edited);
    };

    const bool launchScreen = inputs.backgroundColour;
    if (launchScreen) {
        // iOS 14 and later: a colour and the logo, without a storyboard.
        if (PlistEntry(plist, QStringLiteral("UILaunchScreen")))
            throw SplashError(Words("\"%1\" has a UILaunchScreen dictionary already; take it out, so that "
                                             "Quorrin's is the one, then export again.")
                                  .arg(Native(ios.infoPlist)));
        // The two strings are looked up by name among the app's assets, so they must match the
        // names the colour and the logo are exported under.
        const QString entry = indent + begin + u'\n' + indent + QStringLiteral("<key>UILaunchScreen</key>\n") + indent
                              + QStringLiteral("<dict>\n") + indent + QStringLiteral("\t<key>UIColorName</key>\n") + indent
                              + QStringLiteral("\t<string>QuorrinSplashBackground</string>\n") + indent
                              + QStringLiteral("\t<key>UIImageName</key>\n") + indent
                              + QStringLiteral("\t<string>QuorrinSplashLogo</string>\n") + indent
                              + QStringLiteral("</dict>\n") + indent + finish;
        put(entry);
        wiring.lines << Words("iOS: UILaunchScreen (a colour and the logo) in %1").arg(Native(ios.infoPlist));
        // No storyboard is used this way, so the Xcode project file is not touched.
        return;
    }

    // Comes before put: if the project file is refused, the exception leaves the plist's edit out
    // of wiring as well.
    AddStoryboard(ios, inputs.storyboard, files, wiring);
    // The plist names the storyboard without its extension, while AddStoryboard appends
    // .storyboard for the project file.
    const QString entry = indent + begin + u'\n' + indent + QStringLiteral("<key>UILaunchStoryboardName</key>\n")
                          + indent + QStringLiteral("<string>%1</string>\n").arg(inputs.storyboard) + indent + finish;
    put(entry);
    wiring.lines << Words("iOS: UILaunchStoryboardName %1 in %2").arg(inputs.storyboard, Native(ios.infoPlist));
}

} // namespace quorrin
