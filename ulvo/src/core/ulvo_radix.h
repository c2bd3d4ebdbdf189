#pragma once
// Integer texts in base 2, 8, 10 or 16.
#include <cstdint>
#include <ostream>

namespace ulvo
{

class String;

// Replaces `text` by the binary digits of `value`, most significant first, without leading zeros.
void binaryDigits(std::uint32_t value, String& text);

// Base 8 and 16 write the value's 32-bit pattern, upper-case hexadecimal. Any other radix writes
// "???" and then the value in the stream's current base.
void writeNumberInRadix(std::wostream& stream, std::int32_t value, int radix);

} // namespace ulvo
