#include "core/files/LiveLog.h"

#include "core/files/FileError.h"

#include <QDir>

namespace kavorn {

namespace {

bool writeAll(QFile& file, const QByteArray& bytes)
{
    return file.write(bytes) == bytes.size();
}

}  // namespace

void LiveLog::forget()
{
    if (m_file.isOpen())
        m_file.close();
    m_open = false;
    m_fileName.clear();
}

Failure LiveLog::stopAfterWriteFailure()
{
    const QString name = QDir::toNativeSeparators(m_fileName);
    const QString reason = frenchFileReason(m_file);
    forget();
    // What follows (the window plots on, the command line stops) is the
    // caller's to say.
    return failure(QStringLiteral("L'écriture dans le fichier d'acquisition « %1 » a échoué (%2).").arg(name, reason));
}

Result<> LiveLog::open(const QString& path)
{
    // The log still open loses its last lines if its close fails: that is
    // told along with whatever the new opening gives.
    const Result<> previous = close();
    const auto withPrevious = [&previous](const Failure& failed) {
        return previous ? failed : failure(previous.reason() + QLatin1Char('\n') + failed.reason);
    };

    if (path.isEmpty())
        return withPrevious(failure(QStringLiteral("Aucun nom de fichier d'acquisition n'a été donné.")));

    m_file.setFileName(path);
    m_file.unsetError();
    // Binary mode: the lines carry their own CR LF on every platform.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        const QString reason = frenchFileReason(m_file);
        return withPrevious(failure(QStringLiteral("Impossible d'ouvrir le fichier d'acquisition « %1 » : %2")
                                        .arg(QDir::toNativeSeparators(path), reason)));
    }
    m_fileName = path;
    if (!writeAll(m_file, liveLogHeaderLine()) || !m_file.flush())
        return withPrevious(stopAfterWriteFailure());
    m_open = true;
    return previous;
}

Result<> LiveLog::append(const AcquisitionReading& reading)
{
    if (!m_open)
        return {};
    char line[MaxReadingLineSize];
    const int size = writeLiveLogReadingLine(reading, line);
    if (m_file.write(line, size) != size)
        return stopAfterWriteFailure();
    return {};
}

Result<> LiveLog::flush()
{
    if (!m_open)
        return {};
    if (!m_file.flush())
        return stopAfterWriteFailure();
    return {};
}

Result<> LiveLog::close()
{
    if (!m_file.isOpen()) {
        forget();
        return {};
    }
    // The last lines wait in the buffer: both their write and the closing
    // itself (which some file systems only check then) must succeed.
    m_file.unsetError();
    bool written = m_file.flush();
    QString reason = frenchFileReason(m_file);
    if (written) {
        m_file.close();
        written = m_file.error() == QFileDevice::NoError;
        reason = frenchFileReason(m_file);
    }
    const QString name = QDir::toNativeSeparators(m_fileName);
    forget();
    if (written)
        return {};
    return failure(QStringLiteral("La fermeture du fichier d'acquisition « %1 » a échoué (%2) : "
                                  "les dernières mesures n'ont peut-être pas été enregistrées.")
                       .arg(name, reason));
}

}  // namespace kavorn
