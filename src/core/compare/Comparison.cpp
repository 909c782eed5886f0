/*
 * Works out how each curve is moved in time and scaled so that several can share one chart.
 * placeCurve first derives an offset from the chosen alignment, then a divisor from the chosen
 * normalisation, and either step can fail with a reason. placeCurves applies it to each curve and
 * keeps failures beside successes. The searches for the light minimum and the reference range
 * count on times in rising order.
 */
#include "core/compare/Comparison.h"

#include "core/base/Median.h"

#include <algorithm>
#include <cmath>

namespace kavorn {

namespace {

QString sequenceText(const ComparedSequence& s)
{
    return legendName(s);
}

// Seconds since the sequence's midnight of greatest eclipse at its place.
Result<double> greatestEclipseSeconds(const ComparedSequence& s, Hemispheres sides)
{
    if (!s.hasHeader)
        return failure(
            QStringLiteral("« %1 » n'a pas d'en-tête : ni date ni position pour l'éclipse.").arg(sequenceText(s)));
    const Result<SequenceContacts> contacts = contactsForSequence(s.dateLine, s.latitudeLine, s.longitudeLine, sides);
    // Null both when the contacts could not be computed and when they hold no maximum; the message
    // below tells the two apart.
    const ContactMark* greatest = contacts ? contacts->find(ContactMark::Kind::Max) : nullptr;
    if (greatest != nullptr)
        return greatest->seconds;
    return failure(
        QStringLiteral("« %1 » n'est pas alignée sur l'éclipse : %2")
            .arg(sequenceText(s), contacts ? QStringLiteral("pas de maximum à sa position.") : contacts.reason()));
}

}  // namespace

std::optional<double> medianLight(const ComparedSequence& s, qsizetype from, qsizetype to)
{
    // Bounds outside the sequence are cut to it; a range left empty gives nothing.
    from = std::max<qsizetype>(from, 0);
    to = std::min(to, s.size());
    if (to <= from)
        return std::nullopt;
    // A copy of the range, since medianOf reorders what it is given and the lights must stay in
    // step with the times.
    return medianOf(std::vector<qint32>(s.lights.begin() + from, s.lights.begin() + to));
}

std::optional<double> lightMinimumSeconds(const ComparedSequence& s)
{
    if (s.isEmpty())
        return std::nullopt;
    // A window of measures no longer than MinimumWindowSeconds slides over
    // the sequence; its sum is kept as it moves.
    const qint32 window = qRound(MinimumWindowSeconds * 100);
    const qsizetype count = s.size();
    qsizetype begin = 0;
    // 64 bits, because a long window of 32-bit lights could overflow a narrower sum.
    qint64 sum = 0;
    double best = 0;
    bool found = false;
    qsizetype bestBegin = 0;
    qsizetype bestEnd = 0;
    for (qsizetype end = 0; end < count; ++end) {
        sum += s.lights[size_t(end)];
        // With a window of 100 hundredths, times 0 to 99 stay together and the arrival of 100
        // drops 0. Each measure is added once and removed at most once, so the whole search takes
        // linear time.
        while (s.times[size_t(end)] - s.times[size_t(begin)] >= window)
            sum -= s.lights[size_t(begin++)];
        // Windows are compared once they are full (or the sequence is shorter).
        const bool full = s.times[size_t(end)] - s.times[0] >= window - 1 || end + 1 == count;
        // At one measure per hundredth a full window of 100 spans 99, hence the `window - 1`
        // above. The last measure always passes, so even a short sequence gets one comparison.
        if (!full)
            continue;
        const double mean = double(sum) / double(end - begin + 1);
        // Strictly lower, so the earliest of several equally dark windows is kept.
        if (!found || mean < best) {
            found = true;
            best = mean;
            bestBegin = begin;
            bestEnd = end;
        }
    }
    // The middle of the darkest window in time, which need not be the instant of the lowest single
    // measure.
    return (s.secondsAt(bestBegin) + s.secondsAt(bestEnd)) / 2;
}

Result<CurvePlacement> placeCurve(const ComparedSequence& s, double shiftSeconds, const CompareSettings& settings)
{
    if (s.isEmpty())
        return failure(QStringLiteral("« %1 » n'a aucune mesure.").arg(sequenceText(s)));
    CurvePlacement placement;
    switch (settings.alignment) {
        case Alignment::TimeOfDay:
            // The offset is the clock shift alone, so the curve stays on the time of day.
            placement.offsetSeconds = shiftSeconds;
            break;
        case Alignment::Eclipse:
            // The shift puts the instrument's clock right before the eclipse's
            // instant, computed in true UT, is taken away.
            if (const Result<double> greatest = greatestEclipseSeconds(s, settings.hemispheres))
                placement.offsetSeconds = shiftSeconds - *greatest;
            else
                return failure(greatest.reason());
            break;
        case Alignment::LightMinimum:
            // Shifting the clock moves the minimum with the curve: the shift
            // drops out.
            placement.offsetSeconds = -*lightMinimumSeconds(s);
            // Dereferenced without a test: only an empty sequence has no minimum, and that was
            // refused above.
            break;
    }

    std::optional<double> median;
    switch (settings.normalisation) {
        case Normalisation::None:
            return placement;
        case Normalisation::Start:
            // With a first measure at 36000 s and a reference of 60 s, the median covers the
            // measures before 36060 s; one at exactly 36060 s is outside.
            median = medianLight(s, 0, s.firstAtOrAfter(s.secondsAt(0) + settings.referenceSeconds));
            break;
        case Normalisation::Whole:
            median = medianLight(s, 0, s.size());
            break;
    }
    // An empty reference range, as with referenceSeconds at 0, is refused here along with a zero
    // median, which cannot be a divisor.
    if (!median || *median == 0)
        return failure(QStringLiteral("« %1 » ne peut pas être normalisée : sa médiane de référence est nulle.")
                           .arg(sequenceText(s)));
    placement.divisor = *median;
    return placement;
}

std::vector<PlacedCurve> placeCurves(const std::vector<CurveToPlace>& curves, const CompareSettings& settings)
{
    std::vector<PlacedCurve> placed;
    placed.reserve(curves.size());
    // One result per curve in the same order, failed or not, so indices match those of `curves`.
    // `c.sequence` must not be null.
    for (const CurveToPlace& c : curves)
        placed.push_back({c.sequence, placeCurve(*c.sequence, c.shiftSeconds, settings), legendName(*c.sequence)});
    return placed;
}

QString timeAxisTitle(Alignment alignment)
{
    switch (alignment) {
        case Alignment::TimeOfDay:
            break;
        case Alignment::Eclipse:
            return QStringLiteral("Secondes depuis le maximum de l'éclipse");
        case Alignment::LightMinimum:
            return QStringLiteral("Secondes depuis le minimum de lumière");
    }
    // Reached by TimeOfDay, and by any alignment added without a case of its own. The CSV export
    // uses this title as its first column's heading.
    return QStringLiteral("Heure UT");
}

}  // namespace kavorn
