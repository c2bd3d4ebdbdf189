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

// One position on a log view's axis. Any time orders before any distance.
using AxisValue = std::variant<TimeValue, Metres>;

// Alternative 0 is a time range, 1 a distance range; the default is the time range [0, 0].
class RangeVariant : public std::variant<TRange<TimeValue>, TRange<Metres>>
{
public:
    using variant::variant;

    // [min(a, b), max(a, b)]; std::domain_error when the kinds differ.
    RangeVariant(const AxisValue& a, const AxisValue& b);

    bool isTime() const { return index() == 0; }
    bool isDistance() const { return index() == 1; }

    AxisValue begin() const;
    AxisValue end() const;
    // A zero-length range is empty.
    bool empty() const { return begin() >= end(); }
    // Both bounds included; std::bad_variant_access for a value of the other kind.
    bool contains(const AxisValue& value) const;

    // The same kind and exactly equal bounds, so a NaN bound never matches.
    friend bool operator==(const RangeVariant& a, const RangeVariant& b)
    {
        return static_cast<const variant&>(a) == static_cast<const variant&>(b);
    }
};

} // namespace ryn
