/*
 * Checks the text made from a duration in nanoseconds, including signs and both ends of the 64-bit
 * range.
 */
#include "log_durationtext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

TEST(DurationText, WritesOnlyTheUnitsItNeeds)
{
    constexpr std::int64_t s = 1000000000;
    // Parts of a second are dropped, yet -1 keeps its minus sign.
    const std::pair<std::int64_t, const wchar_t*> cases[] = {
        {0, L"00s"},
        {999999999, L"00s"},
        {5 * s, L"05s"},
        {90 * s, L"01m30s"},
        {3600 * s, L"1h00m00s"},
        {3725 * s, L"1h02m05s"},
        {86400 * s, L"1d0h00m00s"},
        {(2 * 86400 + 11 * 3600 + 7) * s + 5, L"2d11h00m07s"},
        {-90 * s, L"-01m30s"},
        {-1, L"-00s"},
        {std::numeric_limits<std::int64_t>::max(), L"106751d23h47m16s"},
        {std::numeric_limits<std::int64_t>::min(), L"-106751d23h47m16s"},
    };
    for (const auto& [nanoseconds, expected] : cases)
    {
        // The old content shows that the text is replaced and not appended to.
        ulvo::String text = L"stale";
        ryn::durationText(nanoseconds, text);
        EXPECT_EQ(text, expected) << nanoseconds;
    }
}
