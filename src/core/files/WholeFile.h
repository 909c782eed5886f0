#pragma once
// A file written whole or not at all. The bytes go to a temporary file beside
// it, which takes the file's name only once every byte is on disk: a write,
// flush or close that fails leaves any earlier file as it was and nothing of
// the new one. A name that is a device or a pipe (/dev/stdout) is written
// directly, every write still checked. Failures are French sentences that
// name the file; the step that failed and its reason stay readable for
// sentences worded otherwise (the raw data file's below).

#include "core/base/Result.h"

#include <QByteArrayView>
#include <QFileDevice>
#include <QString>

#include <memory>
#include <optional>

class QFileDevice;
class QIODevice;

namespace kavorn {

class WholeFile {
public:
    // What failed last, and why as a clause ("il n'y a plus de place sur le disque").
    enum class Step { None, Open, Write, Flush, Commit };
    struct Trouble {
        Step step = Step::None;
        QFileDevice::FileError error = QFileDevice::NoError;
        QString reason;
    };

    explicit WholeFile(QString path);
    ~WholeFile();  // gives up the temporary file unless committed
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    Result<> open();
    // Where the bytes go once open. The first write that fails is kept and
    // the writes after it are refused.
    QIODevice& device();
    // Pushes the last bytes out and puts the file in its place.
    Result<> commit();

    const QString& path() const { return m_path; }
    const Trouble& trouble() const { return m_trouble; }

private:
    class Recorder;

    Result<> fail(Trouble trouble, const QString& message);

    QString m_path;
    Trouble m_trouble;
    std::unique_ptr<QFileDevice> m_file;
    std::unique_ptr<Recorder> m_recorder;
};

// Writes `bytes` as the whole content of `path`, as above.
Result<> writeWholeFile(const QString& path, QByteArrayView bytes);

// Writes the received memory image (or the bytes outside its packets) as
// the raw data file `path`, whole or not at all, as above. Its reason is
// "Le fichier « mesures.dat » n'a pas été écrit : " and what went wrong.
Result<> writeTransferFile(const QString& path, QByteArrayView bytes);
// What went wrong, as the clause that ends that sentence ("le fichier ne
// peut pas être créé (...)"), for a sentence that tells it about other
// bytes; nothing when the file was written.
std::optional<QString> transferFileProblem(const QString& path, QByteArrayView bytes);
// "Le fichier « mesures.dat » n'a pas été écrit : " then `problem`.
QString transferFileNotWritten(const QString& path, const QString& problem);

}  // namespace kavorn
