/*
 * Checks how the instrument's configuration reply is decoded by fixed character positions and how
 * its oddities are worded for the user. Only a reply that is too short or has an unreadable
 * instrument number is refused. A doubtful record count or window field leaves the reply usable:
 * the received text is kept, a flag is set, and separate functions turn the flags into messages.
 * The record count then gives the recording time left, which bottoms out at zero.
 */
#include "core/protocol/ConfigurationReply.h"
#include "core/protocol/SessionTypes.h"

#include <gtest/gtest.h>

using namespace kavorn;

namespace {

// A reply laid out as the instrument sends it (the labels of the write
// command sit in the positions that are not read).
QByteArray reply(const char* number, const char* count, const char* day, const char* start, const char* duration)
{
    // Counting from 1, the number takes positions 1 to 3, the count 8 to 14, the day 18 to 27, the
    // start 29 to 36 and the duration 40 to 47. The arguments must keep these widths, or the
    // fields after them shift.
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
    // 21 * 3600 + 30 * 60 = 77400, seconds since midnight.
    EXPECT_EQ(r.startSeconds, 77400);
    EXPECT_EQ(r.durationField, QStringLiteral("02:00:00"));
    EXPECT_EQ(r.durationSeconds, 7200);
}

TEST(ConfigurationReply, IgnoresLabelsAndTrailingText)
{
    QByteArray packet = reply("123", "0001000", "01/01/2020", "00:00:01", "04:30:00");
    // The positions count from 1, hence the - 1. They cover MEM=, FD=, @ and DR=, so overwriting
    // them shows that decoding does not look for labels.
    for (int labelPos : {4, 5, 6, 7, 15, 16, 17, 28, 37, 38, 39})
        packet[labelPos - 1] = '$';
    packet += "\r\nanything";
    const auto decoded = decodeConfigurationReply(packet);
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded->instrumentNumber, 123);
    EXPECT_EQ(decoded->memoryRecordCount, 1000);
    EXPECT_EQ(decoded->startSeconds, 1);
    // 4 * 3600 + 30 * 60 = 16200. The text added after position 47 has not disturbed the last
    // field.
    EXPECT_EQ(decoded->durationSeconds, 16200);
}

TEST(ConfigurationReply, UnreadableCountMeansFullMemoryAndIsSaid)
{
    // Each count is exactly seven characters wide, so the later fields stay in place. Blanks, a
    // minus sign and an exponent are refused like a stray letter: only digits count as a number.
    for (const char* count : {"00a0000", "       ", "-000001", "1.5e+03"}) {
        const auto decoded = decodeConfigurationReply(reply("007", count, "14/03/2015", "21:30:00", "02:00:00"));
        ASSERT_TRUE(decoded.ok()) << count;
        EXPECT_EQ(decoded->memoryRecordCount, RecordCapacity) << count;
        EXPECT_EQ(decoded->recordCountField, QString::fromLatin1(count));
        EXPECT_EQ(decoded->recordCountProblem, RecordCountProblem::Unreadable) << count;
        const QString said = recordCountProblemText(*decoded);
        EXPECT_TRUE(said.contains(QStringLiteral("« %1 », n'est pas un nombre").arg(QString::fromLatin1(count))))
            << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("pleine (1677680 enregistrements)"))) << said.toStdString();
    }
}

TEST(ConfigurationReply, CountAboveTheCapacityIsKeptAndFlagged)
{
    struct Case {
        const char* count;
        qint32 value;
        RecordCountProblem problem;
    };
    // 1677680 records fill the memory exactly; one more cannot be held.
    const Case cases[] = {
        {"1677680", 1677680, RecordCountProblem::None},
        {"1677681", 1677681, RecordCountProblem::AboveCapacity},
        {"9999999", 9999999, RecordCountProblem::AboveCapacity},
    };
    for (const Case& c : cases) {
        const auto decoded = decodeConfigurationReply(reply("007", c.count, "14/03/2015", "21:30:00", "02:00:00"));
        ASSERT_TRUE(decoded.ok());
        // Unlike an unreadable count, one that is too large is kept as received and not brought
        // down to the capacity, so code using it must cope with values above RecordCapacity.
        EXPECT_EQ(decoded->memoryRecordCount, c.value);
        EXPECT_EQ(decoded->recordCountProblem, c.problem) << c.count;
        EXPECT_EQ(recordCountProblemText(*decoded).isEmpty(), c.problem == RecordCountProblem::None);
    }
    const auto above = decodeConfigurationReply(reply("007", "9999999", "14/03/2015", "21:30:00", "02:00:00"));
    EXPECT_EQ(recordCountProblemText(*above).toStdString(),
              "Le nombre d'enregistrements reçu du photomètre, 9999999, dépasse ce que sa mémoire peut contenir "
              "(1677680 enregistrements).");
}

