#pragma once
// Layout of a raw data file (".dat"): the instrument's memory dump as it came
// off the serial line. The file is a flat run of 6-byte slots. A slot whose
// first three bytes are BB BB BB opens a 42-byte sequence header (the space of
// seven slots); every other slot is one measure. Nothing else is stored: no
// file header, no trailer, no padding, no checksum.

#include "core/protocol/SessionTypes.h"

#include <QByteArray>
#include <QtGlobal>

#include <array>
#include <cstddef>

namespace kavorn {

inline constexpr int SlotSize = 6;
inline constexpr int SequenceHeaderSize = 42;

// One measure: two unsigned 24-bit big-endian integers.
struct RawRecord {
    quint32 timeStamp = 0;   // hundredths of a second, 0..8639999 when valid
    quint32 lightValue = 0;  // raw light reading, no unit

    bool operator==(const RawRecord&) const = default;
};

// Reads an unsigned 24-bit big-endian integer.
inline quint32 readUInt24(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return (quint32(b[0]) << 16) | (quint32(b[1]) << 8) | quint32(b[2]);
}

inline void writeUInt24(char* p, quint32 value)
{
    p[0] = char((value >> 16) & 0xFF);
    p[1] = char((value >> 8) & 0xFF);
    p[2] = char(value & 0xFF);
}

// Decodes the 6 bytes at p.
inline RawRecord decodeSlot(const char* p)
{
    return {readUInt24(p), readUInt24(p + 3)};
}

// True when the slot at p (at least 3 bytes) opens a sequence header,
// whatever its second field holds.
inline bool isSequenceMarker(const char* p)
{
    return readUInt24(p) == SequenceMarker;
}

// Writes one measure as 6 bytes at p (values are cut to 24 bits).
void encodeRecord(char* p, const RawRecord& record);
QByteArray encodeRecord(const RawRecord& record);

// The time, date and position of a sequence, as the instrument stores them.
// Each field is a run of single-byte characters, normally ASCII digits; they
// are opaque text here and copied as they are, never checked.
struct SequenceHeader {
    std::array<char, 2> hours{};
    std::array<char, 2> minutes{};
    std::array<char, 2> seconds{};
    std::array<char, 2> dateFirst{};
    std::array<char, 2> dateSecond{};
    std::array<char, 2> dateThird{};
    std::array<char, 2> latitudeDegrees{};
    std::array<char, 2> latitudeMinutes{};
    std::array<char, 5> latitudeFraction{};
    std::array<char, 3> longitudeDegrees{};
    std::array<char, 2> longitudeMinutes{};
    std::array<char, 4> longitudeFraction{};

    // Reads the fields of the 42 bytes at p (p points at the marker slot).
    static SequenceHeader decode(const char* p);

    // Builds a header from texts of exactly the field widths:
    // time "hhmmss", date "ddmmyy" (three pairs), latitude "DDMMfffff",
    // longitude "DDDMMffff". Missing characters are left as NUL bytes.
    static SequenceHeader fromTexts(const QByteArray& time, const QByteArray& date, const QByteArray& latitude,
                                    const QByteArray& longitude);

    // The 42 bytes of this header: the marker, `markerSecondField` in the
    // second field of the marker slot, the fields, and `filler` in the two
    // uninterpreted three-byte gaps.
    QByteArray encode(quint32 markerSecondField = 0, char filler = 0) const;

    // The four converted lines, without their line ends.
    QByteArray timeLine() const;       // "Time : hh:mm:ss"
    QByteArray dateLine() const;       // "Date : aa/bb/cc"
    QByteArray latitudeLine() const;   // "Latitude : DD°MM.fffff"
    QByteArray longitudeLine() const;  // "Longitude : DDD°MM.ffff"

    bool operator==(const SequenceHeader&) const = default;
};

}  // namespace kavorn
