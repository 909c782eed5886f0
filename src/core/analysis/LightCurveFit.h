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
// A first search over offsets of +-150 s, on means over each second, finds
// the valley; a damped Gauss-Newton descent on every reading then settles it.

#include "core/analysis/PredictedLight.h"

#include <span>

namespace kavorn {

enum class BaselineLaw { Line, Extinction };

struct FittedLight {
    BaselineLaw law = BaselineLaw::Line;
    double clockOffset = 0;             // seconds
    double clockOffsetUncertainty = 0;  // one standard uncertainty, seconds
    double level = 0;                   // light units
    double slope = 0;                   // light units per hour (line)
    double reference = 0;               // recorded seconds the line is reckoned from
    double extinction = 0;              // magnitudes per airmass (atmosphere), fitted freely: below 0
                                        // when the light rose towards the horizon
    double floor = 0;                   // light units
    double noise = 0;                   // rms of the residuals, light units
    int iterations = 0;
    bool converged = false;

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

// `times` are recorded seconds on the model's axis, in order; `lights` the
// readings. The model must cover the times shifted by up to the search.
FittedLight fitLightCurve(const PredictedLight& model, std::span<const double> times, std::span<const double> lights,
                          BaselineLaw law);

// The shift, around the fitted offset, that best lines up the readings
// between recorded times `from` and `to` alone, the rest of the fit held:
// how a contact reads on the curve itself. Nothing when the readings there
// do not settle it.
std::optional<double> localShift(const PredictedLight& model, const FittedLight& fit, std::span<const double> times,
                                 std::span<const double> lights, double from, double to);

}  // namespace kavorn
