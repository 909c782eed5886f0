// The checks every command line shares: numbers that must be finite, options
// that must not repeat.

#include "core/base/CommandLineError.h"

#include <gtest/gtest.h>

#include <QCommandLineOption>
#include <QCommandLineParser>

using namespace kavorn;

// Both tests walk a table of cases: one compares the optional that comes back, the other parses
// real argument lists before checking them for repeats.
TEST(CommandLineValues, OnlyFiniteNumbersRead)
{
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // An empty {} expects no value: text left after the number, a decimal comma, hexadecimal and
    // 1e400, beyond a double's range, are all refused, while outer spaces and exponents pass.
    const Case cases[] = {
        {"894", 894}, {"-3.5", -3.5},   {" 12 ", 12},  {"1e3", 1000}, {"nan", {}}, {"NaN", {}},  {"inf", {}},
        {"-inf", {}}, {"Infinity", {}}, {"1e400", {}}, {"", {}},      {"12m", {}}, {"0x10", {}}, {"1,5", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(finiteNumber(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(CommandLineValues, RepeatedOptionIsNamed)
{
    const QCommandLineOption day(QStringLiteral("day"), QString(), QStringLiteral("D"));
    const QCommandLineOption yes({QStringLiteral("y"), QStringLiteral("yes")}, QString());
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    struct Case {
        QStringList arguments;
        const char* error;
    };
    const Case cases[] = {
        {{"--day", "1"}, ""},
        {{"--day", "1", "--yes"}, ""},
        {{"--day", "1", "--day", "2"}, "l'option « --day » est donnée plusieurs fois"},
        {{"--day=1", "--day=1"}, "l'option « --day » est donnée plusieurs fois"},
        // Two names of one option are one option.
        {{"-y", "--yes"}, "l'option « --yes » est donnée plusieurs fois"},
        // Asking twice for the help changes nothing.
        {{"--help", "-h"}, ""},
    };
    for (const Case& c : cases) {
        QCommandLineParser parser;
        parser.addOptions({day, yes, help});
        // Qt's parser skips the first argument as the program's name, so without it each case
        // would lose its first option. Repeats parse without error, which leaves them to
        // checkGivenOnce.
        ASSERT_TRUE(parser.parse(QStringList{QStringLiteral("program")} + c.arguments));
        const Result<> once = checkGivenOnce(parser, {day, yes, help});
        // Success becomes an empty string, matching "" in the table; the std::string makes the
        // comparison one of text, not of pointers.
        EXPECT_EQ(once ? std::string() : once.reason().toStdString(), c.error) << c.arguments.join(' ').toStdString();
    }
}
