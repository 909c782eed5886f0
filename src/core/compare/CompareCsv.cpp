/*
 * Merges the curves by time into CSV rows. A cursor per curve marks its next unwritten measure;
 * each pass takes the smallest key under the cursors, writes one row for it and moves on the
 * curves that match. This needs each curve's keys never to decrease. Rows are formatted straight
 * into a byte block, which goes to the device when the next row might not fit.
 */
#include "core/compare/CompareCsv.h"

#include "core/files/FileError.h"

#include <QIODevice>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace kavorn {

namespace {

constexpr qint64 MsPerDay = 86400000;
constexpr qsizetype BlockSize = 1 << 16;
// Room a row's time and one field take at most.
constexpr qsizetype LongestField = 32;

// Whole milliseconds let instants of different curves be compared with ==, which sums of doubles
// would not allow.
qint64 keyOf(const ExportedCurve& c, qsizetype k)
{
    return std::llround(c.placement.x(*c.sequence, k) * 1000.0);
}

// Fills from the right: 7 at width 3 gives "007". `value` must not be negative, and digits beyond
// `width` are lost.
char* writeDigits(char* at, qint64 value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        at[i] = char('0' + value % 10);
        value /= 10;
    }
    return at + width;
}

// "hh:mm:ss.zzz" of a time of day in milliseconds; hours are taken modulo
// 24 (a time before midnight counts back from it), as the chart's marks show.
char* writeTimeOfDay(char* at, qint64 ms)
{
    // The remainder keeps the sign: -1500 stays -1500, then becomes 86398500, written
    // "23:59:58.500".
    ms %= MsPerDay;
    if (ms < 0)
        ms += MsPerDay;
    at = writeDigits(at, ms / 3600000, 2);
    *at++ = ':';
    at = writeDigits(at, ms / 60000 % 60, 2);
    *at++ = ':';
    at = writeDigits(at, ms / 1000 % 60, 2);
    *at++ = '.';
    return writeDigits(at, ms % 1000, 3);
}

// "-12.345": signed seconds with three decimals.
char* writeSeconds(char* at, qint64 ms)
{
    // The sign is written apart because -500 / 1000 is 0, which would lose it: -500 gives
    // "-0.500".
    if (ms < 0) {
        *at++ = '-';
        ms = -ms;
    }
    at = std::to_chars(at, at + 20, ms / 1000).ptr;
    *at++ = '.';
    return writeDigits(at, ms % 1000, 3);
}

char* writeValue(char* at, double value, bool raw)
{
    if (raw)
        return std::to_chars(at, at + 20, std::llround(value)).ptr;
    return std::to_chars(at, at + LongestField, value, std::chars_format::general, 9).ptr;
}

}  // namespace

Result<qint64> writeComparisonCsv(QIODevice& out, const std::vector<ExportedCurve>& curves, Alignment alignment,
                                  Normalisation normalisation)
{
    const auto failed = [&out] {
        const auto* file = qobject_cast<const QFileDevice*>(&out);
        return failure(
            QStringLiteral("écriture impossible (%1)").arg(file ? frenchFileReason(*file) : out.errorString()));
    };
    QString header = timeAxisTitle(alignment);
    for (const ExportedCurve& c : curves)
        header += QLatin1Char(';') + c.name;
    const QByteArray head = header.toUtf8() + "\r\n";
    if (out.write(head) != head.size())
        return failed();

    const bool raw = normalisation == Normalisation::None;
    // Three curves need 32 * 4 + 2 = 130 bytes at most, the 2 being the line end. The block holds
    // at least two such rows, so a row fits after any flush.
    const qsizetype rowSize = LongestField * qsizetype(curves.size() + 1) + 2;
    QByteArray block(std::max(BlockSize, 2 * rowSize), Qt::Uninitialized);
    char* const begin = block.data();
    char* const blockEnd = begin + block.size();
    char* at = begin;
    const auto flush = [&] {
        // The block is emptied whether or not the write succeeds; a short write counts as a
        // failure.
        const qint64 size = at - begin;
        at = begin;
        return out.write(begin, size) == size;
    };

    std::vector<qsizetype> next(curves.size(), 0);
    qint64 rows = 0;
    for (;;) {
        // The earliest instant not yet written, among all curves.
        qint64 instant = std::numeric_limits<qint64>::max();
        for (size_t c = 0; c < curves.size(); ++c) {
            if (next[c] < curves[c].sequence->size())
                instant = std::min(instant, keyOf(curves[c], next[c]));
        }
        if (instant == std::numeric_limits<qint64>::max())
            break;
        if (blockEnd - at < rowSize && !flush())
            return failed();
        at = alignment == Alignment::TimeOfDay ? writeTimeOfDay(at, instant) : writeSeconds(at, instant);
        for (size_t c = 0; c < curves.size(); ++c) {
            *at++ = ';';
            const ExportedCurve& curve = curves[c];
            if (next[c] < curve.sequence->size() && keyOf(curve, next[c]) == instant) {
                at = writeValue(at, curve.placement.y(curve.sequence->lights[size_t(next[c])]), raw);
                // One step per row at most: two measures of a curve in the same millisecond give
                // two rows with the same time.
                ++next[c];
            }
        }
        *at++ = '\r';
        *at++ = '\n';
        ++rows;
    }
    if (at != begin && !flush())
        return failed();
    return rows;
}

}  // namespace kavorn
