#include "core/files/Converter.h"

#include "core/files/CsvFormat.h"
#include "core/files/FileError.h"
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

QString quoted(const QString& path)
{
    return QStringLiteral("« %1 »").arg(shownPath(path));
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

// The raw file read a block at a time, each block appended to the few bytes
// of an incomplete slot or header left over from the block before (fewer
// than 42).
class RawBlocks {
public:
    explicit RawBlocks(qint64 blockSize)
        : m_blockSize(blockSize), m_buffer(new char[size_t(blockSize + SequenceHeaderSize)])
    {
    }

    // Reads the next block: the bytes read, 0 at the end of the file, -1 on
    // a read error.
    qint64 read(QIODevice& in)
    {
        const qint64 n = in.read(m_buffer.get() + m_carried, m_blockSize);
        if (n >= 0)
            m_filled = m_carried + n;
        return n;
    }

    const char* begin() const { return m_buffer.get(); }
    const char* end() const { return m_buffer.get() + m_filled; }

    // The bytes before `rest` became lines; those from `rest` on wait for
    // the next block.
    void keepFrom(const char* rest)
    {
        const qint64 consumed = rest - m_buffer.get();
        m_consumed += consumed;
        m_carried = m_filled - consumed;
        std::memmove(m_buffer.get(), rest, size_t(m_carried));
    }

    qint64 consumed() const { return m_consumed; }  // raw bytes turned into complete lines
    qint64 carried() const { return m_carried; }

private:
    qint64 m_blockSize;
    std::unique_ptr<char[]> m_buffer;
    qint64 m_carried = 0;
    qint64 m_filled = 0;
    qint64 m_consumed = 0;
};

// Formats the complete slots and headers of [p, end) at `o`, handing the
// writer's block to the device whenever it fills, and counts them in `r`.
// Returns where the first incomplete slot or header starts, or nullptr when
// the device refused a block.
const char* formatLines(const char* p, const char* const end, char*& o, BlockWriter& writer, ConversionResult& r)
{
    char* at = o;
    const char* const flushAt = writer.limit();
    while (end - p >= SlotSize) {
        if (isSequenceMarker(p)) {
            if (end - p < SequenceHeaderSize)
                break;  // the rest of the header comes with the next block
            at = writeHeaderLines(at, SequenceHeader::decode(p));
            p += SequenceHeaderSize;
            ++r.sequences;
        } else {
            at = writeDataLine(at, decodeSlot(p));
            p += SlotSize;
            ++r.measures;
        }
        if (at >= flushAt) {
            if (!writer.flush(at))
                return nullptr;
            at = writer.start();
        }
    }
    o = at;
    return p;
}

bool cancelled(const ConversionOptions& options)
{
    return options.cancel && options.cancel->load(std::memory_order_relaxed);
}

ConversionResult refusal(ConversionStatus status, qint64 rawSize, const QString& message)
{
    ConversionResult r;
    r.status = status;
    r.rawSize = rawSize;
    r.message = message;
    return r;
}

// Closes the CSV file. A write that failed, before or on closing, makes the
// result WriteFailed; returns its reason.
QString closeCsv(QFile& out, ConversionResult& r)
{
    // Closing forgets the error of a failed write: keep its reason first.
    QString writeError = r.status == ConversionStatus::WriteFailed ? frenchFileReason(out) : QString();
    out.close();
    if (r.csvWritten() && out.error() != QFileDevice::NoError) {
        r.status = ConversionStatus::WriteFailed;
        writeError = frenchFileReason(out);
    }
    return writeError;
}

QString truncationMessage(const ConversionResult& r, const QString& rawPath, const QString& csvPath)
{
    const auto unitSize = r.damageInHeader ? SequenceHeaderSize : SlotSize;
    return (r.damageInHeader ? QStringLiteral("Le fichier de données brutes %1 est endommagé : il se termine au "
                                              "milieu d'un en-tête de séquence qui commence à l'octet %2 "
                                              "(en comptant depuis 0) ; il manque %3 octet(s) sur %4.")
                             : QStringLiteral("Le fichier de données brutes %1 est endommagé : il se termine au "
                                              "milieu d'un enregistrement qui commence à l'octet %2 "
                                              "(en comptant depuis 0) ; il manque %3 octet(s) sur %4."))
               .arg(quoted(rawPath))
               .arg(r.damageOffset)
               .arg(unitSize - (r.rawSize - r.damageOffset))
               .arg(unitSize)
           + QStringLiteral("\nLes lignes complètes qui précèdent ont été écrites dans %1 (%2).")
                 .arg(quoted(csvPath), countsText(r));
}

// Keeps the CSV of a whole or damaged raw file and removes any other, and
// words what happened.
void settleCsv(ConversionResult& r, QFile& out, const QString& csvPath, const QFile& raw, const QString& writeError)
{
    const QString rawPath = raw.fileName();
    switch (r.status) {
        case ConversionStatus::Done:
            r.outputPath = csvPath;
            break;
        case ConversionStatus::Truncated:
            r.outputPath = csvPath;
            r.message = truncationMessage(r, rawPath, csvPath);
            break;
        case ConversionStatus::ReadFailed:
            out.remove();
            r.message = QStringLiteral(
                            "La lecture du fichier de données brutes %1 a échoué après %2 "
                            "octets : %3. Le fichier CSV incomplet a été supprimé.")
                            .arg(quoted(rawPath))
                            .arg(r.bytesRead)
                            .arg(frenchFileReason(raw));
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
}

}  // namespace

ConversionResult convertRawToCsv(QIODevice& in, QIODevice& out, const ConversionOptions& options)
{
    ConversionResult r;
    const qint64 total = in.isSequential() ? 0 : std::max<qint64>(in.size() - in.pos(), 0);
    r.rawSize = total;
    RawBlocks blocks(std::max<qint64>(options.blockSize, 1));
    BlockWriter writer(out);
    char* o = writer.start();

    for (;;) {
        if (cancelled(options)) {
            r.status = ConversionStatus::Cancelled;
            break;
        }
        const qint64 n = blocks.read(in);
        if (n < 0) {
            r.status = ConversionStatus::ReadFailed;
            break;
        }
        const char* const rest = formatLines(blocks.begin(), blocks.end(), o, writer, r);
        if (!rest) {
            r.status = ConversionStatus::WriteFailed;
            break;
        }
        blocks.keepFrom(rest);
        if (options.progress)
            options.progress(blocks.consumed() + blocks.carried(), total);
        if (n == 0) {
            if (blocks.carried() > 0) {
                r.status = ConversionStatus::Truncated;
                r.damageOffset = blocks.consumed();
                r.damageInHeader = blocks.carried() >= 3 && isSequenceMarker(blocks.begin());
            }
            break;
        }
    }

    if (r.status != ConversionStatus::WriteFailed && !writer.flush(o))
        r.status = ConversionStatus::WriteFailed;
    r.bytesRead = blocks.consumed();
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
    const QString rawPath = raw.fileName();
    if (isSameFile(rawPath, csvPath))
        return refusal(ConversionStatus::SameFile, raw.size(),
                       QStringLiteral("Le fichier CSV %1 serait le fichier de données brutes lui-même : "
                                      "la conversion est refusée pour ne pas l'effacer. Renommez le fichier "
                                      "de données brutes (par exemple avec l'extension .dat) puis recommencez.")
                           .arg(quoted(csvPath)));
    if (!raw.seek(0))
        return refusal(ConversionStatus::ReadFailed, raw.size(),
                       QStringLiteral("Impossible de lire le fichier de données brutes %1 : %2")
                           .arg(quoted(rawPath), frenchFileReason(raw)));
    QFile out(csvPath);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return refusal(
            ConversionStatus::OutputOpenFailed, raw.size(),
            QStringLiteral("Impossible de créer le fichier CSV %1 : %2").arg(quoted(csvPath), frenchFileReason(out)));

    ConversionResult r = convertRawToCsv(raw, out, options);
    const QString writeError = closeCsv(out, r);
    settleCsv(r, out, csvPath, raw, writeError);
    return r;
}

ConversionResult convertFile(const QString& rawPath, const QString& csvPath, const ConversionOptions& options)
{
    const QString notRaw = notARawFileReason(rawPath);
    if (!notRaw.isEmpty())
        return refusal(ConversionStatus::InputOpenFailed, 0, notRaw);
    QFile raw(rawPath);
    if (!raw.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return refusal(ConversionStatus::InputOpenFailed, 0,
                       QStringLiteral("Impossible d'ouvrir le fichier de données brutes %1 : %2")
                           .arg(quoted(rawPath), frenchFileReason(raw)));
    return convertFile(raw, csvPath, options);
}

}  // namespace kavorn
