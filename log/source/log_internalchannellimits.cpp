#include "log_internalchannel.h"

#include "log_channelinfo.h"
#include "log_channellimits.h"
#include "log_datasource.h"
#include "log_fixedrate.h"
#include "log_limitstatistics.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace ryn
{

namespace
{

// Values of each lap's start and end the decimals are looked for in: a lap's values are its first
// one and whole steps of the period from there, so the first few show every place they need.
constexpr std::uint64_t kDecimalsLookedAt = 64;

// The first sample at or after `time`; `count` when there is none.
std::uint64_t firstSampleFrom(std::int64_t time, std::int64_t period, std::uint64_t count)
{
    if (time <= 0)
        return 0;
    const auto index = static_cast<std::uint64_t>(time / period + (time % period != 0 ? 1 : 0));
    return std::min(index, count);
}

// Samples [first, end) that the reads find in one lap (-1 without laps).
struct LapRun
{
    std::uint64_t first;
    std::uint64_t end;
    int lap;
};

// As the reads take them: each sample in the last lap starting at or before it, lap 0 before the
// first lap.
std::vector<LapRun> lapRunsOf(const LogDataLapInfo* laps, std::int64_t period, std::uint64_t count)
{
    if (!laps || laps->laps.empty())
        return {{0, count, -1}};
    std::vector<LapRun> runs;
    std::uint64_t first = 0;
    const std::size_t lapCount = laps->laps.size();
    for (std::size_t lap = 0; lap < lapCount && first < count; ++lap)
    {
        const std::uint64_t end =
            lap + 1 < lapCount ? std::max(first, firstSampleFrom(laps->laps[lap + 1].start, period, count))
                               : count;
        if (end > first)
            runs.push_back({first, end, static_cast<int>(lap)});
        first = end;
    }
    return runs;
}

// The channel's values: its samples' runs in one lap and the values of each run.
struct DerivedValues
{
    std::int64_t period;
    std::vector<LapRun> runs;
    std::vector<InternalChannelFixedRate::LapRunValues> about;

    // Sample `index` of run `r`, as a read gives it; within a run the values rise or stay.
    double at(std::size_t r, std::uint64_t index) const
    {
        const InternalChannelFixedRate::LapRunValues& values = about[r];
        return values.timed
                   ? static_cast<double>(static_cast<std::int64_t>(index) * period - values.origin) / 1e9
                   : values.constant;
    }
};

// What a pass over the values would find.
LimitsResult derivedStatistics(const DerivedValues& values)
{
    LimitStatistics statistics;
    LimitsRange range{kLargestDouble, -kLargestDouble};
    for (std::size_t r = 0; r < values.runs.size(); ++r)
    {
        const LapRun& run = values.runs[r];
        const double low = values.at(r, run.first);
        const double high = values.at(r, run.end - 1);
        range = {std::min(range.first, low), std::max(range.second, high)};
        // Evenly spaced values: their mean is the middle one's and their squared deviations add up
        // to step^2 n (n^2 - 1) / 12.
        const auto n = static_cast<double>(run.end - run.first);
        const double step = values.about[r].timed ? static_cast<double>(values.period) / 1e9 : 0.0;
        statistics.merge(static_cast<std::int64_t>(run.end - run.first), low + (high - low) / 2,
                         step * step * n * (n * n - 1) / 12);
        const std::uint64_t headEnd = std::min(run.end, run.first + kDecimalsLookedAt);
        for (std::uint64_t k = run.first; k < headEnd; ++k)
            statistics.decimals.add(values.at(r, k));
        for (std::uint64_t k = std::max(headEnd, run.end - std::min(run.end, kDecimalsLookedAt)); k < run.end;
             ++k)
            statistics.decimals.add(values.at(r, k));
    }
    return {widenDegenerateRange(range), statistics.mean, statistics.deviation(),
            statistics.decimals.result()};
}

// The bucket's lowest and highest value, from the ends of the runs in it.
EnvelopeEntry derivedBucket(const DerivedValues& values, std::uint64_t first, std::uint64_t end)
{
    const std::vector<LapRun>& runs = values.runs;
    auto r = static_cast<std::size_t>(std::upper_bound(runs.begin(), runs.end(), first,
                                                       [](std::uint64_t at, const LapRun& run)
                                                       { return at < run.first; }) -
                                      runs.begin() - 1);
    double low = kLargestDouble;
    double high = -kLargestDouble;
    for (; r < runs.size() && runs[r].first < end; ++r)
    {
        low = std::min(low, values.at(r, std::max(first, runs[r].first)));
        high = std::max(high, values.at(r, std::min(end, runs[r].end) - 1));
    }
    return EnvelopeEntry::ofBucket(low, high);
}

// The envelope a pass over the `count` values would make: each bucket's lowest and highest value.
ChannelEnvelope derivedEnvelope(const DerivedValues& values, std::uint64_t count)
{
    ChannelEnvelope envelope;
    const std::uint32_t bucket = envelopeBucketSize(count);
    envelope.bucketSize = bucket;
    if (bucket == 0)
        return envelope;
    // In the order of the buckets, each written once: a run's first bucket when another run
    // ends in it, then the buckets within the run.
    std::vector<EnvelopeEntry>& entries = envelope.entries;
    entries.reserve(envelopeEntryCount(count, bucket));
    for (std::size_t r = 0; r < values.runs.size(); ++r)
    {
        const LapRun& run = values.runs[r];
        if (run.first % bucket != 0 && entries.size() == run.first / bucket)
        {
            const std::uint64_t first = run.first / bucket * bucket;
            entries.push_back(derivedBucket(values, first, std::min<std::uint64_t>(count, first + bucket)));
        }
        const std::uint64_t to = run.end / bucket;
        for (std::uint64_t b = (run.first + bucket - 1) / bucket; b < to; ++b)
            entries.push_back(
                EnvelopeEntry::ofBucket(values.at(r, b * bucket), values.at(r, b * bucket + bucket - 1)));
    }
    // A pass closes the bucket after the last sample too, empty when the last one is full.
    if (count % bucket == 0)
        entries.emplace_back();
    else if (entries.size() == count / bucket)
        entries.push_back(derivedBucket(values, count / bucket * bucket, count));
    return envelope;
}

} // namespace

bool InternalChannelFixedRate::finishDerivedLimits()
{
    const LogChannelInfoPtr info = getInfo();
    const LogDataSourcePtr source = getSource();
    const std::uint64_t count = sampleCount();
    if (!info || !source || count == 0 || !fixedrate::timeOfIndex(count, m_period))
        return false;
    const std::uint64_t basis = limitsBasis();
    const ulvo::RCPtr<LogDataLapInfo> laps = lapsForRead(*source);
    DerivedValues values{m_period, lapRunsOf(laps.get(), m_period, count), {}};
    for (const LapRun& run : values.runs)
        values.about.push_back(lapRunValues(run.lap, laps.get()));
    std::optional<LimitsResult> statistics;
    if (info->flags.autoRange)
        statistics = derivedStatistics(values);
    ChannelEnvelope envelope = derivedEnvelope(values, count);
    // The laps changed meanwhile: the job queued for them works the limits out again.
    if (limitsBasis() != basis)
        return true;
    if (statistics)
        setLimits(statistics->range, statistics->mean, statistics->deviation, statistics->decimals, true);
    else
        publishFixedRangeLimits(*this, *info, 1.0, 0.0, true);
    // Not kept in the limits cache: deriving them again costs less than reading the file.
    setEnvelope(envelope);
    return true;
}

} // namespace ryn