// Window fields that cannot be a day or a time are kept as received and
// marked, whatever the other fields hold; the reply is not refused for them.
TEST(ConfigurationReply, WindowFieldsThatAreNoDayOrTimeAreMarked)
{
    struct Case {
        const char* day;
        const char* start;
        const char* duration;
        bool dayOk, startOk, durationOk;
        const char* said;
    };
    // 29/02/2015 is refused because 2015 is no leap year, so the day is checked against the
    // calendar and not only for its shape. Dashes are refused here, though the check made before a
    // write accepts them. A carriage return inside a field is shown as a question mark in the
    // message.
    const Case cases[] = {
        {"14/03/2015", "21:30:00", "02:00:00", true, true, true, ""},
        {"1a/03/2015", "21:30:00", "02:00:00", false, true, true, "le jour « 1a/03/2015 »"},
        {"29/02/2015", "21:30:00", "02:00:00", false, true, true, "le jour « 29/02/2015 »"},
        {"14-03-2015", "21:30:00", "02:00:00", false, true, true, "le jour « 14-03-2015 »"},
        {"14/03/2015", "25:61:00", "02:00:00", true, false, true, "l'heure de début « 25:61:00 »"},
        {"14/03/2015", "24:00:00", "02:00:00", true, false, true, "l'heure de début « 24:00:00 »"},
        {"14/03/2015", "2h:30:00", "02:00:00", true, false, true, "l'heure de début « 2h:30:00 »"},
        {"14/03/2015", "21:30:00", "09:99:99", true, true, false, "la durée « 09:99:99 »"},
        {"14/03/2015", "21:30:00", "02:0\r:00", true, true, false, "la durée « 02:0?:00 »"},
        // A long duration is still a duration: the editor's range is its own matter.
        {"14/03/2015", "21:30:00", "05:00:00", true, true, true, ""},
        {"1a/03/2015", "25:61:00", "09:99:99", false, false, false,
         "le jour « 1a/03/2015 », l'heure de début « 25:61:00 », la durée « 09:99:99 »"},
    };
    for (const Case& c : cases) {
        const auto decoded = decodeConfigurationReply(reply("007", "0000000", c.day, c.start, c.duration));
        ASSERT_TRUE(decoded.ok()) << c.day << c.start << c.duration;
        const ConfigurationReply& r = decoded.value();
        // The three texts are compared before the flags: a field marked as not understood must
        // still hold exactly what was received, since the message quotes it.
        EXPECT_EQ(r.day, QString::fromLatin1(c.day));
        EXPECT_EQ(r.startText, QString::fromLatin1(c.start));
        EXPECT_EQ(r.durationField, QString::fromLatin1(c.duration));
        EXPECT_EQ(r.dayUnderstood, c.dayOk) << c.day;
        EXPECT_EQ(r.startUnderstood, c.startOk) << c.start;
        EXPECT_EQ(r.durationUnderstood, c.durationOk) << c.duration;
        EXPECT_EQ(r.windowUnderstood(), c.dayOk && c.startOk && c.durationOk);
        // The message names just the fields that failed, in the order day, start, duration, joined
        // by commas, and is empty when the whole window was understood.
        EXPECT_EQ(windowNotUnderstoodText(r).toStdString(), c.said);
    }
}

TEST(ConfigurationReply, RefusesWholeReplyWhenShortOrNotNumbered)
{
    struct Case {
        QByteArray packet;
        const char* errorPart;
    };
    const QByteArray good = reply("007", "0000000", "14/03/2015", "21:30:00", "02:00:00");
    // 46 characters is one short of the full reply. 0x7 keeps the length at 47, so that refusal
    // comes from the number alone; without a readable number the whole reply is rejected, whereas
    // an unreadable count is tolerated.
    const Case cases[] = {
        {good.left(46), "trop courte (46 caractères au lieu de 47)"},
        {QByteArray(), "trop courte (0 caractères"},
        {reply("0x7", "0000000", "14/03/2015", "21:30:00", "02:00:00"), "« 0x7 »"},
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
    // One second uses 100 records. An empty memory gives 1677680 / 100 = 16776.8, cut to 16776
    // seconds, which is 4 h, 39 min and 36 s. A single free record gives 0, and counts above the
    // capacity give 0 instead of a negative time.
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
