#pragma once
// The layer offset dialog's time edit shows milliseconds; layers keep whole nanoseconds.
#include <cstdint>
#include <optional>

namespace ryn
{

// To the nearest nanosecond, saturated at the 64-bit limits; none for a value that is not finite,
// which the dialog ignores.
std::optional<std::int64_t> offsetNanosecondsFromMilliseconds(double milliseconds);
double offsetMillisecondsFromNanoseconds(std::int64_t nanoseconds);

} // namespace ryn
