// The raw data format and its conversion to CSV lines, in memory.

#include "support/RawFixture.h"

#include "core/base/Text.h"
#include "core/files/ConvertedPath.h"
#include "core/files/Converter.h"
#include "core/files/CsvFormat.h"
#include "core/files/RawFormat.h"

#include <QBuffer>

#include <cstring>

#include <gtest/gtest.h>

using namespace kavorn;
using namespace kavorn::test;

namespace {

struct Converted {
    ConversionResult result;
    QByteArray csv;
};

Converted convert(const QByteArray& raw, qint64 blockSize = 1 << 20)
{
    QByteArray rawCopy = raw;
    QBuffer in(&rawCopy);
    in.open(QIODevice::ReadOnly);
    Converted c;
    QBuffer out(&c.csv);
    out.open(QIODevice::WriteOnly);
    ConversionOptions options;
    options.blockSize = blockSize;
    c.result = convertRawToCsv(in, out, options);
    return c;
}

}  // namespace

TEST(CsvLines, ExampleMeasures)
{
    struct Case {
        quint32 stamp, light;
        const char* line;
    };
    const Case cases[] = {
        {15000, 500, "0015000;0000500\r\n"},
        {0xFFFFFF, 0xFFFFFF, "16777215;16777215\r\n"},
        {0, 0, "0000000;0000000\r\n"},
        {8639999, 1, "8639999;0000001\r\n"},
        {9999999, 10000000, "9999999;10000000\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(convert(record(c.stamp, c.light)).csv.toStdString(), c.line);
        EXPECT_EQ(decodeSlot(record(c.stamp, c.light).constData()), (RawRecord{c.stamp, c.light}));
    }
}

TEST(CsvLines, DigitWriterAgreesWithZeroPad)
{
    // The hand-written digit writer must give what zeroPad of the decimal
    // text gives, around every change of digit count and across the range.
    std::vector<quint32> values;
    for (quint32 p = 1; p <= 10000000u; p *= 10)
        for (qint64 d = -2; d <= 2; ++d)
            if (qint64(p) + d >= 0)
                values.push_back(quint32(qint64(p) + d));
    for (quint32 v = 0; v <= 0xFFFFFFu; v += 9973)
        values.push_back(v);
    values.push_back(0xFFFFFFu);

    for (quint32 v : values) {
        char buffer[16];
        std::memset(buffer, '#', sizeof buffer);
        const char* end = writePadded7(buffer, v, ';');
        const std::string written(static_cast<const char*>(buffer), end);
        EXPECT_EQ(written, zeroPad(QString::number(v), 7).toStdString() + ";") << v;
        EXPECT_EQ(*end, '#') << v;  // nothing written past the field
    }
}

TEST(CsvLines, DigitWriterOverEveryFieldValue)
{
    // Every value a 24-bit field can hold, against plain digit arithmetic.
    char buffer[16];
    char expected[16];
    for (quint32 v = 0; v <= 0xFFFFFFu; ++v) {
        const int digits = v >= 10000000u ? 8 : 7;
        quint32 rest = v;
        for (int i = digits - 1; i >= 0; --i, rest /= 10)
            expected[i] = char('0' + rest % 10);
        expected[digits] = '|';
        const char* end = writePadded7(buffer, v, '|');
        if (end - buffer != digits + 1 || std::memcmp(buffer, expected, size_t(digits + 1)) != 0) {
            ADD_FAILURE() << "value " << v << " written as " << std::string(buffer, size_t(end - buffer));
            return;
        }
    }
}

TEST(CsvLines, ExampleHeaderLinesWithDegreeSignInUtf8)
{
    // The marker slot's second field and the two gaps never reach the output.
    const Converted c = convert(header("123456", "150115", "483812345", "002171234", "\x12\x34\x56", "ZZZ", "YYY"));
    EXPECT_EQ(c.csv, defaultHeaderLines());
    EXPECT_EQ(c.result.sequences, 1);
    EXPECT_EQ(c.result.measures, 0);
    EXPECT_FALSE(c.csv.startsWith("\xEF\xBB\xBF"));  // no byte-order mark

    // The characters are copied as stored, whatever they are.
    const Converted odd = convert(header("ab:def", "x/y/z.",
                                         "99999\xFF"
                                         "999",
                                         "---------"));
    EXPECT_EQ(odd.csv, QByteArray("Time : ab::d:ef\r\n"
                                  "Date : x//y//z.\r\n"
                                  "Latitude : 99\xC2\xB0"
                                  "99.9\xFF"
                                  "999\r\n"
                                  "Longitude : ---\xC2\xB0--.----\r\n"));
}

TEST(CsvLines, HeaderStructMatchesFileLayout)
{
    const SequenceHeader h = SequenceHeader::fromTexts("123456", "150115", "483812345", "002171234");
    EXPECT_EQ(h.encode(), header());
    EXPECT_EQ(SequenceHeader::decode(header().constData()), h);
    EXPECT_EQ(headerLines(h), defaultHeaderLines());
    EXPECT_EQ(h.latitudeLine(), QByteArray("Latitude : 48\xC2\xB0"
                                           "38.12345"));
}

TEST(Conversion, FileStructures)
{
    const QByteArray m1 = record(100, 1), m2 = record(200, 2);
    const QByteArray l1 = "0000100;0000001\r\n", l2 = "0000200;0000002\r\n";
    const QByteArray H = header(), HL = defaultHeaderLines();
    const QByteArray H2 = header("010203", "040506", "070809101", "121314151");
    const QByteArray HL2 =
        "Time : 01:02:03\r\nDate : 04/05/06\r\n"
        "Latitude : 07\xC2\xB0"
        "08.09101\r\nLongitude : 121\xC2\xB0"
        "31.4151\r\n";
    struct Case {
        const char* what;
        QByteArray raw;
        QByteArray csv;
        qint64 sequences, measures;
    };
    const Case cases[] = {
        {"empty file", {}, {}, 0, 0},
        {"no marker", m1 + m2, l1 + l2, 0, 2},
        {"one header alone", H, HL, 1, 0},
        {"two headers in a row", H + H2 + m1, HL + HL2 + l1, 2, 1},
        {"measures before the first header", m1 + m2 + H + m1, l1 + l2 + HL + l1, 1, 3},
        {"marker with any second field", header("123456", "150115", "483812345", "002171234", "\xBB\xBB\xBB") + m2,
         HL + l2, 1, 1},
        {"two sequences", H + m1 + m2 + H2 + m2, HL + l1 + l2 + HL2 + l2, 2, 3},
    };
    for (const Case& c : cases) {
        const Converted out = convert(c.raw);
        EXPECT_EQ(out.result.status, ConversionStatus::Done) << c.what;
        EXPECT_EQ(out.csv, c.csv) << c.what;
        EXPECT_EQ(out.result.sequences, c.sequences) << c.what;
        EXPECT_EQ(out.result.measures, c.measures) << c.what;
        EXPECT_EQ(out.result.bytesRead, c.raw.size()) << c.what;
        EXPECT_EQ(out.result.bytesWritten, c.csv.size()) << c.what;
        EXPECT_EQ(out.result.damageOffset, -1) << c.what;
    }
}

TEST(Conversion, TruncatedFileKeepsEveryCompleteLine)
{
    const QByteArray m1 = record(100, 1);
    const QByteArray l1 = "0000100;0000001\r\n";
    const QByteArray H = header();
    struct Case {
        const char* what;
        QByteArray raw;
        QByteArray csv;
        qint64 offset;
        bool inHeader;
    };
    const Case cases[] = {
        {"ends inside a slot", m1 + m1.left(4), l1, 6, false},
        {"one byte only", m1.left(1), {}, 0, false},
        {"ends inside a header", m1 + H.left(20), l1, 6, true},
        {"header cut after its marker", H + m1 + H.left(3), defaultHeaderLines() + l1, 48, true},
        {"header one byte short", m1 + H.left(41), l1, 6, true},
        {"header's marker cut", m1 + H.left(2), l1, 6, false},
    };
    for (const Case& c : cases) {
        for (qint64 block : {qint64(1) << 20, qint64(5), qint64(7)}) {
            const Converted out = convert(c.raw, block);
            EXPECT_EQ(out.result.status, ConversionStatus::Truncated) << c.what << " / " << block;
            EXPECT_EQ(out.csv, c.csv) << c.what << " / " << block;
            EXPECT_EQ(out.result.damageOffset, c.offset) << c.what << " / " << block;
            EXPECT_EQ(out.result.damageInHeader, c.inHeader) << c.what << " / " << block;
            EXPECT_EQ(out.result.bytesRead, c.offset) << c.what << " / " << block;
        }
    }
}

TEST(Conversion, SameOutputWhateverTheBlockSize)
{
    // Headers and slots that straddle the boundary between two reads must
    // come out as when the whole file is read at once.
    QByteArray raw = record(1, 2);
    for (int s = 0; s < 6; ++s) {
        raw += header(QByteArray::number(100000 + s).right(6).constData());
        for (int m = 0; m < 5 + s; ++m)
            raw += record(quint32(s * 1000 + m), quint32(0xFFFFFF - m));
    }
    raw += header() + header();
    const Converted whole = convert(raw);
    ASSERT_EQ(whole.result.status, ConversionStatus::Done);
    ASSERT_EQ(whole.result.sequences, 8);
    for (qint64 block = 1; block <= 100; ++block) {
        const Converted part = convert(raw, block);
        ASSERT_EQ(part.csv, whole.csv) << "block size " << block;
        ASSERT_EQ(part.result.measures, whole.result.measures) << "block size " << block;
    }
}

namespace {

// An output that accepts `room` bytes, then fails.
class FullDevice : public QIODevice {
public:
    explicit FullDevice(qint64 room) : m_room(room) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 len) override
    {
        if (m_room <= 0)
            return -1;
        const qint64 n = std::min(len, m_room);
        m_room -= n;
        return n;
    }

private:
    qint64 m_room;
};

}  // namespace

