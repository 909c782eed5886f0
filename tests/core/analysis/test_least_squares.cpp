// The small least-squares solver of the fit, on systems worked out by hand.

#include "core/analysis/LeastSquares.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kavorn;

// Points on y = 2 - 3 x + x^2 / 2 give the parabola back and leave nothing.
TEST(LeastSquares, FitsAnExactParabola)
{
    LeastSquares<3> parabola;
    for (const double x : {-2.0, -1.0, 0.0, 1.0, 2.0, 3.5})
        parabola.add({1, x, x * x}, 2 - 3 * x + x * x / 2);
    const std::optional<Vector<3>> c = parabola.solve();
    ASSERT_TRUE(c);
    EXPECT_NEAR((*c)[0], 2, 1e-12);
    EXPECT_NEAR((*c)[1], -3, 1e-12);
    EXPECT_NEAR((*c)[2], 0.5, 1e-12);
    EXPECT_NEAR(parabola.residualSumOfSquares(), 0, 1e-20);
    EXPECT_EQ(parabola.rows(), 6u);
}

// A level fitted to 1 (weight 3) and 3 (weight 1): the weighted mean 1.5,
// 3 (0.5)^2 + (1.5)^2 = 3 left, and the mean's variance 1 / 4 for unit noise.
TEST(LeastSquares, WeightsCountEachObservationSoManyTimes)
{
    LeastSquares<1> level;
    level.add({1}, 1, 3);
    level.add({1}, 3, 1);
    level.add({1}, 100, 0);  // left out
    const std::optional<Vector<1>> x = level.solve();
    ASSERT_TRUE(x);
    EXPECT_DOUBLE_EQ((*x)[0], 1.5);
    EXPECT_NEAR(level.residualSumOfSquares(), 3, 1e-12);
    EXPECT_NEAR(level.sumOfSquares(), 12, 1e-12);
    EXPECT_NEAR(level.explainedSumOfSquares(), 9, 1e-12);
    EXPECT_NEAR((*level.inverseDiagonal())[0], 0.25, 1e-15);
    EXPECT_EQ(level.weightSum(), 4);
}

// A light of a million with noise of ten around a line: the residual sum of
// squares is 1e-10 of y.y, so the normal equations' y.y - x.b keeps only
// its first few digits; the rotated remainder holds it to 1e-5 (the noise
// alternates, so the line takes away only 3e-6 of it).
TEST(LeastSquares, ResidualOfALargeSignalIsKeptWhole)
{
    LeastSquares<2> line;
    double expected = 0;
    for (int i = 0; i < 1000; ++i) {
        const double x = i / 1000.0;
        const double e = 10 * ((i % 2 == 0) ? 1 : -1);  // alternate: orthogonal to the line near enough
        line.add({1, x}, 1e6 + 3e3 * x + e);
        expected += e * e;
    }
    EXPECT_NEAR(line.residualSumOfSquares(), expected, 1e-5 * expected);
    EXPECT_LT(line.residualSumOfSquares(), expected);
    const Vector<2> x = *line.solve();
    EXPECT_NEAR(x[0], 1e6, 0.1);
    EXPECT_NEAR(x[1], 3e3, 0.1);
}

// A column that repeats another (times any unit) is singular, whatever the
// scale of the columns; very different scales alone are not.
TEST(LeastSquares, SingularWhateverTheScaleOfTheColumns)
{
    for (const double scale : {1e-6, 1.0, 1e6}) {
        SCOPED_TRACE(scale);
        LeastSquares<2> twice, apart;
        for (const double x : {1.0, 2.0, 3.0, 4.0}) {
            twice.add({x, 2 * scale * x}, x);
            apart.add({x, scale * x * x}, x);
        }
        EXPECT_FALSE(twice.solve());
        EXPECT_FALSE(twice.inverseDiagonal());
        EXPECT_TRUE(apart.solve());
        EXPECT_TRUE(apart.inverseDiagonal());
    }
    EXPECT_FALSE(LeastSquares<2>().solve());  // no observation
}

// Marquardt's damping: each unknown's curvature grows by the damping share,
// so one level of two observations 1 and 3 damped by 1 goes half way: 1.
TEST(LeastSquares, DampingShortensTheStep)
{
    LeastSquares<1> level;
    level.add({1}, 1);
    level.add({1}, 3);
    EXPECT_DOUBLE_EQ((*level.solve(0))[0], 2);
    EXPECT_NEAR((*level.solve(1))[0], 1, 1e-12);
}
