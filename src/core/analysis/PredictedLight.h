#pragma once
// The light an eclipse leaves at one place, as a share of the uneclipsed
// Sun, tabulated over a span of universal time with the Sun's airmass. The
// fit reads it hundreds of thousands of times for each trial clock offset:
// the geometry is computed once a second, the limb-darkened fraction every
// tenth of a second, and reading between the points is linear.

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
    // outside the span, the span's end.
    double fractionAt(double seconds) const;
    double fractionRateAt(double seconds) const;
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
    std::vector<double> m_fraction;  // every Step
    std::vector<double> m_airmass;   // every second
    std::vector<double> m_altitude;  // every second
};

}  // namespace kavorn
