// kavorn-cli analyse FICHIER.csv [--sequence N] [--hemispheres NE|NW|SE|SW]
//                    [--limb-darkening U] [--baseline line|extinction]
//                    [--exclude HH:MM:SS-HH:MM:SS]... [--json]

#include "CommandLine.h"
#include "Commands.h"
#include "Console.h"
#include "ExitCodes.h"

#include "core/analysis/AnalysisTexts.h"
#include "core/analysis/EclipseAnalysis.h"
#include "core/analysis/ExcludedTimes.h"
#include "core/analysis/HemispheresFromCurve.h"
#include "core/eclipse/SequenceContacts.h"
#include "core/files/NotesFile.h"
#include "core/files/SequenceStore.h"
#include "core/files/TimeAxis.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>

namespace kavorn::cli {

namespace {

// Analyses the sequences of a converted CSV file against the solar eclipse of their day and prints
// the result as text or as one JSON object per line. The command line is first read into a query,
// then the file is loaded, the sequences are chosen, and the notes beside the file are read. Each
// sequence is then analysed with its own copy of the options, to which the intervals to leave out
// are added. The helpers that can end the command return an exit code, or nothing to go on. In the
// JSON a value that is not known is written as null, so each object has the same keys.
const char* const AnalyseDescription =
    "Compare chaque séquence d'un fichier converti (CSV) à l'éclipse de Soleil de son jour vue de\n"
    "sa position : la courbe de lumière prévue (le disque du Soleil assombri vers le bord, loi\n"
    "linéaire, coefficient 0,70 dans le visible) est ajustée aux mesures avec une ligne de base\n"
    "(une droite dans le temps, ou la lumière du Soleil à travers l'atmosphère, son extinction\n"
    "ajustée ; par défaut l'atmosphère quand le Soleil passe sous 20° pendant l'éclipse) et le\n"
    "décalage de l'horloge du photomètre (positif quand la courbe enregistrée est en retard),\n"
    "cherché jusqu'à ±150 s. Elle donne ce décalage et son incertitude, les 2e et 3e contacts\n"
    "et le minimum de lumière lus sur la courbe, à côté des instants prévus (observé moins\n"
    "calculé), et l'écart quadratique moyen des résidus entre le 1er et le dernier contact.\n"
    "\n"
    "Un nuage, un objet passé devant le capteur ou un capteur bougé laissent la lumière sous la\n"
    "courbe prévue pendant quelques secondes ou quelques minutes : l'ajustement pondère chaque\n"
    "seconde de mesures selon son écart à la courbe, rapporté au bruit des mesures elles-mêmes,\n"
    "laisse de côté celles qui tombent nettement en dessous, et dit lesquelles. --exclude\n"
    "HH:MM:SS-HH:MM:SS (heures TU des mesures, telles qu'enregistrées ; secondes décimales\n"
    "permises, l'option peut être répétée) laisse toujours de côté un intervalle, comme les\n"
    "intervalles marqués « oui » dans la colonne « Exclure » du fichier de notes placé à côté du\n"
    "fichier converti (FICHIER.notes.csv, celui des notes du visualiseur) ; --no-notes ignore ce\n"
    "fichier. Un fichier de notes illisible est signalé et l'analyse se fait sans lui.\n"
    "\n"
    "Les lignes « Latitude : » et « Longitude : » des séquences ne disent pas l'hémisphère :\n"
    "--hemispheres le donne. Sans lui, chacun des quatre choix sous lesquels l'éclipse a lieu\n"
    "pendant la séquence est ajusté, et celui dont les résidus sont nettement les plus petits\n"
    "est retenu (« hémisphères déduits de la courbe ») ; quand deux s'ajustent à peu près aussi\n"
    "bien, la séquence n'est pas ajustée et la phrase demande --hemispheres.\n"
    "\n"
    "Avec --json, un objet JSON par séquence, sur une ligne, avec les champs sequence, date,\n"
    "latitude, longitude, eclipse_type, local_type, predicted (c1, c2, max, c3, c4 : chacun null\n"
    "ou un instant TU ISO), clock_offset_seconds, clock_offset_uncertainty_seconds, measured\n"
    "(c2, c3, minimum : instants sur l'échelle de temps enregistrée), residual_rms, baseline\n"
    "(law, level, slope_per_hour, extinction, floor), cut_at_start, cut_at_end, problem (null\n"
    "ou la phrase qui dit pourquoi il n'y a pas d'ajustement) et excluded (les intervalles laissés\n"
    "de côté, chacun {from, to, source} : instants comme ceux de measured, source « fit » pour\n"
    "ceux que l'ajustement a écartés, « notes » ou « option » pour ceux qui étaient demandés),\n"
    "limb_darkening (le coefficient u du modèle), limb_darkening_uncertainty et\n"
    "limb_darkening_fitted (vrai quand u est ajusté : la séquence contient les 2e et 3e contacts,\n"
    "--limb-darkening en donne alors le point de départ), hemispheres (NE, NW, SE ou SW, null\n"
    "quand ils n'ont pas pu être déduits) et hemispheres_source (« given » pour ceux donnés par\n"
    "--hemispheres, « deduced » pour ceux déduits de la courbe).\n"
    "\n"
    "Codes de sortie : 0 toutes les séquences demandées ajustées ; 1 le fichier n'a pas pu être\n"
    "lu, ou une séquence n'a pas pu être ajustée (la phrase dit pourquoi) ; 2 erreur\n"
    "d'utilisation (option ou valeur incorrecte, séquence absente du fichier).\n"
    "\n"
    "Exemple : kavorn-cli analyse eclipse.csv --hemispheres NW --json";

// The same objects are registered with the parser and later used to look the values up, so the
// names are written in one place only.
struct AnalyseOptions {
    QCommandLineOption sequence{QStringLiteral("sequence"),
                                QStringLiteral("La séquence à analyser (toutes celles qui ont un en-tête sinon)."),
                                QStringLiteral("N")};
    QCommandLineOption hemispheres{QStringLiteral("hemispheres"),
                                   QStringLiteral("Hémisphères de la position : N ou S, puis E ou W (déduits de la "
                                                  "courbe sinon)."),
                                   QStringLiteral("NE|NW|SE|SW")};
    QCommandLineOption limbDarkening{QStringLiteral("limb-darkening"),
                                     QStringLiteral("Coefficient u de l'assombrissement centre-bord, de 0 à 1 (0.70)."),
                                     QStringLiteral("U")};
    QCommandLineOption baseline{QStringLiteral("baseline"),
                                QStringLiteral("Ligne de base : line (droite) ou extinction (atmosphère)."),
                                QStringLiteral("line|extinction")};
    QCommandLineOption exclude{
        QStringLiteral("exclude"),
        QStringLiteral("Intervalle de mesures laissé de côté, heures TU enregistrées (option répétable)."),
        QStringLiteral("HH:MM:SS-HH:MM:SS")};
    QCommandLineOption noNotes{
        QStringLiteral("no-notes"),
        QStringLiteral("Ignore le fichier de notes (FICHIER.notes.csv) et ses intervalles exclus.")};
    QCommandLineOption json{QStringLiteral("json"), QStringLiteral("Un objet JSON par séquence au lieu du texte.")};

