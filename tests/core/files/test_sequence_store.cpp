// The converted-file reader and the time axis helpers.

#include "core/files/SequenceStore.h"
#include "core/files/TimeAxis.h"
#include "support/BrokenFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace kavorn;

namespace {

// Lines joined with CR LF, as the conversion writes them.
QByteArray csv(std::initializer_list<const char*> lines)
{
    // The last line gets its CR LF too, so callers can append a bad line or another block straight
    // after the result.
    QByteArray out;
    for (const char* line : lines)
        out += QByteArray(line) + "\r\n";
    return out;
}

// The literals are split after \xB0 because a hex escape takes in every hex digit that follows:
// unsplit, the 38 of the minutes would become part of the escape. The bytes C2 B0 are the degree
// sign in UTF-8.
const char* const Header1[] = {"Time : 12:34:56", "Date : 15/01/15",
                               "Latitude : 48\xC2\xB0"
                               "38.12345",
                               "Longitude : 002\xC2\xB0"
                               "17.1234"};
// Differs from Header1 in all four lines, so a line stored with the wrong sequence shows.
const char* const Header2[] = {"Time : 13:00:00", "Date : 16/01/15",
                               "Latitude : 45\xC2\xB0"
                               "00.00000",
                               "Longitude : 005\xC2\xB0"
                               "43.0000"};

// One sequence as the store should hold it. The two vectors go by index: stamps[i] and lights[i]
// come from the same line of the file.
struct Expected {
    int number;
    bool hasHeader;
    std::vector<qint32> stamps;
    std::vector<qint32> lights;
};

void expectStore(const SequenceStore& store, const std::vector<Expected>& expected)
{
    // The sizes must agree before the loop indexes both lists. A failed ASSERT leaves only this
    // helper; the test that called it goes on.
    ASSERT_EQ(store.sequences.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const SequenceInfo& s = store.sequences[i];
        EXPECT_EQ(s.number, expected[i].number);
        EXPECT_EQ(s.hasHeader, expected[i].hasHeader);
        // The ranges are copied into vectors, which compare by value and are printed by gtest when
        // they differ.
        const auto st = store.stampsOf(s);
        const auto li = store.lightsOf(s);
        EXPECT_EQ(std::vector<qint32>(st.begin(), st.end()), expected[i].stamps);
        EXPECT_EQ(std::vector<qint32>(li.begin(), li.end()), expected[i].lights);
    }
}

}  // namespace

TEST(ConvertedCsv, HeaderLinesAreKeptWholeAndMeasuresGoToTheirSequence)
{
    // The zeros in front are padding: "0015000;0000500" must come out as stamp 15000 and light
    // 500.
    const QByteArray file = csv({Header1[0], Header1[1], Header1[2], Header1[3], "0015000;0000500", "0015001;0000501",
                                 Header2[0], Header2[1], Header2[2], Header2[3], "8639999;16777215"});
    const LoadResult r = parseConvertedCsv(file);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_TRUE(r.message.isEmpty());
    expectStore(r.store, {{1, true, {15000, 15001}, {500, 501}}, {2, true, {8639999}, {16777215}}});
    const SequenceInfo& s = r.store.sequences[0];
    EXPECT_EQ(s.timeLine, QStringLiteral("Time : 12:34:56"));
    EXPECT_EQ(s.dateLine, QStringLiteral("Date : 15/01/15"));
    // The two bytes C2 B0 of the file must come out as the single character °, so the header lines
    // have to be decoded as UTF-8.
    EXPECT_EQ(s.latitudeLine, QStringLiteral("Latitude : 48°38.12345"));
    EXPECT_EQ(s.longitudeLine, QStringLiteral("Longitude : 002°17.1234"));
    EXPECT_EQ(r.store.find(2)->timeLine, QStringLiteral("Time : 13:00:00"));
    // A number that no sequence has gives a null pointer, so callers must check before they follow
    // it. The line above can skip that check because sequence 2 was just compared.
    EXPECT_EQ(r.store.find(3), nullptr);
    EXPECT_EQ(r.store.measuresBeforeFirstHeader(), 0);
}

