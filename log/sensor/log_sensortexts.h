#pragma once
// Display texts of sensor fields that the setup pages show.
#include "ulvo_string.h"

#include <cstdint>

namespace ryn
{

// 0 "16Bit", 1 to 9 the byte selections "8x1 (LSB)" to "8x256 (MSB)", 10 "None"; any other code
// as its decimal number.
ulvo::String gainText(int code);
// Empty for 0; otherwise "0x" and upper-case digits, padded to an even count of at least two.
ulvo::String maskHexText(std::uint64_t mask);

} // namespace ryn
