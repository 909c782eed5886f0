#include "core/analysis/HemispheresFromCurve.h"

#include "core/eclipse/EclipseTexts.h"
#include "core/protocol/ConfigurationCommand.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace kavorn {

namespace {

constexpr std::array<Hemispheres, 4> EveryPair{Hemispheres{true, true}, Hemispheres{true, false},
                                               Hemispheres{false, true}, Hemispheres{false, false}};

// A second's share of the score is its residual squared in robust spreads,
// capped here: a cloud, or a stretch where a prediction misses the curve,
// weighs the same for every pair however deep it is.
constexpr double CappedSpreads = 6;
// The pair with the smallest score is told by the curve when every other
// one scores at least this much more: on average a whole spread squared
// more for each second (the noise of the score is a few hundredths of it
// over an hour of readings).
constexpr double ClearlyBetter = 1.0;

// A pair whose first pass fitted, and how far the curve lies from it.
struct Candidate {
    EclipseAnalysis quick;
    double score = 0;
};

std::vector<std::uint8_t> readingsNotExcluded(const std::vector<double>& times, const ExcludedSpans& given)
{
    std::vector<std::uint8_t> usable(times.size(), 1);
    for (std::size_t i = 0; i < times.size(); ++i) {
        for (const ExcludedSpan& span : given) {
            if (span.holds(times[i]))
                usable[i] = 0;
        }
    }
    return usable;
}

// The mean over the readings of each second's residual squared, in robust
// spreads of the best fitted pair, capped.
void scoreCandidates(std::vector<Candidate>& candidates, const ExcludedSpans& given)
{
    const EclipseAnalysis& any = candidates.front().quick;
    const SecondMeans means = meansBySecond(any.times, any.lights, readingsNotExcluded(any.times, given));
    double spread = std::numeric_limits<double>::infinity();
    for (const Candidate& c : candidates)
        spread = std::min(spread, c.quick.fit.relativeNoise);
    spread = std::max(spread, 1e-9);
    for (Candidate& c : candidates) {
        double sum = 0, count = 0;
        for (std::size_t b = 0; b < means.size(); ++b) {
            const double z = relativeResidual(*c.quick.model, c.quick.fit, means.times[b], means.lights[b]) / spread;
            sum += means.counts[b] * std::min(z * z, CappedSpreads * CappedSpreads);
            count += means.counts[b];
        }
        c.score = count > 0 ? sum / count : 0;
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.score < b.score; });
}

// When the eclipse happens during the sequence under no pair: the one
// sentence they share, or one saying so.
EclipseAnalysis nowhere(std::vector<EclipseAnalysis> tried)
{
    const auto differs = [&](const EclipseAnalysis& a) { return a.reason() != tried.front().reason(); };
    const auto withEclipse =
        std::find_if(tried.begin(), tried.end(), [](const auto& a) { return a.eclipse.has_value(); });
    if (std::none_of(tried.begin(), tried.end(), differs) || withEclipse == tried.end())
        return std::move(tried.front());
    EclipseAnalysis a = std::move(*withEclipse);
    a.outcome = failure(QStringLiteral("L'éclipse du %1 n'a lieu pendant la séquence dans aucun des quatre "
                                       "hémisphères possibles de sa position (NE, NW, SE, SW).")
                            .arg(instrumentDayText(a.eclipse->date)));
    return a;
}

}  // namespace

QString hemispheresText(Hemispheres hemispheres)
{
    QString text(2, QLatin1Char('N'));
    text[0] = hemispheres.north ? QLatin1Char('N') : QLatin1Char('S');
    text[1] = hemispheres.east ? QLatin1Char('E') : QLatin1Char('W');
    return text;
}

EclipseAnalysis analyseMeasuresFindingHemispheres(const QString& dateLine, const QString& latitudeLine,
                                                  const QString& longitudeLine, std::span<const qint32> stamps,
                                                  std::span<const qint32> lights, const AnalysisOptions& options)
{
    AnalysisOptions firstPass = options;
    firstPass.firstPassOnly = true;
    std::vector<EclipseAnalysis> notHappening, notFitting;
    std::vector<Candidate> fitted;
    for (const Hemispheres pair : EveryPair) {
        EclipseAnalysis a = analyseMeasures(dateLine, latitudeLine, longitudeLine, pair, stamps, lights, firstPass);
        a.hemispheresSource = HemispheresSource::Deduced;
        if (a.ok())
            fitted.push_back({std::move(a)});
        else if (a.eclipseInSequence)
            notFitting.push_back(std::move(a));
        else
            notHappening.push_back(std::move(a));
    }
    if (fitted.empty())
        return notFitting.empty() ? nowhere(std::move(notHappening)) : std::move(notFitting.front());

    scoreCandidates(fitted, options.excluded);
    const Hemispheres best = fitted.front().quick.hemispheres;
    if (fitted.size() > 1 && fitted[1].score < fitted.front().score + ClearlyBetter) {
        EclipseAnalysis a = std::move(fitted.front().quick);
        a.hemispheresAlike = {best, fitted[1].quick.hemispheres};
        a.outcome = failure(QStringLiteral("La courbe de lumière s'ajuste à peu près aussi bien avec les "
                                           "hémisphères %1 qu'avec %2 : donnez-les avec « --hemispheres ».")
                                .arg(hemispheresText(best), hemispheresText(fitted[1].quick.hemispheres)));
        return a;
    }
    EclipseAnalysis a = analyseMeasures(dateLine, latitudeLine, longitudeLine, best, stamps, lights, options);
    a.hemispheresSource = HemispheresSource::Deduced;
    return a;
}

EclipseAnalysis analyseMeasuresUnder(std::optional<Hemispheres> given, const QString& dateLine,
                                     const QString& latitudeLine, const QString& longitudeLine,
                                     std::span<const qint32> stamps, std::span<const qint32> lights,
                                     const AnalysisOptions& options)
{
    if (given)
        return analyseMeasures(dateLine, latitudeLine, longitudeLine, *given, stamps, lights, options);
    return analyseMeasuresFindingHemispheres(dateLine, latitudeLine, longitudeLine, stamps, lights, options);
}

EclipseAnalysis analyseSequenceUnder(std::optional<Hemispheres> given, const SequenceStore& store,
                                     const SequenceInfo& sequence, const AnalysisOptions& options)
{
    EclipseAnalysis a = analyseMeasuresUnder(given, sequence.dateLine, sequence.latitudeLine, sequence.longitudeLine,
                                             store.stampsOf(sequence), store.lightsOf(sequence), options);
    a.sequence = sequence.number;
    return a;
}

}  // namespace kavorn
