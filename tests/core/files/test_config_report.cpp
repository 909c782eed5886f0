#include "core/files/ConfigurationReport.h"
#include "support/FixtureFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kavorn;

namespace {

}  // namespace

TEST(ConfigurationReport, FileNamePadsTheNumber)
{
    EXPECT_EQ(configurationReportFileName(7), QStringLiteral("KAVORN007_CONF.txt"));
    EXPECT_EQ(configurationReportFileName(0), QStringLiteral("KAVORN000_CONF.txt"));
    EXPECT_EQ(configurationReportFileName(1234), QStringLiteral("KAVORN1234_CONF.txt"));
}

TEST(ConfigurationReport, EightLinesInUtf8WithCrLf)
{
    ConfigurationReportTexts texts;
    texts.instrumentNumber = 7;
    texts.remaining = QStringLiteral("Il reste 04h 39mn 36s d'enregistrement");
    texts.recordCount = QStringLiteral("0");
    texts.day = QStringLiteral("14/03/2015");
    texts.start = QStringLiteral("21:30:00");
    texts.duration = QStringLiteral("02:00:00");
    texts.end = QStringLiteral("Fin 23:30:00 TU");
    const QByteArray expected =
        "Photom\xC3\xA8tre n\xC2\xB0"
        "7\r\n"
        "---------------------------\r\n"
        "Il reste 04h 39mn 36s d'enregistrement\r\n"
        "Nombre d'enregistrements m\xC3\xA9moire : 0\r\n"
        "Jour des mesures : 14/03/2015\r\n"
        "Heure de d\xC3\xA9"
        "but des mesures : 21:30:00\r\n"
        "Dur\xC3\xA9"
        "e des mesures : 02:00:00\r\n"
        "Fin 23:30:00 TU\r\n";
    EXPECT_EQ(configurationReportContent(texts), expected);
}

TEST(ConfigurationReport, WritesReplacesAndReportsFailure)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(configurationReportFileName(7));

    EXPECT_TRUE(writeReportFile(path, "first\r\n").ok());
    EXPECT_EQ(test::fileBytes(path), QByteArray("first\r\n"));
    // A second disconnection overwrites the same file, shorter content included.
    EXPECT_TRUE(writeReportFile(path, "2\r\n").ok());
    EXPECT_EQ(test::fileBytes(path), QByteArray("2\r\n"));

    const QString error = writeReportFile(dir.filePath("missing/sub/KAVORN007_CONF.txt"), "x").reason();
    EXPECT_TRUE(error.startsWith(QStringLiteral("Le rapport de configuration « "))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("n'a pas pu être écrit"))) << error.toStdString();
}
