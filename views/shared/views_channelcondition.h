#pragma once
// A test of one channel's value against a threshold at a time, and two of them joined by a logic
// operator: the pair that histograms and XY plots apply to their samples. Bind a pair to a layer
// before evaluating; evaluation advances the readers, so increasing times are cheap. A bound pair
// belongs to the one worker that bound it.
#include "log_channelsamplereader.h"

#include "ulvo_string.h"

#include <cstdint>

namespace ulvo
{
class Archive;
}

namespace ryn
{

class Layer;

class ChannelCondition
{
public:
    // The channel's value is the left operand. "<>" also holds when either side is NaN.
    enum Comparison : int
    {
        kEqual = 0,
        kNotEqual = 1,
        kLessOrEqual = 2,
        kGreaterOrEqual = 3,
        kLess = 4,
        kGreater = 5,
    };
    static constexpr std::uint64_t kReaderBlockSize = 256;

    bool enabled = false;
    ulvo::String channel;
    // In the channel's delivered units.
    double value = 0.0;
    int comparison = kLess;
    // Not archived; rebuilt by bind.
    ChannelSampleReader reader;

    // "comparison", the child "channel" with "name", "value", "enabled"; absent keys keep their
    // field.
    void serialize(ulvo::Archive& archive);
    // A reader on the named channel of the layer's log file; without a channel when the file does
    // not know the name.
    void bind(const Layer& layer);
    // False without a channel or for a detached one; the enabled flag is not consulted.
    bool evaluate(std::int64_t time);
    // The comparison on two numbers; another code never holds.
    static bool compare(int comparison, double channelValue, double threshold);
};

class ChannelConditionPair
{
public:
    enum Logic : int
    {
        kOr = 0,
        kXor = 1,
        kAnd = 2,
        kAndNot = 3,
    };

    ChannelCondition lhs;
    ChannelCondition rhs;
    int logic = kOr;

    // "logic", then the children "lhs" and "rhs".
    void serialize(ulvo::Archive& archive);
    void bind(const Layer& layer);
    // Disabled conditions drop out; with both disabled every time holds.
    bool evaluate(std::int64_t time);
};

} // namespace ryn
