#pragma once
// The clock file a drive logger sets its clock from: year since 2000, month, day, hour, minute
// and second of the computer's local time, one byte each.
#include <array>
#include <cstdint>
#include <ctime>

namespace ryn
{

using ClockBytes = std::array<std::uint8_t, 6>;

ClockBytes clockBytes(const std::tm& local);
ClockBytes localClockBytes();

} // namespace ryn
