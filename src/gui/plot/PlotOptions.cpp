/*
 * Turns the command line into a PlotRequest that holds options to draw, the help text, or a usage
 * error with its exit code. parsePlotArguments() settles the help first, then hands an overlay to
 * its own parser, and otherwise parses the line and runs a fixed list of steps that fill one
 * PlotOptions. The first step that fails ends the reading, and the half-filled options are
 * dropped. Steps return bare reasons, which usageError() completes. What the line leaves out keeps
 * the defaults of PlotOptions.
 */
#include "gui/plot/PlotOptions.h"

#include "core/base/CommandLineError.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QImageWriter>
#include <QRegularExpression>

#include <cstring>
#include <optional>

namespace kavorn {

namespace {

// Both bounds are themselves accepted. parseSize() and the refusal in readSizeText() follow these
// constants, but HelpText spells out 100 and 10000 and has to be changed with them.
constexpr int SmallestSide = 100;
constexpr int LargestSide = 10000;

// Nothing ties this text to the code: an option, a default size or an exit code changed elsewhere
// must be changed here by hand.
const char* const HelpText =
    "Utilisation : kavorn --plot FICHIER.csv [--sequence N|all] (--png IMAGE.png | --pdf DOCUMENT.pdf)\n"
    "                     [--size LxH] [--contacts] [--model] [--hemispheres NE|NW|SE|SW]\n"
    "                     [--no-notes]\n"
    "\n"
    "Trace une séquence d'un fichier de données converties, comme la fenêtre de\n"
    "visualisation l'affiche (mêmes axes, mêmes heures, mêmes couleurs), l'écrit\n"
    "en image PNG ou en document PDF et se termine, sans ouvrir de fenêtre ni\n"
    "demander d'écran.\n"
    "\n"
    "Options :\n"
    "  --plot FICHIER.csv   le fichier converti à tracer\n"
    "  --sequence N         la séquence N (par défaut la 1, ou la première du fichier) ;\n"
    "  --sequence all       toutes les séquences : une image par séquence, nommée\n"
    "                       d'après IMAGE (IMAGE_sequence1.png, IMAGE_sequence2.png...),\n"
    "                       ou une page par séquence dans le document PDF\n"
    "  --png IMAGE.png      écrit une image de LxH pixels, au format que dit son\n"
    "                       extension (.png, .jpg, .bmp...) ; PNG sans extension\n"
    "  --pdf DOCUMENT.pdf   écrit un document PDF aux pages de LxH points\n"
    "  --size LxH           taille du graphique, de 100 à 10000 de chaque côté\n"
    "                       (par défaut 1004x719, celle de la fenêtre de visualisation)\n"
    "  --contacts           marque les contacts de l'éclipse (C1, C2, Max, C3, C4) sur\n"
    "                       une séquence enregistrée un jour d'éclipse, comme la case\n"
    "                       « Contacts » de la fenêtre de visualisation\n"
    "  --model              compare la séquence à la courbe de lumière prévue de\n"
    "                       l'éclipse de son jour, comme le bouton « Analyse » de la\n"
    "                       fenêtre de visualisation : courbe ajustée, bande des\n"
    "                       résidus et texte (décalage de l'horloge, contacts)\n"
    "  --hemispheres XY     les hémisphères de la position des séquences (X : N ou S,\n"
    "                       Y : E ou W) ; par défaut ceux que la fenêtre de\n"
    "                       visualisation a retenus, sinon, avec --model, ceux que la\n"
    "                       courbe indique (« hémisphères déduits de la courbe »)\n"
    "  --no-notes           ne trace pas les notes du fichier de notes placé à côté\n"
    "                       du fichier converti (FICHIER.notes.csv), que sinon le\n"
    "                       graphique porte comme la fenêtre de visualisation : un\n"
    "                       trait par instant noté, une bande par intervalle, hachurée\n"
    "                       s'il est exclu de l'analyse ; un fichier de notes illisible\n"
    "                       est signalé sur la sortie d'erreur et le graphique est\n"
    "                       tracé sans notes\n"
    "  -h, --help           affiche cette aide\n"
    "\n"
    "Comparaison : kavorn --plot A.csv B.csv ... --overlay [--align ut|eclipse|minimum]\n"
    "                     [--normalise none|start|all] [--shift FICHIER:SEQ=SECONDES ...]\n"
    "                     [--sequence N|all] (--png IMAGE.png | --pdf DOCUMENT.pdf) [--size LxH]\n"
    "                     [--no-notes]\n"
    "  trace sur un même graphique une séquence de chaque fichier (--sequence N, par\n"
    "  défaut la 1 ou la première ; all : toutes), chacune de sa couleur.\n"
    "  --align ut           heure UT du jour (par défaut) ; eclipse : secondes depuis le\n"
    "                       maximum de l'éclipse à la position de chaque séquence\n"
    "                       (hémisphères : --hemispheres) ; minimum : secondes depuis\n"
    "                       le minimum de lumière de chaque séquence\n"
    "  --normalise none     valeurs brutes (par défaut) ; start : divisées par la\n"
    "                       médiane des 5 premières minutes de chaque séquence ; all :\n"
    "                       par la médiane de toute la séquence\n"
    "  --shift F:S=SEC      décale de SEC secondes l'horloge de la séquence S du\n"
    "                       fichier F (chemin, nom ou nom sans extension), avant\n"
    "                       l'alignement ; se répète\n"
    "  Les notes de chaque séquence sont tracées de sa couleur, déplacées avec elle\n"
    "  (--no-notes : sans notes).\n"
    "  Un fichier illisible ou une séquence laissée de côté est signalé sur la sortie\n"
    "  d'erreur ; les autres sont tracées et le code de sortie est alors 1.\n"
    "\n"
    "Les fichiers écrits sont nommés sur la sortie standard, un par ligne.\n"
    "\n"
    "Codes de sortie :\n"
    "  0  terminé\n"
    "  1  un fichier n'a pas pu être lu ou écrit, n'a aucune mesure ou n'a pas la\n"
    "     séquence demandée (le message dit pourquoi)\n"
    "  2  erreur d'utilisation (option ou valeur incorrecte)\n";

// The options a plot run takes.
struct PlotCommandOptions {
    // A value name as third argument makes the parser demand a value; the options without one are
    // flags. The descriptions can stay empty because the help shown is HelpText.
    QCommandLineOption plot{QStringLiteral("plot"), QString(), QStringLiteral("FICHIER")};
    QCommandLineOption sequence{QStringLiteral("sequence"), QString(), QStringLiteral("N")};
    QCommandLineOption png{QStringLiteral("png"), QString(), QStringLiteral("IMAGE")};
    QCommandLineOption pdf{QStringLiteral("pdf"), QString(), QStringLiteral("DOCUMENT")};
    QCommandLineOption size{QStringLiteral("size"), QString(), QStringLiteral("LxH")};
    QCommandLineOption contacts{QStringLiteral("contacts"), QString()};
    QCommandLineOption model{QStringLiteral("model"), QString()};
    QCommandLineOption hemispheres{QStringLiteral("hemispheres"), QString(), QStringLiteral("NE|NW|SE|SW")};
    QCommandLineOption noNotes{QStringLiteral("no-notes"), QString()};
};

// The steps of reading the options once parsed. Each fails with the usage
// error it finds (completed by usageError()).
using ReadStep = Result<> (*)(const QCommandLineParser&, const PlotCommandOptions&, PlotOptions&);

// Fills nothing: the unnamed last parameter is there only to fit ReadStep.
Result<> checkArguments(const QCommandLineParser& parser, const PlotCommandOptions& o, PlotOptions&)
{
    // QCommandLineParser::value() returns the last of several values, so a repeated option would
    // otherwise silently replace the earlier one.
    if (Result<> once =
            checkGivenOnce(parser, {o.plot, o.sequence, o.png, o.pdf, o.size, o.contacts, o.hemispheres, o.noNotes});
        !once)
        return once;
    // Without "--overlay" only one file is drawn: in "--plot A.csv B.csv" the parser takes A.csv
    // as the option's value and B.csv is left over, refused here.
    if (!parser.positionalArguments().isEmpty())
        return failure(QStringLiteral("argument en trop « %1 »").arg(parser.positionalArguments().first()));
    return {};
}

Result<> readFile(const QCommandLineParser& parser, const PlotCommandOptions& o, PlotOptions& options)
{
    options.file = parser.value(o.plot);
    // Empty both when "--plot" is absent and when it is given as "--plot=". Whether the file can
    // be read is found out later, by plotCharts().
    if (options.file.isEmpty())
        return failure(QStringLiteral("il manque le fichier converti à tracer après « --plot »"));
    return {};
}

// Leaves both fields alone when the option is absent; chosenSequences() then takes the opening
// sequence.
Result<> readSequence(const QCommandLineParser& parser, const PlotCommandOptions& o, PlotOptions& options)
{
    if (!parser.isSet(o.sequence))
        return {};
    const QString text = parser.value(o.sequence).trimmed();
    bool number = false;
    const int n = text.toInt(&number);
    // "all" must be in lower case. For the rest, toInt() clears the flag on text that is no number
    // or overflows an int, so "12" gives 12 and 0 is accepted, while "-1", "2b" and "All" are
    // refused. That the file has the sequence is checked once it is loaded.
    if (text == QLatin1String("all"))
        options.allSequences = true;
    else if (number && n >= 0)
        options.sequence = n;
    else
        return failure(QStringLiteral("séquence « %1 » incorrecte : un numéro ou « all »").arg(text));
    return {};
}

Result<> readOutput(const QCommandLineParser& parser, const PlotCommandOptions& o, PlotOptions& options)
{
    // The two are equal when neither or both are given, so one comparison refuses both cases.
    if (parser.isSet(o.png) == parser.isSet(o.pdf))
        return failure(
            QStringLiteral("il faut une sortie et une seule : « --png IMAGE.png » ou "
                           "« --pdf DOCUMENT.pdf »"));
    // Format::Png stands for any picture, not only PNG; the actual encoding is in imageFormat.
    options.output = parser.isSet(o.pdf) ? PlotOptions::Format::Pdf : PlotOptions::Format::Png;
    options.outputPath = parser.value(parser.isSet(o.pdf) ? o.pdf : o.png);
    if (options.outputPath.isEmpty())
        return failure(QStringLiteral("il manque le nom du fichier à écrire"));
    // The suffix matters for pictures only. This comes after outputPath is set, since
    // readImageFormat() reads it from the options.
    if (options.output == PlotOptions::Format::Png)
        return readImageFormat(options);
    return {};
}

Result<> readSize(const QCommandLineParser& parser, const PlotCommandOptions& o, PlotOptions& options)
{
    if (!parser.isSet(o.size))
        return {};
    return readSizeText(parser.value(o.size), options);
}

Result<> readContacts(const QCommandLineParser& parser, const PlotCommandOptions& o, PlotOptions& options)
{
    // The flags are stored before "--hemispheres" is looked at, because the check below relies on
    // them.
    options.contacts = parser.isSet(o.contacts);
    options.model = parser.isSet(o.model);
    options.notes = !parser.isSet(o.noNotes);
    if (!parser.isSet(o.hemispheres))
        return {};
    // Only the contacts and the model use the hemispheres here, so given alone the option is
    // refused rather than ignored.
    if (!options.contacts && !options.model)
        return failure(QStringLiteral("« --hemispheres » va avec « --contacts » ou « --model »"));
    const Result<Hemispheres> sides = readHemispheres(parser.value(o.hemispheres));
    if (!sides)
        return failure(sides.reason());
    // When the option is absent, sides stays empty and plotCharts() falls back on the remembered
    // hemispheres.
    options.sides = *sides;
    return {};
}

}  // namespace

// Gives no size at all when either side is wrong, never a clamped one: "1004 X 719" gives 1004 by
// 719, while "99x719" and "1004x10001" give nothing.
std::optional<QSize> parseSize(const QString& text)
{
    // Six digits at most keep toInt() below from overflowing: the largest side it can meet is
    // 999999, which the range check then refuses. Compiled once, at the first call.
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{1,6})\\s*[xX×]\\s*(\\d{1,6})\\s*$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QSize size(match.captured(1).toInt(), match.captured(2).toInt());
    const auto fits = [](int side) { return side >= SmallestSide && side <= LargestSide; };
    if (!fits(size.width()) || !fits(size.height()))
        return std::nullopt;
    return size;
}

