#pragma once
// What one trace plot asks for and answers: the view range cut into pixel columns, the channel,
// and the polyline of at most a few points per column that the lane painter draws.
#include "plot_logtracefuture.h"

#include "log_channel.h"
#include "log_file.h"
#include "log_marker.h"
#include "log_rangevariant.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace ryn
{

struct TracePoint
{
    // Bits 0-30 the column; bit 31 set when the column holds exactly one sample time.
    static constexpr std::uint32_t kSingleSample = 0x80000000u;
    static constexpr std::uint32_t kColumnMask = 0x7FFFFFFFu;

    std::uint32_t column = 0;
    // Display units; NaN is a gap. After mapping, a y pixel.
    double value = 0.0;

    std::uint32_t columnIndex() const { return column & kColumnMask; }
    bool isSingleSample() const { return (column & kSingleSample) != 0; }
};

struct TracePlotResult
{
    // A constant channel counts 1, a plot from peak data 0; at most 4294967295.
    static constexpr std::uint64_t kMaxSampleCount = 4294967295u;

    std::vector<TracePoint> points;
    std::uint64_t sampleCount = 0;
    // The log could not be read; the plot is empty and the trace asks again on its next change.
    bool failed = false;

    void clear()
    {
        points.clear();
        sampleCount = 0;
        failed = false;
    }
};

// The inputs of the time-segment step and of the plot itself.
struct TracePlotRequest
{
    std::uint64_t columns = 0;
    RangeVariant range;
    std::int64_t lapShift = 0;
    std::int64_t lapStart = 0;
    std::int64_t userTimeOffset = 0;
    double userDistanceOffset = 0.0;
    // columns + 1 times; column i covers [boundaries[i], boundaries[i + 1]).
    std::vector<std::int64_t> boundaries;
    LogChannelPtr channel;
    LogFilePtr logFile;
    bool peakData = true;
    // The channel's definition and data as the requester saw them: equal requests share a plot.
    std::uint64_t definitionRevision = 0;
    std::uint64_t dataRevision = 0;
    LogTraceFuturePtr future;
    TracePlotResult result;
};

struct MarkerPlotRequest
{
    std::uint64_t columns = 0;
    RangeVariant range;
    std::int64_t lapShift = 0;
    std::int64_t lapStart = 0;
    std::int64_t userTimeOffset = 0;
    double userDistanceOffset = 0.0;
    std::vector<std::int64_t> boundaries;
    LogFilePtr logFile;
    LogTraceFuturePtr future;
    // Copies with workingInteger = the column (-1 before the view, columns after it) and
    // workingReal = the distance from the lap start.
    std::deque<Marker> markers;
};

} // namespace ryn
