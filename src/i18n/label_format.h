#pragma once

#include <QString>

namespace quorrin {

// Fills a label format with one number, as the catalogue's formats are
// written: "%%" is a percent sign and "%[-][width][.precision]f" the value in
// fixed notation (two decimals when no precision is given), written with the
// given decimal separator. Any other "%" sequence is kept as it stands.
QString FormatLabel(const QString& format, double value, const QString& decimalSeparator);

} // namespace quorrin
