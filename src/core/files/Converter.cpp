#include "core/files/Converter.h"

#include "core/files/CsvFormat.h"
#include "core/files/RawFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <memory>

namespace kavorn {

namespace {

// Lines are gathered in a buffer small enough to stay in the processor's
// cache while the system copies it out: larger buffers measured slower.
constexpr qint64 OutputBufferSize = 1 << 16;

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString quoted(const QString& path)
{
    return QStringLiteral("« %1 »").arg(shown(path));
}

QString countsText(const ConversionResult& r)
{
    return QStringLiteral("%1 séquence(s), %2 mesure(s)").arg(r.sequences).arg(r.measures);
}

// Collects output lines and hands them to the device a block at a
// time. The caller formats into [start(), limit() + MaxHeaderLinesSize) with
// a pointer of its own and flushes once it passes limit().
class BlockWriter {
public:
    explicit BlockWriter(QIODevice& out) : m_out(out), m_buffer(new char[size_t(OutputBufferSize + MaxHeaderLinesSize)])
    {
    }

    char* start() { return m_buffer.get(); }
    const char* limit() const { return m_buffer.get() + OutputBufferSize; }

    // Writes the bytes from start() to `end`.
    bool flush(const char* end)
    {
        const qint64 size = end - m_buffer.get();
        qint64 done = 0;
        while (done < size) {
            const qint64 n = m_out.write(m_buffer.get() + done, size - done);
            if (n <= 0)
                return false;
            done += n;
        }
        m_written += size;
        return true;
    }

    qint64 written() const { return m_written; }

private:
    QIODevice& m_out;
    std::unique_ptr<char[]> m_buffer;
    qint64 m_written = 0;
};

}  // namespace

ConversionResult convertRawToCsv(QIODevice& in, QIODevice& out, const ConversionOptions& options)
{
    ConversionResult r;
    const qint64 blockSize = std::max<qint64>(options.blockSize, 1);
    const qint64 total = in.isSequential() ? 0 : std::max<qint64>(in.size() - in.pos(), 0);
    r.rawSize = total;

    // A block read is appended to the few bytes of an incomplete slot or
    // header left over from the previous block (fewer than 42).
    const std::unique_ptr<char[]> buffer(new char[size_t(blockSize + SequenceHeaderSize)]);
    char* const input = buffer.get();
    qint64 carried = 0;
    qint64 consumedTotal = 0;  // raw bytes turned into complete lines
    BlockWriter writer(out);
    char* o = writer.start();
    const char* const flushAt = writer.limit();

    for (;;) {
        if (options.cancel && options.cancel->load(std::memory_order_relaxed)) {
            r.status = ConversionStatus::Cancelled;
            break;
        }
        const qint64 n = in.read(input + carried, blockSize);
        if (n < 0) {
            r.status = ConversionStatus::ReadFailed;
            break;
        }

        const char* p = input;
        const char* const end = p + carried + n;
        while (end - p >= SlotSize) {
            if (isSequenceMarker(p)) {
                if (end - p < SequenceHeaderSize)
                    break;  // the rest of the header comes with the next block
                o = writeHeaderLines(o, SequenceHeader::decode(p));
                p += SequenceHeaderSize;
                ++r.sequences;
            } else {
                o = writeDataLine(o, decodeSlot(p));
                p += SlotSize;
                ++r.measures;
            }
            if (o >= flushAt) {
                if (!writer.flush(o)) {
                    r.status = ConversionStatus::WriteFailed;
                    break;
                }
                o = writer.start();
            }
        }
        if (r.status == ConversionStatus::WriteFailed)
            break;

        const qint64 consumed = p - input;
        consumedTotal += consumed;
        carried = (carried + n) - consumed;
        std::memmove(input, p, size_t(carried));
        if (options.progress)
            options.progress(consumedTotal + carried, total);

        if (n == 0) {
            if (carried > 0) {
                r.status = ConversionStatus::Truncated;
                r.damageOffset = consumedTotal;
                r.damageInHeader = carried >= 3 && isSequenceMarker(input);
            }
            break;
        }
    }

    if (r.status != ConversionStatus::WriteFailed && !writer.flush(o))
        r.status = ConversionStatus::WriteFailed;
    r.bytesRead = consumedTotal;
    r.bytesWritten = writer.written();
    return r;
}

QString notARawFileReason(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isFile())
        return QString();
    if (info.isDir())
        return QStringLiteral("%1 est un dossier, pas un fichier de données brutes.").arg(quoted(path));
    return QStringLiteral(
               "%1 n'est pas un fichier ordinaire (périphérique, tube nommé ou socket) : ce n'est pas "
               "un fichier de données brutes.")
        .arg(quoted(path));
}