    void addTo(CommandParser& command) const
    {
        // Each of these is read as a single value or a flag; an option missing from this list
        // would be unknown to the parser.
        for (const QCommandLineOption* option : {&sequence, &hemispheres, &limbDarkening, &baseline, &noNotes, &json})
            command.addOption(*option);
        // Registered apart from the others because it may be given several times; readQuery goes
        // through all its values.
        command.addRepeatableOption(exclude);
    }
};

// What the command line asks for, the same for all sequences. An empty optional means that the
// user did not say, which is not the same as a default value.
struct AnalyseQuery {
    QString file;
    // Nothing: every sequence that has a header.
    std::optional<int> sequence;
    std::optional<Hemispheres> hemispheres;  // nothing: told by the curve
    // Starts from the defaults of the analysis; readQuery changes only what was given.
    AnalysisOptions options;
    std::vector<TimeOfDaySpan> excluded;  // placed on each sequence's time scale
    bool readsNotes = true;               // the "Exclure" intervals of the notes file
    bool asJson = false;
};

// "HH:MM:SS-HH:MM:SS": a stretch of at most 12 hours, past midnight when
// its end comes before its start.
std::optional<TimeOfDaySpan> spanOfDay(const QString& text)
{
    // The hyphen is only the separator, so anything but exactly two parts is refused, including a
    // text with a third hyphen.
    const QStringList ends = text.split(QLatin1Char('-'));
    if (ends.size() != 2)
        return std::nullopt;
    const std::optional<qint32> from = timeOfDayFromText(ends[0].trimmed());
    const std::optional<qint32> to = timeOfDayFromText(ends[1].trimmed());
    // The day added before the remainder keeps the length positive past midnight:
    // 23:50:00-00:10:00 gives -85200000 + 86400000 = 1200000 ms, 20 minutes, and is accepted.
    // 14:00:00-10:00:00 gives 20 hours and is refused, which catches most swapped ends. Equal ends
    // are refused because they could mean nothing or a whole day.
    if (!from || !to || *from == *to
        || (*to - *from + MillisecondsPerDay) % MillisecondsPerDay > MillisecondsPerDay / 2)
        return std::nullopt;
    return TimeOfDaySpan{*from, *to, ExclusionSource::Option};
}

// Fills the query and returns nothing, or reports the first mistake and returns the exit code to
// end with. The query is then only partly filled and must not be used.
std::optional<int> readQuery(const CommandParser& command, const AnalyseOptions& o, AnalyseQuery& query)
{
    const QStringList files = command.positionalArguments();
    if (files.isEmpty())
        return command.usageError(QStringLiteral("il manque le fichier CSV à analyser"));
    if (files.size() > 1)
        return command.usageError(QStringLiteral("argument en trop « %1 »").arg(files.at(1)));
    query.file = files.first();
    if (command.isSet(o.sequence)) {
        bool ok = false;
        const int n = command.value(o.sequence).toInt(&ok);
        // Zero is a valid number here; whether the file has that sequence is checked later by
        // chooseSequences, once it is loaded.
        if (!ok || n < 0)
            return command.usageError(
                QStringLiteral("--sequence : « %1 » n'est pas un numéro de séquence").arg(command.value(o.sequence)));
        query.sequence = n;
    }
    if (command.isSet(o.hemispheres)) {
        query.hemispheres = parseHemispheres(command.value(o.hemispheres));
        // An empty result must be refused here: further on, an empty pair means that the curve is
        // to tell the hemispheres.
        if (!query.hemispheres)
            return command.usageError(QStringLiteral("--hemispheres : « %1 » : N ou S, puis E ou W (NE, NW, SE, SW)")
                                          .arg(command.value(o.hemispheres)));
    }
    if (command.isSet(o.limbDarkening)) {
        bool ok = false;
        const double u = command.value(o.limbDarkening).toDouble(&ok);
        if (!ok || !(u >= 0 && u <= 1))
            return command.usageError(QStringLiteral("--limb-darkening : « %1 » n'est pas un coefficient de 0 à 1")
                                          .arg(command.value(o.limbDarkening)));
        query.options.limbDarkening = u;
    }
    // Left alone when the option is absent, so that the analysis keeps its own default law.
    if (command.isSet(o.baseline)) {
        const QString law = command.value(o.baseline);
        if (law == QLatin1String("line"))
            query.options.baseline = BaselineLaw::Line;
        else if (law == QLatin1String("extinction"))
            query.options.baseline = BaselineLaw::Extinction;
        else
            return command.usageError(QStringLiteral("--baseline : « %1 » : line ou extinction").arg(law));
    }
    for (const QString& text : command.values(o.exclude)) {
        const std::optional<TimeOfDaySpan> span = spanOfDay(text);
        if (!span)
            return command.usageError(
                QStringLiteral("--exclude : « %1 » : HH:MM:SS-HH:MM:SS, le début avant la fin, 12 heures au plus")
                    .arg(text));
        // Still plain times of day: the date is known only once each sequence is at hand, and
        // runAnalyse places them then.
        query.excluded.push_back(*span);
    }
    query.readsNotes = !command.isSet(o.noNotes);
    query.asJson = command.isSet(o.json);
    return std::nullopt;
}

// The notes of the converted file; a notes file that cannot be read is said,
// and the sequences are analysed without its intervals.
RecordingNotes notesOf(const QString& file)
{
    NotesBeside beside = readNotesBeside(file);
    if (!beside.unreadable.isEmpty())
        printNote(beside.unreadable + QStringLiteral(" Les séquences sont analysées sans ses intervalles exclus."));
    // The move is written out because a member of a local variable is not moved by itself on
    // return.
    return std::move(beside.notes);
}

// Milliseconds are kept in the text. A missing contact, such as the second in a partial eclipse,
// gives null rather than an empty string.
QJsonValue instantJson(const std::optional<ContactInstant>& instant)
{
    return instant ? QJsonValue(instant->ut.toString(Qt::ISODateWithMs)) : QJsonValue::Null;
}

// The analysis counts in seconds; instantOf turns them into instants on the recorded time scale,
// so they include the clock's offset, unlike the predicted contacts.
QJsonValue recordedJson(const EclipseAnalysis& a, const std::optional<double>& seconds)
{
    return seconds ? QJsonValue(a.instantOf(*seconds).toString(Qt::ISODateWithMs)) : QJsonValue::Null;
}

QString sourceName(ExclusionSource source)
{
    switch (source) {
        case ExclusionSource::Fit:
            return QStringLiteral("fit");
        case ExclusionSource::Notes:
            return QStringLiteral("notes");
        case ExclusionSource::Option:
            // Leaves the switch for the return below, which also gives the function a value on
            // every path.
            break;
    }
    return QStringLiteral("option");
}

// Lists all the intervals left out, those the fit found and those asked for; the source tells them
// apart. With none the array is empty, not null.
QJsonArray excludedJson(const EclipseAnalysis& a)
{
    QJsonArray spans;
    for (const ExcludedSpan& span : a.excluded)
        spans.append(QJsonObject{{QStringLiteral("from"), recordedJson(a, span.from)},
                                 {QStringLiteral("to"), recordedJson(a, span.to)},
                                 {QStringLiteral("source"), sourceName(span.source)}});
    return spans;
}

// The pair analysed under; null when the curve could not tell one.
QJsonValue hemispheresJson(const EclipseAnalysis& a)
{
    const bool deduced = a.hemispheresSource == HemispheresSource::Deduced;
    // A given pair is reported as soon as the place is known. A deduced one also needs an eclipse
    // during the sequence and no other pair that fits about as well.
    if (!a.place || (deduced && (!a.eclipseInSequence || !a.hemispheresAlike.empty())))
        return QJsonValue::Null;
    return hemispheresText(a.hemispheres);
}

// To `unit` (a power of ten), by dividing: 0.7 stays 0.7 in the JSON, where
// multiplying by 1e-4 would write 0.7000000000000001.
double rounded(double value, double unit)
{
    // A unit such as 1e-4 has no exact binary form, so its inverse is rounded to the whole number
    // 10000 first. Then 0.70004 becomes 7000.4, 7000 and at last 0.7. This works only for units
    // whose inverse is a whole number.
    const double perUnit = std::round(1 / unit);
    return std::round(value * perUnit) / perUnit;
}

// The predicted contacts; null when the eclipse or the place is unknown.
QJsonValue predictedJson(const EclipseAnalysis& a)
{
    if (!a.eclipse || !a.place)
        return QJsonValue::Null;
    // The contacts are optional and become null by themselves; the greatest eclipse is shown only
    // when an eclipse happens at the place.
    return QJsonObject{
        {QStringLiteral("c1"), instantJson(a.predicted.first)},
        {QStringLiteral("c2"), instantJson(a.predicted.second)},
        {QStringLiteral("max"), a.predicted.happens() ? instantJson(a.predicted.greatest) : QJsonValue::Null},
        {QStringLiteral("c3"), instantJson(a.predicted.third)},
        {QStringLiteral("c4"), instantJson(a.predicted.last)},
    };
}

// The fitted baseline; null without a fit.
QJsonValue baselineJson(const EclipseAnalysis& a)
{
    if (!a.ok())
        return QJsonValue::Null;
    // Each law has its own parameter: a line has a slope and no extinction, the atmosphere the
    // reverse. Both keys are written, the one that does not apply as null.
    const bool line = a.fit.law == BaselineLaw::Line;
    return QJsonObject{
        {QStringLiteral("law"), line ? QStringLiteral("line") : QStringLiteral("extinction")},
        {QStringLiteral("level"), rounded(a.fit.level, 0.1)},
        {QStringLiteral("slope_per_hour"), line ? QJsonValue(rounded(a.fit.slope, 0.1)) : QJsonValue::Null},
        {QStringLiteral("extinction"), line ? QJsonValue::Null : QJsonValue(rounded(a.fit.extinction, 1e-4))},
        {QStringLiteral("floor"), rounded(a.fit.floor, 0.1)},
    };
}

// Builds the whole object even when the fit failed: the prediction can still be given, and
// "problem" then holds the reason.
QByteArray analysisJson(const EclipseAnalysis& a)
{
    const bool fitted = a.ok();
    // Separate from fitted: the eclipse and the place can be known without a fit, so the predicted
    // values and the fitted ones become null independently.
    const bool known = a.eclipse && a.place;
    // For numbers that mean something only after a fit; without one their stored values are not
    // shown.
    auto number = [fitted](double value, double unit) {
        return fitted ? QJsonValue(rounded(value, unit)) : QJsonValue::Null;
    };
    // QJsonObject sorts its keys, so the order written here is not the order printed. The date is
    // the eclipse's when it is known, else the day of the sequence if valid, else null. The
    // uncertainty of the limb darkening is given only when the coefficient was itself fitted,
    // since a fixed one has none.
    const QJsonObject object{
        {QStringLiteral("sequence"), a.sequence},
        {QStringLiteral("date"), known
                                     ? QJsonValue(a.eclipse->date.toString(Qt::ISODate))
                                     : (a.day.isValid() ? QJsonValue(a.day.toString(Qt::ISODate)) : QJsonValue::Null)},
        {QStringLiteral("latitude"), a.place ? QJsonValue(rounded(a.place->latitude, 1e-6)) : QJsonValue::Null},
        {QStringLiteral("longitude"), a.place ? QJsonValue(rounded(a.place->longitude, 1e-6)) : QJsonValue::Null},
        {QStringLiteral("eclipse_type"), known ? QJsonValue(eclipseTypeText(a.eclipse->type)) : QJsonValue::Null},
        {QStringLiteral("local_type"), known ? QJsonValue(localEclipseKindText(a.predicted.kind)) : QJsonValue::Null},
        {QStringLiteral("predicted"), predictedJson(a)},
        {QStringLiteral("clock_offset_seconds"), number(a.fit.clockOffset, 1e-3)},
        {QStringLiteral("clock_offset_uncertainty_seconds"), number(a.fit.clockOffsetUncertainty, 1e-3)},
        {QStringLiteral("measured"),
         QJsonObject{
             {QStringLiteral("c2"), recordedJson(a, a.measuredSecond)},
             {QStringLiteral("c3"), recordedJson(a, a.measuredThird)},
             {QStringLiteral("minimum"), recordedJson(a, a.measuredMinimum)},
         }},
        {QStringLiteral("residual_rms"), number(a.residualRms, 1e-6)},
        {QStringLiteral("baseline"), baselineJson(a)},
        {QStringLiteral("cut_at_start"), a.cutAtStart},
        {QStringLiteral("cut_at_end"), a.cutAtEnd},
        {QStringLiteral("problem"), fitted ? QJsonValue::Null : QJsonValue(a.reason())},
        {QStringLiteral("excluded"), excludedJson(a)},
        {QStringLiteral("limb_darkening"), number(a.fit.limbDarkening, 1e-4)},
        {QStringLiteral("limb_darkening_uncertainty"), fitted && a.fit.limbDarkeningFitted
                                                           ? QJsonValue(rounded(a.fit.limbDarkeningUncertainty, 1e-4))
                                                           : QJsonValue::Null},
        {QStringLiteral("limb_darkening_fitted"), fitted && a.fit.limbDarkeningFitted},
        {QStringLiteral("hemispheres"), hemispheresJson(a)},
        {QStringLiteral("hemispheres_source"),
         a.hemispheresSource == HemispheresSource::Deduced ? QStringLiteral("deduced") : QStringLiteral("given")},
    };
    // The compact form has no line breaks, which keeps each sequence on a line of its own.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The sequences asked for: the one given, or every one with a header.
std::optional<int> chooseSequences(const CommandParser& command, const SequenceStore& store, const AnalyseQuery& query,
                                   std::vector<const SequenceInfo*>& chosen)
{
    // The pointers put in chosen lead into the store, which must outlive them and stay unchanged.
    if (query.sequence) {
        const SequenceInfo* s = store.find(*query.sequence);
        if (s == nullptr)
            return command.usageError(
                QStringLiteral("--sequence : le fichier n'a pas de séquence %1").arg(*query.sequence));
        // A sequence asked for by number is taken even without a header; the filter below is only
        // for the default choice.
        chosen.push_back(s);
        return std::nullopt;
    }
    for (const SequenceInfo& s : store.sequences) {
        if (s.hasHeader)
            chosen.push_back(&s);
    }
    if (chosen.empty()) {
        printError(QStringLiteral("le fichier « %1 » n'a aucune séquence avec un en-tête.").arg(query.file));
        // Not a usage error: the command was well formed, but the file offers nothing to analyse.
        return Refused;
    }
    return std::nullopt;
}

}  // namespace

// Runs the command and returns its exit code. Mistakes on the command line end it before the file
// is opened; a sequence that cannot be fitted does not stop the following ones, but the code is
// then Refused.
int runAnalyse(const QStringList& arguments, const QString& globalPort)
{
    CommandParser command(QStringLiteral("analyse"),
                          QStringLiteral("FICHIER.csv [--sequence N] [--hemispheres NE|NW|SE|SW] "
                                         "[--limb-darkening U] [--baseline line|extinction] "
                                         "[--exclude HH:MM:SS-HH:MM:SS]... [--no-notes] [--json]"),
                          QString::fromUtf8(AnalyseDescription), CommandParser::Talks::ToFilesOnly, false);
    const AnalyseOptions options;
    options.addTo(command);
    command.addPositionalArgument(QStringLiteral("FICHIER.csv"), QStringLiteral("Le fichier converti à analyser."));
    // A value means that the command ends here, with that exit code.
    if (const auto end = command.parse(arguments, globalPort))
        return *end;
    AnalyseQuery query;
    if (const auto end = readQuery(command, options, query))
        return *end;

    // Must stay alive to the end of the function, as chosen holds pointers into its store.
    const LoadResult loaded = loadConvertedCsv(query.file);
    if (!loaded.ok()) {
        printError(loaded.failureSentence(query.file));
        return Refused;
    }
    std::vector<const SequenceInfo*> chosen;
    if (const auto end = chooseSequences(command, loaded.store, query, chosen))
        return *end;

    // Read once for all sequences, and only after the choice has succeeded, so that a wrong
    // sequence number is not preceded by a remark about the notes.
    const RecordingNotes notes = query.readsNotes ? notesOf(query.file) : RecordingNotes{};
    // Only ever changed to Refused, so a later success does not hide an earlier failure.
    int code = Done;
    for (const SequenceInfo* s : chosen) {
        // A fresh copy for each sequence: the intervals added below are placed on its own time
        // scale and must not pile up from one sequence to the next.
        AnalysisOptions options = query.options;
        // A sequence without a usable time axis gets an empty span, and the analysis is still run
        // so that it can say what is wrong.
        const AxisSpan span = axisSpanOf(loaded.store.stampsOf(*s)).value_or(AxisSpan{});
        for (const TimeOfDaySpan& excluded : query.excluded)
            options.excluded.push_back(placeOnSequence(excluded, span));
        // The notes' intervals are added to those of the command line and do not replace them.
        const ExcludedSpans noted = excludedSpansOf(notes, loaded.store, *s);
        options.excluded.insert(options.excluded.end(), noted.begin(), noted.end());
        // With no pair in the query, the analysis itself looks for the hemispheres.
        const EclipseAnalysis a = analyseSequenceUnder(query.hemispheres, loaded.store, *s, options);
        if (!a.ok())
            code = Refused;
        if (query.asJson) {
            // Printed for a failed sequence too, so a reader of the output finds one object for
            // each sequence chosen.
            printLine(QString::fromUtf8(analysisJson(a)));
            continue;
        }
        printLine(QStringLiteral("Séquence %1 :").arg(s->number));
        for (const QString& line : analysisLines(a))
            printLine(QStringLiteral("  ") + line);
    }
    // Output may be held in a buffer, so a full disk or a closed pipe can show only now. Such a
    // failure overrides the code, because the results did not reach the reader.
    if (!flushOutput()) {
        printError(QStringLiteral("la sortie standard n'a pas pu être écrite."));
        return Refused;
    }
    return code;
}

}  // namespace kavorn::cli
