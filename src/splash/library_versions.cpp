/*
 * Puts the version texts of four libraries into one line.
 */
#include "library_versions.h"

#include <QtGlobal>

#include <cstdio>
#include <jconfig.h>
#include <libdeflate.h>
#include <openjpeg.h>

#define QUORRIN_STRING(x) #x
// The extra step expands x first; QUORRIN_STRING alone would give the macro's name as text.
#define QUORRIN_EXPANDED_STRING(x) QUORRIN_STRING(x)

namespace quorrin {

QString LibraryVersions()
{
    return QStringLiteral("Qt %1, libdeflate %2, libjpeg-turbo %3, OpenJPEG %4")
        .arg(QString::fromLatin1(qVersion()), QStringLiteral(LIBDEFLATE_VERSION_STRING),
             QStringLiteral(QUORRIN_EXPANDED_STRING(LIBJPEG_TURBO_VERSION)), QString::fromLatin1(opj_version()));
}

} // namespace quorrin
