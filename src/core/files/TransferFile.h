#pragma once
// The name of the raw data file a transfer writes (written through
// writeTransferFile, core/files/WholeFile.h).

#include <QString>

namespace kavorn {

// Adds ".dat" to a chosen name that has no extension.
QString withDatExtension(const QString& path);

}  // namespace kavorn
