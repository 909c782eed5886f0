// kavorn-cli download FILE.dat [--convert] [--force]

#include "CommandLine.h"
#include "Commands.h"
#include "Console.h"
#include "ExitCodes.h"
#include "Instrument.h"
#include "Progress.h"
#include "Terminal.h"

#include "core/files/Converter.h"
#include "core/files/TextHelpers.h"
#include "core/files/TransferFile.h"
#include "core/session/CommentLine.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace kavorn::cli {

namespace {

const char* const Description =
    "Transfère la mémoire du photomètre dans le fichier de données brutes FICHIER.dat (« .dat »\n"
    "est ajouté à un nom sans extension), comme le bouton « Transfert » de la fenêtre.\n"
    "\n"
    "La progression s'affiche sur la sortie d'erreur : une barre avec le pourcentage, les octets,\n"
    "le débit et le temps restant sur un terminal, une ligne toutes les 5 secondes sinon.\n"
    "Le fichier est écrit d'abord sous un nom temporaire puis renommé à la fin : il n'apparaît\n"
    "que complet.\n"
    "\n"
    "Si le transfert s'arrête en route (aucun paquet pendant 5 secondes, port perdu, Ctrl-C),\n"
    "ce qui est arrivé est enregistré dans FICHIER.partial.dat, le message dit ce qui manque\n"
    "et le code de sortie est 4.\n"
    "\n"
    "Un fichier existant (FICHIER.dat, FICHIER.partial.dat, et avec --convert le CSV) n'est\n"
    "remplacé qu'avec --force.";

QString Shown(const QString& path) { return QDir::toNativeSeparators(path); }

// "mesures.dat" gives "mesures.partial.dat".
QString PartialPathFor(const QString& path)
{
    const QString base = path.endsWith(QLatin1String(".dat"), Qt::CaseInsensitive) ? path.chopped(4) : path;
    return base + QStringLiteral(".partial.dat");
}

// The end of a transfer that stopped early: what arrived goes to the partial
// file, and the message says what is missing.
int KeepPartial(const TransferAccounting& transfer, const QString& cause, const QString& partialPath)
{
    const qint32 missingPackets = std::max(0, transfer.PacketsExpected() - transfer.PacketCount());
    const qint64 expectedBytes = qint64(transfer.RecordCount()) * RecordBytes;
    const qint64 missingBytes = std::max<qint64>(0, expectedBytes - transfer.ByteCount());
    const QString missing = QStringLiteral("il manque %1 paquet(s) sur %2, environ %3 octets")
                                .arg(missingPackets)
                                .arg(transfer.PacketsExpected())
                                .arg(GroupedNumber(missingBytes));
    if (transfer.ByteCount() == 0) {
        PrintError(QStringLiteral("transfert incomplet : %1. Rien n'est arrivé du photomètre (%2) : aucun fichier "
                                  "n'a été écrit.")
                       .arg(cause, missing));
        return TransferIncomplete;
    }
    const TransferWriteResult written = WriteTransferFile(partialPath, transfer.Image());
    if (!written.ok) {
        PrintError(QStringLiteral("transfert incomplet : %1 ; %2. Les %3 octets reçus n'ont pas pu être écrits "
                                  "dans « %4 » : %5.")
                       .arg(cause, missing, GroupedNumber(transfer.ByteCount()), Shown(partialPath), written.reason));
        return TransferIncomplete;
    }
    PrintError(QStringLiteral("transfert incomplet : %1. Les %2 octets reçus (%3 paquet(s)) sont enregistrés dans "
                              "« %4 » ; %5. Relancez le transfert pour avoir toute la mémoire.")
                   .arg(cause, GroupedNumber(transfer.ByteCount()))
                   .arg(transfer.PacketCount())
                   .arg(Shown(partialPath), missing));
    return TransferIncomplete;
}

}  // namespace

