#pragma once
// A recorded sequence against the eclipse of its day seen from its place:
// the predicted light fitted to the measures (LightCurveFit.h), the clock
// offset that comes out, the second and third contacts and the light minimum
// read from the curve itself, and the residuals. Everything a user is told
// comes with it: a French sentence when there is nothing to fit.

#include "core/analysis/ExcludedSpan.h"
#include "core/analysis/LightCurveFit.h"
#include "core/analysis/SunlightFraction.h"
#include "core/base/Result.h"
#include "core/eclipse/SequenceContacts.h"
#include "core/files/SequenceStore.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace kavorn {

struct AnalysisOptions {
    // The model's limb darkening; fitted from there when the sequence holds
    // the inner contacts and `fitLimbDarkening`.
    double limbDarkening = DefaultLimbDarkening;
    bool fitLimbDarkening = true;
    // Nothing: the line, or the atmosphere when the Sun is below
    // LowSunDegrees at some point of the eclipse the sequence holds.
    std::optional<BaselineLaw> baseline;
    // Stretches always left out (the recording's notes, the command line),
    // on the recorded time scale.
    ExcludedSpans excluded;
    // False: every reading not excluded counts in full, however far below
    // the model (a cloud then pulls the fit).
    bool robust = true;
    // True: the fit on one-second means alone, and nothing read from the
    // curve (contacts, residuals of each reading). Enough, and many times
    // faster, to tell which hemispheres the curve was recorded in.
    bool firstPassOnly = false;
};

// Whether the hemispheres of the sequence's position were given (the
// command line, the settings) or told by the curve (HemispheresFromCurve.h).
enum class HemispheresSource { Given, Deduced };

inline constexpr double LowSunDegrees = 20;

// Work that can half succeed: a sequence without a fit still has its day,
// and often its eclipse, its place and its readings, and its sentence is
// shown where the fit would have been.
struct EclipseAnalysis {
    // Success, or the French sentence saying why there is no fit.
    Result<> outcome;
    int sequence = 0;
    QDate day;  // the sequence's day: times count seconds from its midnight (UT)
    std::optional<BesselianElements> eclipse;
    std::optional<ObserverPlace> place;
    Hemispheres hemispheres;
    HemispheresSource hemispheresSource = HemispheresSource::Given;
    // The pairs that fitted about as well when the curve could not tell
    // them apart (the outcome then asks for them); empty otherwise.
    std::vector<Hemispheres> hemispheresAlike;
    LocalCircumstances predicted;    // at the place, on the sky's time
    bool cutAtStart = false;         // the sequence starts after the first contact
    bool cutAtEnd = false;           // it ends before the last contact
    bool eclipseInSequence = false;  // the Sun is up for part of the eclipse the readings hold

    std::shared_ptr<const PredictedLight> model;  // the prediction, on the sky's time
    FittedLight fit;
    // Read from the curve, on the recorded time scale (seconds since the
    // day's midnight as the stamps say).
    std::optional<double> measuredSecond, measuredThird, measuredMinimum;
    double residualRms = 0;  // over first to last contact, readings kept, share of the baseline
    // Every stretch left out: those given (in their order) and those the fit
    // found far below the model, in time order, each from its first reading
    // left out to its last.
    ExcludedSpans excluded;

    // One entry per reading: recorded time, measure, fitted light, residual
    // as a share of the baseline, and the weight the fit gave it (0 for a
    // reading left out).
    std::vector<double> times, lights, fitted, residuals;
    std::vector<float> weights;

    bool ok() const { return outcome.ok(); }
    const QString& reason() const { return outcome.reason(); }
    // A predicted instant in seconds since the day's midnight (UT).
    double secondsOf(const ContactInstant& instant) const;
    // The UT instant of seconds since the day's midnight.
    QDateTime instantOf(double seconds) const;
};

// `dateLine`, `latitudeLine`, `longitudeLine`: the sequence's header lines;
// `stamps` and `lights` its measures as the store holds them.
EclipseAnalysis analyseMeasures(const QString& dateLine, const QString& latitudeLine, const QString& longitudeLine,
                                Hemispheres hemispheres, std::span<const qint32> stamps, std::span<const qint32> lights,
                                const AnalysisOptions& options = {});

EclipseAnalysis analyseSequence(const SequenceStore& store, const SequenceInfo& sequence, Hemispheres hemispheres,
                                const AnalysisOptions& options = {});

// The clock offset the sky gives a sequence (seconds, positive when the
// recorded curve comes late), for shifting it onto another recording; the
// French reason when the sequence cannot be fitted.
Result<double> skyClockOffset(const SequenceStore& store, int sequence, Hemispheres hemispheres);

}  // namespace kavorn
