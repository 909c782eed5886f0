/*
 * Receives one memory transfer as a stream, cuts it into packets, and leaves it both in memory and
 * in a file. start() opens the partial file and enters Receiving; receive() then hands bytes to
 * the parser, and take() stores whatever pieces come out. Once the planned packets are in, or the
 * image is full, the stage becomes AllReceived, and a repeating timer first writes the end, then
 * announces that it is over. A second timer looks for silence on the line. endTick(), endNow(),
 * abandon(), saveTo() and discard() all bring a running dump to Written through settle(), after
 * which new bytes are merely counted.
 */
#include "core/dump/MemoryDump.h"

#include "core/base/ObjectNames.h"
#include "core/base/TestPace.h"
#include "core/dump/TransferTexts.h"
#include "core/files/FileError.h"
#include "core/files/WholeFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace kavorn {

namespace {

// Only a final ".dat" is cut, in any letter case: "nuit.DAT" gives "nuit", while "nuit.txt" stays
// whole and its partial file becomes "nuit.txt.partial.dat".
QString baseOf(const QString& target)
{
    return target.endsWith(QLatin1String(".dat"), Qt::CaseInsensitive) ? target.chopped(4) : target;
}

// Replaces `to` by `from` in one step where the system allows it; the
// failure tells the dump's file problem ("« a » n'a pas pu être renommé en « b » (...)").
Result<> replaceFile(const QString& from, const QString& to)
{
    std::error_code error;
    // The error_code overload reports a failure instead of throwing, and the UTF-16 conversion
    // keeps accented names intact whatever the narrow encoding of the system.
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()), std::filesystem::path(to.toStdU16String()),
                            error);
    if (!error)
        return {};
    return failure(QStringLiteral("« %1 » n'a pas pu être renommé en « %2 » (%3)")
                       .arg(shownPath(from), shownPath(to), frenchFileReason(error)));
}

}  // namespace

QString partialPathFor(const QString& target)
{
    return baseOf(target) + QStringLiteral(".partial.dat");
}

QString strayPathFor(const QString& target)
{
    QString base = baseOf(target);
    // saveTo() may be given the partial file's own name. Dropping the 8 characters of ".partial"
    // makes "m.partial.dat" and "m.dat" share the same stray file, "m.hors-paquets.bin".
    if (base.endsWith(QLatin1String(".partial"), Qt::CaseInsensitive))
        base.chop(8);
    return base + QStringLiteral(".hors-paquets.bin");
}

MemoryDump::MemoryDump(qint64 capacity, QObject* parent)
    : QObject(parent), m_capacity(capacity), m_endTimer(new QTimer(this)), m_stallTimer(new QTimer(this))
{
    m_endTimer->setObjectName(names::EndOfTransferTimer);
    m_endTimer->setInterval(int(paced(EndIntervalMs)));
    connect(m_endTimer, &QTimer::timeout, this, &MemoryDump::endTick);
    m_stallTimer->setObjectName(names::StallTimer);
    m_stallTimer->setInterval(int(paced(StallCheckIntervalMs)));
    connect(m_stallTimer, &QTimer::timeout, this, &MemoryDump::checkStall);

    // The lambda shares ownership of the timer, so it lives as long as any copy of `clock` does.
    auto elapsed = std::make_shared<QElapsedTimer>();
    elapsed->start();
    clock = [elapsed] { return elapsed->elapsed(); };
}

MemoryDump::~MemoryDump()
{
    // The partial file stays on disk when the object goes.
    closePartial();
}

void MemoryDump::reset(const DumpPlan& plan)
{
    // Closing comes first because it can still record a write failure, which belongs to the old
    // dump and is cleared below. The stage, the times and m_holdsNothing are left to start().
    closePartial();
    m_parser = DumpParser(plan);
    m_image = QByteArray();
    m_awaitsSaving = false;
    m_irregular = 0;
    m_firstIrregular.reset();
    m_strays.clear();
    m_strayBytes = 0;
    m_overflowBytes = 0;
    m_lateBytes = 0;
    m_stallReported = false;
    m_lineLost = false;
    m_partialPath.clear();
    m_strayPath.clear();
    m_writtenPath.clear();
    m_strayWritten = false;
    m_fileError.clear();
    m_endTimer->stop();
    m_stallTimer->stop();
}

