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
// error. "kavorn-cli convert" runs the same code (convert/ConvertFiles.h).

#include "convert/ConvertFiles.h"

#include "core/base/CommandLineError.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

namespace {

// Qt's help text in French: the usage line rewritten, the section titles
// translated.
QString helpText(const QCommandLineParser& parser)
{
    QString text = parser.helpText();
    text = text.mid(text.indexOf(QLatin1Char('\n')) + 1);
    text.replace(QStringLiteral("\nOptions:\n"), QStringLiteral("\nOptions :\n"));
    text.replace(QStringLiteral("\nArguments:\n"), QStringLiteral("\nArguments :\n"));
    return QStringLiteral("Utilisation : kavorn-convert [--output-dir DOSSIER] FICHIER.dat...\n") + text
           + QStringLiteral(
               "\nLe guide de l'utilisateur (chapitre « En ligne de commande ») : "
               "share/kavorn/guide/guide.html\nde l'installation "
               "(/usr/share/kavorn/guide/guide.html avec le paquet Debian).\n");
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kavorn-convert"));

    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(kavorn::tools::convertDescription());
    const QCommandLineOption helpOption({QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Affiche cette aide."));
    const QCommandLineOption versionOption({QStringLiteral("v"), QStringLiteral("version")},
                                           QStringLiteral("Affiche la version du programme."));
    parser.addOptions({helpOption, versionOption});
    kavorn::tools::addConvertArguments(parser);
    if (!parser.parse(QCoreApplication::arguments())) {
        err << "kavorn-convert : " << kavorn::frenchParseError(parser)
            << ".\n« kavorn-convert --help » explique l'utilisation.\n";
        return 2;
    }
    if (parser.isSet(helpOption)) {
        out << helpText(parser);
        return 0;
    }
    if (parser.isSet(versionOption)) {
        out << "kavorn-convert " KAVORN_VERSION "\n";
        return 0;
    }

    return kavorn::tools::runConversion(parser, QStringLiteral("kavorn-convert"), out, err);
}
