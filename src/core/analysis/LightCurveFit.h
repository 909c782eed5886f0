#pragma once
// The measured light of an eclipse fitted to its prediction: the light the
// instrument would have read without the Moon (the baseline), the light left
// when the Sun is hidden whole (sky, corona, the detector's own level), and
// the clock offset, the shift of the recorded time stamps that best lines the
// measures up with the sky (positive when the recorded curve comes late).
//
// The model of a reading at recorded time t is
//     light(t) = baseline(t) * fraction(t - offset) + floor
// with one of two baselines:
//   - a line in time, level + slope * (t - reference) / 3600;
//   - the Sun's light through the atmosphere, level * transmission(k,
//     airmass(t - offset)), the extinction k (magnitudes per airmass) fitted.
//
// A cloud, a hand or a shaken sensor can only take light away, for seconds
// to minutes. The fit therefore reweights: the means of the readings over
// each second are compared with the model, their spread is measured robustly
// (the median absolute deviation), and a second far below the model counts
// for less, down to nothing (beyond three spreads, a biweight on the low side
// only, nothing past six; the neighbours of a second left out go with it
// while they stay low). A search over offsets of +-150 s on those means
// finds the valley, a damped Gauss-Newton descent on the means settles it,
// the weights are taken again from the new fit until they no longer change,
// and a last descent on every reading under those weights gives the fit.

#include "core/analysis/PredictedLight.h"
#include "core/analysis/SunlightFraction.h"

#include <cstdint>
#include <span>
#include <vector>

namespace kavorn {

enum class BaselineLaw { Line, Extinction };

// How the descent ended: at a minimum; with steps that no longer lower the
// sum of squares though the slope says they should, or out of iterations; or
// with unknowns the readings cannot tell apart.
enum class FitStatus { NotFitted, Converged, Stalled, Singular };

struct FittedLight {
    BaselineLaw law = BaselineLaw::Line;
    FitStatus status = FitStatus::NotFitted;
    double clockOffset = 0;             // seconds
    double clockOffsetUncertainty = 0;  // one standard uncertainty, seconds
    double level = 0;                   // light units
    double slope = 0;                   // light units per hour (line)
    double reference = 0;               // recorded seconds the line is reckoned from
    double extinction = 0;              // magnitudes per airmass (atmosphere), fitted freely: below 0
                                        // when the light rose towards the horizon
    double floor = 0;                   // light units
    // The limb darkening u of the model: the prediction's own, or fitted
    // (with its uncertainty) when the recording holds the inner contacts.
    double limbDarkening = DefaultLimbDarkening;
    double limbDarkeningUncertainty = 0;
    bool limbDarkeningFitted = false;
    double noise = 0;  // rms of the residuals of the readings kept, light units
    // Spread of the one-second means around the model, robust (1.4826 times
    // their median absolute deviation), as a share of the light modelled.
    double relativeNoise = 0;
    double keptShare = 0;  // share of the usable readings' weight kept by the reweighting
    int iterations = 0;    // steps of the descent, over every reweighting
    int reweightings = 0;

    bool converged() const { return status == FitStatus::Converged; }

    // At recorded time t, through `model`: the baseline and the light, from
    // one look at the prediction.
    struct ModelPoint {
        double baseline = 0;
        double light = 0;
    };
    ModelPoint modelAt(const PredictedLight& model, double t) const;
    double baselineAt(const PredictedLight& model, double t) const { return modelAt(model, t).baseline; }
};

// The widest offset the first search looks at, seconds.
inline constexpr double OffsetSearchSeconds = 150;

// What the fit ends on: a last descent on every reading under the weights
// settled, or nothing more than the one-second means the reweighting works
// on (weighted by their counts; its noise and uncertainties are then those
// of the means): enough to compare predictions, in a fraction of the time.
enum class FitDepth { Readings, SecondMeans };

// Means over each second of the usable readings: the first search fits them,
// and the reweighting judges each second by its mean.
struct SecondMeans {
    std::vector<double> times, lights, counts;
    std::vector<std::size_t> begin, end;  // the readings of each second, [begin, end)
    std::size_t size() const { return times.size(); }
};

SecondMeans meansBySecond(std::span<const double> times, std::span<const double> lights,
                          std::span<const std::uint8_t> usable = {});

// A second's residual against the fitted light, as a share of the light
// modelled but never less than a tenth of the baseline: deep in the eclipse
// a small error of the model would otherwise look like a cloud.
double relativeResidual(const PredictedLight& model, const FittedLight& fit, double t, double light);

// What the fit gives besides the fitted light: the weight it gave each
// reading in the end, 0 to 1 (0 for those left out).
struct LightCurveFit {
    FittedLight fit;
    std::vector<float> weights;
};

// `times` are recorded seconds on the model's axis, in order; `lights` the
// readings; `usable`, when not empty, says which readings may be used (0:
// left out whatever they show). The model must cover the times shifted by up
// to the search. `robust` false keeps every usable reading at full weight;
// `fitLimbDarkening` fits u from the model's coefficient, which is held
// otherwise; `depth` says what the descent fits (the weights are given for
// every reading either way).
LightCurveFit fitLightCurve(const PredictedLight& model, std::span<const double> times, std::span<const double> lights,
                            BaselineLaw law, std::span<const std::uint8_t> usable = {}, bool robust = true,
                            bool fitLimbDarkening = false, FitDepth depth = FitDepth::Readings);

// The shift, around the fitted offset, that best lines up the readings
// between recorded times `from` and `to` alone, the rest of the fit held:
// how a contact reads on the curve itself. Readings of weight 0 in
// `weights` (when given) are not looked at. Nothing when the readings there
// do not settle it.
std::optional<double> localShift(const PredictedLight& model, const FittedLight& fit, std::span<const double> times,
                                 std::span<const double> lights, double from, double to,
                                 std::span<const float> weights = {});

}  // namespace kavorn