Result<> MemoryDump::start(qint32 records, const QString& target)
{
    // The partial file is opened first: when it cannot be, the previous
    // dump stays as it was.
    std::unique_ptr<QFile> partial;
    // An empty partial path is what later tells writeEnd() and abandon() that the dump lives in
    // memory only.
    const QString partialPath = target.isEmpty() ? QString() : partialPathFor(target);
    if (!target.isEmpty()) {
        if (QFileInfo(partialPath).isDir())
            return failure(
                QStringLiteral("Rien n'a été transféré : « %1 » est un dossier.").arg(shownPath(partialPath)));
        partial = std::make_unique<QFile>(partialPath);
        if (!partial->open(QIODevice::WriteOnly | QIODevice::Truncate))
            return failure(QStringLiteral("Rien n'a été transféré : le fichier « %1 » ne peut pas être créé (%2).")
                               .arg(shownPath(partialPath), frenchFileReason(*partial)));
    }
    reset(DumpPlan{records});
    // These members are set after reset(), which would otherwise clear the path and close the new
    // file.
    m_target = target;
    m_partialPath = partialPath;
    m_partial = std::move(partial);
    m_holdsNothing = false;
    m_stage = TransferStage::Receiving;
    m_startMs = m_lastByteMs = m_lastPacketMs = clock();
    // One reservation avoids regrowing the image packet after packet. The product is made in 64
    // bits and bounded by the capacity, so a huge announced count cannot ask for more than that.
    m_image.reserve(qsizetype(std::min<qint64>(m_capacity, qint64(packetsExpected()) * FullDumpPacketBytes)));
    m_stallTimer->start();
    return {};
}

void MemoryDump::receive(QByteArrayView bytes)
{
    // An empty read must not pass for activity: below, it would restart the stall delay and clear
    // the stall flag.
    if (bytes.isEmpty())
        return;
    if (m_stage == TransferStage::Written) {
        // Nothing awaits them: the dump was written or given up.
        m_lateBytes += bytes.size();
        return;
    }
    // Any byte counts as life on the line, even one that completes no packet. Clearing the flag
    // lets a later silence be told again, but m_awaitsSaving holds until a packet is stored.
    m_lastByteMs = clock();
    m_stallReported = false;
    DumpPieces pieces;
    m_parser.feed(bytes, pieces);
    take(pieces);
    // Starting a running QTimer restarts its interval, so each late arrival pushes the end back.
    if (m_stage == TransferStage::AllReceived)
        m_endTimer->start();  // the end comes once the line has been quiet
}

// Common path for all parser output, whether it comes from live bytes, a stall check or the end of
// the stream. It can change the stage, so callers test m_stage again afterwards.
void MemoryDump::take(DumpPieces& pieces)
{
    for (DumpPacket& packet : pieces.packets)
        storePacket(packet);
    for (DumpStray& stray : pieces.strays) {
        m_strayBytes += stray.bytes.size();
        m_strays.push_back(std::move(stray));
    }
    // QFile buffers its writes, so a full disk may show only here. Flushing once per batch also
    // puts the received packets within reach of other readers of the file.
    if (m_partial && m_partial->isOpen() && !m_partial->flush())
        noteWriteFailure("l'écriture");
    // Every planned packet came, or the image is full: nothing more is awaited.
    if (m_stage == TransferStage::Receiving && (packetCount() >= packetsExpected() || m_overflowBytes > 0)) {
        // When packetsExpected() is 0, the comparison holds without any packet, and the first call
        // ends the reception.
        m_stage = TransferStage::AllReceived;
        m_stallTimer->stop();
        m_endTimer->start();
    }
    // Strays alone are kept silently: they neither advance the progress nor end a told stall.
    if (pieces.packets.empty())
        return;
    if (m_awaitsSaving && m_stage != TransferStage::Written) {
        // Packets came back after a stall: nothing awaits saving any more.
        m_awaitsSaving = false;
        emit resumed();
    }
    emit progressed();
}