TEST(Conversion, ReportsWriteFailureCancellationAndProgress)
{
    QByteArray raw;
    for (int i = 0; i < 200000; ++i)
        raw += record(quint32(i), quint32(i));
    QBuffer in(&raw);

    in.open(QIODevice::ReadOnly);
    FullDevice full(1000);
    EXPECT_EQ(convertRawToCsv(in, full).status, ConversionStatus::WriteFailed);
    in.close();

    // Progress arrives block by block and ends at the file size.
    in.open(QIODevice::ReadOnly);
    QByteArray csv;
    QBuffer out(&csv);
    out.open(QIODevice::WriteOnly);
    std::vector<qint64> seen;
    ConversionOptions options;
    options.blockSize = 100000;
    options.progress = [&](qint64 done, qint64 total) {
        EXPECT_EQ(total, raw.size());
        seen.push_back(done);
    };
    const ConversionResult r = convertRawToCsv(in, out, options);
    EXPECT_EQ(r.status, ConversionStatus::Done);
    EXPECT_EQ(r.measures, 200000);
    ASSERT_GE(seen.size(), 12u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.back(), raw.size());
    in.close();

    // A cancel request stops the conversion.
    in.open(QIODevice::ReadOnly);
    out.close();
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    std::atomic<bool> cancel{false};
    options.cancel = &cancel;
    options.progress = [&](qint64, qint64) { cancel = true; };
    const ConversionResult stopped = convertRawToCsv(in, out, options);
    EXPECT_EQ(stopped.status, ConversionStatus::Cancelled);
    EXPECT_LT(stopped.measures, 200000);
}

