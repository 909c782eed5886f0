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
    quint32 TimeStamp = 0;   // hundredths of a second, 0..8639999 when valid
    quint32 LightValue = 0;  // raw light reading, no unit

    bool operator==(const RawRecord&) const = default;
};

// Reads an unsigned 24-bit big-endian integer.
inline quint32 ReadUInt24(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return (quint32(b[0]) << 16) | (quint32(b[1]) << 8) | quint32(b[2]);
}

inline void WriteUInt24(char* p, quint32 value)
{
    p[0] = char((value >> 16) & 0xFF);
    p[1] = char((value >> 8) & 0xFF);
    p[2] = char(value & 0xFF);
}

// Decodes the 6 bytes at p.
inline RawRecord DecodeSlot(const char* p)
{
    return {ReadUInt24(p), ReadUInt24(p + 3)};
}

// True when the slot at p (at least 3 bytes) opens a sequence header,
// whatever its second field holds.
inline bool IsSequenceMarker(const char* p)
{
    return ReadUInt24(p) == SequenceMarker;
}

// Writes one measure as 6 bytes at p (values are cut to 24 bits).
void EncodeRecord(char* p, const RawRecord& record);
QByteArray EncodeRecord(const RawRecord& record);

// The time, date and position of a sequence, as the instrument stores them.
// Each field is a run of single-byte characters, normally ASCII digits; they
// are opaque text here and copied as they are, never checked.
struct SequenceHeader {
    std::array<char, 2> Hours{};
    std::array<char, 2> Minutes{};
    std::array<char, 2> Seconds{};
    std::array<char, 2> DateFirst{};
    std::array<char, 2> DateSecond{};
    std::array<char, 2> DateThird{};
    std::array<char, 2> LatitudeDegrees{};
    std::array<char, 2> LatitudeMinutes{};
    std::array<char, 5> LatitudeFraction{};
    std::array<char, 3> LongitudeDegrees{};
    std::array<char, 2> LongitudeMinutes{};
    std::array<char, 4> LongitudeFraction{};

    // Reads the fields of the 42 bytes at p (p points at the marker slot).
    static SequenceHeader Decode(const char* p);

    // Builds a header from texts of exactly the field widths:
    // time "hhmmss", date "ddmmyy" (three pairs), latitude "DDMMfffff",
    // longitude "DDDMMffff". Missing characters are left as NUL bytes.
    static SequenceHeader FromTexts(const QByteArray& time, const QByteArray& date, const QByteArray& latitude,
                                    const QByteArray& longitude);

    // The 42 bytes of this header: the marker, `markerSecondField` in the
    // second field of the marker slot, the fields, and `filler` in the two
    // uninterpreted three-byte gaps.
    QByteArray Encode(quint32 markerSecondField = 0, char filler = 0) const;

    // The four converted lines, without their line ends.
    QByteArray TimeLine() const;       // "Time : hh:mm:ss"
    QByteArray DateLine() const;       // "Date : aa/bb/cc"
    QByteArray LatitudeLine() const;   // "Latitude : DD°MM.fffff"
    QByteArray LongitudeLine() const;  // "Longitude : DDD°MM.ffff"

    bool operator==(const SequenceHeader&) const = default;
};

}  // namespace kavorn