// An irregular packet is counted but its payload is stored like any other, so nothing received is
// lost for being of the wrong length.
void MemoryDump::storePacket(DumpPacket& packet)
{
    m_lastPacketMs = clock();
    if (!packet.regular) {
        ++m_irregular;
        if (!m_firstIrregular)
            m_firstIrregular =
                IrregularPacket{packet.index, packet.payload.size(), packet.plannedBytes, packet.terminated};
    }
    // A packet that does not fit is left out whole, never cut. With a capacity of 1000 and 900
    // bytes held, a payload of 200 adds 200 to m_overflowBytes and nothing to the image.
    if (m_image.size() + packet.payload.size() > m_capacity) {
        m_overflowBytes += packet.payload.size();
        return;
    }
    // The image comes first and does not depend on the file, so saveTo() can still write
    // everything after a disk failure.
    m_image.append(packet.payload);
    writeToPartial(packet.payload);
}

void MemoryDump::writeToPartial(const QByteArray& bytes)
{
    // After one failure nothing more is written: a later success would leave a gap in the middle
    // of the file.
    if (!m_partial || !m_partial->isOpen() || !m_fileError.isEmpty())
        return;
    if (m_partial->write(bytes) != bytes.size())
        noteWriteFailure("l'écriture");
}

void MemoryDump::noteWriteFailure(const char* what)
{
    // The first failure says it all: what the partial file holds stops there.
    if (m_fileError.isEmpty())
        m_fileError = QStringLiteral("%1 de « %2 » a échoué (%3)")
                          .arg(QString::fromUtf8(what), shownPath(m_partialPath), frenchFileReason(*m_partial));
}

void MemoryDump::checkStall()
{
    if (m_stage != TransferStage::Receiving) {
        m_stallTimer->stop();
        return;
    }
    // m_stallReported keeps the signal to one per silence, since this slot runs at every tick;
    // receive() clears it.
    if (m_stallReported || clock() - m_lastByteMs < paced(TransferStallMs))
        return;
    // A last packet of another length than announced has ended as far as
    // anyone can tell: settled, it completes the plan. Otherwise the user is
    // told and the bytes may still come.
    DumpPieces pieces;
    m_parser.settleEndedPackets(pieces);
    if (m_parser.lastPacketAwaitsTheEnd())
        m_parser.endOfStream(pieces);
    take(pieces);
    // The settled packet may have completed the plan. take() has then started the end timer, and
    // this is a normal end rather than a stall.
    if (m_stage != TransferStage::Receiving)
        return;
    m_stallReported = true;
    m_awaitsSaving = true;
    emit stalled();
}

void MemoryDump::lineLost()
{
    if (m_stage == TransferStage::Written)
        return;
    m_lineLost = true;
    DumpPieces pieces;
    m_parser.endOfStream(pieces);
    take(pieces);
    // If the parser's last piece completed the plan, the end timer finishes the dump as usual. A
    // stall already told is not told twice.
    if (m_stage == TransferStage::Receiving && !m_stallReported) {
        m_stallReported = true;
        m_awaitsSaving = true;
        emit stalled();
    }
}

void MemoryDump::endTick()
{
    switch (m_stage) {
        case TransferStage::Receiving:
            return;
        case TransferStage::AllReceived:
            // writeEnd() moves the stage to Written, so the next tick of the same timer takes the
            // other branch, stops the timer and emits finished().
            writeEnd();
            emit written();
            return;
        case TransferStage::Written:
            m_endTimer->stop();
            emit finished();
            return;
    }
}

void MemoryDump::endNow()
{
    if (m_stage != TransferStage::AllReceived)
        return;
    writeEnd();
    m_endTimer->start();  // its next tick says the transfer is over
    emit written();
}

void MemoryDump::settle()
{
    DumpPieces pieces;
    m_parser.endOfStream(pieces);
    take(pieces);
    m_stallTimer->stop();
    // Set last, because take() can itself move the stage from Receiving to AllReceived.
    m_stage = TransferStage::Written;
}

void MemoryDump::closePartial()
{
    if (!m_partial)
        return;
    if (m_partial->isOpen()) {
        // Flushing before the close lets a failure of the last buffered bytes be reported as a
        // write. Dropping the pointer afterwards makes a second call do nothing.
        if (!m_partial->flush())
            noteWriteFailure("l'écriture");
        m_partial->close();
        if (m_partial->error() != QFileDevice::NoError)
            noteWriteFailure("la fermeture");
    }
    m_partial.reset();
}

