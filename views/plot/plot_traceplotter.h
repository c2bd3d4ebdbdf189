#pragma once
// Reduces one channel over a view range to its lowest and highest value per pixel column, in
// the order they occur: gaps before the channel starts, a mark on columns that hold exactly one
// sample, interpolated values in columns that hold none, and a pass over the channel's envelope
// instead of its samples when every column covers at least one bucket. Reads through one
// sample reader in blocks of 2048 and copies no samples. One plot at a time, on one thread.
#include "plot_traceplot.h"

#include "log_channelsamplereader.h"

#include <chrono>
#include <cstdint>
#include <vector>

namespace ryn
{

class TaskProgress;

// What a running plot asks of its owner between samples, buckets and columns.
class TracePlotControl
{
public:
    using Clock = std::chrono::steady_clock;

    virtual ~TracePlotControl() = default;
    // Cancelled or stopping: the plot is abandoned.
    virtual bool shouldStop() = 0;
    // The points so far, at most once a second on long sample passes.
    virtual void publishPartial(const TracePoint* points, std::size_t count, std::uint64_t sampleCount) = 0;
    virtual Clock::time_point now() { return Clock::now(); }
};

class TracePlotter
{
public:
    static constexpr std::uint64_t kBlockSize = 2048;
    static constexpr std::size_t kPeakWindow = 1024;
    static constexpr std::uint64_t kPointsPerColumn = 5;

    TracePlotter();

    // False for a request without channel or boundaries and for an abandoned plot; the points
    // are then empty. A LogFileAccessException from the channel passes through.
    bool plot(const TracePlotRequest& request, TracePlotControl& control);
    // The points written, cut to their count, into `points` (exchanged, not copied).
    void takePoints(std::vector<TracePoint>& points);
    std::uint64_t sampleCount() const { return m_sampleCount; }
    std::size_t pointCount() const { return m_count; }
    const TracePoint* points() const { return m_points.data(); }

private:
    struct Transform
    {
        double multiplier = 1.0;
        double offset = 0.0;
        double apply(double x) const { return multiplier * x + offset; }
    };

    bool write(std::uint32_t column, double value)
    {
        if (m_count >= m_points.size())
            return false;
        m_points[m_count++] = TracePoint{column, value};
        return true;
    }
    bool plotConstant(std::uint64_t columns, TracePlotControl& control);
    // While a limits pass computes the envelope of a channel long enough to be drawn from one,
    // waits for it instead of plotting every sample for a plot the envelope's would replace;
    // false when stopped meanwhile.
    static bool awaitEnvelope(const TracePlotRequest& request, TracePlotControl& control);
    // Answers whether it plotted; sets `abandoned` when stopped part way.
    bool plotPeaks(const TracePlotRequest& request, std::uint64_t columns, const Transform& transform,
                   TracePlotControl& control, TaskProgress& task, bool& abandoned);
    // Steps through the samples before the column's end; false when stopped.
    bool walkColumn(std::int64_t columnEnd, std::int64_t firstTime, TracePlotControl& control, double& low,
                    double& high, double& last, std::uint64_t& repeated, bool& changed, bool& exhausted);
    bool plotSamples(const TracePlotRequest& request, std::uint64_t columns, const Transform& transform,
                     TracePlotControl& control, TaskProgress& task);
    // How many samples after the current one lie in its block and before `columnEnd`, counting
    // those at `firstTime` into `same`; `values` then points at their values through the
    // reader's transform, in the block itself when that is the identity.
    std::uint64_t blockRun(std::int64_t columnEnd, std::int64_t time, std::int64_t firstTime,
                           std::uint64_t& same, const double*& values);
    // Widens low and high over the buckets after `current` before `end`, leaving `current` on the
    // last of them; sets `endOfPeaks` when the envelope ends first. False when stopped meanwhile.
    bool widenColumn(std::uint64_t end, TracePlotControl& control, std::uint64_t& current, double& low,
                     double& high, unsigned& steps, bool& endOfPeaks);
    // The envelope entry of a bucket, refilling the window from it; false past the end.
    bool peakEntry(std::uint64_t bucket, EnvelopeEntry& entry);

    ChannelSampleReader m_reader;
    std::vector<TracePoint> m_points;
    std::size_t m_count = 0;
    std::uint64_t m_sampleCount = 0;
    std::vector<double> m_values;
    std::vector<EnvelopeEntry> m_window;
    std::uint64_t m_windowFirst = 0;
    std::size_t m_windowCount = 0;
};

} // namespace ryn
