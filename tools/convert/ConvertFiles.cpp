/*
 * Turns a parsed command line into a series of file conversions, with results on one stream and
 * problems on the other. The caller first registers the arguments on its parser, parses, then
 * starts the run with that same parser. Usage and the output folder are settled before the first
 * file; after that a failure never stops the loop, it only changes the exit code. A table of the
 * CSV files written so far, which lives for one run, decides whether each raw file is converted,
 * skipped or refused.
 */
#include "convert/ConvertFiles.h"

#include "core/base/CommandLineError.h"
#include "core/files/ConvertedPath.h"
#include "core/files/Converter.h"
#include "core/files/FileError.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <filesystem>
#include <optional>
#include <system_error>

namespace kavorn::tools {

namespace {

// The help states behaviour that is coded elsewhere: the exit codes and the line per file must
// stay in step with runConversion and reportConversion.
const char* const Description =
    "Convertit des fichiers de données brutes du photomètre KAVORN (.dat) en fichiers CSV,\n"
    "comme le bouton « Conversion » de l'application.\n"
    "\n"
    "Chaque fichier CSV est écrit à côté de son fichier brut (ou dans le dossier donné par\n"
    "--output-dir). Son nom est celui du fichier brut jusqu'au premier « . », suivi de\n"
    "« .csv » : vol.1.dat donne vol.csv. Un fichier CSV existant de ce nom est remplacé.\n"
    "\n"
    "Format du CSV : une ligne par mesure, « horodatage;lumière » sur 7 chiffres au moins\n"
    "(0015000;0000500), et quatre lignes par en-tête de séquence (Time, Date, Latitude,\n"
    "Longitude). Lignes terminées par CR LF.\n"
    "\n"
    "Une ligne par fichier est écrite sur la sortie standard :\n"
    "  FICHIER.dat : N séquence(s), M mesure(s) -> FICHIER.csv\n"
    "Un fichier brut endommagé (qui se termine au milieu d'un enregistrement ou d'un\n"
    "en-tête) est converti jusqu'à sa dernière ligne complète ; le programme indique le\n"
    "fichier et la position de l'octet où commence le dommage, puis passe aux fichiers\n"
    "suivants.\n"
    "\n"
    "Code de sortie : 0 si tous les fichiers ont été convertis entièrement, 1 si au moins\n"
    "un fichier est endommagé ou n'a pas pu être converti, 2 en cas d'erreur d'utilisation.";

// Built afresh for each caller: once to register the option, once to check that it was not
// repeated, so both work from the same names.
QCommandLineOption outputDirOption()
{
    return QCommandLineOption({QStringLiteral("o"), QStringLiteral("output-dir")},
                              QStringLiteral("Écrit les fichiers CSV dans DOSSIER (créé s'il n'existe pas) au lieu "
                                             "du dossier de chaque fichier brut."),
                              QStringLiteral("DOSSIER"));
}

// The absolute, cleaned form of a path, to recognise two names of one file.
QString absolute(const QString& path)
{
    const QFileInfo info(path);
    // canonicalFilePath resolves symbolic links but returns an empty text for a file that does not
    // exist. Such a path falls back to its absolute form with "." and ".." removed, so a missing
    // file still gets a usable key.
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// The folder given with --output-dir, made when missing; empty without the
// option. Nothing, said on `err`, when it cannot be made.
std::optional<QString> outputDirFrom(const QCommandLineParser& parser, const QString& program, QTextStream& err)
{
    if (!parser.isSet(QStringLiteral("output-dir")))
        return QString();
    const QString outputDir = parser.value(QStringLiteral("output-dir"));
    std::error_code made;
    // This overload reports failure through `made` instead of throwing, and a folder that already
    // exists is not an error. An empty name skips the call and is refused by the next test, which
    // then has no system reason to add.
    if (!outputDir.isEmpty())
        std::filesystem::create_directories(std::filesystem::path(outputDir.toStdU16String()), made);
    if (outputDir.isEmpty() || made) {
        err << program << " : impossible de créer le dossier de sortie « " << QDir::toNativeSeparators(outputDir)
            << " »" << (made ? QStringLiteral(" : ") + frenchFileReason(made) : QString()) << ".\n";
        return std::nullopt;
    }
    return outputDir;
}

// A raw file whose CSV name this run has already written, for `earlierRaw`:
// the same file again is skipped, another one is refused. Returns whether it
// counts as converted whole.
bool skipRepeated(const QString& rawPath, const QString& csvPath, bool sameFile, const QString& earlierRaw,
                  QTextStream& out, QTextStream& err)
{
    const QString shownRaw = QDir::toNativeSeparators(rawPath);
    if (sameFile) {
        out << shownRaw << " : déjà converti plus haut, ignoré\n";
        // Counting the repeat as whole does not hide damage found the first time, because the
        // caller has already added that result to its total.
        return true;
    }
    err << shownRaw << " : non converti, son fichier CSV « " << QDir::toNativeSeparators(csvPath)
        << " » vient d'être écrit pour « " << QDir::toNativeSeparators(earlierRaw)
        << " ». Convertissez-le seul ou avec --output-dir vers un autre dossier.\n";
    return false;
}

// Says what became of one file; returns whether it was converted whole.
bool reportConversion(const QString& rawPath, const ConversionResult& result, QTextStream& out, QTextStream& err)
{
    const QString shownRaw = QDir::toNativeSeparators(rawPath);
    // The two tests are independent: a result with a CSV file written but a status other than Done
    // gets its counts on `out` and its problem on `err`.
    if (result.csvWritten())
        out << shownRaw << " : " << result.sequences << " séquence(s), " << result.measures << " mesure(s) -> "
            << QDir::toNativeSeparators(result.outputPath) << "\n";
    if (result.status == ConversionStatus::Done)
        return true;
    err << shownRaw << " : ";
    if (result.status == ConversionStatus::Truncated)
        err << "endommagé à l'octet " << result.damageOffset << ". ";
    err << result.message << "\n";
    return false;
}

}  // namespace

QString convertDescription()
{
    return QString::fromUtf8(Description);
}

void addConvertArguments(QCommandLineParser& parser)
{
    // The parser does not enforce positional arguments, it only lists them in the help;
    // runConversion itself refuses an empty list.
    parser.addOption(outputDirOption());
    parser.addPositionalArgument(QStringLiteral("fichiers"),
                                 QStringLiteral("Fichiers de données brutes (.dat) à convertir."),
                                 QStringLiteral("FICHIER.dat..."));
}

int runConversion(const QCommandLineParser& parser, const QString& program, QTextStream& out, QTextStream& err)
{
    if (const Result<> once = checkGivenOnce(parser, {outputDirOption()}); !once) {
        err << program << " : " << once.reason() << ". « " << program << " --help » explique l'utilisation.\n";
        return 2;
    }
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty()) {
        err << program << " : aucun fichier à convertir. « " << program << " --help » explique l'utilisation.\n";
        return 2;
    }
    // Comes after the usage checks, so a command line refused by them leaves no new folder behind.
    // The optional separates failure from an empty text, which means that no folder was given.
    const std::optional<QString> outputDir = outputDirFrom(parser, program, err);
    if (!outputDir)
        return 2;

