#include "core/protocol/ConfigurationReply.h"
#include "core/protocol/SessionTypes.h"

#include <gtest/gtest.h>

using namespace kavorn;

namespace {

// A reply laid out as the instrument sends it (the labels of the write
// command sit in the positions that are not read).
QByteArray reply(const char* number, const char* count, const char* day, const char* start, const char* duration)
{
    return QByteArray(number) + "MEM=" + count + "FD=" + day + "@" + start + "DR=" + duration;
}

}  // namespace

TEST(ConfigurationReply, DecodesTheFields)
{
    const auto decoded = decodeConfigurationReply(reply("007", "0000000", "14/03/2015", "21:30:00", "02:00:00"));
    ASSERT_TRUE(decoded.ok()) << decoded.reason().toStdString();
    EXPECT_TRUE(decoded.reason().isEmpty());
    const ConfigurationReply& r = decoded.value();
    EXPECT_EQ(r.instrumentNumber, 7);
    EXPECT_EQ(r.memoryRecordCount, 0);
    EXPECT_EQ(r.day, QStringLiteral("14/03/2015"));
    EXPECT_EQ(r.startText, QStringLiteral("21:30:00"));
    EXPECT_EQ(r.startSeconds, 77400);
    EXPECT_EQ(r.durationField, QStringLiteral("02:00:00"));
    EXPECT_EQ(r.durationSeconds, 7200);
}

TEST(ConfigurationReply, IgnoresLabelsAndTrailingText)
{
    QByteArray packet = reply("123", "0001000", "01/01/2020", "00:00:01", "04:30:00");
    for (int labelPos : {4, 5, 6, 7, 15, 16, 17, 28, 37, 38, 39})
        packet[labelPos - 1] = '$';
    packet += "\r\nanything";
    const auto decoded = decodeConfigurationReply(packet);
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded->instrumentNumber, 123);
    EXPECT_EQ(decoded->memoryRecordCount, 1000);
    EXPECT_EQ(decoded->startSeconds, 1);
    EXPECT_EQ(decoded->durationSeconds, 16200);
}

TEST(ConfigurationReply, UnreadableCountMeansFullMemory)
{
    for (const char* count : {"00a0000", "       ", "-000001", "1.5e+03"}) {
        const auto decoded = decodeConfigurationReply(reply("007", count, "14/03/2015", "21:30:00", "02:00:00"));
        ASSERT_TRUE(decoded.ok()) << count;
        EXPECT_EQ(decoded->memoryRecordCount, RecordCapacity) << count;
    }
}

TEST(ConfigurationReply, RefusesWholeReplyWhenAFieldIsUnusable)
{
    struct Case {
        QByteArray packet;
        const char* errorPart;
    };
    const QByteArray good = reply("007", "0000000", "14/03/2015", "21:30:00", "02:00:00");
    const Case cases[] = {
        {good.left(46), "trop courte (46 caractères au lieu de 47)"},
        {QByteArray(), "trop courte (0 caractères"},
        {reply("0x7", "0000000", "14/03/2015", "21:30:00", "02:00:00"), "« 0x7 »"},
        {reply("007", "0000000", "14/03/2015", "2h:30:00", "02:00:00"), "« 2h:30:00 »"},
        {reply("007", "0000000", "14/03/2015", "21:30:00", "02:0\r:00"), "« 02:0?:00 »"},
    };
    for (const Case& c : cases) {
        const auto decoded = decodeConfigurationReply(c.packet);
        EXPECT_FALSE(decoded.ok()) << c.packet.toStdString();
        EXPECT_TRUE(decoded.reason().contains(QString::fromUtf8(c.errorPart))) << decoded.reason().toStdString();
    }
}

TEST(ConfigurationReply, RemainingTimeTruncatesAndNeverGoesNegative)
{
    struct Case {
        qint32 count;
        qint32 seconds;
        const char* text;
    };
    const Case cases[] = {
        {0, 16776, "Il reste 04h 39mn 36s d'enregistrement"},
        {RecordCapacity, 0, "Il reste 00h 00mn 00s d'enregistrement"},
        {RecordCapacity - 100, 1, "Il reste 00h 00mn 01s d'enregistrement"},
        {RecordCapacity - 1, 0, "Il reste 00h 00mn 00s d'enregistrement"},
        {RecordCapacity + 500, 0, "Il reste 00h 00mn 00s d'enregistrement"},
        {9999999, 0, "Il reste 00h 00mn 00s d'enregistrement"},
    };
    for (const Case& c : cases) {
        const qint32 remaining = remainingRecordingSecondsFor(c.count);
        EXPECT_EQ(remaining, c.seconds) << c.count;
        EXPECT_EQ(remainingRecordingText(remaining).toStdString(), c.text) << c.count;
    }
}
