#pragma once
// The raw texts of a channel's value at the cursor: the logged integer in decimal or upper-case
// hexadecimal ("h" appended, padded to the raw width), and the signed difference of two such
// values. Floating values become 64-bit integers only where they fit; differences are exact.
#include "log_cursordata.h"

#include "ulvo_string.h"

#include <cstdint>
#include <optional>

namespace ryn
{

enum class RawTextMode
{
    Engineering = 0,
    Decimal = 1,
    Hexadecimal = 2,
};

// The raw integer of a value: its raw value, or for a maths channel its display value, a floating
// one truncated towards zero. Empty for NaN and for floating values outside the 64-bit range.
std::optional<std::int64_t> rawIntegerOf(const CursorChannelValue& value);
// Bytes the hexadecimal text pads to: the logged width, or for a maths value the bytes its
// magnitude needs; 1 to 8.
int rawWidthOf(const CursorChannelValue& value, std::int64_t integer);

// Decimal or hexadecimal text of the integer read as unsigned 64-bit; "-" when it does not fit.
ulvo::String rawValueText(const CursorChannelValue& value, RawTextMode mode);
// "+" or "-" and the magnitude of p minus q, in the mode's base; "-" when either does not fit.
ulvo::String rawDifferenceText(const CursorChannelValue& p, const CursorChannelValue& q, RawTextMode mode);

} // namespace ryn
