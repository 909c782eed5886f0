#include "core/files/RawFormat.h"

#include "core/files/CsvFormat.h"

#include <algorithm>
#include <cstring>

namespace kavorn {

namespace {

// Offsets of the header fields, counted from the marker slot.
constexpr int TimeOffset = 6;
constexpr int DateOffset = 12;
constexpr int LatitudeOffset = 18;
constexpr int LongitudeOffset = 30;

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
    field.fill(0);
    for (std::size_t i = 0; i < N; ++i) {
        const qsizetype at = from + qsizetype(i);
        if (at >= text.size())
            break;
        field[i] = text[at];
    }
}

template <std::size_t N>
void append(QByteArray& line, const std::array<char, N>& field)
{
    line.append(field.data(), qsizetype(N));
}

}  // namespace

void EncodeRecord(char* p, const RawRecord& record)
{
    WriteUInt24(p, record.TimeStamp);
    WriteUInt24(p + 3, record.LightValue);
}

QByteArray EncodeRecord(const RawRecord& record)
{
    QByteArray bytes(SlotSize, '\0');
    EncodeRecord(bytes.data(), record);
    return bytes;
}

SequenceHeader SequenceHeader::Decode(const char* p)
{
    SequenceHeader h;
    take(h.Hours, p + TimeOffset);
    take(h.Minutes, p + TimeOffset + 2);
    take(h.Seconds, p + TimeOffset + 4);
    take(h.DateFirst, p + DateOffset);
    take(h.DateSecond, p + DateOffset + 2);
    take(h.DateThird, p + DateOffset + 4);
    take(h.LatitudeDegrees, p + LatitudeOffset);
    take(h.LatitudeMinutes, p + LatitudeOffset + 2);
    take(h.LatitudeFraction, p + LatitudeOffset + 4);
    take(h.LongitudeDegrees, p + LongitudeOffset);
    take(h.LongitudeMinutes, p + LongitudeOffset + 3);
    take(h.LongitudeFraction, p + LongitudeOffset + 5);
    return h;
}

SequenceHeader SequenceHeader::FromTexts(const QByteArray& time, const QByteArray& date, const QByteArray& latitude,
                                         const QByteArray& longitude)
{
    SequenceHeader h;
    takeText(h.Hours, time, 0);
    takeText(h.Minutes, time, 2);
    takeText(h.Seconds, time, 4);
    takeText(h.DateFirst, date, 0);
    takeText(h.DateSecond, date, 2);
    takeText(h.DateThird, date, 4);
    takeText(h.LatitudeDegrees, latitude, 0);
    takeText(h.LatitudeMinutes, latitude, 2);
    takeText(h.LatitudeFraction, latitude, 4);
    takeText(h.LongitudeDegrees, longitude, 0);
    takeText(h.LongitudeMinutes, longitude, 3);
    takeText(h.LongitudeFraction, longitude, 5);
    return h;
}

QByteArray SequenceHeader::Encode(quint32 markerSecondField, char filler) const
{
    QByteArray bytes(SequenceHeaderSize, filler);
    char* p = bytes.data();
    WriteUInt24(p, SequenceMarker);
    WriteUInt24(p + 3, markerSecondField);
    put(p + TimeOffset, Hours);
    put(p + TimeOffset + 2, Minutes);
    put(p + TimeOffset + 4, Seconds);
    put(p + DateOffset, DateFirst);
    put(p + DateOffset + 2, DateSecond);
    put(p + DateOffset + 4, DateThird);
    put(p + LatitudeOffset, LatitudeDegrees);
    put(p + LatitudeOffset + 2, LatitudeMinutes);
    put(p + LatitudeOffset + 4, LatitudeFraction);
    put(p + LongitudeOffset, LongitudeDegrees);
    put(p + LongitudeOffset + 3, LongitudeMinutes);
    put(p + LongitudeOffset + 5, LongitudeFraction);
    return bytes;
}

QByteArray SequenceHeader::TimeLine() const
{
    QByteArray line("Time : ");
    append(line, Hours);
    line.append(':');
    append(line, Minutes);
    line.append(':');
    append(line, Seconds);
    return line;
}

QByteArray SequenceHeader::DateLine() const
{
    QByteArray line("Date : ");
    append(line, DateFirst);
    line.append('/');
    append(line, DateSecond);
    line.append('/');
    append(line, DateThird);
    return line;
}

QByteArray SequenceHeader::LatitudeLine() const
{
    QByteArray line("Latitude : ");
    append(line, LatitudeDegrees);
    line.append(DegreeSign);
    append(line, LatitudeMinutes);
    line.append('.');
    append(line, LatitudeFraction);
    return line;
}

QByteArray SequenceHeader::LongitudeLine() const
{
    QByteArray line("Longitude : ");
    append(line, LongitudeDegrees);
    line.append(DegreeSign);
    append(line, LongitudeMinutes);
    line.append('.');
    append(line, LongitudeFraction);
    return line;
}

}  // namespace kavorn