// On failure options.size is left as it was, and the text is quoted as the user typed it.
Result<> readSizeText(const QString& text, PlotOptions& options)
{
    const std::optional<QSize> parsed = parseSize(text);
    if (!parsed)
        return failure(QStringLiteral("taille « %1 » incorrecte : LARGEURxHAUTEUR, de %2 à %3 de chaque côté")
                           .arg(text)
                           .arg(SmallestSide)
                           .arg(LargestSide));
    options.size = *parsed;
    return {};
}

Result<> readImageFormat(PlotOptions& options)
{
    // Only what follows the last dot counts, in lower case to match Qt's names: "a.b.JPG" gives
    // "jpg".
    const QByteArray suffix = QFileInfo(options.outputPath).suffix().toLower().toLatin1();
    // imageFormat keeps its default, "png", and the path is not changed: "chart" is written under
    // that very name.
    if (suffix.isEmpty())
        return {};
    // The list depends on the image plugins Qt finds at run time, so the refusal names the formats
    // of this installation.
    const QList<QByteArray> writable = QImageWriter::supportedImageFormats();
    if (!writable.contains(suffix)) {
        QStringList names;
        for (const QByteArray& name : writable)
            names << QString::fromLatin1(name);
        return failure(
            QStringLiteral("« %1 » : le format d'image « .%2 » ne peut pas être écrit ; extensions possibles : %3")
                .arg(options.outputPath, QString::fromLatin1(suffix), names.join(QStringLiteral(", "))));
    }
    options.imageFormat = suffix;
    return {};
}