TEST(ConvertedCsv, ALiveLogIsASequenceWithoutHeaderPerOpeningOfTheLog)
{
    // Each "Date;Light" line opens a sequence, numbered from 1 like those with a header, but with
    // hasHeader false.
    const LoadResult r =
        parseConvertedCsv(csv({"Date;Light", "6480000;150000", "6480001;149998", "Date;Light", "6500000;7"}));
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    expectStore(r.store, {{1, false, {6480000, 6480001}, {150000, 149998}}, {2, false, {6500000}, {7}}});
    // A missing header is not enough to count here: these measures follow a "Date;Light" line, so
    // none of them belongs to sequence 0.
    EXPECT_EQ(r.store.measuresBeforeFirstHeader(), 0);
}

TEST(ConvertedCsv, LayoutsTheReaderAccepts)
{
    struct Case {
        const char* name;
        QByteArray file;
        std::vector<Expected> expected;
    };
    // Sequence 0 exists only when measures come before any opening line; the first header is
    // number 1 either way. Blank lines, also those made of spaces, neither end a sequence nor
    // count as bad.
    const std::vector<Case> cases = {
        {"empty file", QByteArray(), {}},
        {"two headers in a row give a sequence without measures; the last size is taken at the end",
         csv({Header1[0], Header1[1], Header1[2], Header1[3], Header2[0], Header2[1], Header2[2], Header2[3],
              "0000001;0000002", "0000003;0000004"}),
         {{1, true, {}, {}}, {2, true, {1, 3}, {2, 4}}}},
        {"a header with no measure at the end of the file",
         csv({Header1[0], Header1[1], Header1[2], Header1[3], "0000001;0000002", Header2[0], Header2[1], Header2[2],
              Header2[3]}),
         {{1, true, {1}, {2}}, {2, true, {}, {}}}},
        {"measures before the first header become sequence 0",
         csv({"0000010;0000020", "0000011;0000021", Header1[0], Header1[1], Header1[2], Header1[3], "0000001;0000002"}),
         {{0, false, {10, 11}, {20, 21}}, {1, true, {1}, {2}}}},
        {"a file of measures only", csv({"0000010;0000020"}), {{0, false, {10}, {20}}}},
        {"values of 8 digits are read whole, short ones too",
         csv({Header1[0], Header1[1], Header1[2], Header1[3], "16777215;16777215", "5;12345678"}),
         {{1, true, {16777215, 5}, {16777215, 12345678}}}},
        {"LF line ends, blank lines and no final line end",
         QByteArray("Time : 1\nDate : 2\nLatitude : 3\nLongitude : 4\n\n0000001;0000002\n  \r\n0000003;0000004"),
         {{1, true, {1, 3}, {2, 4}}}},
        {"trailing blanks after a measure",
         csv({"0000001;0000002 ", "0000003;0000004\t"}),
         {{0, false, {1, 3}, {2, 4}}}},
        {"a header cut short by the end of the file", QByteArray("Time : 1\r\nDate : 2\r\n"), {{1, true, {}, {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LoadResult r = parseConvertedCsv(c.file);
        EXPECT_TRUE(r.ok()) << r.message.toStdString();
        expectStore(r.store, c.expected);
    }
    // The cut header keeps the lines it has.
    const LoadResult cut = parseConvertedCsv(QByteArray("Time : 1\r\nDate : 2\r\n"));
    EXPECT_EQ(cut.store.sequences[0].dateLine, QStringLiteral("Date : 2"));
    // Lines the file did not reach stay empty. A header cut this way is still a sequence and the
    // reading still succeeds.
    EXPECT_TRUE(cut.store.sequences[0].latitudeLine.isEmpty());
}

// An editor's byte-order mark before the first line, whatever that line is
// and however the blocks cut the mark, or at the start of a line inside.
TEST(ConvertedCsv, AByteOrderMarkOpeningALineIsSkipped)
{
    const QByteArray bom("\xEF\xBB\xBF");
    struct Case {
        const char* name;
        QByteArray file;
        std::vector<Expected> expected;
    };
    // Marks are skipped one after the other, so two in a row before a measure are accepted as
    // well. A line holding only a mark does not close the sequence: the measure 3;4 after it still
    // joins sequence 1.
    const std::vector<Case> cases = {
        {"before a measure line",
         bom + csv({"0000010;0000020", Header1[0], Header1[1], Header1[2], Header1[3], "0000001;0000002"}),
         {{0, false, {10}, {20}}, {1, true, {1}, {2}}}},
        {"before a header",
         bom + csv({Header1[0], Header1[1], Header1[2], Header1[3], "0000001;0000002"}),
         {{1, true, {1}, {2}}}},
        {"before an empty line", bom + "\r\n0000001;0000002", {{0, false, {1}, {2}}}},
        {"alone", bom, {}},
        // Two saved files joined end to end: the second one's mark opens a
        // line inside, and a line with nothing else is a blank line.
        {"at the start of a line inside",
         csv({"0000010;0000020"}) + bom + csv({Header1[0], Header1[1], Header1[2], Header1[3], "0000001;0000002"}) + bom
             + "\r\n" + bom + bom + "0000003;0000004\r\n",
         {{0, false, {10}, {20}}, {1, true, {1, 3}, {2, 4}}}},
    };
    for (const Case& c : cases) {
        // The mark is three bytes long: blocks of 1 and 2 cut it, a block of 4 brings it with the
        // first byte after it, and 4096 holds each of these files whole.
        for (qsizetype block : {1, 2, 4, 4096}) {
            SCOPED_TRACE(std::string(c.name) + ", blocks of " + std::to_string(block));
            // A new parser for each block size, since it carries an unfinished line from one feed
            // to the next.
            ConvertedCsvParser parser;
            for (qsizetype at = 0; at < c.file.size(); at += block)
                parser.feed(QByteArrayView(c.file).sliced(at, std::min(block, c.file.size() - at)));
            const LoadResult r = parser.finish();
            ASSERT_TRUE(r.ok()) << r.message.toStdString();
            expectStore(r.store, c.expected);
            // A mark left in the text would show at the front of the time line. The files without
            // any sequence or header have nothing to compare, and back() needs a sequence to
            // exist.
            if (!r.store.sequences.empty() && r.store.sequences.back().hasHeader) {
                EXPECT_EQ(r.store.sequences.back().timeLine, QStringLiteral("Time : 12:34:56"));
            }
        }
    }
}

TEST(ConvertedCsv, ALineThatIsNoMeasureStopsTheReadingAndKeepsWhatCameBefore)
{
    // Each entry breaks the form "digits;digits" in its own way: a missing part, a sign, a letter,
    // a third field, ten digits, a blank before the semicolon. The last one needs its length of 16
    // (7 + 1 + 8), because without it the text would end at the zero byte and repeat "0015000".
    const std::vector<QByteArray> badLines = {
        "0015000;",
        "0015000",
        ";0000500",
        "0015000;00005x0",
        "12:00;5",
        "-5;3",
        "0015000;0000500;7",
        "1234567890;1",
        "0015000 ;0000500",
        "0015000;-500",
        QByteArray("0015000\0;0000500", 16),
    };
    for (const QByteArray& bad : badLines) {
        SCOPED_TRACE(bad.toStdString());
        // The bad line is followed by a good measure and a header line. Neither may reach the
        // store, which shows that the reading stops there instead of skipping the line.
        const QByteArray file = csv({Header1[0], Header1[1], Header1[2], Header1[3], "0000001;0000002"}) + bad + "\r\n"
                                + csv({"0000003;0000004", Header2[0]});
        const LoadResult r = parseConvertedCsv(file);
        EXPECT_EQ(r.status, LoadResult::InvalidLine);
        // Lines count from 1 and header lines count too: four of header, one measure, then the bad
        // one is the sixth.
        EXPECT_EQ(r.errorLine, 6);
        // The text is kept as bytes and without its line end, so even the entry with a zero byte
        // compares whole.
        EXPECT_EQ(r.errorText, bad);
        expectStore(r.store, {{1, true, {1}, {2}}});
    }
    const LoadResult r = parseConvertedCsv(csv({"0000001;0000002", "0000001;0000002x"}));
    EXPECT_EQ(r.message, QStringLiteral("Ligne 2 : « 0000001;0000002x » n'est pas une mesure valide."));
}

TEST(ConvertedCsv, AnOverlongLineIsRefusedWithoutHoldingIt)
{
    const QByteArray longLine(100000, '7');
    // The long line comes once without a line end and once with it, so it must be refused both at
    // the end of the file and at the end of a line.
    for (const QByteArray& file : {csv({"0000001;0000002"}) + longLine, csv({"0000001;0000002"}) + longLine + "\r\n"}) {
        ConvertedCsvParser parser;
        // Fed in small blocks so the long line arrives in pieces.
        for (qsizetype at = 0; at < file.size(); at += 1000)
            parser.feed(QByteArrayView(file).sliced(at, std::min<qsizetype>(1000, file.size() - at)));
        const LoadResult r = parser.finish();
        EXPECT_EQ(r.status, LoadResult::InvalidLine);
        EXPECT_EQ(r.errorLine, 2);
        // The line has 100000 bytes, so the text kept for the message must be a shortened one.
        EXPECT_LT(r.errorText.size(), 200);
        EXPECT_TRUE(r.message.startsWith(QStringLiteral("Ligne 2 : ")));
        // The measure on the line before stays in the store.
        EXPECT_EQ(r.store.measureCount(), 1);
    }
}

TEST(ConvertedCsv, BlocksCutAnywhereGiveTheSameResult)
{
    // The measure in front of the first header makes sequence 0, so this file gives three
    // sequences and not two.
    QByteArray file = csv({"0000010;0000020", Header1[0], Header1[1], Header1[2], Header1[3]});
    for (int i = 0; i < 300; ++i)
        file += QByteArray::number(15000 + i).rightJustified(7, '0') + ';'
                + QByteArray::number(i).rightJustified(7, '0') + "\r\n";
    file += csv({Header2[0], Header2[1], Header2[2], Header2[3], "0000001;0000002"});
    const LoadResult whole = parseConvertedCsv(file);
    ASSERT_TRUE(whole.ok());
    // Each measure line takes 17 bytes (7 + 1 + 7 + 2), and the first line plus the header take
    // 102, which is 6 x 17. Blocks of 17 therefore end exactly on the measure lines' ends, while
    // the smaller ones cut inside them. The whole file is 5304 bytes, so even 4096 makes two
    // blocks.
    for (qsizetype block : {1, 2, 7, 17, 4096}) {
        SCOPED_TRACE(block);
        // Here the parser is told the file's size beforehand; the other tests that feed by hand
        // leave it out. The result may not depend on it.
        ConvertedCsvParser parser(file.size());
        for (qsizetype at = 0; at < file.size(); at += block)
            ASSERT_TRUE(parser.feed(QByteArrayView(file).sliced(at, std::min(block, file.size() - at))));
        const LoadResult r = parser.finish();
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.store.stamps, whole.store.stamps);
        EXPECT_EQ(r.store.lights, whole.store.lights);
        ASSERT_EQ(r.store.sequences.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(r.store.sequences[i].count, whole.store.sequences[i].count);
            // This line holds the two-byte degree sign, which blocks of one byte cut in half. It
            // reads right only if the bytes are joined before they are decoded.
            EXPECT_EQ(r.store.sequences[i].longitudeLine, whole.store.sequences[i].longitudeLine);
        }
    }
    // Looked up by number, not by position: number 1 is at index 1 only because sequence 0 comes
    // first.
    EXPECT_EQ(whole.store.find(1)->count, 300);
}

// A file rewritten by an editor may end its lines with LF, or with CR alone
// (an old Mac editor): every kind reads as the CR LF the conversion writes,
// even with a CR LF cut between two blocks.
TEST(ConvertedCsv, LineEndsCrLfLfOrCrAloneReadAlike)
{
    QByteArray crlf = csv({Header1[0], Header1[1], Header1[2], Header1[3]});
    // Lights are padded to 3 digits on even lines and 7 on odd ones, which gives lines of 13 and
    // 17 bytes, so the blocks below meet the line ends at changing places.
    for (int i = 0; i < 40; ++i)
        crlf += QByteArray::number(15000 + i).rightJustified(7, '0') + ';'
                + QByteArray::number(i).rightJustified(i % 2 ? 7 : 3, '0') + "\r\n";
    crlf += csv({Header2[0], Header2[1], Header2[2], Header2[3], "5;6"});
    QByteArray lf = crlf;
    lf.replace("\r\n", "\n");
    QByteArray cr = crlf;
    cr.replace("\r\n", "\r");
    // Only two neighbouring lines change: 15003 ends with CR alone and 15004 with LF alone, among
    // lines that keep CR LF.
    QByteArray mixed = crlf;
    mixed.replace("0015003;0000003\r\n", "0015003;0000003\r").replace("0015004;004\r\n", "0015004;004\n");
    // If the numbers or the padding of the loop above change, the replacements find nothing and
    // the mixed file would silently equal the CR LF one.
    ASSERT_NE(mixed, crlf);

    const LoadResult expected = parseConvertedCsv(crlf);
    ASSERT_TRUE(expected.ok()) << expected.message.toStdString();
    // 40 measures under the first header and one under the second.
    ASSERT_EQ(expected.store.measureCount(), 41);
    const std::pair<const char*, QByteArray> kinds[] = {{"LF", lf}, {"CR", cr}, {"mixed", mixed}, {"CR LF", crlf}};
    for (const auto& [name, file] : kinds) {
        // One byte at a time puts every CR and its LF in different blocks; file.size() gives the
        // whole file in a single one.
        for (qsizetype block : {qsizetype(1), qsizetype(2), qsizetype(16), qsizetype(17), file.size()}) {
            SCOPED_TRACE(std::string(name) + " in blocks of " + std::to_string(block));
            ConvertedCsvParser parser;
            for (qsizetype at = 0; at < file.size(); at += block)
                ASSERT_TRUE(parser.feed(QByteArrayView(file).sliced(at, std::min(block, file.size() - at))));
            const LoadResult r = parser.finish();
            ASSERT_TRUE(r.ok()) << r.message.toStdString();
            EXPECT_EQ(r.store.stamps, expected.store.stamps);
            EXPECT_EQ(r.store.lights, expected.store.lights);
            ASSERT_EQ(r.store.sequences.size(), 2u);
            // Header lines are stored as text, so a CR or LF left on one of them shows here.
            for (size_t i = 0; i < 2; ++i) {
                EXPECT_EQ(r.store.sequences[i].timeLine, expected.store.sequences[i].timeLine);
                EXPECT_EQ(r.store.sequences[i].dateLine, expected.store.sequences[i].dateLine);
                EXPECT_EQ(r.store.sequences[i].latitudeLine, expected.store.sequences[i].latitudeLine);
                EXPECT_EQ(r.store.sequences[i].longitudeLine, expected.store.sequences[i].longitudeLine);
            }
        }
    }
    // Lines are counted alike: a bad line is named by its number in the file.
    const LoadResult bad = parseConvertedCsv(QByteArray("0000001;0000002\r0000003;0000004\r12x\r"));
    EXPECT_EQ(bad.status, LoadResult::InvalidLine);
    EXPECT_EQ(bad.errorLine, 3);
    EXPECT_EQ(bad.errorText, QByteArray("12x"));
    EXPECT_EQ(bad.store.measureCount(), 2);
}

TEST(ConvertedCsv, LoadingFromDisk)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    const LoadResult missing = loadConvertedCsv(dir.filePath("absent.csv"));
    EXPECT_EQ(missing.status, LoadResult::OpenFailed);
    EXPECT_TRUE(missing.message.startsWith(QStringLiteral("Impossible d'ouvrir le fichier « ")));
    EXPECT_TRUE(missing.store.sequences.empty());

    // Every failure is told in a sentence that names the file once: the
    // opening's own, or the reader's reason after the file's name.
    const QString shown = QDir::toNativeSeparators(dir.filePath("absent.csv"));
    EXPECT_EQ(missing.failureSentence(dir.filePath("absent.csv")), missing.message);
    EXPECT_EQ(missing.message.count(shown), 1);
    // Bytes read from memory have no file name, so this message can tell only the line.
    // failureSentence puts the name in front from the path it is given.
    const LoadResult bad = parseConvertedCsv(QByteArray("0000001;0000002\r\n12x\r\n"));
    EXPECT_EQ(bad.failureSentence(QStringLiteral("/mesures/nuit.csv")),
              QDir::toNativeSeparators(QStringLiteral("Fichier « /mesures/nuit.csv » : ")) + bad.message);
    // A successful result has nothing to tell: the sentence is empty, whatever the path.
    EXPECT_TRUE(
        parseConvertedCsv(QByteArray("0000001;0000002\r\n")).failureSentence(QStringLiteral("x.csv")).isEmpty());

    // Bigger than one read block, so lines are cut between blocks.
    QByteArray content = csv({Header1[0], Header1[1], Header1[2], Header1[3]});
    // At 17 bytes a line this is 1.7 MB of measures. A vector doubled from one element would end
    // with room for 131072 values, above the limit of 100000 + 12500 + 1024 = 113524 checked at
    // the end of the test.
    const int measures = 100000;
    for (int i = 0; i < measures; ++i)
        content += QByteArray::number(i).rightJustified(7, '0') + ";0001000\r\n";
    const QString path = dir.filePath("vol.csv");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    // Closing writes out what is still buffered; the loader opens the file again by its path and
    // must find all of it.
    f.close();

    const LoadResult r = loadConvertedCsv(path);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    ASSERT_EQ(r.store.sequences.size(), 1u);
    EXPECT_EQ(r.store.sequences[0].count, measures);
    // Each stamp equals its line's index, so the last one must be 99999.
    EXPECT_EQ(r.store.stamps.back(), measures - 1);
    // Nothing held beyond the measures: two 4-byte values each.
    EXPECT_LE(r.store.stamps.capacity(), measures + measures / 8 + 1024);
}

// Two sequences of 300 measures, cut in the middle of the second one by a
// read error or by an end that comes before the size said. What was read is
// kept, the sequence cut is marked, and the message says how much was read
// and that the rest is missing.
TEST(ConvertedCsv, AFileThatBreaksWhileReadKeepsWhatWasReadAndSaysSo)
{
    QByteArray content = csv({Header1[0], Header1[1], Header1[2], Header1[3]});
    // Every line is 17 bytes long as the stamps are padded to 7 digits, which the computation of
    // the cut below relies on.
    const auto addMeasures = [&content](int from) {
        for (int i = from; i < from + 300; ++i)
            content += QByteArray::number(i).rightJustified(7, '0') + ";0000500\r\n";
    };
    addMeasures(0);
    content += csv({Header2[0], Header2[1], Header2[2], Header2[3]});
    // Taken after the second header, so the bytes counted from here are measure lines only.
    const qint64 secondStarts = content.size();
    addMeasures(1000);
    // 100 whole lines of the second sequence, and 5 bytes of the next one.
    const qint64 readable = secondStarts + 100 * 17 + 5;

    for (const auto how : {test::BrokenFile::Break::ReadError, test::BrokenFile::Break::EarlyEnd}) {
        SCOPED_TRACE(int(how));
        test::BrokenFile file(content, readable, how);
        const LoadResult r = loadConvertedCsv(file);
        // An end that comes before the announced size is a failed read as much as a read error is,
        // not a shorter file.
        EXPECT_EQ(r.status, LoadResult::ReadFailed);
        ASSERT_EQ(r.store.sequences.size(), 2u);
        EXPECT_EQ(r.store.sequences[0].count, 300);
        // The second header had already closed this sequence before the break, so it is complete.
        EXPECT_FALSE(r.store.sequences[0].cut);
        // The half line is no measure.
        EXPECT_EQ(r.store.sequences[1].count, 100);
        // The second sequence starts at stamp 1000, so its hundredth measure is 1099.
        EXPECT_EQ(r.store.stampsOf(r.store.sequences[1]).back(), 1099);
        EXPECT_TRUE(r.store.sequences[1].cut);
        // 300 measures of the first sequence and 100 of the second; the half line is not counted.
        EXPECT_TRUE(r.message.contains(QStringLiteral("2 séquence(s) et 400 mesure(s) lues")))
            << r.message.toStdString();
        EXPECT_TRUE(r.message.contains(QStringLiteral("la suite du fichier manque"))) << r.message.toStdString();
        EXPECT_TRUE(r.message.contains(QStringLiteral("La séquence 2 s'arrête"))) << r.message.toStdString();
    }

    // Read to its end, the same file is whole.
    test::BrokenFile whole(content, content.size(), test::BrokenFile::Break::EarlyEnd);
    // The device ends in the same way as above but at the size it announced, so the reading
    // succeeds and no sequence is marked as cut.
    const LoadResult r = loadConvertedCsv(whole);
    EXPECT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(r.store.measureCount(), 600);
    EXPECT_FALSE(r.store.sequences[1].cut);
}

// A device that claims a size no memory can hold.
class HugeDevice : public QIODevice {
public:
    // Opened at once, because QIODevice refuses to read from a device that is not open.
    HugeDevice() { open(QIODevice::ReadOnly); }
    // 2 to the power 50 bytes, about a million gigabytes.
    qint64 size() const override { return qint64(1) << 50; }

protected:
    // No byte is ever delivered, so the failure has to come from the announced size alone.
    qint64 readData(char*, qint64) override { return 0; }
    qint64 writeData(const char*, qint64) override { return -1; }
};

// g++ says AddressSanitizer with a macro, clang with a feature.
#if defined(__SANITIZE_ADDRESS__)
#define KAVORN_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The question sits in an #if of its own because a compiler without __has_feature could not parse
// the call on the #elif line.
#define KAVORN_ADDRESS_SANITIZER 1
#endif
#endif

TEST(ConvertedCsv, AFileTooLargeForMemoryIsReportedNotFatal)
{
#if defined(KAVORN_ADDRESS_SANITIZER)
    // The skip returns from the test, so the allocation below is not tried in such a build.
    GTEST_SKIP() << "AddressSanitizer stops the program on a failed allocation";
#endif
    HugeDevice device;
    const LoadResult r = loadConvertedCsv(device);
    EXPECT_EQ(r.status, LoadResult::OutOfMemory);
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("Mémoire insuffisante"))) << r.message.toStdString();
    // The failure leaves an empty store, not a partly built one.
    EXPECT_TRUE(r.store.sequences.empty());
}

