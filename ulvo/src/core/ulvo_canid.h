#pragma once
// CAN identifiers as text in the program's display conventions: hexadecimal ("0x123") or decimal,
// plain or aligned as in a CAN controller's identifier register.
#include <cstdint>

#include "ulvo_string.h"

namespace ulvo
{

// Bits 0-10 (standard) or 0-28 (extended) are the identifier; bit 29 marks an extended one.
using CanId = std::uint32_t;
// Display flags, the user's choice ("app/hex_can_ids").
using CanIdStyle = std::uint8_t;

inline constexpr CanIdStyle kCanIdRegisterLayout = 1; // standard shifted left by 5, extended by 3
inline constexpr CanIdStyle kCanIdDecimal = 2;
inline constexpr CanId kCanIdExtendedFlag = 0x20000000;
inline constexpr CanId kStandardCanIdMask = 0x7FF;
inline constexpr CanId kExtendedCanIdMask = 0x1FFFFFFF;

// A number in the base its prefix or suffix marks ("0x", "$", "h", "b", "0b"); a text without
// one is hexadecimal unless the style is decimal, so "123" means 0x123. Values up to 32 bits.
// With `ok`, failure gives 0 and false; without it, BadStringConversion.
std::uint32_t parseCanId(const String& text, CanIdStyle style, bool* ok = nullptr);
CanId parseStandardCanId(const String& text, CanIdStyle style, bool* ok = nullptr);
CanId parseExtendedCanId(const String& text, CanIdStyle style, bool* ok = nullptr);
// The identifier of a number shown in `style`.
CanId makeStandardCanId(CanIdStyle style, std::uint32_t value);
CanId makeExtendedCanId(CanIdStyle style, std::uint32_t value);

// "0x" and upper-case digits, zero-padded to 8 (extended), 4 (standard, register layout) or
// 3 (standard); or the decimal identifier without register shift or extended mark.
String formatCanId(CanId id, CanIdStyle style);

} // namespace ulvo
