#pragma once
// MemoryDump: one transfer of the instrument's memory, from "$T" to the file.
// It frames the stream with the packet lengths the record count announces,
// keeps the image (every packet's payload, in arrival order), puts it on disk
// as it arrives in a partial file beside the target, watches for a stall,
// ends the transfer two seconds after the line goes quiet (Timer_FinTransfert),
// and decides what the file is called: the target only when the dump is what
// the instrument announced; otherwise the partial file stays and the
// differences are told. Bytes outside every packet are kept in a file of
// their own beside it. Windows and kavorn-cli only display it and ask the
// user; the session feeds it.

#include "core/base/Result.h"
#include "core/dump/DumpParser.h"
#include "core/protocol/SessionTypes.h"

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTimer;

namespace kavorn {

// The image never grows past this many bytes (a full memory is about half).
inline constexpr qint64 MemoryImageCapacity = 20000000;
// No byte for this long while receiving: the transfer has stalled.
inline constexpr qint64 TransferStallMs = 5000;

// "mesures.dat" gives "mesures.partial.dat": where a dump goes while it arrives.
QString partialPathFor(const QString& target);
// "mesures.dat" gives "mesures.hors-paquets.bin": bytes outside every packet.
QString strayPathFor(const QString& target);

// The first packet whose stop marker was not at its planned length.
struct IrregularPacket {
    qint32 index = 0;  // 0-based
    qint64 receivedBytes = 0;
    qint32 plannedBytes = 0;
    bool terminated = true;
};

// How a dump stands, read alike by the window and kavorn-cli.
struct DumpOutcome {
    enum class Kind {
        None,        // no dump was started, or its data were given up
        InProgress,  // receiving, or every packet came and the end is awaited
        Written,     // exactly what was announced, on disk (under the target's name when it ended by itself)
        Differs,     // other than announced: on disk under the partial name
        NotOnDisk,   // no file was opened, or a write failed: the image is kept in memory
    };
    Kind kind = Kind::None;
    QString writtenPath;      // where the image is (Written, Differs)
    QString partialPath;      // where it went while it arrived
    QString strayPath;        // the bytes outside every packet, when they were written
    qint64 strayBytes = 0;    // bytes outside every packet, written or not
    QStringList differences;  // what differs from the announcement, as French clauses
    qint64 lateBytes = 0;     // bytes that came once the dump was over
    // NotOnDisk: the whole sentence, naming the target ("Le fichier « m.dat »
    // n'a pas été écrit : ..."); empty otherwise.
    QString notWritten;

    // The differences, then the late bytes: what keeps the dump from
    // standing for the memory.
    QStringList problems() const;
};

class MemoryDump : public QObject {
    Q_OBJECT
public:
    static constexpr int EndIntervalMs = 2000;
    static constexpr int StallCheckIntervalMs = 500;

    explicit MemoryDump(qint64 capacity = MemoryImageCapacity, QObject* parent = nullptr);
    ~MemoryDump() override;

    // Milliseconds of a monotonic clock; replaceable in tests.
    std::function<qint64()> clock;

    // --- Driven by the session ----------------------------------------------
    // A new dump of `records` records for `target`: forgets the previous one
    // and opens the partial file. Fails, saying why, when that file cannot be
    // written: nothing is started then and the previous dump stays as it
    // was. An empty target keeps the dump in memory until saveTo().
    Result<> start(qint32 records, const QString& target);
    // Bytes from the line while the dump framing is in force.
    void receive(QByteArrayView bytes);
    // The port is gone: no byte can come any more.
    void lineLost();

    // --- Asked by the window or kavorn-cli ------------------------------------
    // Stops waiting for the rest: what arrived is settled, kept in memory and
    // on disk under the partial name.
    void abandon();
    // Every planned packet arrived: ends now rather than at the next tick of
    // Timer_FinTransfert (written() follows). Nothing happens otherwise.
    void endNow();
    // Writes everything received to `path` (the window's "Enregistrer").
    // Fails when the file or the bytes beside it were not written: "Le
    // fichier « path » n'a pas été écrit : ...".
    Result<> saveTo(const QString& path);
    // The user gives the received data up: memory and partial file go.
    void discard();

