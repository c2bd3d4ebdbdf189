#include "log_rangevariant.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <type_traits>

namespace ryn
{

namespace
{

template<class T>
TRange<T> orderedRangeOf(const AxisValue& a, const AxisValue& b)
{
    const T first = std::get<T>(a);
    const T second = std::get<T>(b);
    return {std::min(first, second), std::max(first, second)};
}

template<class Op>
AxisValue combineAxisValues(const AxisValue& a, const AxisValue& b, Op op)
{
    if (a.index() == 0)
        return AxisValue(TimeValue(op(std::get<TimeValue>(a).count(), std::get<TimeValue>(b).count())));
    return AxisValue(op(std::get<Metres>(a), std::get<Metres>(b)));
}

// start + trunc(span * t) with the sum saturated to the 64-bit range.
std::int64_t lerpedTimeCount(std::int64_t start, __int128 span, double t)
{
    constexpr auto lowest = std::numeric_limits<std::int64_t>::min();
    constexpr auto highest = std::numeric_limits<std::int64_t>::max();
    const double product = std::trunc(static_cast<double>(span) * t);
    if (std::isnan(product))
        return start;
    // Far beyond any 64-bit sum, yet well inside 128 bits.
    constexpr double limit = 0x1p100;
    const __int128 offset = static_cast<__int128>(std::clamp(product, -limit, limit));
    const __int128 sum = start + offset;
    return static_cast<std::int64_t>(std::clamp<__int128>(sum, lowest, highest));
}

} // namespace

AxisValue operator+(const AxisValue& a, const AxisValue& b)
{
    // Wrapping like the 64-bit integers they are, without the undefined signed overflow.
    return combineAxisValues(a, b,
                             []<class T>(T x, T y)
                             {
                                 if constexpr (std::is_integral_v<T>)
                                     return static_cast<T>(static_cast<std::uint64_t>(x) +
                                                           static_cast<std::uint64_t>(y));
                                 else
                                     return x + y;
                             });
}

AxisValue operator-(const AxisValue& a, const AxisValue& b)
{
    return combineAxisValues(a, b,
                             []<class T>(T x, T y)
                             {
                                 if constexpr (std::is_integral_v<T>)
                                     return static_cast<T>(static_cast<std::uint64_t>(x) -
                                                           static_cast<std::uint64_t>(y));
                                 else
                                     return x - y;
                             });
}

RangeVariant::RangeVariant(const AxisValue& a, const AxisValue& b)
{
    if (a.index() != b.index())
        throw std::domain_error("RangeVariant incompatible types");
    if (a.index() == 0)
        emplace<0>(orderedRangeOf<TimeValue>(a, b));
    else
        emplace<1>(orderedRangeOf<Metres>(a, b));
}

AxisValue RangeVariant::begin() const
{
    return std::visit([](const auto& range) { return AxisValue(range.start); },
                      static_cast<const variant&>(*this));
}

AxisValue RangeVariant::end() const
{
    return std::visit([](const auto& range) { return AxisValue(range.end); },
                      static_cast<const variant&>(*this));
}

bool RangeVariant::contains(const AxisValue& value) const
{
    if (isTime())
    {
        const TimeValue time = std::get<TimeValue>(value);
        const auto& range = std::get<0>(*this);
        return range.start <= time && time <= range.end;
    }
    const Metres distance = std::get<Metres>(value);
    const auto& range = std::get<1>(*this);
    return range.start <= distance && distance <= range.end;
}

bool RangeVariant::intersects(const RangeVariant& other) const
{
    if (isTime())
    {
        const auto& a = std::get<0>(*this);
        const auto& b = std::get<0>(other);
        return !(a.end < b.start || b.end < a.start);
    }
    const auto& a = std::get<1>(*this);
    const auto& b = std::get<1>(other);
    return !(a.end < b.start || b.end < a.start);
}

RangeVariant RangeVariant::intersection(const RangeVariant& other) const
{
    if (isTime())
    {
        const auto& a = std::get<0>(*this);
        const auto& b = std::get<0>(other);
        const TimeValue start = std::max(a.start, b.start);
        return RangeVariant(TRange<TimeValue>{start, std::max(start, std::min(a.end, b.end))});
    }
    const auto& a = std::get<1>(*this);
    const auto& b = std::get<1>(other);
    const Metres start = std::max(a.start, b.start);
    return RangeVariant(TRange<Metres>{start, std::max(start, std::min(a.end, b.end))});
}

AxisValue RangeVariant::lerp(double t) const
{
    if (isTime())
    {
        const auto& range = std::get<0>(*this);
        const __int128 span = static_cast<__int128>(range.end.count()) - range.start.count();
        return AxisValue(TimeValue(lerpedTimeCount(range.start.count(), span, t)));
    }
    const auto& range = std::get<1>(*this);
    return AxisValue((range.end - range.start) * t + range.start);
}

double RangeVariant::invLerp(const AxisValue& value) const
{
    if (value.index() != index())
        throw std::domain_error("RangeVariant::invLerp: incompatible types");
    if (isTime())
    {
        const auto& range = std::get<0>(*this);
        if (range.end == range.start)
            return 0.0;
        const std::int64_t start = range.start.count();
        const __int128 offset = static_cast<__int128>(std::get<TimeValue>(value).count()) - start;
        const __int128 span = static_cast<__int128>(range.end.count()) - start;
        return static_cast<double>(offset) / static_cast<double>(span);
    }
    const auto& range = std::get<1>(*this);
    if (range.end == range.start)
        return 0.0;
    return (std::get<Metres>(value) - range.start) / (range.end - range.start);
}

} // namespace ryn