// Joins the strays in arrival order into one file. Returns true when there are none; on failure an
// earlier m_fileError is kept, as it tells the first cause.
bool MemoryDump::writeStrays(const QString& besidePath)
{
    if (m_strays.empty())
        return true;
    QByteArray bytes;
    for (const DumpStray& stray : m_strays)
        bytes += stray.bytes;
    m_strayPath = strayPathFor(besidePath);
    const std::optional<QString> problem = transferFileProblem(m_strayPath, bytes);
    m_strayWritten = !problem;
    if (problem && m_fileError.isEmpty())
        m_fileError = QStringLiteral("les octets hors paquets n'ont pas été écrits dans « %1 » : %2")
                          .arg(shownPath(m_strayPath), *problem);
    return !problem;
}

void MemoryDump::writeEnd()
{
    settle();
    const bool hadFile = !m_partialPath.isEmpty();
    // The file must be closed before the rename, which Windows refuses on an open file, and before
    // m_fileError is tested, as closing can set it.
    closePartial();
    if (!hadFile)
        return;  // kept in memory until saveTo()
    if (!m_fileError.isEmpty())
        return;  // the partial file holds only the first bytes; the image stays here
    if (matchesAnnouncement()) {
        if (const Result<> renamed = replaceFile(m_partialPath, m_target); !renamed) {
            // The data are complete under the partial name, but the error makes outcome() answer
            // NotOnDisk, so the user is still asked to save.
            m_fileError = renamed.reason();
            m_writtenPath = m_partialPath;
            return;
        }
        m_writtenPath = m_target;
    } else {
        m_writtenPath = m_partialPath;
    }
    // The name derives from the target even when the image stayed under its partial name.
    writeStrays(m_target);
}

// Unlike writeEnd(), this never renames: even a complete dump keeps the partial name. An abandoned
// dump without a file is left for saveTo() or discard().
void MemoryDump::abandon()
{
    if (m_stage == TransferStage::Written)
        return;
    m_endTimer->stop();
    settle();
    const bool hadFile = !m_partialPath.isEmpty();
    closePartial();
    if (hadFile && m_fileError.isEmpty()) {
        m_writtenPath = m_partialPath;
        writeStrays(m_target);
    }
}

Result<> MemoryDump::saveTo(const QString& path)
{
    // Ending the transfer first fixes the image, so no packet can arrive after it was written.
    if (m_stage != TransferStage::Written)
        abandon();
    if (Result<> written = writeTransferFile(path, m_image); !written) {
        m_awaitsSaving = true;
        return written;
    }
    m_writtenPath = path;
    // An earlier failure no longer matters once the image is whole at `path`. writeStrays() may
    // then set a new one, which decides the result below.
    m_fileError.clear();
    m_strayWritten = false;
    m_awaitsSaving = !writeStrays(path);
    // The partial file holds the image or its beginning: every byte of it
    // is now under the name the user gave.
    if (!m_partialPath.isEmpty() && QFileInfo(m_partialPath).absoluteFilePath() != QFileInfo(path).absoluteFilePath())
        QFile::remove(m_partialPath);
    if (!m_fileError.isEmpty())
        return failure(transferFileNotWritten(path, m_fileError));
    return {};
}

void MemoryDump::discard()
{
    if (m_stage != TransferStage::Written)
        abandon();
    m_endTimer->stop();
    // Only the partial name is removed; a dump already renamed to its target stays on disk.
    if (!m_partialPath.isEmpty())
        QFile::remove(m_partialPath);
    m_writtenPath.clear();
    m_image = QByteArray();
    m_awaitsSaving = false;
    m_holdsNothing = true;
}

bool MemoryDump::matchesAnnouncement() const
{
    // Stray bytes are not looked at: a dump with noise between its packets can still match.
    return packetCount() == packetsExpected() && m_irregular == 0 && m_overflowBytes == 0;
}

bool MemoryDump::awaitsSaving() const
{
    return m_awaitsSaving || outcome().kind == DumpOutcome::Kind::NotOnDisk;
}

bool MemoryDump::holdsUnsavedData() const
{
    return awaitsSaving() || (m_stage != TransferStage::Written && streamBytes() > 0);
}

