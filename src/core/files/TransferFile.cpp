#include "core/files/TransferFile.h"

#include "core/files/FileError.h"

#include <QFileInfo>
#include <QSaveFile>

namespace kavorn {

namespace {

QString explained(const QString& what, const QFileDevice& file)
{
    return what + QStringLiteral(" (") + frenchFileReason(file) + QStringLiteral(")");
}

}  // namespace

Result<> writeTransferFile(const QString& path, const QByteArray& bytes)
{
    if (path.isEmpty())
        return failure(QStringLiteral("aucun nom de fichier n'a été choisi"));
    if (QFileInfo(path).isDir())
        return failure(QStringLiteral("ce nom est celui d'un dossier"));

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        const QString what = file.error() == QFileDevice::PermissionsError
                                 ? QStringLiteral("accès refusé au dossier ou au fichier")
                                 : QStringLiteral("le fichier ne peut pas être créé");
        return failure(explained(what, file));
    }
    if (file.write(bytes) != bytes.size()) {
        Result<> failed = failure(explained(QStringLiteral("l'écriture a échoué (disque plein ?)"), file));
        file.cancelWriting();
        return failed;
    }
    if (!file.commit())
        return failure(explained(QStringLiteral("le fichier n'a pas pu être enregistré à sa place"), file));
    return {};
}

QString withDatExtension(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + QStringLiteral(".dat");
}

}  // namespace kavorn
