#pragma once

#include <QStringList>

namespace quorrin {

// The setup files opened or saved last, newest first, remembered between
// runs (QSettings).
QStringList RecentSetups();
// Puts path first; the list keeps kMaxRecentSetups.
void RememberSetup(const QString& path);
// Takes path off the list: a file that is gone or cannot be read.
void ForgetSetup(const QString& path);
void ForgetAllSetups();

inline constexpr int kMaxRecentSetups = 8;

} // namespace quorrin
