#pragma once
// Texts and numbers of the GPS track file builders, taken from the UTF-16 units of the file.
#include "ulvo_string.h"

#include <numbers>
#include <string_view>

namespace ryn
{

inline constexpr double kGpsRadiansPerDegree = std::numbers::pi / 180.0;

// A surrogate without its partner becomes U+FFFD.
ulvo::String xmlUnitsText(std::u16string_view units);
// With entity and character references decoded (the fixed entity table only).
ulvo::String xmlDecodedText(std::u16string_view units);
// `target += decode ? xmlDecodedText(units) : xmlUnitsText(units)`, without the copies between:
// track files carry a name, a comment and a description for each of millions of points.
void xmlAppendText(ulvo::String& target, std::u16string_view units, bool decode);
// The text, references decoded when `decode` says so and trimmed, as ulvo::String::toDouble
// reads it (the classic locale): 0 when empty, BadStringConversion when it does not start with
// a number, anything after a leading number ignored.
double xmlNumber(std::u16string_view units, bool decode);

// Whether the units spell the ASCII `name` exactly.
inline bool xmlNameIs(std::u16string_view units, std::string_view name)
{
    if (units.size() != name.size())
        return false;
    for (std::size_t i = 0; i < units.size(); ++i)
        if (units[i] != static_cast<unsigned char>(name[i]))
            return false;
    return true;
}

} // namespace ryn
