#pragma once
// Writing the received memory image to its raw data file. The file is written
// whole through a temporary file that replaces the target only once every
// byte is on disk, so a failed write never leaves a truncated file in place of
// an older one.

#include "core/base/Result.h"

#include <QByteArray>
#include <QString>

namespace kavorn {

Result<> writeTransferFile(const QString& path, const QByteArray& bytes);

// Adds ".dat" to a chosen name that has no extension.
QString withDatExtension(const QString& path);

}  // namespace kavorn
