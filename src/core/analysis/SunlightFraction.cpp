#include "core/analysis/SunlightFraction.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace kavorn {

namespace {

// Gauss-Legendre points of the integral over the partly hidden rings; the
// substitution below makes the integrand analytic, and 24 points give the
// fraction to about 1e-7.
constexpr int RingPoints = 24;

struct Quadrature {
    std::array<double, RingPoints> nodes{};  // on [-1, 1]
    std::array<double, RingPoints> weights{};
};

// The roots of the Legendre polynomial of degree RingPoints by Newton's
// method, and their weights.
Quadrature legendre()
{
    Quadrature q;
    constexpr int n = RingPoints;
    for (int i = 0; i < n; ++i) {
        double x = std::cos(std::numbers::pi * (i + 0.75) / (n + 0.5));
        double derivative = 1;
        for (int step = 0; step < 100; ++step) {
            double p0 = 1, p1 = x;
            for (int k = 2; k <= n; ++k) {
                const double p2 = ((2 * k - 1) * x * p1 - (k - 1) * p0) / k;
                p0 = p1;
                p1 = p2;
            }
            derivative = n * (x * p1 - p0) / (x * x - 1);
            const double dx = p1 / derivative;
            x -= dx;
            if (std::abs(dx) < 1e-15)
                break;
        }
        q.nodes[i] = x;
        q.weights[i] = 2 / ((1 - x * x) * derivative * derivative);
    }
    return q;
}

// Light of the disc inside radius a (the whole disc's light is
// pi (1 - u / 3)): the integral of I(r) 2 pi r dr.
double lightInside(double a, double u)
{
    const double a2 = a * a;
    return std::numbers::pi * ((1 - u) * a2 + u * 2.0 / 3.0 * (1 - std::pow(1 - a2, 1.5)));
}

}  // namespace

double sunlightFraction(double moonRadius, double distance, double limbDarkening)
{
    const double k = moonRadius;
    const double d = std::abs(distance);
    const double u = limbDarkening;
    if (d >= 1 + k)
        return 1;
    if (k >= 1 + d)
        return 0;

    // Rings of the Sun inside the Moon's disc are hidden whole; a ring of
    // radius r between |d - k| and d + k is hidden along the arc of
    // half-angle alpha(r).
    double hidden = k > d ? lightInside(std::min(1.0, k - d), u) : 0;
    const double low = std::abs(d - k);
    const double high = std::min(1.0, d + k);
    if (low < high && d > 0) {
        // r = middle - half cos(phi), phi from 0 to pi: the square-root
        // ends of alpha(r) and of I(r) at the limb become analytic in phi.
        static const Quadrature q = legendre();
        const double middle = (low + high) / 2;
        const double half = (high - low) / 2;
        double sum = 0;
        for (int i = 0; i < RingPoints; ++i) {
            const double phi = std::numbers::pi / 2 * (1 + q.nodes[i]);
            const double r = middle - half * std::cos(phi);
            const double cosAlpha = (r * r + d * d - k * k) / (2 * r * d);
            const double alpha = std::acos(std::clamp(cosAlpha, -1.0, 1.0));
            const double intensity = 1 - u * (1 - std::sqrt(std::max(0.0, 1 - r * r)));
            sum += q.weights[i] * intensity * 2 * alpha * r * half * std::sin(phi);
        }
        hidden += sum * std::numbers::pi / 2;
    }
    const double whole = std::numbers::pi * (1 - u / 3);
    return std::clamp(1 - hidden / whole, 0.0, 1.0);
}

}  // namespace kavorn
