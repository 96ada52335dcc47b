/*
 * Keeps the recent setup files as one string list in QSettings, read and stored whole at each
 * change, with paths made absolute so that equal files compare equal as text.
 */
#include "recent_setups.h"

#include <QFileInfo>
#include <QSettings>

namespace quorrin {

namespace {

const QString kRecentKey = QStringLiteral("recent/setups");

void Store(const QStringList& files)
{
    QSettings().setValue(kRecentKey, files);
}

} // namespace

QStringList RecentSetups()
{
    return QSettings().value(kRecentKey).toStringList();
}

void RememberSetup(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList files = RecentSetups();
    // Removed before it is prepended, so b remembered in a, b, c gives b, a, c.
    files.removeAll(absolute);
    files.prepend(absolute);
    Store(files.mid(0, kMaxRecentSetups));
}

void ForgetSetup(const QString& path)
{
    QStringList files = RecentSetups();
    files.removeAll(QFileInfo(path).absoluteFilePath());
    Store(files);
}

void ForgetAllSetups()
{
    Store({});
}

} // namespace quorrin