    // Several raw files can map to one CSV name (vol.1.dat and vol.2.dat both
    // give vol.csv): the second would silently replace the first's CSV.
    QHash<QString, QString> rawForCsv;
    bool allWhole = true;
    for (const QString& rawPath : files) {
        const QString csvPath = convertedPathFor(rawPath, *outputDir);
        // Both keys are taken before the CSV file exists.
        const QString csvKey = absolute(csvPath);
        const QString rawKey = absolute(rawPath);
        bool whole = true;
        if (const auto earlier = rawForCsv.constFind(csvKey); earlier != rawForCsv.constEnd()) {
            whole = skipRepeated(rawPath, csvPath, *earlier == rawKey, *earlier, out, err);
        } else {
            const ConversionResult result = convertFile(rawPath, csvPath);
            // Only a CSV file really written reserves its name. If vol.1.dat fails without writing
            // one, vol.2.dat can still produce vol.csv; if vol.1.dat is damaged but partly
            // converted, vol.2.dat is refused.
            if (result.csvWritten())
                rawForCsv.insert(csvKey, rawKey);
            whole = reportConversion(rawPath, result, out, err);
        }
        // One file that is not whole keeps this false to the end, whatever follows, and the exit
        // code is then 1.
        allWhole = allWhole && whole;
        // Flushing both streams after each file keeps their lines in file order when they share a
        // terminal, and shows progress during a long run.
        out.flush();
        err.flush();
    }
    return allWhole ? 0 : 1;
}

}  // namespace kavorn::tools
