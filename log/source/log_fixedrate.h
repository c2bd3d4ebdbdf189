#pragma once
// Index and time arithmetic of channels logged at one fixed period, in 128 bits so that huge
// indexes or periods give "out of range" instead of wrapping round.
#include <cstdint>
#include <optional>

namespace ryn::fixedrate
{

// index x period when it fits a signed 64-bit time.
std::optional<std::int64_t> timeOfIndex(std::uint64_t index, std::int64_t period);
// The same, saturated at the largest time.
std::int64_t timeOfIndexSaturated(std::uint64_t index, std::int64_t period);
// The sample at or before `time` (the quotient truncated toward zero), when it is below `count`.
bool indexOfTime(std::int64_t time, std::int64_t period, std::uint64_t count, std::uint64_t* index);

} // namespace ryn::fixedrate
