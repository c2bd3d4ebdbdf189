#pragma once
// Locale-independent number reading shared by the database and its readers.
#include <string_view>

namespace sdb
{

// Converts the longest leading C floating-point literal of `run` (digits, sign, point,
// exponent) as strtod would in the C locale; 0.0 when nothing converts. Out-of-range values
// become infinity or zero with their sign.
double convertCReal(std::string_view run);

// True for the characters of a real number's run: 0-9 + - . E e.
inline bool isRealRunChar(char c)
{
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'E' || c == 'e';
}

} // namespace sdb
