#pragma once
// How the instrument is named to the user, from its number.

#include <QString>
#include <QtGlobal>

namespace kavorn {

// "Photomètre n°7": the number in decimal, no leading zeros.
QString instrumentCaption(qint32 instrumentNumber);

}  // namespace kavorn
