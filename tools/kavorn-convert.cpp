// kavorn-convert: converts KAVORN raw data files (".dat") into CSV files,
// exactly as the "Conversion" button of the application does, so that a
// whole campaign of files can be processed without the window.
//
//   kavorn-convert [--output-dir DIR] FILE.dat...
//
// Each CSV goes beside its raw file (or into DIR), named after the raw file's
// name up to its first "." followed by ".csv". One line per file goes to the
// standard output; problems go to the standard error. The exit status is 0
// when every file was converted whole, 1 when a file was damaged or could not
// be converted (the other files are converted all the same), 2 for a usage
// error.

#include "core/files/Converter.h"
#include "core/files/TextHelpers.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QTextStream>

#include <cstdio>

using namespace kavorn;

namespace {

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

// The absolute, cleaned form of a path, to recognise two names of one file.
QString absolute(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kavorn-convert"));

    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(Description));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption outputDirOption(
        {QStringLiteral("o"), QStringLiteral("output-dir")},
        QStringLiteral("Écrit les fichiers CSV dans DOSSIER (créé s'il n'existe pas) au lieu "
                       "du dossier de chaque fichier brut."),
        QStringLiteral("DOSSIER"));
    parser.addOption(outputDirOption);
    parser.addPositionalArgument(QStringLiteral("fichiers"),
                                 QStringLiteral("Fichiers de données brutes (.dat) à convertir."),
                                 QStringLiteral("FICHIER.dat..."));
    if (!parser.parse(QCoreApplication::arguments())) {
        err << "kavorn-convert : " << parser.errorText()
            << "\n« kavorn-convert --help » explique l'utilisation.\n";
        return 2;
    }
    if (parser.isSet(helpOption))
        parser.showHelp(0);

    const QStringList files = parser.positionalArguments();
    if (files.isEmpty()) {
        err << "kavorn-convert : aucun fichier à convertir. "
               "« kavorn-convert --help » explique l'utilisation.\n";
        return 2;
    }

    QString outputDir;
    if (parser.isSet(outputDirOption)) {
        outputDir = parser.value(outputDirOption);
        if (outputDir.isEmpty() || !QDir().mkpath(outputDir)) {
            err << "kavorn-convert : impossible de créer le dossier de sortie « "
                << QDir::toNativeSeparators(outputDir) << " ».\n";
            return 2;
        }
    }

    // Several raw files can map to one CSV name (vol.1.dat and vol.2.dat both
    // give vol.csv): the second would silently replace the first's CSV.
    QHash<QString, QString> rawForCsv;
    bool allWhole = true;

    for (const QString& rawPath : files) {
        const QString shownRaw = QDir::toNativeSeparators(rawPath);
        const QString csvPath = ConvertedPathFor(rawPath, outputDir);
        const QString csvKey = absolute(csvPath);
        const QString rawKey = absolute(rawPath);

        const auto earlier = rawForCsv.constFind(csvKey);
        if (earlier != rawForCsv.constEnd()) {
            if (*earlier == rawKey) {
                out << shownRaw << " : déjà converti plus haut, ignoré\n";
            } else {
                err << shownRaw << " : non converti, son fichier CSV « "
                    << QDir::toNativeSeparators(csvPath)
                    << " » vient d'être écrit pour « " << QDir::toNativeSeparators(*earlier)
                    << " ». Convertissez-le seul ou avec --output-dir vers un autre dossier.\n";
                allWhole = false;
            }
            out.flush();
            err.flush();
            continue;
        }

        const ConversionResult result = ConvertFile(rawPath, csvPath);
        if (result.csvWritten()) {
            rawForCsv.insert(csvKey, rawKey);
            out << shownRaw << " : " << result.Sequences << " séquence(s), " << result.Measures
                << " mesure(s) -> " << QDir::toNativeSeparators(result.OutputPath) << "\n";
        }
        if (result.Status != ConversionStatus::Done) {
            allWhole = false;
            err << shownRaw << " : ";
            if (result.Status == ConversionStatus::Truncated)
                err << "endommagé à l'octet " << result.DamageOffset << ". ";
            err << result.Message << "\n";
        }
        out.flush();
        err.flush();
    }
    return allWhole ? 0 : 1;
}
