#pragma once
// Document ticks and nanoseconds. A tick lasts num/den seconds; conversions are exact
// (floor(ticks * num * 10^9 / den) in 128 bits), so long logs at rates such as 32,768 Hz keep
// their times instead of drifting with a rounded nanoseconds-per-tick factor.
#include "ulvo_rational.h"

#include <cstdint>

namespace ryn
{

using UlvoTicks = unsigned __int128;
using UlvoSignedTicks = __int128;

// The tick length with both parts above 0; ulvo::Exception "Invalid tick length" otherwise.
ulvo::Rational checkedTickLength(const ulvo::Rational& tick);
// ulvo::Exception "Timestamp out of range" beyond the signed 64-bit nanoseconds.
std::int64_t ulvoTicksToNs(UlvoTicks ticks, const ulvo::Rational& tick);
// Whether `ticks` last a whole number of nanoseconds.
bool ulvoTicksAreWholeNs(UlvoTicks ticks, const ulvo::Rational& tick);
// The last tick whose time is at or before `ns`, so that the time of a tick maps back to it
// (truncating ns * den / (num * 10^9) would give the tick before for most clocks).
UlvoSignedTicks ulvoNsToTicks(std::int64_t ns, const ulvo::Rational& tick);
// count * period + start, refused with "Timestamp out of range" when it overflows.
UlvoTicks ulvoTickAt(UlvoTicks count, std::uint64_t period, std::uint64_t start);

} // namespace ryn
