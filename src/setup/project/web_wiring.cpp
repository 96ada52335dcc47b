// The web: the start-up links in the page's head.
#include "wiring.h"

#include "splash_error.h"

#include <QDir>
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

} // namespace quorrin
