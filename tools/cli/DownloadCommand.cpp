// kavorn-cli download FILE.dat [--convert] [--force]

#include "CommandLine.h"
#include "Commands.h"
#include "Console.h"
#include "ExitCodes.h"
#include "Instrument.h"
#include "Progress.h"
#include "Terminal.h"

#include "core/dump/MemoryDump.h"
#include "core/dump/TransferTexts.h"
#include "core/files/ConvertedPath.h"
#include "core/files/Converter.h"
#include "core/files/FileError.h"
#include "core/files/TransferFile.h"
#include "core/protocol/InstrumentCaption.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace kavorn::cli {

namespace {

const char* const DownloadDescription =
    "Transfère la mémoire du photomètre dans le fichier de données brutes FICHIER.dat (« .dat »\n"
    "est ajouté à un nom sans extension), comme le bouton « Transfert » de la fenêtre.\n"
    "\n"
    "La progression s'affiche sur la sortie d'erreur : une barre avec le pourcentage, les octets,\n"
    "le débit et le temps restant sur un terminal, une ligne toutes les 5 secondes sinon.\n"
    "Ce qui arrive est écrit au fur et à mesure dans FICHIER.partial.dat, renommé FICHIER.dat à\n"
    "la fin seulement si le transfert est exactement ce que le photomètre annonçait (nombre et\n"
    "longueur des paquets) : FICHIER.dat n'apparaît que complet.\n"
    "\n"
    "Si le transfert s'arrête en route (aucun octet pendant 5 secondes, port perdu, Ctrl-C,\n"
    "session fermée) ou diffère de l'annonce, tout ce qui est arrivé reste dans\n"
    "FICHIER.partial.dat, le message dit ce qui manque ou ce qui diffère et le code de sortie\n"
    "est 4. Les octets reçus hors paquets sont gardés dans FICHIER.hors-paquets.bin.\n"
    "\n"
    "Un fichier existant (FICHIER.dat, FICHIER.partial.dat, FICHIER.hors-paquets.bin, et avec\n"
    "--convert le CSV) n'est remplacé qu'avec --force.";

// Says where the bytes that came outside every packet are, if any came.
void noteStrays(const DumpOutcome& outcome)
{
    if (outcome.strayBytes > 0 && !outcome.strayPath.isEmpty())
        printNote(strayBytesKeptText(outcome.strayBytes, shownPath(outcome.strayPath)));
}

// The bytes received could not all be written: nothing passes for complete.
int reportNotWritten(const MemoryDump& dump, const DumpOutcome& outcome, const QString& transfer)
{
    printError(QStringLiteral("%1les %2 octets reçus n'ont pas pu être tous écrits. %3 « %4 » n'en contient que "
                              "le début. La mémoire du photomètre est intacte : relancez le transfert vers un autre "
                              "dossier.")
                   .arg(transfer.isEmpty() ? QString() : QStringLiteral("transfert incomplet : %1 ; ").arg(transfer),
                        groupedNumber(dump.byteCount()), outcome.notWritten, shownPath(outcome.partialPath)));
    return Refused;
}

// The end of a transfer that stopped before every announced packet came,
// or that differs from the announcement: where the data are, what differs.
int reportIncomplete(const MemoryDump& dump, const QString& cause)
{
    const DumpOutcome outcome = dump.outcome();
    const QString what = outcome.differences.isEmpty()
                             ? QString()
                             : QStringLiteral(" (%1)").arg(outcome.differences.join(QStringLiteral(" ; ")));
    if (dump.streamBytes() == 0) {
        printError(QStringLiteral("transfert incomplet : %1. Rien n'est arrivé du photomètre (%2 paquet(s) "
                                  "attendus) : aucune donnée n'a été reçue.")
                       .arg(cause)
                       .arg(dump.packetsExpected()));
        QFile::remove(outcome.partialPath);
        return TransferIncomplete;
    }
    if (outcome.kind == DumpOutcome::Kind::NotOnDisk)
        return reportNotWritten(dump, outcome, cause + what);
    printError(QStringLiteral("transfert incomplet : %1%2. Les %3 octets reçus (%4 paquet(s)) sont enregistrés "
                              "dans « %5 ». Relancez le transfert pour avoir toute la mémoire.")
                   .arg(cause, what, groupedNumber(dump.byteCount()))
                   .arg(dump.packetCount())
                   .arg(shownPath(outcome.writtenPath)));
    noteStrays(outcome);
    return TransferIncomplete;
}

// Why the name given cannot be the file to write, before anything is asked
// of the instrument: empty, a folder, or in a folder that does not exist.
// Nothing when it can be. A usage problem, as a clause.
std::optional<QString> targetNameProblem(const QString& given)
{
    if (given.trimmed().isEmpty())
        return QStringLiteral("le nom du fichier .dat à écrire est vide");
    if (given.endsWith(QLatin1Char('/')) || given.endsWith(QDir::separator()) || QFileInfo(given).isDir())
        return QStringLiteral("« %1 » est un dossier : donnez un nom de fichier").arg(shownPath(given));
    const QFileInfo folder(QFileInfo(withDatExtension(given)).absolutePath());
    if (!folder.exists())
        return QStringLiteral("le dossier « %1 » n'existe pas").arg(shownPath(folder.filePath()));
    if (!folder.isDir())
        return QStringLiteral("« %1 » n'est pas un dossier").arg(shownPath(folder.filePath()));
    return std::nullopt;
}

// Refuses a folder among the outputs, and an existing file unless `force`:
// nothing is transferred then.
bool mayWrite(const QStringList& outputs, bool force)
{
    for (const QString& output : outputs) {
        if (QFileInfo(output).isDir()) {
            printError(QStringLiteral("« %1 » est un dossier : donnez un nom de fichier.").arg(shownPath(output)));
            return false;
        }
        if (QFileInfo::exists(output) && !force) {
            printError(QStringLiteral("le fichier « %1 » existe déjà ; ajoutez --force pour le remplacer. Rien n'a "
                                      "été transféré.")
                           .arg(shownPath(output)));
            return false;
        }
    }
    return true;
}

void announceTransfer(qint32 instrumentNumber, qint32 records)
{
    const qint32 packets = DumpPlan{records}.packets();
    printNote(QStringLiteral("Transfert de la mémoire du %1 : %2 enregistrement(s), %3 paquet(s), environ %4 sur "
                             "la ligne.")
                  .arg(instrumentCaption(instrumentNumber))
                  .arg(records)
                  .arg(packets)
                  .arg(timeLeftText(nominalTransferMs(packets))));
}

// Why a transfer stopped before its end. A lost port also ends the dump as
// a stall: it is told as what it is, and a silence with its real length.
QString stopCause(Instrument::WaitEnd end, const Instrument& instrument, const MemoryDump& dump)
{
    if (end == Instrument::WaitEnd::Stopped)
        return QStringLiteral("arrêt demandé");
    if (end == Instrument::WaitEnd::PortLost || instrument.portLost() || dump.lineWasLost())
        return QStringLiteral("le port « %1 » a disparu").arg(shownPath(instrument.portName()));
    return QStringLiteral("plus rien n'arrive du photomètre depuis %1 s").arg(dump.quietMs() / 1000);
}

// Releases the port and says how the transfer ended: complete and on disk,
// or where what arrived is and what is missing.
int finishTransfer(Instrument& instrument, Instrument::WaitEnd end, const QString& path, qint64 elapsedMs)
{
    InstrumentSession& session = instrument.session();
    const MemoryDump& dump = session.memoryDump();
    if (dump.stage() != TransferStage::Written) {
        const QString cause = stopCause(end, instrument, dump);
        session.abandonDump();
        instrument.release();  // "$Q" also ends the dump on the instrument's side
        return reportIncomplete(dump, cause);
    }
    instrument.release();
    const DumpOutcome outcome = dump.outcome();
    if (outcome.kind == DumpOutcome::Kind::NotOnDisk)
        return reportNotWritten(
            dump, outcome, dump.matchesAnnouncement() ? QString() : outcome.differences.join(QStringLiteral(" ; ")));
    if (outcome.kind == DumpOutcome::Kind::Differs)
        return reportIncomplete(dump, QStringLiteral("le transfert ne correspond pas à ce que le photomètre "
                                                     "annonçait"));

    printLine(QStringLiteral("%1 : %2 octets, %3 paquet(s) reçus en %4")
                  .arg(shownPath(path), groupedNumber(dump.byteCount()))
                  .arg(dump.packetCount())
                  .arg(elapsedText(elapsedMs)));
    noteStrays(outcome);
    return Done;
}

// Transfers the memory of the connected instrument into `path`, showing the
// progress, and returns the exit code.
int transferMemory(Instrument& instrument, const QString& path)
{
    InstrumentSession& session = instrument.session();
    const MemoryDump& dump = session.memoryDump();
    const qint32 records = session.recordCount();

    const qint64 startMs = session.clock();
    TransferProgress progress(standardErrorIsTerminal(), terminalColumns(), startMs);
    QObject progressScope;  // ends the connection below with this function, before `progress` goes
    QObject::connect(&dump, &MemoryDump::progressed, &progressScope, [&] { progress.update(dump, session.clock()); });
    // The partial file is opened before "$T": a folder where nothing can be
    // written is known before minutes of transfer.
    if (const Result<> started = session.startDump(path); !started) {
        printError(started.reason());
        return Refused;
    }
    announceTransfer(session.instrumentNumber(), records);
    // The end comes once the line has been quiet for two seconds after the
    // last announced packet, so that bytes sent beyond it are seen too.
    const Instrument::WaitEnd end =
        instrument.waitUntil([&] { return dump.stage() == TransferStage::Written || dump.isStalled(); });
    const qint64 elapsedMs = session.clock() - startMs;
    progress.update(dump, session.clock(), true);
    progress.finish();
    return finishTransfer(instrument, end, path, elapsedMs);
}

// Writes the CSV file of the downloaded raw file, as the convert command does.
int convertDownload(const QString& path, const QString& csvPath)
{
    const ConversionResult result = convertFile(path, csvPath);
    if (result.csvWritten())
        printLine(QStringLiteral("%1 : %2 séquence(s), %3 mesure(s) -> %4")
                      .arg(shownPath(path))
                      .arg(result.sequences)
                      .arg(result.measures)
                      .arg(shownPath(result.outputPath)));
    if (result.status != ConversionStatus::Done) {
        printError(result.message);
        return Refused;
    }
    return Done;
}

}  // namespace