TEST(TimeAxis, StampsAreSecondsOfTheDay)
{
    struct Case {
        qint64 stamp;
        double seconds;
        const char* text;
    };
    // Stamps are hundredths of a second: 4527399 is 45273.99 s, that is 12 h (43200), 34 min
    // (2040) and 33.99 s. For 16777215 the seconds stay at 167772.15, and only the text drops the
    // full day: 81372.15 s reads as 22:36:12.150.
    const Case cases[] = {
        {0, 0.0, "00:00:00.000"},
        {15000, 150.0, "00:02:30.000"},
        {1, 0.01, "00:00:00.010"},
        {4527399, 45273.99, "12:34:33.990"},
        {8639999, 86399.99, "23:59:59.990"},
        {8640000, 86400.0, "00:00:00.000"},     // the next day reads as time of day again
        {16777215, 167772.15, "22:36:12.150"},  // largest 24-bit value
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stamp);
        EXPECT_DOUBLE_EQ(stampToSeconds(c.stamp), c.seconds);
        EXPECT_EQ(timeOfDayText(stampToSeconds(c.stamp)).toStdString(), c.text);
    }
    // Time before midnight wraps to the evening of the day before instead of showing a minus sign.
    EXPECT_EQ(timeOfDayText(-0.5).toStdString(), "23:59:59.500");
    EXPECT_EQ(timeOfDayText(59.9996).toStdString(), "00:01:00.000");  // rounding carries
}
