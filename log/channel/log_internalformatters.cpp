/*
 * Turns channel values into display text for log times and lap numbers. Both formatters convert
 * reals through truncatedInto, so that no value reaches an undefined cast, and both report success
 * whatever the value.
 */
#include "log_internalformatters.h"

#include "log_valuetexts.h"

#include "ulvo_stringarg.h"

#include <cmath>
#include <limits>

namespace ryn
{

namespace
{

// Truncated toward zero and held within the integer's range: converting a real beyond it (or a
// NaN) is undefined.
template<class Int>
Int truncatedInto(double x)
{
    if (std::isnan(x))
        return 0;
    constexpr double low = static_cast<double>(std::numeric_limits<Int>::min());
    // The negated minimum is exact as a double, while the 64-bit maximum itself would round up to
    // it; hence the upper test is >= and not >.
    constexpr double high = -low;
    if (x <= low)
        return std::numeric_limits<Int>::min();
    if (x >= high)
        return std::numeric_limits<Int>::max();
    return static_cast<Int>(x);
}

std::int32_t lapNumberOf(const ulvocom::Var& value)
{
    // NaN is caught here because truncatedInto would make it 0, the out lap. A value such as -0.5
    // does truncate to 0.
    if (value.isFloating())
        return std::isnan(value.toDouble()) ? -1 : truncatedInto<std::int32_t>(value.toDouble());
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value.payload()));
}

} // namespace

bool TimeFormatter::format(const ulvocom::Var& value, ulvo::String& text) const
{
    text = formatLogTime(TimeValue(truncatedInto<std::int64_t>(value.toDouble() * 1e9)), 3);
    return true;
}

bool LapFormatter::format(const ulvocom::Var& value, ulvo::String& text) const
{
    const std::int32_t lap = lapNumberOf(value);
    if (lap < 0)
        text = ulvo::translate(L"Lap ?");
    else if (lap == 0)
        text = ulvo::translate(L"Out Lap");
    else
        text = ulvo::translate(L"Lap %0").arg(lap);
    return true;
}

} // namespace ryn
