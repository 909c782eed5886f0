/*
 * Completes a chosen file name with a default extension: "mesures" becomes "mesures.dat".
 */
#include "core/files/TransferFile.h"

#include <QFileInfo>

namespace kavorn {

QString withDatExtension(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + QStringLiteral(".dat");
}

}  // namespace kavorn
