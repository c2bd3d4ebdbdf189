/*
 * Checks how the grid axes turn item sizes into pixel positions and how they map pixels back to
 * items and lines. Some tests compare item ends, sizes and stored values with fixed numbers.
 * Others pass an axis to expectGridAxisMatchesScan, which walks the pixels and compares the
 * lookups with a plain scan over itemPosition, so the positions are the reference and the lookups
 * are what is tested. The fixed axis differs from the others in which pixels count as being on a
 * line, and a flag tells the helper which rule applies.
 */
#include "ulvo_gridaxis.h"
#include "ulvo_gridaxisauto.h"
#include "ulvo_gridaxisvariable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace
{

// Starts at 1 because itemPosition(i) is also the end of item i - 1, so the result holds the right
// edges and is empty for an axis without items.
std::vector<int> gridAxisEnds(const ulvo::gui::GridAxis& axis)
{
    std::vector<int> ends;
    for (int i = 1; i <= axis.count(); ++i)
        ends.push_back(axis.itemPosition(i));
    return ends;
}

// What every lookup must agree with: the item whose extent [position(i), position(i + 1))
// holds the pixel, found by scanning.
int gridAxisScanIndex(const ulvo::gui::GridAxis& axis, int position)
{
    if (position < 0)
        return -1;
    // Takes the first item that ends beyond the pixel, so a zero-size item never wins: with ends
    // 5, 5, 10, pixel 5 belongs to item 2.
    for (int i = 0; i < axis.count(); ++i)
        if (position < axis.itemPosition(i + 1))
            return i;
    // A pixel at or past the last end gives the count, one more than the last valid index.
    return axis.count();
}

// A failed ASSERT leaves this helper only, not the test that called it, so callers in a loop go on
// with their next axis; their SCOPED_TRACE tells which one failed.
void expectGridAxisMatchesScan(const ulvo::gui::GridAxis& axis, bool fixed)
{
    const int total = axis.totalSize();
    // Starts before pixel 0 and runs past the total, so both out-of-range answers, -1 and the
    // count, are compared too.
    for (int p = -3; p < total + 4; ++p)
    {
        const int index = gridAxisScanIndex(axis, p);
        ASSERT_EQ(axis.indexAt(p), index) << "pixel " << p;
        if (index < 0 || index >= axis.count())
            continue;
        const int end = axis.itemPosition(index + 1);
        ASSERT_EQ(axis.nearestLine(p), end) << "pixel " << p;
        ASSERT_EQ(axis.distanceToNearestLine(p), end - p) << "pixel " << p;
        // On a fixed axis the line is the first pixel of an item; on the others it is the last
        // lineWidth pixels. With an end at 120 and a line width of 1, that is pixel 119 alone, and
        // a width of 0 leaves no pixel on the line.
        const bool onLine = fixed ? p == axis.itemPosition(index) : p >= end - axis.lineWidth();
        ASSERT_EQ(axis.isOnLine(p), onLine) << "pixel " << p;
        if (!fixed)
        {
            // The offset is signed and negative inside an item, the opposite of
            // distanceToNearestLine.
            ASSERT_EQ(axis.offsetToLine(p), p - end) << "pixel " << p;
        }
    }
}

TEST(GridAxis, FixedAxisGeometry)
{
    ulvo::gui::GridAxisFixed axis;
    axis.setCount(3);
    EXPECT_EQ(gridAxisEnds(axis), (std::vector<int>{16, 32, 48}));
    EXPECT_EQ(axis.totalSize(), 48);
    EXPECT_EQ(axis.indexAt(47), 2);
    EXPECT_EQ(axis.indexAt(48), 3);
    EXPECT_EQ(axis.indexAt(-1), -1);
    EXPECT_TRUE(axis.isOnLine(16));
    EXPECT_FALSE(axis.isOnLine(17));

    axis.setSize(16.5f);
    // The fraction is kept until the position is computed: 3 * 16.5 = 49.5 becomes 49, while
    // dropping it from the size first would give 48.
    EXPECT_EQ(axis.itemPosition(3), 49);
    // An item's size is the distance between its whole-pixel ends, here 33 - 16 = 17, not the 16.5
    // that was set.
    EXPECT_FLOAT_EQ(axis.itemSize(1), 17.0f);

    // Sizing one item sizes them all on a fixed axis, and 4 is raised to the default minimum of
    // 10.
    axis.setItemSize(0, 4.0f);
    EXPECT_FLOAT_EQ(axis.size(), 10.0f);
}

TEST(GridAxis, FixedAxisStretchesToTheAvailableLength)
{
    ulvo::gui::GridAxisFixed axis;
    axis.setFitToLength(true);
    axis.setMinimumLength(100);
    axis.setAvailableLength(50);
    EXPECT_FLOAT_EQ(axis.size(), 16.0f) << "no rows, nothing changes";
    axis.setCount(4);
    axis.setAvailableLength(50);
    // The available 50 is first raised to the minimum length of 100, then shared by 4 rows.
    EXPECT_FLOAT_EQ(axis.size(), 25.0f);
    axis.setAvailableLength(300);
    EXPECT_FLOAT_EQ(axis.size(), 75.0f);
    axis.setMaximumLength(200);
    axis.setAvailableLength(300);
    // The maximum caps 300 at 200, so each of the 4 rows gets 50.
    EXPECT_FLOAT_EQ(axis.size(), 50.0f);
}

// A size of zero, NaN or below the minimum used to reach the divisions of the lookups.
TEST(GridAxis, FixedAxisNeverHoldsASizeBelowItsMinimum)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const float size : {0.0f, -5.0f, nan, inf, 3.0f})
    {
        ulvo::gui::GridAxisFixed axis;
        axis.setCount(100);
        axis.setSize(size);
        EXPECT_FLOAT_EQ(axis.size(), 10.0f) << size;
        axis.setDefaultSize(size);
        EXPECT_FLOAT_EQ(axis.size(), 10.0f) << size;
        // Converting NaN or infinity to int is undefined in C++, so those two are passed as 0.
        const int sizes[] = {static_cast<int>(std::isfinite(size) ? size : 0)};
        axis.setSizes(sizes, 1);
        EXPECT_FLOAT_EQ(axis.size(), 10.0f) << size;
        EXPECT_EQ(axis.indexAt(995), 99);
    }

    ulvo::gui::GridAxisFixed stretched;
    stretched.setCount(1000);
    stretched.setFitToLength(true);
    stretched.setAvailableLength(10);
    // An even share would be 10 / 1000 = 0.01 pixels, so the minimum size wins over fitting the
    // length.
    EXPECT_FLOAT_EQ(stretched.size(), 10.0f);

    for (const float minimum : {0.0f, -1.0f, nan})
    {
        ulvo::gui::GridAxisFixed axis;
        axis.setMinimumSize(minimum);
        // A minimum of zero, below zero or NaN is not taken over. The test asks just for a
        // positive value, which is why the lookup below is compared with the scan and not with a
        // number.
        EXPECT_GT(axis.minimumSize(), 0.0f);
        axis.setCount(10);
        axis.setSize(0.0f);
        EXPECT_GT(axis.size(), 0.0f);
        EXPECT_EQ(axis.indexAt(5), gridAxisScanIndex(axis, 5));
    }

    ulvo::gui::GridAxisFixed raised;
    raised.setMinimumSize(20.0f);
    // Raising the minimum above the default size of 16 lifts the current size at once, without a
    // call to setSize.
    EXPECT_FLOAT_EQ(raised.size(), 20.0f);
}

