/*
 * Checks two text helpers against tables of expected strings: zeroPad puts zeros in front of a
 * text, and frenchDateText writes a date in French words.
 */
#include "core/base/Text.h"
#include "core/protocol/FrenchDate.h"

#include <gtest/gtest.h>

using namespace kavorn;

TEST(ZeroPad, PadsAndNeverTruncates)
{
    struct Case {
        const char* text;
        int width;
        const char* expected;
    };
    // The width is a minimum: "1234" at width 3 stays whole, and an empty text becomes zeros only.
    const Case cases[] = {
        {"7", 3, "007"},     {"1234", 3, "1234"}, {"", 3, "000"}, {"15000", 7, "0015000"}, {"16777215", 7, "16777215"},
        {"0", 7, "0000000"}, {"123", 3, "123"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zeroPad(QString::fromLatin1(c.text), c.width).toStdString(), c.expected)
            << c.text << " to " << c.width;
}

TEST(FrenchDateText, WritesDayNameDayMonthYear)
{
    struct Case {
        QDate date;
        const char* expected;
    };
    // Day numbers get no leading zero, and accented month names are compared as UTF-8 bytes.
    const Case cases[] = {
        {QDate(2015, 1, 28), "Mercredi 28 janvier 2015"}, {QDate(2015, 3, 1), "Dimanche 1 mars 2015"},
        {QDate(2015, 1, 1), "Jeudi 1 janvier 2015"},      {QDate(2014, 12, 31), "Mercredi 31 décembre 2014"},
        {QDate(2026, 8, 15), "Samedi 15 août 2026"},      {QDate(2024, 2, 5), "Lundi 5 février 2024"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frenchDateText(c.date).toStdString(), c.expected);
}
