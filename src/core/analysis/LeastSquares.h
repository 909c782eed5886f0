#pragma once
// Linear least squares of a few unknowns through the normal equations: the
// rows of the design are added one by one, then the square system is solved
// by Gaussian elimination with partial pivoting. The light-curve fit and the
// parabola of a partial eclipse's minimum both go through it; their systems
// are small (four unknowns at most) and well scaled by their callers.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>
#include <utility>

namespace kavorn {

template <std::size_t N>
using Vector = std::array<double, N>;
template <std::size_t N>
using Matrix = std::array<Vector<N>, N>;

// x with a x = b; nothing when the system is singular or the answer not finite.
template <std::size_t N>
std::optional<Vector<N>> solveLinear(Matrix<N> a, Vector<N> b)
{
    for (std::size_t c = 0; c < N; ++c) {
        std::size_t pivot = c;
        for (std::size_t r = c + 1; r < N; ++r) {
            if (std::abs(a[r][c]) > std::abs(a[pivot][c]))
                pivot = r;
        }
        if (!(std::abs(a[pivot][c]) > 0))
            return std::nullopt;
        std::swap(a[c], a[pivot]);
        std::swap(b[c], b[pivot]);
        for (std::size_t r = c + 1; r < N; ++r) {
            const double factor = a[r][c] / a[c][c];
            for (std::size_t k = c; k < N; ++k)
                a[r][k] -= factor * a[c][k];
            b[r] -= factor * b[c];
        }
    }
    Vector<N> x{};
    for (std::size_t c = N; c-- > 0;) {
        double sum = b[c];
        for (std::size_t k = c + 1; k < N; ++k)
            sum -= a[c][k] * x[k];
        x[c] = sum / a[c][c];
    }
    if (!std::all_of(x.begin(), x.end(), [](double v) { return std::isfinite(v); }))
        return std::nullopt;
    return x;
}

// The sums of a weighted least-squares problem y ~ row . x, gathered one
// observation at a time.
template <std::size_t N>
struct NormalEquations {
    Matrix<N> normal{};     // sum of w row row^T
    Vector<N> right{};      // sum of w row y
    double sumOfSquares{};  // sum of w y^2

    void add(const Vector<N>& row, double y, double weight = 1)
    {
        for (std::size_t r = 0; r < N; ++r) {
            const double weighted = weight * row[r];
            for (std::size_t c = 0; c < N; ++c)
                normal[r][c] += weighted * row[c];
            right[r] += weighted * y;
        }
        sumOfSquares += weight * y * y;
    }

    std::optional<Vector<N>> solve() const { return solveLinear(normal, right); }

    // The weighted sum of squares left by the solution x.
    double residualSumOfSquares(const Vector<N>& x) const
    {
        double explained = 0;
        for (std::size_t r = 0; r < N; ++r)
            explained += x[r] * right[r];
        return sumOfSquares - explained;
    }
};

}  // namespace kavorn
