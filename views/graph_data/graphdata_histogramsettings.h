#pragma once
// What one histogram computation needs: the plot size, the X axis and its bins, the bar colours,
// the time window, the y scaling and the conditions. The panel builds one on every change.
#include "graphdata_xyplotaxis.h"

#include "log_file.h"
#include "log_rangevariant.h"
#include "views_channelcondition.h"

#include <cstdint>
#include <vector>

namespace ryn
{

struct HistogramSettings
{
    static constexpr std::uint64_t kMaxBinCount = 4096;
    static constexpr std::size_t kMaxManualBins = 65536;

    int plotWidth = 0;
    int plotHeight = 0;
    XYPlotAxis xAxis;
    std::uint64_t bin_count = 10;
    std::uint32_t barFillColour = 0xff000000;
    std::uint32_t barOutlineColour = 0xff000000;
    TRange<TimeValue> dataRange;
    LayerOffsets mainLayerAlignment;
    bool yAutoScale = false;
    ValueRange yRange{0.0, 100.0};
    ChannelConditionPair conditions;
    std::vector<double> binEdges;
};

// bin_count + 1 edges evenly over the range; none for a count of 0.
std::vector<double> evenBinEdges(const ValueRange& range, std::uint64_t count);
// Finite values only, ascending, at most kMaxManualBins: a NaN edge would break the search.
std::vector<double> cleanManualBins(std::vector<double> bins);

} // namespace ryn
