/*
 * Checks how the configuration command is built for the instrument and how its texts are vetted
 * beforehand. The builder joins number, memory field, day, start and duration behind fixed labels
 * and cuts the result at a maximum length, without refusing malformed texts. Refusing them is the
 * work of the separate check, which returns an empty string when the texts may be written. The day
 * text comes from a formatter that must not follow the system's locale.
 */
#include "core/protocol/ConfigurationCommand.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace kavorn;

namespace {
const MeasurementWindowTexts Example{QStringLiteral("14/03/2015"), QStringLiteral("21:30:00"),
                                     QStringLiteral("02:00:00")};
}

TEST(ConfigurationCommand, AssemblesTheFields)
{
    struct Case {
        qint32 number;
        const char* expected;
    };
    // The number is padded to three digits but not cut to three: 7 becomes 007, while 1234 keeps
    // its four digits and makes the command one character longer.
    const Case cases[] = {
        {7, "$C007MEM=1677680FD=14/03/2015@21:30:00DR=02:00:00\r\n"},
        {0, "$C000MEM=1677680FD=14/03/2015@21:30:00DR=02:00:00\r\n"},
        {999, "$C999MEM=1677680FD=14/03/2015@21:30:00DR=02:00:00\r\n"},
        {1234, "$C1234MEM=1677680FD=14/03/2015@21:30:00DR=02:00:00\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(configurationCommand(c.number, QString::fromLatin1(DefaultMemoryField), Example).toStdString(),
                  c.expected);
    // 5 for $C007, 11 for the memory field, 13 for the day, 9 for the start with its @, 11 for the
    // duration and 2 for CR LF make 51.
    EXPECT_EQ(configurationCommand(7, QString::fromLatin1(DefaultMemoryField), Example).size(), 51);
}

TEST(ConfigurationCommand, UsesTheMemoryFieldSettingAndCutsAt132)
{
    EXPECT_EQ(configurationCommand(7, QStringLiteral("0000001"), Example),
              QByteArray("$C007MEM=0000001FD=14/03/2015@21:30:00DR=02:00:00\r\n"));

    // A day of 200 characters instead of 10 would give 51 + 190 = 241 characters, well past the
    // limit.
    const MeasurementWindowTexts longDay{QString(200, QLatin1Char('9')), QStringLiteral("21:30:00"),
                                         QStringLiteral("02:00:00")};
    const QByteArray cut = configurationCommand(7, QString::fromLatin1(DefaultMemoryField), longDay);
    EXPECT_EQ(cut.size(), ConfigurationCommandMaxLength);
    EXPECT_TRUE(cut.startsWith("$C007MEM=1677680FD=999"));
}

TEST(ConfigurationCommand, ChecksTheTextsBeforeAWrite)
{
    struct Case {
        const char* memory;
        const char* day;
        const char* start;
        const char* duration;
        const char* errorPart;
    };
    // A null errorPart means the texts are accepted. The day may use slashes, dashes or dots but
    // needs a four-digit year, and the start stops at 23:59:59. Control characters are shown as
    // question marks in the message; the backslash between the two keeps the compiler from reading
    // them with the slash as a trigraph.
    const Case cases[] = {
        {"1677680", "14/03/2015", "21:30:00", "02:00:00", nullptr},
        {"1677680", "14-03-2015", "00:00:00", "04:30:00", nullptr},
        {"1677680", "14.03.2015", "23:59:59", "00:00:00", nullptr},
        {"1677680", "--/--/----", "21:30:00", "02:00:00", "Le jour « --/--/---- »"},
        {"1677680", "14/03/15", "21:30:00", "02:00:00", "Le jour"},
        // a garbled day must never carry a second command into the write
        {"1677680", "1$E\r\n/2015", "21:30:00", "02:00:00", "« 1$E?\?/2015 »"},
        {"1677680", "14/03/2015", "24:00:00", "02:00:00", "L'heure de début"},
        {"1677680", "14/03/2015", "--:--:--", "02:00:00", "L'heure de début"},
        {"1677680", "14/03/2015", "21:30:00", "02:00:0", "La durée"},
        {"1677680", "14/03/2015", "21:30:00", "02:00$00", "La durée"},
        {"167768", "14/03/2015", "21:30:00", "02:00:00", "sept chiffres"},
        {"16776800", "14/03/2015", "21:30:00", "02:00:00", "sept chiffres"},
    };
    for (const Case& c : cases) {
        const QString error = checkConfigurationTexts(
            QString::fromLatin1(c.memory),
            {QString::fromLatin1(c.day), QString::fromLatin1(c.start), QString::fromLatin1(c.duration)});
        if (c.errorPart == nullptr)
            EXPECT_TRUE(error.isEmpty()) << c.day << " " << error.toStdString();
        else
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.errorPart))) << c.day << " -> " << error.toStdString();
    }
}

TEST(ConfigurationCommand, DayTextIsTheInstrumentsFormat)
{
    // An English system writes short dates month first; the instrument does not.
    const QLocale saved;
    // The default locale belongs to the whole process, so it has to be put back for later tests.
    // The checks use EXPECT, which lets the restoring line run even when one fails.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(instrumentDayText(QDate(2026, 12, 15)), QStringLiteral("15/12/2026"));
    EXPECT_EQ(instrumentDayText(QDate(2015, 3, 4)), QStringLiteral("04/03/2015"));
    QLocale::setDefault(saved);
}
