/*
 * Checks the French texts about a transfer, the nominal time on the line, the writing of
 * transferred bytes to a file and the default extension. The text tests run tables of inputs
 * against expected wording. The file tests each work in their own temporary folder, put an older
 * file there in an inner scope so that it is closed first, then write and read back from disk. A
 * refused write must also give its reason in the same words through both functions that report it.
 */
#include "core/dump/DumpParser.h"
#include "core/dump/TransferTexts.h"
#include "core/files/TransferFile.h"
#include "core/files/WholeFile.h"
#include "core/protocol/SessionTypes.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kavorn;

TEST(TransferTexts, LineTimeOfAFullMemory)
{
    // A full memory at 460800 baud: 8389 packets of 1206 bytes, 10 bits a
    // byte, about 3 min 40 s.
    const qint64 full = nominalTransferMs(DumpPlan{RecordCapacity}.packets());
    // 8389 × 1206 × 10 / 460800 is 219.56 s, so the bounds leave about half a second below and a
    // second and a half above.
    EXPECT_GE(full, 219'000);
    EXPECT_LE(full, 221'000);
}

TEST(TransferTexts, EraseWarningSaysWhatIsNotInAFile)
{
    using std::nullopt;
    struct Case {
        const char* name;
        // No value means that no transfer was saved; in reported below, it means that the count is
        // not known, which differs from a count of 0.
        std::optional<qint32> saved;
        const char* problem;
        std::optional<qint32> reported;
        const char* words;  // nullptr: no warning
    };
    // Only the two rows with nothing to lose stay silent: equal counts, or 0 reported. A problem
    // outranks a missing save: with nothing saved and 450 reported, the text quotes the problem
    // instead of saying "n'ont pas été transférés".
    const Case cases[] = {
        {"saved transfer holds the memory", 450, "", 450, nullptr},
        {"empty memory loses nothing", nullopt, "", 0, nullptr},
        {"never transferred", nullopt, "", 450, "Les 450 enregistrements du photomètre n'ont pas été transférés"},
        {"recorded since the transfer", 450, "", 1200,
         "contient 450 enregistrements, mais le photomètre en annonce maintenant 1 200"},
        {"dump other than announced", nullopt, "4 paquet(s) de plus", 450,
         "ne correspond pas à ce que le photomètre annonçait (4 paquet(s) de plus)"},
        {"count not read since the connection", nullopt, "", nullopt, "n'a pas été transférée"},
    };
    for (const Case& c : cases) {
        const QString text = eraseWarningText(c.saved, QString::fromUtf8(c.problem), c.reported);
        // Such a row ends here, since the check for "seront perdues" below would fail on an empty
        // text.
        if (!c.words) {
            EXPECT_TRUE(text.isEmpty()) << c.name << ": " << text.toStdString();
            continue;
        }
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.words))) << c.name << ": " << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("seront perdues"))) << c.name;
    }
}

TEST(TransferTexts, ProgressStallAndNumbers)
{
    struct Case {
        QString text;
        const char* expected;
    };
    // Seconds round up: 1 ms reads 1 s, and only 0 reads 0 s. Below ten they take a leading zero
    // after minutes, as in 1 min 05 s.
    const Case cases[] = {
        {transferProgressText(0, 219'560), "0 % – reste environ 3 min 40 s"},
        {transferProgressText(42, 65'000), "42 % – reste environ 1 min 05 s"},
        {transferProgressText(99, 1), "99 % – reste environ 1 s"},
        {transferProgressText(100, 0), "100 % – reste environ 0 s"},
        {transferStallText(12, 8389), "Bloqué : 12/8389"},
        {groupedNumber(10066080), "10 066 080"},
        {groupedNumber(999), "999"},
        {groupedNumber(0), "0"},
        {groupedNumber(1000), "1 000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text.toStdString(), c.expected);
}

TEST(TransferFile, WritesExactlyTheBytesAndReplacesAnOlderFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("memoire.dat");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(100, 'o'));
    }
    QByteArray bytes;
    // Each byte value comes once, so a write that translated line ends or stopped at a zero byte
    // would show. Appending to the older file would give 356 bytes instead of 256.
    for (int i = 0; i < 256; ++i)
        bytes.append(static_cast<char>(i));
    const Result<> r = writeTransferFile(path, bytes);
    ASSERT_TRUE(r.ok()) << r.reason().toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);

    // An empty image gives an empty file.
    ASSERT_TRUE(writeTransferFile(dir.filePath("vide.dat"), QByteArray()).ok());
    EXPECT_EQ(QFileInfo(dir.filePath("vide.dat")).size(), 0);
}

TEST(TransferFile, FailuresSayWhyInFrenchAndLeaveAnOlderFileIntact)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString plain = dir.filePath("fichier");
    {
        QFile f(plain);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ancien");
    }
    // The reason is a whole sentence naming the file; the system's reason,
    // when there is one, comes in brackets at its end.
    struct Case {
        QString path;
        QString shown;
        const char* clause;
        bool systemReason;
    };
    const Case cases[] = {
        {plain + "/dessous.dat", plain + "/dessous.dat", "le fichier ne peut pas être créé", true},  // parent is a file
        {dir.path(), dir.path(), "ce nom est celui d'un dossier", false},
        {QString(), "(aucun)", "aucun nom de fichier n'a été choisi", false},
        {dir.filePath("absent/x.dat"), dir.filePath("absent/x.dat"), "le fichier ne peut pas être créé", true},
    };
    for (const Case& c : cases) {
        const Result<> r = writeTransferFile(c.path, QByteArray("data"));
        EXPECT_FALSE(r.ok()) << c.path.toStdString();
        // Both arguments go in with one call, so a percent sign in the temporary path is not taken
        // for a place marker.
        const QString sentence =
            QString("Le fichier « %1 » n'a pas été écrit : %2").arg(c.shown, QString::fromUtf8(c.clause));
        // The system's own words vary with the platform, so only what surrounds them is compared.
        if (c.systemReason)
            EXPECT_TRUE(r.reason().startsWith(sentence + " (") && r.reason().endsWith(")."))
                << r.reason().toStdString();
        else
            EXPECT_EQ(r.reason(), sentence + ".");
        // The bare problem is the sentence after its first " : " and without its full stop: for
        // the empty path, "aucun nom de fichier n'a été choisi".
        EXPECT_EQ(transferFileProblem(c.path, QByteArray("data")).value_or(QString()),
                  r.reason().mid(r.reason().indexOf(" : ") + 3).chopped(1));
    }
    // None of those paths named the older file. (A disk that fills up, for
    // this writer and the other, is in the file writers' table.)
    QFile f(plain);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("ancien"));
}

TEST(TransferFile, DefaultExtensionIsDat)
{
    EXPECT_EQ(withDatExtension("/tmp/mesures"), "/tmp/mesures.dat");
    EXPECT_EQ(withDatExtension("/tmp/mesures.dat"), "/tmp/mesures.dat");
    EXPECT_EQ(withDatExtension("/tmp/mesures.bin"), "/tmp/mesures.bin");
    // An empty path does not become ".dat", so it can still meet the refusal for a missing name.
    EXPECT_EQ(withDatExtension(""), "");
}
