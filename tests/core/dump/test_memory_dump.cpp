// The memory dump from "$T" to its file: on disk as it arrives, the target
// name only for a dump that is what the instrument announced, the stall and
// end timers driven by hand, and every write checked.

#include "DumpWire.h"

#include "core/base/ObjectNames.h"
#include "core/dump/MemoryDump.h"
#include "core/dump/TransferTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

#ifdef Q_OS_UNIX
#include "support/FileSizeLimit_posix.h"
#endif

using namespace kavorn;
using namespace kavorn::test;

namespace {

QByteArray read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

// The dump's timers belong to a Qt application's thread.
class ApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override { m_app = std::make_unique<QCoreApplication>(m_argc, m_argv); }
    void TearDown() override { m_app.reset(); }

private:
    int m_argc = 1;
    char m_name[16] = "test_dump";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QCoreApplication> m_app;
};
const auto* const Application = ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

// A dump with its clock and timers in the test's hands.
struct Bench {
    QTemporaryDir dir;
    MemoryDump dump;
    qint64 now = 0;
    int stalls = 0, writes = 0, ends = 0;

    explicit Bench(qint64 capacity = MemoryImageCapacity) : dump(capacity)
    {
        dump.clock = [this] { return now; };
        QObject::connect(&dump, &MemoryDump::stalled, [this] { ++stalls; });
        QObject::connect(&dump, &MemoryDump::written, [this] { ++writes; });
        QObject::connect(&dump, &MemoryDump::finished, [this] { ++ends; });
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QTimer* timer(const char* name) { return dump.findChild<QTimer*>(QString::fromLatin1(name)); }
    void tick(const char* name) { QMetaObject::invokeMethod(timer(name), "timeout", Qt::DirectConnection); }
    void endTick() { tick(names::EndOfTransferTimer); }
    // Time passes with nothing on the line, and the stall watch looks.
    void quiet(qint64 ms)
    {
        now += ms;
        tick(names::StallTimer);
    }
};

}  // namespace

TEST(MemoryDump, ARegularDumpIsOnDiskAsItArrivesThenTakesItsName)
{
    Bench b;
    const QByteArray memory = memoryWithMarkerBytes(450);
    const QByteArray wire = wireOf(payloadsOf(memory));
    const QString target = b.path("eclipse.dat");
    ASSERT_TRUE(b.dump.start(450, target).ok());
    EXPECT_EQ(b.dump.outcome().partialPath, b.path("eclipse.partial.dat"));

    b.dump.receive(QByteArrayView(wire).first(2 * 1206 + 100));
    // A crash now would keep the two packets that came.
    EXPECT_EQ(read(b.dump.outcome().partialPath), memory.left(2400));
    EXPECT_EQ(b.dump.percent(), 66);
    b.dump.receive(QByteArrayView(wire).sliced(2 * 1206 + 100));
    EXPECT_EQ(b.dump.stage(), TransferStage::AllReceived);
    EXPECT_EQ(b.dump.percent(), 100);

    b.endTick();
    EXPECT_EQ(b.writes, 1);
    EXPECT_TRUE(b.dump.matchesAnnouncement());
    EXPECT_EQ(b.dump.outcome().writtenPath, target);
    EXPECT_EQ(read(target), memory);
    EXPECT_FALSE(QFileInfo::exists(b.dump.outcome().partialPath));
    EXPECT_TRUE(b.dump.outcome().differences.isEmpty());
    b.endTick();
    EXPECT_EQ(b.ends, 1);

    // Bytes after the end are counted, never silently dropped.
    b.dump.receive(QByteArray("\x96\x97\x98xyz", 6));
    EXPECT_EQ(b.dump.lateBytes(), 6);
}