TEST(GridAxis, FixedAxisLookupsMatchTheItemExtents)
{
    // Fractional sizes are where a plain division goes wrong: at 10.3, item 1 starts at pixel 10,
    // yet 10 / 10.3 is below 1 and would give item 0.
    for (const float size : {16.0f, 16.5f, 10.3f, 33.7f})
    {
        ulvo::gui::GridAxisFixed axis;
        axis.setCount(25);
        axis.setSize(size);
        SCOPED_TRACE(size);
        expectGridAxisMatchesScan(axis, true);
    }
}

TEST(GridAxis, VariableAxisGeometry)
{
    ulvo::gui::GridAxisVariable axis;
    axis.setCount(3);
    EXPECT_EQ(gridAxisEnds(axis), (std::vector<int>{120, 240, 360}));
    EXPECT_TRUE(axis.setItemSize(0, 50.0f));
    // Resizing item 0 from 120 to 50 moves the later ends by the same 70 pixels, so the other
    // widths stay as they were.
    EXPECT_EQ(gridAxisEnds(axis), (std::vector<int>{50, 170, 290}));
    axis.setCount(1);
    EXPECT_EQ(axis.totalSize(), 50);
    // Items dropped by a smaller count get their former widths back when the count grows again.
    axis.setCount(3);
    EXPECT_EQ(gridAxisEnds(axis), (std::vector<int>{50, 170, 290}));
    EXPECT_FALSE(axis.setItemSize(3, 10.0f));
    EXPECT_FALSE(axis.setItemSize(-1, 10.0f));

    // Gives all three items 120 again, item 0 included, which the checks below rely on.
    axis.setSize(120.0f);
    axis.setLineWidth(1);
    EXPECT_EQ(axis.offsetToLine(100), -20);
    EXPECT_EQ(axis.nearestLine(100), 120);
    EXPECT_TRUE(axis.isOnLine(119));
    EXPECT_FALSE(axis.isOnLine(118));
    // Past the last end the offset is measured from that end: 400 - 360 = 40.
    EXPECT_EQ(axis.offsetToLine(400), 40);
    // The stored value of a variable axis is the end of the item, not its width.
    EXPECT_FLOAT_EQ(axis.storedValue(1), 240.0f);

    EXPECT_FALSE(axis.isResizable(0)) << "new items are not resizable";
    axis.setResizable(0, true);
    EXPECT_TRUE(axis.isResizable(0));
    EXPECT_FALSE(axis.isResizable(7));
    EXPECT_EQ(axis.minimumLength(), -1);
}

