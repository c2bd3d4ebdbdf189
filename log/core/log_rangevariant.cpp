#include "log_rangevariant.h"

#include <algorithm>
#include <stdexcept>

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

} // namespace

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

} // namespace ryn
