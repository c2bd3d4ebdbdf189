// Random maths texts compiled for the logger, run by an interpreter written apart from the
// compiler and compared with numpy's evaluation of the same maths.
#include "kps_math_oracle.h"

namespace ryn::testing
{
namespace
{

TEST(MathOracle, CompiledProgramsAgreeWithNumpy)
{
    if (!std::getenv("RYN_TEST_FIXTURES"))
        GTEST_SKIP() << "RYN_TEST_FIXTURES not set";
    const mathoracle::OracleSetup setup(300);
    ASSERT_TRUE(setup.compiled()) << setup.firstIssue();
    const auto [status, report] = mathoracle::runMathOracle(setup.json(""));
    EXPECT_EQ(status, 0) << report;
    EXPECT_NE(report.find("12000 checks, 0 mismatches"), std::string::npos) << report;
}

} // namespace
} // namespace ryn::testing
