#pragma once
// One pair of value limits of a channel: the alarm limits or the view range setting. Each end is
// optional and carries a style code that only its users interpret.
#include <cstdint>

namespace ulvo
{
class Archive;
}

namespace ulvocom
{
class Var;
}

namespace ryn
{

struct ChannelLimit
{
    bool enabled = false;
    double value = 0.0;
    std::int32_t style = 0;

    // Values compare as doubles, so a NaN limit never equals anything.
    friend bool operator==(const ChannelLimit&, const ChannelLimit&) = default;
    // The named values "enabled", "value" and "style"; absent ones stay as they are.
    void serialize(ulvo::Archive& archive);
};

struct ChannelLimits
{
    ChannelLimit min;
    ChannelLimit max;

    friend bool operator==(const ChannelLimits&, const ChannelLimits&) = default;

    // 1 below an enabled minimum, else 2 above an enabled maximum, else 0 (also for NaN).
    std::int32_t test(double x) const;
    std::int32_t test(const ulvocom::Var& x) const;
    // The elements "min" and "max"; an absent one keeps its end.
    void serialize(ulvo::Archive& archive);
};

} // namespace ryn
