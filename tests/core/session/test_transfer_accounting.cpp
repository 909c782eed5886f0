/*
 * Drives the accounting of a memory dump from the announced record count to the warning shown
 * before an erase, then the writing of an image to disk. Start turns the count into an expected
 * number of packets; Store then takes the payloads one at a time and answers with an outcome,
 * while the stage moves from Receiving to AllReceived. Times are passed in as milliseconds, so
 * stalls and estimates are checked without waiting. The file tests work in a temporary directory
 * and compare the bytes read back from it.
 */
#include "core/session/TransferAccounting.h"
#include "core/files/TransferFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include "support/FileSizeLimit_posix.h"
#endif

using namespace kavorn;

// Also the packet lengths the dump framing expects: full packets of 200
// records, then the rest (at least).
TEST(TransferAccounting, ExpectedPacketsAndBarMaximumFollowTheRecordCount)
{
    struct Case { qint32 records; qint32 packets; qint32 barMax; qint32 lastMinBytes; };
    // Packets are records / 200 + 1, so a multiple of 200 still ends with a further packet: 401
    // gives 2 full packets and a rest of 1 record, 6 bytes. A full memory is 8388 * 200 + 80
    // records, hence 480 bytes at the end. The bar maximum is one less than the packet count, but
    // at least 1.
    const Case cases[] = {
        {0, 1, 1, 0},          // empty memory, or no status reply yet: one packet ends it
        {199, 1, 1, 1194},     // fewer than 200 records: the bar still has a maximum
        {200, 2, 1, 0},
        {401, 3, 2, 6},
        {RecordCapacity, 8389, 8388, 480},
        {-5, 1, 1, 0},         // a malformed count never leaves the transfer waiting forever
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExpectedDumpPackets(c.records), c.packets) << c.records;
        EXPECT_EQ(TransferBarMaximum(c.records), c.barMax) << c.records;
        const Framing framing = PlannedDumpFraming(c.records, 3);
        EXPECT_EQ(framing.StartString, DumpStartMarker());
        EXPECT_EQ(framing.StopString, DumpStopMarker());
        EXPECT_EQ(framing.Plan.FullPackets, c.packets - 1) << c.records;
        EXPECT_EQ(framing.Plan.FullBytes, 1200);
        EXPECT_EQ(framing.Plan.LastMinBytes, c.lastMinBytes) << c.records;
    }
    EXPECT_NE(PlannedDumpFraming(400, 1), PlannedDumpFraming(400, 2));  // two dumps, two plans
}

TEST(TransferAccounting, ImageIsThePayloadsInArrivalOrderAndTheLastExpectedPacketCompletes)
{
    TransferAccounting acc;
    EXPECT_EQ(acc.Stage(), TransferStage::Written);
    EXPECT_EQ(acc.Store(QByteArray("zz"), 0), StoreOutcome::Ignored);  // nothing started

    acc.Start(450, 1000);  // 3 packets
    EXPECT_EQ(acc.Stage(), TransferStage::Receiving);
    EXPECT_EQ(acc.PacketsExpected(), 3);
    // The lengths are given because the second payload holds a zero byte, where a plain C string
    // would end. The three are far shorter than the planned 1200 bytes and are stored all the
    // same: the third completes the transfer by packet count, not by size.
    const QByteArray a("\x01\x02\x03\x04", 4), b("\x9A\x9B\x00\xBB\xBB\xBB\x07", 7), c("\xFF", 1);
    EXPECT_EQ(acc.Store(a, 1100), StoreOutcome::Stored);
    EXPECT_EQ(acc.Store(b, 1200), StoreOutcome::Stored);
    EXPECT_EQ(acc.Store(c, 1300), StoreOutcome::Completed);
    EXPECT_EQ(acc.Stage(), TransferStage::AllReceived);
    EXPECT_EQ(acc.ByteCount(), 12);
    EXPECT_EQ(acc.Image(), a + b + c);
    EXPECT_EQ(acc.Percent(), 100);
    // A late packet does not reach the image.
    EXPECT_EQ(acc.Store(QByteArray("late"), 1400), StoreOutcome::Surplus);
    EXPECT_EQ(acc.ByteCount(), 12);

    // A restart forgets the previous image and counts.
    acc.MarkWritten();
    acc.Start(0, 2000);
    EXPECT_EQ(acc.ByteCount(), 0);
    EXPECT_EQ(acc.PacketCount(), 0);
    EXPECT_EQ(acc.Store(QByteArray("x"), 2001), StoreOutcome::Completed);
    EXPECT_EQ(acc.Image(), QByteArray("x"));
}

