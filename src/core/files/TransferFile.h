#pragma once
// Writing the received memory image to its raw data file. The file is written
// whole through a temporary file that replaces the target only once every
// byte is on disk, so a failed write never leaves a truncated file in place of
// an older one.

#include <QByteArray>
#include <QString>

namespace kavorn {

struct TransferWriteResult {
    bool ok = false;
    QString reason;  // French, for the user, when !ok
};

TransferWriteResult writeTransferFile(const QString& path, const QByteArray& bytes);

// Adds ".dat" to a chosen name that has no extension.
QString withDatExtension(const QString& path);

}  // namespace kavorn
