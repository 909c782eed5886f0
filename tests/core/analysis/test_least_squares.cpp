// The small least-squares solver of the fit, on systems worked out by hand.

#include "core/analysis/LeastSquares.h"

#include <gtest/gtest.h>

using namespace kavorn;

// x = (1, 2, 3); the first pivot is zero, so the rows must be exchanged.
TEST(LeastSquares, SolvesASystemThatNeedsPivoting)
{
    const Matrix<3> a{{{0, 2, 1}, {1, 1, 1}, {2, 1, 0}}};
    const std::optional<Vector<3>> x = solveLinear<3>(a, {7, 6, 4});
    ASSERT_TRUE(x);
    EXPECT_NEAR((*x)[0], 1, 1e-12);
    EXPECT_NEAR((*x)[1], 2, 1e-12);
    EXPECT_NEAR((*x)[2], 3, 1e-12);
}

TEST(LeastSquares, RefusesSingularSystemsAndAnswersTooLargeToHold)
{
    EXPECT_FALSE(solveLinear<2>({{{1, 2}, {2, 4}}}, {1, 2}));  // the second row is twice the first
    EXPECT_FALSE(solveLinear<2>({{{0, 0}, {0, 0}}}, {0, 0}));
    EXPECT_FALSE(solveLinear<1>({{{1e-300}}}, {1e300}));  // 1e600 is no double
}

// Points on y = 2 - 3 x + x^2 / 2 give the parabola back and leave nothing.
TEST(LeastSquares, FitsAnExactParabola)
{
    NormalEquations<3> parabola;
    for (const double x : {-2.0, -1.0, 0.0, 1.0, 2.0, 3.5})
        parabola.add({1, x, x * x}, 2 - 3 * x + x * x / 2);
    const std::optional<Vector<3>> c = parabola.solve();
    ASSERT_TRUE(c);
    EXPECT_NEAR((*c)[0], 2, 1e-12);
    EXPECT_NEAR((*c)[1], -3, 1e-12);
    EXPECT_NEAR((*c)[2], 0.5, 1e-12);
    EXPECT_NEAR(parabola.residualSumOfSquares(*c), 0, 1e-10);
}

// A level fitted to 1 (weight 3) and 3 (weight 1): the weighted mean 1.5,
// and 3 (0.5)^2 + (1.5)^2 = 3 left.
TEST(LeastSquares, WeightsCountEachObservationSoManyTimes)
{
    NormalEquations<1> level;
    level.add({1}, 1, 3);
    level.add({1}, 3, 1);
    const std::optional<Vector<1>> x = level.solve();
    ASSERT_TRUE(x);
    EXPECT_DOUBLE_EQ((*x)[0], 1.5);
    EXPECT_DOUBLE_EQ(level.residualSumOfSquares(*x), 3);
    // No observation: nothing to solve.
    EXPECT_FALSE(NormalEquations<2>().solve());
}
