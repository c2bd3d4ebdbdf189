#include "views_segmentstats.h"

#include "log_channelsamplereader.h"
#include "log_taskprogress.h"

#include <cmath>

namespace ryn
{

namespace
{

bool segmentValueIsValid(const ulvocom::Var& value)
{
    return value.type() != 0 && !(value.isFloating() && std::isnan(value.toDouble()));
}

void reportSegmentProgress(TaskProgress* progress, std::uint32_t stage, std::uint32_t stages,
                           std::int64_t done, std::int64_t total)
{
    if (!progress)
        return;
    if (total <= 0)
    {
        TaskProgress::propagate(*progress, stage, stages, 1, 1);
        return;
    }
    const std::int64_t clamped = done < 0 ? 0 : done > total ? total : done;
    TaskProgress::propagate(*progress, stage, stages, static_cast<std::uint64_t>(clamped),
                            static_cast<std::uint64_t>(total));
}

} // namespace

void SegmentStats::compute(SegmentStats& stats, ChannelSampleReader& reader, std::int64_t start,
                           std::int64_t end, TaskProgress* progress, std::uint32_t stage,
                           std::uint32_t stages, const std::atomic<bool>& abort)
{
    stats.startTime = start;
    stats.endTime = end;
    stats.duration = end - start;
    if (!reader.seekTime(start))
    {
        reportSegmentProgress(progress, stage, stages, 1, 1);
        return;
    }
    ulvocom::Var startValue = reader.currentValue();
    ulvocom::Var endValue = startValue;
    ulvocom::Var minimum = startValue;
    ulvocom::Var maximum = startValue;
    stats.minimumTime = stats.maximumTime = reader.currentTime();
    bool haveValid = segmentValueIsValid(startValue);
    std::int64_t count = 0;
    double mean = 0.0;
    double sumSquares = 0.0;
    while (reader.isValid())
    {
        const std::int64_t time = reader.currentTime();
        if (time >= end)
            break;
        const ulvocom::Var value = reader.currentValue();
        if (segmentValueIsValid(value))
        {
            if (!haveValid)
            {
                // The first sample was invalid: the first valid one sets the start and both
                // extremes, with its time.
                startValue = minimum = maximum = value;
                stats.minimumTime = stats.maximumTime = time;
                haveValid = true;
            }
            const double x = value.toDouble();
            const double delta = x - mean;
            const double n = static_cast<double>(count);
            ++count;
            mean += delta / (n + 1.0);
            sumSquares += n / (n + 1.0) * delta * delta;
            if (value < minimum)
            {
                minimum = value;
                stats.minimumTime = time;
            }
            else if (value > maximum)
            {
                maximum = value;
                stats.maximumTime = time;
            }
            endValue = value;
        }
        reportSegmentProgress(progress, stage, stages, time - start, end - start);
        if (abort.load(std::memory_order_relaxed))
            return;
        reader.next();
    }
    stats.count = count;
    stats.mean = mean;
    stats.sumSquares = sumSquares;
    stats.standardDeviation = count > 0 ? std::sqrt(sumSquares / static_cast<double>(count)) : 0.0;
    stats.startValue = startValue;
    stats.endValue = endValue;
    stats.minimum = minimum;
    stats.maximum = maximum;
    stats.change = endValue - startValue;
}

double SegmentStats::computeDistances(SegmentStats& stats, ChannelValueMapper& mapper,
                                      const LayerOffset& offset)
{
    stats.startDistance = mapper.relativeValueAtTime(stats.startTime, offset);
    stats.endDistance = stats.endTime == stats.startTime ? stats.startDistance
                                                         : mapper.relativeValueAtTime(stats.endTime, offset);
    const auto distanceAt = [&](std::int64_t time)
    {
        if (time == stats.startTime)
            return stats.startDistance;
        if (time == stats.endTime)
            return stats.endDistance;
        return mapper.relativeValueAtTime(time, offset);
    };
    stats.minimumDistance = distanceAt(stats.minimumTime);
    stats.maximumDistance = distanceAt(stats.maximumTime);
    stats.distance = stats.endDistance - stats.startDistance;
    return stats.distance;
}

} // namespace ryn
