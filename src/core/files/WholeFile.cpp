/*
 * Writes a file through a QSaveFile, or directly when the name is a device or a pipe, and words
 * the failures in French. open() picks the kind of file and sets the Recorder in front of it, the
 * caller writes through device(), and commit() asks the Recorder for a failure, flushes, then
 * finishes the file. Errors of the file itself go through fail(), which stores the Trouble and
 * drops both objects, so nothing more can be written without a new open(). transferFileProblem()
 * reads that Trouble to choose its own wording.
 */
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
    // Unbuffered, so each write reaches writeData() at once and failure() is up to date when
    // commit() reads it.
    explicit Recorder(QFileDevice& file) : m_file(file) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }

    const QString& failure() const { return m_failure; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        if (!m_failure.isEmpty())
            return -1;
        // A short write counts as failed: 60 of 100 bytes taken gives -1, not 60.
        if (m_file.write(data, size) == size)
            return size;
        // A short write may leave the error at NoError; WriteError then stands in so that the
        // reason still names a failure.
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
    // The Recorder holds a reference to *m_file, so it goes first.
    m_recorder.reset();
    if (auto* saved = qobject_cast<QSaveFile*>(m_file.get()); saved && saved->isOpen())
        saved->cancelWriting();
}

// Callers pass texts and error codes already read from m_file, since both objects are gone on
// return.
Result<> WholeFile::fail(Trouble trouble, const QString& message)
{
    m_trouble = std::move(trouble);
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
        return fail({Step::Open, m_file->error(), reason}, fileErrorMessage(FileAction::Create, m_path, reason));
    }
    // Made only after a successful opening, so a non-null m_recorder means that device() may be
    // used.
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
    // `reason` refers into the Recorder that fail() destroys; both arguments are built from it
    // before the call.
    if (const QString& reason = m_recorder->failure(); !reason.isEmpty())
        return fail({Step::Write, m_file->error(), reason}, fileErrorMessage(FileAction::Write, m_path, reason));
    // A full disk often shows only when the last bytes leave the buffer.
    if (!m_file->flush()) {
        const QString reason = frenchFileReason(*m_file);
        return fail({Step::Flush, m_file->error(), reason}, fileErrorMessage(FileAction::Write, m_path, reason));
    }
    // Here the temporary file takes the target's name; a plain file has no such step and is
    // checked for a late error after closing.
    if (auto* saved = qobject_cast<QSaveFile*>(m_file.get())) {
        if (!saved->commit()) {
            const QString reason = frenchFileReason(*saved);
            return fail({Step::Commit, saved->error(), reason}, fileErrorMessage(FileAction::Close, m_path, reason));
        }
    } else {
        m_file->close();
        if (m_file->error() != QFileDevice::NoError) {
            const QString reason = frenchFileReason(*m_file);
            return fail({Step::Commit, m_file->error(), reason}, fileErrorMessage(FileAction::Close, m_path, reason));
        }
    }
    m_recorder.reset();
    m_file.reset();
    return {};
}

namespace {

// Writes every byte it is given through `file`'s device, then commits.
Result<> writeThrough(WholeFile& file, QByteArrayView bytes)
{
    if (Result<> opened = file.open(); !opened)
        return opened;
    QIODevice& out = file.device();
    qint64 done = 0;
    // Empty `bytes` skip the loop and still commit an empty file.
    while (done < bytes.size()) {
        const qint64 n = out.write(bytes.data() + done, bytes.size() - done);
        // Leaves on 0 as well as on -1, or a device that takes nothing would keep the loop
        // running.
        if (n <= 0)
            break;
        done += n;
    }
    return file.commit();
}

}  // namespace

Result<> writeWholeFile(const QString& path, QByteArrayView bytes)
{
    WholeFile file(path);
    // A refused write is kept by the device: commit() gives it back.
    return writeThrough(file, bytes);
}

std::optional<QString> transferFileProblem(const QString& path, QByteArrayView bytes)
{
    // open() refuses an empty name or a folder without setting a Trouble, so both are caught here,
    // or they would get the wording of Step::None below.
    if (path.isEmpty())
        return QStringLiteral("aucun nom de fichier n'a été choisi");
    if (QFileInfo(path).isDir())
        return QStringLiteral("ce nom est celui d'un dossier");
    WholeFile file(path);
    if (writeThrough(file, bytes))
        return std::nullopt;
    const WholeFile::Trouble& trouble = file.trouble();
    QString what;
    switch (trouble.step) {
        case WholeFile::Step::Open:
            what = trouble.error == QFileDevice::PermissionsError
                       ? QStringLiteral("accès refusé au dossier ou au fichier")
                       : QStringLiteral("le fichier ne peut pas être créé");
            break;
        case WholeFile::Step::Write:
            what = QStringLiteral("l'écriture a échoué (disque plein ?)");
            break;
        case WholeFile::Step::None:
        case WholeFile::Step::Flush:
        case WholeFile::Step::Commit:
            // The last bytes leave the buffer as the file is put in place.
            what = QStringLiteral("le fichier n'a pas pu être enregistré à sa place");
            break;
    }
    return what + QStringLiteral(" (") + trouble.reason + QStringLiteral(")");
}

Result<> writeTransferFile(const QString& path, QByteArrayView bytes)
{
    const std::optional<QString> problem = transferFileProblem(path, bytes);
    if (!problem)
        return {};
    return failure(transferFileNotWritten(path, *problem));
}

QString transferFileNotWritten(const QString& path, const QString& problem)
{
    // The two-argument arg() fills both places in one pass, so a "%2" inside the path stays as it
    // is.
    return QStringLiteral("Le fichier « %1 » n'a pas été écrit : %2.")
        .arg(path.isEmpty() ? QStringLiteral("(aucun)") : shownPath(path), problem);
}

}  // namespace kavorn
