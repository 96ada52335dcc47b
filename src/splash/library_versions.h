#pragma once

#include <QString>

namespace quorrin {

// The libraries the engine runs on, with their versions, for a bug report:
// "Qt 6.4.2, libdeflate 1.14, libjpeg-turbo 2.1.5, OpenJPEG 2.5.0". Qt's
// and OpenJPEG's are those loaded; the others', built in.
QString LibraryVersions();

} // namespace quorrin
