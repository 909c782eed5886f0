// The eclipse's figures as the user reads them, and coordinates as typed.

#include "core/eclipse/EclipseTexts.h"

#include <gtest/gtest.h>

using namespace kavorn;

TEST(EclipseTexts, ContactTimesToTheTenthWithTheDayWhenItChanges)
{
    const QDate day(2035, 9, 2);
    // Rounding comes before the choice of day. 17:33:59.960 carries into the next minute, and
    // 23:59:59.970 on the 1st becomes 00:00:00.0 on the 2nd, which is the reference day, so no
    // date is added.
    const struct {
        QDateTime ut;
        const char* text;
    } cases[] = {
        {QDateTime(day, QTime(17, 33, 49, 549), Qt::UTC), "17:33:49.5 TU"},
        {QDateTime(day, QTime(17, 33, 49, 550), Qt::UTC), "17:33:49.6 TU"},
        {QDateTime(day, QTime(17, 33, 59, 960), Qt::UTC), "17:34:00.0 TU"},
        {QDateTime(day.addDays(-1), QTime(23, 24, 15, 310), Qt::UTC), "23:24:15.3 TU le 01/09/2035"},
        {QDateTime(day.addDays(-1), QTime(23, 59, 59, 970), Qt::UTC), "00:00:00.0 TU"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(contactTimeText({c.ut, 10}, day).toStdString(), c.text);
}

TEST(EclipseTexts, AltitudesAndDegreesMinutes)
{
    EXPECT_EQ(sunAltitudeText(18.24).toStdString(), "18.2°");
    EXPECT_EQ(sunAltitudeText(-1.44).toStdString(), "-1.4° (sous l'horizon)");
    EXPECT_EQ(degreesMinutesText(42.06, 'N', 'S').toStdString(), "42°03.60' N");
    EXPECT_EQ(degreesMinutesText(-3.52, 'E', 'W').toStdString(), "3°31.20' W");
    // The minutes come to 59.9999994, which would print as 60.00; they must carry into the degrees
    // instead.
    EXPECT_EQ(degreesMinutesText(-33.99999999, 'N', 'S').toStdString(), "34°00.00' S");
    EXPECT_EQ(degreesMinutesText(0, 'E', 'W').toStdString(), "0°00.00' E");
}

TEST(EclipseTexts, AnglesAsTyped)
{
    // 42°03'36" is 42 + 3/60 + 36/3600 = 42.06. Refused are a sign together with a letter, decimal
    // degrees followed by minutes, minutes or seconds of 60, and a letter of the other axis.
    const struct {
        const char* text;
        std::optional<double> degrees;
    } latitudes[] = {
        {"42.06", 42.06},
        {"-3.52", -3.52},
        {"42,06", 42.06},
        {"42.06N", 42.06},
        {"42.06 s", -42.06},
        {"S 42.06", -42.06},
        {"42 03.6", 42.06},
        {"42°03.6'", 42.06},
        {"42° 03.6' S", -42.06},
        {"42°03'36\"", 42.06},
        {"+5", 5.0},
        {"", std::nullopt},
        {"-42.06 S", std::nullopt},
        {"42.5 30", std::nullopt},
        {"42 60", std::nullopt},
        {"42 03 60", std::nullopt},
        {"42.06E", std::nullopt},
        {"quarante", std::nullopt},
    };
    for (const auto& c : latitudes) {
        const std::optional<double> read = parseAngle(QString::fromUtf8(c.text), 'N', 'S');
        // Both sides must agree on having a value before either is dereferenced below.
        ASSERT_EQ(read.has_value(), c.degrees.has_value()) << c.text;
        if (read) {
            EXPECT_NEAR(*read, *c.degrees, 1e-9) << c.text;
        }
    }
    // West is also written O (ouest).
    EXPECT_NEAR(parseAngle(QStringLiteral("3.52O"), 'E', 'W').value_or(0), -3.52, 1e-9);
    // A refused text would count as 0 here and fail against -3.52.
    EXPECT_NEAR(parseAngle(QStringLiteral("3.52 w"), 'E', 'W').value_or(0), -3.52, 1e-9);
}
