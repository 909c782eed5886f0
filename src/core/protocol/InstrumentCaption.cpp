/*
 * Builds the French caption naming an instrument by its number.
 */
#include "core/protocol/InstrumentCaption.h"

namespace kavorn {

QString instrumentCaption(qint32 instrumentNumber)
{
    return QStringLiteral("Photomètre n°") + QString::number(instrumentNumber);
}

}  // namespace kavorn
