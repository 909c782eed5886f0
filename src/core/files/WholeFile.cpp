#include "core/files/WholeFile.h"

#include "core/files/FileError.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace kavorn {

// Passes the writes on to the file and keeps the reason of the first one that
// fails, before a later write or the closing can overwrite it.
class WholeFile::Recorder : public QIODevice {
public:
    explicit Recorder(QFileDevice& file) : m_file(file) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }

    const QString& failure() const { return m_failure; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        if (!m_failure.isEmpty())
            return -1;
        if (m_file.write(data, size) == size)
            return size;
        m_failure = frenchFileReason(m_file.error() == QFileDevice::NoError ? QFileDevice::WriteError : m_file.error(),
                                     m_file.errorString());
        setErrorString(m_failure);
        return -1;
    }

private:
    QFileDevice& m_file;
    QString m_failure;
};

WholeFile::WholeFile(QString path) : m_path(std::move(path))
{
}

WholeFile::~WholeFile()
{
    m_recorder.reset();
    if (auto* saved = qobject_cast<QSaveFile*>(m_file.get()); saved && saved->isOpen())
        saved->cancelWriting();
}

Result<> WholeFile::fail(const QString& message)
{
    if (auto* saved = qobject_cast<QSaveFile*>(m_file.get()); saved && saved->isOpen())
        saved->cancelWriting();
    m_recorder.reset();
    m_file.reset();
    return failure(message);
}

Result<> WholeFile::open()
{
    if (m_path.isEmpty())
        return failure(QStringLiteral("Aucun nom de fichier n'a été donné."));
    const QFileInfo target(m_path);
    if (target.isDir())
        return failure(
            fileErrorMessage(FileAction::Create, m_path, QStringLiteral("c'est un dossier, pas un fichier")));
    // A device or a pipe has no folder of its own to hold a temporary file:
    // replacing it would put a plain file in the place of /dev/stdout.
    if (target.exists() && !target.isFile())
        m_file = std::make_unique<QFile>(m_path);
    else
        m_file = std::make_unique<QSaveFile>(m_path);
    if (!m_file->open(QIODevice::WriteOnly)) {
        const QString reason = frenchFileReason(*m_file);
        m_file.reset();
        return failure(fileErrorMessage(FileAction::Create, m_path, reason));
    }
    m_recorder = std::make_unique<Recorder>(*m_file);
    return {};
}

QIODevice& WholeFile::device()
{
    return *m_recorder;
}

Result<> WholeFile::commit()
{
    if (!m_file || !m_recorder)
        return failure(fileErrorMessage(FileAction::Write, m_path, QStringLiteral("le fichier n'est pas ouvert")));
    if (!m_recorder->failure().isEmpty())
        return fail(fileErrorMessage(FileAction::Write, m_path, m_recorder->failure()));
    // A full disk often shows only when the last bytes leave the buffer.
    if (!m_file->flush())
        return fail(fileErrorMessage(FileAction::Write, m_path, *m_file));
    if (auto* saved = qobject_cast<QSaveFile*>(m_file.get())) {
        if (!saved->commit())
            return fail(fileErrorMessage(FileAction::Close, m_path, *saved));
    } else {
        m_file->close();
        if (m_file->error() != QFileDevice::NoError)
            return fail(fileErrorMessage(FileAction::Close, m_path, *m_file));
    }
    m_recorder.reset();
    m_file.reset();
    return {};
}

Result<> writeWholeFile(const QString& path, QByteArrayView bytes)
{
    WholeFile file(path);
    if (Result<> opened = file.open(); !opened)
        return opened;
    QIODevice& out = file.device();
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = out.write(bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += n;
    }
    // A refused write was kept by the device: commit() gives it back.
    return file.commit();
}

}  // namespace kavorn
