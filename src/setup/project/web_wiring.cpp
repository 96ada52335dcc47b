// The web: the start-up links in the page's head.
#include "wiring.h"

#include "splash_error.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace quorrin {

namespace {

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

void WireWeb(const WebProject& web, const QStringList& headLines, const ProjectFiles& files, Wiring& wiring)
{
    const std::optional<QString> read = files.read(web.index);
    if (!read)
        throw SplashError(QStringLiteral("Cannot read the project's \"%1\".").arg(Native(web.index)));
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
    const bool ownLine = page.mid(lineStart, match.capturedStart() - lineStart).trimmed().isEmpty();
    const QString indent = IndentAt(page, match.capturedStart()) + (ownLine ? QStringLiteral("  ") : QString());
    QString block = indent + BeginMarker("<!--", "-->") + u'\n';
    for (const QString& line : headLines)
        if (!(hasCapable && line.contains(QStringLiteral("apple-mobile-web-app-capable"))))
            block += indent + line + u'\n';
    block += indent + EndMarker("<!--", "-->") + u'\n';
    EditedText edited(web.index, page);
    edited.Insert(ownLine ? lineStart : match.capturedStart(), ownLine ? block : u'\n' + block);
    wiring.edited.append(edited);
    wiring.lines << QStringLiteral("Web: the start-up links in %1").arg(Native(web.index));
}

void WireWebManifest(const WebProject& web, const QByteArray& icons, const ProjectFiles& files, Wiring& wiring)
{
    const std::optional<QString> page = files.read(web.index);
    static const QRegularExpression link(QStringLiteral("<link\\b[^>]*\\brel=[\"']?manifest[\"']?[^>]*>"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression href(QStringLiteral("\\bhref=[\"']([^\"']+)[\"']"), QRegularExpression::CaseInsensitiveOption);
    const QString tag = page ? link.match(*page).captured(0) : QString();
    const QString target = href.match(tag).captured(1);
    if (target.isEmpty() || target.contains(QStringLiteral("://")) || target.startsWith(u'/'))
        return; // no manifest of the project's own to wire
    const QString path = QDir::cleanPath((web.dir.isEmpty() ? QString() : web.dir + u'/') + target);
    const std::optional<QString> manifest = files.read(path);
    if (!manifest || path.startsWith(QStringLiteral("../")))
        return;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(manifest->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw SplashError(QStringLiteral("The project's web manifest \"%1\" is not a JSON object (%2). Nothing was "
                                         "changed.")
                              .arg(Native(path), error.errorString()));
    // The icons' paths are relative to the page; a manifest elsewhere gets
    // them relative to itself.
    const QString manifestDir = QFileInfo(path).path() == u"." ? QString() : QFileInfo(path).path();
    const QDir fromManifest(QStringLiteral("/") + manifestDir);
    QJsonArray entries = QJsonDocument::fromJson(icons).object().value(QStringLiteral("icons")).toArray();
    for (QJsonValueRef entry : entries) {
        QJsonObject icon = entry.toObject();
        const QString given = icon.value(QStringLiteral("src")).toString();
        if (given.startsWith(u'/') || given.contains(QStringLiteral("://")))
            continue; // the app's own base path, as --web-path gave it
        const QString src = QStringLiteral("/") + (web.dir.isEmpty() ? QString() : web.dir + u'/')
                            + icon.value(QStringLiteral("src")).toString();
        icon.insert(QStringLiteral("src"), fromManifest.relativeFilePath(QDir::cleanPath(src)));
        entry = icon;
    }
    const QString array = QString::fromUtf8(QJsonDocument(entries).toJson(QJsonDocument::Compact));
    // The "icons" value's text, found by matching brackets outside strings.
    const QString text = *manifest;
    static const QRegularExpression key(QStringLiteral("\"icons\"\\s*:\\s*\\["));
    const QRegularExpressionMatch found = key.match(text);
    EditedText edited(path, text);
    if (found.hasMatch()) {
        const qsizetype end = ClosingBracket(text, found.capturedEnd() - 1);
        const qsizetype start = found.capturedEnd() - 1;
        edited.Replace(start, end + 1 - start, array);
    } else {
        const qsizetype close = text.lastIndexOf(u'}');
        const qsizetype last = text.lastIndexOf(QRegularExpression(QStringLiteral("\\S")), close - 1);
        const bool empty = last >= 0 && text[last] == u'{';
        edited.Insert(last + 1, (empty ? QStringLiteral("\"icons\": ") : QStringLiteral(", \"icons\": ")) + array);
    }
    wiring.edited.append(edited);
    wiring.lines << QStringLiteral("Web: the icons in %1").arg(Native(path));
}

} // namespace quorrin