DumpOutcome MemoryDump::outcome() const
{
    DumpOutcome out;
    // Tested first because the stage is also Written before any dump and after discard(), which
    // would otherwise read as NotOnDisk.
    if (m_holdsNothing)
        out.kind = DumpOutcome::Kind::None;
    else if (m_stage != TransferStage::Written)
        out.kind = DumpOutcome::Kind::InProgress;
    else if (!m_fileError.isEmpty() || m_writtenPath.isEmpty())
        out.kind = DumpOutcome::Kind::NotOnDisk;
    else
        out.kind = matchesAnnouncement() ? DumpOutcome::Kind::Written : DumpOutcome::Kind::Differs;
    out.writtenPath = m_writtenPath;
    out.partialPath = m_partialPath;
    out.strayPath = m_strayWritten ? m_strayPath : QString();
    out.strayBytes = m_strayBytes;
    out.differences = differences();
    out.lateBytes = m_lateBytes;
    if (out.kind == DumpOutcome::Kind::NotOnDisk)
        out.notWritten = transferFileNotWritten(
            m_target, m_fileError.isEmpty() ? QStringLiteral("aucun fichier n'a été ouvert") : m_fileError);
    return out;
}

QStringList DumpOutcome::problems() const
{
    QStringList out = differences;
    if (lateBytes > 0)
        out << QStringLiteral("%1 octets arrivés après la fin").arg(groupedNumber(lateBytes));
    return out;
}

int MemoryDump::percent() const
{
    const qint32 expected = packetsExpected();
    const qint32 packets = packetCount();
    if (expected <= 0)
        return 0;
    // 100 % only for a dump that is what was announced, with its file.
    if (packets >= expected && (!matchesAnnouncement() || !m_fileError.isEmpty()))
        return 99;
    // Division rounds down, so 8388 packets of 8389 give 99. Surplus packets are held to the
    // expected count.
    return int(std::min<qint64>(100, qint64(std::min(packets, expected)) * 100 / expected));
}

qint64 MemoryDump::estimatedMsLeft() const
{
    const qint32 left = std::max(0, packetsExpected() - packetCount());
    const qint64 lineMs = nominalTransferMs(left);
    if (packetCount() == 0)
        return lineMs;
    // A quick start must not round the packets still missing to no time.
    const qint64 elapsed = std::max<qint64>(0, m_lastPacketMs - m_startMs);
    // Scales the time spent so far to the packets left: 100 packets in 10000 ms with 50 missing
    // give 5000 ms, unless the line needs longer. Time is taken at the last packet, so the
    // estimate does not grow during a silence.
    return std::max(lineMs, elapsed * left / packetCount());
}

QStringList MemoryDump::differences() const
{
    const DumpPlan& planned = plan();
    QStringList out;
    if (packetCount() < planned.packets())
        out << QStringLiteral("il manque %1 paquet(s) sur %2 annoncés")
                   .arg(planned.packets() - packetCount())
                   .arg(planned.packets());
    if (packetCount() > planned.packets())
        out << QStringLiteral("%1 paquet(s) de plus que les %2 annoncés").arg(surplusPackets()).arg(planned.packets());
    if (m_irregular > 0 && m_firstIrregular) {
        out << QStringLiteral("%1 paquet(s) d'une longueur inattendue (le premier, n° %2 : %3 octets au lieu de %4)")
                   .arg(m_irregular)
                   .arg(m_firstIrregular->index + 1)
                   .arg(groupedNumber(m_firstIrregular->receivedBytes))
                   .arg(groupedNumber(m_firstIrregular->plannedBytes));
    }
    // Bytes beyond the capacity did arrive, so they count as received. The total is told only
    // beside another difference, and only when it is not the announced one.
    const qint64 received = m_image.size() + m_overflowBytes;
    if (!out.isEmpty() && received != planned.recordBytes())
        out << QStringLiteral("%1 octets de données reçus pour %2 annoncés")
                   .arg(groupedNumber(received), groupedNumber(planned.recordBytes()));
    if (m_overflowBytes > 0)
        out << QStringLiteral("%1 octets au-delà de la limite de %2 octets n'ont pas été gardés")
                   .arg(groupedNumber(m_overflowBytes), groupedNumber(m_capacity));
    return out;
}

}  // namespace kavorn
