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

#include "data/RawFormat.h"

#include <cstring>

namespace kavorn {

inline constexpr char LineEnd[] = "\r\n";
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

// Writes `value` in decimal, left-padded with "0" to 7 digits, never
// truncating. `value` must hold at most 8 digits, which every 24-bit field
// does (16777215 at most). Returns the end.
inline char* WritePadded7(char* out, quint32 value)
{
    Q_ASSERT(value < 100000000u);
    if (value >= 10000000u) {
        *out++ = char('0' + value / 10000000u);
        value %= 10000000u;
    }
    const quint32 high = value / 10000u;  // 0..999
    const quint32 low = value % 10000u;   // 0..9999
    out[0] = char('0' + high / 100u);
    std::memcpy(out + 1, detail::Pairs.text + 2 * (high % 100u), 2);
    std::memcpy(out + 3, detail::Pairs.text + 2 * (low / 100u), 2);
    std::memcpy(out + 5, detail::Pairs.text + 2 * (low % 100u), 2);
    return out + 7;
}

// Writes the data line of one measure, CR LF included. Returns the end.
inline char* WriteDataLine(char* out, const RawRecord& record)
{
    out = WritePadded7(out, record.TimeStamp);
    *out++ = ';';
    out = WritePadded7(out, record.LightValue);
    out[0] = '\r';
    out[1] = '\n';
    return out + 2;
}

// Writes the four header lines, each ended by CR LF. Returns the end.
char* WriteHeaderLines(char* out, const SequenceHeader& header);

// The same lines as byte strings (for tests and small uses).
QByteArray DataLine(const RawRecord& record);
QByteArray HeaderLines(const SequenceHeader& header);

}  // namespace kavorn
