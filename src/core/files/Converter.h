#pragma once
// Conversion of a raw data file into a CSV file: one data line per measure,
// four header lines per sequence header, in the order of the raw file. The
// window and the command-line program both convert through here, so they
// write the same bytes.
//
// The raw file is streamed in blocks and the lines are formatted into
// a block buffer that is written whenever it fills: memory use stays the same
// whatever the size of the file.

#include <QString>
#include <QtGlobal>

#include <atomic>
#include <functional>

class QFile;
class QIODevice;

namespace kavorn {

enum class ConversionStatus {
    Done,       // the whole raw file was converted
    Truncated,  // the raw file ends inside a slot or a header; the lines before were written
    SameFile,   // the output would replace the raw file: nothing done
    InputOpenFailed,
    OutputOpenFailed,
    ReadFailed,   // the raw file could not be read to its end
    WriteFailed,  // the CSV could not be written; the partial CSV is removed
    Cancelled,    // stopped on request; the partial CSV is removed
};

struct ConversionResult {
    ConversionStatus status = ConversionStatus::Done;
    qint64 sequences = 0;     // sequence headers converted
    qint64 measures = 0;      // data lines written
    qint64 bytesRead = 0;     // bytes of the raw file taken into complete lines
    qint64 bytesWritten = 0;  // bytes of CSV written
    // For Truncated: where the incomplete slot or header starts in the raw
    // file, and whether it is a header; -1 otherwise.
    qint64 damageOffset = -1;
    bool damageInHeader = false;
    qint64 rawSize = 0;  // size of the raw file, when known
    QString outputPath;  // the CSV, when one was written
    QString message;     // French text for the user; empty when Done

    // A CSV was written and kept (Done or Truncated).
    bool csvWritten() const { return status == ConversionStatus::Done || status == ConversionStatus::Truncated; }
};

struct ConversionOptions {
    // Called after each block with the bytes read so far and the size of the
    // raw file (0 when not known). Runs on the converting thread.
    std::function<void(qint64 done, qint64 total)> progress;
    // Checked between blocks; when it turns true the conversion stops.
    const std::atomic<bool>* cancel = nullptr;
    // Bytes read from the raw file at a time (small enough to stay in the
    // processor's cache while it is formatted).
    qint64 blockSize = 1 << 16;
};

// Converts the raw bytes of `in` (read from its current position) into CSV
// lines written to `out`. Fills the counts, the status and, for damage, the
// offset; leaves Message empty (the file-level functions word it).
ConversionResult convertRawToCsv(QIODevice& in, QIODevice& out, const ConversionOptions& options = {});

// Why `path` is no raw data file, told before it is opened (opening a named
// pipe waits for a writer, a device never ends): a folder, a device, a pipe
// or a socket. French sentence; empty for a regular file, or for a path that
// does not exist (opening it then says why).
QString notARawFileReason(const QString& path);

// True when the two paths name the same existing file.
bool isSameFile(const QString& a, const QString& b);

// Converts the raw file `raw` (already open for reading; read from its start)
// into `csvPath`, replacing any file of that name. Refuses to write over the
// raw file itself. On damage the CSV is kept; on a write failure or a
// cancellation the partial CSV is removed. Message tells the user what
// happened, naming the files.
ConversionResult convertFile(QFile& raw, const QString& csvPath, const ConversionOptions& options = {});

// The same, opening `rawPath` first.
ConversionResult convertFile(const QString& rawPath, const QString& csvPath, const ConversionOptions& options = {});

}  // namespace kavorn