TEST(MemoryDump, ADumpThatDiffersStaysUnderThePartialNameAndSaysWhy)
{
    struct Case {
        const char* name;
        qint32 announced;
        QByteArray wire;
        QByteArray image;
        // The line goes quiet: either what waited for its end is settled, or
        // packets are still missing and the dump has stalled.
        bool stalls;
        QStringList said;
    };
    // 1 521 records of 6 bytes: 7 packets of 1 200 bytes and one of 726.
    const QByteArray memory = memoryWithMarkerBytes(1521);
    const QList<QByteArray> payloads = payloadsOf(memory);
    QByteArray lost = wireOf(payloads);
    lost.remove(3 * 1206 + 40, 1);
    const Case cases[] = {
        {"a byte lost",
         1521,
         lost,
         memory.left(3 * 1200 + 37) + memory.mid(3 * 1200 + 38),
         false,
         {"1 paquet(s) d'une longueur inattendue (le premier, n° 4 : 1 199 octets au lieu de 1 200)",
          "9 125 octets de données reçus pour 9 126 annoncés"}},
        // 1 400 records: 7 full packets, then the boundary, planned empty
        // (one slot of erased memory is taken too).
        {"more than announced",
         1400,
         wireOf(payloads),
         memory,
         false,
         {"1 paquet(s) d'une longueur inattendue (le premier, n° 8 : 726 octets au lieu de 0)",
          "9 126 octets de données reçus pour 8 400 annoncés"}},
        // 1 600 records: 8 full packets, then the empty memory's slot.
        {"fewer than announced",
         1600,
         wireOf(payloads),
         memory,
         true,
         {"il manque 1 paquet(s) sur 9 annoncés",
          "1 paquet(s) d'une longueur inattendue (le premier, n° 8 : 726 octets au lieu de 1 200)",
          "9 126 octets de données reçus pour 9 600 annoncés"}},
    };
    for (const Case& c : cases) {
        Bench b;
        const QString target = b.path("m.dat");
        ASSERT_TRUE(b.dump.start(c.announced, target).ok());
        b.dump.receive(c.wire);
        b.quiet(TransferStallMs);
        EXPECT_EQ(b.dump.isReceiving(), c.stalls) << c.name;
        EXPECT_EQ(b.stalls, c.stalls ? 1 : 0) << c.name;
        if (c.stalls)
            b.dump.abandon();
        else
            b.endTick();
        EXPECT_FALSE(b.dump.matchesAnnouncement()) << c.name;
        EXPECT_LT(b.dump.percent(), 100) << c.name;
        EXPECT_FALSE(QFileInfo::exists(target)) << c.name;
        EXPECT_EQ(b.dump.outcome().writtenPath, b.path("m.partial.dat")) << c.name;
        EXPECT_EQ(read(b.dump.outcome().writtenPath), c.image) << c.name;
        EXPECT_EQ(b.dump.outcome().differences.join(QStringLiteral("\n")).toStdString(),
                  c.said.join('\n').toStdString())
            << c.name;
    }
}

TEST(MemoryDump, StrayBytesAreKeptBesideTheFile)
{
    Bench b;
    const QByteArray memory = memoryWithMarkerBytes(450);
    ASSERT_TRUE(b.dump.start(450, b.path("m.dat")).ok());
    b.dump.receive(QByteArray("\x01\x02", 2) + wireOf(payloadsOf(memory), QByteArray("\x96\x97\x98", 3)));
    // The last packet, after noise, is told from the rest once the line is quiet.
    b.quiet(TransferStallMs);
    EXPECT_EQ(b.stalls, 0);
    b.endTick();
    EXPECT_TRUE(b.dump.matchesAnnouncement());
    EXPECT_EQ(read(b.path("m.dat")), memory);
    EXPECT_EQ(b.dump.outcome().strayPath, b.path("m.hors-paquets.bin"));
    EXPECT_EQ(read(b.dump.outcome().strayPath), QByteArray("\x01\x02\x96\x97\x98\x96\x97\x98", 8));
}

