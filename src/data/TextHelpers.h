#pragma once
// Small text helpers shared by the conversion, the configuration command and
// the report file.

#include <QString>

namespace kavorn {

// Left-pads a decimal text with "0" to `width` characters; never truncates.
QString ZeroPad(const QString& text, int width);

}  // namespace kavorn
