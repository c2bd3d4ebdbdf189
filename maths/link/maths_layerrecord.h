#pragma once
// One log a maths program reads: the main log is layer 1, further layers are other logs laid over
// it, placed by a time or by a distance.
#include "log_datasource.h"
#include "log_laps.h"

#include <cstdint>
#include <vector>

namespace ryn
{

struct MathLayerRecord
{
    // Weak: a program's first layer is its own channel's source, which owns the channel.
    SourceLink source;
    std::int64_t timeOrigin = 0;
    std::int64_t timeOffset = 0;
    // Metres.
    double distanceOffset = 0.0;
    ulvo::RCPtr<LogDataLapInfo> laps;
    // Per lap; below 0 while not yet computed.
    std::vector<double> lapStartDistances;
    std::vector<double> lapEndDistances;
};

// The record of a source laid at its own place, with its laps.
MathLayerRecord makeLayerRecord(const LogDataSourcePtr& source);

} // namespace ryn
