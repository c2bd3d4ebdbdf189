#pragma once
// USB ids of the system's own devices (pot boxes, HID ECU interfaces, raw USB loggers); every
// lister and finder uses this one vendor id.
#include <cstdint>

namespace ulvo
{

inline constexpr std::uint16_t ownUsbVendorId = 0x7006;

} // namespace ulvo
