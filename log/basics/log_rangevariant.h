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

// Both of one kind, else std::bad_variant_access; times as 64-bit integers, distances as reals.
AxisValue operator+(const AxisValue& a, const AxisValue& b);
AxisValue operator-(const AxisValue& a, const AxisValue& b);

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
    // Touching ranges intersect; std::bad_variant_access for a range of the other kind.
    bool intersects(const RangeVariant& other) const;
    // Disjoint ranges give the empty range at the larger begin.
    RangeVariant intersection(const RangeVariant& other) const;
    // The value at fraction t; a time span is taken in 128 bits, truncated toward zero and
    // saturated, so the widest stored ranges neither overflow nor wrap.
    AxisValue lerp(double t) const;
    // The fraction of the span at `value`, 0 for a zero-length range; std::domain_error for a value
    // of the other kind.
    double invLerp(const AxisValue& value) const;

    // The same kind and exactly equal bounds, so a NaN bound never matches.
    friend bool operator==(const RangeVariant& a, const RangeVariant& b)
    {
        return static_cast<const variant&>(a) == static_cast<const variant&>(b);
    }
};

} // namespace ryn
