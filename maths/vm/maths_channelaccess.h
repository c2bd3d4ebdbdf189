#pragma once
// What the machine reads through a linked program: its time base, the channels it is bound to and
// its layers. The channel link above the log sources implements it, so the machine and programs
// that read no channel stay free of log files.
#include "maths_value.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ryn
{

// A lap of a layer: its place in the lap table and its span in nanoseconds.
struct MathLap
{
    std::int64_t index = -1;
    std::int64_t start = 0;
    std::int64_t end = 0;
};

// How a channel is sampled: its sample count and its period in seconds, -1 when it is not
// fixed-rate.
struct MathChannelTiming
{
    std::int64_t sampleCount = 0;
    double period = 0.0;
};

class MathChannelAccess
{
public:
    virtual ~MathChannelAccess() = default;

    // A copy with readers of its own; the Channel operands of `instructions` are moved onto them.
    virtual std::unique_ptr<MathChannelAccess> clone(std::vector<MathInstruction>& instructions) const = 0;

    // The time base gives the times of the samples a program computes; without one every lane
    // is at time 0.
    virtual bool hasTimeBase() const = 0;
    virtual std::int64_t timeBaseIndex() = 0;
    virtual std::int64_t timeBaseTime() = 0;
    virtual std::int64_t timeBaseSampleCount() = 0;
    virtual std::int64_t timeAtSample(std::int64_t index) = 0;
    // The times of `count` samples from `first`.
    virtual void timesAtSamples(std::int64_t first, std::int64_t count, std::int64_t* times) = 0;
    virtual std::int64_t indexAtTime(std::int64_t time) = 0;
    virtual bool seekTimeBase(std::int64_t index) = 0;
    // The time base's period in seconds: 0 without one, -1 when it is not fixed-rate.
    virtual double timeBasePeriod() = 0;

    // The value of the channel a ChannelRef or Channel operand names, in the current layer, at a
    // time of that layer: scaled and interpolated as Real, or as stored for the raw form.
    virtual MathValue channelValue(const MathValue& reference, std::int64_t time) = 0;
    virtual MathValue channelRawValue(const MathValue& reference, std::int64_t time) = 0;
    // Fills the lanes of a register that names one channel for the block starting at sample
    // `first` of the time base, when the channel can be read by index; false otherwise.
    virtual bool readChannelBlock(const MathValue& reference, MathRegister& reg, std::int64_t first,
                                  std::int64_t firstTime) = 0;
    // As readChannelBlock, with the values channelRawValue gives; false when the channel cannot
    // be read by index, and by default, so that the lanes are read one at a time.
    virtual bool readChannelRawBlock(const MathValue&, MathRegister&, std::int64_t, std::int64_t)
    {
        return false;
    }
    // The channel a ChannelRef or Channel operand names, in the current layer.
    virtual MathChannelTiming channelOf(const MathValue& reference) = 0;

    // Raises "Invalid layer '%0'." below 0 and "Invalid layer: '%0'" beyond the last layer.
    virtual void selectLayer(std::int32_t layer) = 0;
    // A time of the main layer as the same place in `layer`.
    virtual std::int64_t mapTime(std::int64_t time, std::int32_t layer) = 0;

    // The current layer's distance in metres at a time of that layer; 0 without a distance channel.
    virtual double distanceAt(std::int64_t time) = 0;
    // The current layer's lap holding a time: the last that starts at or before it, else the
    // first; false without laps.
    virtual bool lapAt(std::int64_t time, MathLap& lap) = 0;
    // The current layer's lap of that number; false beyond its laps.
    virtual bool lapNumbered(std::int64_t index, MathLap& lap) = 0;
    // The current layer's distance where a lap starts or ends; 0 beyond its laps.
    virtual double lapStartDistance(std::size_t lap) = 0;
    virtual double lapEndDistance(std::size_t lap) = 0;
    // The current layer's placement.
    virtual std::int64_t layerTimeOrigin() = 0;
    virtual double layerDistanceOffset() = 0;
};

} // namespace ryn
