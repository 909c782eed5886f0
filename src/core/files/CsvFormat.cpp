#include "core/files/CsvFormat.h"

namespace kavorn {

namespace {

char* put(char* out, const QByteArray& line)
{
    std::memcpy(out, line.constData(), size_t(line.size()));
    out += line.size();
    out[0] = '\r';
    out[1] = '\n';
    return out + 2;
}

}  // namespace

char* WriteHeaderLines(char* out, const SequenceHeader& header)
{
    // Headers are rare (one per recording sequence): building the lines as
    // byte strings costs nothing next to the measures.
    out = put(out, header.TimeLine());
    out = put(out, header.DateLine());
    out = put(out, header.LatitudeLine());
    out = put(out, header.LongitudeLine());
    return out;
}

QByteArray DataLine(const RawRecord& record)
{
    char buffer[MaxDataLineSize];
    const char* end = WriteDataLine(buffer, record);
    return QByteArray(buffer, end - buffer);
}

QByteArray HeaderLines(const SequenceHeader& header)
{
    char buffer[MaxHeaderLinesSize];
    const char* end = WriteHeaderLines(buffer, header);
    return QByteArray(buffer, end - buffer);
}

}  // namespace kavorn
