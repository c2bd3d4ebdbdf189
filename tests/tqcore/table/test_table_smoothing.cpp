// The smoother against numpy's convolution of the same taps, and its guards on typed depths.
#include "table_smoothing.h"

#include "python_oracle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace
{

// Fills the grid row by row, so the cell at (r, c) sits at index r * columns + c. The three terms
// (a sine along c, a square in r and a jagged remainder) keep the data from being symmetric, so a
// pass run along the wrong axis shows. At r = 1, c = 2 the last term is (7 + 6) % 5 * 11 = 33.
std::vector<double> smoothingSample(int rows, int columns)
{
    std::vector<double> values;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            values.push_back(std::sin(0.7 * c) * 40.0 + r * r * 3.0 + ((r * 7 + c * 3) % 5) * 11.0);
    return values;
}

} // namespace

TEST(TableSmoothing, TapsMatchTheWorkedExamples)
{
    struct Case
    {
        int depth;
        double smoothness;
        std::vector<double> taps;
    };
    // Each set is symmetric with zero ends and sums to 1 within rounding, e.g. 0.2417 + 0.5167 +
    // 0.2417 = 1.0001. At depth 3 just the middle tap is left, whatever the smoothness.
    const std::vector<Case> cases = {
        {5, 0.9, {0.0, 0.2417, 0.5167, 0.2417, 0.0}},
        {3, 0.2, {0.0, 1.0, 0.0}},
        {3, 0.99, {0.0, 1.0, 0.0}},
        {8, 0.9, {0.0, 0.0379, 0.1661, 0.2960, 0.2960, 0.1661, 0.0379, 0.0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.depth);
        const std::vector<double> taps = tqcore::smoothingKernel(c.depth, c.smoothness);
        ASSERT_EQ(taps.size(), c.taps.size());
        // The tolerance is half a unit in the fourth decimal, the precision of the listed taps.
        for (std::size_t i = 0; i < taps.size(); ++i)
            EXPECT_NEAR(taps[i], c.taps[i], 5e-5);
    }
}

TEST(TableSmoothing, TypedDepthsAreClampedAndShortOnesChangeNothing)
{
    // The values are 64-bit because 4000000000 does not fit a 32-bit int and has to reach the
    // clamp intact.
    for (const std::int64_t typed :
         {std::int64_t{0}, std::int64_t{1}, std::int64_t{2}, std::int64_t{-5}, std::int64_t{4000000000}})
    {
        SCOPED_TRACE(typed);
        const int depth = tqcore::clampSmoothingDepth(typed);
        EXPECT_GE(depth, 1);
        EXPECT_LE(depth, 40);
        const std::vector<double> taps = tqcore::smoothingKernel(depth, 0.9);
        EXPECT_LE(taps.size(), 40u);
        // Just the huge depth stops here; 0, 1, 2 and -5 go on to show that their taps leave the
        // grid as it was.
        if (typed > 2)
            continue;
        std::vector<double> values = smoothingSample(4, 5);
        const std::vector<double> before = values;
        tqcore::smoothGrid(values, 4, 5, taps);
        for (std::size_t i = 0; i < values.size(); ++i)
            EXPECT_DOUBLE_EQ(values[i], before[i]);
    }
    EXPECT_EQ(tqcore::clampSmoothingDepth(4000000000), 40);
    EXPECT_EQ(tqcore::clampSmoothingDepth(0), 1);
}

TEST(TableSmoothing, BothPassesMatchNumpyConvolution)
{
    // A machine without the oracle fails this test instead of skipping it.
    ASSERT_TRUE(ryn::testing::pythonOracleAvailable())
        << "python3 with numpy and scipy is not installed (scripts/install-deps.sh installs it)";
    struct Case
    {
        int depth;
        double smoothness;
        int rows;
        int columns;
    };
    // Depth 40 over a 3 x 3 map reaches far past every border; one-row tables are curves.
    const std::vector<Case> cases = {{3, 0.9, 6, 7},   {4, 0.5, 5, 9},     {8, 0.9, 16, 16},
                                     {13, 0.3, 9, 4},  {40, 0.9, 3, 3},    {40, 0.1, 1, 20},
                                     {21, 1.0, 12, 1}, {39, 0.75, 30, 41}, {5, 0.0, 6, 6}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.depth) + " " + std::to_string(c.smoothness) + " " +
                     std::to_string(c.rows) + "x" + std::to_string(c.columns));
        std::vector<double> values = smoothingSample(c.rows, c.columns);
        // The oracle has to get the values before smoothGrid runs, because that call overwrites
        // them in place.
        const std::vector<double> expected = ryn::testing::pythonOracleNumbers(
            ryn::testing::runPythonOracle("tqcore/smoothing_oracle.py",
                                          std::to_string(c.depth) + " " + std::to_string(c.smoothness) + " " +
                                              std::to_string(c.rows) + " " + std::to_string(c.columns),
                                          ryn::testing::pythonOracleLine(values)));
        tqcore::smoothGrid(values, c.rows, c.columns, tqcore::smoothingKernel(c.depth, c.smoothness));
        ASSERT_EQ(values.size(), expected.size());
        // The tolerance grows with the result: about 1e-6 at 1000, and still 1e-9 near zero.
        for (std::size_t i = 0; i < values.size(); ++i)
            EXPECT_NEAR(values[i], expected[i], 1e-9 * (1.0 + std::fabs(expected[i])));
    }
}

TEST(TableSmoothing, DepthThreeLeavesEveryTableUnchanged)
{
    std::vector<double> values = smoothingSample(7, 3);
    const std::vector<double> before = values;
    tqcore::smoothGrid(values, 7, 3, tqcore::smoothingKernel(3, 0.37));
    // Compared with plain equality, so a rounding error in the last bit already fails.
    EXPECT_EQ(values, before);
}
