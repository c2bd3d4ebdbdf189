/*
 * Builds bin edges for the histogram, either evenly from a range or by tidying a manual list, in
 * both cases with a bounded count.
 */
#include "graphdata_histogramsettings.h"

#include <algorithm>
#include <cmath>

namespace ryn
{

std::vector<double> evenBinEdges(const ValueRange& range, std::uint64_t count)
{
    std::vector<double> edges;
    if (count == 0)
        return edges;
    count = std::min(count, HistogramSettings::kMaxBinCount);
    edges.reserve(count + 1);
    // Range 0 to 100 with a count of 4 gives 0, 25, 50, 75, 100.
    for (std::uint64_t i = 0; i <= count; ++i)
        edges.push_back(range.minimum + (double(i) / double(count)) * (range.maximum - range.minimum));
    return edges;
}

std::vector<double> cleanManualBins(std::vector<double> bins)
{
    bins.erase(std::remove_if(bins.begin(), bins.end(), [](double v) { return !std::isfinite(v); }),
               bins.end());
    std::sort(bins.begin(), bins.end());
    // Cut after sorting, so the highest edges are the ones dropped. Repeated edges stay and make
    // bins of zero width.
    if (bins.size() > HistogramSettings::kMaxManualBins)
        bins.resize(HistogramSettings::kMaxManualBins);
    return bins;
}

} // namespace ryn