// Works on the raw arguments, so it needs no QCoreApplication and can be asked before one is
// created.
bool isPlotInvocation(int argc, char** argv)
{
    // Starts at 1 to skip the program's name. Seven characters are "--plot=" with its equals sign:
    // "--plot=A.csv" matches and "--plotter" does not.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--plot") == 0 || std::strncmp(argv[i], "--plot=", 7) == 0)
            return true;
    return false;
}

QString plotHelp()
{
    // The accented letters need UTF-8 decoding; fromLatin1() would garble them.
    return QString::fromUtf8(HelpText);
}

// runPlotCommand() calls this twice: first before the QApplication exists, when only the help is
// looked at and an error is ignored, then with the arguments Qt has left after taking its own.
PlotRequest parsePlotArguments(const QStringList& arguments)
{
    const PlotCommandOptions o;
    QCommandLineParser parser;
    parser.addOptions({o.plot, o.sequence, o.png, o.pdf, o.size, o.contacts, o.model, o.hemispheres, o.noNotes});
    // Asked anywhere, even where a file name is awaited ("kavorn --plot --help"),
    // the help is given.
    if (arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"))) {
        // With no options set and exit left at PlotDone, the caller prints the help and ends with
        // 0, even if the rest of the line is wrong.
        PlotRequest request;
        request.help = plotHelp();
        return request;
    }
    // Must come before parse(): this parser does not know "--overlay" and would report it as an
    // unknown option.
    if (arguments.contains(QLatin1String("--overlay")))
        return parseOverlayArguments(arguments);
    // parse() only reports failure, where process() would print its own message and end the
    // program.
    if (!parser.parse(arguments))
        return usageError(frenchParseError(parser));

    PlotOptions options;
    // The order decides which error is told when there are several: with no output and a wrong
    // size, only the output is mentioned. A new step has to be added to this list to run.
    for (const ReadStep step : {checkArguments, readFile, readSequence, readOutput, readSize, readContacts}) {
        if (const Result<> read = step(parser, o, options); !read)
            return usageError(read.reason());
    }
    PlotRequest request;
    request.options = options;
    return request;
}

// Leaves options empty, which is what makes runPlotCommand() return the exit code instead of
// drawing.
PlotRequest usageError(const QString& text)
{
    PlotRequest request;
    request.exit = PlotBadUsage;
    // The full stop is added here, so the reasons passed in must end without one.
    request.error = text + QStringLiteral(". « kavorn --plot --help » explique l'utilisation.");
    return request;
}

// The reason has no final full stop, as readContacts() passes it on to usageError().
Result<Hemispheres> readHemispheres(const QString& text)
{
    if (const std::optional<Hemispheres> sides = parseHemispheres(text))
        return *sides;
    return failure(QStringLiteral("hémisphères « %1 » incorrects : N ou S, puis E ou W (NE, NW, SE, SW)").arg(text));
}

// A full sentence with its own full stop, unlike the reasons above: plotCharts() sends it straight
// to plotWarn(), not through usageError(), since the remembered hemispheres are read only after
// parsing.
QString unknownHemispheresText()
{
    return QStringLiteral(
        "les hémisphères de la position des séquences ne sont pas connus : donnez-les avec "
        "« --hemispheres » (NE, NW, SE ou SW).");
}

}  // namespace kavorn
