/*
 * Converts between the bytes of a raw data file and its measures and sequence headers, and makes
 * the text lines of a converted header. decode() and encode() share the offsets below, so both
 * follow any change of layout. Header fields pass through as plain characters, without a check.
 */
#include "core/files/RawFormat.h"

#include "core/files/CsvFormat.h"

#include <algorithm>
#include <cstring>

namespace kavorn {

namespace {

// Offsets of the header fields, counted from the marker slot.
constexpr int TimeOffset = 6;
// The fields fill 6 to 11 (time), 12 to 17 (date), 18 to 26 (latitude) and 30 to 38 (longitude);
// 27 to 29 and 39 to 41 are the gaps, which makes 42 bytes.
constexpr int DateOffset = 12;
constexpr int LatitudeOffset = 18;
constexpr int LongitudeOffset = 30;

// The width comes from the field's type, and N bytes must be readable at p: nothing is checked
// here.
template <std::size_t N>
void take(std::array<char, N>& field, const char* p)
{
    std::memcpy(field.data(), p, N);
}

template <std::size_t N>
void put(char* p, const std::array<char, N>& field)
{
    std::memcpy(p, field.data(), N);
}

// Copies the characters of `text` from `from` into the field, as far as
// they go; the rest of the field stays NUL.
template <std::size_t N>
void takeText(std::array<char, N>& field, const QByteArray& text, int from)
{
    // Clears first, so a short text leaves NULs: from "1015", the seconds (from 4) stay two NULs.
    field.fill(0);
    for (std::size_t i = 0; i < N; ++i) {
        const qsizetype at = from + qsizetype(i);
        if (at >= text.size())
            break;
        field[i] = text[at];
    }
}

// Passes the length, so NUL bytes in a field are kept instead of ending the text.
template <std::size_t N>
void append(QByteArray& line, const std::array<char, N>& field)
{
    line.append(field.data(), qsizetype(N));
}

}  // namespace

// Needs 6 writable bytes at p. Stamp 3690000 and light 300 give 38 4E 10 00 01 2C.
void encodeRecord(char* p, const RawRecord& record)
{
    writeUInt24(p, record.timeStamp);
    writeUInt24(p + 3, record.lightValue);
}

QByteArray encodeRecord(const RawRecord& record)
{
    QByteArray bytes(SlotSize, '\0');
    encodeRecord(bytes.data(), record);
    return bytes;
}

// Expects 42 readable bytes and does not look at the marker. The marker slot's second field and
// the gaps are not kept, so encode() has to be given them again.
SequenceHeader SequenceHeader::decode(const char* p)
{
    SequenceHeader h;
    take(h.hours, p + TimeOffset);
    take(h.minutes, p + TimeOffset + 2);
    take(h.seconds, p + TimeOffset + 4);
    take(h.dateFirst, p + DateOffset);
    take(h.dateSecond, p + DateOffset + 2);
    take(h.dateThird, p + DateOffset + 4);
    take(h.latitudeDegrees, p + LatitudeOffset);
    take(h.latitudeMinutes, p + LatitudeOffset + 2);
    take(h.latitudeFraction, p + LatitudeOffset + 4);
    take(h.longitudeDegrees, p + LongitudeOffset);
    take(h.longitudeMinutes, p + LongitudeOffset + 3);
    take(h.longitudeFraction, p + LongitudeOffset + 5);
    return h;
}

// Cuts by position: longitude "002211234" gives 002, 21 and 1234. Characters beyond the widths are
// ignored.
SequenceHeader SequenceHeader::fromTexts(const QByteArray& time, const QByteArray& date, const QByteArray& latitude,
                                         const QByteArray& longitude)
{
    SequenceHeader h;
    takeText(h.hours, time, 0);
    takeText(h.minutes, time, 2);
    takeText(h.seconds, time, 4);
    takeText(h.dateFirst, date, 0);
    takeText(h.dateSecond, date, 2);
    takeText(h.dateThird, date, 4);
    takeText(h.latitudeDegrees, latitude, 0);
    takeText(h.latitudeMinutes, latitude, 2);
    takeText(h.latitudeFraction, latitude, 4);
    takeText(h.longitudeDegrees, longitude, 0);
    takeText(h.longitudeMinutes, longitude, 3);
    takeText(h.longitudeFraction, longitude, 5);
    return h;
}

QByteArray SequenceHeader::encode(quint32 markerSecondField, char filler) const
{
    // The filler covers the whole block, then the marker and the fields overwrite it, so it
    // remains only in the two gaps.
    QByteArray bytes(SequenceHeaderSize, filler);
    char* p = bytes.data();
    writeUInt24(p, SequenceMarker);
    writeUInt24(p + 3, markerSecondField);
    put(p + TimeOffset, hours);
    put(p + TimeOffset + 2, minutes);
    put(p + TimeOffset + 4, seconds);
    put(p + DateOffset, dateFirst);
    put(p + DateOffset + 2, dateSecond);
    put(p + DateOffset + 4, dateThird);
    put(p + LatitudeOffset, latitudeDegrees);
    put(p + LatitudeOffset + 2, latitudeMinutes);
    put(p + LatitudeOffset + 4, latitudeFraction);
    put(p + LongitudeOffset, longitudeDegrees);
    put(p + LongitudeOffset + 3, longitudeMinutes);
    put(p + LongitudeOffset + 5, longitudeFraction);
    return bytes;
}

QByteArray SequenceHeader::timeLine() const
{
    QByteArray line("Time : ");
    append(line, hours);
    line.append(':');
    append(line, minutes);
    line.append(':');
    append(line, seconds);
    return line;
}

// The pairs keep their stored order; none is taken for a day, a month or a year.
QByteArray SequenceHeader::dateLine() const
{
    QByteArray line("Date : ");
    append(line, dateFirst);
    line.append('/');
    append(line, dateSecond);
    line.append('/');
    append(line, dateThird);
    return line;
}

QByteArray SequenceHeader::latitudeLine() const
{
    QByteArray line("Latitude : ");
    append(line, latitudeDegrees);
    line.append(DegreeSign);
    append(line, latitudeMinutes);
    line.append('.');
    append(line, latitudeFraction);
    return line;
}

// Zeros in front stay: 002, 21 and 1234 give 002, the degree sign, then 21.1234.
QByteArray SequenceHeader::longitudeLine() const
{
    QByteArray line("Longitude : ");
    append(line, longitudeDegrees);
    line.append(DegreeSign);
    append(line, longitudeMinutes);
    line.append('.');
    append(line, longitudeFraction);
    return line;
}

}  // namespace kavorn
