#include "core/analysis/EclipseAnalysis.h"

#include "core/analysis/LeastSquares.h"

#include "core/eclipse/EclipseTexts.h"
#include "core/files/TimeAxis.h"
#include "core/protocol/ConfigurationCommand.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kavorn {

namespace {

// The model reaches this far past the readings, beyond the offsets searched.
constexpr double ModelMarginSeconds = 60;
// A contact is read on the readings from this long before it to this long
// after it (on the side of totality the light is flat and says little).
constexpr double ContactLeadSeconds = 180;
constexpr double ContactTrailSeconds = 30;
// The light minimum of a partial eclipse: a parabola through the readings
// whose predicted fraction lies within this share of the depth of the
// minimum, on both sides of it.
constexpr double MinimumBand = 0.05;
// A fit that keeps less than this share of the readings is no fit: the
// sky, not the Moon, shaped the curve.
constexpr double LeastKeptShare = 0.5;
// One-second means that stray from the fitted light by more than this share
// of it (robustly, as a standard deviation) are not the Moon's doing: a sky
// cloudy from start to end, or a day without the eclipse, fitted anyhow.
constexpr double MostRelativeScatter = 0.05;

QString timeText(const ContactInstant& instant)
{
    return instant.ut.toString(QStringLiteral("HH:mm:ss"));
}

// The readings on the time axis, in time order.
void placeReadings(std::span<const qint32> stamps, std::span<const qint32> lights, EclipseAnalysis& a)
{
    a.times.reserve(stamps.size());
    a.lights.reserve(stamps.size());
    placeInTimeOrder(stamps, lights, [&](double seconds, qint32 light) {
        a.times.push_back(seconds);
        a.lights.push_back(light);
    });
}

// The eclipse, the place and what the place sees; false with the outcome
// failed when there is nothing to fit.
bool findEclipse(const QString& dateLine, const QString& latitudeLine, const QString& longitudeLine,
                 Hemispheres hemispheres, EclipseAnalysis& a)
{
    const Result<SequenceContacts> contacts = contactsForSequence(dateLine, latitudeLine, longitudeLine, hemispheres);
    if (!contacts) {
        a.outcome = failure(contacts.reason());
        return false;
    }
    a.day = *sequenceDate(dateLine);
    a.eclipse = eclipseOn(contacts->eclipseDate);
    a.place = sequencePlace(latitudeLine, longitudeLine, hemispheres);
    a.predicted = computeLocalCircumstances(*a.eclipse, *a.place);
    if (!a.predicted.visible) {
        a.outcome = failure(QStringLiteral("L'éclipse du %1 n'est pas visible de la position de la séquence : "
                                           "le Soleil y reste sous l'horizon.")
                                .arg(instrumentDayText(a.eclipse->date)));
        return false;
    }
    return true;
}

bool holdsReadingsInEclipse(EclipseAnalysis& a)
{
    const double first = a.secondsOf(*a.predicted.first);
    const double last = a.secondsOf(*a.predicted.last);
    const auto inside = std::lower_bound(a.times.begin(), a.times.end(), first);
    if (inside != a.times.end() && *inside <= last) {
        a.cutAtStart = a.times.front() > first;
        a.cutAtEnd = a.times.back() < last;
        return true;
    }
    a.outcome = failure(QStringLiteral("La séquence ne contient aucune mesure entre le premier contact (%1 TU) "
                                       "et le dernier (%2 TU).")
                            .arg(timeText(*a.predicted.first), timeText(*a.predicted.last)));
    return false;
}

// The Sun's lowest and highest altitudes over the part of the eclipse the
// sequence holds, looked at each minute and at its end.
struct SunAltitudes {
    double lowest = 90;
    double highest = -90;
};

SunAltitudes sunOverEclipse(const EclipseAnalysis& a)
{
    const double from = std::max(a.secondsOf(*a.predicted.first), a.times.front());
    const double to = std::min(a.secondsOf(*a.predicted.last), a.times.back());
    SunAltitudes sun;
    for (double t = from;; t += 60) {
        const double altitude = a.model->sunAltitudeAt(std::min(t, to));
        sun.lowest = std::min(sun.lowest, altitude);
        sun.highest = std::max(sun.highest, altitude);
        if (t >= to)
            break;
    }
    return sun;
}

// Which side of a contact totality (or annularity) lies on.
enum class CentralPhase { After, Before };

// A second or third contact read on the curve, when the readings surround
// it: the readings from ContactLeadSeconds on the side of the partial phase
// to ContactTrailSeconds on the side of the central one.
std::optional<double> contactOnCurve(const EclipseAnalysis& a, const ContactInstant& predicted, CentralPhase central)
{
    const double at = a.secondsOf(predicted) + a.fit.clockOffset;
    const bool after = central == CentralPhase::After;
    const double needBefore = after ? ContactTrailSeconds : ContactTrailSeconds / 3;
    const double needAfter = after ? ContactTrailSeconds / 3 : ContactTrailSeconds;
    if (a.times.front() > at - needBefore || a.times.back() < at + needAfter)
        return std::nullopt;
    const double from = at - (after ? ContactLeadSeconds : ContactTrailSeconds);
    const double to = at + (after ? ContactTrailSeconds : ContactLeadSeconds);
    if (const auto shift = localShift(*a.model, a.fit, a.times, a.lights, from, to, a.weights))
        return at + *shift;
    return std::nullopt;
}

void readContacts(EclipseAnalysis& a)
{
    if (a.predicted.second)
        a.measuredSecond = contactOnCurve(a, *a.predicted.second, CentralPhase::After);
    if (a.predicted.third)
        a.measuredThird = contactOnCurve(a, *a.predicted.third, CentralPhase::Before);
}

// The light minimum of a partial eclipse: the vertex of a parabola through
// the readings near it, once the baseline is divided out.
std::optional<double> partialMinimum(const EclipseAnalysis& a)
{
    const PredictedLight& model = *a.model;
    const double greatest = a.secondsOf(a.predicted.greatest);
    const double deepest = model.fractionAt(greatest);
    const double band = deepest + MinimumBand * (1 - deepest);
    double before = greatest, after = greatest;
    while (before > model.from() && model.fractionAt(before) < band)
        before -= 1;
    while (after < model.to() && model.fractionAt(after) < band)
        after += 1;
    const double offset = a.fit.clockOffset;
    // The readings must reach past half of each side.
    if (a.times.front() > (before + greatest) / 2 + offset || a.times.back() < (after + greatest) / 2 + offset)
        return std::nullopt;

    const double centre = greatest + offset;
    LeastSquares<3> parabola;
    const auto first = std::lower_bound(a.times.begin(), a.times.end(), before + offset) - a.times.begin();
    const auto last = std::upper_bound(a.times.begin(), a.times.end(), after + offset) - a.times.begin();
    for (auto i = first; i < last; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (a.weights[k] == 0)
            continue;
        const double x = (a.times[k] - centre) / 60;  // minutes, for a well-scaled system
        const double y = (a.lights[k] - a.fit.floor) / a.fit.baselineAt(model, a.times[k]);
        parabola.add({1, x, x * x}, y);
    }
    if (parabola.rows() < 100)
        return std::nullopt;
    const std::optional<Vector<3>> coefficient = parabola.solve();
    if (!coefficient)
        return std::nullopt;
    if (!((*coefficient)[2] > 0))
        return std::nullopt;
    const double vertex = centre - (*coefficient)[1] / (2 * (*coefficient)[2]) * 60;
    if (vertex < before + offset || vertex > after + offset)
        return std::nullopt;
    return vertex;
}

void computeResiduals(EclipseAnalysis& a)
{
    const PredictedLight& model = *a.model;
    const double from = a.secondsOf(*a.predicted.first) + a.fit.clockOffset;
    const double to = a.secondsOf(*a.predicted.last) + a.fit.clockOffset;
    a.fitted.resize(a.times.size());
    a.residuals.resize(a.times.size());
    double sum = 0;
    std::size_t count = 0;
    for (std::size_t i = 0; i < a.times.size(); ++i) {
        const double t = a.times[i];
        const auto [baseline, light] = a.fit.modelAt(model, t);
        a.fitted[i] = light;
        a.residuals[i] = baseline != 0 ? (a.lights[i] - a.fitted[i]) / baseline : 0;
        if (t >= from && t <= to && a.weights[i] > 0) {
            sum += a.residuals[i] * a.residuals[i];
            ++count;
        }
    }
    a.residualRms = count > 0 ? std::sqrt(sum / count) : 0;
}

// The readings reach from well before the second contact to well after the
// third, whatever the offset: the curve tells the limb darkening.
bool holdsInnerContacts(const EclipseAnalysis& a)
{
    if (!a.predicted.second || !a.predicted.third)
        return false;
    const double margin = OffsetSearchSeconds + ContactLeadSeconds;
    return a.times.front() < a.secondsOf(*a.predicted.second) - margin
           && a.times.back() > a.secondsOf(*a.predicted.third) + margin;
}

// Which readings the fit may use: none inside a stretch given.
std::vector<std::uint8_t> usableReadings(const std::vector<double>& times, const ExcludedSpans& given)
{
    std::vector<std::uint8_t> usable(times.size(), 1);
    for (const ExcludedSpan& span : given) {
        const auto first = std::lower_bound(times.begin(), times.end(), span.from) - times.begin();
        const auto last = std::upper_bound(times.begin(), times.end(), span.to) - times.begin();
        std::fill(usable.begin() + first, usable.begin() + std::max(first, last), std::uint8_t{0});
    }
    return usable;
}

// The stretches given, then the runs of usable readings the fit gave no
// weight, from the first reading of each to its last.
ExcludedSpans excludedSpans(const EclipseAnalysis& a, const std::vector<std::uint8_t>& usable,
                            const ExcludedSpans& given)
{
    ExcludedSpans spans = given;
    std::optional<std::size_t> runStart;
    for (std::size_t i = 0; i <= a.times.size(); ++i) {
        const bool out = i < a.times.size() && usable[i] != 0 && a.weights[i] == 0;
        const bool leftOutAlready = i < a.times.size() && usable[i] == 0;
        if (out && !runStart)
            runStart = i;
        if (!out && !leftOutAlready && runStart) {
            // A run broken only by readings already given goes on.
            std::size_t lastOut = i - 1;
            while (usable[lastOut] == 0)
                --lastOut;
            spans.push_back({a.times[*runStart], a.times[lastOut], ExclusionSource::Fit});
            runStart.reset();
        }
    }
    return spans;
}

// A fit that is no fit, its outcome failed with the sentence saying why:
// beyond the offsets searched (the descent has followed something else than
// the eclipse's dip), most readings left out, or one-second means straying
// far from it.
bool refusesFit(EclipseAnalysis& a)
{
    if (!a.fit.converged() || std::abs(a.fit.clockOffset) > OffsetSearchSeconds) {
        a.outcome = failure(QStringLiteral("La courbe de lumière mesurée ne s'ajuste pas à celle de l'éclipse."));
        return true;
    }
    if (a.fit.keptShare < LeastKeptShare) {
        a.outcome = failure(QStringLiteral("La courbe de lumière mesurée ne suit celle de l'éclipse que sur %1 % des "
                                           "mesures : des nuages tout du long, ou une autre journée ?")
                                .arg(std::round(a.fit.keptShare * 100)));
        return true;
    }
    if (a.fit.relativeNoise > MostRelativeScatter) {
        a.outcome = failure(QStringLiteral("La courbe de lumière mesurée ne suit pas celle de l'éclipse : d'une "
                                           "seconde à l'autre, elle s'en écarte de %1 % (des nuages tout du long, "
                                           "ou une autre journée ?).")
                                .arg(std::round(a.fit.relativeNoise * 100)));
        return true;
    }
    return false;
}

}  // namespace

