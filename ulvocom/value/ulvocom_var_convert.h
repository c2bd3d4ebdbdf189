#pragma once
// Real-to-integer steps shared by the value's conversions.
#include <cstdint>

namespace ulvocom::detail
{

// Truncation toward zero; outside the range, or NaN, gives the most negative value.
std::int64_t trunc64(double value);
std::int32_t trunc32(double value);
// Reals from 2^63 up to below 2^64 convert exactly; 2^64 and more, and NaN, give 2^63.
std::uint64_t unsigned64(double value);

} // namespace ulvocom::detail
