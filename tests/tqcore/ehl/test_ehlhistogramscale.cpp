#include "tqcore_ehlhistogramview.h"

#include <gtest/gtest.h>

namespace
{

tqcore::EHLHistogram histogramOf(std::vector<std::uint32_t> bins, double start = 1000, double width = 500)
{
    tqcore::EHLHistogram histogram;
    histogram.binStart.raw = ulvocom::Var::fromDouble(start);
    histogram.binSize.raw = ulvocom::Var::fromDouble(width);
    histogram.bins = std::move(bins);
    return histogram;
}

TEST(EhlHistogramScale, RangesRoundOutwardToSeconds)
{
    const struct
    {
        std::vector<std::uint32_t> bins;
        std::uint64_t lower, upper;
    } cases[] = {
        {{}, 0, 2000},
        {{5000, 5000, 5000}, 4000, 7000},
        {{0, 12345}, 0, 14000},
        {{4294967295u}, 4294967000u, 4294969000u},
    };
    for (const auto& c : cases)
    {
        const auto scale = tqcore::EHLHistogramScale::of(histogramOf(c.bins));
        EXPECT_EQ(scale.lowerMs, c.lower);
        EXPECT_EQ(scale.upperMs, c.upper);
        EXPECT_EQ(scale.heights.size(), c.bins.size());
    }
    const auto equal = tqcore::EHLHistogramScale::of(histogramOf({5000, 5000}));
    EXPECT_DOUBLE_EQ(equal.heights[0], 1.0 / 3);
}

TEST(EhlHistogramScale, XRangeIncreasesWhateverTheWidthsSign)
{
    const auto up = tqcore::EHLHistogramScale::of(histogramOf({1, 2, 3, 4}));
    EXPECT_DOUBLE_EQ(up.xLower, 1000);
    EXPECT_DOUBLE_EQ(up.xUpper, 3000);
    const auto down = tqcore::EHLHistogramScale::of(histogramOf({1, 2}, 100, -10));
    EXPECT_DOUBLE_EQ(down.xLower, 80);
    EXPECT_DOUBLE_EQ(down.xUpper, 100);
}

TEST(EhlHistogramScale, TickLabelsAndPlotArea)
{
    EXPECT_EQ(tqcore::ehlBinTickLabel(0, 3, 1000, 500), "< 1000");
    EXPECT_EQ(tqcore::ehlBinTickLabel(1, 3, 1000, 500), "1500");
    EXPECT_EQ(tqcore::ehlBinTickLabel(2, 3, 1000, 500), "2000 >");
    EXPECT_EQ(tqcore::ehlBinTickLabel(0, 1, 60, 5), "< 60");
    EXPECT_EQ(tqcore::ehlBinTickLabel(1, 3, 0.125, 0.25), "0.38");
    EXPECT_EQ(tqcore::ehlPlotArea(wxRect(0, 0, 400, 300), 5, 12, 40), wxRect(67, 5, 313, 256));
    EXPECT_EQ(tqcore::ehlPlotArea(wxRect(0, 0, 10, 10), 5, 12, 40).GetWidth(), 0);
}

} // namespace