double EclipseAnalysis::secondsOf(const ContactInstant& instant) const
{
    return QDateTime(day, QTime(0, 0), Qt::UTC).msecsTo(instant.ut) / 1000.0;
}

QDateTime EclipseAnalysis::instantOf(double seconds) const
{
    return QDateTime(day, QTime(0, 0), Qt::UTC).addMSecs(std::llround(seconds * 1000));
}

EclipseAnalysis analyseMeasures(const QString& dateLine, const QString& latitudeLine, const QString& longitudeLine,
                                Hemispheres hemispheres, std::span<const qint32> stamps, std::span<const qint32> lights,
                                const AnalysisOptions& options)
{
    EclipseAnalysis a;
    a.hemispheres = hemispheres;
    if (!findEclipse(dateLine, latitudeLine, longitudeLine, hemispheres, a))
        return a;
    placeReadings(stamps, lights, a);
    if (a.times.empty()) {
        a.outcome = failure(QStringLiteral("La séquence ne contient aucune mesure."));
        return a;
    }
    if (!holdsReadingsInEclipse(a))
        return a;

    a.model = std::make_shared<PredictedLight>(*a.eclipse, *a.place, a.day, options.limbDarkening,
                                               a.times.front() - OffsetSearchSeconds - ModelMarginSeconds,
                                               a.times.back() + OffsetSearchSeconds + ModelMarginSeconds);
    const SunAltitudes sun = sunOverEclipse(a);
    if (sun.highest <= 0) {
        a.outcome = failure(QStringLiteral("L'éclipse du %1 n'est pas visible pendant la séquence : "
                                           "le Soleil est sous l'horizon.")
                                .arg(instrumentDayText(a.eclipse->date)));
        return a;
    }
    a.eclipseInSequence = true;
    const BaselineLaw law =
        options.baseline.value_or(sun.lowest < LowSunDegrees ? BaselineLaw::Extinction : BaselineLaw::Line);
    const std::vector<std::uint8_t> usable = usableReadings(a.times, options.excluded);
    const FitDepth depth = options.firstPassOnly ? FitDepth::SecondMeans : FitDepth::Readings;
    LightCurveFit fitted = fitLightCurve(*a.model, a.times, a.lights, law, usable, options.robust,
                                         options.fitLimbDarkening && holdsInnerContacts(a), depth);
    a.fit = fitted.fit;
    a.weights = std::move(fitted.weights);
    if (refusesFit(a))
        return a;
    if (options.firstPassOnly)
        return a;
    readContacts(a);
    if (a.predicted.second && a.predicted.third) {
        if (a.measuredSecond && a.measuredThird)
            a.measuredMinimum = (*a.measuredSecond + *a.measuredThird) / 2;
    } else {
        a.measuredMinimum = partialMinimum(a);
    }
    computeResiduals(a);
    a.excluded = excludedSpans(a, usable, options.excluded);
    return a;
}

EclipseAnalysis analyseSequence(const SequenceStore& store, const SequenceInfo& sequence, Hemispheres hemispheres,
                                const AnalysisOptions& options)
{
    EclipseAnalysis a = analyseMeasures(sequence.dateLine, sequence.latitudeLine, sequence.longitudeLine, hemispheres,
                                        store.stampsOf(sequence), store.lightsOf(sequence), options);
    a.sequence = sequence.number;
    return a;
}

Result<double> skyClockOffset(const SequenceStore& store, int sequence, Hemispheres hemispheres)
{
    const SequenceInfo* info = store.find(sequence);
    if (info == nullptr)
        return failure(QStringLiteral("Le fichier n'a pas de séquence %1.").arg(sequence));
    const EclipseAnalysis a = analyseSequence(store, *info, hemispheres);
    if (!a.ok())
        return failure(a.reason());
    return a.fit.clockOffset;
}

}  // namespace kavorn