int RunDownload(const QStringList& arguments, const QString& globalPort)
{
    CommandParser command(QStringLiteral("download"), QStringLiteral("FICHIER.dat [--convert] [--force]"),
                          QString::fromUtf8(Description));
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

    const QString path = WithDatExtension(files.first());
    const QString partialPath = PartialPathFor(path);
    const QString csvPath = ConvertedPathFor(path);
    QStringList outputs{path, partialPath};
    if (command.isSet(convert))
        outputs << csvPath;
    for (const QString& output : outputs) {
        if (QFileInfo(output).isDir()) {
            PrintError(QStringLiteral("« %1 » est un dossier : donnez un nom de fichier.").arg(Shown(output)));
            return Refused;
        }
        if (QFileInfo::exists(output) && !command.isSet(force)) {
            PrintError(QStringLiteral("le fichier « %1 » existe déjà ; ajoutez --force pour le remplacer. Rien n'a "
                                      "été transféré.")
                           .arg(Shown(output)));
            return Refused;
        }
    }
    // Opened before the transfer, so that a folder where nothing can be
    // written is known before minutes of transfer; renamed into place once
    // every byte is written.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        PrintError(QStringLiteral("le fichier « %1 » ne peut pas être créé : %2. Rien n'a été transféré.")
                       .arg(Shown(path), file.errorString()));
        return Refused;
    }

    Instrument instrument(command.port());
    if (const int code = instrument.connect(); code != Done)
        return code;
    InstrumentSession& session = instrument.session();
    const qint32 records = session.recordCount();
    const qint32 packets = ExpectedDumpPackets(records);
    PrintNote(QStringLiteral("Transfert de la mémoire du %1 : %2 enregistrement(s), %3 paquet(s), environ %4 sur "
                             "la ligne.")
                  .arg(InstrumentCaption(session.instrumentNumber()))
                  .arg(records)
                  .arg(packets)
                  .arg(TimeLeftText(NominalTransferMs(packets))));

    const qint64 startMs = session.clock();
    TransferProgress progress(StandardErrorIsTerminal(), TerminalColumns(), startMs);
    bool stalled = false;
    QObject::connect(&session, &InstrumentSession::dumpPacketHandled, &instrument,
                     [&] { progress.update(session.transfer(), session.clock()); });
    QObject::connect(&session, &InstrumentSession::dumpStalled, &instrument, [&] { stalled = true; });
    session.startDump();
    const Instrument::WaitEnd end =
        instrument.waitUntil([&] { return !session.transfer().Receiving() || stalled; });
    const qint64 elapsedMs = session.clock() - startMs;
    progress.update(session.transfer(), session.clock(), true);
    progress.finish();

    const TransferAccounting& transfer = session.transfer();
    if (transfer.Receiving() || transfer.Overflowed()) {
        QString cause;
        if (transfer.Overflowed())
            cause = QStringLiteral("le photomètre a envoyé plus de %1 octets, la réception s'est arrêtée à cette limite")
                        .arg(GroupedNumber(transfer.Capacity()));
        else if (end == Instrument::WaitEnd::Stopped)
            cause = QStringLiteral("arrêt demandé");
        else if (end == Instrument::WaitEnd::PortLost)
            cause = QStringLiteral("le port « %1 » a disparu").arg(Shown(instrument.portName()));
        else
            cause = QStringLiteral("plus rien n'arrive du photomètre depuis %1 s").arg(TransferStallMs / 1000);
        session.abandonDump();
        instrument.release();  // "$Q" also ends the dump on the instrument's side
        file.cancelWriting();
        return KeepPartial(transfer, cause, partialPath);
    }
    instrument.release();

    if (file.write(transfer.Image()) != transfer.ByteCount() || !file.commit()) {
        PrintError(QStringLiteral("le fichier « %1 » n'a pas été écrit : %2. La mémoire du photomètre est "
                                  "intacte : relancez le transfert vers un autre fichier.")
                       .arg(Shown(path), file.errorString()));
        return Refused;
    }
    PrintLine(QStringLiteral("%1 : %2 octets, %3 paquet(s) reçus en %4")
                  .arg(Shown(path), GroupedNumber(transfer.ByteCount()))
                  .arg(transfer.PacketCount())
                  .arg(ElapsedText(elapsedMs)));

    if (!command.isSet(convert))
        return Done;
    const ConversionResult result = ConvertFile(path, csvPath);
    if (result.csvWritten())
        PrintLine(QStringLiteral("%1 : %2 séquence(s), %3 mesure(s) -> %4")
                      .arg(Shown(path))
                      .arg(result.Sequences)
                      .arg(result.Measures)
                      .arg(Shown(result.OutputPath)));
    if (result.Status != ConversionStatus::Done) {
        PrintError(result.Message);
        return Refused;
    }
    return Done;
}

}  // namespace kavorn::cli
