#pragma once
// A file written whole or not at all. The bytes go to a temporary file beside
// it, which takes the file's name only once every byte is on disk: a write,
// flush or close that fails leaves any earlier file as it was and nothing of
// the new one. A name that is a device or a pipe (/dev/stdout) is written
// directly, every write still checked. Failures are French sentences that
// name the file.

#include "core/base/Result.h"

#include <QByteArrayView>
#include <QString>

#include <memory>

class QFileDevice;
class QIODevice;

namespace kavorn {

class WholeFile {
public:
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

private:
    class Recorder;

    Result<> fail(const QString& message);

    QString m_path;
    std::unique_ptr<QFileDevice> m_file;
    std::unique_ptr<Recorder> m_recorder;
};

// Writes `bytes` as the whole content of `path`, as above.
Result<> writeWholeFile(const QString& path, QByteArrayView bytes);

}  // namespace kavorn
