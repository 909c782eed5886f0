#pragma once
// Linear least squares of a few unknowns, the rows of the design added one by
// one and folded at once into the triangle of a QR decomposition by Givens
// rotations. No sum of squares of the measures is ever formed: the fit's
// readings are near a million and their residuals near ten thousand, so the
// normal equations' "y.y - x.b" would lose the residual to cancellation on a
// shallow partial eclipse, and square the condition of columns as alike as the
// light and the floor. The squares the solution leaves are those of the
// rotated remainder, and the unknowns' variances come from the inverse of the
// triangle. Before solving, the columns are scaled to unit length (the
// triangle's columns have the design's lengths), so that whether a column is
// a combination of the others is judged the same whatever its unit. The
// light-curve fit, its first search and the parabola of a partial eclipse's
// minimum all go through it.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>

namespace kavorn {

template <std::size_t N>
using Vector = std::array<double, N>;
template <std::size_t N>
using Matrix = std::array<Vector<N>, N>;

// A scaled column whose part apart from the columns before it is shorter
// than this is taken for a combination of them: the system is singular.
inline constexpr double SingularColumnRatio = 1e-10;

template <std::size_t N>
class LeastSquares {
public:
    // One observation y ~ row . x, counted `weight` times (0: left out).
    void add(const Vector<N>& row, double y, double weight = 1)
    {
        if (!(weight > 0))
            return;
        const double root = std::sqrt(weight);
        Vector<N> v;
        for (std::size_t k = 0; k < N; ++k)
            v[k] = root * row[k];
        double w = root * y;
        m_sumOfSquares += w * w;
        m_weights += weight;
        ++m_rows;
        rotateIn(m_r, m_qty, v, w);
        m_remainder += w * w;
    }

    std::size_t rows() const { return m_rows; }
    double weightSum() const { return m_weights; }
    // The weighted sum of the squared observations: the cost of x = 0.
    double sumOfSquares() const { return m_sumOfSquares; }
    // The weighted sum of squares the least-squares solution leaves, and the
    // part of sumOfSquares() it takes away (each without a subtraction).
    double residualSumOfSquares() const { return m_remainder; }
    double explainedSumOfSquares() const
    {
        double sum = 0;
        for (const double v : m_qty)
            sum += v * v;
        return sum;
    }

    // The x that makes |A x - y|^2 + damping sum_j |A_j|^2 x_j^2 least (A_j
    // the design's columns: Marquardt's damping, 0 for plain least squares);
    // nothing when the columns are not independent or the answer not finite.
    std::optional<Vector<N>> solve(double damping = 0) const
    {
        Matrix<N> r = m_r;
        Vector<N> qty = m_qty;
        const Vector<N> lengths = columnLengths();
        if (damping > 0) {
            for (std::size_t j = 0; j < N; ++j) {
                Vector<N> v{};
                v[j] = std::sqrt(damping) * lengths[j];
                double w = 0;
                rotateIn(r, qty, v, w);
            }
        }
        if (!independent(r, lengths))
            return std::nullopt;
        Vector<N> x{};
        for (std::size_t c = N; c-- > 0;) {
            double sum = qty[c];
            for (std::size_t k = c + 1; k < N; ++k)
                sum -= r[c][k] * x[k];
            x[c] = sum / r[c][c];
        }
        if (!std::all_of(x.begin(), x.end(), [](double v) { return std::isfinite(v); }))
            return std::nullopt;
        return x;
    }

    // The diagonal of (A^T W A)^-1: each unknown's variance for a unit
    // variance of the observations; nothing when singular.
    std::optional<Vector<N>> inverseDiagonal() const
    {
        if (!independent(m_r, columnLengths()))
            return std::nullopt;
        // R^-1, upper triangular, column by column; then the squared
        // lengths of its rows.
        Matrix<N> inverse{};
        for (std::size_t c = 0; c < N; ++c) {
            inverse[c][c] = 1 / m_r[c][c];
            for (std::size_t row = c; row-- > 0;) {
                double sum = 0;
                for (std::size_t k = row + 1; k <= c; ++k)
                    sum += m_r[row][k] * inverse[k][c];
                inverse[row][c] = -sum / m_r[row][row];
            }
        }
        Vector<N> diagonal{};
        for (std::size_t row = 0; row < N; ++row) {
            for (std::size_t c = row; c < N; ++c)
                diagonal[row] += inverse[row][c] * inverse[row][c];
        }
        if (!std::all_of(diagonal.begin(), diagonal.end(), [](double v) { return std::isfinite(v); }))
            return std::nullopt;
        return diagonal;
    }

private:
    // Rotates the row (v, w) into the triangle r and the rotated
    // observations qty; w is left with the row's remainder.
    static void rotateIn(Matrix<N>& r, Vector<N>& qty, Vector<N>& v, double& w)
    {
        for (std::size_t j = 0; j < N; ++j) {
            if (v[j] == 0)
                continue;
            const double length = std::sqrt(r[j][j] * r[j][j] + v[j] * v[j]);
            const double c = r[j][j] / length, s = v[j] / length;
            for (std::size_t k = j; k < N; ++k) {
                const double top = r[j][k];
                r[j][k] = c * top + s * v[k];
                v[k] = c * v[k] - s * top;
            }
            const double top = qty[j];
            qty[j] = c * top + s * w;
            w = c * w - s * top;
        }
    }

    // The lengths of the design's columns, which are those of the triangle's.
    Vector<N> columnLengths() const
    {
        Vector<N> lengths{};
        for (std::size_t c = 0; c < N; ++c) {
            for (std::size_t row = 0; row <= c; ++row)
                lengths[c] += m_r[row][c] * m_r[row][c];
            lengths[c] = std::sqrt(lengths[c]);
        }
        return lengths;
    }

    // Each column, scaled to unit length, keeps a part apart from those
    // before it.
    static bool independent(const Matrix<N>& r, const Vector<N>& lengths)
    {
        for (std::size_t c = 0; c < N; ++c) {
            if (!(lengths[c] > 0) || !(std::abs(r[c][c]) > SingularColumnRatio * lengths[c]))
                return false;
        }
        return true;
    }

    Matrix<N> m_r{};  // upper triangle R of the weighted design
    Vector<N> m_qty{};
    double m_remainder = 0;
    double m_sumOfSquares = 0;
    double m_weights = 0;
    std::size_t m_rows = 0;
};

}  // namespace kavorn
