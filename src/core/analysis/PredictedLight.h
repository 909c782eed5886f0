#pragma once
// The light an eclipse leaves at one place, as a share of the uneclipsed
// Sun, tabulated over a span of universal time with the Sun's airmass. The
// fit reads it hundreds of thousands of times for each trial clock offset:
// the geometry is computed once a second, the limb-darkened fraction every
// tenth of a second, and reading between the points is linear.
//
// The light of a disc darkened by the linear law is linear in what the Moon
// hides of the uniform disc (u = 0) and of the darkest one (u = 1), with
// weights that depend on u alone; both are tabulated, so the fraction, and
// its derivative by u, can be read for any coefficient without another
// table (the fit adjusts u when the recording holds the inner contacts).

#include "core/eclipse/LocalCircumstances.h"

#include <QDate>

#include <vector>

namespace kavorn {

class PredictedLight {
public:
    // Times are UT seconds since the midnight that opens `day` (the time
    // axis of a sequence of that day); `limbDarkening` is the disc's u.
    PredictedLight(const BesselianElements& eclipse, const ObserverPlace& place, const QDate& day, double limbDarkening,
                   double fromSeconds, double toSeconds);

    // Share of the Sun's light at `seconds`, and its rate per second;
    // outside the span, the span's end. Without `u`, the coefficient given.
    double fractionAt(double seconds) const { return fractionAt(seconds, m_limbDarkening); }
    double fractionRateAt(double seconds) const { return fractionRateAt(seconds, m_limbDarkening); }
    double fractionAt(double seconds, double u) const;
    double fractionRateAt(double seconds, double u) const;
    // The derivative of the share by the coefficient u.
    double fractionByLimbDarkeningAt(double seconds, double u) const;
    double limbDarkening() const { return m_limbDarkening; }
    // The Sun's airmass, its rate per second, and its altitude in degrees.
    double airmassAt(double seconds) const;
    double airmassRateAt(double seconds) const;
    double sunAltitudeAt(double seconds) const;

    double from() const { return m_from; }
    double to() const { return m_to; }

    static constexpr double Step = 0.1;  // seconds between tabulated fractions

private:
    // Index of the point at or before `seconds` and the share of the step past it.
    struct Place {
        std::size_t index;
        double within;
    };
    Place placeOf(double seconds, double step, std::size_t count) const;
    // Straight line between the table's points around `seconds`, and its slope.
    double valueAt(const std::vector<double>& table, double step, double seconds) const;
    double rateAt(const std::vector<double>& table, double step, double seconds) const;

    double m_from = 0;
    double m_to = 0;
    double m_limbDarkening = 0;
    // Share of the light hidden, every Step, of the uniform disc and of the
    // disc darkened to nothing at the limb.
    std::vector<double> m_hiddenUniform, m_hiddenDarkest;
    std::vector<double> m_airmass;   // every second
    std::vector<double> m_altitude;  // every second
};

}  // namespace kavorn
