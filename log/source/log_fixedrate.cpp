#include "log_fixedrate.h"

#include <limits>

namespace ryn::fixedrate
{

std::optional<std::int64_t> timeOfIndex(std::uint64_t index, std::int64_t period)
{
    const __int128 product = static_cast<__int128>(index) * period;
    if (product > std::numeric_limits<std::int64_t>::max() ||
        product < std::numeric_limits<std::int64_t>::min())
        return std::nullopt;
    return static_cast<std::int64_t>(product);
}

std::int64_t timeOfIndexSaturated(std::uint64_t index, std::int64_t period)
{
    if (const auto time = timeOfIndex(index, period))
        return *time;
    return period < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
}

bool indexOfTime(std::int64_t time, std::int64_t period, std::uint64_t count, std::uint64_t* index)
{
    if (period == 0 || (period == -1 && time == std::numeric_limits<std::int64_t>::min()))
        return false;
    const std::int64_t quotient = time / period;
    if (static_cast<std::uint64_t>(quotient) >= count)
        return false;
    if (index)
        *index = static_cast<std::uint64_t>(quotient);
    return true;
}

} // namespace ryn::fixedrate
