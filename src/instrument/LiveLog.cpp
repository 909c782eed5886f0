/*
 * Appends readings to a text file through a QFile held in the shared state. Opening writes the
 * header, each reading adds a line to the file's buffer, and a flush pushes that buffer out.
 * LiveLogOpen is set only once the header is out, and it gates both appending and flushing. A
 * failed write or flush ends in ForgetLog, so later readings are skipped without a message until a
 * log is opened again.
 */
#include "instrument/LiveLog.h"

#include <QDir>

namespace kavorn {

namespace {

void ForgetLog(SharedState& state)
{
    if (state.LiveLogFile.isOpen())
        state.LiveLogFile.close();
    state.LiveLogOpen = false;
    state.LiveLogFileName.clear();
}

// Stops the log after a failed write and says why.
QString StopAfterWriteFailure(SharedState& state)
{
    // Name and reason are copied before ForgetLog, which clears the name and closes the file;
    // closing can reset the error text.
    const QString name = QDir::toNativeSeparators(state.LiveLogFileName);
    const QString reason = state.LiveLogFile.errorString();
    ForgetLog(state);
    return QStringLiteral("L'écriture dans le fichier d'acquisition « %1 » a échoué (%2). "
                          "L'enregistrement dans le fichier est arrêté ; les mesures restent "
                          "affichées sur le graphique.")
        .arg(name, reason);
}

bool WriteAll(QFile& file, const QByteArray& bytes)
{
    // A short count fails, and so does the -1 that write() returns on error.
    return file.write(bytes) == bytes.size();
}

}  // namespace

QString OpenLiveLog(SharedState& state, const QString& path)
{
    // A failure while closing the old log is returned only if the new one opens; otherwise the
    // newer message replaces it.
    QString previousError;
    if (state.LiveLogFile.isOpen() || state.LiveLogOpen)
        previousError = CloseLiveLog(state);

    state.LiveLogOpen = false;
    state.LiveLogFileName.clear();
    if (path.isEmpty())
        return QStringLiteral("Aucun nom de fichier d'acquisition n'a été donné.");

    state.LiveLogFile.setFileName(path);
    state.LiveLogFile.unsetError();
    // Binary mode: the lines carry their own CR LF on every platform.
    if (!state.LiveLogFile.open(QIODevice::WriteOnly | QIODevice::Append)) {
        const QString reason = state.LiveLogFile.errorString();
        return QStringLiteral("Impossible d'ouvrir le fichier d'acquisition « %1 » : %2")
            .arg(QDir::toNativeSeparators(path), reason);
    }
    state.LiveLogFileName = path;
    // Flushing now makes a disk that refuses the write show up on opening, not some readings
    // later.
    if (!WriteAll(state.LiveLogFile, LiveLogHeaderLine()) || !state.LiveLogFile.flush())
        return StopAfterWriteFailure(state);
    state.LiveLogOpen = true;
    return previousError;
}

QString AppendLiveLogReading(SharedState& state, const AcquisitionReading& reading)
{
    if (!state.LiveLogOpen)
        return {};
    if (!WriteAll(state.LiveLogFile, LiveLogReadingLine(reading)))
        return StopAfterWriteFailure(state);
    return {};
}

QString FlushLiveLog(SharedState& state)
{
    if (!state.LiveLogOpen)
        return {};
    if (!state.LiveLogFile.flush())
        return StopAfterWriteFailure(state);
    return {};
}

QString CloseLiveLog(SharedState& state)
{
    QString error;
    if (state.LiveLogFile.isOpen()) {
        // QFile::close() ignores errors from its own flush, so flushing first is what reveals that
        // the last lines were lost.
        if (!state.LiveLogFile.flush()) {
            error = QStringLiteral("La fermeture du fichier d'acquisition « %1 » a échoué (%2) : "
                                   "les dernières mesures n'ont peut-être pas été enregistrées.")
                        .arg(QDir::toNativeSeparators(state.LiveLogFileName),
                             state.LiveLogFile.errorString());
        }
    }
    ForgetLog(state);
    return error;
}

}  // namespace kavorn
