#pragma once

#include "export_request.h"

#include <QString>
#include <QStringList>

namespace quorrin {

// The settings the arguments give, as text (arguments[0] is the program).
// Throws SplashError (ErrorKind::Usage).
SettingTexts ParseArguments(const QStringList& arguments);

// The usage that --help prints.
QString CommandLineUsage();

} // namespace quorrin
