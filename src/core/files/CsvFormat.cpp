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

char* writeHeaderLines(char* out, const SequenceHeader& header)
{
    // Headers are rare (one per recording sequence): building the lines as
    // byte strings costs nothing next to the measures.
    out = put(out, header.timeLine());
    out = put(out, header.dateLine());
    out = put(out, header.latitudeLine());
    out = put(out, header.longitudeLine());
    return out;
}

QByteArray dataLine(const RawRecord& record)
{
    char buffer[MaxDataLineSize];
    const char* end = writeDataLine(buffer, record);
    return QByteArray(buffer, end - buffer);
}

QByteArray headerLines(const SequenceHeader& header)
{
    char buffer[MaxHeaderLinesSize];
    const char* end = writeHeaderLines(buffer, header);
    return QByteArray(buffer, end - buffer);
}

}  // namespace kavorn
