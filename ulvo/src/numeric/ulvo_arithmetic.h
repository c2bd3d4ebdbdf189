#pragma once
// The byte order and number interpretation a sample format asks for, with their stored names.
#include <cstdint>
#include <string_view>

namespace ulvo
{

enum class EndianSwap : std::int32_t
{
    NotSet = 0,
    Retain = 1,
    Swap = 2,
};

enum class Arithmetic : std::int32_t
{
    NotSet = 0,
    Unsigned = 1,
    Signed = 2,
    Float = 3,
};

// "Not Set", "Retain", "Swap"; "Not Set", "Unsigned", "Signed", "Float".
std::string_view endianSwapName(EndianSwap value);
std::string_view arithmeticName(Arithmetic value);
// Case-insensitive; an unknown text reads as the first name (0).
EndianSwap endianSwapFromName(std::string_view text);
Arithmetic arithmeticFromName(std::string_view text);

} // namespace ulvo
