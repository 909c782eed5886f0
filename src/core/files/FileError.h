#pragma once
// The one place where a failed file operation becomes French for the user.
// Qt and the system word their errors in English ("No space left on device",
// "Read-only file system", "Unknown error"): the window and the command-line
// programs show them through here, always with the file named.

#include <QFileDevice>
#include <QString>

#include <system_error>

namespace kavorn {

// What was being done to the file when it failed.
enum class FileAction {
    Open,    // opening to read
    Create,  // opening to write
    Read,
    Write,
    Close,  // the last bytes pushed out and the file closed or put in place
    Rename,
    Remove,
};

// The reason, in French, as a clause that ends a sentence ("il n'y a plus de
// place sur le disque"). Known system errors are translated; a text nobody
// foresaw is kept as the system gave it, after a French lead-in.
QString frenchFileReason(QFileDevice::FileError error, const QString& systemText);
QString frenchFileReason(const QFileDevice& file);
// From an error code of the standard library (std::filesystem, errno).
QString frenchFileReason(const std::error_code& error);

// A whole sentence naming the file:
// "Impossible d'écrire le fichier « /mesures/nuit.csv » : il n'y a plus de place sur le disque."
QString fileErrorMessage(FileAction action, const QString& path, const QString& reason);
QString fileErrorMessage(FileAction action, const QString& path, const QFileDevice& file);

// A path as the user's system writes it, for messages.
QString shownPath(const QString& path);

}  // namespace kavorn