TEST(TextHelpers, SeparatorHelpers)
{
    struct Case {
        const char *sep, *s, *afterFirst, *afterLast, *beforeFirst;
    };
    const Case cases[] = {
        {".", "vol.1.dat", "1.dat", "dat", "vol"},
        {".", "data", "", "", ""},
        {".", ".csv", "csv", "csv", ""},
        {".", "a.", "", "", "a"},
        {"\\", "C:\\Mesures\\vol.dat", "Mesures\\vol.dat", "vol.dat", "C:"},
        {"::", "a::b::c", "b::c", "c", "a"},
    };
    for (const Case& c : cases) {
        const QString sep = QString::fromUtf8(c.sep), s = QString::fromUtf8(c.s);
        EXPECT_EQ(textAfterFirst(sep, s).toStdString(), c.afterFirst) << c.s;
        EXPECT_EQ(textAfterLast(sep, s).toStdString(), c.afterLast) << c.s;
        EXPECT_EQ(textBeforeFirst(sep, s).toStdString(), c.beforeFirst) << c.s;
    }
}

TEST(TextHelpers, ConvertedPathFor)
{
    struct Case {
        const char *raw, *outDir, *csv;
    };
    const Case cases[] = {
        {"/mesures/vol.1.dat", "", "/mesures/vol.csv"},
        {"/mesures/vol1.dat", "", "/mesures/vol1.csv"},
        {"/mesures/data", "", "/mesures/.csv"},
        {"/mes.ures/vol", "", "/mes.ures/.csv"},
        {"/mes.ures/vol.dat", "", "/mes.ures/vol.csv"},
        {"/mesures/data.csv", "", "/mesures/data.csv"},
        {"/mesures/vol.1.dat", "/sortie", "/sortie/vol.csv"},
        {"/mesures/vol.1.dat", "/sortie/", "/sortie/vol.csv"},
        {"vol.dat", "", "vol.csv"},
        {"été/vol.dat", "", "été/vol.csv"},
#ifdef Q_OS_WIN
        {"C:\\Mesures\\vol.1.dat", "", "C:/Mesures/vol.csv"},
        {"C:\\Mes.ures\\data", "", "C:/Mes.ures/.csv"},
        {"C:/Mesures\\vol.dat", "D:\\sortie", "D:/sortie/vol.csv"},
#else
        // "\" is an ordinary character of a file name here.
        {"/mesures/a\\b.1.dat", "", "/mesures/a\\b.csv"},
#endif
    };
    for (const Case& c : cases)
        EXPECT_EQ(convertedPathFor(QString::fromUtf8(c.raw), QString::fromUtf8(c.outDir)).toStdString(), c.csv)
            << c.raw;
}
