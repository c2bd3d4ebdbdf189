/*
 * Checks that constructing a maths exception logs its message, and that repeats of the same text
 * are held back until the remembered messages are forgotten.
 */
#include "maths_value.h"
#include "memory_log.h"

#include <gtest/gtest.h>

namespace
{

TEST(MathMessages, TheSameMessageIsLoggedOnceInItsInterval)
{
    // The memory of logged texts outlives a single test, so it is cleared before counting.
    ryn::forgetLoggedMathMessages();
    ulvo::testing::InstalledMemoryLog log;
    for (int i = 0; i < 50; ++i)
    {
        const ryn::MathVMException failure(L"Division failed in block");
        EXPECT_EQ(failure.message(), L"Division failed in block");
    }
    // A different text is not held back by the fifty repeats.
    const ryn::MathVMInvalidArgument other(L"sqrt");
    ASSERT_EQ(log.texts().size(), 2u);
    EXPECT_NE(log.texts()[0].find("Division failed in block"), std::string::npos);
    EXPECT_NE(log.texts()[1].find("Invalid argument passed to sqrt"), std::string::npos);
    ryn::forgetLoggedMathMessages();
    const ryn::MathVMException again(L"Division failed in block");
    EXPECT_EQ(log.texts().size(), 3u);
}

} // namespace