TEST(TransferAccounting, ImageNeverGrowsPastItsCapacityAndKeepsWholePackets)
{
    // A capacity of 10 bytes is reached in two packets, while the record count expects 8389, so it
    // is the byte limit that ends the reception here.
    TransferAccounting acc(10);
    acc.Start(RecordCapacity, 0);
    EXPECT_EQ(acc.Store(QByteArray(6, 'a'), 1), StoreOutcome::Stored);
    EXPECT_EQ(acc.Store(QByteArray(4, 'b'), 2), StoreOutcome::Stored);  // exactly full
    // One byte more would make 11: the packet is refused whole and the stage goes to AllReceived
    // with 2 packets counted.
    EXPECT_EQ(acc.Store(QByteArray(1, 'c'), 3), StoreOutcome::Overflow);
    EXPECT_TRUE(acc.Overflowed());
    EXPECT_EQ(acc.Stage(), TransferStage::AllReceived);
    EXPECT_EQ(acc.Image(), QByteArray(6, 'a') + QByteArray(4, 'b'));
    EXPECT_EQ(acc.PacketCount(), 2);
    EXPECT_EQ(acc.Store(QByteArray(1, 'd'), 4), StoreOutcome::Ignored);

    acc.Start(0, 10);
    EXPECT_FALSE(acc.Overflowed());
}

