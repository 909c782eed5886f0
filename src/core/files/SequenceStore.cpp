#include "core/files/SequenceStore.h"

#include "core/files/CsvFormat.h"
#include "core/files/FileError.h"
#include "core/files/TimeAxis.h"
#include "core/protocol/AcquisitionPacket.h"

#include <QDir>
#include <QFile>
#include <QIODevice>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

namespace kavorn {

namespace {

// A converted measure line takes 17 bytes (7 + 1 + 7 + CR LF): a file of n
// bytes holds at most about n / 17 measures.
constexpr qint64 BytesPerMeasureLine = PaddedMeasureLineSize;
constexpr qsizetype ReadBlockSize = 1 << 20;
constexpr qsizetype MaxDigits = 9;  // keeps every value inside 32 bits
constexpr qsizetype ShownTextLength = 80;

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads one unsigned decimal number of 1 to MaxDigits digits at p.
bool readNumber(const char*& p, const char* end, qint32& value)
{
    const char* start = p;
    qint32 v = 0;
    while (p < end && isDigit(*p)) {
        if (p - start == MaxDigits)
            return false;
        v = v * 10 + (*p - '0');
        ++p;
    }
    if (p == start)
        return false;
    value = v;
    return true;
}

bool readSevenDigits(const char* p, qint32& value)
{
    qint32 v = 0;
    for (int i = 0; i < PaddedDigits; ++i) {
        const unsigned digit = static_cast<unsigned char>(p[i]) - unsigned('0');
        if (digit > 9)
            return false;
        v = v * 10 + static_cast<qint32>(digit);
    }
    value = v;
    return true;
}

// stamp ";" light, then nothing but blanks.
bool parseMeasure(const char* p, const char* end, qint32& stamp, qint32& light)
{
    if (!readNumber(p, end, stamp))
        return false;
    if (p == end || *p != MeasureSeparator)
        return false;
    ++p;
    if (!readNumber(p, end, light))
        return false;
    while (p < end && isBlank(*p))
        ++p;
    return p == end;
}

QString shownText(QByteArrayView text)
{
    if (text.size() <= ShownTextLength)
        return QString::fromUtf8(text);
    return QString::fromUtf8(text.first(ShownTextLength)) + QChar(0x2026);
}

// The first line end (CR or LF) in [p, end), or end.
const char* findLineEnd(const char* p, const char* end)
{
    while (p < end && *p != '\n' && *p != '\r')
        ++p;
    return p;
}

}  // namespace

QString readFailureMessage(const SequenceStore& store, qint64 linesRead, const QString& reason)
{
    QString text = QStringLiteral(
                       "La lecture s'est arrêtée après la ligne %1 (%2) : %3 séquence(s) et "
                       "%4 mesure(s) lues, la suite du fichier manque.")
                       .arg(linesRead)
                       .arg(reason)
                       .arg(store.sequences.size())
                       .arg(store.measureCount());
    if (!store.sequences.empty() && store.sequences.back().number > 0)
        text += QStringLiteral(" La séquence %1 s'arrête là où la lecture a cessé.").arg(store.sequences.back().number);
    return text;
}

QString invalidLineMessage(qint64 lineNumber, QByteArrayView text)
{
    return QStringLiteral("Ligne %1 : « %2 » n'est pas une mesure valide.").arg(lineNumber).arg(shownText(text));
}

// ---------------------------------------------------------------------------

const SequenceInfo* SequenceStore::find(int number) const
{
    for (const SequenceInfo& s : sequences)
        if (s.number == number)
            return &s;
    return nullptr;
}

const SequenceInfo* SequenceStore::openingSequence() const
{
    const SequenceInfo* first = find(1);
    if (first == nullptr && !sequences.empty())
        first = &sequences.front();
    return first;
}

std::span<const qint32> SequenceStore::stampsOf(const SequenceInfo& sequence) const
{
    return std::span<const qint32>(stamps).subspan(sequence.first, sequence.count);
}

std::span<const qint32> SequenceStore::lightsOf(const SequenceInfo& sequence) const
{
    return std::span<const qint32>(lights).subspan(sequence.first, sequence.count);
}

qsizetype SequenceStore::measuresBeforeFirstHeader() const
{
    const SequenceInfo* s = find(0);
    return s ? s->count : 0;
}

qsizetype SequenceStore::bytesHeld() const
{
    return static_cast<qsizetype>((stamps.capacity() + lights.capacity()) * sizeof(qint32)
                                  + sequences.capacity() * sizeof(SequenceInfo));
}

// ---------------------------------------------------------------------------

ConvertedCsvParser::ConvertedCsvParser(qint64 expectedBytes)
{
    if (expectedBytes > 0) {
        const auto measures = static_cast<size_t>(expectedBytes / BytesPerMeasureLine + 1);
        m_result.store.stamps.reserve(measures);
        m_result.store.lights.reserve(measures);
    }
}

SequenceInfo& ConvertedCsvParser::openSequence(int number, bool hasHeader)
{
    SequenceInfo s;
    s.number = number;
    s.hasHeader = hasHeader;
    s.first = m_result.store.measureCount();
    m_result.store.sequences.push_back(std::move(s));
    return m_result.store.sequences.back();
}

void ConvertedCsvParser::fail(const char* begin, const char* end, const QString& message)
{
    if (!m_result.store.sequences.empty())
        m_result.store.sequences.back().cut = true;
    m_result.status = LoadResult::InvalidLine;
    m_result.errorLine = m_lineNumber;
    m_result.errorText = QByteArray(begin, end - begin);
    m_result.message = message;
    m_stopped = true;
}

void ConvertedCsvParser::handleLine(const char* begin, const char* end)
{
    ++m_lineNumber;
    // A byte-order mark is no part of the line it opens: an editor's UTF-8
    // save puts one before the first line, and files joined end to end keep
    // theirs at the start of a line inside. Whole lines get here, so a mark
    // split over two blocks is whole too.
    // Marks one after the other all go, so that what is kept never starts
    // with one.
    static constexpr QByteArrayView ByteOrderMark("\xEF\xBB\xBF");
    while (QByteArrayView(begin, end - begin).startsWith(ByteOrderMark))
        begin += ByteOrderMark.size();

    if (m_headerLinesToCome > 0) {
        takeHeaderLine(begin, end);
        return;
    }
    const char* p = begin;
    while (p < end && isBlank(*p))
        ++p;
    if (p == end)
        return;  // a blank line carries nothing

    // A live log (LiveLog.h) writes "Date;Light" at each opening of the log,
    // then bare readings: each opening is a sequence without header.
    if (QByteArrayView(begin, end - begin).trimmed() == QByteArrayView(liveLogHeaderLine()).trimmed()) {
        openSequence(++m_lastNumber, false);
        return;
    }
    // Measure lines begin with a digit, header lines with a letter.
    if (static_cast<unsigned char>(*begin) > '@') {
        SequenceInfo& s = openSequence(++m_lastNumber, true);
        s.timeLine = QString::fromUtf8(begin, end - begin);
        m_headerLinesToCome = HeaderLinesPerSequence - 1;
        return;
    }
    qint32 stamp = 0;
    qint32 light = 0;
    if (!parseMeasure(begin, end, stamp, light)) {
        fail(begin, end, invalidLineMessage(m_lineNumber, QByteArrayView(begin, end - begin)));
        return;
    }
    SequenceStore& store = m_result.store;
    if (store.sequences.empty())
        openSequence(0, false);
    store.stamps.push_back(stamp);
    store.lights.push_back(light);
    ++store.sequences.back().count;
}

void ConvertedCsvParser::takeHeaderLine(const char* begin, const char* end)
{
    // The three lines after "Time : ..." are the rest of the header, taken
    // as they are.
    SequenceInfo& s = m_result.store.sequences.back();
    QString line = QString::fromUtf8(begin, end - begin);
    switch (m_headerLinesToCome--) {
        case 3:
            s.dateLine = std::move(line);
            break;
        case 2:
            s.latitudeLine = std::move(line);
            break;
        default:
            s.longitudeLine = std::move(line);
            break;
    }
}

// The loader's hot loop, kept whole on purpose: every byte of a recording
// (tens of megabytes) passes here, and the measure lines are read in place
// with the parser's state in locals; split into calls, the state goes back
// to memory between them (bench/convert and bench/viewer measure it).
bool ConvertedCsvParser::feed(const char* data, qsizetype size)
{
    const char* p = data;
    const char* const end = data + size;

    auto tooLong = [this](const char* begin, const char* stop) {
        ++m_lineNumber;
        fail(begin, stop,
             QStringLiteral("Ligne %1 : ligne de plus de %2 caractères ; "
                            "ce fichier n'est pas un fichier de données converties.")
                 .arg(m_lineNumber)
                 .arg(MaxLineLength));
    };

    // Lines end with CR LF, LF or CR alone (an editor may have rewritten the
    // file): the LF of a CR LF cut by the end of the block comes first here.
    if (m_afterCarriageReturn && p < end) {
        m_afterCarriageReturn = false;
        if (*p == '\n')
            ++p;
    }
    // Past a line end at `stop`, and notes a CR that ends the block.
    const auto pastLineEnd = [this, end](const char* stop) {
        if (*stop == '\n')
            return stop + 1;
        if (stop + 1 == end) {
            m_afterCarriageReturn = true;
            return end;
        }
        return stop + (stop[1] == '\n' ? 2 : 1);
    };

    if (!m_stopped && !m_partial.isEmpty() && p < end) {
        const char* stop = findLineEnd(p, end);
        const bool ended = stop < end;
        m_partial.append(p, stop - p);
        if (m_partial.size() > MaxLineLength) {
            tooLong(m_partial.constData(), m_partial.constData() + ShownTextLength);
        } else if (ended) {
            handleLine(m_partial.constData(), m_partial.constData() + m_partial.size());
            m_partial.resize(0);
        }
        p = ended ? pastLineEnd(stop) : end;
    }

    SequenceStore& store = m_result.store;
    while (!m_stopped && p < end) {
        // The usual line, "ddddddd;ddddddd" CR LF inside a sequence, is taken
        // without searching for its end.
        constexpr int LineSize = PaddedMeasureLineSize;
        if (m_headerLinesToCome == 0 && end - p >= LineSize && p[PaddedDigits] == MeasureSeparator
            && p[LineSize - 2] == '\r' && p[LineSize - 1] == '\n' && !store.sequences.empty()) {
            qint32 stamp = 0;
            qint32 light = 0;
            if (readSevenDigits(p, stamp) && readSevenDigits(p + PaddedDigits + 1, light)) {
                store.stamps.push_back(stamp);
                store.lights.push_back(light);
                ++store.sequences.back().count;
                ++m_lineNumber;
                p += LineSize;
                continue;
            }
        }
        const char* stop = findLineEnd(p, end - p > MaxLineLength + 1 ? p + MaxLineLength + 1 : end);
        if (stop - p > MaxLineLength) {
            tooLong(p, p + ShownTextLength);
            break;
        }
        if (stop == end) {
            m_partial.append(p, end - p);
            break;
        }
        handleLine(p, stop);
        p = pastLineEnd(stop);
    }
    return !m_stopped;
}

LoadResult ConvertedCsvParser::finishCut(const QString& reason)
{
    LoadResult result = finish(false);
    if (!result.store.sequences.empty())
        result.store.sequences.back().cut = true;
    result.status = LoadResult::ReadFailed;
    result.message = readFailureMessage(result.store, m_lineNumber, reason);
    return result;
}

LoadResult ConvertedCsvParser::finish(bool handleLastLine)
{
    if (handleLastLine && !m_stopped && !m_partial.isEmpty())
        handleLine(m_partial.constData(), m_partial.constData() + m_partial.size());
    m_partial.clear();

    // Give back what the size estimate reserved beyond the measures read.
    SequenceStore& store = m_result.store;
    if (store.stamps.capacity() > store.stamps.size() + store.stamps.size() / 8 + 1024) {
        store.stamps.shrink_to_fit();
        store.lights.shrink_to_fit();
    }
    return std::move(m_result);
}

// ---------------------------------------------------------------------------

namespace {

LoadResult outOfMemory(qint64 bytes)
{
    LoadResult result;
    result.status = LoadResult::OutOfMemory;
    result.message = QStringLiteral("Mémoire insuffisante pour charger ce fichier (%1 Mo).")
                         .arg(double(bytes) / (1024.0 * 1024.0), 0, 'f', 1);
    return result;
}

LoadResult readDevice(QIODevice& device)
{
    ConvertedCsvParser parser(device.isSequential() ? 0 : device.size() - device.pos());
    std::unique_ptr<char[]> block(new char[ReadBlockSize]);
    for (;;) {
        const qint64 n = device.read(block.get(), ReadBlockSize);
        if (n < 0)
            return parser.finishCut(QStringLiteral("erreur de lecture : %1")
                                        .arg(frenchFileReason(QFileDevice::ReadError, device.errorString())));
        if (n == 0)
            break;
        if (!parser.feed(block.get(), n))
            return parser.finish();
    }
    // A file that ends before the size it gave when opened was cut while
    // read (a share gone, a file shortened meanwhile): the rest is missing.
    if (!device.isSequential() && device.pos() < device.size())
        return parser.finishCut(QStringLiteral("le fichier s'arrête après %1 octets sur les %2 annoncés")
                                    .arg(device.pos())
                                    .arg(device.size()));
    return parser.finish();
}

}  // namespace

LoadResult loadConvertedCsv(QIODevice& device)
{
    try {
        return readDevice(device);
    } catch (const std::bad_alloc&) {
        return outOfMemory(device.isSequential() ? device.pos() : device.size());
    } catch (const std::length_error&) {
        return outOfMemory(device.isSequential() ? device.pos() : device.size());
    }
}

LoadResult parseConvertedCsv(QByteArrayView bytes)
{
    try {
        ConvertedCsvParser parser(bytes.size());
        parser.feed(bytes);
        return parser.finish();
    } catch (const std::bad_alloc&) {
        return outOfMemory(bytes.size());
    } catch (const std::length_error&) {
        return outOfMemory(bytes.size());
    }
}

qint64 writeTimeOfDayCsv(QIODevice& out, std::span<const qint32> stamps, std::span<const qint32> lights)
{
    // "hh:mm:ss.zzz;" then a sign, at most 10 digits and CR LF.
    constexpr qsizetype LongestLine = StampTimeLength + 1 + 11 + 2;
    constexpr qsizetype BlockSize = 1 << 16;
    QByteArray block(BlockSize, Qt::Uninitialized);
    char* const begin = block.data();
    char* at = begin;
    qint64 lines = 0;
    const auto flush = [&] {
        const qint64 size = at - begin;
        at = begin;
        return out.write(begin, size) == size;
    };
    const size_t count = std::min(stamps.size(), lights.size());
    for (size_t k = 0; k < count; ++k) {
        if (!isStampOfDay(stamps[k]))
            continue;
        if (begin + BlockSize - at < LongestLine && !flush())
            return -1;
        writeStampTime(at, stamps[k]);
        at += StampTimeLength;
        *at++ = ';';
        // The light value, digits from the last.
        char digits[10];
        int n = 0;
        auto light = static_cast<quint32>(lights[k]);
        if (lights[k] < 0) {
            *at++ = '-';
            light = 0u - light;
        }
        do {
            digits[n++] = char('0' + light % 10);
            light /= 10;
        } while (light != 0);
        while (n > 0)
            *at++ = digits[--n];
        *at++ = '\r';
        *at++ = '\n';
        ++lines;
    }
    if (at != begin && !flush())
        return -1;
    return lines;
}

LoadResult loadConvertedCsv(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        LoadResult result;
        result.status = LoadResult::OpenFailed;
        result.message = fileErrorMessage(FileAction::Open, path, file);
        return result;
    }
    return loadConvertedCsv(file);
}

QString LoadResult::failureSentence(const QString& path) const
{
    switch (status) {
        case Loaded:
            return QString();
        case OpenFailed:
            return message;  // names the file already
        case ReadFailed:
        case InvalidLine:
        case OutOfMemory:
            break;
    }
    return QStringLiteral("Fichier « %1 » : %2").arg(shownPath(path), message);
}

}  // namespace kavorn
