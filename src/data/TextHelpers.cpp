/*
 * Pads text with leading zeros: "7" at width 3 gives "007".
 */
#include "data/TextHelpers.h"

namespace kavorn {

QString ZeroPad(const QString& text, int width)
{
    if (text.size() >= width)
        return text;
    return QString(width - text.size(), QLatin1Char('0')) + text;
}

}  // namespace kavorn
