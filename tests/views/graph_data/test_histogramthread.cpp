/*
 * Checks histogram binning, edge cleaning and bar painting, first as plain functions and then
 * through the worker that draws a picture from a log. Counts are compared with numpy, and painted
 * bars with a second painter written here pixel by pixel. The worker test opens a fake log, makes
 * it the main layer, requests a plot and pumps the project until the worker is idle and hands over
 * its picture.
 */
#include "graphdata_histogramthread.h"

#include "python_oracle.h"
#include "test_log_context.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

namespace
{

using ryn::HistogramSettings;
using ryn::HistogramThread;
using ryn::PlotImage;
using ryn::ValueRange;

TEST(HistogramBins, CountsMatchSearchsortedWithUpperEdgesInAndTheLowestOut)
{
    ASSERT_TRUE(ryn::testing::pythonOracleAvailable())
        << "numpy is not installed (scripts/install-deps.sh installs it)";
    std::mt19937 random(11);
    std::uniform_real_distribution<double> spread(-3.0, 13.0);
    // The repeated 2.5 makes bin 2 a bin of no width, and the random values from -3 to 13 run past
    // both ends, so values outside every bin are covered too.
    const std::vector<double> edges{0, 1, 2.5, 2.5, 4, 7, 10};
    std::vector<double> values;
    for (int i = 0; i < 2000; ++i)
        values.push_back(spread(random));
    // Values on every edge, and NaN.
    values.insert(values.end(), edges.begin(), edges.end());
    values.push_back(std::nan(""));
    // Seven edges bound six bins. countIntoBins adds to these counts on each call, so they must
    // start at zero.
    std::vector<std::uint64_t> counts(edges.size() - 1, 0);
    for (double v : values)
        ryn::countIntoBins(edges, v, counts);
    // The edges go in the first input line and the values in the second.
    const std::vector<double> expected = ryn::testing::pythonOracleNumbers(ryn::testing::runPythonOracle(
        "views/graph_data_oracle.py", "bins",
        ryn::testing::pythonOracleLine(edges) + ryn::testing::pythonOracleLine(values)));
    ASSERT_EQ(expected.size(), counts.size());
    for (std::size_t i = 0; i < counts.size(); ++i)
        EXPECT_EQ(double(counts[i]), expected[i]) << "bin " << i;
    // With upper edges included, a value of exactly 2.5 belongs to bin 1, from 1 to 2.5, which
    // leaves nothing for the bin from 2.5 to 2.5.
    EXPECT_EQ(counts[2], 0u) << "a zero-width bin stays empty";
}

TEST(HistogramBins, ManualBinsLoseNonFiniteEdgesAndAreSortedAndCapped)
{
    EXPECT_EQ(ryn::cleanManualBins({5, std::nan(""), 1, INFINITY, -2}), std::vector<double>({-2, 1, 5}));
    EXPECT_EQ(ryn::cleanManualBins(std::vector<double>(70000, 1.0)).size(),
              HistogramSettings::kMaxManualBins);
    // Asking for no bins gives no edges at all, while four bins over 0 to 100 give five edges, 25
    // apart.
    EXPECT_TRUE(ryn::evenBinEdges({0, 1}, 0).empty());
    EXPECT_EQ(ryn::evenBinEdges({0, 100}, 4), std::vector<double>({0, 25, 50, 75, 100}));
}

// The bars of the Part's rules, painted pixel by pixel here with the same truncations.
PlotImage expectedBars(const std::vector<double>& edges, const std::vector<double>& percents, ValueRange y,
                       int w, int h, std::uint32_t fill, std::uint32_t outline)
{
    // Row 0 is the top. Heights scale by h but start from row h - 1, so a bar at the range's
    // maximum ends just above the image: with h = 25 and 50 % of a range 0 to 50, top is int(24 -
    // 25) = -1 and its upper line is not drawn.
    PlotImage image;
    image.reset(w, h);
    const auto put = [&](int px, int py, std::uint32_t c)
    {
        std::uint8_t* p = image.row(py) + px * 4;
        for (int k = 0; k < 4; ++k)
            p[k] = (c >> (8 * k)) & 0xff;
    };
    const int bottom = h - 1;
    for (std::size_t i = 0; i + 1 < edges.size(); ++i)
    {
        const int top = int(bottom - (percents[i] - y.minimum) / (y.maximum - y.minimum) * h);
        // For edges 0, 1, 3 and w = 40 the first bar runs from column 0 to int(13.33) = 13 and the
        // second from 13 to 40. Column 40 lies outside, so the last bar has no right line.
        const int left = int((edges[i] - edges.front()) / (edges.back() - edges.front()) * w);
        const int right = int((edges[i + 1] - edges.front()) / (edges.back() - edges.front()) * w);
        // A share below the range's minimum puts top under bottom, so the two are ordered before
        // the loops.
        const int r0 = std::min(top, bottom), r1 = std::max(top, bottom);
        // The fill leaves out the lower row and the right column, and the outline includes them.
        // Fill has to come first within each bar: the next bar's fill starts on the shared column
        // and covers the line there, and its own left line then restores it.
        for (int py = std::max(r0, 0); py < std::min(r1, h); ++py)
            for (int px = std::max(left, 0); px < std::min(right, w); ++px)
                put(px, py, fill);
        for (int px = std::max(left, 0); px <= std::min(right, w - 1); ++px)
            for (int py : {r0, r1})
                if (py >= 0 && py < h)
                    put(px, py, outline);
        for (int py = std::max(r0, 0); py <= std::min(r1, h - 1); ++py)
            for (int px : {left, right})
                if (px >= 0 && px < w)
                    put(px, py, outline);
    }
    return image;
}

TEST(HistogramPaint, SharesForUnequalWidthsTheAutomaticTopAndTheExactBars)
{
    HistogramSettings settings;
    settings.barFillColour = ryn::packRgba(10, 20, 30);
    settings.barOutlineColour = ryn::packRgba(200, 0, 0);
    settings.yAutoScale = true;
    PlotImage image;
    image.reset(40, 25);
    // Neither value can come from the automatic range expected below, so a range left unwritten
    // would show.
    ValueRange y{-1, -1};
    // Edges 0, 1, 3 with counts 1 and 2: densities 1 and 1, both 50 %.
    ASSERT_TRUE(ryn::paintHistogram({0, 1, 3}, {1, 2}, settings, image, y));
    EXPECT_EQ(y, ValueRange({0, 50}));
    const PlotImage want =
        expectedBars({0, 1, 3}, {50, 50}, y, 40, 25, settings.barFillColour, settings.barOutlineColour);
    EXPECT_EQ(image.rgba, want.rgba);

    // The peak shares are 100, 99.9, 99.95 and 70 %. The near-full ones round up to 100, and 70
    // stays 70 without extra headroom.
    const struct
    {
        std::vector<std::uint64_t> counts;
        double top;
    } tops[] = {{{1, 0}, 100}, {{1, 999}, 100}, {{1, 1999}, 100}, {{3, 7}, 70}};
    for (const auto& row : tops)
    {
        ASSERT_TRUE(ryn::paintHistogram({0, 1, 2}, row.counts, settings, image, y));
        EXPECT_EQ(y.maximum, row.top) << row.counts[0];
    }
    // Peak share 0.1 %: one bin in a thousand equal ones.
    std::vector<double> many;
    for (int i = 0; i <= 1000; ++i)
        many.push_back(i);
    // A thousand bins need 1001 edges, hence the loop's inclusive end.
    ASSERT_TRUE(ryn::paintHistogram(many, std::vector<std::uint64_t>(1000, 1), settings, image, y));
    EXPECT_EQ(y.maximum, 5);

    y = {1, 2};
    EXPECT_FALSE(ryn::paintHistogram({0, 1}, {0}, settings, image, y)) << "nothing counted";
    EXPECT_EQ(y, ValueRange({1, 2})) << "the range stays";
    // A fixed range from 20 to 20 would divide by zero when scaled. The call still succeeds, and
    // since this image held bars from earlier calls, clear alpha bytes also show that old pixels
    // do not survive.
    settings.yAutoScale = false;
    settings.yRange = {20, 20};
    ASSERT_TRUE(ryn::paintHistogram({0, 1}, {4}, settings, image, y));
    for (std::size_t i = 3; i < image.rgba.size(); i += 4)
        ASSERT_EQ(image.rgba[i], 0) << "a range of no height has no bars";
}

class HistogramThreadTest : public ulvo::testing::ConsoleAppTest
{
protected:
    void SetUp() override
    {
        // Seven samples, one per 1000000 time units, fill the duration exactly. The worker is
        // given the project and not the file, so the log has to be loaded and set as main layer
        // before a test requests a plot.
        ryn::testing::TestLog log;
        log.duration = 7 * 1000000;
        log.channels.push_back(
            ryn::testing::fakeFixedRateChannel(L"Speed", 1000000, {0, 5, 10, 10, 15, 20, 25}));
        ryn::LogFile* file = project.open(log);
        ASSERT_TRUE(project.awaitLoaded(file));
        project.model().getLayers().setMainLayer(file, -1);
    }
    ryn::testing::TestLogContext project;
};

// With edges 0, 10, 20 the sample 0 sits on the lowest edge and 25 lies above the last, so neither
// counts. 5, 10, 10 fall in the first bin and 15, 20 in the second: 3 of 5 and 2 of 5.
TEST_F(HistogramThreadTest, EdgesOnTheSamplesGiveSixtyAndFortyPercent)
{
    HistogramThread worker;
    HistogramSettings settings;
    settings.plotWidth = 20;
    settings.plotHeight = 10;
    settings.xAxis.channel = L"Speed";
    settings.binEdges = {0, 10, 20};
    settings.yAutoScale = true;
    settings.barFillColour = ryn::packRgba(0, 0, 255);
    worker.requestPlot(settings, project);
    PlotImage image;
    // The result is copied inside the condition, so the image is filled by the time the wait ends.
    ASSERT_TRUE(project.pumpUntil([&] { return !worker.isBusy() && worker.copyResult(image); }));
    EXPECT_EQ(worker.yRange(), ValueRange({0, 60}));
    // 60 % of 60 fills the column; 40 % of it two thirds of it.
    EXPECT_EQ(image.pixel(5, 1)[2], 255);
    // The second bar covers columns 10 to 20 and its top is int(9 - 40 / 60 * 10) = 2, so row 1 is
    // clear above it and row 5 is inside.
    EXPECT_EQ(image.pixel(15, 1)[3], 0);
    EXPECT_EQ(image.pixel(15, 5)[2], 255);
}

} // namespace
