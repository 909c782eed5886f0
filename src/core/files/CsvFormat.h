#pragma once
// Lines of a converted CSV file: 8-bit text, no byte-order mark, no column
// heading, every line ended by CR LF.
//   measure:  stamp padded to 7 digits ";" light padded to 7 digits
//             (a value of 10000000 or more keeps all its 8 digits)
//   header:   "Time : hh:mm:ss", "Date : aa/bb/cc",
//             "Latitude : DD°MM.fffff", "Longitude : DDD°MM.ffff"
// The degree sign is written as its UTF-8 bytes C2 B0.
//
// The writers below put the bytes straight into a caller's buffer: the
// conversion formats millions of lines and must not go through the generic
// number formatting of the C or Qt libraries for each one.

#include "core/files/RawFormat.h"

#include <bit>
#include <cstring>

namespace kavorn {

inline constexpr char LineEnd[] = "\r\n";
// The layout the conversion writes and the viewer reads.
inline constexpr char MeasureSeparator = ';';
inline constexpr int PaddedDigits = 7;
// "ddddddd;ddddddd" CR LF: the usual measure line.
inline constexpr int PaddedMeasureLineSize = PaddedDigits + 1 + PaddedDigits + 2;
// "Time : ...", "Date : ...", "Latitude : ...", "Longitude : ...".
inline constexpr int HeaderLinesPerSequence = 4;
inline constexpr char DegreeSign[] = "\xC2\xB0";

// Longest data line: two 8-digit values, ";" and CR LF.
inline constexpr int MaxDataLineSize = 8 + 1 + 8 + 2;
// Room the four header lines can take (they are 17 + 17 + 25 + 26 bytes).
inline constexpr int MaxHeaderLinesSize = 96;

namespace detail {
// "00" "01" ... "99"
struct DigitPairs {
    char text[200];
    constexpr DigitPairs() : text()
    {
        for (int i = 0; i < 100; ++i) {
            text[2 * i] = char('0' + i / 10);
            text[2 * i + 1] = char('0' + i % 10);
        }
    }
};
inline constexpr DigitPairs Pairs{};
}  // namespace detail

// The eight decimal digits of `value` (< 100000000) as ASCII bytes packed
// in a 64-bit integer, the most significant digit in the lowest byte, so
// that storing it on a little-endian machine writes them in reading order.
// The digits are split lane by lane with multiplications instead of eight
// divisions.
inline quint64 packedDigits8(quint32 value)
{
    quint64 y = quint64(value / 10000u) | (quint64(value % 10000u) << 32);  // two lanes of 4 digits
    quint64 z = ((y * 10486u) >> 20) & 0x0000007F0000007Full;               // each lane / 100
    y = z | ((y - z * 100u) << 16);                                         // four lanes of 2 digits
    z = ((y * 103u) >> 10) & 0x000F000F000F000Full;                         // each lane / 10
    y = z | ((y - z * 10u) << 8);                                           // eight lanes of 1 digit
    return y | 0x3030303030303030ull;
}

// Writes `value` in decimal, left-padded with "0" to 7 digits, never
// truncating, followed by the byte `after`. `value` must hold at most 8
// digits, which every 24-bit field does (16777215 at most). Writes nothing
// past the end it returns. Returns the end.
inline char* writePadded7(char* out, quint32 value, char after)
{
    Q_ASSERT(value < 100000000u);
    const int wide = value >= 10000000u ? 1 : 0;  // 8 digits instead of 7
    if constexpr (std::endian::native == std::endian::little) {
        // The 8 digits, dropping the leading "0" of a 7-digit value, in one store.
        const quint64 digits = packedDigits8(value) >> (8 * (1 - wide));
        std::memcpy(out, &digits, 8);
    } else {
        const quint32 high = value / 10000u;  // 0..9999
        const quint32 low = value % 10000u;   // 0..9999
        char* p = out;
        if (wide)
            *p++ = char('0' + high / 1000u);
        *p++ = char('0' + (high / 100u) % 10u);
        std::memcpy(p, detail::Pairs.text + 2 * (high % 100u), 2);
        std::memcpy(p + 2, detail::Pairs.text + 2 * (low / 100u), 2);
        std::memcpy(p + 4, detail::Pairs.text + 2 * (low % 100u), 2);
    }
    out += 7 + wide;
    *out = after;
    return out + 1;
}

// Writes the data line of one measure, CR LF included. Returns the end.
inline char* writeDataLine(char* out, const RawRecord& record)
{
    out = writePadded7(out, record.timeStamp, MeasureSeparator);
    out = writePadded7(out, record.lightValue, '\r');
    *out = '\n';
    return out + 1;
}

// Writes the four header lines, each ended by CR LF. Returns the end.
char* writeHeaderLines(char* out, const SequenceHeader& header);

// The same lines as byte strings (for tests and small uses).
QByteArray dataLine(const RawRecord& record);
QByteArray headerLines(const SequenceHeader& header);

}  // namespace kavorn