TEST(TransferAccounting, StallIsFiveSecondsWithoutAPacketWhileReceiving)
{
    TransferAccounting acc;
    EXPECT_FALSE(acc.Stalled(1'000'000));  // no transfer
    acc.Start(RecordCapacity, 10'000);
    EXPECT_FALSE(acc.Stalled(14'999));
    // The limit is inclusive: 15000 - 10000 is exactly 5000 ms. Until a packet comes, the time is
    // measured from the start.
    EXPECT_TRUE(acc.Stalled(15'000));       // nothing at all since the start
    // Moves the reference to 16000, which ends the stall without a restart; the next one is due at
    // 21000.
    acc.Store(QByteArray(1200, '\0'), 16'000);
    EXPECT_FALSE(acc.Stalled(20'999));      // packets resumed
    EXPECT_TRUE(acc.Stalled(21'000));
    // Once receiving has ended, silence no longer counts as a stall.
    acc.EndReceiving();
    EXPECT_EQ(acc.Stage(), TransferStage::AllReceived);
    EXPECT_FALSE(acc.Stalled(100'000));
}

TEST(TransferAccounting, TimeLeftStartsAtTheLineRateThenFollowsTheObservedPace)
{
    // A full memory at 460800 baud: about 3 min 40 s.
    const qint64 full = NominalTransferMs(ExpectedDumpPackets(RecordCapacity));
    // 220 s over 8389 packets is about 26 ms each, the pace that the 10 ms below is to be compared
    // with.
    EXPECT_GE(full, 219'000);
    EXPECT_LE(full, 221'000);

    TransferAccounting acc;
    acc.Start(RecordCapacity, 0);
    EXPECT_EQ(acc.EstimatedMsLeft(), full);
    EXPECT_EQ(acc.Percent(), 0);
    // Packet 100 arrives at 1000 ms after a start at 0, an observed 10 ms each. The 8289 packets
    // left then need 82890 ms, and 100 / 8389 = 1.19 % is reported as 1.
    for (int i = 1; i <= 100; ++i)
        acc.Store(QByteArray(1200, '\0'), i * 10);  // 10 ms a packet, faster than the line
    EXPECT_EQ(acc.EstimatedMsLeft(), (8389 - 100) * 10);
    EXPECT_EQ(acc.Percent(), 1);
}

TEST(TransferAccounting, PacketsAfterTheLastExpectedAreCountedNotStored)
{
    TransferAccounting acc;
    // 200 records fill the first packet with 1200 bytes; the other 50 give the 300 bytes of the
    // last.
    acc.Start(250, 0);  // 2 packets
    acc.Store(QByteArray(1200, 'a'), 1);
    EXPECT_EQ(acc.Store(QByteArray(300, 'b'), 2), StoreOutcome::Completed);
    EXPECT_TRUE(acc.Complete());
    EXPECT_EQ(acc.Store(QByteArray(1200, 'c'), 3), StoreOutcome::Surplus);
    EXPECT_EQ(acc.Store(QByteArray(6, 'd'), 4), StoreOutcome::Surplus);
    EXPECT_EQ(acc.ByteCount(), 1500);
    EXPECT_EQ(acc.Image(), QByteArray(1200, 'a') + QByteArray(300, 'b'));
    EXPECT_EQ(acc.SurplusPackets(), 2);
    EXPECT_EQ(acc.SurplusBytes(), 1206);
    // Surplus withdraws the completeness reported above: the dump was longer than its
    // announcement, even though the image itself is unchanged.
    EXPECT_FALSE(acc.Complete());
    acc.MarkWritten();
    acc.MarkSaved();
    EXPECT_EQ(acc.Store(QByteArray(1, 'e'), 5), StoreOutcome::Surplus);  // after the write too
    EXPECT_EQ(acc.SurplusBytes(), 1207);

    // A new transfer starts clean.
    acc.Start(0, 10);
    EXPECT_EQ(acc.SurplusPackets(), 0);
    EXPECT_FALSE(acc.Saved());
    EXPECT_FALSE(acc.Complete());

    // A dump given up before its end, or cut at the image's capacity, has no
    // "after the last packet": late packets are simply ignored.
    acc.Start(1000, 20);
    // One of 6 expected packets, so the end below comes early.
    acc.Store(QByteArray(1200, 'a'), 21);
    acc.EndReceiving();
    EXPECT_EQ(acc.Store(QByteArray(6, 'x'), 22), StoreOutcome::Ignored);
    EXPECT_FALSE(acc.Complete());
    TransferAccounting small(10);
    small.Start(RecordCapacity, 0);
    EXPECT_EQ(small.Store(QByteArray(11, 'x'), 1), StoreOutcome::Overflow);
    EXPECT_EQ(small.Store(QByteArray(6, 'x'), 2), StoreOutcome::Ignored);
    EXPECT_EQ(small.SurplusPackets(), 0);
}

TEST(TransferTexts, EraseWarningSaysWhatIsNotInAFile)
{
    using std::nullopt;
    struct Case {
        const char* name;
        // An absent value differs from 0: without a saved or a reported count the memory may hold
        // data, whereas a reported 0 means there is nothing to lose.
        std::optional<qint32> saved;
        qint64 surplus;
        std::optional<qint32> reported;
        const char* words;  // nullptr: no warning
    };
    const Case cases[] = {
        {"saved transfer holds the memory", 450, 0, 450, nullptr},
        {"empty memory loses nothing", nullopt, 0, 0, nullptr},
        {"never transferred", nullopt, 0, 450, "Les 450 enregistrements du photomètre n'ont pas été transférés"},
        {"recorded since the transfer", 450, 0, 1200, "contient 450 enregistrements, mais le photomètre en annonce maintenant 1 200"},
        {"dump longer than announced", nullopt, 1206, 450, "1 206 octets de plus"},
        {"count not read since the connection", nullopt, 0, nullopt, "n'a pas été transférée"},
    };
    for (const Case& c : cases) {
        const QString text = EraseWarningText(c.saved, c.surplus, c.reported);
        // No words means the text must be empty, which is how the function says that no warning is
        // needed.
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
    struct Case { QString text; const char* expected; };
    // Time is rounded up to whole seconds: 219560 ms becomes 220 s, or 3 min 40 s, and 1 ms still
    // shows 1 s. Seconds are padded to two digits only after minutes.
    const Case cases[] = {
        {TransferProgressText(0, 219'560), "0 % – reste environ 3 min 40 s"},
        {TransferProgressText(42, 65'000), "42 % – reste environ 1 min 05 s"},
        {TransferProgressText(99, 1), "99 % – reste environ 1 s"},
        {TransferProgressText(100, 0), "100 % – reste environ 0 s"},
        {TransferStallText(12, 8389), "Bloqué : 12/8389"},
        {GroupedNumber(10066080), "10 066 080"},
        {GroupedNumber(999), "999"},
        {GroupedNumber(0), "0"},
        {GroupedNumber(1000), "1 000"},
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
    // Each byte value once, so that a write that stops at a zero or translates line ends would be
    // noticed.
    for (int i = 0; i < 256; ++i)
        bytes.append(static_cast<char>(i));
    const TransferWriteResult r = WriteTransferFile(path, bytes);
    ASSERT_TRUE(r.ok) << r.reason.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);

    // An empty image gives an empty file.
    ASSERT_TRUE(WriteTransferFile(dir.filePath("vide.dat"), QByteArray()).ok);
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
    struct Case { QString path; const char* words; };
    const Case cases[] = {
        {plain + "/dessous.dat", "ne peut pas être créé"},   // parent is a file
        {dir.path(), "dossier"},                                // a directory
        {QString(), "aucun nom"},
        {dir.filePath("absent/x.dat"), "ne peut pas être créé"},
    };
    for (const Case& c : cases) {
        const TransferWriteResult r = WriteTransferFile(c.path, QByteArray("data"));
        EXPECT_FALSE(r.ok) << c.path.toStdString();
        EXPECT_TRUE(r.reason.contains(QString::fromUtf8(c.words))) << r.reason.toStdString();
    }
    // None of those paths named the older file; a write that fails over it
    // (the disk fills up) must leave it as it was.
    QFile f(plain);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("ancien"));
    f.close();
#ifdef Q_OS_UNIX
    // Declared outside the block so that the result outlives the limit, whose scope ends before
    // the file is read again.
    TransferWriteResult full;
    {
        test::FileSizeLimit limit(4096);
        // Without the limit the 100000 bytes could be written and the failure would not be tested.
        ASSERT_TRUE(limit.isSet());
        full = WriteTransferFile(plain, QByteArray(100000, 'n'));
    }
    EXPECT_FALSE(full.ok);
    EXPECT_FALSE(full.reason.isEmpty());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("ancien"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"fichier"});  // no temporary file left
#endif
}

TEST(TransferFile, DefaultExtensionIsDat)
{
    // The suffix is added only where the name has none: .bin is kept.
    EXPECT_EQ(WithDatExtension("/tmp/mesures"), "/tmp/mesures.dat");
    EXPECT_EQ(WithDatExtension("/tmp/mesures.dat"), "/tmp/mesures.dat");
    EXPECT_EQ(WithDatExtension("/tmp/mesures.bin"), "/tmp/mesures.bin");
    EXPECT_EQ(WithDatExtension(""), "");
}
