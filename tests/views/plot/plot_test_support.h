#pragma once
// Channels of the in-memory fake source for the plotting tests: the shapes the plots must keep
// (ramps, noise, spikes, steps, NaN runs, repeated times, bursts), an envelope computed from the
// samples, a source that refuses access at one sample, and a plot control with a clock of its own.
#include "plot_traceplotter.h"

#include "fake_log_source.h"
#include "log_fileaccessexception.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace ryn::testing
{

inline constexpr std::int64_t kPlotSecond = 1000000000;
inline constexpr std::int64_t kPlotMs = 1000000;

// Refuses access to the block that holds sample `refusedIndex`.
class RefusingFakeSource : public FakeLogSource
{
public:
    explicit RefusingFakeSource(LogDataSourceHost* host = nullptr) : FakeLogSource(host) {}
    std::uint64_t readSamples(std::uint64_t channelIndex, SampleBlock& block,
                              std::uint64_t* nextIndex) override
    {
        if (refusedIndex >= block.firstIndex && refusedIndex < block.firstIndex + block.count)
            throw LogFileAccessException();
        return FakeLogSource::readSamples(channelIndex, block, nextIndex);
    }
    std::uint64_t refusedIndex = ~std::uint64_t(0);
};

// An open source holding one channel.
struct PlotChannel
{
    explicit PlotChannel(FakeChannelData data, std::int64_t duration = 0)
    {
        source = new RefusingFakeSource();
        const ulvo::String name = data.name;
        source->setDuration(duration);
        source->addChannelData(std::move(data));
        ulvo::String error;
        EXPECT_TRUE(source->open(L"fake", &error));
        channel = source->findChannel(name);
    }

    // Hold between samples, so that columns without samples carry the last value.
    PlotChannel& hold()
    {
        channel->setInterpolation(0);
        return *this;
    }

    // Buckets of `bucket` samples with their lowest and highest value.
    void setEnvelopeFromSamples(const std::vector<double>& values, std::uint64_t bucket)
    {
        ChannelEnvelope envelope;
        envelope.bucketSize = bucket;
        for (std::size_t first = 0; first < values.size(); first += bucket)
        {
            double low = values[first];
            double high = values[first];
            for (std::size_t i = first; i < std::min(values.size(), first + bucket); ++i)
            {
                low = std::fmin(low, values[i]);
                high = std::fmax(high, values[i]);
            }
            envelope.entries.push_back(EnvelopeEntry::ofBucket(low, high));
        }
        channel->setEnvelope(envelope);
    }

    ulvo::RCPtr<RefusingFakeSource> source;
    LogChannelPtr channel;
};

inline FakeChannelData timedChannel(const std::vector<std::int64_t>& times, const std::vector<double>& values)
{
    return fakeVariableRateChannel(L"Trace", times, values);
}

// Boundaries of `columns` equal steps over [start, end).
inline std::vector<std::int64_t> evenBoundaries(std::int64_t start, std::int64_t end, std::uint64_t columns)
{
    std::vector<std::int64_t> bounds(columns + 1);
    for (std::uint64_t i = 0; i <= columns; ++i)
        bounds[i] = start + static_cast<std::int64_t>(static_cast<__int128>(end - start) * i / columns);
    return bounds;
}

inline TracePlotRequest plotRequest(const LogChannelPtr& channel, std::vector<std::int64_t> bounds,
                                    bool peaks = false)
{
    TracePlotRequest request;
    request.columns = bounds.size() - 1;
    request.boundaries = std::move(bounds);
    request.channel = channel;
    request.peakData = peaks;
    return request;
}

// Never stops unless told; the clock moves by `step` on every reading.
class TestPlotControl : public TracePlotControl
{
public:
    bool shouldStop() override { return stop.load(); }
    void publishPartial(const TracePoint*, std::size_t count, std::uint64_t) override
    {
        partials.push_back(count);
    }
    Clock::time_point now() override
    {
        clock += step;
        return clock;
    }

    std::atomic<bool> stop{false};
    std::vector<std::size_t> partials;
    Clock::time_point clock{};
    Clock::duration step{};
};

// The points of a plot, taken out of the plotter.
inline std::vector<TracePoint> plotPoints(TracePlotter& plotter, const TracePlotRequest& request,
                                          TracePlotControl& control, bool* plotted = nullptr)
{
    const bool ok = plotter.plot(request, control);
    if (plotted)
        *plotted = ok;
    std::vector<TracePoint> points;
    plotter.takePoints(points);
    return points;
}

} // namespace ryn::testing
