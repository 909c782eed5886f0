/*
 * Looks for a help or version request in the raw command line and answers it on stdout. The answer
 * is built as a QString, encoded once to UTF-8 and written with C stdio, so no Qt application
 * object is needed. The result doubles as a decision: an exit code when something was printed, an
 * empty optional when start-up should go on.
 */
#include "HelpAndVersion.h"

#include <QByteArray>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

#include <cstdio>

namespace kavorn {

// The text has no final newline, because answerHelpOrVersion() adds one to whatever it prints.
QString windowProgramHelp()
{
    return QStringLiteral(
        "Utilisation : kavorn [options] [FICHIER.csv]\n"
        "\n"
        "Photomètre KAVORN : trouve le photomètre sur les ports série, affiche son état,\n"
        "programme sa fenêtre de mesure, relève les mesures en direct, transfère et efface\n"
        "sa mémoire, convertit les fichiers .dat en CSV et les trace.\n"
        "Avec un FICHIER.csv converti, la fenêtre de visualisation s'ouvre sur ce fichier.\n"
        "\n"
        "Options :\n"
        "  -h, --help      affiche cette aide\n"
        "  -v, --version   affiche la version du programme\n"
        "  --plot FICHIER.csv ...\n"
        "                  trace un fichier converti en image PNG ou en document PDF,\n"
        "                  sans fenêtre (« kavorn --plot --help » détaille ses options)\n"
        "\n"
        "Variables d'environnement :\n"
        "  KAVORN_EXTRA_PORTS       ports essayés après ceux du système (chemins séparés\n"
        "                           par « : », « ; » sous Windows)\n"
        "  KAVORN_NO_SYSTEM_PORTS   à 1, n'essaie pas les ports du système\n"
        "\n"
        "Sous Linux, l'utilisateur doit pouvoir ouvrir les ports série : il est en général\n"
        "membre du groupe qui les possède (dialout sous Debian).\n"
        "Sans fenêtre : kavorn-cli et kavorn-convert.\n"
        "\n"
        "Le guide de l'utilisateur : touche F1 dans la fenêtre, ou share/kavorn/guide/guide.html\n"
        "de l'installation (/usr/share/kavorn/guide/guide.html avec le paquet Debian).");
}

std::optional<int> answerHelpOrVersion(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    QCommandLineParser parser;
    // "-reverse" is one of Qt's own options, not -r -e -v…
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // The descriptions stay empty because the parser's own help is not used: windowProgramHelp()
    // supplies the text.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, QString());
    parser.addOptions({help, version});
    // Unknown options are not an error here: the window's own start-up
    // handles the rest of the command line.
    parser.parse(arguments);

    QString text;
    // Help is tested first, so "kavorn -v -h" prints the help and not the version.
    if (parser.isSet(help))
        text = windowProgramHelp();
    else if (parser.isSet(version))
        text = QStringLiteral("kavorn " KAVORN_VERSION);
    else
        return std::nullopt;
    // The text holds accented letters, which go out as UTF-8 whatever the locale.
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    // stdout may be buffered, so a failed write, on a full disk for instance, may only show at the
    // flush; the exit code is then 1.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace kavorn