TEST(MemoryDump, AStallIsToldOnceAndPacketsMayComeBack)
{
    const QByteArray memory = memoryWithMarkerBytes(450);
    const QByteArray wire = wireOf(payloadsOf(memory));
    const QByteArray stop("\x9A\x9B\x9C", 3);
    struct Case {
        const char* name;
        qsizetype pauseAt;   // wire bytes before the pause, inside the second (full) packet
        bool endsLikeAStop;  // what came before the pause ends with the stop marker's bytes
    };
    // Record 206 (the seventh of the second packet) holds 9A 9B 9C as its light.
    const Case cases[] = {
        {"in the middle of a record", 1206 + 500, false},
        {"right after a payload 9A 9B 9C", 1206 + 3 + 7 * 6, true},
    };
    for (const Case& c : cases) {
        Bench b;
        ASSERT_TRUE(b.dump.start(450, b.path("m.dat")).ok());
        const QByteArray before = wire.left(c.pauseAt);
        ASSERT_EQ(before.endsWith(stop), c.endsLikeAStop) << c.name;
        b.dump.receive(before);
        b.quiet(TransferStallMs - 1);
        EXPECT_EQ(b.stalls, 0) << c.name;
        b.quiet(1);
        EXPECT_EQ(b.stalls, 1) << c.name;
        EXPECT_TRUE(b.dump.isStalled()) << c.name;
        b.quiet(10'000);
        EXPECT_EQ(b.stalls, 1) << c.name;
        // The rest after a long pause: the packet in progress is not cut.
        b.dump.receive(wire.mid(c.pauseAt));
        EXPECT_FALSE(b.dump.isStalled()) << c.name;
        b.endTick();
        EXPECT_TRUE(b.dump.matchesAnnouncement()) << c.name;
        EXPECT_EQ(read(b.path("m.dat")), memory) << c.name;
    }
}

// What the messages of an early end rest on: a missing packet never takes
// less than its time on the line, however fast the first ones came; the
// silence is the one measured; a lost line is not a silence.
TEST(MemoryDump, MissingPacketsAndSilenceAreToldAsTheyAre)
{
    Bench b;
    const QByteArray wire = wireOf(payloadsOf(memoryWithMarkerBytes(3000)));  // 15 full packets and one slot
    ASSERT_TRUE(b.dump.start(3000, QString()).ok());
    b.now = 3;
    b.dump.receive(wire.left(15 * 1206));
    ASSERT_EQ(b.dump.packetCount(), 15);
    // 15 packets in 3 ms: a pace that rounds one more to no time at all.
    EXPECT_GT(b.dump.estimatedMsLeft(), 0);
    EXPECT_EQ(transferProgressText(b.dump.percent(), b.dump.estimatedMsLeft()), "93 % – reste environ 1 s");

    b.quiet(70);
    EXPECT_EQ(b.dump.quietMs(), 70);
    EXPECT_FALSE(b.dump.isStalled());
    b.quiet(TransferStallMs);
    EXPECT_TRUE(b.dump.isStalled());
    EXPECT_EQ(b.dump.quietMs(), TransferStallMs + 70);
    EXPECT_FALSE(b.dump.lineWasLost());
    b.dump.lineLost();
    EXPECT_TRUE(b.dump.lineWasLost());

    // A line slower than its rate: what is left takes the pace observed,
    // here a second a packet for the 11 packets still to come.
    Bench slow;
    ASSERT_TRUE(slow.dump.start(3000, QString()).ok());
    slow.now = 5000;
    slow.dump.receive(wire.left(5 * 1206));
    ASSERT_EQ(slow.dump.packetCount(), 5);
    EXPECT_EQ(slow.dump.estimatedMsLeft(), 11 * 1000);
}

TEST(MemoryDump, GivingUpKeepsWhatCameAndSavingElsewhereMovesIt)
{
    const QByteArray memory = memoryWithMarkerBytes(450);
    const QByteArray wire = wireOf(payloadsOf(memory));
    // The user gives up, or the line is lost, in the middle of a packet: the
    // packet in progress is kept too.
    for (const bool lineLost : {false, true}) {
        Bench b;
        ASSERT_TRUE(b.dump.start(450, b.path("m.dat")).ok());
        b.dump.receive(wire.left(1206 + 700));
        if (lineLost) {
            b.dump.lineLost();
            EXPECT_EQ(b.stalls, 1);
            EXPECT_EQ(read(b.path("m.partial.dat")), memory.left(1200 + 697));
        }
        b.dump.abandon();
        EXPECT_EQ(b.dump.stage(), TransferStage::Written) << lineLost;
        EXPECT_EQ(b.dump.outcome().writtenPath, b.path("m.partial.dat")) << lineLost;
        EXPECT_EQ(read(b.path("m.partial.dat")), memory.left(1200 + 697)) << lineLost;
    }

    Bench b;
    ASSERT_TRUE(b.dump.start(450, b.path("m.dat")).ok());
    b.dump.receive(wire.left(1206 + 700));
    b.dump.abandon();
    EXPECT_TRUE(b.dump.saveTo(b.path("ailleurs.dat")).ok());
    EXPECT_EQ(read(b.path("ailleurs.dat")), memory.left(1200 + 697));
    EXPECT_FALSE(QFileInfo::exists(b.path("m.partial.dat")));

    Bench d;
    ASSERT_TRUE(d.dump.start(450, d.path("m.dat")).ok());
    d.dump.receive(wire.left(1206));
    d.dump.discard();
    EXPECT_FALSE(QFileInfo::exists(d.path("m.partial.dat")));
    EXPECT_EQ(d.dump.byteCount(), 0);
}

TEST(MemoryDump, FilesThatCannotBeWrittenAreSaidAndTheDataStay)
{
    Bench b;
    // A folder that does not exist: refused before anything is asked.
    const QString refused = b.dump.start(450, b.path("absent/m.dat")).reason();
    EXPECT_TRUE(refused.contains(QStringLiteral("ne peut pas être créé"))) << refused.toStdString();
    EXPECT_FALSE(b.dump.isReceiving());

    // A whole dump whose file cannot take its name (a folder took it during
    // the transfer): the partial file is kept and named.
    {
        Bench r;
        const QByteArray memory = memoryWithMarkerBytes(450);
        ASSERT_TRUE(r.dump.start(450, r.path("m.dat")).ok());
        ASSERT_TRUE(QDir(r.dir.path()).mkpath(QStringLiteral("m.dat/inside")));
        r.dump.receive(wireOf(payloadsOf(memory)));
        r.endTick();
        EXPECT_TRUE(r.dump.matchesAnnouncement());
        EXPECT_TRUE(r.dump.outcome().notWritten.contains(QStringLiteral("n'a pas pu être renommé")))
            << r.dump.outcome().notWritten.toStdString();
        EXPECT_EQ(r.dump.outcome().writtenPath, r.path("m.partial.dat"));
        EXPECT_EQ(read(r.path("m.partial.dat")), memory);
        EXPECT_TRUE(QFileInfo(r.path("m.dat")).isDir());
    }

#ifdef Q_OS_UNIX
    // A disk that fills during the transfer: the end says so, the partial
    // file holds what fitted, and every byte stays in memory for another file.
    const QByteArray memory = memoryWithMarkerBytes(3007);
    ASSERT_TRUE(b.dump.start(3007, b.path("m.dat")).ok());
    {
        FileSizeLimit limit(8192);
        ASSERT_TRUE(limit.isSet());
        b.dump.receive(wireOf(payloadsOf(memory)));
        b.endTick();
    }
    EXPECT_FALSE(b.dump.outcome().notWritten.isEmpty());
    EXPECT_TRUE(b.dump.outcome().writtenPath.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(b.path("m.dat")));
    EXPECT_LE(QFileInfo(b.path("m.partial.dat")).size(), 8192);
    EXPECT_EQ(b.dump.image(), memory);
    EXPECT_TRUE(b.dump.saveTo(b.path("ailleurs.dat")).ok());
    EXPECT_EQ(read(b.path("ailleurs.dat")), memory);
    EXPECT_FALSE(QFileInfo::exists(b.path("m.partial.dat")));  // its beginning is in the file saved
#endif
}

TEST(MemoryDump, TheImageIsBoundedAndWhatIsLeftOutIsCounted)
{
    Bench b(2500);
    const QByteArray memory = memoryWithMarkerBytes(450);
    ASSERT_TRUE(b.dump.start(450, b.path("m.dat")).ok());
    b.dump.receive(wireOf(payloadsOf(memory)));
    b.endTick();
    EXPECT_EQ(b.dump.byteCount(), 2400);
    EXPECT_EQ(b.dump.overflowBytes(), 300);
    EXPECT_FALSE(b.dump.matchesAnnouncement());
    EXPECT_TRUE(b.dump.outcome().differences.join(QLatin1Char(' ')).contains(QStringLiteral("300 octets au-delà")));
    EXPECT_EQ(read(b.path("m.partial.dat")), memory.left(2400));
}

// One outcome for the window and kavorn-cli: its kind follows the dump from
// nothing through receiving to written, differing or not on disk, and the
// data await saving from a stall until packets come back, saved or given up.
TEST(MemoryDump, OneOutcomeSaysWhereTheDumpStands)
{
    using Kind = DumpOutcome::Kind;
    const QByteArray memory = memoryWithMarkerBytes(450);
    const QByteArray wire = wireOf(payloadsOf(memory));
    {
        Bench b;
        EXPECT_EQ(b.dump.outcome().kind, Kind::None);
        EXPECT_FALSE(b.dump.holdsUnsavedData());
        ASSERT_TRUE(b.dump.start(450, b.path("m.dat")).ok());
        EXPECT_EQ(b.dump.outcome().kind, Kind::InProgress);
        EXPECT_FALSE(b.dump.holdsUnsavedData());  // nothing came yet
        b.dump.receive(wire.left(1206 + 10));
        EXPECT_TRUE(b.dump.holdsUnsavedData());
        EXPECT_FALSE(b.dump.awaitsSaving());
        int resumed = 0;
        QObject::connect(&b.dump, &MemoryDump::resumed, [&] { ++resumed; });
        b.quiet(TransferStallMs);
        EXPECT_TRUE(b.dump.awaitsSaving());
        b.dump.receive(wire.mid(1206 + 10));
        EXPECT_EQ(resumed, 1);
        EXPECT_FALSE(b.dump.awaitsSaving());
        b.endTick();
        const DumpOutcome written = b.dump.outcome();
        EXPECT_EQ(written.kind, Kind::Written);
        EXPECT_EQ(written.writtenPath, b.path("m.dat"));
        EXPECT_TRUE(written.problems().isEmpty());
        EXPECT_FALSE(b.dump.holdsUnsavedData());
        b.dump.receive(QByteArray("late", 4));
        EXPECT_EQ(b.dump.outcome().problems(), QStringList{QStringLiteral("4 octets arrivés après la fin")});
    }
    {
        Bench b;
        ASSERT_TRUE(b.dump.start(450, b.path("m.dat")).ok());
        b.dump.receive(wire.left(1206));
        b.quiet(TransferStallMs);
        b.dump.abandon();
        const DumpOutcome differs = b.dump.outcome();
        EXPECT_EQ(differs.kind, Kind::Differs);
        EXPECT_EQ(differs.writtenPath, b.path("m.partial.dat"));
        EXPECT_EQ(differs.differences, b.dump.outcome().differences);
        EXPECT_TRUE(b.dump.awaitsSaving());  // the stall was told and nothing came since
        EXPECT_FALSE(b.dump.saveTo(b.dir.path()).ok());
        EXPECT_TRUE(b.dump.awaitsSaving());
        EXPECT_TRUE(b.dump.saveTo(b.path("ailleurs.dat")).ok());
        EXPECT_FALSE(b.dump.holdsUnsavedData());
        b.dump.discard();
        EXPECT_EQ(b.dump.outcome().kind, Kind::None);
    }
    {
        Bench b;
        ASSERT_TRUE(b.dump.start(450, QString()).ok());
        b.dump.receive(wire);
        b.endTick();
        const DumpOutcome kept = b.dump.outcome();
        EXPECT_EQ(kept.kind, Kind::NotOnDisk);
        EXPECT_TRUE(kept.notWritten.contains(QStringLiteral("aucun fichier n'a été ouvert")))
            << kept.notWritten.toStdString();
        EXPECT_TRUE(b.dump.holdsUnsavedData());
        // A start that cannot open its file leaves the kept data as they were.
        EXPECT_FALSE(b.dump.start(450, b.path("absent/m.dat")).ok());
        EXPECT_EQ(b.dump.image(), memory);
        EXPECT_TRUE(b.dump.awaitsSaving());
    }
}
