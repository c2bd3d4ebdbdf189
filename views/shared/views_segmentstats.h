#pragma once
// One channel summarised over one time range of one layer: the number of samples, start, end and
// change, the extremes with their times, mean and population standard deviation, and the
// distances of the range's ends and of the extremes from the layer's reference point. Runs on a
// report worker with its own reader and mapper.
#include "log_channelvaluemapper.h"

#include "ulvocom_var.h"

#include <atomic>
#include <cstdint>

namespace ryn
{

class ChannelSampleReader;
class TaskProgress;

struct SegmentStats
{
    std::int64_t count = 0;
    ulvocom::Var startValue;
    ulvocom::Var endValue;
    // endValue - startValue in the wider of the two types.
    ulvocom::Var change;
    ulvocom::Var minimum;
    ulvocom::Var maximum;
    double mean = 0.0;
    // sqrt(sumSquares / count); 0 without samples.
    double standardDeviation = 0.0;
    // Of the deviations from the mean.
    double sumSquares = 0.0;
    std::int64_t startTime = 0;
    std::int64_t endTime = 0;
    std::int64_t duration = 0;
    std::int64_t minimumTime = 0;
    std::int64_t maximumTime = 0;
    double startDistance = 0.0;
    double endDistance = 0.0;
    double distance = 0.0;
    double minimumDistance = 0.0;
    double maximumDistance = 0.0;

    // The stored samples from the one at or before `start` up to, not including, `end`; empty and
    // NaN values are skipped and ties keep the earlier time. When the reader cannot be positioned
    // only the times are written. Progress goes to step `stage` of `stages` of `progress` (none
    // when null). When `abort` is set the walk returns after the current sample and the record
    // is incomplete.
    static void compute(SegmentStats& stats, ChannelSampleReader& reader, std::int64_t start,
                        std::int64_t end, TaskProgress* progress, std::uint32_t stage, std::uint32_t stages,
                        const std::atomic<bool>& abort);
    // The distance fields from the layer's distance channel; answers the distance covered.
    static double computeDistances(SegmentStats& stats, ChannelValueMapper& mapper,
                                   const LayerOffset& offset);
};

} // namespace ryn
