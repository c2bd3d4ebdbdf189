/*
 * Checks two helpers of the gauges: one works out the step and number of ticks of a scale, the
 * other fades a rectangle of four-byte pixels in place. The tables lean on the edges, such as
 * empty or reversed ranges and rectangles beyond the bitmap.
 */
#include "gauges_pixelfade.h"
#include "gauges_scaledivisions.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{

using ryn::fadePixels;
using ryn::ScaleDivisions;

TEST(ScaleDivisions, StepsAndCountsFollowTheGivenCountOrTheSpacing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        const char* name;
        int count;
        double low, high, spacing, start, end;
        double step, minimum, maximum;
        int expectedCount;
    } rows[] = {
        {"five given ticks", 5, 0, 100, 10, 0, 200, 25, 0, 100, 5},
        // g = 5 is no step above 5: the next candidate is 10.
        {"a step equal to g is not taken", 0, 0, 100, 10, 0, 200, 10, 0, 100, 11},
        {"ends rounded to three digits first", 2, -0.012345, 1234.5, 10, 0, 200, 1230.0123, -0.0123, 1230, 2},
        {"an empty range over no pixels", 0, 0, 0, 10, 0, 0, 0, 0, 0, 1},
        {"a reversed range", 0, 100, 0, 10, 0, 200, 0, 100, 0, 1},
        {"no spacing", 0, 0, 100, 0, 0, 200, 0, 0, 100, 1},
        {"no end", 0, 0, nan, 10, 0, 200, 0, 0, nan, 1},
        {"more ticks than a scale holds", 5000, 0, 100, 10, 0, 200, 100.0 / 999, 0, 100, 1000},
        {"a step finer than a scale holds", 0, 0, 1, 1, 0, 1e9, 1e-6, 0, 1, 1000},
        // After a hundred powers of ten the step is g itself.
        {"a step beyond every power", 0, 0, 1e300, 10, 0, 10, 1e300, 0, 1e300, 2},
    };
    for (const auto& row : rows)
    {
        // A given count of 5 makes the step 100 / (5 - 1) = 25. With a count of 0 the spacing
        // decides: 200 / 10 = 20 steps fit, g is 100 / 20 = 5, and the step of 10 gives 11 ticks.
        // The count stops at 1000, even where a step of 1e-6 over a range of 1 would need 1000001.
        const ScaleDivisions divisions(row.count, row.low, row.high, row.spacing, row.start, row.end);
        EXPECT_EQ(divisions.count, row.expectedCount) << row.name;
        EXPECT_DOUBLE_EQ(divisions.step, row.step) << row.name;
        EXPECT_DOUBLE_EQ(divisions.minimum, row.minimum) << row.name;
        // NaN is unequal to itself, so it needs a check of its own.
        if (std::isnan(row.maximum))
            EXPECT_TRUE(std::isnan(divisions.maximum)) << row.name;
        else
            EXPECT_DOUBLE_EQ(divisions.maximum, row.maximum) << row.name;
        EXPECT_EQ(divisions.pixelEnd, row.end) << row.name;
    }
}

// A 4 x 3 bitmap whose rows are padded to 20 bytes, every byte 200.
struct FadeTestBitmap
{
    static constexpr int kWidth = 4;
    static constexpr int kHeight = 3;
    static constexpr int kStride = 20;
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(kStride * kHeight, 200);

    // The bytes of the pixel at (x, y), or the padding with x = 4.
    std::vector<int> at(int x, int y) const
    {
        // With x = 4 the offset is 16, the last four bytes of a 20-byte row.
        const std::uint8_t* p = bytes.data() + y * kStride + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
};

TEST(FadePixels, OnlyThePixelsInsideBothTheRectangleAndTheBitmapFade)
{
    FadeTestBitmap bitmap;
    fadePixels(bitmap.bytes.data(), bitmap.kWidth, bitmap.kHeight, bitmap.kStride, -1, 1, 3, 5, 159);
    // (200 * 159 + 1) >> 8
    const std::vector<int> faded{124, 124, 124, 124};
    const std::vector<int> kept{200, 200, 200, 200};
    for (int y = 0; y < bitmap.kHeight; ++y)
    {
        for (int x = 0; x <= bitmap.kWidth; ++x)
        {
            // The rectangle covers columns -1 to 1 and rows 1 to 5, of which columns 0 and 1 and
            // rows 1 and 2 lie in the bitmap.
            const bool inside = x < 2 && y >= 1;
            EXPECT_EQ(bitmap.at(x, y), inside ? faded : kept) << x << "," << y;
        }
    }
}

TEST(FadePixels, RectanglesAtTheEndsOfTheIntegersChangeNothing)
{
    const struct
    {
        int x, y, width, height;
    } rows[] = {{INT_MAX, 0, INT_MAX, 3}, {INT_MIN, 0, INT_MAX, 3}, {0, INT_MIN, 4, INT_MAX}, {0, 0, -5, 3}};
    for (const auto& row : rows)
    {
        FadeTestBitmap bitmap;
        // The factor 0 would turn a touched byte of 200 into 0. Adding INT_MAX to INT_MAX does not
        // fit an int, so the right edge must not be worked out that way.
        fadePixels(bitmap.bytes.data(), bitmap.kWidth, bitmap.kHeight, bitmap.kStride, row.x, row.y,
                   row.width, row.height, 0);
        EXPECT_EQ(bitmap.bytes, FadeTestBitmap().bytes) << row.x << "," << row.y;
    }
}

} // namespace
