/*
 * Places the contacts of an eclipse on the time axis of a recorded sequence. The text lines are
 * parsed into a day and a signed position, the Besselian elements known around that day give the
 * local circumstances, and each contact instant becomes seconds since the sequence's midnight.
 * Parsers return an empty optional on bad input, and contactsForSequence turns that into a French
 * sentence. It checks the date, then the existence of an eclipse, then the position, so the
 * earliest failure decides the message.
 */
#include "core/eclipse/SequenceContacts.h"

#include "core/protocol/ConfigurationCommand.h"

#include <QRegularExpression>

#include <algorithm>

namespace kavorn {

namespace {

// Degrees, any separator (the degree sign, in whatever encoding the file
// came), then decimal minutes.
std::optional<double> degreesAndMinutes(const QString& line, double limit)
{
    // Anchored at the end of the line only, so the label before the colon is free. One to three
    // non-digits may separate the numbers, which lets a degree sign decoded as two characters
    // pass. A minus sign after the colon does not match.
    static const QRegularExpression form(QStringLiteral(":\\s*(\\d{1,3})\\D{1,3}(\\d{1,2}(?:\\.\\d*)?)\\s*$"));
    const QRegularExpressionMatch m = form.match(line);
    if (!m.hasMatch())
        return std::nullopt;
    const double minutes = m.captured(2).toDouble();
    // "003°31.2000" gives 3 + 31.2 / 60 = 3.52 degrees.
    const double degrees = m.captured(1).toDouble() + minutes / 60;
    // The limit applies to the sum: with a limit of 90, 90°00 passes and 90°01 is refused.
    if (minutes >= 60 || degrees > limit)
        return std::nullopt;
    return degrees;
}

}  // namespace

std::optional<Hemispheres> parseHemispheres(const QString& text)
{
    const QString t = text.trimmed().toUpper();
    // The size is tested first because t[0] and t[1] need two characters.
    if (t.size() != 2 || !QStringLiteral("NS").contains(t[0]) || !QStringLiteral("EWO").contains(t[1]))
        return std::nullopt;
    // W and O both end up as east = false.
    return Hemispheres{t[0] == QLatin1Char('N'), t[1] == QLatin1Char('E')};
}

std::optional<QDate> sequenceDate(const QString& dateLine)
{
    // The end anchor makes the year exactly two or four digits; three digits do not match.
    static const QRegularExpression form(QStringLiteral(":\\s*(\\d{2})/(\\d{2})/(\\d{2}|\\d{4})\\s*$"));
    const QRegularExpressionMatch m = form.match(dateLine);
    if (!m.hasMatch())
        return std::nullopt;
    int year = m.captured(3).toInt();
    // The number of digits decides, not the value: "24" becomes 2024 while "0024" stays year 24.
    if (m.captured(3).size() == 2)
        year += 2000;
    const QDate date(year, m.captured(2).toInt(), m.captured(1).toInt());
    // The pattern accepts impossible days such as 31/02/24; QDate's validity check refuses them
    // here.
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

std::optional<ObserverPlace> sequencePlace(const QString& latitudeLine, const QString& longitudeLine,
                                           Hemispheres hemispheres)
{
    const std::optional<double> latitude = degreesAndMinutes(latitudeLine, 90);
    const std::optional<double> longitude = degreesAndMinutes(longitudeLine, 180);
    if (!latitude || !longitude)
        return std::nullopt;
    // The parsed angles carry no sign, so south and west are made negative here, as ObserverPlace
    // expects.
    return ObserverPlace{hemispheres.north ? *latitude : -*latitude, hemispheres.east ? *longitude : -*longitude, 0};
}

std::optional<BesselianElements> eclipseNear(const QDate& day)
{
    for (const int offset : {0, 1, -1}) {
        if (std::optional<BesselianElements> e = eclipseOn(day.addDays(offset)))
            return e;
    }
    return std::nullopt;
}

const ContactMark* SequenceContacts::find(ContactMark::Kind markKind) const
{
    const auto found =
        std::find_if(marks.begin(), marks.end(), [markKind](const ContactMark& m) { return m.kind == markKind; });
    return found != marks.end() ? &*found : nullptr;
}

Result<SequenceContacts> contactsForSequence(const QString& dateLine, const QString& latitudeLine,
                                             const QString& longitudeLine, Hemispheres hemispheres)
{
    const std::optional<QDate> day = sequenceDate(dateLine);
    if (!day) {
        return failure(QStringLiteral("La ligne « %1 » ne donne pas de date.").arg(dateLine));
    }
    // Only asks whether any candidate exists, before the position is read. The loop below chooses
    // by time, so it cannot simply reuse the eclipse found here.
    if (!eclipseNear(*day)) {
        return failure(QStringLiteral("Aucune éclipse de Soleil connue le %1.").arg(instrumentDayText(*day)));
    }
    const std::optional<ObserverPlace> place = sequencePlace(latitudeLine, longitudeLine, hemispheres);
    if (!place) {
        return failure(
            QStringLiteral("Les lignes « %1 » et « %2 » ne donnent pas de position.").arg(latitudeLine, longitudeLine));
    }

    // A sequence starts on its day and lasts no longer than a measurement
    // window: an eclipse of the day before counts when its greatest eclipse
    // is late enough for its end to follow midnight, one of the next day when
    // a window opened that evening can reach it.
    const QDateTime midnight(*day, QTime(0, 0), Qt::UTC);
    constexpr qint64 EarliestMs = -2 * 3600 * 1000LL;
    constexpr qint64 LatestMs = (24 * 3600 + LongestDurationSeconds) * 1000LL;
    for (const int offset : {0, 1, -1}) {
        const std::optional<BesselianElements> eclipse = eclipseOn(day->addDays(offset));
        if (!eclipse)
            continue;
        const LocalCircumstances local = computeLocalCircumstances(*eclipse, *place);
        // Signed: a greatest eclipse at 23:00 the day before gives -3,600,000 ms and is kept, one
        // at 21:00 gives -10,800,000 ms and is skipped. The instant is set even when the shadow
        // misses the place, so this test can precede happens().
        const qint64 greatestMs = midnight.msecsTo(local.greatest.ut);
        if (greatestMs < EarliestMs || greatestMs > LatestMs)
            continue;
        // Ends the search instead of trying the next offset: solar eclipses are about a month
        // apart at the least, so no neighbouring day can hold another.
        if (!local.happens())
            return failure(QStringLiteral("L'éclipse du %1 n'atteint pas la position de la séquence.")
                               .arg(instrumentDayText(eclipse->date)));
        SequenceContacts result;
        result.eclipseDate = eclipse->date;
        result.kind = local.kind;
        using Kind = ContactMark::Kind;
        // Wrapped in an optional so that the maximum fits the same table as the contacts that may
        // be absent. The table holds references, so this variable has to live as long as it does.
        const std::optional<ContactInstant> greatest = local.greatest;
        const struct {
            Kind kind;
            const char* label;
            const std::optional<ContactInstant>& contact;
        } contacts[] = {{Kind::C1, "C1", local.first},
                        {Kind::C2, "C2", local.second},
                        {Kind::Max, "Max", greatest},
                        {Kind::C3, "C3", local.third},
                        {Kind::C4, "C4", local.last}};
        for (const auto& c : contacts) {
            // A partial eclipse has no second or third contact, which leaves C1, Max and C4. The
            // table's order is the time order promised for marks.
            if (c.contact)
                result.marks.push_back(
                    {c.kind, QString::fromLatin1(c.label), midnight.msecsTo(c.contact->ut) / 1000.0});
        }
        return result;
    }
    // Reached when every eclipse found around the day has its greatest instant outside the window.
    return failure(QStringLiteral("Aucune éclipse de Soleil connue le %1.").arg(instrumentDayText(*day)));
}

}  // namespace kavorn
