#pragma once

#include <QCoreApplication>
#include <QString>

namespace quorrin {

// A text of the program's meant for the user, in the interface's language
// where the catalogue has it (TLang installs it as Qt's translator); its
// English text is its catalogue key. The command line installs none and
// speaks English.
inline QString Words(const char* english)
{
    return QCoreApplication::translate("Quorrin", english);
}

} // namespace quorrin
