#pragma once
// The USB vendor id the system's own devices carry (pot boxes, HID ECU interfaces, raw USB loggers).
#include <cstdint>

namespace ulvo
{

inline constexpr std::uint16_t ownUsbVendorId = 0x1B5E;

} // namespace ulvo