// A channel list reopened before its log's layer column exists: the names take their stored
// width while the value column is out, and the column that comes back keeps its own width.
TEST(GridAxis, VariableAxisItemsThatComeBackKeepTheirWidths)
{
    ulvo::gui::GridAxisVariable axis;
    axis.setCount(3);
    axis.setCount(1);
    EXPECT_TRUE(axis.setItemSize(0, 190.0f));
    axis.setCount(3);
    // The ends of the dropped items must move along with item 0. If item 1 kept its old end of
    // 240, it would come back 50 wide and not 120.
    EXPECT_EQ(gridAxisEnds(axis), (std::vector<int>{190, 310, 430}));

    axis.setCount(1);
    const int sizes[] = {300};
    axis.setSizes(sizes, 1);
    axis.setSize(250.0f);
    axis.setCount(2);
    // Item 1 returns with 120, as 370 - 250 shows: setSize reached just the one item counted at
    // that time.
    EXPECT_EQ(gridAxisEnds(axis), (std::vector<int>{250, 370})) << "never a negative width";
}

TEST(GridAxis, VariableAxisRelativeAndAbsoluteSizes)
{
    ulvo::gui::GridAxisVariableResize axis;
    axis.setCount(2);
    const float relative[] = {0.25f, 0.75f, 5.0f};
    EXPECT_TRUE(axis.setRelativeSizes(relative, 3));
    // The values are fractions of a length of 200, giving widths 50 and 150; the third has no item
    // and is ignored.
    EXPECT_EQ(gridAxisEnds(axis), (std::vector<int>{50, 200}));
    EXPECT_FLOAT_EQ(axis.relativeSize(0), 0.25f);
    const int sizes[] = {30};
    EXPECT_TRUE(axis.setSizes(sizes, 1));
    // Just the end of item 0 moves. Item 1 keeps its end at 200 and so grows from 150 to 170.
    EXPECT_EQ(gridAxisEnds(axis), (std::vector<int>{30, 200}));
    EXPECT_TRUE(axis.isResizable(99));

    ulvo::gui::GridAxisVariableResize empty;
    EXPECT_EQ(empty.indexAt(0), 0);
    EXPECT_EQ(empty.offsetToLine(7), 7);
    EXPECT_FLOAT_EQ(empty.relativeSize(0), 0.0f);
}

TEST(GridAxis, VariableAxisLookupsMatchTheItemExtents)
{
    // A fixed seed repeats the same rounds on each run, and taking remainders avoids the standard
    // distributions, whose results differ between libraries.
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round)
    {
        ulvo::gui::GridAxisVariable axis;
        const int count = static_cast<int>(random() % 30);
        axis.setCount(count);
        std::vector<int> sizes(static_cast<std::size_t>(count));
        for (int& size : sizes)
            size = static_cast<int>(random() % 25); // zero-size items among them
        axis.setSizes(sizes.data(), sizes.size());
        axis.setLineWidth(static_cast<int>(random() % 3));
        SCOPED_TRACE(round);
        expectGridAxisMatchesScan(axis, false);
    }
}

// Negative sizes from a caller leave the ends out of order; lookups still scan as before.
TEST(GridAxis, VariableAxisWithEndsOutOfOrder)
{
    ulvo::gui::GridAxisVariableResize axis;
    axis.setCount(3);
    const int sizes[] = {50, -30, 100};
    axis.setSizes(sizes, 3);
    EXPECT_EQ(gridAxisEnds(axis), (std::vector<int>{50, 20, 120}));
    // With ends 50, 20, 120 the first end beyond pixel 30 is that of item 0. A binary search needs
    // sorted ends and could not be relied on here.
    EXPECT_EQ(axis.indexAt(30), 0);
    EXPECT_EQ(axis.indexAt(60), 2);
    EXPECT_EQ(axis.indexAt(120), 3);
}

