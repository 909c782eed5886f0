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
    return QStringLiteral("%1 séquence(s), %2 mesure(s)").arg(r.Sequences).arg(r.Measures);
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

ConversionResult ConvertRawToCsv(QIODevice& in, QIODevice& out, const ConversionOptions& options)
{
    ConversionResult r;
    const qint64 blockSize = std::max<qint64>(options.BlockSize, 1);
    const qint64 total = in.isSequential() ? 0 : std::max<qint64>(in.size() - in.pos(), 0);
    r.RawSize = total;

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
        if (options.Cancel && options.Cancel->load(std::memory_order_relaxed)) {
            r.Status = ConversionStatus::Cancelled;
            break;
        }
        const qint64 n = in.read(input + carried, blockSize);
        if (n < 0) {
            r.Status = ConversionStatus::ReadFailed;
            break;
        }

        const char* p = input;
        const char* const end = p + carried + n;
        while (end - p >= SlotSize) {
            if (IsSequenceMarker(p)) {
                if (end - p < SequenceHeaderSize)
                    break;  // the rest of the header comes with the next block
                o = WriteHeaderLines(o, SequenceHeader::Decode(p));
                p += SequenceHeaderSize;
                ++r.Sequences;
            } else {
                o = WriteDataLine(o, DecodeSlot(p));
                p += SlotSize;
                ++r.Measures;
            }
            if (o >= flushAt) {
                if (!writer.flush(o)) {
                    r.Status = ConversionStatus::WriteFailed;
                    break;
                }
                o = writer.start();
            }
        }
        if (r.Status == ConversionStatus::WriteFailed)
            break;

        const qint64 consumed = p - input;
        consumedTotal += consumed;
        carried = (carried + n) - consumed;
        std::memmove(input, p, size_t(carried));
        if (options.Progress)
            options.Progress(consumedTotal + carried, total);

        if (n == 0) {
            if (carried > 0) {
                r.Status = ConversionStatus::Truncated;
                r.DamageOffset = consumedTotal;
                r.DamageInHeader = carried >= 3 && IsSequenceMarker(input);
            }
            break;
        }
    }

    if (r.Status != ConversionStatus::WriteFailed && !writer.flush(o))
        r.Status = ConversionStatus::WriteFailed;
    r.BytesRead = consumedTotal;
    r.BytesWritten = writer.written();
    return r;
}

QString NotARawFileReason(const QString& path)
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

bool IsSameFile(const QString& a, const QString& b)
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

ConversionResult ConvertFile(QFile& raw, const QString& csvPath, const ConversionOptions& options)
{
    ConversionResult r;
    const QString rawPath = raw.fileName();
    r.RawSize = raw.size();

    if (IsSameFile(rawPath, csvPath)) {
        r.Status = ConversionStatus::SameFile;
        r.Message = QStringLiteral(
                        "Le fichier CSV %1 serait le fichier de données brutes lui-même : "
                        "la conversion est refusée pour ne pas l'effacer. Renommez le fichier "
                        "de données brutes (par exemple avec l'extension .dat) puis recommencez.")
                        .arg(quoted(csvPath));
        return r;
    }
    if (!raw.seek(0)) {
        r.Status = ConversionStatus::ReadFailed;
        r.Message = QStringLiteral("Impossible de lire le fichier de données brutes %1 : %2")
                        .arg(quoted(rawPath), raw.errorString());
        return r;
    }

    QFile out(csvPath);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        r.Status = ConversionStatus::OutputOpenFailed;
        r.Message =
            QStringLiteral("Impossible de créer le fichier CSV %1 : %2").arg(quoted(csvPath), out.errorString());
        return r;
    }

    r = ConvertRawToCsv(raw, out, options);
    // Closing forgets the error of a failed write: keep its reason first.
    QString writeError = r.Status == ConversionStatus::WriteFailed ? out.errorString() : QString();
    out.close();
    if (r.csvWritten() && out.error() != QFileDevice::NoError) {
        r.Status = ConversionStatus::WriteFailed;
        writeError = out.errorString();
    }

    switch (r.Status) {
        case ConversionStatus::Done:
            r.OutputPath = csvPath;
            break;
        case ConversionStatus::Truncated:
            r.OutputPath = csvPath;
            r.Message =
                (r.DamageInHeader ? QStringLiteral("Le fichier de données brutes %1 est endommagé : il se termine au "
                                                   "milieu d'un en-tête de séquence qui commence à l'octet %2 "
                                                   "(en comptant depuis 0) ; il manque %3 octet(s) sur %4.")
                                  : QStringLiteral("Le fichier de données brutes %1 est endommagé : il se termine au "
                                                   "milieu d'un enregistrement qui commence à l'octet %2 "
                                                   "(en comptant depuis 0) ; il manque %3 octet(s) sur %4."))
                    .arg(quoted(rawPath))
                    .arg(r.DamageOffset)
                    .arg((r.DamageInHeader ? SequenceHeaderSize : SlotSize) - (r.RawSize - r.DamageOffset))
                    .arg(r.DamageInHeader ? SequenceHeaderSize : SlotSize)
                + QStringLiteral("\nLes lignes complètes qui précèdent ont été écrites dans %1 (%2).")
                      .arg(quoted(csvPath), countsText(r));
            break;
        case ConversionStatus::ReadFailed:
            out.remove();
            r.Message = QStringLiteral(
                            "La lecture du fichier de données brutes %1 a échoué après %2 "
                            "octets : %3. Le fichier CSV incomplet a été supprimé.")
                            .arg(quoted(rawPath))
                            .arg(r.BytesRead)
                            .arg(raw.errorString());
            break;
        case ConversionStatus::WriteFailed:
            r.Message = QStringLiteral(
                            "L'écriture du fichier CSV %1 a échoué (%2). Le fichier CSV "
                            "incomplet a été supprimé ; le fichier de données brutes "
                            "n'a pas été modifié.")
                            .arg(quoted(csvPath), writeError);
            out.remove();
            break;
        case ConversionStatus::Cancelled:
            out.remove();
            r.Message = QStringLiteral(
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

ConversionResult ConvertFile(const QString& rawPath, const QString& csvPath, const ConversionOptions& options)
{
    const QString notRaw = NotARawFileReason(rawPath);
    if (!notRaw.isEmpty()) {
        ConversionResult r;
        r.Status = ConversionStatus::InputOpenFailed;
        r.Message = notRaw;
        return r;
    }
    QFile raw(rawPath);
    if (!raw.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        ConversionResult r;
        r.Status = ConversionStatus::InputOpenFailed;
        r.Message = QStringLiteral("Impossible d'ouvrir le fichier de données brutes %1 : %2")
                        .arg(quoted(rawPath), raw.errorString());
        return r;
    }
    return ConvertFile(raw, csvPath, options);
}

}  // namespace kavorn
