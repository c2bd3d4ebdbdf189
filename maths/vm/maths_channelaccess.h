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
    virtual std::int64_t indexAtTime(std::int64_t time) = 0;
    virtual bool seekTimeBase(std::int64_t index) = 0;

    // The value of the channel a ChannelRef or Channel operand names, in the current layer, at a
    // time of that layer: scaled and interpolated as Real, or as stored for the raw form.
    virtual MathValue channelValue(const MathValue& reference, std::int64_t time) = 0;
    virtual MathValue channelRawValue(const MathValue& reference, std::int64_t time) = 0;
    // Fills the lanes of a register that names one channel for the block starting at sample
    // `first` of the time base, when the channel can be read by index; false otherwise.
    virtual bool readChannelBlock(const MathValue& reference, MathRegister& reg, std::int64_t first,
                                  std::int64_t firstTime) = 0;

    // Raises "Invalid layer '%0'." below 0 and "Invalid layer: '%0'" beyond the last layer.
    virtual void selectLayer(std::int32_t layer) = 0;
    // A time of the main layer as the same place in `layer`.
    virtual std::int64_t mapTime(std::int64_t time, std::int32_t layer) = 0;
};

} // namespace ryn
