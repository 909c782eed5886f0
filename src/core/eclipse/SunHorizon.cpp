/*
 * Tells which contacts happen with the Sun down and when it sets or rises during the eclipse, then
 * words this in French. horizonAtEclipse first tests each contact's stored altitude, then samples
 * the altitude minute by minute from first to last contact and bisects any step where the Sun
 * changes side. horizonText works from that result alone. Both parts share sunIsDown, so contacts
 * and crossings are judged by the same threshold.
 */
#include "core/eclipse/SunHorizon.h"

#include "core/eclipse/EclipseTexts.h"

#include <algorithm>
#include <functional>

namespace kavorn {

namespace {

// Steps of the search for the horizon crossing between the contacts; the
// altitude changes by less than 0.3° in a minute, so no crossing hides
// between two steps near the horizon.
constexpr qint64 SearchStepMs = 60'000;

// The instant in [from, to] (milliseconds since the epoch) where the Sun's
// altitude crosses the horizon, the altitude above it at `from` exactly when
// `upAtFrom`; to the millisecond.
qint64 crossing(const std::function<double(qint64)>& altitudeAt, qint64 from, qint64 to, bool upAtFrom)
{
    // The Sun's side at `from` stays `upAtFrom` and the side at `to` stays the opposite one, so
    // the crossing is always enclosed. A step of 60,000 ms takes at most 16 halvings.
    while (to - from > 1) {
        const qint64 middle = from + (to - from) / 2;
        if (!sunIsDown(altitudeAt(middle)) == upAtFrom)
            from = middle;
        else
            to = middle;
    }
    // The first millisecond found on the new side of the horizon.
    return to;
}

}  // namespace

bool sunIsDown(double altitudeDegrees)
{
    // Strict, so exactly -0.833 still counts as up. At -0.5 the Sun is up here, although
    // ContactInstant::sunUp() says false.
    return altitudeDegrees < HorizonAltitudeDegrees;
}

HorizonAtEclipse horizonAtEclipse(const BesselianElements& elements, const ObserverPlace& place,
                                  const LocalCircumstances& local)
{
    HorizonAtEclipse horizon;
    // The greatest instant is filled in even when the shadow misses the place, so it enters the
    // table only if the eclipse happens.
    const struct {
        const char* key;
        const char* name;
        std::optional<ContactInstant> contact;
    } contacts[] = {{"c1", "le 1er contact", local.first},
                    {"c2", "le 2e contact", local.second},
                    {"max", "le maximum", local.happens() ? std::optional(local.greatest) : std::nullopt},
                    {"c3", "le 3e contact", local.third},
                    {"c4", "le 4e contact", local.last}};
    for (const auto& c : contacts) {
        if (c.contact && sunIsDown(c.contact->sunAltitude)) {
            horizon.keysDown << QString::fromLatin1(c.key);
            horizon.namesDown << QString::fromUtf8(c.name);
        }
    }
    // Without both outer contacts there is no interval to search; the lists filled above are still
    // returned.
    if (!local.first || !local.last)
        return horizon;

    const auto altitudeAt = [&](qint64 ms) {
        return sunAltitudeAt(elements, place, QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC));
    };
    const qint64 first = local.first->ut.toMSecsSinceEpoch();
    const qint64 last = local.last->ut.toMSecsSinceEpoch();
    bool up = !sunIsDown(altitudeAt(first));
    for (qint64 from = first; from < last; from += SearchStepMs) {
        // The last step is cut at the last contact: for contacts 90 s apart the steps are 0 to 60
        // s and 60 to 90 s.
        const qint64 to = std::min(from + SearchStepMs, last);
        const bool upAtTo = !sunIsDown(altitudeAt(to));
        if (upAtTo != up) {
            const QDateTime at = QDateTime::fromMSecsSinceEpoch(crossing(altitudeAt, from, to, up), Qt::UTC);
            (up ? horizon.sunset : horizon.sunrise) = at;
            // Updated only after the old side has chosen between sunset and sunrise and guided the
            // bisection.
            up = upAtTo;
        }
    }
    return horizon;
}

QString horizonText(const HorizonAtEclipse& horizon, const QDate& eclipseDay)
{
    // The contacts decide: with none of them down the text is empty, whatever the crossing fields
    // hold.
    if (horizon.namesDown.isEmpty())
        return QString();
    // Three names read "le maximum, le 3e contact et le 4e contact".
    const QString names = horizon.namesDown.size() == 1
                              ? horizon.namesDown.first()
                              : horizon.namesDown.mid(0, horizon.namesDown.size() - 1).join(QStringLiteral(", "))
                                    + QStringLiteral(" et ") + horizon.namesDown.last();
    const QString verb = horizon.namesDown.size() == 1 ? QStringLiteral("a") : QStringLiteral("ont");
    const auto at = [&eclipseDay](const QDateTime& ut) { return contactTimeText(ContactInstant{ut, 0}, eclipseDay); };
    // Sunset is tested first and wins if both crossings are set.
    if (horizon.sunset)
        return QStringLiteral("Le Soleil se couche à %1 : %2 %3 lieu Soleil couché.")
            .arg(at(*horizon.sunset), names, verb);
    if (horizon.sunrise)
        return QStringLiteral("Le Soleil se lève à %1 : %2 %3 lieu avant son lever.")
            .arg(at(*horizon.sunrise), names, verb);
    // No crossing between the contacts. The sentence starts with the names, so its first letter is
    // replaced by a capital.
    return QStringLiteral("%1 %2 lieu Soleil sous l'horizon.").arg(names, verb).replace(0, 1, names.at(0).toUpper());
}

}  // namespace kavorn