TEST(GridAxis, AutoAxisSharesTheLengthByWeight)
{
    ulvo::gui::GridAxisAutoVariable axis;
    axis.setAvailableLength(300);
    axis.setCount(3);
    EXPECT_EQ(gridAxisEnds(axis), (std::vector<int>{100, 200, 300}));
    EXPECT_EQ(axis.itemPosition(0), 0);
    EXPECT_EQ(axis.totalSize(), 300);

    EXPECT_TRUE(axis.setItemSize(0, 150.0f));
    // Item 0 takes its 50 extra pixels from item 1, so item 2 still starts at 200. One weight unit
    // is 100 pixels here, hence the weights 1.5 and 0.5.
    EXPECT_EQ(gridAxisEnds(axis), (std::vector<int>{150, 200, 300}));
    EXPECT_NEAR(axis.storedValue(0), 1.5f, 1e-6);
    EXPECT_NEAR(axis.storedValue(1), 0.5f, 1e-6);

    ulvo::gui::GridAxisAutoVariable keeps;
    keeps.setAvailableLength(300);
    keeps.setCount(3);
    EXPECT_TRUE(keeps.setItemSize(0, 290.0f));
    // 290 pixels would need a weight of 2.9, but items 0 and 1 hold 2.0 together and item 1 keeps
    // 0.1, its 10 pixels, which leaves 1.9.
    EXPECT_NEAR(keeps.storedValue(0), 1.9f, 1e-6);
    EXPECT_NEAR(keeps.storedValue(1), 0.1f, 1e-6) << "the next item keeps its minimum";
    EXPECT_NEAR(keeps.storedValue(2), 1.0f, 1e-6);
    EXPECT_FALSE(keeps.setItemSize(2, 50.0f)) << "the last item cannot be resized";
    EXPECT_FALSE(keeps.setItemSize(0, std::numeric_limits<float>::quiet_NaN()));

    ulvo::gui::GridAxisAutoVariable empty;
    empty.setAvailableLength(300);
    // Without items the total is still the available length, although positions stay at 0.
    EXPECT_EQ(empty.totalSize(), 300);
    EXPECT_EQ(empty.itemPosition(2), 0);
    EXPECT_EQ(empty.offsetToLine(42), 42);
    EXPECT_EQ(empty.indexAt(0), 0);
}

TEST(GridAxis, AutoAxisKeepsWeightsOfDroppedItems)
{
    ulvo::gui::GridAxisAutoVariable axis;
    axis.setAvailableLength(400);
    axis.setCount(4);
    const int weights[] = {1, 2, 3, 4};
    axis.setSizes(weights, 4);
    axis.setCount(2);
    // The two remaining weights, 1 and 2, share the whole 400: 400 / 3 is cut to 133.
    EXPECT_EQ(gridAxisEnds(axis), (std::vector<int>{133, 400}));
    axis.setCount(4);
    EXPECT_EQ(gridAxisEnds(axis), (std::vector<int>{40, 120, 240, 400}));

    // Setting fewer weights than items still sums every item's weight.
    const float first[] = {2.0f};
    axis.setRelativeSizes(first, 1);
    EXPECT_EQ(axis.totalSize(), axis.itemPosition(4));
    // Items 1 to 3 keep 2, 3 and 4, so the sum is 2 + 2 + 3 + 4 = 11.
    EXPECT_NEAR(axis.relativeSize(0), 2.0f / 11.0f, 1e-6);
}

TEST(GridAxis, AutoAxisLookupsMatchTheItemExtents)
{
    std::mt19937 random(11);
    for (int round = 0; round < 40; ++round)
    {
        ulvo::gui::GridAxisAutoVariable axis;
        // The length can be 0 and so can the count below. An axis without items still reports its
        // length as total, so the helper then expects index 0 for the pixels from 0 on.
        axis.setAvailableLength(static_cast<int>(random() % 500));
        const int count = static_cast<int>(random() % 12);
        axis.setCount(count);
        std::vector<float> weights(static_cast<std::size_t>(count));
        for (float& weight : weights)
            weight = static_cast<float>(random() % 7) / 3.0f; // zero weights among them
        axis.setRelativeSizes(weights.data(), weights.size());
        axis.setLineWidth(static_cast<int>(random() % 3));
        SCOPED_TRACE(round);
        expectGridAxisMatchesScan(axis, false);
    }
}

TEST(GridAxis, NearestLineGrabsTheLineAtTheEndOfTheItem)
{
    std::vector<std::unique_ptr<ulvo::gui::GridAxis>> axes;
    axes.push_back(std::make_unique<ulvo::gui::GridAxisFixed>());
    axes.push_back(std::make_unique<ulvo::gui::GridAxisVariable>());
    for (const auto& axis : axes)
    {
        axis->setCount(3);
        axis->setSize(20.0f);
        // Just before and just after the line between items 0 and 1.
        EXPECT_EQ(axis->nearestLine(18), 20);
        // Pixel 21 is closer to 20, but it lies in item 1, and the line of an item is the one at
        // its end.
        EXPECT_EQ(axis->nearestLine(21), 40);
        EXPECT_EQ(axis->nearestLine(-4), 0);
        EXPECT_EQ(axis->nearestLine(61), 60) << "past the end the last line is nearest";
    }
}

} // namespace