bool isSameFile(const QString& a, const QString& b)
{
    const QFileInfo first(a);
    const QFileInfo second(b);
    if (!first.exists() || !second.exists())
        return false;
#ifdef Q_OS_WIN
    constexpr Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
    return first.canonicalFilePath().compare(second.canonicalFilePath(), cs) == 0;
}

ConversionResult convertFile(QFile& raw, const QString& csvPath, const ConversionOptions& options)
{
    ConversionResult r;
    const QString rawPath = raw.fileName();
    r.rawSize = raw.size();

    if (isSameFile(rawPath, csvPath)) {
        r.status = ConversionStatus::SameFile;
        r.message = QStringLiteral(
                        "Le fichier CSV %1 serait le fichier de données brutes lui-même : "
                        "la conversion est refusée pour ne pas l'effacer. Renommez le fichier "
                        "de données brutes (par exemple avec l'extension .dat) puis recommencez.")
                        .arg(quoted(csvPath));
        return r;
    }
    if (!raw.seek(0)) {
        r.status = ConversionStatus::ReadFailed;
        r.message = QStringLiteral("Impossible de lire le fichier de données brutes %1 : %2")
                        .arg(quoted(rawPath), raw.errorString());
        return r;
    }

    QFile out(csvPath);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        r.status = ConversionStatus::OutputOpenFailed;
        r.message =
            QStringLiteral("Impossible de créer le fichier CSV %1 : %2").arg(quoted(csvPath), out.errorString());
        return r;
    }

    r = convertRawToCsv(raw, out, options);
    // Closing forgets the error of a failed write: keep its reason first.
    QString writeError = r.status == ConversionStatus::WriteFailed ? out.errorString() : QString();
    out.close();
    if (r.csvWritten() && out.error() != QFileDevice::NoError) {
        r.status = ConversionStatus::WriteFailed;
        writeError = out.errorString();
    }

    switch (r.status) {
        case ConversionStatus::Done:
            r.outputPath = csvPath;
            break;
        case ConversionStatus::Truncated:
            r.outputPath = csvPath;
            r.message =
                (r.damageInHeader ? QStringLiteral("Le fichier de données brutes %1 est endommagé : il se termine au "
                                                   "milieu d'un en-tête de séquence qui commence à l'octet %2 "
                                                   "(en comptant depuis 0) ; il manque %3 octet(s) sur %4.")
                                  : QStringLiteral("Le fichier de données brutes %1 est endommagé : il se termine au "
                                                   "milieu d'un enregistrement qui commence à l'octet %2 "
                                                   "(en comptant depuis 0) ; il manque %3 octet(s) sur %4."))
                    .arg(quoted(rawPath))
                    .arg(r.damageOffset)
                    .arg((r.damageInHeader ? SequenceHeaderSize : SlotSize) - (r.rawSize - r.damageOffset))
                    .arg(r.damageInHeader ? SequenceHeaderSize : SlotSize)
                + QStringLiteral("\nLes lignes complètes qui précèdent ont été écrites dans %1 (%2).")
                      .arg(quoted(csvPath), countsText(r));
            break;
        case ConversionStatus::ReadFailed:
            out.remove();
            r.message = QStringLiteral(
                            "La lecture du fichier de données brutes %1 a échoué après %2 "
                            "octets : %3. Le fichier CSV incomplet a été supprimé.")
                            .arg(quoted(rawPath))
                            .arg(r.bytesRead)
                            .arg(raw.errorString());
            break;
        case ConversionStatus::WriteFailed:
            r.message = QStringLiteral(
                            "L'écriture du fichier CSV %1 a échoué (%2). Le fichier CSV "
                            "incomplet a été supprimé ; le fichier de données brutes "
                            "n'a pas été modifié.")
                            .arg(quoted(csvPath), writeError);
            out.remove();
            break;
        case ConversionStatus::Cancelled:
            out.remove();
            r.message = QStringLiteral(
                            "La conversion de %1 a été interrompue ; le fichier CSV "
                            "incomplet a été supprimé.")
                            .arg(quoted(rawPath));
            break;
        case ConversionStatus::SameFile:
        case ConversionStatus::InputOpenFailed:
        case ConversionStatus::OutputOpenFailed:
            break;
    }
    return r;
}

ConversionResult convertFile(const QString& rawPath, const QString& csvPath, const ConversionOptions& options)
{
    const QString notRaw = notARawFileReason(rawPath);
    if (!notRaw.isEmpty()) {
        ConversionResult r;
        r.status = ConversionStatus::InputOpenFailed;
        r.message = notRaw;
        return r;
    }
    QFile raw(rawPath);
    if (!raw.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        ConversionResult r;
        r.status = ConversionStatus::InputOpenFailed;
        r.message = QStringLiteral("Impossible d'ouvrir le fichier de données brutes %1 : %2")
                        .arg(quoted(rawPath), raw.errorString());
        return r;
    }
    return convertFile(raw, csvPath, options);
}

}  // namespace kavorn
