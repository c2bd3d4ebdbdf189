#include "tools_layeroffset.h"

#include <cmath>
#include <limits>

namespace ryn
{

std::optional<std::int64_t> offsetNanosecondsFromMilliseconds(double milliseconds)
{
    if (!std::isfinite(milliseconds))
        return std::nullopt;
    // Nearest, not truncated: the product of a typed value such as -0.009 lies a hair short of
    // its whole nanoseconds (-8999.99...).
    const double nanoseconds = std::round(milliseconds * 1e6);
    // 2^63 is exact as a double; anything at or past it would overflow the conversion.
    constexpr double kLimit = 9223372036854775808.0;
    if (nanoseconds >= kLimit)
        return std::numeric_limits<std::int64_t>::max();
    if (nanoseconds <= -kLimit)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(nanoseconds);
}

double offsetMillisecondsFromNanoseconds(std::int64_t nanoseconds)
{
    return static_cast<double>(nanoseconds) / 1e9 * 1000.0;
}

} // namespace ryn
