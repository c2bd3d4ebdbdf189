// Rows kept as pieces come back pixel for pixel, whatever mix of runs, pixels as in the row above
// and single pixels they hold.
#include "tracegraph_pixelruns.h"

#include "jobs_on_threads.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace
{

// Pieces of (length, colour); a colour of 0 gives pixels that each differ from their neighbours.
using Pieces = std::vector<std::pair<int, std::uint32_t>>;

std::vector<std::uint32_t> rowOf(const Pieces& pieces)
{
    std::vector<std::uint32_t> row;
    for (const auto& [length, colour] : pieces)
        for (int i = 0; i < length; ++i)
            row.push_back(colour != 0 ? colour : 0x100000u + static_cast<std::uint32_t>(row.size()));
    return row;
}

TEST(PixelRuns, RowsComeBackAsKept)
{
    const std::vector<Pieces> rows = {
        {{40, 0xffffff}},
        {{1, 0x123456}, {39, 0}},
        {{7, 0xaa}, {8, 0xbb}, {7, 0xcc}, {1, 0}, {9, 0xdd}, {8, 0xee}},
        {{3, 0}, {30, 0xff0000}, {7, 0x00ff00}},
        {{39, 0x0000ff}, {1, 0}},
        {{20, 0x111111}, {20, 0x111111}},
    };
    constexpr int kWidth = 40;
    // Rows padded past the width, as an image's are.
    constexpr int kStride = kWidth + 5;
    std::vector<std::uint32_t> image(rows.size() * kStride, 0xdeadbeef);
    for (std::size_t y = 0; y < rows.size(); ++y)
    {
        const std::vector<std::uint32_t> row = rowOf(rows[y]);
        ASSERT_EQ(row.size(), static_cast<std::size_t>(kWidth)) << y;
        std::memcpy(image.data() + y * kStride, row.data(), row.size() * sizeof(std::uint32_t));
    }
    ryn::PixelRuns runs;
    runs.keep(reinterpret_cast<const unsigned char*>(image.data()), kStride * sizeof(std::uint32_t), kWidth,
              static_cast<int>(rows.size()));
    ASSERT_EQ(runs.width(), kWidth);
    ASSERT_EQ(runs.height(), static_cast<int>(rows.size()));
    std::vector<std::uint32_t> out(kWidth + 1, 0x5a5a5a5a);
    for (std::size_t y = 0; y < rows.size(); ++y)
    {
        runs.putRow(static_cast<int>(y), out.data());
        EXPECT_TRUE(std::equal(out.begin(), out.begin() + kWidth, image.begin() + y * kStride))
            << "row " << y;
        EXPECT_EQ(out[kWidth], 0x5a5a5a5au) << "row " << y << " wrote past its width";
    }
    runs.release();
    EXPECT_TRUE(runs.empty());
}

// Kept in blocks of rows on threads of their own, the rows come back as kept one after another,
// across the blocks' edges too, where a row repeats the one above it.
TEST(PixelRuns, RowsKeptInBlocksSideBySideComeBackAsKept)
{
    constexpr int kWidth = 40;
    constexpr int kHeight = 100;
    std::vector<std::uint32_t> image(static_cast<std::size_t>(kWidth * kHeight));
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            std::uint32_t& pixel = image[static_cast<std::size_t>(y * kWidth + x)];
            if (y % 5 == 0)
                pixel = 0x200000u + static_cast<std::uint32_t>(y * kWidth + x);
            else if (y % 5 == 1)
                pixel = x < 20 ? static_cast<std::uint32_t>(y) : 0xabcdefu;
            else
                pixel =
                    image[static_cast<std::size_t>((y - 1) * kWidth + x)] + (x == 7 && y % 5 == 3 ? 1 : 0);
        }
    std::size_t jobs = 0;
    const ryn::PixelRuns::RunEach onThreads =
        [&](std::size_t count, const std::function<void(std::size_t)>& job)
    {
        jobs += count;
        runJobsOnThreads(count, job);
    };
    ryn::PixelRuns runs;
    runs.keep(reinterpret_cast<const unsigned char*>(image.data()), kWidth * sizeof(std::uint32_t), kWidth,
              kHeight, onThreads);
    EXPECT_GT(jobs, 1u);
    ASSERT_EQ(runs.height(), kHeight);
    std::vector<std::uint32_t> out(kWidth);
    for (int y = 0; y < kHeight; ++y)
    {
        runs.putRow(y, out.data());
        EXPECT_TRUE(std::equal(out.begin(), out.end(), image.begin() + y * kWidth)) << "row " << y;
    }
}

} // namespace
