// kavorn-cli eclipse --date YYYY-MM-DD --lat D --lon D [--height M] [--margin MIN] [--json] [--set-window]
//                    [--end-at-sunset]

#include "CommandLine.h"
#include "Commands.h"
#include "Console.h"
#include "ExitCodes.h"
#include "Instrument.h"
#include "WindowRequest.h"
#include "WindowWrite.h"

#include "core/base/CommandLineError.h"
#include "core/eclipse/EclipseTexts.h"
#include "core/eclipse/EclipseWindow.h"
#include "core/eclipse/SunHorizon.h"
#include "core/protocol/ConfigurationReply.h"
#include "core/protocol/TimeTexts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>

namespace kavorn::cli {

namespace {

// Computes how a solar eclipse looks from one place, derives a measuring window from its contacts,
// and prints both as text or JSON or also writes the window to the photometer. runEclipse has
// readQuery turn the options into an EclipseQuery, then computes the circumstances and the horizon
// once into an EclipseView that the planning and the printing share. Without --set-window the plan
// is printed and no instrument is involved. With it, writeEclipseWindow plans once without the
// instrument, connects, and plans again against the recording time left. A plan can fail, so its
// ok() is tested before its texts and seconds are used.
const char* const EclipseDescription =
    "Calcule l'éclipse de Soleil du jour donné vue d'un lieu : les instants des contacts en temps\n"
    "universel (1er contact, 2e contact, maximum, 3e contact, dernier contact ; le 2e et le 3e\n"
    "seulement là où l'éclipse est totale ou annulaire), la hauteur du Soleil à chacun, la\n"
    "magnitude (la part du diamètre du Soleil couverte), l'obscuration (la part de sa surface)\n"
    "et la durée de la totalité ou de l'annularité. Le calcul part des éléments de Bessel des\n"
    "éclipses que le programme connaît (toutes celles de 2015 à 2035).\n"
    "\n"
    "Il en déduit la fenêtre de mesure : du 1er contact moins la marge au dernier contact plus\n"
    "la marge. Une fenêtre plus longue que 04:30:00 (ou, avec --set-window, que le temps\n"
    "d'enregistrement qui reste) est centrée sur le maximum ; le message dit ce qui est coupé.\n"
    "Avec --set-window, cette fenêtre est écrite dans le photomètre puis relue, comme le fait\n"
    "set-window.\n"
    "\n"
    "Latitude et longitude en degrés décimaux (nord et est positifs) ou en degrés et minutes,\n"
    "avec la lettre N, S, E ou W (ou O) : 42.06, 42°03.6'N, -3.52, 3.52W.\n"
    "\n"
    "Avec --json, un seul objet JSON sur une ligne, avec les champs date, eclipse_type, latitude,\n"
    "longitude, height, local_type, visible, c1, c2, max, c3, c4 (chacun null ou {ut, sun_altitude}),\n"
    "magnitude, obscuration, central_duration_seconds, window (null ou {day, start, duration,\n"
    "start_seconds, duration_seconds, end, cut}), window_problem, written (la fenêtre a été\n"
    "écrite et relue ; l'objet est alors écrit après l'envoi), sun_down (la liste des contacts,\n"
    "parmi \"c1\", \"c2\", \"max\", \"c3\", \"c4\", qui ont lieu Soleil couché ou pas encore levé),\n"
    "sunset et sunrise (l'instant TU où le Soleil se couche ou se lève entre le 1er et le dernier\n"
    "contact, ou null) et window_ends_at_sunset (la fenêtre a été finie au coucher du Soleil).\n"
    "\n"
    "Le Soleil est couché quand son centre est à 0,833° sous l'horizon (réfraction normale et\n"
    "demi-diamètre : le bord supérieur touche l'horizon). Avec --end-at-sunset, la fenêtre finit\n"
    "au coucher du Soleil quand il se couche avant le dernier contact et sa marge.\n"
    "\n"
    "Exemple : kavorn-cli eclipse --date 2026-08-12 --lat 42.06 --lon -3.52 --height 894";

// Upper bound of --margin, also quoted in the error of readMargin. At 180 minutes the margin is
// 10800 seconds on each side of the eclipse.
constexpr int LongestMarginMinutes = 180;

QJsonValue contactJson(const std::optional<ContactInstant>& contact)
{
    // A missing contact becomes an explicit null, so the keys of the object are the same for a
    // partial and a total eclipse.
    if (!contact)
        return QJsonValue::Null;
    // The altitude is rounded to hundredths of a degree: 12.3456 becomes 1234.56, then 1235, then
    // 12.35. The instant keeps its milliseconds.
    return QJsonObject{
        {QStringLiteral("ut"), contact->ut.toString(Qt::ISODateWithMs)},
        {QStringLiteral("sun_altitude"), std::round(contact->sunAltitude * 100) / 100},
    };
}

QJsonValue instantJson(const std::optional<QDateTime>& ut)
{
    return ut ? QJsonValue(ut->toString(Qt::ISODateWithMs)) : QJsonValue::Null;
}

// The caller supplies "written", because only it knows whether the write went through; this
// function just formats what it is given.
QByteArray eclipseJson(const BesselianElements& e, const ObserverPlace& place, const LocalCircumstances& local,
                       const HorizonAtEclipse& horizon, const EclipseWindowPlan& plan, bool written)
{
    // "window" and "window_problem" are complementary: a good plan fills the first and leaves the
    // second null, a failed one does the reverse.
    QJsonValue window = QJsonValue::Null;
    if (plan.ok())
        window = QJsonObject{
            {QStringLiteral("day"), plan.texts.day},
            {QStringLiteral("start"), plan.texts.start},
            {QStringLiteral("duration"), plan.texts.duration},
            {QStringLiteral("start_seconds"), plan.startSeconds},
            {QStringLiteral("duration_seconds"), plan.durationSeconds},
            {QStringLiteral("end"), durationText(plan.startSeconds + plan.durationSeconds, false)},
            {QStringLiteral("cut"), plan.cut() ? QJsonValue(plan.cutText) : QJsonValue::Null},
        };
    // Magnitude and obscuration keep four decimals (1.02346 gives 1.0235) and the central duration
    // one (104.26 s gives 104.3). QJsonObject keeps its keys sorted, so the order written here is
    // not the order printed. The help text above lists these names, so a renamed or added field
    // has to be changed there too.
    const QJsonObject object{
        {QStringLiteral("date"), e.date.toString(Qt::ISODate)},
        {QStringLiteral("eclipse_type"), eclipseTypeText(e.type)},
        {QStringLiteral("latitude"), place.latitude},
        {QStringLiteral("longitude"), place.longitude},
        {QStringLiteral("height"), place.height},
        {QStringLiteral("local_type"), localEclipseKindText(local.kind)},
        {QStringLiteral("visible"), local.visible},
        {QStringLiteral("c1"), contactJson(local.first)},
        {QStringLiteral("c2"), contactJson(local.second)},
        {QStringLiteral("max"), contactJson(local.greatest)},
        {QStringLiteral("c3"), contactJson(local.third)},
        {QStringLiteral("c4"), contactJson(local.last)},
        {QStringLiteral("magnitude"), std::round(local.magnitude * 10000) / 10000},
        {QStringLiteral("obscuration"), std::round(local.obscuration * 10000) / 10000},
        {QStringLiteral("central_duration_seconds"), std::round(local.centralDuration * 10) / 10},
        {QStringLiteral("window"), window},
        {QStringLiteral("window_problem"), plan.ok() ? QJsonValue::Null : QJsonValue(plan.problem)},
        {QStringLiteral("written"), written},
        {QStringLiteral("sun_down"), QJsonArray::fromStringList(horizon.keysDown)},
        {QStringLiteral("sunset"), instantJson(horizon.sunset)},
        {QStringLiteral("sunrise"), instantJson(horizon.sunrise)},
        {QStringLiteral("window_ends_at_sunset"), plan.cutAtSunset > 0},
    };
    // Compact output has no line breaks, which keeps the promise of one object on one line.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Builds the text from top to bottom and returns early twice: when the shadow misses the place,
// and when there is no window to show. The notes about cuts and sunset are not part of these
// lines; printReport adds them.
QStringList eclipseLines(const BesselianElements& e, const ObserverPlace& place, const LocalCircumstances& local,
                         const HorizonAtEclipse& horizon, const EclipseWindowPlan& plan, qint32 marginSeconds)
{
    // The first arg() call takes only strings and fills %1 to %4 in one go. The height needs its
    // own call for the number format, and fills the lowest marker left, %5.
    QStringList lines{QStringLiteral("Éclipse %1 du %2, vue de %3, %4, %5 m :")
                          .arg(eclipseTypeText(e.type), instrumentDayText(e.date),
                               degreesMinutesText(place.latitude, QLatin1Char('N'), QLatin1Char('S')),
                               degreesMinutesText(place.longitude, QLatin1Char('E'), QLatin1Char('W')))
                          .arg(place.height, 0, 'f', 0)};
    // With no eclipse at the place, local.greatest still holds an instant, used here as the moment
    // of closest approach. It is the one contact that is not optional, so "max" in the JSON object
    // is filled in this case too.
    if (!local.happens()) {
        lines << QStringLiteral("  l'ombre de la Lune n'atteint pas ce lieu (au plus près à %1).")
                     .arg(contactTimeText(local.greatest, e.date));
        return lines;
    }
    lines << QStringLiteral("  éclipse %1 en ce lieu%2")
                 .arg(localEclipseKindText(local.kind),
                      local.visible ? QString() : QStringLiteral(", le Soleil sous l'horizon pendant toute l'éclipse"));
    // The rows below hold references to optionals. This named copy gives the maximum the same type
    // as the other contacts, and lives as long as the loop that reads it.
    const std::optional<ContactInstant> greatest = local.greatest;
    // The names are padded with spaces to the same 12 characters so that the times line up; a new
    // row needs the same width.
    const struct {
        const char* name;
        const std::optional<ContactInstant>& contact;
    } rows[] = {{"1er contact ", local.first},
                {"2e contact  ", local.second},
                {"maximum     ", greatest},
                {"3e contact  ", local.third},
                {"4e contact  ", local.last}};
    for (const auto& row : rows) {
        // Contacts that do not take place are skipped rather than shown empty, as the 2nd and 3rd
        // are for a partial eclipse.
        if (row.contact)
            lines << QStringLiteral("  %1  %2, Soleil à %3")
                         .arg(QString::fromUtf8(row.name), contactTimeText(*row.contact, e.date),
                              sunAltitudeText(row.contact->sunAltitude));
    }
    // The obscuration is held as a fraction and shown as a percentage: 0.9137 prints as 91.4 %,
    // while the JSON object keeps 0.9137.
    lines << QStringLiteral("  magnitude    %1").arg(local.magnitude, 0, 'f', 3)
          << QStringLiteral("  obscuration  %1 %").arg(local.obscuration * 100, 0, 'f', 1);
    // The duration is rounded to whole seconds before it is split: 119.6 s becomes 120, printed as
    // "2 min 00 s". Splitting first and rounding the rest would give "1 min 60 s".
    if (local.kind == LocalEclipseKind::Total || local.kind == LocalEclipseKind::Annular)
        lines << QStringLiteral("  durée de %1  %2 min %3 s")
                     .arg(local.kind == LocalEclipseKind::Total ? QStringLiteral("la totalité")
                                                                : QStringLiteral("l'annularité"))
                     .arg(int(std::lround(local.centralDuration)) / 60)
                     .arg(int(std::lround(local.centralDuration)) % 60, 2, 10, QLatin1Char('0'));
    // An empty text means there is nothing to say about the horizon, and no blank line is added.
    if (const QString sunDown = horizonText(horizon, e.date); !sunDown.isEmpty())
        lines << QStringLiteral("  ") + sunDown;
    if (!plan.ok())
        return lines;
    // The division is exact, because readMargin stores whole minutes times 60: 600 gives 10. The
    // end is start plus duration, as in eclipseJson, so both outputs show the same value.
    lines << QStringLiteral("Fenêtre de mesure (marges de %1 min) :").arg(marginSeconds / 60)
          << QStringLiteral("  jour    %1").arg(plan.texts.day)
          << QStringLiteral("  début   %1 TU").arg(plan.texts.start)
          << QStringLiteral("  durée   %1").arg(plan.texts.duration)
          << QStringLiteral("  fin     %1 TU").arg(durationText(plan.startSeconds + plan.durationSeconds, false));
    return lines;
}

// The command's options; addTo() gives them to its parser.
struct EclipseOptions {
    QCommandLineOption date{QStringLiteral("date"), QStringLiteral("Jour de l'éclipse (TU), AAAA-MM-JJ."),
                            QStringLiteral("AAAA-MM-JJ")};
    QCommandLineOption lat{QStringLiteral("lat"), QStringLiteral("Latitude du lieu, nord positive."),
                           QStringLiteral("D")};
    QCommandLineOption lon{QStringLiteral("lon"), QStringLiteral("Longitude du lieu, est positive."),
                           QStringLiteral("D")};
    QCommandLineOption height{QStringLiteral("height"), QStringLiteral("Altitude du lieu en mètres (0)."),
                              QStringLiteral("M"), QStringLiteral("0")};
    // The default is a string that goes through the same check in readMargin as a typed value, so
    // it has to stay a whole number within the limits. The default of --height is likewise read by
    // readPlace.
    QCommandLineOption margin{QStringLiteral("margin"),
                              QStringLiteral("Marge avant le 1er et après le dernier contact, en minutes (10)."),
                              QStringLiteral("MIN"), QStringLiteral("10")};
    QCommandLineOption json{QStringLiteral("json"),
                            QStringLiteral("Écrit un objet JSON sur une ligne au lieu du texte.")};
    QCommandLineOption setWindow{QStringLiteral("set-window"),
                                 QStringLiteral("Écrit la fenêtre de mesure dans le photomètre.")};
    QCommandLineOption endAtSunset{QStringLiteral("end-at-sunset"),
                                   QStringLiteral("Finit la fenêtre au coucher du Soleil s'il se couche avant le "
                                                  "dernier contact et sa marge.")};

    void addTo(CommandParser& command) const
    {
        // An option declared above but left out of this list would not reach the parser.
        for (const QCommandLineOption* option : {&date, &lat, &lon, &height, &margin, &json, &setWindow, &endAtSunset})
            command.addOption(*option);
    }
};

// What the command line asks for, every value checked.
struct EclipseQuery {
    BesselianElements eclipse;
    ObserverPlace place;
    // Between 0 and 10800, and a multiple of 60, once readMargin has accepted the value.
    qint32 marginSeconds = 0;
    bool asJson = false;
    bool setWindow = false;
    bool endAtSunset = false;
};

// What the command computes once: the circumstances at the place, the
// horizon, and the end the window must not pass (sunset, when asked).
struct EclipseView {
    LocalCircumstances local;
    HorizonAtEclipse horizon;
    // Empty both when --end-at-sunset is absent and when the horizon has no sunset to give, so an
    // empty value does not tell whether the option was set.
    std::optional<QDateTime> endBy;
};

// The checks below return the exit code when the command ends there, after
// saying why; nothing when it goes on.

std::optional<int> checkArguments(const CommandParser& command, const EclipseOptions& options)
{
    // Nothing here is positional: "eclipse 2026-08-12" without --date stops at this test rather
    // than being taken as the day.
    if (!command.positionalArguments().isEmpty())
        return command.usageError(QStringLiteral("argument en trop « %1 »").arg(command.positionalArguments().first()));
    // Only these three are required; --height and --margin have defaults, and the other options
    // are plain switches.
    for (const QCommandLineOption* option : {&options.date, &options.lat, &options.lon}) {
        if (!command.isSet(*option))
            return command.usageError(QStringLiteral("l'option --%1 est obligatoire").arg(option->names().first()));
    }
    return std::nullopt;
}

// Fills query.eclipse only on success. A malformed day is a usage error; a well-formed day without
// a known eclipse gets its own message, but also ends the command with BadUsage.
std::optional<int> readEclipse(const CommandParser& command, const QCommandLineOption& date, EclipseQuery& query)
{
    // Days that do not exist are refused as well as bad formats: 2026-02-30 gives an invalid
    // QDate.
    const QDate day = QDate::fromString(command.value(date), Qt::ISODate);
    if (!day.isValid())
        return command.usageError(
            QStringLiteral("--date : « %1 » n'est pas un jour AAAA-MM-JJ").arg(command.value(date)));
    const std::optional<BesselianElements> eclipse = eclipseOn(day);
    if (!eclipse) {
        // The message names the next known eclipse to help correct the date. Past the last one
        // there is none, and the message ends after the day.
        const std::optional<BesselianElements> next = nextEclipse(day);
        printError(
            QStringLiteral("aucune éclipse de Soleil connue le %1%2.")
                .arg(command.value(date), next ? QStringLiteral(" ; la suivante est le %1 (%2)")
                                                     .arg(next->date.toString(Qt::ISODate), eclipseTypeText(next->type))
                                               : QString()));
        return BadUsage;
    }
    query.eclipse = *eclipse;
    return std::nullopt;
}

// Checks all three values before it writes query.place, so a refused value leaves the place
// untouched rather than half filled.
std::optional<int> readPlace(const CommandParser& command, const EclipseOptions& options, EclipseQuery& query)
{
    const std::optional<double> latitude = parseAngle(command.value(options.lat), QLatin1Char('N'), QLatin1Char('S'));
    // The empty test comes first, since reading an empty optional would be undefined. The bounds
    // are included: 90 passes and 90.5 is refused.
    if (!latitude || std::abs(*latitude) > 90)
        return command.usageError(
            QStringLiteral("--lat : « %1 » n'est pas une latitude de -90 à 90 degrés").arg(command.value(options.lat)));
    const std::optional<double> longitude = parseAngle(command.value(options.lon), QLatin1Char('E'), QLatin1Char('W'));
    if (!longitude || std::abs(*longitude) > 180)
        return command.usageError(QStringLiteral("--lon : « %1 » n'est pas une longitude de -180 à 180 degrés")
                                      .arg(command.value(options.lon)));
    // "nan" and "inf" read as numbers: they would pass every comparison below.
    const std::optional<double> metres = finiteNumber(command.value(options.height));
    if (!metres || *metres < -500 || *metres > 9000)
        return command.usageError(QStringLiteral("--height : « %1 » n'est pas une altitude en mètres (-500 à 9000)")
                                      .arg(command.value(options.height)));
    // The three values are plain doubles matched by position, so swapping two of them would still
    // compile.
    query.place = {*latitude, *longitude, *metres};
    return std::nullopt;
}

std::optional<int> readMargin(const CommandParser& command, const QCommandLineOption& margin, EclipseQuery& query)
{
    // toInt() returns 0 when it fails, and 0 is a valid margin, so only the flag tells "abc" or
    // "7.5" from a real 0.
    bool ok = false;
    const int minutes = command.value(margin).toInt(&ok);
    if (!ok || minutes < 0 || minutes > LongestMarginMinutes)
        return command.usageError(QStringLiteral("--margin : « %1 » n'est pas un nombre de minutes de 0 à %2")
                                      .arg(command.value(margin))
                                      .arg(LongestMarginMinutes));
    query.marginSeconds = minutes * 60;
    return std::nullopt;
}

// Stops at the first check that fails, so one error is reported at a time. checkArguments has to
// come first: without it a missing --date would reach readEclipse as an empty value and be
// reported as a badly written day.
std::optional<int> readQuery(const CommandParser& command, const EclipseOptions& options, EclipseQuery& query)
{
    if (const auto end = checkArguments(command, options))
        return end;
    if (const auto end = readEclipse(command, options.date, query))
        return end;
    if (const auto end = readPlace(command, options, query))
        return end;
    if (const auto end = readMargin(command, options.margin, query))
        return end;
    query.asJson = command.isSet(options.json);
    query.setWindow = command.isSet(options.setWindow);
    query.endAtSunset = command.isSet(options.endAtSunset);
    return std::nullopt;
}

// The circumstances and the window: one JSON object, or the lines of text
// and a note when the window was cut.
void printReport(const EclipseQuery& query, const EclipseView& view, const EclipseWindowPlan& plan, bool written)
{
    // The notes below are skipped for JSON; the same facts are in its "cut", "sunset" and
    // "window_ends_at_sunset" fields.
    if (query.asJson) {
        printLine(QString::fromUtf8(eclipseJson(query.eclipse, query.place, view.local, view.horizon, plan, written)));
        return;
    }
    for (const QString& line :
         eclipseLines(query.eclipse, query.place, view.local, view.horizon, plan, query.marginSeconds))
        printLine(line);
    // At most one sunset note is printed: the window was ended at sunset, the option was given but
    // changed nothing, or the Sun sets during the eclipse and the option was not given. The last
    // two need a window, since they speak of its end.
    if (!plan.sunsetText.isEmpty())
        printNote(plan.sunsetText);
    else if (query.endAtSunset && plan.ok())
        printNote(
            QStringLiteral("Le Soleil ne se couche pas avant le dernier contact : --end-at-sunset n'y change "
                           "rien."));
    else if (view.horizon.sunset && plan.ok())
        printNote(
            QStringLiteral("La fenêtre court après le coucher du Soleil ; --end-at-sunset la finit au "
                           "coucher."));
    // Separate from the chain above, because a window can be both shortened and ended at sunset;
    // both notes are then printed.
    if (plan.cut())
        printNote(plan.cutText);
}

// The planned window checked as set-window checks the one it is given.
WindowRequestCheck requestFor(const EclipseWindowPlan& plan)
{
    // A failed plan takes the form of a failed check that carries the plan's own problem, so the
    // caller has a single result to test.
    if (!plan.ok())
        return {std::nullopt, plan.problem};
    // The texts are checked, not the seconds, so what is validated is what the report shows to the
    // user.
    return checkWindowRequest(plan.texts.day, plan.texts.start, plan.texts.duration);
}

// Plans the window against the recording time left in the instrument's
// memory, then writes it and reads it back.
int writeEclipseWindow(const QString& port, const EclipseQuery& query, const EclipseView& view)
{
    // Nothing to record: the instrument is not even asked.
    const EclipseWindowPlan withoutInstrument =
        planEclipseWindow(view.local, query.marginSeconds, std::nullopt, view.endBy);
    // A plan that fails with no memory limit fails for reasons the instrument cannot change. The
    // report is still printed, so a JSON reader gets its object, with "written" false and the
    // problem in it.
    if (!withoutInstrument.ok()) {
        printReport(query, view, withoutInstrument, false);
        printError(withoutInstrument.problem + QStringLiteral(" Rien n'a été envoyé au photomètre."));
        return Refused;
    }
    Instrument instrument(port);
    // When the connection fails, the command ends before any report is printed, in text or in
    // JSON.
    if (const int code = instrument.connect(); code != Done)
        return code;
    // Planned again because the records already in memory limit how long the instrument can still
    // record. The count comes from the status, hence after the connection, and this plan can be
    // shorter than the first one or fail where that one passed.
    const EclipseWindowPlan plan =
        planEclipseWindow(view.local, query.marginSeconds,
                          remainingRecordingSecondsFor(instrument.status().memoryRecordCount), view.endBy);
    const WindowRequestCheck check = requestFor(plan);
    // The figures come first on the screen; the JSON object says whether
    // the write went through, so it comes last.
    if (!query.asJson)
        printReport(query, view, plan, false);
    // Starts as Refused, so a window that fails the check needs no assignment of its own and
    // cannot end as Done.
    int code = Refused;
    if (check.request)
        code = writeWindow(instrument, *check.request, !query.asJson);
    else
        printError(check.problem + QStringLiteral(" Rien n'a été envoyé au photomètre."));
    // Printed whether or not the write succeeded; "written" is true only when the code is Done, so
    // the object and the exit code agree.
    if (query.asJson)
        printReport(query, view, plan, code == Done);
    return code;
}

}  // namespace

int runEclipse(const QStringList& arguments, const QString& globalPort)
{
    CommandParser command(QStringLiteral("eclipse"),
                          QStringLiteral("--date AAAA-MM-JJ --lat D --lon D [--height M] [--margin MIN] [--json] "
                                         "[--set-window] [--end-at-sunset]"),
                          QString::fromUtf8(EclipseDescription));
    const EclipseOptions options;
    options.addTo(command);
    // A value here means the command is over and holds its exit code; an empty one lets it go on.
    // The checks in readQuery follow the same convention.
    if (const auto end = command.parse(arguments, globalPort))
        return *end;
    EclipseQuery query;
    if (const auto end = readQuery(command, options, query))
        return *end;

    EclipseView view;
    view.local = computeLocalCircumstances(query.eclipse, query.place);
    // Needs the circumstances computed just above, so these two lines cannot be swapped.
    view.horizon = horizonAtEclipse(query.eclipse, query.place, view.local);
    // Has to be set before either path below plans a window, since both hand it to
    // planEclipseWindow.
    if (query.endAtSunset)
        view.endBy = view.horizon.sunset;
    // A report alone ends with Done even when the place sees no eclipse or no window can be
    // planned: the answer was given, and nothing was asked of the instrument.
    if (!query.setWindow) {
        printReport(query, view, planEclipseWindow(view.local, query.marginSeconds, std::nullopt, view.endBy), false);
        return Done;
    }
    return writeEclipseWindow(command.port(), query, view);
}

}  // namespace kavorn::cli
