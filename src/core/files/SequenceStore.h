#pragma once
// The converted CSV file as the viewer holds it: per sequence its four header
// lines and a range of measures in two compact arrays shared by all
// sequences. The store holds what the file holds and nothing more.
//
// A converted file is text with CR LF line ends (LF or CR alone are read too). A sequence opens with four
// header lines ("Time : ...", "Date : ...", "Latitude : ...",
// "Longitude : ..."), then one line per measure: time stamp ";" light value,
// both decimal, normally zero-padded to 7 digits (8 for values of 10,000,000
// or more). Measures written before the first header belong to no sequence;
// they are kept as sequence 0, which has no header. A live log reads too:
// each of its "Date;Light" lines opens a sequence without header.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <span>
#include <vector>

class QIODevice;

namespace kavorn {

struct SequenceInfo {
    int number = 0;  // 1, 2, ... in file order; 0 for measures before any header
    bool hasHeader = false;
    QString timeLine;  // the header lines, whole, e.g. "Time : 12:34:56"
    QString dateLine;
    QString latitudeLine;
    QString longitudeLine;
    qsizetype first = 0;  // index of its first measure in the store's arrays
    qsizetype count = 0;  // number of measures
    bool cut = false;     // the reading stopped inside it: later measures are missing
};

struct SequenceStore {
    std::vector<SequenceInfo> sequences;  // in file order
    std::vector<qint32> stamps;           // hundredths of a second since midnight
    std::vector<qint32> lights;           // raw light values

    const SequenceInfo* find(int number) const;
    // The sequence a recording opens on: sequence 1, or the first listed
    // when there is none (measures before any header); nothing when empty.
    const SequenceInfo* openingSequence() const;
    std::span<const qint32> stampsOf(const SequenceInfo& sequence) const;
    std::span<const qint32> lightsOf(const SequenceInfo& sequence) const;
    qsizetype measureCount() const { return static_cast<qsizetype>(stamps.size()); }
    // Measures that stood before the first header (the size of sequence 0).
    qsizetype measuresBeforeFirstHeader() const;
    // Bytes held by the arrays, for the memory figures.
    qsizetype bytesHeld() const;
};

struct LoadResult {
    enum Status {
        Loaded,       // the whole file was read
        OpenFailed,   // nothing was read
        ReadFailed,   // the file could not be read to its end (an error, or an end before its size)
        InvalidLine,  // stopped at a line that is no measure; what came before is kept
        OutOfMemory,  // the measures do not fit in memory; nothing is kept
    };
    Status status = Loaded;
    SequenceStore store;
    qint64 errorLine = 0;  // 1-based line number, for InvalidLine
    QByteArray errorText;  // the offending line (without its line end)
    // Why the reading stopped, in French, empty when Loaded. It names no
    // file (the reader of a device does not know it), but for OpenFailed.
    QString message;

    bool ok() const { return status == Loaded; }
    // Why the reading stopped, as a whole sentence naming the file read from
    // `path`; empty when the whole file was read. What was read before the
    // failure stays in the store all the same.
    QString failureSentence(const QString& path) const;
};

// Reads a converted file in one pass. Never throws; on failure the result
// says why and keeps every sequence and measure read before the failure.
LoadResult loadConvertedCsv(const QString& path);
LoadResult loadConvertedCsv(QIODevice& device);
LoadResult parseConvertedCsv(QByteArrayView bytes);

// Incremental form of the reader, for input that arrives in blocks of any
// size (lines may be cut anywhere). feed() returns false once a line has
// stopped the reading; later blocks are then ignored.
class ConvertedCsvParser {
public:
    // Expected input size in bytes, to size the arrays once (optional).
    explicit ConvertedCsvParser(qint64 expectedBytes = 0);

    bool feed(const char* data, qsizetype size);
    bool feed(QByteArrayView bytes) { return feed(bytes.data(), bytes.size()); }
    // Handles a last line without line end (unless the input was cut short
    // by a read error) and hands over the result.
    LoadResult finish(bool handleLastLine = true);
    // Hands over what was read when the input broke off for `reason`: the
    // sequence being read is marked cut, and the message says what was kept.
    LoadResult finishCut(const QString& reason);

    // Longest line accepted; a longer one cannot come from the conversion.
    static constexpr qsizetype MaxLineLength = 4096;

private:
    void handleLine(const char* begin, const char* end);
    // The date, latitude and longitude lines that follow a header's first line.
    void takeHeaderLine(const char* begin, const char* end);
    void fail(const char* begin, const char* end, const QString& message);
    SequenceInfo& openSequence(int number, bool hasHeader);

    LoadResult m_result;
    QByteArray m_partial;  // start of a line cut by the end of a block
    qint64 m_lineNumber = 0;
    int m_headerLinesToCome = 0;
    int m_lastNumber = 0;
    bool m_stopped = false;
    bool m_afterCarriageReturn = false;  // the last block ended with CR: an LF next belongs to it
};

// Writes measures as "hh:mm:ss.zzz;light" lines ended by CR LF, in the
// order given: the time of day of each stamp (universal time, as the
// instrument keeps it) and the light value in decimal. Stamps outside the day
// (isStampOfDay) are left out, as on the chart. Returns the number of lines
// written, or -1 when the device took not all the bytes.
qint64 writeTimeOfDayCsv(QIODevice& out, std::span<const qint32> stamps, std::span<const qint32> lights);

// What a reading stopped by `reason` kept, and that the rest of the file is
// missing, in French.
QString readFailureMessage(const SequenceStore& store, qint64 linesRead, const QString& reason);

// The message shown for a line that is no measure.
QString invalidLineMessage(qint64 lineNumber, QByteArrayView text);

}  // namespace kavorn
