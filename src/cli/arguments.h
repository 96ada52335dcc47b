#pragma once

#include "option_values.h"

#include <QString>
#include <QStringList>

namespace quorrin {

// The options of arguments (arguments[0] is the program). Throws SplashError (ErrorKind::Usage).
Options ParseArguments(const QStringList& arguments);

// The usage that --help prints.
QString CommandLineUsage();

} // namespace quorrin