    // --- State -----------------------------------------------------------------
    TransferStage stage() const { return m_stage; }
    bool isReceiving() const { return m_stage == TransferStage::Receiving; }
    // Nothing arrived for TransferStallMs while packets are missing, or the
    // line was lost.
    bool isStalled() const { return m_stallReported; }
    // The user was told that received data are in no file and offered to
    // save them: a stall that no packet followed, a dump that could not be
    // written, a save that failed. Until saved, given up or started again.
    bool awaitsSaving() const;
    // Bytes received that no file holds yet: a transfer receiving, one
    // waiting for its end, or data that await saving.
    bool holdsUnsavedData() const;
    // Written, differing, not on disk...: what the window and kavorn-cli tell.
    DumpOutcome outcome() const;
    // The stall is the line's loss rather than a silence.
    bool lineWasLost() const { return m_lineLost; }
    // Milliseconds since the last byte arrived (since the start before any).
    qint64 quietMs() const { return clock() - m_lastByteMs; }
    // Every planned packet arrived with its planned length, nothing more, and
    // nothing was cut by the bound of the image.
    bool matchesAnnouncement() const;

    const QByteArray& image() const { return m_image; }
    qint64 byteCount() const { return m_image.size(); }
    qint64 streamBytes() const { return m_parser.streamBytes(); }
    const DumpPlan& plan() const { return m_parser.plan(); }
    qint32 records() const { return plan().records; }
    qint32 packetsExpected() const { return plan().packets(); }
    qint32 packetCount() const { return m_parser.packetCount(); }
    std::optional<IrregularPacket> firstIrregular() const { return m_firstIrregular; }
    qint32 surplusPackets() const { return std::max(0, packetCount() - packetsExpected()); }
    qint64 strayBytes() const { return m_strayBytes; }
    qint64 overflowBytes() const { return m_overflowBytes; }
    qint64 lateBytes() const { return m_lateBytes; }
    qint64 capacity() const { return m_capacity; }

    // Whole percentage of the expected packets received (0..100).
    int percent() const;
    // Estimated time left, from the pace so far, never less than the line
    // itself needs for the packets still missing.
    qint64 estimatedMsLeft() const;

signals:
    // Packets arrived (the progress changed).
    void progressed();
    // Packets are missing and nothing arrived for TransferStallMs (once per
    // stall; bytes may still come).
    void stalled();
    // Packets came again after a stall was told (just before progressed()):
    // the transfer goes on as if nothing happened.
    void resumed();
    // The end: the first tick of Timer_FinTransfert settled the dump and
    // wrote what it could (see outcome()).
    void written();
    // The second tick, two seconds later: nothing more to show.
    void finished();

private:
    void take(DumpPieces& pieces);
    void storePacket(DumpPacket& packet);
    void writeToPartial(const QByteArray& bytes);
    void noteWriteFailure(const char* what);
    void checkStall();
    void endTick();
    void settle();
    void closePartial();
    void writeEnd();
    bool writeStrays(const QString& besidePath);
    void reset(const DumpPlan& plan);
    // What differs from the announcement, as French clauses.
    QStringList differences() const;

    qint64 m_capacity;
    DumpParser m_parser;  // holds the plan and counts the packets
    QByteArray m_image;
    TransferStage m_stage = TransferStage::Written;
    bool m_holdsNothing = true;  // none started, or given up
    bool m_awaitsSaving = false;
    qint32 m_irregular = 0;
    std::optional<IrregularPacket> m_firstIrregular;
    std::vector<DumpStray> m_strays;
    qint64 m_strayBytes = 0;
    qint64 m_overflowBytes = 0;
    qint64 m_lateBytes = 0;
    qint64 m_startMs = 0;
    qint64 m_lastByteMs = 0;
    qint64 m_lastPacketMs = 0;
    bool m_stallReported = false;
    bool m_lineLost = false;

    QString m_target;
    QString m_partialPath;
    QString m_strayPath;
    std::unique_ptr<QFile> m_partial;
    QString m_writtenPath;
    bool m_strayWritten = false;
    QString m_fileError;

    QTimer* m_endTimer;    // "Timer_FinTransfert"
    QTimer* m_stallTimer;  // "Timer_Blocage"
};

}  // namespace kavorn
