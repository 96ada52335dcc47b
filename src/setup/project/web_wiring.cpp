// The web: the start-up links in the page's head.
#include "wiring.h"

#include "splash_error.h"
#include "words.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

namespace quorrin {

namespace {

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The icons of the web tree (paths relative to the page) with paths
// relative to the manifest at manifestPath.
QJsonArray IconsFrom(const WebProject& web, const QByteArray& icons, const QString& manifestPath)
{
    const QString manifestDir = QFileInfo(manifestPath).path() == u"." ? QString() : QFileInfo(manifestPath).path();
    // Both sides are put under a root of /, so the result comes from the two paths alone. With the
    // page in web, splash/a.png becomes /web/splash/a.png, which is splash/a.png for
    // web/manifest.json and a.png for a manifest in web/splash.
    const QDir fromManifest(QStringLiteral("/") + manifestDir);
    QJsonArray entries = QJsonDocument::fromJson(icons).object().value(QStringLiteral("icons")).toArray();
    for (QJsonValueRef entry : entries) {
        QJsonObject icon = entry.toObject();
        const QString given = icon.value(QStringLiteral("src")).toString();
        if (given.startsWith(u'/') || given.contains(QStringLiteral("://")))
            continue; // the app's own base path, as --web-path gave it
        const QString src = QStringLiteral("/") + (web.dir.isEmpty() ? QString() : web.dir + u'/') + given;
        icon.insert(QStringLiteral("src"), fromManifest.relativeFilePath(QDir::cleanPath(src)));
        entry = icon;
    }
    return entries;
}

// The page's own links of the kinds the head lines bring (its icon, its
// touch icon), each put aside in a note that the removal reads back.
void SetAsideOwnLinks(const QString& page, const QStringList& headLines, qsizetype before, EditedText& edited)
{
    // What follows the kind must be a quote, a space or the tag's end, so
    // apple-touch-icon-precomposed does not match and stays.
    static const QRegularExpression kind(QStringLiteral("\\brel=[\"']?((?:shortcut )?icon|apple-touch-icon)[\"'\\s>]"),
                                         QRegularExpression::CaseInsensitiveOption);
    QSet<QString> brought;
    // A shortcut icon counts as an icon here and below, so either form in the page is set aside
    // for either form in the head lines.
    for (const QString& line : headLines)
        if (const QRegularExpressionMatch match = kind.match(line); match.hasMatch())
            brought.insert(match.captured(1).toLower().remove(QStringLiteral("shortcut ")));
    static const QRegularExpression link(QStringLiteral("<link\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    QList<std::pair<qsizetype, qsizetype>> lines; // start and end of each line set aside
    // Only the part of the page before the given position is searched, and in the text as it was
    // before the edits, so Quorrin's own new links are not found.
    for (QRegularExpressionMatchIterator it = link.globalMatch(page.left(before)); it.hasNext();) {
        const QRegularExpressionMatch tag = it.next();
        const QRegularExpressionMatch match = kind.match(tag.captured(0));
        if (!match.hasMatch() || !brought.contains(match.captured(1).toLower().remove(QStringLiteral("shortcut "))))
            continue;
        // The range runs from the start of the tag's line up to, but without, the line break that
        // ends it. Other text on the line, a second link included, leaves the link alone, so no
        // line is listed twice.
        const qsizetype start = page.lastIndexOf(u'\n', tag.capturedStart()) + 1;
        const qsizetype end = page.indexOf(u'\n', tag.capturedEnd());
        if (end < 0 || !page.mid(start, tag.capturedStart() - start).trimmed().isEmpty()
            || !page.mid(tag.capturedEnd(), end - tag.capturedEnd()).trimmed().isEmpty())
            continue; // not on a line of its own
        lines.append({start, end});
    }
    // From the last line to the first: a note differs in length from what it replaces, and that
    // moves only the positions after it.
    for (qsizetype i = lines.size(); i-- > 0;) {
        const auto [start, end] = lines[i];
        edited.Replace(start, end - start, ReplacedNote(IndentAt(page, start + 1), page.mid(start, end - start)));
    }
}

} // namespace

// Builds the block and hands it over in wiring.edited; no file is written here. Both errors are
// thrown before wiring is touched, so a page that fails leaves nothing half added.
void WireWeb(const WebProject& web, const QStringList& headLines, const ProjectFiles& files, Wiring& wiring)
{
    const std::optional<QString> read = files.read(web.index);
    if (!read)
        throw SplashError(Words("Cannot read the project's \"%1\".").arg(Native(web.index)));
    const QString page = *read;
    static const QRegularExpression headEnd(QStringLiteral("</head\\s*>"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = headEnd.match(page);
    if (!match.hasMatch())
        throw SplashError(QStringLiteral("The project's \"%1\" has no </head>, where the start-up links go. Nothing "
                                         "was changed.")
                              .arg(Native(web.index)));
    static const QRegularExpression capable(QStringLiteral("<meta[^>]*apple-mobile-web-app-capable"),
                                            QRegularExpression::CaseInsensitiveOption);
    const bool hasCapable = capable.match(page).hasMatch();
    const qsizetype lineStart = page.lastIndexOf(u'\n', match.capturedStart() - 1) + 1;
    // With the closing head tag on its own line at two spaces, the block goes above that line at
    // four. With the tag after other text, the block goes right before the tag, and the line
    // breaks at both its ends keep it on lines of its own.
    const bool ownLine = page.mid(lineStart, match.capturedStart() - lineStart).trimmed().isEmpty();
    const QString indent = IndentAt(page, match.capturedStart()) + (ownLine ? QStringLiteral("  ") : QString());
    QString block = indent + BeginMarker("<!--", "-->") + u'\n';
    for (const QString& line : headLines)
        if (!(hasCapable && line.contains(QStringLiteral("apple-mobile-web-app-capable"))))
            block += indent + line + u'\n';
    block += indent + EndMarker("<!--", "-->") + u'\n';
    EditedText edited(web.index, page);
    edited.Insert(ownLine ? lineStart : match.capturedStart(), ownLine ? block : u'\n' + block);
    SetAsideOwnLinks(page, headLines, lineStart, edited); // before the block: the positions hold
    wiring.edited.append(edited);
    wiring.lines << Words("Web: the start-up links in %1").arg(Native(web.index));
}

// False means that the page links no manifest that can be edited here, and wiring is then
// untouched. A manifest that is there but is not a JSON object throws instead.
bool WireWebManifest(const WebProject& web, const QByteArray& icons, const ProjectFiles& files, Wiring& wiring)
{
    const std::optional<QString> page = files.read(web.index);
    static const QRegularExpression link(QStringLiteral("<link\\b[^>]*\\brel=[\"']?manifest[\"']?[^>]*>"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression href(QStringLiteral("\\bhref=[\"']([^\"']+)[\"']"), QRegularExpression::CaseInsensitiveOption);
    const QString tag = page ? link.match(*page).captured(0) : QString();
    const QString target = href.match(tag).captured(1);
    if (target.isEmpty() || target.contains(QStringLiteral("://")) || target.startsWith(u'/'))
        return false; // no manifest of the project's own to wire
    // From a page in web, manifest.json is web/manifest.json. A path that still starts with ../
    // after cleaning lies outside the project and is refused below, even if it can be read.
    const QString path = QDir::cleanPath((web.dir.isEmpty() ? QString() : web.dir + u'/') + target);
    const std::optional<QString> manifest = files.read(path);
    if (!manifest || path.startsWith(QStringLiteral("../")))
        return false;
    QJsonParseError error;
    // Parsed only to be sure of its form: the edit works on the text, as writing the document out
    // again would lose its key order and layout. The bracket search and the last brace can be
    // relied on because this is a valid object.
    const QJsonDocument document = QJsonDocument::fromJson(manifest->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw SplashError(Words("The project's web manifest \"%1\" is not a JSON object (%2). Nothing was "
                                         "changed.")
                              .arg(Native(path), error.errorString()));
    // The icons' paths are relative to the page; a manifest elsewhere gets
    // them relative to itself.
    const QJsonArray entries = IconsFrom(web, icons, path);
    const QString array = QString::fromUtf8(QJsonDocument(entries).toJson(QJsonDocument::Compact));
    // The "icons" value's text, found by matching brackets outside strings.
    const QString text = *manifest;
    static const QRegularExpression key(QStringLiteral("\"icons\"\\s*:\\s*\\["));
    const QRegularExpressionMatch found = key.match(text);
    EditedText edited(path, text);
    if (found.hasMatch()) {
        const qsizetype end = ClosingBracket(text, found.capturedEnd() - 1);
        // The pattern ends on the opening bracket, so both brackets are replaced: in {"icons":
        // [1]} start is 10, end 12 and the length 3.
        const qsizetype start = found.capturedEnd() - 1;
        edited.Replace(start, end + 1 - start, array);
    } else {
        // The last brace closes the object, and the new member goes after the last character
        // before it: {"name": "A"} gets a comma first, {} does not.
        const qsizetype close = text.lastIndexOf(u'}');
        const qsizetype last = text.lastIndexOf(QRegularExpression(QStringLiteral("\\S")), close - 1);
        const bool empty = last >= 0 && text[last] == u'{';
        edited.Insert(last + 1, (empty ? QStringLiteral("\"icons\": ") : QStringLiteral(", \"icons\": ")) + array);
    }
    wiring.edited.append(edited);
    wiring.lines << Words("Web: the icons in %1").arg(Native(path));
    return true;
}

// Queues the file as one of Quorrin's own, not as an edit, and returns the line that links it,
// which has no effect until it stands in the page. The prefix goes in front unchanged, so it has
// to end in a slash unless it is empty.
QString OwnWebManifest(const WebProject& web, const QByteArray& icons, const QString& linkPrefix, Wiring& wiring)
{
    const QString path = (web.dir.isEmpty() ? QString() : web.dir + u'/') + QStringLiteral("splash/manifest.webmanifest");
    const QJsonObject manifest{{QStringLiteral("icons"), IconsFrom(web, icons, path)}};
    wiring.ownFiles.append({path, QJsonDocument(manifest).toJson(QJsonDocument::Indented)});
    wiring.lines << Words("Web: the icons in %1, which the page links").arg(Native(path));
    return QStringLiteral("<link rel=\"manifest\" href=\"%1manifest.webmanifest\"/>").arg(linkPrefix);
}

} // namespace quorrin