int runDownload(const QStringList& arguments, const QString& globalPort)
{
    CommandParser command(QStringLiteral("download"), QStringLiteral("FICHIER.dat [--convert] [--force]"),
                          QString::fromUtf8(DownloadDescription));
    const QCommandLineOption convert(QStringLiteral("convert"),
                                     QStringLiteral("Écrit aussi le fichier CSV, comme le bouton « Conversion » "
                                                    "(FICHIER.csv, à côté)."));
    const QCommandLineOption force(QStringLiteral("force"), QStringLiteral("Remplace les fichiers existants."));
    command.addOption(convert);
    command.addOption(force);
    command.addPositionalArgument(QStringLiteral("fichier"), QStringLiteral("Le fichier .dat à écrire."));
    if (const auto end = command.parse(arguments, globalPort))
        return *end;
    const QStringList files = command.positionalArguments();
    if (files.size() != 1)
        return command.usageError(files.isEmpty() ? QStringLiteral("il manque le nom du fichier .dat à écrire")
                                                  : QStringLiteral("un seul fichier à la fois"));

    if (const std::optional<QString> problem = targetNameProblem(files.first()))
        return command.usageError(*problem + QStringLiteral(" ; rien n'a été transféré"));
    const QString path = withDatExtension(files.first());
    const QString csvPath = convertedPathFor(path);
    QStringList outputs{path, partialPathFor(path), strayPathFor(path)};
    if (command.isSet(convert))
        outputs << csvPath;
    if (!mayWrite(outputs, command.isSet(force)))
        return Refused;

    Instrument instrument(command.port());
    if (const int code = instrument.connect(); code != Done)
        return code;
    if (const int code = transferMemory(instrument, path); code != Done)
        return code;
    if (!command.isSet(convert))
        return Done;
    return convertDownload(path, csvPath);
}

}  // namespace kavorn::cli
