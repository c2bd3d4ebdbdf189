#pragma once
// A range of a log in time or in distance, as views request and log files convert them.
#include "log_timevalue.h"

#include <variant>

namespace ryn
{

template<class T>
struct TRange
{
    T start{};
    T end{};

    friend bool operator==(const TRange&, const TRange&) = default;
};

// Distances are in the unit of the main distance channel.
using Metres = double;

// Alternative 0 is a time range, 1 a distance range.
using RangeVariant = std::variant<TRange<TimeValue>, TRange<Metres>>;

} // namespace ryn
