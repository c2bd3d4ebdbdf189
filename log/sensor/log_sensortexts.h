#pragma once
// The texts of sensor gain codes that the setup pages show.
#include "ulvo_string.h"

namespace ryn
{

// 0 "16Bit", 1 to 9 the byte selections "8x1 (LSB)" to "8x256 (MSB)", 10 "None"; any other code
// as its decimal number.
ulvo::String gainText(int code);

} // namespace ryn
