// Placing a sequence's stamps on the time axis (midnight, stray and erased
// stamps) and writing a sequence as time-of-day lines.

#include "core/files/SequenceStore.h"
#include "core/files/TimeAxis.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace kavorn;

namespace {

// Stamp of a time of day.
constexpr qint32 at(int h, int m, int s, int hundredths = 0)
{
    return ((h * 60 + m) * 60 + s) * 100 + hundredths;
}

constexpr double Day = 86400.0;
constexpr qint32 Erased = 16777215;  // an erased memory slot

struct Placed {
    std::vector<qsizetype> indexes;
    std::vector<double> keys;
    TimePlacement result;
};

Placed place(const std::vector<qint32>& stamps)
{
    Placed out;
    out.result = placeOnTimeAxis(std::span<const qint32>(stamps), [&](qsizetype index, double key) {
        out.indexes.push_back(index);
        out.keys.push_back(key);
    });
    return out;
}

}  // namespace

TEST(TimeAxis, MidnightIsCrossedOnlyFromTheLateEveningToTheEarlyMorning)
{
    struct Case {
        const char* name;
        std::vector<qint32> stamps;
        std::vector<double> keys;
    };
    const std::vector<Case> cases = {
        {"plain", {100, 101, 200}, {1.0, 1.01, 2.0}},
        {"small steps back are kept as they are", {5000, 4000, 6000}, {50.0, 40.0, 60.0}},
        {"across midnight", {at(23, 59, 59, 98), at(23, 59, 59, 99), 0, 1}, {86399.98, 86399.99, Day, Day + 0.01}},
        {"across midnight after a pause of the recording", {at(21, 0, 0), at(3, 30, 0)}, {75600.0, Day + 12600.0}},
        {"from 20:00 exactly to 03:59:59.99", {at(20, 0, 0), at(3, 59, 59, 99)}, {72000.0, Day + 14399.99}},
        {"from 19:59:59.99 back to midnight: a stray stamp", {at(19, 59, 59, 99), 0}, {71999.99, 0.0}},
        {"from 20:00 back to 04:00: a stray stamp", {at(20, 0, 0), at(4, 0, 0)}, {72000.0, 14400.0}},
        {"a stray stamp in the afternoon leaves the rest of the sequence in its day",
         {at(15, 0, 0), at(1, 0, 0), at(15, 0, 0, 1), at(15, 0, 0, 2)},
         {54000.0, 3600.0, 54000.01, 54000.02}},
        {"a stray morning stamp in the evening is taken for midnight, the next measure comes back",
         {at(22, 0, 0), at(2, 0, 0), at(22, 0, 0, 1)},
         {79200.0, Day + 7200.0, 79200.01}},
        {"an evening measure written after the first ones of the morning goes back a day",
         {at(23, 59, 59, 99), 0, at(23, 59, 59, 98), 2},
         {86399.99, Day, 86399.98, Day + 0.02}},
        {"backward jumps inside the evening or the morning stay in their day",
         {at(23, 0, 0), at(21, 0, 0), at(3, 0, 0), at(1, 0, 0)},
         {82800.0, 75600.0, Day + 10800.0, Day + 3600.0}},
        {"a sequence that opens in the morning does not go before its first day",
         {at(0, 0, 5), at(23, 59, 59, 99), at(0, 0, 6)},
         {5.0, 86399.99, Day + 6.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimeKeyMaker maker;
        std::vector<double> keys;
        for (qint32 s : c.stamps)
            keys.push_back(maker.next(s));
        ASSERT_EQ(keys.size(), c.keys.size());
        for (size_t i = 0; i < keys.size(); ++i)
            EXPECT_DOUBLE_EQ(keys[i], c.keys[i]) << i;
    }
}

TEST(TimeAxis, StampsOutsideTheDayAreLeftOutAndCounted)
{
    struct Case {
        const char* name;
        std::vector<qint32> stamps;
        std::vector<qsizetype> placedIndexes;
        std::vector<double> keys;
        bool inOrder;
    };
    const std::vector<Case> cases = {
        {"nothing", {}, {}, {}, true},
        {"an erased slot at the end of the last sequence", {100, 101, Erased}, {0, 1}, {1.0, 1.01}, true},
        {"the first stamp past the day and one below it",
         {StampsPerDay, 100, -1, StampsPerDay - 1},
         {1, 3},
         {1.0, 86399.99},
         true},
        {"an erased slot between the two sides of midnight does not hide the crossing",
         {at(23, 59, 59, 99), Erased, 0},
         {0, 2},
         {86399.99, Day},
         true},
        {"only erased slots", {Erased, Erased}, {}, {}, true},
        {"stamps going back are placed as they come, out of time order",
         {300, 100, 200},
         {0, 1, 2},
         {3.0, 1.0, 2.0},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Placed p = place(c.stamps);
        EXPECT_EQ(p.indexes, c.placedIndexes);
        ASSERT_EQ(p.keys.size(), c.keys.size());
        for (size_t i = 0; i < p.keys.size(); ++i)
            EXPECT_DOUBLE_EQ(p.keys[i], c.keys[i]) << i;
        EXPECT_EQ(p.result.placed, qsizetype(c.placedIndexes.size()));
        EXPECT_EQ(p.result.leftOut, qsizetype(c.stamps.size() - c.placedIndexes.size()));
        EXPECT_EQ(p.result.inTimeOrder, c.inOrder);
    }
}

TEST(TimeAxis, AConvertedDumpEndingInAnErasedSlotStaysInItsDay)
{
    // The conversion writes an erased slot as "16777215;16777215".
    QByteArray file = "Time : 23:59:00\r\nDate : 15/01/15\r\nLatitude : 1\r\nLongitude : 2\r\n";
    for (qint32 s = at(23, 59, 59, 97); s < StampsPerDay; ++s)
        file += QByteArray::number(s).rightJustified(7, '0') + ";0001234\r\n";
    file += "0000000;0001235\r\n16777215;16777215\r\n";
    const LoadResult r = parseConvertedCsv(file);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    const SequenceInfo& s = r.store.sequences.at(0);
    ASSERT_EQ(s.count, 5);
    const Placed p = place(std::vector<qint32>(r.store.stampsOf(s).begin(), r.store.stampsOf(s).end()));
    EXPECT_EQ(p.result.placed, 4);
    EXPECT_EQ(p.result.leftOut, 1);
    ASSERT_EQ(p.keys.size(), 4u);
    EXPECT_DOUBLE_EQ(p.keys.front(), 86399.97);
    EXPECT_DOUBLE_EQ(p.keys.back(), Day);
}

TEST(TimeOfDayCsv, StampTimeAgreesWithTheAxisLabels)
{
    for (qint32 stamp : {0, 1, 99, 100, 15000, 4527399, at(9, 59, 59, 99), at(10, 0, 0), StampsPerDay - 1}) {
        SCOPED_TRACE(stamp);
        char text[StampTimeLength];
        writeStampTime(text, stamp);
        EXPECT_EQ(std::string(text, StampTimeLength), timeOfDayText(stampToSeconds(stamp)).toStdString());
    }
}

TEST(TimeOfDayCsv, LinesInTheSequenceOrderWithoutTheStampsOutsideTheDay)
{
    const std::vector<qint32> stamps = {at(23, 59, 59, 98), at(23, 59, 59, 99), Erased, 0, 1, 50, 30};
    const std::vector<qint32> lights = {1234, 0, Erased, 16777215, 7, 123456789, -5};
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_EQ(writeTimeOfDayCsv(buffer, stamps, lights), 6);
    EXPECT_EQ(buffer.data().toStdString(),
              "23:59:59.980;1234\r\n"
              "23:59:59.990;0\r\n"
              "00:00:00.000;16777215\r\n"
              "00:00:00.010;7\r\n"
              "00:00:00.500;123456789\r\n"
              "00:00:00.300;-5\r\n");
}

TEST(TimeOfDayCsv, AFullMemoryGoesThroughTheBlocksWhole)
{
    // More lines than one block holds: nothing is lost or doubled at the seams.
    std::vector<qint32> stamps(RecordCapacity);
    std::vector<qint32> lights(RecordCapacity);
    for (qint32 i = 0; i < RecordCapacity; ++i) {
        stamps[i] = (at(22, 0, 0) + i) % StampsPerDay;
        lights[i] = i;
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_EQ(writeTimeOfDayCsv(buffer, stamps, lights), RecordCapacity);
    const QByteArray& bytes = buffer.data();
    EXPECT_EQ(bytes.count("\r\n"), RecordCapacity);
    EXPECT_TRUE(bytes.startsWith("22:00:00.000;0\r\n"));
    // The last measure: 22:00 plus 16776.79 s is 02:39:36.790 the next day.
    EXPECT_TRUE(bytes.endsWith("\r\n02:39:36.790;1677679\r\n"));
    const QByteArray midnight = "\r\n23:59:59.990;719999\r\n00:00:00.000;720000\r\n00:00:00.010;720001\r\n";
    EXPECT_TRUE(bytes.contains(midnight));
}

TEST(TimeOfDayCsv, ADeviceThatRefusesTheBytesIsReported)
{
    const std::vector<qint32> stamps = {100, 200};
    const std::vector<qint32> lights = {1, 2};
    QBuffer closed;  // never opened: every write fails
    EXPECT_EQ(writeTimeOfDayCsv(closed, stamps, lights), -1);
}

// Readings whose clock was set back while recording come back in time order
// with their own lights; equal times keep the file's order; stamps outside
// the day are left out and counted. The expected orders are worked out by
// hand from the stamps.
TEST(TimeAxis, ReadingsArePlacedInTimeOrderWithTheirLights)
{
    struct Case {
        const char* name;
        std::vector<qint32> stamps;
        std::vector<qint32> lights;
        std::vector<double> keys;
        std::vector<qint32> placedLights;
        qsizetype leftOut;
    };
    const std::vector<Case> cases = {
        {"already in order", {100, 200, 300}, {7, 8, 9}, {1.0, 2.0, 3.0}, {7, 8, 9}, 0},
        {"clock set back by two seconds", {500, 600, 400, 450}, {1, 2, 3, 4}, {4.0, 4.5, 5.0, 6.0}, {3, 4, 1, 2}, 0},
        {"equal times keep the file's order",
         {300, 100, 300, 100},
         {1, 2, 3, 4},
         {1.0, 1.0, 3.0, 3.0},
         {2, 4, 1, 3},
         0},
        {"erased slots are left out", {200, Erased, 100}, {1, 2, 3}, {1.0, 2.0}, {3, 1}, 1},
    };
    for (const Case& c : cases) {
        std::vector<double> keys;
        std::vector<qint32> lights;
        const TimePlacement placed = placeInTimeOrder(std::span<const qint32>(c.stamps),
                                                      std::span<const qint32>(c.lights), [&](double key, qint32 light) {
                                                          keys.push_back(key);
                                                          lights.push_back(light);
                                                      });
        EXPECT_EQ(keys, c.keys) << c.name;
        EXPECT_EQ(lights, c.placedLights) << c.name;
        EXPECT_EQ(placed.leftOut, c.leftOut) << c.name;
        EXPECT_EQ(placed.placed, qsizetype(c.keys.size())) << c.name;
    }
}

// Every form a time of day is written in by hand, by a spreadsheet, by the
// notes files of earlier versions and on the command line (--exclude).
TEST(TimeOfDayText, AcceptedFormsAndTheirMilliseconds)
{
    const struct {
        const char* text;
        std::optional<qint32> ms;  // milliseconds since midnight, worked out by hand
    } cases[] = {
        {"00:00:00", 0},
        {"10:15:00", 36900000},
        {"23:59:59", 86399000},
        {"9:05:00", 32700000},       // a spreadsheet drops the hour's zero
        {"10:15:00.5", 36900500},    // one figure of fraction
        {"10:15:00.25", 36900250},   // hundredths, as the notes write them
        {"10:15:00.125", 36900125},  // milliseconds, on the command line
        {"10:15:00,5", 36900500},    // a decimal comma
        {"9:05:00,50", 32700500},
        {"24:00:00", std::nullopt},
        {"12:60:00", std::nullopt},
        {"12:00:60", std::nullopt},
        {"12:00", std::nullopt},
        {"12:00:00.", std::nullopt},
        {"12:00:00.1234", std::nullopt},
        {"12:00:00.5x", std::nullopt},
        {"12.00.00", std::nullopt},
        {"120:00:00", std::nullopt},
        {" 12:00:00", std::nullopt},
        {"12:00:00 ", std::nullopt},
        {"", std::nullopt},
        {"1", std::nullopt},
        {"ab:cd:ef", std::nullopt},
        {":1:00:00", std::nullopt},
        {"١٢:00:00", std::nullopt},  // digits of another script
    };
    for (const auto& c : cases)
        EXPECT_EQ(timeOfDayFromText(QString::fromUtf8(c.text)), c.ms) << c.text;
}

// A stretch given by times of day, on a sequence from 23:00 to 01:00 the
// next day. The positions are worked out by hand in seconds since the first
// midnight.
TEST(TimeOfDayOnTheAxis, IntervalsFollowTheirStartAndAnEmptyOneStaysAnInstant)
{
    const AxisSpan sequence{23 * 3600.0, Day + 3600.0};
    const struct {
        const char* name;
        qint32 from, to;  // seconds of the day
        double start, end;
    } cases[] = {
        {"before midnight", 23 * 3600 + 600, 23 * 3600 + 1200, 23 * 3600 + 600, 23 * 3600 + 1200},
        {"after midnight", 1800, 2400, Day + 1800, Day + 2400},
        {"across midnight", 23 * 3600 + 3000, 600, 23 * 3600 + 3000, Day + 600},
        {"zero length before midnight", 23 * 3600 + 600, 23 * 3600 + 600, 23 * 3600 + 600, 23 * 3600 + 600},
        {"zero length after midnight", 1800, 1800, Day + 1800, Day + 1800},
        {"outside, after the end", 2 * 3600, 2 * 3600 + 60, Day + 2 * 3600, Day + 2 * 3600 + 60},
        {"outside, before the start", 22 * 3600, 22 * 3600 + 60, 22 * 3600, 22 * 3600 + 60},
    };
    for (const auto& c : cases) {
        const AxisInterval placed = placeInterval(qint64(c.from) * 1000, qint64(c.to) * 1000, sequence);
        EXPECT_EQ(placed.start, c.start) << c.name;
        EXPECT_EQ(placed.end, c.end) << c.name;
    }
}

// A time placed on the axis is the very number its reading has there, at
// every hundredth of the three hours after a midnight crossing (from 02:16
// on, adding a day after dividing used to miss it in the last bit).
TEST(TimeOfDayOnTheAxis, APlacedTimeEqualsItsReadingsPosition)
{
    const AxisSpan sequence{23 * 3600.0, Day + 3 * 3600.0};
    qsizetype missed = 0;
    for (qint32 stamp = 0; stamp < at(3, 0, 0); ++stamp) {
        if (placeTimeOfDay(qint64(stamp) * 10, sequence) != (8640000.0 + stamp) / 100.0)
            ++missed;
    }
    EXPECT_EQ(missed, 0);
}
